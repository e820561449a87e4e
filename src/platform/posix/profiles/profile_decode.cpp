/*
 * Picks one decoder from the leading byte-order mark or, without one, by testing the whole input
 * as UTF-8. Each decoder replaces what text held, so a caller can reuse the string.
 */
#include "platform/posix/profiles/profile_decode.h"

#include <algorithm>
#include <climits>

#include "platform/platform.h"
#include "common/utf.h"

namespace platform::posix {

namespace {

// A file without a byte-order mark holds text in the system's ANSI code page,
// as the platform reads it.
void DecodeAnsi(const unsigned char* bytes, size_t size, std::u16string& text) {
  const char* source = reinterpret_cast<const char*>(bytes);
  // The conversion counts in int, so bytes past INT_MAX are left out.
  const int length = static_cast<int>(std::min<size_t>(size, INT_MAX));
  const int units = MultiByteToWideChar(kCodePageAnsi, 0, source, length, nullptr, 0);
  // The first call only measures; a failure or empty input leaves text empty.
  text.resize(units > 0 ? static_cast<size_t>(units) : 0);
  if (units > 0) MultiByteToWideChar(kCodePageAnsi, 0, source, length, &text[0], units);
}

void DecodeUtf16(const unsigned char* bytes, size_t size, bool bigEndian, std::u16string& text) {
  const size_t units = size / 2;
  text.resize(units);
  for (size_t i = 0; i < units; ++i) {
    // Bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    const unsigned hi = bigEndian ? bytes[2 * i] : bytes[2 * i + 1];
    const unsigned lo = bigEndian ? bytes[2 * i + 1] : bytes[2 * i];
    text[i] = static_cast<char16_t>((hi << 8) | lo);
  }
}

void DecodeUtf8(const unsigned char* bytes, size_t size, std::u16string& text) {
  text = utf::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

void DecodeProfileBytes(const unsigned char* bytes, size_t size, std::u16string& text) {
  // This mark is itself well-formed UTF-8, so it must be tested before the unmarked case, which
  // would decode it as text.
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    DecodeUtf8(bytes + 3, size - 3, text);
  } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    DecodeUtf16(bytes + 2, size - 2, false, text);
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    DecodeUtf16(bytes + 2, size - 2, true, text);
  } else if (utf::IsWellFormedUtf8(bytes, size)) {
    DecodeUtf8(bytes, size, text);
  } else {
    DecodeAnsi(bytes, size, text);
  }
}

}  // namespace platform::posix
