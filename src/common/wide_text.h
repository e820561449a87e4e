// Small helpers for UTF-16 text held as char16_t.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wide_text {

// Units before the first zero unit.
inline size_t Length(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Units before the first zero unit, looking at no more than limit units and
// at none after the first zero. The bytes need not be aligned.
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

// The same for units that may all be read, zero or not (a whole buffer of
// limit units): with SSE2 eight units are looked at a time, the last eight of
// a longer text again from its end.
inline size_t BoundedLengthOfReadable(const char16_t* units, size_t limit) {
#if defined(__SSE2__)
  const auto zeroAt = [units](size_t from) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_setzero_si128())));
  };
  if (limit >= 8) {
    size_t n = 0;
    for (; n + 8 <= limit; n += 8) {
      if (const unsigned mask = zeroAt(n)) return n + static_cast<size_t>(__builtin_ctz(mask)) / 2;
    }
    if (n == limit) return n;
    const unsigned mask = zeroAt(limit - 8);
    return mask != 0 ? limit - 8 + static_cast<size_t>(__builtin_ctz(mask)) / 2 : limit;
  }
#endif
  return BoundedLength(units, limit);
}

// The number the first n units of text begin with, as _wtoi reads it:
// leading white space, an optional sign, then decimal digits; 0 when there is
// no number. Values beyond the 32-bit range are clamped.
inline int32_t LeadingInteger(const char16_t* text, size_t n) {
  size_t i = 0;
  while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace wide_text
