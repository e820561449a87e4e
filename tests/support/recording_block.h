// A block of a class of the host's own, derived from CMemBlock as hosts
// derive theirs: its destructor counts that it ran.
#pragma once

#include "MemID3V1/MemBlock.h"

class RecordingBlock : public CMemBlock {
 public:
  explicit RecordingBlock(int* pDestroyed) : m_pDestroyed(pDestroyed) {}
  ~RecordingBlock() { ++*m_pDestroyed; }
  MEMID3V1_SCALAR_DELETING_DESTRUCTOR

 private:
  int* m_pDestroyed;
};
