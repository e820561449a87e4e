// The tool's seven fields in the block, by the public layout
// (MemID3V1/BlockLayout.h): which bytes each owns, and a text field's bytes
// as they stand. What the bytes say as text only the module tells.
#pragma once

#include <string>

#include "MemID3V1/Types.h"
#include "host/tag_block.h"

namespace id3v1tag {

bool IsTextField(TagAttributeId id);

// The bytes the field owns in this block: a text field's whole width (the
// comment 28 bytes beside a track, 30 without), the track's marker and
// number, the genre byte.
id3v1::ByteRange FieldBytes(TagAttributeId id, const TagBlock& block);

// A text field's bytes before its first zero byte: what it reads as.
std::string TextBytes(TagAttributeId id, const TagBlock& block);

// Zero bytes over the text field's bytes.
void ClearText(TagAttributeId id, TagBlock* block);

}  // namespace id3v1tag
