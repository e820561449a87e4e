// Where the platform's conversion tables differ from the C library's iconv
// tables: entries that replace what iconv gives for one code page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::posix {

// A byte (0x00-0xFF) or a two-byte sequence (lead << 8 | trail) and the UTF-16
// unit that the platform gives for it.
struct DecodeOverride {
  uint16_t bytes;
  char16_t unicode;
};

// Two-byte sequences lead << 8 | trail, for trail from firstBytes' trail up
// to count - 1 more, that decode to firstUnicode onwards (the platform's
// user-defined character ranges in the private use area).
struct DecodeRun {
  uint16_t firstBytes;
  uint16_t count;
  char16_t firstUnicode;
};

// A UTF-16 unit and the byte or two-byte sequence the platform writes for it;
// bytes 0 means that the platform writes the default character instead.
struct EncodeOverride {
  char16_t unicode;
  uint16_t bytes;
};

struct CodePageOverrides {
  const DecodeOverride* pDecode;
  size_t nDecode;
  const DecodeRun* pRuns;
  size_t nRuns;
  const EncodeOverride* pEncode;
  size_t nEncode;
};

// The corrections for codePage; both lists empty when there are none.
CodePageOverrides FindCodePageOverrides(uint32_t codePage);

}  // namespace platform::posix
