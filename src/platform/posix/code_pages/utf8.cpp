#include "platform/posix/code_pages/utf8.h"

#include <algorithm>
#include <cstdint>

#include "common/utf.h"
#include "platform/posix/code_pages/ascii_run.h"

namespace platform::posix {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Continuation bytes that a lead byte announces; 0 for bytes that cannot
// start a sequence (continuation bytes, C0, C1, F5-FF).
unsigned FollowingBytes(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Decodes the sequence starting with a byte >= 0x80 at source[i] and moves i
// past what it takes. As the platform does: a sequence announced beyond the end
// of the input takes the rest of the input and is one invalid character;
// otherwise the bytes are checked one by one and an invalid sequence takes the
// bytes up to the one that shows it invalid (an overlong or surrogate form
// takes its second byte too, a code point above U+10FFFF does so only from F4).
char32_t DecodeSequence(const unsigned char* source, size_t length, size_t& i) {
  const unsigned char lead = source[i++];
  const unsigned count = FollowingBytes(lead);
  if (count == 0) {
    return kInvalid;
  }
  if (count > length - i) {
    i = length;
    return kInvalid;
  }
  char32_t value = lead & (0x7Fu >> (count + 1));
  unsigned step = count;
  if (step == 3) {
    const unsigned c = source[i] ^ 0x80u;
    if (c >= 0x40) return kInvalid;
    value = value << 6 | c;
    ++i;
    if (value < 0x10) return kInvalid;  // overlong four-byte form
    step = 2;
  }
  if (step == 2) {
    const unsigned c = source[i] ^ 0x80u;
    if (c >= 0x40) return kInvalid;
    value = value << 6 | c;
    if (value >= (0x110000u >> 6)) return kInvalid;  // above U+10FFFF
    ++i;
    if (value < 0x20) return kInvalid;  // overlong three-byte form
    if (value >= (0xD800u >> 6) && value <= (0xDFFFu >> 6)) return kInvalid;  // surrogate
  }
  const unsigned c = source[i] ^ 0x80u;
  if (c >= 0x40) return kInvalid;
  value = value << 6 | c;
  ++i;
  if (value < 0x80) return kInvalid;
  return value;
}

}  // namespace

size_t Utf8ToUtf16Units(const unsigned char* source, size_t length, char16_t* destination,
                        size_t size) {
  // A leading run of ASCII converts one for one.
  size_t needed = WidenAsciiRun(source, length < size ? length : size, destination);
  for (size_t i = needed; i < length;) {
    char32_t c = source[i];
    if (c < 0x80) {
      ++i;
    } else {
      c = DecodeSequence(source, length, i);
      if (c == kInvalid) {
        c = 0xFFFD;
      }
    }
    char16_t units[2];
    const size_t n = utf::EncodeUtf16(c, units);
    if (needed + n <= size) std::copy_n(units, n, destination + needed);
    needed += n;
  }
  return needed;
}

size_t Utf16ToUtf8Bytes(const char16_t* source, size_t length, char* destination, size_t size,
                        int* usedDefault) {
  size_t needed = 0;
  bool lone = false;  // a lone surrogate is the default character's use
  for (size_t i = 0; i < length;) {
    char bytes[4];
    const size_t n = utf::EncodeUtf8(utf::NextCodePoint(source, length, &i, &lone), bytes);
    if (needed + n <= size) std::copy_n(bytes, n, destination + needed);
    needed += n;
  }
  if (lone && usedDefault != nullptr) *usedDefault = 1;
  return needed;
}

}  // namespace platform::posix
