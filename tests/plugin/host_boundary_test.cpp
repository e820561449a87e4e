// Drives the built module the way the host does: loaded at run time, the
// factory found by name, every operation called through the object's table of
// virtual operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "MemID3V1/TagMemory.h"
#include "support/tag_memory_fixture.h"
#include "support/temp_dir.h"

namespace {

using HostBoundaryTest = TagMemoryFixture;

// Exercises the module's object from the host's side: its constant answers, the tags it hands out
// and takes back, and the blocks it frees. Objects made here with m_pNew go back through
// m_pDelete, tags from MemoryToTag through ReleaseTag, and blocks from TagToMemory through
// ReleaseMemory. The tests follow this ownership across two objects, and with a block class that
// has its own destructor and deallocation. Text turns a null pointer into a visible word, so a
// missing text fails its comparison instead of being read.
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
}

TEST_F(HostBoundaryTest, IdentificationTextsBelongToTheModule) {
  // Every object gives the same texts, which stay readable after the object
  // that gave them is gone.
  ITagMemory* other = m_pNew();
  ASSERT_NE(other, nullptr);
  const WCHAR16* texts[] = {other->GetName(), other->GetDescription(), other->GetVersion()};
  // Compares addresses, not characters: an equal text stored elsewhere, such as a copy in each
  // object, would fail.
  EXPECT_EQ(texts[0], m_pObject->GetName());
  EXPECT_EQ(texts[1], m_pObject->GetDescription());
  EXPECT_EQ(texts[2], m_pObject->GetVersion());
  m_pDelete(other);
  EXPECT_EQ(Text(texts[0]), u"Memory block parser of ID3V1 tags.");
  EXPECT_EQ(Text(texts[1]).size(), 143u);
  EXPECT_EQ(Text(texts[2]), u"1.00");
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
  // Both objects must give the same address, so the value belongs to neither of them; the second
  // is already deleted here.
  EXPECT_EQ(first, second);
  const uint8_t zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(first, zero, 4), 0);
}

TEST_F(HostBoundaryTest, ModuleTagWorksThroughItsVirtualOperations) {
  // Without a block the call still gives a tag, which the caller must release like one made from
  // bytes.
  CTag* tag = m_pObject->MemoryToTag(nullptr, nullptr, 0);
  ASSERT_NE(tag, nullptr);
  TagAttribute* title = tag->GetAttribute(ATTR_TITLE);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(tag->GetAttribute(0x1230), nullptr);

  alignas(char16_t) uint8_t source[6];
  // Two letters and the terminator, two bytes each, make the 6 bytes copied.
  std::memcpy(source, u"AB", 6);
  // Claims 100 bytes where the array has six. The stored length of 6 shows that SetAttribute
  // measures the text up to its terminator and does not use this number.
  TagAttribute value{source, 100};
  EXPECT_EQ(tag->SetAttribute(ATTR_TITLE, &value), 0);
  EXPECT_EQ(title->nLength, 6);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(title->pData)), u"AB");
  EXPECT_EQ(tag->SetAttribute(0x1240, &value), -1);
  value.pData = nullptr;

  EXPECT_EQ(tag->ClearAttributes(), 0);
  // title was fetched before the set and the clear, and follows both: it points at the tag's own
  // attribute, not at a copy.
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
  // The attribute is cleared along with the file, so the tag no longer names a path that is gone.
  EXPECT_EQ(tag->GetAttribute(ATTR_FILE_1150)->pData, nullptr);
  m_pObject->ReleaseTag(tag);
}

// A host's own kind of block, which tells how it was destroyed: through its
// virtual destructor (its data still there for the base to free), and its
// storage through the class's own deallocation.
class CWatchedBlock : public CMemBlock {
 public:
  // Kept outside the block, since the results are read after the block has been destroyed and
  // freed.
  struct Seen {
    bool bDestroyed = false;
    bool bDataAtDestruction = false;
    int nFreed = 0;
  };
  // The static pointer serves operator delete, which has no object and runs after the destructor.
  // It follows the newest block, so only one can be watched at a time.
  explicit CWatchedBlock(Seen* pSeen) : m_pSeen(pSeen) { s_pSeen = pSeen; }
  ~CWatchedBlock() {
    m_pSeen->bDestroyed = true;
    // A derived destructor runs before its base's, so the data must still be set here.
    m_pSeen->bDataAtDestruction = pData != nullptr && nSize == 128;
  }
  MEMID3V1_SCALAR_DELETING_DESTRUCTOR
  static void operator delete(void* p) {
    ++s_pSeen->nFreed;
    ::operator delete(p);
  }

 private:
  Seen* m_pSeen;
  static inline Seen* s_pSeen = nullptr;
};

TEST_F(HostBoundaryTest, ReleaseMemoryDeletesAHostBlockThroughItsDestructor) {
  CWatchedBlock::Seen seen;
  // Held by its base type, as the module sees it; only a virtual destructor can reach the derived
  // class from there.
  CMemBlock* block = new CWatchedBlock(&seen);
  block->pData = new uint8_t[128]();
  block->nSize = 128;
  EXPECT_EQ(m_pObject->ReleaseMemory(block), 0);
  EXPECT_TRUE(seen.bDestroyed);
  EXPECT_TRUE(seen.bDataAtDestruction);  // the base's destructor frees it
  EXPECT_EQ(seen.nFreed, 1);
}

TEST_F(HostBoundaryTest, TwoObjectsAreIndependent) {
  // Each object converts on its own; what one hands out, another releases,
  // also after the first is gone; deleting one leaves the other working.
  ITagMemory* other = m_pNew();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, m_pObject);
  EXPECT_FALSE(other->SetHostValue(7));
  uint8_t bytes[128] = {'T', 'A', 'G', 'B', 'o', 't', 'h'};
  CMemBlock block;
  block.pData = bytes;
  block.nSize = sizeof bytes;
  CTag* tag = other->MemoryToTag(&block, nullptr, 0);
  // Must come before the ASSERT, which can leave the test early: the block's destructor would then
  // free an array on the stack.
  block.pData = nullptr;  // the bytes are this test's
  ASSERT_NE(tag, nullptr);
  CMemBlock* encoded = m_pObject->TagToMemory(nullptr, tag, nullptr);
  ASSERT_NE(encoded, nullptr);
  ASSERT_EQ(encoded->nSize, 128u);
  // Eight bytes take in the literal's terminator, so the byte after the title must be zero.
  EXPECT_EQ(std::memcmp(encoded->pData, "TAGBoth", 8), 0);
  m_pDelete(other);

  EXPECT_EQ(m_pObject->ReleaseTag(tag), 0);
  // The tag that was encoded is already released, so the block must hold bytes of its own.
  CTag* again = m_pObject->MemoryToTag(encoded, nullptr, 0);
  ASSERT_NE(again, nullptr);
  const TagAttribute* title = again->GetAttribute(ATTR_TITLE);
  ASSERT_NE(title->pData, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(title->pData)), u"Both");
  EXPECT_EQ(m_pObject->ReleaseTag(again), 0);
  EXPECT_EQ(m_pObject->ReleaseMemory(encoded), 0);
}

}  // namespace
