// A memory block: an owned byte buffer and its size, shared with the host by
// layout (table of virtual operations, pData, nSize).
//
// Slot 0 of the table is the destructor, on Windows in the form of
// Microsoft's C++ ABI (one entry; see Layout.h). A host deletes a block it
// owns with `delete block` (std::unique_ptr<CMemBlock> does the same) or
// hands it to ReleaseMemory: either way the table runs the destructor of the
// block's own class, which frees the buffer, and then frees the block. A block
// on the stack or inside another object is destroyed as any object is. A class
// derived from CMemBlock adds MEMID3V1_SCALAR_DELETING_DESTRUCTOR to its
// public members.
#pragma once

#include <cstdint>

#include "MemID3V1/Layout.h"

class CMemBlock {
 public:
  CMemBlock() = default;
#if MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR
  // Frees the buffer (ReleaseData). Not virtual: slot 0 stands for that.
  ~CMemBlock();
  // Slot 0: the destructor of the block's own class (derived classes
  // override it), then the block freed when bit 0 of flags is set; returns
  // the block.
  virtual void* ScalarDeletingDestructor(unsigned int flags);
  // `delete block`: slot 0 with flags 1, whatever the block's class.
  void operator delete(CMemBlock* block, std::destroying_delete_t) {
    if (block != nullptr) block->ScalarDeletingDestructor(1);
  }
#else
  // Frees the buffer (ReleaseData), then the block.
  virtual ~CMemBlock();
#endif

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
