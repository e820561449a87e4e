// The tag-memory object through which the host uses the module, and the two
// factory functions the module exports under exactly these names.
//
// The host reaches every operation by its position in the table of virtual
// operations; the order below is a contract of layout: twelve entries, the
// last the destructor, on Windows in the form of Microsoft's C++ ABI (one
// entry; see Layout.h).
//
// What a host deletes, and how:
// - the object from NewITagMemory: DeleteITagMemory(object), or
//   `delete object`, which is the same (slot 11 with flags 1);
// - a block from TagToMemory / TagToMemoryNoTemplate: ReleaseMemory(block),
//   or `delete block` (CMemBlock's slot 0 with flags 1; MemBlock.h); a block
//   of the host's own, given to ReleaseMemory, is deleted the same way, so
//   the destructor of the host's class runs;
// - a tag from MemoryToTag: ReleaseTag(tag) only. CTag has no destructor
//   entry; `delete tag` would not release its values.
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
  // Slots 3 to 5 hand the host fixed values the module gives no meaning to:
  // GetTypeCode, the type code, is always 4; SetHostValue keeps the host's
  // value (read by nothing) and returns false; GetZeroValue stores in *out
  // (not checked for null) the address of four zero bytes, the same for
  // every call and object, and returns 1.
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
#if MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR
  // Slot 11, the destructor in the form of Microsoft's C++ ABI (Layout.h):
  // the object's own destructor, then its storage freed when bit 0 of flags
  // is set; returns the object.
  virtual void* ScalarDeletingDestructor(unsigned int flags) = 0;
  // `delete object`: slot 11 with flags 1.
  void operator delete(ITagMemory* object, std::destroying_delete_t) {
    if (object != nullptr) object->ScalarDeletingDestructor(1);
  }

 protected:
  ~ITagMemory() = default;
#else
  virtual ~ITagMemory() = default;  // slot 11
#endif
};

// Signatures of the exports, for hosts that find them by name at run time.
typedef ITagMemory* (*PFN_NewITagMemory)();
typedef void (*PFN_DeleteITagMemory)(ITagMemory* object);

#define MEMID3V1_NEW_ITAG_MEMORY "NewITagMemory"
#define MEMID3V1_DELETE_ITAG_MEMORY "DeleteITagMemory"
