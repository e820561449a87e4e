// The text an attribute value holds, as the tag and the encoder read it.
#pragma once

#include <cstddef>

#include "MemID3V1/Tag.h"

// The units of the value from the first up to, not including, the first zero
// unit, and never more than nLength / 2 units: a value without a terminator, or
// with a length of 0 or less, is never read past its buffer.
struct AttributeText {
  const void* pUnits;  // may be unaligned
  size_t nUnits;
};

AttributeText TextOf(const TagAttribute& value);
