/*
 * Frees a block's data array on request or at destruction; resetting pData makes a repeated
 * release harmless.
 */
#include "MemID3V1/MemBlock.h"

CMemBlock::~CMemBlock() { ReleaseData(); }

#if MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR
void* CMemBlock::ScalarDeletingDestructor(unsigned int flags) {
  return RunScalarDeletingDestructor(this, flags);
}
#endif

int32_t CMemBlock::ReleaseData() {
  if (pData != nullptr) {
    delete[] pData;
    pData = nullptr;
    nSize = 0;
  }
  return 0;
}
