// ASCII text: the case of letters, for the texts whose rules fold only those
// (the "C" locale's compare, profile and locale names, resource names, genre
// and code-page names, file endings), and decimal digits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ascii {

// The lower case of A-Z; every other unit or byte stays as it is.
template <typename Char>
constexpr Char ToLower(Char c) {
  return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c + (Char('a') - Char('A'))) : c;
}

// The upper case of a-z; every other unit or byte stays as it is.
template <typename Char>
constexpr Char ToUpper(Char c) {
  return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - (Char('a') - Char('A'))) : c;
}

// The text with A-Z in lower case.
template <typename Char>
std::basic_string<Char> Lowered(std::basic_string_view<Char> text) {
  std::basic_string<Char> lower(text);
  for (Char& c : lower) c = ToLower(c);
  return lower;
}
inline std::string Lowered(const std::string& text) { return Lowered(std::string_view(text)); }

template <typename Char>
constexpr bool IsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// True when the text is one or more decimal digits and nothing else.
template <typename Char>
constexpr bool IsDecimal(std::basic_string_view<Char> text) {
  if (text.empty()) return false;
  for (Char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}
inline bool IsDecimal(const std::string& text) { return IsDecimal(std::string_view(text)); }
inline bool IsDecimal(const std::u16string& text) { return IsDecimal(std::u16string_view(text)); }

// The number 0 to 255 that one to three decimal digits give; none for any
// other text.
inline std::optional<int> ByteNumber(std::string_view text) {
  if (text.size() > 3 || !IsDecimal(text)) return std::nullopt;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  if (value > 255) return std::nullopt;
  return value;
}

}  // namespace ascii
