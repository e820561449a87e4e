#include "platform/posix/profiles/profile_decode.h"

#include <algorithm>
#include <climits>

#include "platform/platform.h"
#include "platform/posix/internal/utf.h"

namespace platform::posix {

namespace {

// A file without a byte-order mark holds text in the system's ANSI code page,
// as the platform reads it.
void DecodeAnsi(const unsigned char* bytes, size_t size, std::u16string& text) {
  const char* source = reinterpret_cast<const char*>(bytes);
  const int length = static_cast<int>(std::min<size_t>(size, INT_MAX));
  const int units = MultiByteToWideChar(kCodePageAnsi, 0, source, length, nullptr, 0);
  text.resize(units > 0 ? static_cast<size_t>(units) : 0);
  if (units > 0) MultiByteToWideChar(kCodePageAnsi, 0, source, length, &text[0], units);
}

void DecodeUtf16(const unsigned char* bytes, size_t size, bool bigEndian, std::u16string& text) {
  const size_t units = size / 2;
  text.resize(units);
  for (size_t i = 0; i < units; ++i) {
    const unsigned hi = bigEndian ? bytes[2 * i] : bytes[2 * i + 1];
    const unsigned lo = bigEndian ? bytes[2 * i + 1] : bytes[2 * i];
    text[i] = static_cast<char16_t>((hi << 8) | lo);
  }
}

void DecodeUtf8(const unsigned char* bytes, size_t size, std::u16string& text) {
  text = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

bool IsWellFormedUtf8(const unsigned char* bytes, size_t size) {
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    char32_t c;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    if (size - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void DecodeProfileBytes(const unsigned char* bytes, size_t size, std::u16string& text) {
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    DecodeUtf8(bytes + 3, size - 3, text);
  } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    DecodeUtf16(bytes + 2, size - 2, false, text);
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    DecodeUtf16(bytes + 2, size - 2, true, text);
  } else if (IsWellFormedUtf8(bytes, size)) {
    DecodeUtf8(bytes, size, text);
  } else {
    DecodeAnsi(bytes, size, text);
  }
}

}  // namespace platform::posix
