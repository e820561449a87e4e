// Case of ASCII letters, for the texts whose rules fold only those (the "C"
// locale's compare, profile names, locale names, resource names).
#pragma once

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

}  // namespace ascii
