/*
 * Turns the raw bytes of a profile file into UTF-16, choosing the encoding from the content alone.
 * DecodeProfileBytes looks for a byte order mark first, then tests the whole input as UTF-8, and
 * falls back to Windows-1252, which accepts any byte. The decoders replace the caller's text
 * rather than append to it, and the mark itself is not passed on.
 */
#include "platform/posix/profile_decode.h"

#include "platform/posix/utf.h"

namespace platform::posix {

namespace {

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined map to the
// control character of the same number, as the platform's conversion does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void DecodeWindows1252(const unsigned char* bytes, size_t size, std::u16string& text) {
  text.resize(size);
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = bytes[i];
    text[i] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
  }
}

// An odd last byte is dropped: 5 bytes give 2 units. Surrogates are copied through unchecked.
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

// Strict, because one bad sequence sends the whole file to Windows-1252. Pure ASCII passes, and so
// does empty input.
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
    // Since i < size, the subtraction cannot wrap; with 2 bytes left, a lead that needs 2 more
    // fails here before they are read.
    if (size - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 decodes to the
    // surrogate 0xD800.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

void DecodeProfileBytes(const unsigned char* bytes, size_t size, std::u16string& text) {
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    // The mark settles the encoding, so bad bytes after it become U+FFFD instead of switching to
    // Windows-1252.
    DecodeUtf8(bytes + 3, size - 3, text);
  } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    DecodeUtf16(bytes + 2, size - 2, false, text);
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    DecodeUtf16(bytes + 2, size - 2, true, text);
  } else if (IsWellFormedUtf8(bytes, size)) {
    DecodeUtf8(bytes, size, text);
  } else {
    // The bytes 63 61 66 E9 end in a lead byte with nothing after it, so they land here and read
    // as "café".
    DecodeWindows1252(bytes, size, text);
  }
}

}  // namespace platform::posix
