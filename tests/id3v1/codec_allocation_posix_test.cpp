// What the conversions allocate and keep, counted through operator new
// (natively the loaded module and QVBase allocate through this program's
// operators). A decode hands out the tag and one buffer per value it sets, an
// encode the block and its 128-byte buffer; besides those, each text converted
// through QVBase may cost its result. The genre lookups keep what they read
// between calls: that must not grow when the genre file changes, and must be
// read again at most once per change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QVBase/QVBase.h"
#include "id3v1/codec_test_support.h"
#include "support/allocation_counter.h"
#include "support/file_opens_posix.h"
#include "support/genre_file.h"

namespace {

const std::u16string kShortWide = u"Abc";
const std::u16string kLongWide = u"A text of thirty characters...";

class CodecAllocationTest : public TagMemoryFixture {
 protected:
  static void SetUpTestSuite() { s_pGenres = new GenreFile(kCodecGenreFile); }
  static void TearDownTestSuite() {
    delete s_pGenres;
    s_pGenres = nullptr;
  }
  void TearDown() override {
    s_pGenres->Write(kCodecGenreFile);
    TagMemoryFixture::TearDown();
  }

  // Allocations of one decode of bytes; attributes: the values it set.
  uint64_t DecodeAllocations(const BlockBytes& bytes, size_t* attributes) {
    HostBlock host(bytes);
    const uint64_t before = AllocationCount();
    CTag* tag = m_pObject->MemoryToTag(&host.block, nullptr, 0);
    const uint64_t made = AllocationCount() - before;
    EXPECT_NE(tag, nullptr);
    *attributes = 0;
    if (tag == nullptr) return made;
    for (TagAttributeId id : kAllIds) *attributes += tag->GetAttribute(id)->pData != nullptr;
    m_pObject->ReleaseTag(tag);
    return made;
  }

  uint64_t EncodeAllocations(CTag& tag, CMemBlock* templateBlock) {
    const uint64_t before = AllocationCount();
    CMemBlock* block = m_pObject->TagToMemory(templateBlock, &tag, nullptr);
    const uint64_t made = AllocationCount() - before;
    EXPECT_NE(block, nullptr);
    m_pObject->ReleaseMemory(block);
    return made;
  }

  // The genre name a decode of genre byte number gives.
  std::u16string DecodedGenre(uint8_t number) {
    HostBlock host(BlockBytes::Fresh().Set(127, number));
    CTag* tag = m_pObject->MemoryToTag(&host.block, nullptr, 0);
    if (tag == nullptr) return u"<no tag>";
    const std::u16string name = AttributeTextOf(*tag, ATTR_GENRE).value_or(u"<none>");
    m_pObject->ReleaseTag(tag);
    return name;
  }

  // The genre byte an encode of name gives.
  int EncodedGenre(const std::u16string& name) {
    HostTag host({{ATTR_GENRE, name}});
    CMemBlock* block = m_pObject->TagToMemoryNoTemplate(&host.tag, nullptr);
    if (block == nullptr || block->pData == nullptr) return -1;
    const int number = block->pData[127];
    m_pObject->ReleaseMemory(block);
    return number;
  }

  static GenreFile* s_pGenres;
};
GenreFile* CodecAllocationTest::s_pGenres = nullptr;

TEST_F(CodecAllocationTest, QVBaseAllocatesAtMostItsResult) {
  const std::string shortNarrow(kShortWide.begin(), kShortWide.end());
  const std::string longNarrow(kLongWide.begin(), kLongWide.end());
  struct Row {
    const char* label;
    std::function<void()> convert;
  };
  const Row rows[] = {
      {"short text to wide", [&] { (void)mfConvertMBCSToT(shortNarrow.c_str(), 0); }},
      {"long text to wide", [&] { (void)mfConvertMBCSToT(longNarrow.c_str(), 0); }},
      {"short text to narrow", [&] { (void)mfConvertTToMBCS(kShortWide.c_str(), 0); }},
      {"long text to narrow", [&] { (void)mfConvertTToMBCS(kLongWide.c_str(), 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    row.convert();  // the first call may build the code page's tables
    const uint64_t before = AllocationCount();
    row.convert();
    EXPECT_LE(AllocationCount() - before, 1u);
  }
}

TEST_F(CodecAllocationTest, DecodeMakesTheTagAndItsValuesAndAtMostOneResultPerText) {
  struct Row {
    const char* label;
    BlockBytes bytes;
    size_t values;  // the values the decode sets
    size_t texts;   // of them the text fields, converted through QVBase
  };
  const std::string thirty(kLongWide.begin(), kLongWide.end());
  const Row rows[] = {
      {"short texts, a track and a genre",
       BlockBytes().Put(0, "TAG").Put(3, "Abc").Put(33, "Def").Put(93, "1999").Set(126, 9).Set(
           127, 17),
       5, 3},
      {"every field, texts of thirty bytes",
       BlockBytes().Put(0, "TAG").Put(3, thirty).Put(33, thirty).Put(63, thirty).Put(93, "2000")
           .Put(97, thirty.substr(0, 28)).Set(125, 0).Set(126, 3).Set(127, 0),
       7, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    size_t attributes = 0;
    DecodeAllocations(row.bytes, &attributes);  // may fill what the module keeps
    const uint64_t made = DecodeAllocations(row.bytes, &attributes);
    EXPECT_EQ(row.values, attributes);
    EXPECT_GE(made, 1u + row.values);  // what it hands out: the counter sees the module
    EXPECT_LE(made, 1u + row.values + row.texts);
  }
}

TEST_F(CodecAllocationTest, EncodeMakesTheBlockAndItsBufferAndAtMostOneResultPerText) {
  HostTag shortTag({{ATTR_TITLE, kShortWide},
                    {ATTR_ARTIST, kShortWide},
                    {ATTR_ALBUM, kShortWide},
                    {ATTR_YEAR, u"1999"},
                    {ATTR_COMMENT, kShortWide},
                    {ATTR_TRACK, u"7"},
                    {ATTR_GENRE, u"Classic Rock"}});
  HostTag longTag({{ATTR_TITLE, kLongWide},
                   {ATTR_ARTIST, kLongWide},
                   {ATTR_ALBUM, kLongWide},
                   {ATTR_YEAR, u"1999"},
                   {ATTR_COMMENT, kLongWide},
                   {ATTR_TRACK, u"7"},
                   {ATTR_GENRE, u"Rock"}});
  HostBlock templateBlock(BlockBytes(128, 0xFF).Put(0, "TAG"));
  struct Row {
    const char* label;
    CTag& tag;
    CMemBlock* templateBlock;
  };
  const Row rows[] = {
      {"short texts, no template", shortTag.tag, nullptr},
      {"short texts over a template", shortTag.tag, &templateBlock.block},
      {"long texts, no template", longTag.tag, nullptr},
      {"long texts over a template", longTag.tag, &templateBlock.block},
  };
  constexpr uint64_t kTexts = 5;  // title, artist, album, year, comment
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EncodeAllocations(row.tag, row.templateBlock);  // may fill what the module keeps
    const uint64_t made = EncodeAllocations(row.tag, row.templateBlock);
    EXPECT_GE(made, 2u);
    EXPECT_LE(made, 2u + kTexts);
  }
}

// Two genre lists that differ in the name of key 1 and in their other keys,
// written in turn: every change is seen at the next lookup, the genre lookups
// keep no more memory after many changes than after the first two, they read
// the file at most once per change, and once they have read it a conversion
// allocates what it did before the change.
TEST_F(CodecAllocationTest, GenreListChangesAreSeenWithoutGrowthAndReadOncePerChange) {
  struct List {
    std::string file;
    std::u16string nameOf1;
    int numberOfSecond;  // the genre byte "Second List" encodes to
  };
  const List lists[] = {
      {std::string(kCodecGenreFile), u"Classic Rock", 12},
      {"[Genre]\r\ncount=40\r\n0=Blues\r\n1=Classic Rock Again\r\n7=Seventh\r\n"
       "12=Other\r\n31=Second List\r\n",
       u"Classic Rock Again", 31},
  };
  FileOpens opens(GenreFile::Path());
  const BlockBytes block = BlockBytes::Fresh().Set(127, 1).Put(3, "Abc");
  HostTag tag({{ATTR_TITLE, u"Abc"}, {ATTR_GENRE, u"Second List"}});
  size_t attributes = 0;

  constexpr int kChanges = 40;
  int64_t keptAfterFirstRound[2] = {0, 0};
  for (int change = 0; change < kChanges; ++change) {
    const List& list = lists[change % 2];
    SCOPED_TRACE("change " + std::to_string(change));
    s_pGenres->Write(list.file);
    opens.Take();  // the write's own open

    EXPECT_EQ(list.nameOf1, DecodedGenre(1));
    EXPECT_EQ(list.numberOfSecond, EncodedGenre(u"second list"));
    // Once the change has been read, lookups cost what they cost before it.
    const uint64_t decodeOnce = DecodeAllocations(block, &attributes);
    const uint64_t encodeOnce = EncodeAllocations(tag.tag, nullptr);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(list.nameOf1, DecodedGenre(1));
      EXPECT_EQ(list.numberOfSecond, EncodedGenre(u"Second List"));
    }
    EXPECT_EQ(decodeOnce, DecodeAllocations(block, &attributes));
    EXPECT_EQ(encodeOnce, EncodeAllocations(tag.tag, nullptr));
    EXPECT_LE(opens.Take(), 1u) << "the lookups after a change read the genre file again";

    // What the lookups keep, compared at the same list: once both lists have
    // been read (their storage has grown to the larger one) and at the end.
    if (change == 2 || change == 3) {
      keptAfterFirstRound[change % 2] = LiveBytes();
    } else if (change >= kChanges - 2) {
      EXPECT_EQ(keptAfterFirstRound[change % 2], LiveBytes())
          << "the genre lookups keep more memory after " << change << " changes";
    }
  }
  EXPECT_TRUE(opens.Counting());
}

}  // namespace
