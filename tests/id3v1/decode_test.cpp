// MemoryToTag through the loaded module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "id3v1/codec_test_support.h"
#include "support/ci_environment.h"
#include "support/genre_file.h"
#include "support/windows_1252.h"

namespace {

// Decodes ID3v1 blocks through MemoryToTag and compares every attribute slot with the expected
// texts, so a slot that should stay empty is checked as well. Expectations are written by hand for
// the table rows and FullBlock, while ExpectedFromLayout works them out from the raw bytes for the
// corpus files. ExpectDecodes joins the two sides: it decodes, compares and releases the tag. The
// tests share one genre file, made before the first of them, so a test that rewrites it has to put
// kCodecGenreFile back.
class DecodeTest : public TagMemoryFixture {
 protected:
  static void SetUpTestSuite() { s_pGenres = new GenreFile(kCodecGenreFile); }
  static void TearDownTestSuite() {
    delete s_pGenres;
    s_pGenres = nullptr;
  }

  // Decodes bytes with the list and checks every slot.
  void ExpectDecodes(const BlockBytes& bytes, const FieldCode* list, const TagTexts& expected) {
    HostBlock host(bytes);
    CTag* tag = m_pObject->MemoryToTag(&host.block, list, 0);
    ASSERT_NE(tag, nullptr);
    ExpectTagTexts(*tag, expected);
    m_pObject->ReleaseTag(tag);
  }

  static GenreFile* s_pGenres;
};
GenreFile* DecodeTest::s_pGenres = nullptr;

// ATTR_FILE_1150 has no field in the block and ends the walk, so the artist after it must stay
// empty.
const FieldCode kTitleFileArtist[] = {ATTR_TITLE, ATTR_FILE_1150, ATTR_ARTIST, FIELDS_END};
const FieldCode kSet1020[] = {FIELDS_SET_1020, FIELDS_END};
const FieldCode kSet1030[] = {FIELDS_SET_1030, FIELDS_END};
// FIELDS_END and 0 both terminate a list; this one and the next put a title after the terminator
// to show that it is not reached.
const FieldCode kEndFirst[] = {FIELDS_END, ATTR_TITLE, 0};
const FieldCode kZeroFirst[] = {0, ATTR_TITLE, FIELDS_END};
const FieldCode kArtistTwice[] = {ATTR_ARTIST, ATTR_ARTIST, 0};
// 0x1230 selects nothing: the comment before it stays decoded, the title after it is not.
const FieldCode kCommentThenNothing[] = {ATTR_COMMENT, 0x1230, ATTR_TITLE, FIELDS_END};

// A block with every field set and a track.
BlockBytes FullBlock() {
  BlockBytes b;
  b.Put(0, "TAG").Put(3, "Title").Put(33, "Artist").Put(63, "Album").Put(93, "1999");
  // The zero at 125 makes byte 126 a track, here "9"; genre byte 17 is "Rock" in kCodecGenreFile.
  // Changing either needs the same change in kFullTexts.
  b.Put(97, "Comment").Set(125, 0).Set(126, 9).Set(127, 17);
  return b;
}

const TagTexts kFullTexts = {{ATTR_TITLE, u"Title"},     {ATTR_ARTIST, u"Artist"},
                             {ATTR_ALBUM, u"Album"},     {ATTR_YEAR, u"1999"},
                             {ATTR_COMMENT, u"Comment"}, {ATTR_TRACK, u"9"},
                             {ATTR_GENRE, u"Rock"}};

struct DecodeRow {
  const char* name;
  std::function<BlockBytes()> bytes;
  // Null selects every field, as FIELDS_SET_1020 does.
  const FieldCode* list;
  // An id left out must have no text after the decode.
  TagTexts expected;
};

TEST_F(DecodeTest, FieldsAndLists) {
  const std::u16string thirty(30, u'T');
  // Bytes 125 and 126 are the subtle case. Thirty 'c' from offset 97 fill 97 to 126, so byte 125
  // is not zero and no track is set. With 28 of them the comment ends at 124, byte 125 is zero,
  // and the 'c' in byte 126 reads as track "99".
  const DecodeRow rows[] = {
      {"zero bytes: track zero and genre 0's name", [] { return BlockBytes(); }, nullptr,
       {{ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Blues"}}},
      {"every field", FullBlock, nullptr, kFullTexts},
      {"full title has no terminator and stops at its field",
       [] { return BlockBytes().Put(3, std::string(30, 'T')).Put(33, "Next"); }, nullptr,
       {{ATTR_TITLE, thirty}, {ATTR_ARTIST, u"Next"}, {ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Blues"}}},
      {"a field starting with zero sets nothing whatever follows",
       [] { return BlockBytes().Set(3, 0).Put(4, "junk").Put(63, "Al\0bum"); }, nullptr,
       {{ATTR_ALBUM, u"Al"}, {ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Blues"}}},
      {"space padding is kept", [] { return BlockBytes().Put(3, "Pad   "); }, nullptr,
       {{ATTR_TITLE, u"Pad   "}, {ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Blues"}}},
      {"track 200", [] { return BlockBytes().Set(126, 200).Set(127, 1); }, nullptr,
       {{ATTR_TRACK, u"200"}, {ATTR_GENRE, u"Classic Rock"}}},
      {"byte 125 not zero: no track, the comment runs through byte 126",
       [] { return BlockBytes().Put(97, std::string(30, 'c')).Set(127, 12); }, nullptr,
       {{ATTR_COMMENT, std::u16string(30, u'c')}, {ATTR_GENRE, u"Other"}}},
      {"byte 125 zero ends the comment whatever byte 126 holds",
       [] { return BlockBytes().Put(97, std::string(28, 'c')).Set(125, 0).Set(126, 'c'); },
       nullptr,
       {{ATTR_COMMENT, std::u16string(28, u'c')}, {ATTR_TRACK, u"99"}, {ATTR_GENRE, u"Blues"}}},
      {"genre without a key is Other", [] { return BlockBytes().Set(127, 255); }, nullptr,
       {{ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Other"}}},
      {"year of four zero digits",
       [] { return BlockBytes().Put(93, "0000").Put(97, "x"); }, nullptr,
       {{ATTR_YEAR, u"0000"}, {ATTR_COMMENT, u"x"}, {ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Blues"}}},
      {"no marker is decoded like any block",
       [] { return FullBlock().Put(0, "XYZ"); }, nullptr, kFullTexts},
      {"a code that selects nothing ends the walk", FullBlock, kTitleFileArtist,
       {{ATTR_TITLE, u"Title"}}},
      {"FIELDS_SET_1020 decodes all seven", FullBlock, kSet1020, kFullTexts},
      {"FIELDS_SET_1030 leaves genre and comment", FullBlock, kSet1030,
       {{ATTR_TITLE, u"Title"}, {ATTR_ARTIST, u"Artist"}, {ATTR_ALBUM, u"Album"},
        {ATTR_YEAR, u"1999"}, {ATTR_TRACK, u"9"}}},
      {"FIELDS_END first", FullBlock, kEndFirst, {}},
      {"0 first", FullBlock, kZeroFirst, {}},
      {"a field selected twice", FullBlock, kArtistTwice, {{ATTR_ARTIST, u"Artist"}}},
      {"earlier codes stay done", FullBlock, kCommentThenNothing,
       {{ATTR_COMMENT, u"Comment"}}},
  };
  for (const DecodeRow& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectDecodes(row.bytes(), row.list, row.expected);
  }
}

TEST_F(DecodeTest, OnlyTheFirst128BytesCount) {
  // The 'z' bytes left at 128 to 199 would show up in a text if the decoder read past the block's
  // fixed layout.
  BlockBytes longer(200, 'z');
  std::memcpy(longer.bytes.data(), FullBlock().bytes.data(), 128);
  ExpectDecodes(longer, nullptr, kFullTexts);
}

TEST_F(DecodeTest, TheBlockIsLeftAsItWas) {
  const BlockBytes bytes = FullBlock();
  HostBlock host(bytes);
  const FieldCode list[] = {FIELDS_ALL, FIELDS_END};
  CTag* tag = m_pObject->MemoryToTag(&host.block, list, 77);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(BytesOf(host.block), bytes.bytes);
  EXPECT_EQ(list[0], FIELDS_ALL);
  m_pObject->ReleaseTag(tag);
}

TEST_F(DecodeTest, TheGenreFileIsReadAtEveryLookup) {
  const BlockBytes bytes = BlockBytes().Set(127, 17);
  ExpectDecodes(bytes, nullptr, {{ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Rock"}});
  // Key 17 is found although count is 1, so the count does not limit which keys match. The same
  // block must now give the new name.
  s_pGenres->Write("[Genre]\ncount=1\n17=Hard Rock\n");
  ExpectDecodes(bytes, nullptr, {{ATTR_TRACK, u"0"}, {ATTR_GENRE, u"Hard Rock"}});
  // Later tests expect "Rock" for byte 17 again.
  s_pGenres->Write(kCodecGenreFile);
}

// What a block must decode to, worked out from the block's layout directly.
TagTexts ExpectedFromLayout(const std::vector<uint8_t>& block) {
  struct Field {
    TagAttributeId id;
    size_t offset, width;
  } fields[] = {{ATTR_TITLE, 3, 30}, {ATTR_ARTIST, 33, 30}, {ATTR_ALBUM, 63, 30},
                {ATTR_YEAR, 93, 4},  {ATTR_COMMENT, 97, 30}};
  TagTexts texts;
  for (const Field& f : fields) {
    std::u16string text;
    // The comment's width reaches byte 126; when byte 125 is zero this loop stops there at the
    // latest, which keeps the track number out of the text.
    for (size_t i = f.offset; i < f.offset + f.width && block[i] != 0; ++i) {
      text += windows_1252::ToUnicode(block[i]);  // code page 0 of the C locale
    }
    // An empty field gets no entry, which ExpectTagTexts takes as "must be unset".
    if (!text.empty()) texts[f.id] = text;
  }
  if (block[125] == 0) {
    const std::string digits = std::to_string(block[126]);
    texts[ATTR_TRACK] = std::u16string(digits.begin(), digits.end());
  }
  // Has to match kCodecGenreFile. Its key 300 is left out because a genre byte ends at 255.
  const std::map<int, std::u16string> genres = {
      {0, u"Blues"}, {1, u"Classic Rock"}, {12, u"Other"}, {17, u"Rock"}};
  const auto genre = genres.find(block[127]);
  texts[ATTR_GENRE] = genre != genres.end() ? genre->second : u"Other";
  return texts;
}

TEST_F(DecodeTest, RealBlocksFromPublicTestFiles) {
  const std::filesystem::path corpus = MEMID3V1_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) {
    if (RunningInCi()) FAIL() << "no corpus at " << corpus << " (CI needs it)";
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  size_t decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".bin") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    BlockBytes bytes;
    bytes.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // ExpectedFromLayout indexes up to byte 127, so the size is checked first.
    ASSERT_EQ(bytes.bytes.size(), 128u);
    ExpectDecodes(bytes, nullptr, ExpectedFromLayout(bytes.bytes));
    ++decoded;
  }
  // Without this, a directory holding no .bin file would pass with nothing decoded.
  EXPECT_GT(decoded, 0u);
}

}  // namespace
