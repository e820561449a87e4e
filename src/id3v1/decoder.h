// Block-to-tag decoding.
#pragma once

#include "MemID3V1/MemBlock.h"
#include "MemID3V1/Tag.h"

namespace id3v1 {

// A new tag holding the fields of the block's first 128 bytes that the list
// selects. A null block, a block without data and a block of fewer than 128
// bytes give the new tag empty. Every failure is caught: the partly built tag
// is released, the failure traced, and null returned.
CTag* MemoryToTag(const CMemBlock* block, const FieldCode* fields);

}  // namespace id3v1
