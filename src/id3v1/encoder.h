// Tag-to-block encoding.
#pragma once

#include "MemID3V1/MemBlock.h"
#include "MemID3V1/Tag.h"

namespace id3v1 {

// A new 128-byte block holding the tag's fields that the list selects, over
// the first 128 bytes of the template when one is given. A null tag gives an
// empty block; a template without data or with fewer than 128 bytes starts
// from zero bytes. Every failure is caught: whatever was made is released, the
// failure traced, and null returned.
CMemBlock* TagToMemory(const CMemBlock* templateBlock, CTag* tag, const FieldCode* fields);

}  // namespace id3v1
