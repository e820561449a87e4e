// The tag-memory object through which the host uses the module, and the two
// factory functions the module exports under exactly these names.
//
// The host reaches every operation by its position in the table of virtual
// operations; the order below is a contract of layout.
#pragma once

#include <cstdint>

#include "MemID3V1/MemBlock.h"
#include "MemID3V1/Tag.h"
#include "MemID3V1/Types.h"

class ITagMemory {
 public:
  virtual const WCHAR16* GetName() = 0;         // slot 0
  virtual const WCHAR16* GetDescription() = 0;  // slot 1
  virtual const WCHAR16* GetVersion() = 0;      // slot 2
  virtual int32_t GetTypeCode() = 0;            // slot 3
  virtual bool SetHostValue(uint32_t value) = 0;  // slot 4
  virtual int32_t GetZeroValue(const void** out) = 0;  // slot 5
  // Slot 6: TagToMemory with no template.
  virtual CMemBlock* TagToMemoryNoTemplate(CTag* tag, const FieldCode* fields) = 0;
  // Slot 7: a new 128-byte ID3v1 block from the tag, over an optional template.
  virtual CMemBlock* TagToMemory(CMemBlock* templateBlock, CTag* tag,
                                 const FieldCode* fields) = 0;
  // Slot 8: a new tag from the block's first 128 bytes; the third argument is ignored.
  virtual CTag* MemoryToTag(CMemBlock* block, const FieldCode* fields, int32_t unused) = 0;
  virtual int32_t ReleaseMemory(CMemBlock* block) = 0;  // slot 9
  virtual int32_t ReleaseTag(CTag* tag) = 0;            // slot 10
  virtual ~ITagMemory() = default;                      // slot 11
};

// Signatures of the exports, for hosts that find them by name at run time.
typedef ITagMemory* (*PFN_NewITagMemory)();
typedef void (*PFN_DeleteITagMemory)(ITagMemory* object);

#define MEMID3V1_NEW_ITAG_MEMORY "NewITagMemory"
#define MEMID3V1_DELETE_ITAG_MEMORY "DeleteITagMemory"
