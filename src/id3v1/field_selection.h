// Walking a field-selection list.
#pragma once

#include "id3v1/block_layout.h"

namespace id3v1 {

// Calls handle(field) for every field each code of the list selects, code by
// code, each code's fields in the fixed handling order. A null list is one
// pass of FIELDS_ALL; 0 or FIELDS_END ends the list. A code that selects no
// field ends the walk when decoding and is passed over when encoding.
template <typename Handler>
void WalkFieldList(const FieldCode* list, Direction direction, Handler&& handle) {
  static const FieldCode kAll[] = {FIELDS_ALL, FIELDS_END};
  for (const FieldCode* code = list != nullptr ? list : kAll; *code != 0 && *code != FIELDS_END;
       ++code) {
    bool selectedAny = false;
    for (const FieldLayout& field : kFields) {
      if (!Selects(*code, field, direction)) continue;
      selectedAny = true;
      handle(field);
    }
    if (!selectedAny && direction == Direction::kDecode) return;
  }
}

}  // namespace id3v1
