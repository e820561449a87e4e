// Ending a tag made by new CTag.
#pragma once

#include "MemID3V1/Tag.h"

// Releases every value through the tag's own ClearAttributes, then frees the
// tag. CTag has no virtual destructor: only plain CTag objects are ended here.
void ReleaseTagObject(CTag* tag);
