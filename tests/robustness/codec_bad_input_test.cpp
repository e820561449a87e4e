// Bad inputs to the codec, through the loaded module: each row is one line of
// the table of bad inputs in docs/host.md, with the answer the module gives.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "id3v1/codec_test_support.h"
#include "support/genre_file.h"

namespace {

// Feeds the codec object malformed blocks, field lists, templates, attribute lengths, text, null
// pointers and genre files, and compares its answers with fixed expectations. The tests are mostly
// tables of rows: a loop builds the input, calls the object through m_pObject, checks the returned
// tag or block, and hands it back to the same object for release. Input buffers are allocated at
// the exact size under test and filled with a known byte, so a stray read or write can show. The
// genre file is shared by the whole suite, so the test that replaces it has to put it back before
// it ends.
constexpr size_t kBlock = 128;

// A host block whose data is exactly size bytes (no slack to hide a read
// past the end), filled with fill, or a block without data.
struct ExactBlock {
  CMemBlock block;
  // A size of 0 still gives a non-null pointer, because new of an empty array does. That keeps "0
  // bytes" a different input from "no data".
  ExactBlock(size_t size, uint8_t fill) {
    block.pData = new uint8_t[size];
    std::memset(block.pData, fill, size);
    block.nSize = static_cast<uint32_t>(size);
  }
  ExactBlock() = default;
};

class BadInputTest : public TagMemoryFixture {
 protected:
  static void SetUpTestSuite() { s_pGenres = new GenreFile(kCodecGenreFile); }
  static void TearDownTestSuite() {
    delete s_pGenres;
    s_pGenres = nullptr;
  }

  // Held for the suite rather than per test, so that the genre file test can restore the shared
  // content through it.
  static GenreFile* s_pGenres;
};
GenreFile* BadInputTest::s_pGenres = nullptr;

// Empty means both a null pointer and a length of 0; an attribute that keeps a buffer of length 0
// fails the check.
bool AllEmpty(CTag& tag) {
  for (TagAttributeId id : kAllIds) {
    if (tag.GetAttribute(id)->pData != nullptr || tag.GetAttribute(id)->nLength != 0) return false;
  }
  return true;
}

// ---- Blocks given to MemoryToTag -------------------------------------------

struct BlockRow {
  const char* name;
  // A factory rather than a block, because a row is run once for each entry of calls and needs a
  // new block each time.
  std::function<std::unique_ptr<ExactBlock>()> make;
  // Passes a null pointer to the codec; make still runs, but its block is not used.
  bool nullBlock;
  bool decodes;  // true: the title "Title" is read; false: the tag is empty
};

// Copies as much of the 8 characters "TAGTitle" as fits and leaves the rest zero. Size 3 holds
// "TAG" alone, while size 127 holds the full title and is still refused for being one byte short.
// From 128 bytes on, the zeros end the title and make the genre byte 0.
std::unique_ptr<ExactBlock> TitledBlock(size_t size) {
  auto b = std::make_unique<ExactBlock>(size, 0);
  const char text[] = "TAGTitle";
  std::memcpy(b->block.pData, text, std::min(size, sizeof text - 1));
  return b;
}

TEST_F(BadInputTest, BlocksOfEverySizeGiveATag) {
  const BlockRow rows[] = {
      {"0 bytes", [] { return TitledBlock(0); }, false, false},
      {"1 byte", [] { return TitledBlock(1); }, false, false},
      {"3 bytes, the marker alone", [] { return TitledBlock(3); }, false, false},
      {"127 bytes", [] { return TitledBlock(127); }, false, false},
      {"128 bytes", [] { return TitledBlock(128); }, false, true},
      {"129 bytes", [] { return TitledBlock(129); }, false, true},
      {"1 MB", [] { return TitledBlock(1 << 20); }, false, true},
      {"no data, size 128",
       [] {
         // The size claims a full block while there is no data behind it, so a check of the size
         // alone would not be enough.
         auto b = std::make_unique<ExactBlock>();
         b->block.nSize = 128;
         return b;
       },
       false, false},
      {"null block", [] { return std::make_unique<ExactBlock>(); }, true, false},
  };
  // Whatever the list and the third argument, which is ignored.
  const FieldCode all[] = {FIELDS_ALL, FIELDS_END};
  // A null list selects the same fields as the list of all: the rows that decode expect title and
  // genre from both.
  const struct {
    const FieldCode* list;
    int32_t third;
  } calls[] = {{nullptr, 0}, {all, 1}, {nullptr, -1}};
  for (const BlockRow& row : rows) {
    for (const auto& call : calls) {
      SCOPED_TRACE(testing::Message() << row.name << ", list " << (call.list ? "all" : "null")
                                      << ", third argument " << call.third);
      std::unique_ptr<ExactBlock> b = row.make();
      CTag* tag = m_pObject->MemoryToTag(row.nullBlock ? nullptr : &b->block, call.list, call.third);
      ASSERT_NE(tag, nullptr);
      if (row.decodes) {
        EXPECT_EQ(AttributeTextOf(*tag, ATTR_TITLE), u"Title");
        EXPECT_EQ(AttributeTextOf(*tag, ATTR_GENRE), u"Blues");  // byte 127 = 0
      } else {
        EXPECT_TRUE(AllEmpty(*tag));
      }
      EXPECT_EQ(m_pObject->ReleaseTag(tag), 0);
    }
  }
}

// ---- Field-selection lists -----------------------------------------------

TEST_F(BadInputTest, ListsOfOddCodes) {
  struct Row {
    const char* name;
    std::vector<FieldCode> list;
    bool decodesTitle;  // MemoryToTag sets the title
    bool encodesTitle;  // TagToMemory writes the title
  };
  // 1001 entries with the end mark; repeating the group must give the same title as naming it
  // once.
  std::vector<FieldCode> thousand(1000, FIELDS_ALL);
  thousand.push_back(FIELDS_END);
  // The two directions treat an unknown code differently. In front of ATTR_TITLE it keeps
  // MemoryToTag from setting the title, while TagToMemory passes over it and still writes the
  // title.
  const Row rows[] = {
      {"unknown code first", {0x7FFFFFFF, ATTR_TITLE, FIELDS_END}, false, true},
      {"negative code first", {-1, ATTR_TITLE, 0}, false, true},
      {"ends at once", {FIELDS_END, ATTR_TITLE, 0}, false, false},
      {"a thousand groups", thousand, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExactBlock block(kBlock, 0);
    std::memcpy(block.block.pData, "TAGTitle", 8);
    CTag* tag = m_pObject->MemoryToTag(&block.block, row.list.data(), 0);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(AttributeTextOf(*tag, ATTR_TITLE).has_value(), row.decodesTitle);
    m_pObject->ReleaseTag(tag);

    HostTag host({{ATTR_TITLE, u"New"}});
    CMemBlock* out = m_pObject->TagToMemory(nullptr, &host.tag, row.list.data());
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->nSize, kBlock);
    // The title field starts at byte 3, after the marker. The host's text differs from the "Title"
    // used for decoding, so a match can come only from this encoding.
    EXPECT_EQ(std::memcmp(out->pData + 3, "New", 3) == 0, row.encodesTitle);
    m_pObject->ReleaseMemory(out);
  }
}

// ---- Templates given to TagToMemory ---------------------------------------

TEST_F(BadInputTest, TemplatesOfEverySize) {
  struct Row {
    const char* name;
    bool nullTemplate;
    bool hasData;
    size_t size;
    // What the output holds before the title is written: a new block with marker and default
    // genre, all zeros without even the marker, or the template's first 128 bytes. A template that
    // is present but too short gives zeros, not a new block.
    enum { kFresh, kZeros, kTemplate } start;
  };
  const Row rows[] = {
      {"no template", true, false, 0, Row::kFresh},
      {"template without data", false, false, 128, Row::kZeros},
      {"template of 0 bytes", false, true, 0, Row::kZeros},
      {"template of 1 byte", false, true, 1, Row::kZeros},
      {"template of 127 bytes", false, true, 127, Row::kZeros},
      {"template of 128 bytes", false, true, 128, Row::kTemplate},
      {"template of 129 bytes", false, true, 129, Row::kTemplate},
  };
  const FieldCode titleOnly[] = {ATTR_TITLE, FIELDS_END};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both arms are temporaries of the same type, so the chosen one is built directly in
    // templateBlock and no second object shares its data pointer.
    ExactBlock templateBlock = row.hasData ? ExactBlock(row.size, 0xEE) : ExactBlock();
    // Keeps the claimed size of 128 although the data pointer is null.
    if (!row.hasData) templateBlock.block.nSize = static_cast<uint32_t>(row.size);
    HostTag host({{ATTR_TITLE, u"T"}});
    CMemBlock* out = m_pObject->TagToMemory(row.nullTemplate ? nullptr : &templateBlock.block,
                                            &host.tag, titleOnly);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->nSize, kBlock);
    // For the 129-byte template the result is still 128 bytes: 'T', a zero, and 0xEE from byte 5
    // on.
    std::vector<uint8_t> expected(kBlock, row.start == Row::kTemplate ? 0xEE : 0);
    if (row.start == Row::kFresh) {
      std::memcpy(expected.data(), "TAG", 3);
      expected[127] = 12;
    }
    expected[3] = 'T';
    expected[4] = 0;  // count 2 for a one-character text stored by SetString
    EXPECT_EQ(BytesOf(*out), expected);
    m_pObject->ReleaseMemory(out);
  }
}

// ---- Attribute values with odd lengths --------------------------------------

TEST_F(BadInputTest, AttributeLengthsStayWithinTheField) {
  struct Row {
    const char* name;
    TagAttributeId id;
    std::u16string units;  // the buffer's units (a terminator only if listed)
    // Counted in bytes, not units. For the title it is halved: 3 gives one character and 4 gives
    // two. For album and year it is the number of field bytes filled: 5 on the album writes "AB"
    // and three zeros.
    int32_t nLength;
    bool noData;
    size_t offset;
    std::string written;  // the field's bytes from offset; the rest keeps 0xEE
  };
  // 30 bytes, the whole title field: a length of INT32_MAX is cut to the field's width, and the
  // text's own terminator ends the reading.
  const std::string abThenZeros = "AB" + std::string(28, '\0');
  const Row rows[] = {
      {"negative length", ATTR_TITLE, u"AB", -1, false, 3, ""},
      {"length INT_MIN", ATTR_ARTIST, u"AB", INT32_MIN, false, 33, ""},
      {"length 0", ATTR_ALBUM, u"AB", 0, false, 63, ""},
      {"odd length 3 (title: count 1)", ATTR_TITLE, u"AB", 3, false, 3, "A"},
      {"length 4 of a longer text (title: two units read)", ATTR_TITLE, u"abcdef", 4, false, 3,
       "ab"},
      {"odd length 5 (album: count 5)", ATTR_ALBUM, u"AB", 5, false, 63, std::string("AB\0\0\0", 5)},
      {"huge length, terminated", ATTR_TITLE, std::u16string(u"AB\0", 3), INT32_MAX, false, 3,
       abThenZeros},
      {"no data, length 10", ATTR_ALBUM, u"", 10, true, 63, std::string(1, '\0')},
      {"year with length 2 (one unit read)", ATTR_YEAR, u"1999", 2, false, 93,
       std::string("1\0", 2)},
      {"year of 0, huge length", ATTR_YEAR, std::u16string(u"0\0", 2), INT32_MAX, false, 93,
       std::string(1, '\0')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExactBlock templateBlock(kBlock, 0xEE);
    CTag tag;
    std::unique_ptr<uint8_t[]> data;
    if (!row.noData) {
      // Exactly the units' bytes: a read past them is a fault.
      data.reset(new uint8_t[row.units.size() * 2]);
      std::memcpy(data.get(), row.units.data(), row.units.size() * 2);
      tag.GetAttribute(row.id)->pData = data.get();
    }
    // Set even when there is no data, which gives the row with a null pointer and length 10.
    tag.GetAttribute(row.id)->nLength = row.nLength;
    const FieldCode list[] = {row.id, FIELDS_END};
    CMemBlock* out = m_pObject->TagToMemory(&templateBlock.block, &tag, list);
    tag.GetAttribute(row.id)->pData = nullptr;  // the buffer is ours, not the tag's
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->nSize, kBlock);
    // Starts from the template's fill, so a byte written outside the expected stretch shows as a
    // difference. An empty written means the field is left untouched, as for lengths of 0 and
    // below.
    std::vector<uint8_t> expected(kBlock, 0xEE);
    std::copy(row.written.begin(), row.written.end(), expected.begin() + row.offset);
    EXPECT_EQ(BytesOf(*out), expected);
    m_pObject->ReleaseMemory(out);
  }
}

// ---- Text the code page cannot hold -------------------------------------------

TEST_F(BadInputTest, LoneSurrogatesBecomeTheDefaultCharacter) {
  struct Row {
    const char* name;
    std::u16string title;
    std::string written;  // bytes 3 on
  };
  // The literals are split after the surrogate because a hex escape takes every hex digit that
  // follows: "\xD800B" would be read as one number. The explicit sizes keep the closing zero in
  // the expected bytes, so the end of the text is compared too.
  const Row rows[] = {
      {"lone high surrogate", std::u16string(u"A\xD800" u"B"), std::string("A?B\0", 4)},
      {"lone low surrogate first", std::u16string(u"\xDC00" u"A"), std::string("?A\0", 3)},
      {"high surrogate last", std::u16string(u"AB\xDBFF"), std::string("AB?\0", 4)},
  };
  const FieldCode titleOnly[] = {ATTR_TITLE, FIELDS_END};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HostTag host({{ATTR_TITLE, row.title}});
    CMemBlock* out = m_pObject->TagToMemory(nullptr, &host.tag, titleOnly);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->nSize, kBlock);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->pData) + 3, row.written.size()),
              row.written);
    m_pObject->ReleaseMemory(out);
  }
}

// ---- Null pointers where the contract allows them ---------------------------

TEST_F(BadInputTest, NullTagGivesAnEmptyBlockWhateverTheOtherArguments) {
  ExactBlock templateBlock(kBlock, 0xEE);
  const FieldCode titleOnly[] = {ATTR_TITLE, FIELDS_END};
  struct Row {
    const char* name;
    // The lambdas capture by reference and run within this test, while templateBlock and titleOnly
    // still exist.
    std::function<CMemBlock*()> encode;
  };
  const Row rows[] = {
      {"no template, null list", [&] { return m_pObject->TagToMemory(nullptr, nullptr, nullptr); }},
      {"a template and a list",
       [&] { return m_pObject->TagToMemory(&templateBlock.block, nullptr, titleOnly); }},
      {"slot 6", [&] { return m_pObject->TagToMemoryNoTemplate(nullptr, nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CMemBlock* block = row.encode();
    // A null tag yields a block object without data, not a null pointer, so the caller still has
    // something to release.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pData, nullptr);
    EXPECT_EQ(block->nSize, 0u);
    EXPECT_EQ(m_pObject->ReleaseMemory(block), 0);
  }
}

TEST_F(BadInputTest, NullPointersToReleaseAndDeleteAreIgnored) {
  EXPECT_EQ(m_pObject->ReleaseTag(nullptr), 0);
  EXPECT_EQ(m_pObject->ReleaseMemory(nullptr), 0);
  m_pDelete(nullptr);
  EXPECT_EQ(m_pObject->GetTypeCode(), 4);  // the object is still there
}

// ---- Genre files ------------------------------------------------------------

TEST_F(BadInputTest, GenreFilesOfAnyContent) {
  struct Row {
    const char* name;
    std::function<void()> write;  // replaces the genre file beside the program
    std::u16string nameOf17;      // what genre byte 17 decodes to
    uint8_t numberOfRock;         // what the name "Rock" encodes to
  };
  const auto path = GenreFile::Path();
  // Clears the path first because a row may have left a folder there. The temporary stream closes
  // at the end of its statement, so the file is complete before the codec looks at it; binary mode
  // keeps the line ends as given.
  auto write = [path](const std::string& bytes) {
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary) << bytes;
  };
  // This header is 19 characters long, the count that the substr below skips.
  std::string huge = "[Genre]\r\ncount=20\r\n";
  while (huge.size() < 10u * 1024 * 1024) huge += "junk" + std::to_string(huge.size()) + "=filler text\r\n";
  huge += "[Genre]\r\n17=Shadowed\r\n";  // a second section of the name is never read
  // Same filler, but with key 17 in the first section, ahead of the junk and of the second
  // section's "Shadowed".
  std::string tail = "[Genre]\r\ncount=20\r\n17=Rock\r\n" + huge.substr(19);
  std::string binary;
  // Every ninth byte is zero and the others lie in 0x80 to 0xFF (i = 1 gives 0xA5), so no bracket,
  // equals sign or line end appears by chance.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i % 9 == 0 ? 0 : 0x80 + (i * 37) % 128);
  const std::string longName(2000, 'x');
  const Row rows[] = {
      {"10 MB, key near the start", [&] { write(tail); }, u"Rock", 17},
      {"10 MB, key missing", [&] { write(huge); }, u"Other", 12},
      {"binary bytes and zeros", [&] { write(binary); }, u"Other", 12},
      {"empty file", [&] { write(""); }, u"Other", 12},
      {"name of 2000 characters", [&] { write("[Genre]\r\ncount=20\r\n17=" + longName + "\r\n"); },
       std::u16string(127, u'x'), 12},
      {"a folder in its place",
       [&] {
         std::filesystem::remove_all(path);
         std::filesystem::create_directory(path);
       },
       u"Other", 12},
      {"no file", [&] { std::filesystem::remove_all(path); }, u"Other", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The same object serves all rows, so its answers must follow the file as it stands at the
    // time of the call.
    row.write();
    ExactBlock block(kBlock, 0);
    // The block has no "TAG" marker, yet its genre is expected to decode.
    block.block.pData[127] = 17;
    CTag* tag = m_pObject->MemoryToTag(&block.block, nullptr, 0);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(AttributeTextOf(*tag, ATTR_GENRE), row.nameOf17);
    m_pObject->ReleaseTag(tag);

    HostTag host({{ATTR_GENRE, u"Rock"}});
    CMemBlock* out = m_pObject->TagToMemory(nullptr, &host.tag, nullptr);
    ASSERT_NE(out, nullptr);
    // The name is looked up in the file too: 17 when key 17 reads "Rock", otherwise the default
    // 12.
    EXPECT_EQ(out->pData[127], row.numberOfRock);
    m_pObject->ReleaseMemory(out);
  }
  // Clears whatever the last row left, a folder included, before the shared list is written again.
  std::filesystem::remove_all(path);
  s_pGenres->Write(kCodecGenreFile);
}

}  // namespace
