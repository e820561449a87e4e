// The bytes below 0x80 at the start of a text, widened to UTF-16 units: most
// block texts are such bytes, and every table whose lower half maps to itself
// (and UTF-8) converts them one for one.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::posix {

// Widens the leading bytes below 0x80 of source[0, length) into destination
// and returns how many there were; sixteen at a time where SSE2 is there.
inline size_t WidenAsciiRun(const unsigned char* source, size_t length, char16_t* destination) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 8),
                     _mm_unpackhi_epi8(bytes, zero));
  }
  // Eight bytes, then fewer than eight that are left as the last eight from
  // the end: the bytes before them are known to be below 0x80, and writing
  // their units twice is harmless.
  const auto widenEight = [&](size_t from) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + from));
    if ((_mm_movemask_epi8(bytes) & 0xFF) != 0) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + from), _mm_unpacklo_epi8(bytes, zero));
    return true;
  };
  bool allBelow = true;
  if (i + 8 <= length) {
    allBelow = widenEight(i);
    if (allBelow) i += 8;
  }
  if (allBelow && i >= 8 && i < length && length - i < 8 && widenEight(length - 8)) return length;
#endif
  for (; i < length && source[i] < 0x80; ++i) destination[i] = source[i];
  return i;
}

}  // namespace platform::posix
