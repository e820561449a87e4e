// Attribute ids of CTag and the field-selection codes of the conversions.
#pragma once

#include "MemID3V1/Types.h"

enum : TagAttributeId {
  ATTR_TITLE = 0x1100,
  ATTR_TRACK = 0x1110,
  ATTR_ARTIST = 0x1120,
  ATTR_ALBUM = 0x1130,
  ATTR_GENRE = 0x1140,
  ATTR_FILE_1150 = 0x1150,
  ATTR_COMMENT = 0x1160,
  ATTR_1170 = 0x1170,
  ATTR_1180 = 0x1180,
  ATTR_1190 = 0x1190,
  ATTR_11A0 = 0x11A0,
  ATTR_11B0 = 0x11B0,
  ATTR_11C0 = 0x11C0,
  ATTR_11D0 = 0x11D0,
  ATTR_11E0 = 0x11E0,
  ATTR_11F0 = 0x11F0,
  ATTR_YEAR = 0x1200,
  ATTR_1210 = 0x1210,
  ATTR_1220 = 0x1220,
  ATTR_FILE_1270 = 0x1270,
};

// Field-selection list codes. A list is a sequence of FieldCode ending with
// FIELDS_END or 0; a null list means one pass over all fields. An attribute id
// of one of the seven block fields selects that field; the group codes select:
// - FIELDS_ALL: all seven fields, in both directions;
// - FIELDS_SET_1020: all seven when decoding; all but the comment when
//   encoding (the block's comment bytes keep their starting content);
// - FIELDS_SET_1030: all but the genre and the comment, in both directions
//   (no genre lookup; byte 127 keeps its starting content).
// Any other code selects nothing: it ends the walk when decoding and is passed
// over when encoding. The table of fields and groups is src/id3v1/block_layout.h.
enum : FieldCode {
  FIELDS_END = 0x1000,
  FIELDS_ALL = 0x1010,
  FIELDS_SET_1020 = 0x1020,
  FIELDS_SET_1030 = 0x1030,
};

// Number of attribute slots in a CTag.
constexpr int kTagAttributeCount = 20;
