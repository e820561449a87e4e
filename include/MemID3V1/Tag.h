// The host's tag object: twenty attribute values keyed by attribute id.
//
// Shared with the host by layout and by the order of the virtual operations;
// nothing here may gain, lose or reorder a field or a virtual operation.
#pragma once

#include <cstdint>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/Layout.h"
#include "MemID3V1/Types.h"

// One attribute value: an owned byte buffer (array new / array delete) and its
// byte count. Values the module writes are UTF-16 texts with their terminator,
// (characters + 1) * 2 bytes.
struct TagAttribute {
  uint8_t* pData = nullptr;
  int32_t nLength = 0;

  // Frees the buffer; an empty attribute stays empty. Defined here, so that
  // clearing a tag's twenty values costs no call per empty value.
  void Release() {
    if (pData == nullptr) return;
    nLength = 0;
    delete[] pData;
    pData = nullptr;
  }
  // Releases, then holds a new buffer of n bytes with undefined content.
  uint8_t* Allocate(int32_t n);
  // n == 0 keeps the old value; otherwise holds a copy of n source bytes.
  int32_t SetBytes(int32_t n, const void* source);
  // Null empties the attribute; otherwise holds the text and its terminator.
  int32_t SetString(const WCHAR16* text);
};

// No virtual destructor: a tag's values are released by ClearAttributes.
class CTag {
 public:
  CTag();

  // The id's slot, or null for a value that is no attribute id.
  virtual TagAttribute* GetAttribute(TagAttributeId id);
  // Copies the text of value into the id's slot; 0, or -1 for no attribute id.
  // The copy is made before the old value goes: when memory runs out the
  // out-of-memory exception reaches the caller and the slot keeps its value.
  virtual int32_t SetAttribute(TagAttributeId id, const TagAttribute* value);
  // Releases all twenty values; deletes no file. Returns 0.
  virtual int32_t ClearAttributes();
  // Deletes the files named by ATTR_FILE_1270 and ATTR_FILE_1150 and releases
  // those two values. A value names a file only when a zero unit lies wholly
  // inside its nLength bytes; a value with nLength > 0 but without data or
  // without such a terminator deletes nothing and is released all the same, a
  // value with nLength <= 0 is left alone.
  virtual void DeleteAttributeFiles();

  TagAttribute attributes[kTagAttributeCount];
};

MEMID3V1_LAYOUT_CHECKS_BEGIN
static_assert(sizeof(TagAttribute) == 2 * sizeof(void*), "TagAttribute: pData, nLength");
static_assert(offsetof(TagAttribute, nLength) == sizeof(void*), "TagAttribute::nLength");
static_assert(offsetof(CTag, attributes) == sizeof(void*), "CTag slots follow the vtable");
static_assert(sizeof(CTag) == sizeof(void*) + kTagAttributeCount * sizeof(TagAttribute),
              "CTag: vtable and twenty slots");
#if MEMID3V1_WIN32_TARGET
static_assert(sizeof(TagAttribute) == 8 && offsetof(TagAttribute, pData) == 0 &&
                  offsetof(TagAttribute, nLength) == 4,
              "TagAttribute layout on 32-bit Windows");
static_assert(sizeof(CTag) == 164 && offsetof(CTag, attributes) == 4,
              "CTag layout on 32-bit Windows");
#endif
MEMID3V1_LAYOUT_CHECKS_END
