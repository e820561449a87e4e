/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Going out, a surrogate-aware reader
 * takes a code point from the units and an encoder writes its bytes; coming in, a validating
 * reader takes one from the bytes and an encoder writes its units. The strict and WTF-8
 * conversions share these loops and differ only in a flag that lets lone surrogates through. No
 * state is kept between calls.
 */
#include "common/utf.h"

namespace utf {

char32_t NextCodePointOrSurrogate(const char16_t* text, size_t n, size_t* i) {
  const char32_t c = text[(*i)++];
  if (IsHighSurrogate(c) && *i < n && IsLowSurrogate(text[*i])) {
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((c - 0xD800) << 10) + (text[(*i)++] - 0xDC00);
  }
  return c;
}

char32_t NextCodePoint(const char16_t* text, size_t n, size_t* i, bool* lone) {
  const char32_t c = NextCodePointOrSurrogate(text, n, i);
  if (!IsSurrogate(c)) return c;
  // Set but never cleared, so one flag can gather the result over a whole text; the caller must
  // start it at false.
  if (lone != nullptr) *lone = true;
  return kReplacement;
}

size_t EncodeUtf8(char32_t c, char* bytes) {
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | (c >> 18));
  bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

size_t EncodeUtf16(char32_t c, char16_t* units) {
  if (c < 0x10000) {
    units[0] = static_cast<char16_t>(c);
    return 1;
  }
  units[0] = static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
  // Taking 0x10000 away leaves the low ten bits unchanged, so c is masked directly.
  units[1] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  return 2;
}

size_t NextUtf8(const unsigned char* p, size_t n, char32_t* c, bool surrogates) {
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  const unsigned char lead = p[0];
  const int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x06 ? 1
                    : (lead >> 4) == 0x0E ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
  // Checked before the loop below, which may then read p[1] to p[extra] without passing the end.
  if (extra < 0 || static_cast<size_t>(extra) >= n) return 0;
  char32_t value = static_cast<char32_t>(lead & (0x7F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (p[k] & 0x3F);
  }
  // Indexed by the count of continuation bytes, the table refuses overlong forms: C0 80 decodes to
  // 0, below 0x80.
  if (value < kSmallest[extra] || value > 0x10FFFF || (!surrogates && IsSurrogate(value))) {
    return 0;
  }
  *c = value;
  return static_cast<size_t>(extra) + 1;
}

namespace {

// UTF-8 of text appended to out, lone surrogates as U+FFFD or as themselves
// (WTF-8).
void AppendEncoded(std::u16string_view text, bool keepSurrogates, std::string* out) {
  // ASCII text, as most tag text is, in one step.
  size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
  const size_t start = out->size();
  out->resize(start + ascii);
  for (size_t i = 0; i < ascii; ++i) (*out)[start + i] = static_cast<char>(text[i]);
  for (size_t i = ascii; i < text.size();) {
    const char32_t c = keepSurrogates ? NextCodePointOrSurrogate(text.data(), text.size(), &i)
                                      : NextCodePoint(text.data(), text.size(), &i);
    char bytes[4];
    out->append(bytes, EncodeUtf8(c, bytes));
  }
}

// UTF-16 of UTF-8 text (surrogates allowed: WTF-8), U+FFFD for each bad byte.
std::u16string Decoded(std::string_view text, bool surrogates) {
  std::u16string out;
  // Enough for the whole result: no sequence gives more units than it has bytes.
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    // NextUtf8 leaves c alone when it fails, so this preset is what a bad byte becomes.
    char32_t c = kReplacement;
    const size_t length = NextUtf8(p + i, text.size() - i, &c, surrogates);
    char16_t units[2];
    out.append(units, EncodeUtf16(c, units));
    // A bad sequence is skipped by one byte only, so a cut E2 82 gives two U+FFFD.
    i += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace

void AppendUtf8(std::u16string_view text, std::string* out) { AppendEncoded(text, false, out); }

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, &out);
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) { return Decoded(text, false); }

std::string Utf16ToWtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEncoded(text, true, &out);
  return out;
}

// Surrogates encoded separately but side by side, such as ED A0 BD ED B8 80, come out as an
// ordinary pair.
std::u16string Wtf8ToUtf16(std::string_view text) { return Decoded(text, true); }

bool WellFormedUtf8ToUtf16(std::string_view text, std::u16string* out) {
  // Checking everything first keeps out untouched on failure.
  if (!IsWellFormedUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size())) {
    return false;
  }
  *out = Utf8ToUtf16(text);
  return true;
}

bool IsWellFormedUtf8(const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size;) {
    char32_t c;
    const size_t length = NextUtf8(bytes + i, size - i, &c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace utf
