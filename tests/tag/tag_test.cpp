/*
 * Tests the twenty attribute slots of a CTag: which id leads to which slot, what SetAttribute
 * copies into it, and which files DeleteAttributeFiles removes. A TagAttribute holds a buffer and
 * its length in bytes, and its texts are UTF-16 with a terminator that the length includes. The
 * allocation counter replaces operator new for the whole program, which lets one test make
 * allocations fail while a value is being set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "MemID3V1/Tag.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace {

// The order matters: entry i has to be the id of attributes[i].
const TagAttributeId kIds[] = {
    ATTR_TITLE, ATTR_TRACK, ATTR_ARTIST, ATTR_ALBUM, ATTR_GENRE, ATTR_FILE_1150, ATTR_COMMENT,
    ATTR_1170,  ATTR_1180,  ATTR_1190,   ATTR_11A0,  ATTR_11B0,  ATTR_11C0,      ATTR_11D0,
    ATTR_11E0,  ATTR_11F0,  ATTR_YEAR,   ATTR_1210,  ATTR_1220,  ATTR_FILE_1270};

// Reads up to the terminator and ignores nLength, so it suits only values known to be terminated.
// The marker text keeps a slot without data apart from one holding an empty string.
std::u16string TextOf(const TagAttribute* a) {
  if (a == nullptr || a->pData == nullptr) return u"<empty>";
  return std::u16string(reinterpret_cast<const char16_t*>(a->pData));
}

TEST(CTagTest, TwentyIdsMapToTwentyDistinctSlotsInOrder) {
  CTag tag;
  std::set<TagAttribute*> seen;
  for (size_t i = 0; i < std::size(kIds); ++i) {
    SCOPED_TRACE(kIds[i]);
    TagAttribute* slot = tag.GetAttribute(kIds[i]);
    ASSERT_EQ(slot, &tag.attributes[i]);
    EXPECT_EQ(slot->pData, nullptr);
    EXPECT_EQ(slot->nLength, 0);
    seen.insert(slot);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(CTagTest, ValuesThatAreNoIdsHaveNoSlot) {
  // Besides gaps between ids and values beside or outside their range, the last entry shares its
  // low 16 bits with ATTR_TITLE and would pass if ids were cut to that width.
  const TagAttributeId noIds[] = {0x1230, 0x1240, 0x1250, 0x1260, ATTR_TITLE + 1,
                                  ATTR_TITLE - 0x10, ATTR_FILE_1270 + 0x10, -1, 0,
                                  ATTR_1220 + 0x08, 0x10000 + ATTR_TITLE};
  CTag tag;
  TagAttribute value;
  // The value needs data: without any, SetAttribute returns 0 for a valid id, and the -1 below
  // should come from the id alone.
  value.SetString(u"x");
  for (TagAttributeId id : noIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(tag.GetAttribute(id), nullptr);
    EXPECT_EQ(tag.SetAttribute(id, &value), -1);
  }
  for (const TagAttribute& slot : tag.attributes) EXPECT_EQ(slot.pData, nullptr);
  value.Release();
}

TEST(TagAttributeTest, SetStringStoresTextAndTerminator) {
  TagAttribute a;
  a.SetString(u"abc");
  ASSERT_EQ(a.nLength, 8);
  EXPECT_EQ(std::memcmp(a.pData, u"abc", 8), 0);
  a.SetString(u"");
  ASSERT_EQ(a.nLength, 2);
  EXPECT_EQ(a.pData[0] | a.pData[1], 0);
  // Null removes the value altogether, whereas the empty string above still stores a terminator of
  // two bytes.
  a.SetString(nullptr);
  EXPECT_EQ(a.pData, nullptr);
  EXPECT_EQ(a.nLength, 0);
}

TEST(TagAttributeTest, SetBytesWithZeroCountKeepsOldValue) {
  TagAttribute a;
  a.SetString(u"keep");
  EXPECT_EQ(a.SetBytes(0, "zz"), 0);
  EXPECT_EQ(TextOf(&a), u"keep");
  // Raw bytes get no terminator, so the result is compared with memcmp and its length.
  EXPECT_EQ(a.SetBytes(3, "xyz"), 0);
  ASSERT_EQ(a.nLength, 3);
  EXPECT_EQ(std::memcmp(a.pData, "xyz", 3), 0);
  a.Release();
  a.Release();  // an empty attribute stays empty
  EXPECT_EQ(a.pData, nullptr);
}

TEST(TagAttributeTest, AllocateReplacesValue) {
  TagAttribute a;
  a.SetString(u"old");
  uint8_t* buffer = a.Allocate(5);
  EXPECT_EQ(buffer, a.pData);
  EXPECT_EQ(a.nLength, 5);
  a.Release();
}

// The source lies in the buffer being replaced, so the old buffer may be freed only after the
// copy. From "abcdef", three units on gives "def"; two bytes further skips the d and leaves the
// four bytes of "ef".
TEST(TagAttributeTest, CopiesFromInsideItsOwnBuffer) {
  TagAttribute a;
  a.SetString(u"abcdef");
  // The source is the tail of the attribute's own buffer.
  a.SetString(reinterpret_cast<const char16_t*>(a.pData) + 3);
  EXPECT_EQ(TextOf(&a), u"def");
  a.SetBytes(4, a.pData + 2);
  EXPECT_EQ(a.nLength, 4);
  EXPECT_EQ(std::memcmp(a.pData, u"ef", 4), 0);
  a.Release();
}

TEST(CTagTest, SetAttributeCopiesTheTextUpToItsTerminator) {
  CTag tag;
  alignas(char16_t) uint8_t source[6];
  std::memcpy(source, u"AB", 6);
  // The copy has to stop at the terminator after 6 bytes; trusting the length of 100 would read
  // beyond the array.
  TagAttribute value{source, 100};  // claims more than it holds
  EXPECT_EQ(tag.SetAttribute(ATTR_TITLE, &value), 0);
  TagAttribute* title = tag.GetAttribute(ATTR_TITLE);
  EXPECT_EQ(title->nLength, 6);
  EXPECT_EQ(TextOf(title), u"AB");
  EXPECT_NE(title->pData, source);
  // The array is on the stack, so the attribute must not keep it as if it were a buffer of its
  // own.
  value.pData = nullptr;
  tag.ClearAttributes();
}

// Missing data counts as success and changes nothing, unlike an unknown id, which gives -1.
TEST(CTagTest, SetAttributeWithoutDataLeavesTheSlot) {
  CTag tag;
  tag.GetAttribute(ATTR_ALBUM)->SetString(u"album");
  TagAttribute empty;
  EXPECT_EQ(tag.SetAttribute(ATTR_ALBUM, &empty), 0);
  EXPECT_EQ(tag.SetAttribute(ATTR_ALBUM, nullptr), 0);
  EXPECT_EQ(TextOf(tag.GetAttribute(ATTR_ALBUM)), u"album");
  tag.ClearAttributes();
}

TEST(CTagTest, SetAttributeOutOfMemoryKeepsTheOldValue) {
  CTag tag;
  TagAttribute* title = tag.GetAttribute(ATTR_TITLE);
  title->SetString(u"old");
  TagAttribute value;
  value.SetString(u"new title");
  {
    // The value is filled before this scope and the slot is checked after it, because those steps
    // may allocate too. The old text survives only if the new buffer is obtained before the old
    // one is given up.
    ExhaustedHeap exhausted;
    EXPECT_THROW(tag.SetAttribute(ATTR_TITLE, &value), std::bad_alloc);
  }
  EXPECT_EQ(TextOf(title), u"old");
  EXPECT_EQ(title->nLength, 8);
  value.Release();
  tag.ClearAttributes();
}

// Source and target are the same attribute, so freeing the target first would lose the text. Six
// letters and the terminator make 14 bytes.
TEST(CTagTest, SetAttributeFromItsOwnSlot) {
  CTag tag;
  TagAttribute* artist = tag.GetAttribute(ATTR_ARTIST);
  artist->SetString(u"artist");
  EXPECT_EQ(tag.SetAttribute(ATTR_ARTIST, artist), 0);
  EXPECT_EQ(TextOf(artist), u"artist");
  EXPECT_EQ(artist->nLength, 14);
  tag.ClearAttributes();
}

TEST(CTagTest, SetAttributeReadsNoFurtherThanTheSourceLength) {
  // No terminator within nLength bytes: the text ends at the buffer's end.
  struct Row {
    // Only whole units count: 5 bytes hold x and y, and the odd byte is dropped. Lengths of 1, 0
    // and -4 hold no unit, yet the data pointer is set, so the slot receives an empty text of 2
    // bytes.
    int32_t nLength;
    std::u16string expected;
  } rows[] = {{6, u"xyz"}, {5, u"xy"}, {2, u"x"}, {1, u""}, {0, u""}, {-4, u""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.nLength);
    // The heap block is exactly as long as the three letters, so a memory checker notices a read
    // past it. It comes from new because Release frees it below.
    uint8_t* source = new uint8_t[6];
    std::memcpy(source, u"xyz", 6);
    TagAttribute value{source, row.nLength};
    CTag tag;
    EXPECT_EQ(tag.SetAttribute(ATTR_YEAR, &value), 0);
    TagAttribute* year = tag.GetAttribute(ATTR_YEAR);
    EXPECT_EQ(TextOf(year), row.expected);
    EXPECT_EQ(year->nLength, static_cast<int32_t>(row.expected.size() + 1) * 2);
    value.Release();
    tag.ClearAttributes();
  }
}

TEST(CTagTest, ClearAttributesReleasesEverySlot) {
  CTag tag;
  for (TagAttributeId id : kIds) tag.GetAttribute(id)->SetString(u"v");
  EXPECT_EQ(tag.ClearAttributes(), 0);
  for (const TagAttribute& slot : tag.attributes) {
    EXPECT_EQ(slot.pData, nullptr);
    EXPECT_EQ(slot.nLength, 0);
  }
  EXPECT_EQ(tag.ClearAttributes(), 0);
}

// A tag that counts the slot lookups ClearAttributes makes through the table
// of virtual operations.
class CountingTag : public CTag {
 public:
  TagAttribute* GetAttribute(TagAttributeId id) override {
    ++m_nLookups;
    return CTag::GetAttribute(id);
  }
  int m_nLookups = 0;
};

TEST(CTagTest, ClearAttributesGoesThroughTheVirtualGetAttribute) {
  CountingTag tag;
  tag.ClearAttributes();
  // One lookup for each slot, although all of them are empty.
  EXPECT_EQ(tag.m_nLookups, 20);
}

class DeleteAttributeFilesTest : public ::testing::Test {
 protected:
  std::filesystem::path MakeFile(const std::string& name) { return m_dir.Write(name, "data"); }
  static void SetPath(TagAttribute* a, const std::filesystem::path& p) {
    a->SetString(p.u16string().c_str());
  }
  TempDir m_dir;
};

TEST_F(DeleteAttributeFilesTest, DeletesBothFilesAndEmptiesTheirValues) {
  CTag tag;
  const auto a = MakeFile("a.tmp"), b = MakeFile("b.tmp"), other = MakeFile("other.tmp");
  SetPath(tag.GetAttribute(ATTR_FILE_1150), a);
  SetPath(tag.GetAttribute(ATTR_FILE_1270), b);
  // The title holds the path of an existing file as well, to show that the id decides about
  // deletion and not the content.
  SetPath(tag.GetAttribute(ATTR_TITLE), other);
  tag.DeleteAttributeFiles();
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_FALSE(std::filesystem::exists(b));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1150)->pData, nullptr);
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1270)->pData, nullptr);
  EXPECT_NE(tag.GetAttribute(ATTR_TITLE)->pData, nullptr);
  tag.DeleteAttributeFiles();  // a second call finds nothing to do
  tag.ClearAttributes();
}

TEST_F(DeleteAttributeFilesTest, OneFileAttributeEmpty) {
  CTag tag;
  const auto a = MakeFile("only.tmp");
  SetPath(tag.GetAttribute(ATTR_FILE_1150), a);
  tag.DeleteAttributeFiles();
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1150)->pData, nullptr);
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1270)->pData, nullptr);
}

// A file that cannot be found does not keep the path in the slot.
TEST_F(DeleteAttributeFilesTest, MissingFileStillEmptiesTheValue) {
  CTag tag;
  SetPath(tag.GetAttribute(ATTR_FILE_1270), m_dir.Path() / "missing.tmp");
  tag.DeleteAttributeFiles();
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1270)->pData, nullptr);
}

TEST_F(DeleteAttributeFilesTest, NonPositiveLengthIsLeftAlone) {
  CTag tag;
  const auto a = MakeFile("kept.tmp");
  TagAttribute* file = tag.GetAttribute(ATTR_FILE_1150);
  SetPath(file, a);
  const int32_t realLength = file->nLength;
  // Data with a length of zero is skipped entirely: the file stays and so does the value, unlike a
  // path without a terminator, whose value is emptied.
  file->nLength = 0;
  tag.DeleteAttributeFiles();
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_NE(file->pData, nullptr);
  // The true length is restored so that pointer and length agree again before the tag is cleared.
  file->nLength = realLength;
  tag.ClearAttributes();
}

TEST_F(DeleteAttributeFilesTest, OnlyATerminatorWhollyInsideTheLengthEndsThePath) {
  // nLength relative to the path's bytes with their terminator: a zero unit cut
  // in half by an odd length does not count.
  struct Row {
    // A path of 10 units takes 22 bytes with its terminator. At 22 or 23 bytes the file is
    // deleted; at 21 the terminator is cut in half, at 20 it is outside and at 19 the last letter
    // is cut too, so the file stays. The value is emptied in every row.
    const char* label;
    int32_t nLengthChange;
    bool deleted;
  } rows[] = {{"exact", 0, true},           {"one byte more", 1, true},
              {"half the terminator", -1, false}, {"terminator outside", -2, false},
              {"half a unit before it", -3, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    CTag tag;
    const auto a = MakeFile("path.tmp");
    TagAttribute* file = tag.GetAttribute(ATTR_FILE_1270);
    // A buffer with room behind the terminator, so that no row reads past it.
    const std::u16string path = a.u16string() + u'\0' + u"tail";
    file->SetBytes(static_cast<int32_t>(path.size() * 2), path.data());
    // Set after SetBytes, which stores the length of the whole buffer including the tail.
    file->nLength = static_cast<int32_t>((a.u16string().size() + 1) * 2) + row.nLengthChange;
    tag.DeleteAttributeFiles();
    EXPECT_EQ(!std::filesystem::exists(a), row.deleted);
    EXPECT_EQ(file->pData, nullptr);
    EXPECT_EQ(file->nLength, 0);
  }
}

TEST_F(DeleteAttributeFilesTest, LengthWithoutDataIsNoPath) {
  CTag tag;
  // A length with a null pointer must not lead to a read; the slots simply stay without data.
  tag.GetAttribute(ATTR_FILE_1150)->nLength = 40;
  tag.GetAttribute(ATTR_FILE_1270)->nLength = 1;
  tag.DeleteAttributeFiles();
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1150)->pData, nullptr);
  EXPECT_EQ(tag.GetAttribute(ATTR_FILE_1270)->pData, nullptr);
}

}  // namespace
