// Drives the built module the way the host does: loaded at run time, the
// factory found by name, every operation called through the object's table of
// virtual operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "support/recording_block.h"
#include "support/tag_memory_fixture.h"
#include "support/temp_dir.h"

namespace {

using HostBoundaryTest = TagMemoryFixture;

std::u16string Text(const WCHAR16* text) { return text == nullptr ? u"<null>" : text; }

TEST_F(HostBoundaryTest, IdentificationConstants) {
  EXPECT_EQ(Text(m_pObject->GetName()), u"Memory block parser of ID3V1 tags.");
  const std::u16string description = Text(m_pObject->GetDescription());
  EXPECT_EQ(description,
            u"This module parses ID3V1 memory blocks to and from \nCTag objects. The CTag "
            u"objects contain representations \nof the attributes in the ID3V1 tag.");
  EXPECT_EQ(description.size(), 143u);
  EXPECT_EQ(std::count(description.begin(), description.end(), u'\n'), 2);
  for (size_t at = description.find(u'\n'); at != std::u16string::npos;
       at = description.find(u'\n', at + 1)) {
    EXPECT_EQ(description[at - 1], u' ');
  }
  EXPECT_EQ(Text(m_pObject->GetVersion()), u"1.00");
  // The texts are the module's constants: the same address every time.
  EXPECT_EQ(m_pObject->GetName(), m_pObject->GetName());
}

TEST_F(HostBoundaryTest, ConstantAnswers) {
  EXPECT_EQ(m_pObject->GetTypeCode(), 4);
  EXPECT_EQ(m_pObject->GetTypeCode(), 4);
  for (uint32_t value : {0u, 1u, 0xFFFFFFFFu}) EXPECT_FALSE(m_pObject->SetHostValue(value));
  EXPECT_EQ(m_pObject->GetTypeCode(), 4);

  const void* first = nullptr;
  const void* second = nullptr;
  EXPECT_EQ(m_pObject->GetZeroValue(&first), 1);
  ITagMemory* other = m_pNew();
  EXPECT_EQ(other->GetZeroValue(&second), 1);
  m_pDelete(other);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  const uint8_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(first, zero, 4), 0);
}

TEST_F(HostBoundaryTest, NullArgumentsToReleaseAndDelete) {
  EXPECT_EQ(m_pObject->ReleaseMemory(nullptr), 0);
  EXPECT_EQ(m_pObject->ReleaseTag(nullptr), 0);
  m_pDelete(nullptr);
}

TEST_F(HostBoundaryTest, NullTagGivesAnEmptyBlock) {
  CMemBlock templateBlock;
  const FieldCode fields[] = {ATTR_TITLE, FIELDS_END};
  CMemBlock* blocks[] = {m_pObject->TagToMemory(nullptr, nullptr, nullptr),
                         m_pObject->TagToMemory(&templateBlock, nullptr, fields),
                         m_pObject->TagToMemoryNoTemplate(nullptr, nullptr)};
  for (CMemBlock* block : blocks) {
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pData, nullptr);
    EXPECT_EQ(block->nSize, 0u);
    EXPECT_EQ(m_pObject->ReleaseMemory(block), 0);
  }
}

TEST_F(HostBoundaryTest, NullBlockGivesAnEmptyTagWhateverTheOtherArguments) {
  const FieldCode fields[] = {FIELDS_ALL, FIELDS_END};
  for (int32_t third : {0, 1, -1}) {
    CTag* tag = m_pObject->MemoryToTag(nullptr, third == 0 ? nullptr : fields, third);
    ASSERT_NE(tag, nullptr);
    for (const TagAttribute& slot : tag->attributes) {
      EXPECT_EQ(slot.pData, nullptr);
      EXPECT_EQ(slot.nLength, 0);
    }
    EXPECT_EQ(m_pObject->ReleaseTag(tag), 0);
  }
}

TEST_F(HostBoundaryTest, ModuleTagWorksThroughItsVirtualOperations) {
  CTag* tag = m_pObject->MemoryToTag(nullptr, nullptr, 0);
  ASSERT_NE(tag, nullptr);
  TagAttribute* title = tag->GetAttribute(ATTR_TITLE);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(tag->GetAttribute(0x1230), nullptr);

  alignas(char16_t) uint8_t source[6];
  std::memcpy(source, u"AB", 6);
  TagAttribute value{source, 100};
  EXPECT_EQ(tag->SetAttribute(ATTR_TITLE, &value), 0);
  EXPECT_EQ(title->nLength, 6);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(title->pData)), u"AB");
  EXPECT_EQ(tag->SetAttribute(0x1240, &value), -1);
  value.pData = nullptr;

  EXPECT_EQ(tag->ClearAttributes(), 0);
  EXPECT_EQ(title->pData, nullptr);
  m_pObject->ReleaseTag(tag);
}

TEST_F(HostBoundaryTest, ReleaseTagKeepsTheAttributeFiles) {
  TempDir dir;
  const auto a = dir.Write("a.tmp", "a"), b = dir.Write("b.tmp", "b");
  CTag* tag = m_pObject->MemoryToTag(nullptr, nullptr, 0);
  ASSERT_NE(tag, nullptr);
  tag->GetAttribute(ATTR_FILE_1150)->SetString(a.u16string().c_str());
  tag->GetAttribute(ATTR_FILE_1270)->SetString(b.u16string().c_str());
  EXPECT_EQ(m_pObject->ReleaseTag(tag), 0);
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
}

TEST_F(HostBoundaryTest, ModuleTagDeletesItsAttributeFiles) {
  TempDir dir;
  const auto a = dir.Write("a.tmp", "a");
  CTag* tag = m_pObject->MemoryToTag(nullptr, nullptr, 0);
  ASSERT_NE(tag, nullptr);
  tag->GetAttribute(ATTR_FILE_1150)->SetString(a.u16string().c_str());
  tag->DeleteAttributeFiles();
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(tag->GetAttribute(ATTR_FILE_1150)->pData, nullptr);
  m_pObject->ReleaseTag(tag);
}

TEST_F(HostBoundaryTest, ReleaseMemoryFreesAHostBlockWithItsData) {
  CMemBlock* block = new CMemBlock;
  block->pData = new uint8_t[128]();
  block->nSize = 128;
  EXPECT_EQ(m_pObject->ReleaseMemory(block), 0);  // leak checkers watch the rest
}

TEST_F(HostBoundaryTest, ReleaseMemoryRunsTheDestructorOfTheHostsBlockClass) {
  int destroyed = 0;
  EXPECT_EQ(m_pObject->ReleaseMemory(new RecordingBlock(&destroyed)), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(HostBoundaryTest, TwoObjectsAreIndependent) {
  ITagMemory* other = m_pNew();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, m_pObject);
  m_pDelete(other);
  EXPECT_EQ(m_pObject->GetTypeCode(), 4);
  CTag* tag = m_pObject->MemoryToTag(nullptr, nullptr, 0);
  EXPECT_NE(tag, nullptr);
  m_pObject->ReleaseTag(tag);
}

}  // namespace
