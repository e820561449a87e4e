// The mapping between attribute ids and the twenty slots of a CTag.
#pragma once

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/Types.h"

// The attribute ids in slot order.
extern const TagAttributeId kTagAttributeIds[kTagAttributeCount];

// Slot index (0 to 19) of an attribute id, or -1 for any value that is no id.
int TagAttributeSlot(TagAttributeId id);
