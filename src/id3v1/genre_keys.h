// What the genre lookups read from the genre file: its section, its keys and
// the capacities of the reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace id3v1 {

inline constexpr char16_t kGenreSection[] = u"Genre";
inline constexpr char16_t kCountKey[] = u"count";

// Capacities in units, terminator included.
constexpr size_t kKeyCapacity = 32;
constexpr uint32_t kValueCapacity = 1024;

// The number as decimal text, as _itow with radix 10 writes it.
inline void FormatKey(int32_t number, char16_t (&key)[kKeyCapacity]) {
  char16_t digits[kKeyCapacity];
  size_t n = 0;
  // Work on the magnitude as unsigned, so that INT32_MIN needs no special case.
  uint32_t magnitude =
      number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
  do {
    digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t out = 0;
  if (number < 0) key[out++] = u'-';
  while (n > 0) key[out++] = digits[--n];
  key[out] = 0;
}

}  // namespace id3v1
