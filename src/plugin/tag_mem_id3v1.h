// The module's tag-memory object.
#pragma once

#include <cstdint>

#include "MemID3V1/TagMemory.h"

// Converts between tags and memory blocks and ends the objects that result. A block from either
// TagToMemory form goes back through ReleaseMemory, a tag from MemoryToTag through ReleaseTag. The
// conversions leave nothing behind in the object, so their order does not matter.
class CTagMemID3V1 : public ITagMemory {
 public:
  const WCHAR16* GetName() override;
  const WCHAR16* GetDescription() override;
  const WCHAR16* GetVersion() override;
  int32_t GetTypeCode() override;
  bool SetHostValue(uint32_t value) override;
  int32_t GetZeroValue(const void** out) override;
  CMemBlock* TagToMemoryNoTemplate(CTag* tag, const FieldCode* fields) override;
  CMemBlock* TagToMemory(CMemBlock* templateBlock, CTag* tag, const FieldCode* fields) override;
  CTag* MemoryToTag(CMemBlock* block, const FieldCode* fields, int32_t unused) override;
  int32_t ReleaseMemory(CMemBlock* block) override;
  int32_t ReleaseTag(CTag* tag) override;
  MEMID3V1_SCALAR_DELETING_DESTRUCTOR

  // The value last given to SetHostValue; no operation reads it.
  uint32_t m_dwHostValue = 0;
};
