// The host's own classes of the shared types: what it hands the module.
#pragma once

#include "contract_types.h"

// A tag of the host's class. The conversions only read a tag they are given,
// through its GetAttribute, which counts the calls; the three operations that
// change a tag fail a check when called.
class HostTag : public CTag {
 public:
  HostTag();
  // Releases the values (the host's array delete).
  ~HostTag();
  HostTag(const HostTag&) = delete;
  HostTag& operator=(const HostTag&) = delete;

  TagAttribute* GetAttribute(TagAttributeId id) override;
  int SetAttribute(TagAttributeId id, const TagAttribute* value) override;
  int ClearAttributes() override;
  void DeleteAttributeFiles() override;

  // The text and its terminator into the id's slot.
  void Put(TagAttributeId id, const wchar_t* text);

  unsigned int m_nGetAttributeCalls;
};

// A block of the host's class; its destructor counts that it ran (the
// destructor of CMemBlock then frees the buffer).
class HostBlock : public CMemBlock {
 public:
  ~HostBlock() override;

  static unsigned int s_nDestroyed;
};
