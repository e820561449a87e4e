// Small helpers for the string lookup tests.
#pragma once

#include <string>
#include <vector>

using U16String = std::basic_string<unsigned short>;

inline U16String U16(const std::u16string& text) { return U16String(text.begin(), text.end()); }

inline std::u16string FromU16(const U16String& text) {
  return std::u16string(text.begin(), text.end());
}

// The units of a pointer-form buffer: its n units and the terminator.
inline std::u16string BufferUnits(const unsigned short* buffer, size_t n) {
  return std::u16string(buffer, buffer + n + 1);
}
