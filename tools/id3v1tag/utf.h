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

}  // namespace id3v1tag
