// Conversion tables of the Windows code pages that our POSIX layer supports,
// keyed by their Windows code-page number. Each table is built once, on first
// use, from the C library's iconv and then corrected where the platform's own
// tables differ; after that, conversions only read it (from any thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::posix {

struct CodePageTable {
  uint32_t codePage = 0;
  bool doubleByte = false;
  // Narrow default character, written for a UTF-16 unit the page cannot hold.
  char defaultChar = '?';
  // Wide default character, given for a lead byte without its trail byte and
  // for a two-byte sequence that the page does not define.
  char16_t unicodeDefault = u'?';
  // True when every byte below 0x80 maps to the unit of the same value and
  // starts no pair, so that such runs convert by widening.
  bool asciiIdentity = false;
  // Single bytes; a lead byte holds unicodeDefault.
  char16_t toUnicode[256] = {};
  // For each byte: 0 when it is no lead byte, otherwise 1 + the index of its
  // row of 256 entries in pairs.
  uint8_t leadRow[256] = {};
  std::vector<char16_t> pairs;
  // For each UTF-16 unit: the byte, or lead << 8 | trail; 0 when the page cannot
  // hold the unit (U+0000 itself is byte 0).
  std::vector<uint16_t> fromUnicode;

  char16_t Pair(unsigned char lead, unsigned char trail) const {
    return pairs[(static_cast<size_t>(leadRow[lead]) - 1) * 256 + trail];
  }
  bool IsLead(unsigned char byte) const { return leadRow[byte] != 0; }
};

// The table of a Windows code page (not 0, 1 or 65001), null when unsupported
// or when the C library lacks the conversion.
const CodePageTable* FindCodePageTable(uint32_t codePage);

}  // namespace platform::posix
