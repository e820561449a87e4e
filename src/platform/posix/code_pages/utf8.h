// Code page 65001 (UTF-8) with the platform's handling of ill-formed text.
#pragma once

#include <cstddef>

namespace platform::posix {

// Both return the units (bytes) the whole source needs; they write only while
// the destination has room for a whole character (destination may be null when
// size is 0). Ill-formed UTF-8 becomes U+FFFD, a lone surrogate the UTF-8 of
// U+FFFD (and *usedDefault, when given, becomes 1).
size_t Utf8ToUtf16Units(const unsigned char* source, size_t length, char16_t* destination,
                        size_t size);
size_t Utf16ToUtf8Bytes(const char16_t* source, size_t length, char* destination, size_t size,
                        int* usedDefault);

}  // namespace platform::posix
