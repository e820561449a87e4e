/*
 * Clears a tag's values before deleting it; null is ignored.
 */
#include "tag/tag_release.h"

void ReleaseTagObject(CTag* tag) {
  if (tag == nullptr) return;
  tag->ClearAttributes();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  delete tag;
#pragma GCC diagnostic pop
}
