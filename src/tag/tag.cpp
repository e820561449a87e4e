#include <cstring>

#include "MemID3V1/Tag.h"
#include "tag/attribute_slots.h"
#include "tag/attribute_text.h"
#include "tag/delete_file.h"

namespace {

// Stores units and a terminator, the way SetString stores a text.
void StoreText(TagAttribute& slot, const AttributeText& text) {
  const size_t bytes = (text.nUnits + 1) * 2;
  uint8_t* copy = new uint8_t[bytes];
  std::memcpy(copy, text.pUnits, text.nUnits * 2);
  copy[bytes - 2] = 0;
  copy[bytes - 1] = 0;
  // The copy is complete before the old value is freed: the source may lie
  // inside the slot's own buffer, and a failed allocation keeps the old value.
  slot.Release();
  slot.pData = copy;
  slot.nLength = static_cast<int32_t>(bytes);
}

// A path is used only when a zero unit lies wholly inside the value's nLength
// bytes: a value without data, or whose text runs to its end (or into half a
// unit past it), names no file.
void DeleteFileOf(TagAttribute& slot) {
  if (slot.nLength <= 0) return;
  const AttributeText path = TextOf(slot);
  if (slot.pData != nullptr && path.nUnits < static_cast<size_t>(slot.nLength) / 2) {
    DeleteTagFile(reinterpret_cast<const char16_t*>(slot.pData));
  }
  slot.Release();
}

}  // namespace

CTag::CTag() = default;

TagAttribute* CTag::GetAttribute(TagAttributeId id) {
  const int slot = TagAttributeSlot(id);
  return slot < 0 ? nullptr : &attributes[slot];
}

int32_t CTag::SetAttribute(TagAttributeId id, const TagAttribute* value) {
  const int slot = TagAttributeSlot(id);
  if (slot < 0) return -1;
  if (value == nullptr || value->pData == nullptr) return 0;
  StoreText(attributes[slot], TextOf(*value));
  return 0;
}

int32_t CTag::ClearAttributes() {
  // Through the tag's own GetAttribute, in slot order. Unrolled, the ids are
  // constants: for a tag of this class each call is one check of its table.
#pragma GCC unroll 20
  for (TagAttributeId id : kTagAttributeIds) {
    if (TagAttribute* value = GetAttribute(id)) value->Release();
  }
  return 0;
}

void CTag::DeleteAttributeFiles() {
  DeleteFileOf(attributes[TagAttributeSlot(ATTR_FILE_1270)]);
  DeleteFileOf(attributes[TagAttributeSlot(ATTR_FILE_1150)]);
}
