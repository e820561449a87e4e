// A memory block: an owned byte buffer and its size, shared with the host by
// layout (table of virtual operations, pData, nSize).
#pragma once

#include <cstdint>

#include "MemID3V1/Layout.h"

class CMemBlock {
 public:
  CMemBlock() = default;
  // Frees the buffer (ReleaseData), then the block.
  virtual ~CMemBlock();

  // Frees the buffer (array delete) and leaves the block empty. Returns 0.
  int32_t ReleaseData();

  uint8_t* pData = nullptr;
  uint32_t nSize = 0;
};

MEMID3V1_LAYOUT_CHECKS_BEGIN
static_assert(offsetof(CMemBlock, pData) == sizeof(void*), "CMemBlock::pData follows the vtable");
static_assert(offsetof(CMemBlock, nSize) == 2 * sizeof(void*), "CMemBlock::nSize");
#if MEMID3V1_WIN32_TARGET
static_assert(sizeof(CMemBlock) == 12 && offsetof(CMemBlock, pData) == 4 &&
                  offsetof(CMemBlock, nSize) == 8,
              "CMemBlock layout on 32-bit Windows");
#endif
MEMID3V1_LAYOUT_CHECKS_END
