// UTF-8 <-> UTF-16 for file names and other system text on POSIX systems.
#pragma once

#include <string>

namespace platform::posix {

// Ill-formed input (lone surrogates, bad UTF-8) becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text);
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace platform::posix
