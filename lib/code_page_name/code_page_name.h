// The Windows code page that a user names, for options such as --code-page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace code_page_name {

// A decimal number 0 to 65535 is that code page (0: the system's ANSI code
// page). A name is taken as the WHATWG Encoding Standard's labels and iconv's
// names spell it ("windows-1251", "cp1251", "koi8-r", "shift_jis", "sjis",
// "gbk", "gb2312", "big5", "euc-kr", "uhc", "x-mac-cyrillic", "ibm866"...),
// also as "cp" or "windows-" and a number; letters in any case, and "-", "_",
// ".", ":" and spaces are not compared ("Shift-JIS" is "shift_jis"). Where the
// two lists differ the WHATWG one wins, as browsers read legacy text:
// "latin1", "iso-8859-1" and "ascii" are 1252, "iso-8859-9" is 1254,
// "tis-620" is 874. Nothing for a name neither list has, for an encoding
// without a Windows code page (ISO 8859-10, -14, -16) and for the UTF-16 and
// stateful ISO 2022 encodings, which cannot be the text of a narrow field.
// Whether the platform converts in the code page is for the caller to check.
std::optional<uint32_t> CodePageFromName(std::string_view name);

}  // namespace code_page_name
