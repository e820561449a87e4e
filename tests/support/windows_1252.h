// Windows-1252 as the platform defines it, written out as a table: Latin-1
// with other characters at 0x80-0x9F, where the five bytes the standard
// leaves undefined stand for the C1 controls of the same number. Every byte
// is a character of its own, and every character of the page has one byte.
#pragma once

#include <cstdint>

namespace windows_1252 {

inline constexpr char16_t k80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char16_t ToUnicode(uint8_t byte) {
  return byte >= 0x80 && byte <= 0x9F ? k80To9F[byte - 0x80] : byte;
}

// The byte of a UTF-16 unit, or -1 when the page has none for it.
inline int FromUnicode(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (int i = 0; i < 32; ++i) {
    if (k80To9F[i] == unit) return 0x80 + i;
  }
  return -1;
}

}  // namespace windows_1252
