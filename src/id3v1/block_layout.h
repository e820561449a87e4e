// The 128-byte ID3v1 / ID3v1.1 block, described once for the decoder and the
// encoder: where each field lies, which attribute it maps to, and which
// field-selection codes select it in each direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MemID3V1/AttributeIds.h"

namespace id3v1 {

constexpr size_t kBlockSize = 128;
constexpr size_t kTrackMarkerOffset = 125;  // zero when byte 126 holds a track
constexpr size_t kTrackOffset = 126;
constexpr size_t kGenreOffset = 127;
constexpr uint8_t kDefaultGenre = 12;
constexpr char kMarker[3] = {'T', 'A', 'G'};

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
    {ATTR_TITLE, FieldKind::kText, 3, 30, CountRule::kHalfLength, true, true, true},
    {ATTR_TRACK, FieldKind::kTrack, 0, 0, CountRule::kNone, true, true, true},
    {ATTR_ARTIST, FieldKind::kText, 33, 30, CountRule::kHalfLength, true, true, true},
    {ATTR_GENRE, FieldKind::kGenre, 0, 0, CountRule::kNone, true, true, false},
    {ATTR_COMMENT, FieldKind::kText, 97, 30, CountRule::kFullLength, true, false, false},
    {ATTR_ALBUM, FieldKind::kText, 63, 30, CountRule::kFullLength, true, true, true},
    {ATTR_YEAR, FieldKind::kText, 93, 4, CountRule::kFullLength, true, true, true},
};
constexpr size_t kFieldCount = sizeof kFields / sizeof kFields[0];
constexpr size_t kWidestText = 30;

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
