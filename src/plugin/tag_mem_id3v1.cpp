/*
 * Implements the module's object as a thin layer: fixed descriptive values are answered here,
 * while conversions go to the id3v1 encoder and decoder. Blocks and tags those return are ended by
 * the two release methods, which keeps allocation and freeing inside the module.
 */
#include "plugin/tag_mem_id3v1.h"

#include "id3v1/decoder.h"
#include "id3v1/encoder.h"
#include "tag/tag_release.h"

namespace {

const WCHAR16 kName[] = u"Memory block parser of ID3V1 tags.";
const WCHAR16 kDescription[] =
    u"This module parses ID3V1 memory blocks to and from \n"
    u"CTag objects. The CTag objects contain representations \n"
    u"of the attributes in the ID3V1 tag.";
const WCHAR16 kVersion[] = u"1.00";
// Static, so the address GetZeroValue hands out stays valid while the module is loaded.
const uint8_t kZeroValue[4] = {0, 0, 0, 0};

// The + 1 is the terminating zero unit, which sizeof counts too.
static_assert(sizeof kName / sizeof kName[0] == 34 + 1, "name is 34 characters");
static_assert(sizeof kDescription / sizeof kDescription[0] == 143 + 1,
              "description is 143 characters");

}  // namespace

const WCHAR16* CTagMemID3V1::GetName() { return kName; }

const WCHAR16* CTagMemID3V1::GetDescription() { return kDescription; }

const WCHAR16* CTagMemID3V1::GetVersion() { return kVersion; }

int32_t CTagMemID3V1::GetTypeCode() { return 4; }

// The result is false even though the value is stored.
bool CTagMemID3V1::SetHostValue(uint32_t value) {
  m_dwHostValue = value;
  return false;
}

int32_t CTagMemID3V1::GetZeroValue(const void** out) {
  *out = kZeroValue;
  return 1;
}

// A null template block marks the call as having no template.
CMemBlock* CTagMemID3V1::TagToMemoryNoTemplate(CTag* tag, const FieldCode* fields) {
  return TagToMemory(nullptr, tag, fields);
}

CMemBlock* CTagMemID3V1::TagToMemory(CMemBlock* templateBlock, CTag* tag,
                                     const FieldCode* fields) {
  return id3v1::TagToMemory(templateBlock, tag, fields);
}

CTag* CTagMemID3V1::MemoryToTag(CMemBlock* block, const FieldCode* fields, int32_t /*unused*/) {
  return id3v1::MemoryToTag(block, fields);
}

// The block's destructor frees its data as well, so no ReleaseData call is needed first.
int32_t CTagMemID3V1::ReleaseMemory(CMemBlock* block) {
  delete block;
  return 0;
}

int32_t CTagMemID3V1::ReleaseTag(CTag* tag) {
  // The tags released here are the module's own, made by MemoryToTag.
  ReleaseTagObject(tag);
  return 0;
}
