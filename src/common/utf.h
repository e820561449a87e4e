// UTF-8 <-> UTF-16 for file names and other system text, and the check of
// well-formed UTF-8. Ill-formed input (a lone surrogate, a bad UTF-8 sequence)
// becomes U+FFFD, one for each bad unit or byte. Code page 65001, with the
// platform's own rules for ill-formed text, is another thing: see
// platform/posix/code_pages/utf8.h.
#pragma once

#include <cstddef>
#include <string>

namespace utf {

namespace detail {

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

inline void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// The well-formed sequence at p (n bytes left, n > 0) into *c: its length in
// bytes, 0 when ill-formed (overlong, a surrogate, above U+10FFFF, cut).
inline size_t NextUtf8(const unsigned char* p, size_t n, char32_t* c) {
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  const unsigned char lead = p[0];
  const int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x06 ? 1
                    : (lead >> 4) == 0x0E ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
  if (extra < 0 || static_cast<size_t>(extra) >= n) return 0;
  char32_t value = static_cast<char32_t>(lead & (0x7F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[k] & 0x3F);
  }
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *c = value;
  return static_cast<size_t>(extra) + 1;
}

}  // namespace detail

// The UTF-8 of a terminated UTF-16 text.
inline std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (size_t i = 0; text[i] != 0; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    detail::AppendUtf8(out, c);
  }
  return out;
}

inline std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    char32_t c = 0xFFFD;
    const size_t length = detail::NextUtf8(p + i, n - i, &c);
    detail::AppendUtf16(out, c);
    i += length == 0 ? 1 : length;
  }
  return out;
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
inline bool IsWellFormedUtf8(const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size;) {
    char32_t c;
    const size_t length = detail::NextUtf8(bytes + i, size - i, &c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace utf
