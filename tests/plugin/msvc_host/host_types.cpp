/*
 * Implements the objects the host lends to the module: HostTag keeps its values in the inherited
 * attribute array, which SlotOf indexes, and the blocks own one buffer each. Buffers are made and
 * freed with the host's array new and delete, so they show in g_hostHeap.
 */
#include "host_types.h"

#include "check.h"
#include "host_runtime.h"

namespace {

// Slot of an attribute id, as the contract's table gives it: steps of 0x10
// from ATTR_TITLE to 0x1220, then ATTR_FILE_1270; -1 for no id.
int SlotOf(TagAttributeId id) {
  // 0x1120 gives slot 2 and 0x1220 slot 18; 0x1101 is refused for its low digit.
  if (id >= ATTR_TITLE && id <= 0x1220 && (id & 0xF) == 0) return (id - ATTR_TITLE) >> 4;
  if (id == ATTR_FILE_1270) return kTagAttributeCount - 1;
  return -1;
}

}  // namespace

CMemBlock::~CMemBlock() { delete[] pData; }

unsigned int HostBlock::s_nDestroyed;

HostBlock::~HostBlock() { ++s_nDestroyed; }

HostTag::HostTag() : m_nGetAttributeCalls(0) {
  // Slots must start null, because Put and the destructor delete whatever they hold.
  for (TagAttribute& slot : attributes) slot = TagAttribute{nullptr, 0};
}

HostTag::~HostTag() {
  for (TagAttribute& slot : attributes) delete[] slot.pData;
}

TagAttribute* HostTag::GetAttribute(TagAttributeId id) {
  ++m_nGetAttributeCalls;
  const int slot = SlotOf(id);
  return slot < 0 ? nullptr : &attributes[slot];
}

int HostTag::SetAttribute(TagAttributeId, const TagAttribute*) {
  FAIL("the module changes no tag it is given: SetAttribute");
  return -1;
}

int HostTag::ClearAttributes() {
  FAIL("the module changes no tag it is given: ClearAttributes");
  return 0;
}

void HostTag::DeleteAttributeFiles() {
  FAIL("the module changes no tag it is given: DeleteAttributeFiles");
}

// The id must be one that SlotOf knows; its -1 is not tested here.
void HostTag::Put(TagAttributeId id, const wchar_t* text) {
  TagAttribute& slot = attributes[SlotOf(id)];
  delete[] slot.pData;
  // The length is in bytes and includes the terminator: "Host Title" gives (10 + 1) * 2 = 22.
  const unsigned int bytes = (TextLength(text) + 1) * sizeof(wchar_t);
  slot.pData = new unsigned char[bytes];
  memcpy(slot.pData, text, bytes);
  slot.nLength = static_cast<int>(bytes);
}
