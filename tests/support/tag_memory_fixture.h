// A test fixture that loads the built module as the host does and holds one
// tag-memory object, with helpers to read the tags it hands out.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "host/module_loader.h"

class TagMemoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_module.IsLoaded()) << m_module.Error();
    m_pNew = m_module.Function<PFN_NewITagMemory>(MEMID3V1_NEW_ITAG_MEMORY);
    m_pDelete = m_module.Function<PFN_DeleteITagMemory>(MEMID3V1_DELETE_ITAG_MEMORY);
    ASSERT_NE(m_pNew, nullptr);
    ASSERT_NE(m_pDelete, nullptr);
    m_pObject = m_pNew();
    ASSERT_NE(m_pObject, nullptr);
  }
  void TearDown() override {
    if (m_pDelete != nullptr) m_pDelete(m_pObject);
  }

  LoadedModule m_module{"MemID3V1"};
  PFN_NewITagMemory m_pNew = nullptr;
  PFN_DeleteITagMemory m_pDelete = nullptr;
  ITagMemory* m_pObject = nullptr;
};

// The text of an attribute value, or nothing when the attribute is empty.
// Checks that the value is a terminated UTF-16 text of (characters + 1) * 2 bytes.
inline std::optional<std::u16string> AttributeTextOf(CTag& tag, TagAttributeId id) {
  const TagAttribute* value = tag.GetAttribute(id);
  if (value == nullptr || value->pData == nullptr) return std::nullopt;
  std::u16string text(reinterpret_cast<const char16_t*>(value->pData));
  EXPECT_EQ(value->nLength, static_cast<int32_t>((text.size() + 1) * 2)) << "attribute " << id;
  return text;
}
