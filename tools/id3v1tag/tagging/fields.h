// The seven ID3v1 fields as the tool names them, and their attribute ids.
#pragma once

#include <string>
#include <vector>

#include "MemID3V1/Types.h"

namespace id3v1tag {

struct FieldName {
  const char* pName;  // as on the command line and in JSON
  TagAttributeId id;
};

// title, artist, album, year, comment, track, genre: the order of the output.
const std::vector<FieldName>& AllFields();

// The field called name, or null.
const FieldName* FindField(const std::string& name);

// A field-selection list for the module: the ids, then FIELDS_END.
std::vector<FieldCode> SelectionList(const std::vector<const FieldName*>& fields);

}  // namespace id3v1tag
