// The mapping between attribute ids and the twenty slots of a CTag.
#pragma once

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/Types.h"

// The attribute ids in slot order.
inline constexpr TagAttributeId kTagAttributeIds[kTagAttributeCount] = {
    ATTR_TITLE, ATTR_TRACK, ATTR_ARTIST, ATTR_ALBUM, ATTR_GENRE, ATTR_FILE_1150, ATTR_COMMENT,
    ATTR_1170,  ATTR_1180,  ATTR_1190,   ATTR_11A0,  ATTR_11B0,  ATTR_11C0,      ATTR_11D0,
    ATTR_11E0,  ATTR_11F0,  ATTR_YEAR,   ATTR_1210,  ATTR_1220,  ATTR_FILE_1270,
};

// Slot index (0 to 19) of an attribute id, or -1 for any value that is no id.
// Inline: every attribute operation asks for it.
inline int TagAttributeSlot(TagAttributeId id) {
  // Ids run in steps of 0x10 from ATTR_TITLE to ATTR_1220 (slots 0 to 18),
  // then jump to ATTR_FILE_1270 (slot 19).
  if (id >= ATTR_TITLE && id <= ATTR_1220 && (id & 0xF) == 0) return (id - ATTR_TITLE) >> 4;
  if (id == ATTR_FILE_1270) return kTagAttributeCount - 1;
  return -1;
}
