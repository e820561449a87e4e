// Code page 0 as the fuzz targets expect the module to convert with it,
// worked out apart from the module and from our POSIX platform layer: a table
// for Windows-1252; for other pages the platform's own functions under Wine
// (reference_code_page_win32.cpp) and iconv natively, with the few bytes that
// the platform defines and iconv does not (reference_code_page_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/windows_1252.h"

namespace reference {

// Code page 0 of this process. Natively it follows the locale the runs set
// (LC_ALL): 1252 in the C locale, 932 in a Japanese one; any other locale
// stops the program, since this reference knows no other page there.
uint32_t AnsiCodePage();

// Code pages other than 1252, by the platform files.
std::string PlatformNarrowCharacter(const char16_t* units, size_t n);
std::optional<std::u16string> PlatformWideText(const std::string& bytes);

// The bytes of one character of UTF-16 text in code page 0: one unit, or a
// surrogate pair (n = 2). A unit the page cannot hold, a lone surrogate
// among them, becomes the page's default character "?" (each half of a pair
// too), as the module documents it.
inline std::string NarrowCharacter(const char16_t* units, size_t n) {
  if (AnsiCodePage() != 1252) return PlatformNarrowCharacter(units, n);
  std::string bytes;
  for (size_t i = 0; i < n; ++i) {
    const int byte = windows_1252::FromUnicode(units[i]);
    bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}

// The text of bytes in code page 0, or nothing where this reference cannot
// tell (bytes that are no character of a double-byte page).
inline std::optional<std::u16string> WideText(const std::string& bytes) {
  if (AnsiCodePage() != 1252) return PlatformWideText(bytes);
  std::u16string text;
  for (char b : bytes) text += windows_1252::ToUnicode(static_cast<uint8_t>(b));
  return text;
}

// A text in code page 0, character by character: its bytes and where each
// character's bytes end.
struct NarrowText {
  std::string bytes;
  std::vector<size_t> characterEnds;
};

inline NarrowText Narrow(const std::u16string& text) {
  NarrowText narrow;
  for (size_t i = 0; i < text.size();) {
    const bool pair = (text[i] & 0xFC00) == 0xD800 && i + 1 < text.size() &&
                      (text[i + 1] & 0xFC00) == 0xDC00;
    const size_t n = pair ? 2 : 1;
    narrow.bytes += NarrowCharacter(text.data() + i, n);
    narrow.characterEnds.push_back(narrow.bytes.size());
    i += n;
  }
  return narrow;
}

}  // namespace reference
