// What the conversions allocate, counted through operator new (natively the
// loaded module and QVBase allocate through this program's operators): only
// the values they hand out. A decode makes the tag and one buffer per value it
// sets; an encode makes the block and its 128-byte buffer. Beside those, the
// results QVBase hands back to them: a string allocates only when its text
// does not fit inside the string itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QVBase/QVBase.h"
#include "id3v1/codec_test_support.h"
#include "support/allocation_counter.h"
#include "support/genre_file.h"

namespace {

// Texts that fit inside a std::u16string (and std::string) of this runtime,
// and texts that do not.
const std::u16string kShortWide = u"Abc";
const std::u16string kLongWide = u"A text of thirty characters...";
static_assert(sizeof(char16_t) == 2);

class CodecAllocationTest : public TagMemoryFixture {
 protected:
  static void SetUpTestSuite() { s_pGenres = new GenreFile(kCodecGenreFile); }
  static void TearDownTestSuite() {
    delete s_pGenres;
    s_pGenres = nullptr;
  }

  // Allocations of one decode of bytes, after a first decode of the same
  // bytes (which may fill what the module keeps between calls).
  uint64_t DecodeAllocations(const BlockBytes& bytes, size_t* attributes) {
    HostBlock host(bytes);
    m_pObject->ReleaseTag(m_pObject->MemoryToTag(&host.block, nullptr, 0));
    const uint64_t before = AllocationCount();
    CTag* tag = m_pObject->MemoryToTag(&host.block, nullptr, 0);
    const uint64_t made = AllocationCount() - before;
    EXPECT_NE(tag, nullptr);
    *attributes = 0;
    for (TagAttributeId id : kAllIds) *attributes += tag->GetAttribute(id)->pData != nullptr;
    m_pObject->ReleaseTag(tag);
    return made;
  }

  uint64_t EncodeAllocations(CTag& tag, CMemBlock* templateBlock) {
    m_pObject->ReleaseMemory(m_pObject->TagToMemory(templateBlock, &tag, nullptr));
    const uint64_t before = AllocationCount();
    CMemBlock* block = m_pObject->TagToMemory(templateBlock, &tag, nullptr);
    const uint64_t made = AllocationCount() - before;
    EXPECT_NE(block, nullptr);
    m_pObject->ReleaseMemory(block);
    return made;
  }

  static GenreFile* s_pGenres;
};
GenreFile* CodecAllocationTest::s_pGenres = nullptr;

TEST_F(CodecAllocationTest, QVBaseAllocatesOnlyResultsThatDoNotFitInTheString) {
  const std::string shortNarrow(kShortWide.begin(), kShortWide.end());
  const std::string longNarrow(kLongWide.begin(), kLongWide.end());
  struct Row {
    const char* label;
    std::function<void()> convert;
    uint64_t expected;
  };
  const Row rows[] = {
      {"short text to wide", [&] { (void)mfConvertMBCSToT(shortNarrow.c_str(), 0); }, 0},
      {"long text to wide", [&] { (void)mfConvertMBCSToT(longNarrow.c_str(), 0); }, 1},
      {"short text to narrow", [&] { (void)mfConvertTToMBCS(kShortWide.c_str(), 0); }, 0},
      {"long text to narrow", [&] { (void)mfConvertTToMBCS(kLongWide.c_str(), 0); }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    row.convert();  // the first call may build the code page's tables
    const uint64_t before = AllocationCount();
    row.convert();
    EXPECT_EQ(row.expected, AllocationCount() - before);
  }
}

TEST_F(CodecAllocationTest, DecodeMakesTheTagAndItsValues) {
  BlockBytes shortTexts;
  shortTexts.Put(0, "TAG").Put(3, "Abc").Put(33, "Def").Put(93, "1999").Set(126, 9).Set(127, 17);
  size_t attributes = 0;
  EXPECT_EQ(1u + 5u, DecodeAllocations(shortTexts, &attributes));
  EXPECT_EQ(5u, attributes);  // title, artist, year, track, genre

  // Four texts longer than a string holds inside: each conversion result
  // QVBase hands back is allocated too.
  const std::string thirty(kLongWide.begin(), kLongWide.end());
  BlockBytes longTexts;
  longTexts.Put(0, "TAG").Put(3, thirty).Put(33, thirty).Put(63, thirty).Put(93, "2000");
  longTexts.Put(97, thirty.substr(0, 28)).Set(125, 0).Set(126, 3).Set(127, 0);
  EXPECT_EQ(1u + 7u + 4u, DecodeAllocations(longTexts, &attributes));
  EXPECT_EQ(7u, attributes);
}

TEST_F(CodecAllocationTest, EncodeMakesTheBlockAndItsBuffer) {
  const std::u16string thirty = kLongWide;
  HostTag shortTag({{ATTR_TITLE, kShortWide},
                    {ATTR_ARTIST, kShortWide},
                    {ATTR_ALBUM, kShortWide},
                    {ATTR_YEAR, u"1999"},
                    {ATTR_COMMENT, kShortWide},
                    {ATTR_TRACK, u"7"},
                    {ATTR_GENRE, u"Classic Rock"}});
  HostTag longTag({{ATTR_TITLE, thirty},
                   {ATTR_ARTIST, thirty},
                   {ATTR_ALBUM, thirty},
                   {ATTR_YEAR, u"1999"},
                   {ATTR_COMMENT, thirty},
                   {ATTR_TRACK, u"7"},
                   {ATTR_GENRE, u"Rock"}});
  HostBlock templateBlock(BlockBytes(128, 0xFF).Put(0, "TAG"));
  EXPECT_EQ(2u, EncodeAllocations(shortTag.tag, nullptr));
  EXPECT_EQ(2u, EncodeAllocations(shortTag.tag, &templateBlock.block));
  // The narrow results of the four long texts.
  EXPECT_EQ(2u + 4u, EncodeAllocations(longTag.tag, nullptr));
  EXPECT_EQ(2u + 4u, EncodeAllocations(longTag.tag, &templateBlock.block));
}

TEST_F(CodecAllocationTest, GenreListChangeRefillsWithoutGrowing) {
  // After a change of the genre list the lookups read it again; once read,
  // a decode allocates as before.
  BlockBytes bytes;
  bytes.Put(0, "TAG").Put(3, "Abc").Set(127, 1);
  size_t attributes = 0;
  const uint64_t first = DecodeAllocations(bytes, &attributes);
  s_pGenres->Write(std::string(kCodecGenreFile) + "1=Classic Rock Again\r\n");
  HostBlock host(bytes);
  CTag* tag = m_pObject->MemoryToTag(&host.block, nullptr, 0);
  ASSERT_NE(tag, nullptr);
  m_pObject->ReleaseTag(tag);
  EXPECT_EQ(first, DecodeAllocations(bytes, &attributes));
  s_pGenres->Write(kCodecGenreFile);
}

}  // namespace
