/*
 * Lets Windows itself convert in code page 0, one character per call towards bytes but a whole
 * text per call back.
 */
#include <windows.h>

#include "reference_code_page.h"

namespace reference {

uint32_t AnsiCodePage() { return ::GetACP(); }

std::string PlatformNarrowCharacter(const char16_t* units, size_t n) {
  char bytes[16];
  const int count = ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(units),
                                          static_cast<int>(n), bytes, sizeof bytes, nullptr,
                                          nullptr);
  return std::string(bytes, count > 0 ? static_cast<size_t>(count) : 0);
}

std::optional<std::u16string> PlatformWideText(const std::string& bytes) {
  // MultiByteToWideChar fails on a length of zero, which would read as undecodable.
  if (bytes.empty()) return std::u16string();
  // One unit per byte is room enough: a two-byte character fills one of its two, and the resize
  // drops the other.
  std::u16string text(bytes.size(), u'\0');
  // The flag makes invalid bytes fail the call instead of becoming substitutes.
  const int count = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()),
                                          reinterpret_cast<wchar_t*>(&text[0]),
                                          static_cast<int>(text.size()));
  if (count <= 0) return std::nullopt;
  text.resize(static_cast<size_t>(count));
  return text;
}

}  // namespace reference
