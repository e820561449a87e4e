// A test fixture that loads the built module as the host does and holds one
// tag-memory object, with helpers to read the tags it hands out.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "host/attribute_text.h"
#include "host/tag_memory_host.h"

class TagMemoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.IsReady()) << m_host.Error();
    m_pNew = m_host.NewObject();
    m_pDelete = m_host.DeleteObject();
    m_pObject = &m_host.Object();
  }

  CTagMemoryHost m_host;
  PFN_NewITagMemory m_pNew = nullptr;
  PFN_DeleteITagMemory m_pDelete = nullptr;
  ITagMemory* m_pObject = nullptr;
};

// The text of an attribute value, or nothing when the attribute is empty.
// Checks that the value is a terminated UTF-16 text of (characters + 1) * 2 bytes.
inline std::optional<std::u16string> AttributeTextOf(CTag& tag, TagAttributeId id) {
  const TagAttribute* value = tag.GetAttribute(id);
  std::optional<std::u16string> text = AttributeText(value);
  if (text) {
    EXPECT_EQ(value->nLength, static_cast<int32_t>((text->size() + 1) * 2)) << "attribute " << id;
  }
  return text;
}
