#include "id3v1tag/tagging/fields.h"

#include "MemID3V1/AttributeIds.h"

namespace id3v1tag {

const std::vector<FieldName>& AllFields() {
  static const std::vector<FieldName> fields = {
      {"title", ATTR_TITLE},     {"artist", ATTR_ARTIST}, {"album", ATTR_ALBUM},
      {"year", ATTR_YEAR},       {"comment", ATTR_COMMENT}, {"track", ATTR_TRACK},
      {"genre", ATTR_GENRE},
  };
  return fields;
}

const FieldName* FindField(const std::string& name) {
  for (const FieldName& field : AllFields()) {
    if (name == field.pName) return &field;
  }
  return nullptr;
}

std::vector<FieldCode> SelectionList(const std::vector<const FieldName*>& fields) {
  // Only ids of the seven fields go in: the decoder ends its walk at a code
  // that selects nothing, so anything else would hide the fields after it.
  std::vector<FieldCode> list;
  for (const FieldName* field : fields) list.push_back(field->id);
  list.push_back(FIELDS_END);
  return list;
}

}  // namespace id3v1tag
