// Character rules of profile (INI) files, shared by the parser and the lookups.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/ascii.h"

namespace platform::posix {

// Blanks trimmed around lines, names and values: tab to CR, space, and ^Z
// (a DOS end-of-file mark), as the platform trims them.
constexpr bool IsProfileBlank(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

// Section and key names compare without regard to the case of ASCII letters
// (other letters compare exactly, as the platform's profile reader does).
constexpr char16_t FoldProfileCase(char16_t c) { return ascii::ToLower(c); }

// < 0, 0, > 0 by case-folded units, then by length.
inline int CompareProfileNames(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldProfileCase(a[i]);
    const char16_t y = FoldProfileCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The text without blanks at either end.
inline std::u16string_view TrimProfileBlanks(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsProfileBlank(text[begin])) ++begin;
  while (end > begin && IsProfileBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace platform::posix
