#include "MemID3V1/MemBlock.h"

CMemBlock::~CMemBlock() { ReleaseData(); }

int32_t CMemBlock::ReleaseData() {
  if (pData != nullptr) {
    delete[] pData;
    pData = nullptr;
    nSize = 0;
  }
  return 0;
}
