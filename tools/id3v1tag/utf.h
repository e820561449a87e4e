// UTF-8 <-> UTF-16 for command-line text, tag text and output.
#pragma once

#include <string>

namespace id3v1tag {

// False (and out untouched) when text is not well-formed UTF-8.
bool Utf8ToUtf16(const std::string& text, std::u16string* out);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// The same, appended to out.
void AppendUtf8(const std::u16string& text, std::string* out);

// Windows file names are UTF-16 that may hold lone surrogates. Held as WTF-8,
// UTF-8 with each lone surrogate encoded on its own in three bytes (ED A0 80
// to ED BF BF), every name comes back unchanged; well-formed UTF-16 gives
// plain UTF-8.
std::string Utf16ToWtf8(const std::u16string& text);
// The reverse; bytes that are not WTF-8 become U+FFFD.
std::u16string Wtf8ToUtf16(const std::string& text);

}  // namespace id3v1tag
