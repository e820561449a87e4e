/*
 * Finds where each of the tool's tag fields lies in the block, and reads or zeroes a text field
 * there. TextBytes and ClearText both take their range from FieldBytes, which works out the
 * comment's width from the block itself on every call.
 */
#include "id3v1tag/tagging/block_fields.h"

#include <algorithm>

#include "MemID3V1/AttributeIds.h"

namespace id3v1tag {

bool IsTextField(TagAttributeId id) {
  return id == ATTR_TITLE || id == ATTR_ARTIST || id == ATTR_ALBUM || id == ATTR_YEAR ||
         id == ATTR_COMMENT;
}

id3v1::ByteRange FieldBytes(TagAttributeId id, const TagBlock& block) {
  switch (id) {
    case ATTR_TITLE: return id3v1::kTitleBytes;
    case ATTR_ARTIST: return id3v1::kArtistBytes;
    case ATTR_ALBUM: return id3v1::kAlbumBytes;
    case ATTR_YEAR: return id3v1::kYearBytes;
    case ATTR_COMMENT: return id3v1::CommentBytes(block.data());
    case ATTR_TRACK: return id3v1::kTrackBytes;
    default: return id3v1::kGenreBytes;  // ATTR_GENRE
  }
}

std::string TextBytes(TagAttributeId id, const TagBlock& block) {
  const id3v1::ByteRange bytes = FieldBytes(id, block);
  const char* text = reinterpret_cast<const char*>(block.data() + bytes.offset);
  return std::string(text, id3v1::TextLength(block.data(), bytes));
}

// The width comes from the block as it stands: a comment beside a track loses its 28 bytes and the
// track stays.
void ClearText(TagAttributeId id, TagBlock* block) {
  const id3v1::ByteRange bytes = FieldBytes(id, *block);
  std::fill_n(block->begin() + static_cast<std::ptrdiff_t>(bytes.offset), bytes.width, 0);
}

}  // namespace id3v1tag
