// The fields of the 128-byte ID3v1 / ID3v1.1 block for the decoder and the
// encoder: where each lies (the public layout, MemID3V1/BlockLayout.h), which
// attribute it maps to, and which field-selection codes select it in each
// direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/BlockLayout.h"

namespace id3v1 {

// The genre of the module's new block and of a name the genre list lacks.
constexpr uint8_t kDefaultGenre = 12;

enum class FieldKind { kText, kTrack, kGenre };

// How the encoder derives a text field's byte count from the value's nLength.
enum class CountRule {
  kNone,        // not a text field
  kHalfLength,  // nLength / 2: title, artist
  kFullLength,  // nLength: album, year, comment
};

enum class Direction { kDecode, kEncode };

struct FieldLayout {
  TagAttributeId id;
  FieldKind kind;
  size_t offset;  // first byte of a text field
  size_t width;   // bytes of a text field
  CountRule rule;
  // Which group codes select the field, besides its own id.
  bool inSet1020Decode;
  bool inSet1020Encode;
  bool inSet1030;
};

// The seven fields in the order both conversions handle them.
constexpr FieldLayout kFields[] = {
    {ATTR_TITLE, FieldKind::kText, kTitleBytes.offset, kTitleBytes.width, CountRule::kHalfLength,
     true, true, true},
    {ATTR_TRACK, FieldKind::kTrack, 0, 0, CountRule::kNone, true, true, true},
    {ATTR_ARTIST, FieldKind::kText, kArtistBytes.offset, kArtistBytes.width,
     CountRule::kHalfLength, true, true, true},
    {ATTR_GENRE, FieldKind::kGenre, 0, 0, CountRule::kNone, true, true, false},
    {ATTR_COMMENT, FieldKind::kText, kCommentBytes.offset, kCommentBytes.width,
     CountRule::kFullLength, true, false, false},
    {ATTR_ALBUM, FieldKind::kText, kAlbumBytes.offset, kAlbumBytes.width, CountRule::kFullLength,
     true, true, true},
    {ATTR_YEAR, FieldKind::kText, kYearBytes.offset, kYearBytes.width, CountRule::kFullLength,
     true, true, true},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];
constexpr size_t kWidestText = 30;
static_assert(kTitleBytes.width == kWidestText && kArtistBytes.width == kWidestText &&
              kAlbumBytes.width == kWidestText && kCommentBytes.width == kWidestText &&
              kYearBytes.width < kWidestText);

// Position of a field of kFields in the handling order.
inline size_t FieldIndex(const FieldLayout& field) {
  return static_cast<size_t>(&field - kFields);
}

// True when code selects field in the given direction.
constexpr bool Selects(FieldCode code, const FieldLayout& field, Direction direction) {
  if (code == field.id || code == FIELDS_ALL) return true;
  if (code == FIELDS_SET_1020)
    return direction == Direction::kDecode ? field.inSet1020Decode : field.inSet1020Encode;
  if (code == FIELDS_SET_1030) return field.inSet1030;
  return false;
}

}  // namespace id3v1
