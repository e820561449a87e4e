#include "id3v1tag/tagging/field_clearing.h"

#include "MemID3V1/AttributeIds.h"

namespace id3v1tag {

namespace {

// Longer than any field, so that each fills its field.
constexpr size_t kFillLength = 64;

bool IsTextField(TagAttributeId id) {
  return id == ATTR_TITLE || id == ATTR_ARTIST || id == ATTR_ALBUM || id == ATTR_YEAR ||
         id == ATTR_COMMENT;
}

// The values with every text field given filled with digit (a year too is
// then a positive number).
std::vector<FieldValue> Filled(const std::vector<FieldValue>& values, char16_t digit) {
  std::vector<FieldValue> filled = values;
  for (FieldValue& value : filled) {
    if (IsTextField(value.id)) value.text = std::u16string(kFillLength, digit);
  }
  return filled;
}

}  // namespace

std::optional<TagBlock> ClearWrittenFields(const CTagModule& module, const TagBlock& templateBlock,
                                           const std::vector<FieldValue>& values,
                                           std::string* error) {
  const std::optional<TagBlock> ones = module.Encode(&templateBlock, Filled(values, u'1'), error);
  const std::optional<TagBlock> twos =
      ones ? module.Encode(&templateBlock, Filled(values, u'2'), error) : std::nullopt;
  if (!twos) return std::nullopt;
  TagBlock cleared = templateBlock;
  for (size_t i = 0; i < kTagSize; ++i) {
    if ((*ones)[i] != (*twos)[i]) cleared[i] = 0;
  }
  return cleared;
}

}  // namespace id3v1tag
