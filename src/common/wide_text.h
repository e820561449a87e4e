// Small helpers for UTF-16 text held as char16_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wide_text {

// Units before the first zero unit.
inline size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Units before the first zero unit, looking at no more than limit units.
// Reads unit by unit through memcpy, so the bytes need not be aligned.
inline size_t BoundedLength(const void* bytes, size_t limit) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  size_t n = 0;
  for (; n < limit; ++n) {
    char16_t unit;
    std::memcpy(&unit, p + 2 * n, sizeof unit);
    if (unit == 0) break;
  }
  return n;
}

}  // namespace wide_text
