// Turns the bytes of a profile file into UTF-16 text.
#pragma once

#include <cstddef>
#include <string>

namespace platform::posix {

// A UTF-8 BOM gives UTF-8, a UTF-16 LE or BE BOM gives UTF-16 (the BOM is
// dropped, as is an odd last byte). Without a BOM the bytes are in the ANSI
// code page: taken as UTF-8 when they are well-formed UTF-8 (plain ASCII
// included), otherwise as Windows-1252. Ill-formed UTF-8 after a UTF-8 BOM
// becomes U+FFFD.
void DecodeProfileBytes(const unsigned char* bytes, size_t size, std::u16string& text);

}  // namespace platform::posix
