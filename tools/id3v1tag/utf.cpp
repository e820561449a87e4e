/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Towards UTF-16, DecodeAt checks and
 * reads a sequence and AppendUtf16 writes it; the other way, AppendText joins surrogate pairs and
 * passes each code point to AppendUtf8. The strict and the WTF-8 conversions share these helpers
 * and differ in the flag for lone surrogates and in how they treat malformed input.
 */
#include "id3v1tag/utf.h"

#include <cstdint>

namespace id3v1tag {

namespace {

void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of the sequence at text[i] and its length; false when there
// is none (surrogates only when allowed, as WTF-8 holds them).
bool DecodeAt(const std::string& text, size_t i, bool surrogates, uint32_t* code, size_t* length) {
  // C0 and C1 could only start overlong forms, and leads above F4 only values past U+10FFFF, so
  // both fall through to the failure.
  const uint8_t lead = static_cast<uint8_t>(text[i]);
  uint32_t c = 0;
  uint32_t minimum = 0;
  if (lead < 0x80) {
    *length = 1, c = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    *length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    *length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    *length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  // Keeps the loop below from reading past the end when the text stops inside a sequence.
  if (i + *length > text.size()) return false;
  for (size_t k = 1; k < *length; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  // The minimum rejects overlong forms the lead byte lets through: E0 80 80 gives 0, below 0x800.
  if (c < minimum || c > 0x10FFFF || (!surrogates && c >= 0xD800 && c <= 0xDFFF)) return false;
  *code = c;
  return true;
}

void AppendUtf16(uint32_t c, std::u16string* out) {
  if (c >= 0x10000) {
    // U+1F600 leaves 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200 give DE00.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(c));
  }
}

void AppendText(const std::u16string& text, bool keepSurrogates, std::string* out) {
  // ASCII text, as most tag text is, in one step.
  size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
  if (ascii == text.size()) {
    const size_t start = out->size();
    out->resize(start + ascii);
    for (size_t i = 0; i < ascii; ++i) (*out)[start + i] = static_cast<char>(text[i]);
    return;
  }
  // Starts again from the first unit, as the ASCII scan has written nothing.
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // Skips the low surrogate, already part of c.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF && !keepSurrogates) {
      c = 0xFFFD;
    }
    AppendUtf8(c, out);
  }
}

}  // namespace

bool Utf8ToUtf16(const std::string& text, std::u16string* out) {
  std::u16string result;
  // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    size_t length = 0;
    if (!DecodeAt(text, i, false, &c, &length)) return false;
    AppendUtf16(c, &result);
    i += length;
  }
  *out = std::move(result);
  return true;
}

std::u16string Wtf8ToUtf16(const std::string& text) {
  std::u16string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t c = 0;
    size_t length = 0;
    // DecodeAt may have set length before failing, so it is reset to 1: only the bad byte is
    // replaced, and decoding resumes at the next.
    if (!DecodeAt(text, i, true, &c, &length)) c = 0xFFFD, length = 1;
    AppendUtf16(c, &result);
    i += length;
  }
  return result;
}

void AppendUtf8(const std::u16string& text, std::string* out) { AppendText(text, false, out); }

std::string Utf16ToWtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  AppendText(text, true, &out);
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  // Only a first guess: a unit outside ASCII takes up to three bytes, and the string then grows.
  out.reserve(text.size());
  AppendUtf8(text, &out);
  return out;
}

}  // namespace id3v1tag
