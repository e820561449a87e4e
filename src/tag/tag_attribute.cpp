/*
 * Gives an attribute value its own copy of bytes or text, and reads text back within the stored
 * length. SetString goes through SetBytes, which replaces the old buffer.
 */
#include <cstring>

#include "MemID3V1/Tag.h"
#include "common/wide_text.h"
#include "tag/attribute_text.h"

uint8_t* TagAttribute::Allocate(int32_t n) {
  Release();
  pData = new uint8_t[n];
  nLength = n;
  return pData;
}

int32_t TagAttribute::SetBytes(int32_t n, const void* source) {
  // A length of 0 leaves the old value in place; it does not clear it.
  if (n == 0) return 0;
  const uint8_t* from = static_cast<const uint8_t*>(source);
  const bool insideOwnBuffer =
      pData != nullptr && from >= pData && from < pData + (nLength > 0 ? nLength : 0);
  if (insideOwnBuffer) {
    // Copy before the old buffer goes away, so the source is never read after
    // it was freed.
    uint8_t* copy = new uint8_t[n];
    std::memcpy(copy, from, static_cast<size_t>(n));
    Release();
    pData = copy;
  } else {
    Release();
    pData = new uint8_t[n];
    std::memcpy(pData, from, static_cast<size_t>(n));
  }
  nLength = n;
  return 0;
}

int32_t TagAttribute::SetString(const WCHAR16* text) {
  if (text == nullptr) {
    Release();
    return 0;
  }
  // The terminator is stored too: "ab" takes (2 + 1) * 2 = 6 bytes, an empty text 2.
  return SetBytes(static_cast<int32_t>((wide_text::Length(text) + 1) * 2), text);
}

AttributeText TextOf(const TagAttribute& value) {
  if (value.pData == nullptr || value.nLength <= 0) return {value.pData, 0};
  // Halving drops an odd last byte: nLength 5 allows at most 2 units.
  return {value.pData,
          wide_text::BoundedLength(value.pData, static_cast<size_t>(value.nLength) / 2)};
}
