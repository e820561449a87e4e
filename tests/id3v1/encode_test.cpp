// TagToMemory through the loaded module.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "id3v1/codec_test_support.h"
#include "support/genre_file.h"

namespace {

// The expected genre bytes come from the list in kCodecGenreFile, where "Rock" has key 17 and "Far
// Away" key 300, so changing that list changes what the rows here must expect.
class EncodeTest : public TagMemoryFixture {
 protected:
  static void SetUpTestSuite() { s_pGenres = new GenreFile(kCodecGenreFile); }
  static void TearDownTestSuite() {
    delete s_pGenres;
    s_pGenres = nullptr;
  }

  // Encodes tag over the template (null: none) and returns the 128 bytes.
  std::vector<uint8_t> Encode(CTag& tag, const FieldCode* list, CMemBlock* templateBlock) {
    // The block belongs to the object that made it. Its bytes are copied out before ReleaseMemory,
    // because they can't be read afterwards. A null block yields an empty vector, so a caller's
    // comparison with 128 bytes fails instead of reading through null.
    CMemBlock* block = m_pObject->TagToMemory(templateBlock, &tag, list);
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return {};
    EXPECT_EQ(block->nSize, 128u);
    std::vector<uint8_t> bytes = BytesOf(*block);
    m_pObject->ReleaseMemory(block);
    return bytes;
  }

  // One genre file serves the whole suite, since no test here rewrites it.
  static GenreFile* s_pGenres;
};
GenreFile* EncodeTest::s_pGenres = nullptr;

// The middle code has no place in the block. The encoder must step over it and still reach the
// artist behind it.
const FieldCode kTitleFileArtist[] = {ATTR_TITLE, ATTR_FILE_1150, ATTR_ARTIST, FIELDS_END};
// Covers title, artist, album, year, track and genre, but not the comment, as its row below shows.
const FieldCode kSet1020[] = {FIELDS_SET_1020, FIELDS_END};
// Covers the same fields as the set above less the genre, so byte 127 keeps whatever the start
// bytes held.
const FieldCode kSet1030[] = {FIELDS_SET_1030, FIELDS_END};
// A list naming a single field confines the encoder to that field's bytes, so a stray write
// elsewhere in the block shows up as a changed 0xFF.
const FieldCode kTitle[] = {ATTR_TITLE, FIELDS_END};
const FieldCode kAlbum[] = {ATTR_ALBUM, FIELDS_END};
const FieldCode kYear[] = {ATTR_YEAR, FIELDS_END};
const FieldCode kTrack[] = {ATTR_TRACK, FIELDS_END};
const FieldCode kGenre[] = {ATTR_GENRE, FIELDS_END};
const FieldCode kComment[] = {ATTR_COMMENT, FIELDS_END};
// The order matters. The comment first fills bytes 97 to 126, then the track overwrites 125 and
// 126, which leaves 28 comment bytes.
const FieldCode kCommentThenTrack[] = {ATTR_COMMENT, ATTR_TRACK, FIELDS_END};

// The template rows start from: "TAG" and 0xFF everywhere else.
BlockBytes Sentinel() { return BlockBytes(128, 0xFF).Put(0, "TAG"); }

// BlockBytes::Put copies text.size() bytes, so zeros in a counted string are written too. The
// zeros in a plain literal would end the text early.
std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Chooses both the template passed in and the bytes the expectation is built on. kFresh passes no
// template at all, while kNoData passes a block whose data pointer is empty. The two differ in the
// result: the first starts with "TAG" and genre 12, the second with 128 zeros.
enum class Start { kFresh, kSentinel, kSentinelWithTrack, kVersion10, kNoData };

// An ID3v1.0 template: a short comment padded with zeros to its 30th byte, so
// that bytes 125 and 126 are zero and hold no track.
BlockBytes Version10() { return Sentinel().Put(97, "Old comment" + Zeros(19)); }

struct EncodeRow {
  const char* name;
  Start start;
  TagTexts texts;
  const FieldCode* list;
  // Names only the bytes the encoder should change. Every byte left out is thereby expected to
  // keep its start value.
  std::function<void(BlockBytes&)> writes;  // applied to the start bytes
};

TEST_F(EncodeTest, FieldsAndLists) {
  // Fourteen is chosen for the field's end. Counted as the album row counts, 14 characters make 14
  // * 2 + 2 = 30 bytes, the whole span from 97 to 126, so the closing zeros would run over a track
  // in 125 and 126.
  const std::u16string comment14(14, u'c');
  // Numbers are cut to their low byte: track 300 gives 300 - 256 = 44, track -1 gives 255, and the
  // genre under key 300 also gives 44. A genre that is missing or not in the list becomes 12. A
  // year that is missing, zero, negative or not a number clears byte 93 alone and leaves 94 to 96
  // as they were, while "19" is padded with zeros to four bytes.
  const EncodeRow rows[] = {
      {"nothing to write", Start::kFresh, {}, nullptr, [](BlockBytes&) {}},
      {"three-letter title", Start::kFresh, {{ATTR_TITLE, u"abc"}}, nullptr,
       [](BlockBytes& b) { b.Put(3, "abc"); }},
      {"shorter title over a template keeps the old bytes behind its zero", Start::kSentinel,
       {{ATTR_TITLE, u"xyz"}}, kTitle, [](BlockBytes& b) { b.Put(3, "xyz").Set(6, 0); }},
      {"album count is twice the characters plus two", Start::kSentinel,
       {{ATTR_ALBUM, u"abc"}}, kAlbum, [](BlockBytes& b) { b.Put(63, "abc" + Zeros(5)); }},
      {"long title fills its field with no terminator", Start::kSentinel,
       {{ATTR_TITLE, std::u16string(35, u'L')}}, kTitle,
       [](BlockBytes& b) { b.Put(3, std::string(30, 'L')); }},
      {"missing title zeroes its first byte only", Start::kSentinel, {}, kTitle,
       [](BlockBytes& b) { b.Set(3, 0); }},
      {"year of four digits", Start::kSentinel, {{ATTR_YEAR, u"2024"}}, kYear,
       [](BlockBytes& b) { b.Put(93, "2024"); }},
      {"year of two digits", Start::kSentinel, {{ATTR_YEAR, u"19"}}, kYear,
       [](BlockBytes& b) { b.Put(93, "19" + Zeros(2)); }},
      {"year zero", Start::kSentinel, {{ATTR_YEAR, u"0"}}, kYear,
       [](BlockBytes& b) { b.Set(93, 0); }},
      {"negative year", Start::kSentinel, {{ATTR_YEAR, u"-5"}}, kYear,
       [](BlockBytes& b) { b.Set(93, 0); }},
      {"year not a number", Start::kSentinel, {{ATTR_YEAR, u"abc"}}, kYear,
       [](BlockBytes& b) { b.Set(93, 0); }},
      {"track 7", Start::kSentinel, {{ATTR_TRACK, u"7"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 7); }},
      {"track 0", Start::kSentinel, {{ATTR_TRACK, u"0"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 0); }},
      {"track with leading blanks and a sign", Start::kSentinel, {{ATTR_TRACK, u" +12th"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 12); }},
      {"track not a number", Start::kSentinel, {{ATTR_TRACK, u"abc"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 0); }},
      {"track 256", Start::kSentinel, {{ATTR_TRACK, u"256"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 0); }},
      {"track 300", Start::kSentinel, {{ATTR_TRACK, u"300"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 44); }},
      {"track -1", Start::kSentinel, {{ATTR_TRACK, u"-1"}}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 255); }},
      {"missing track", Start::kSentinel, {}, kTrack,
       [](BlockBytes& b) { b.Set(125, 0).Set(126, 0); }},
      {"genre by name", Start::kSentinel, {{ATTR_GENRE, u"Rock"}}, kGenre,
       [](BlockBytes& b) { b.Set(127, 17); }},
      {"genre ignoring case and spaces", Start::kSentinel, {{ATTR_GENRE, u"classic  ROCK"}},
       kGenre, [](BlockBytes& b) { b.Set(127, 1); }},
      {"genre listed under key 0", Start::kSentinel, {{ATTR_GENRE, u"Blues"}}, kGenre,
       [](BlockBytes& b) { b.Set(127, 0); }},
      {"genre number keeps its low byte", Start::kSentinel, {{ATTR_GENRE, u"Far Away"}}, kGenre,
       [](BlockBytes& b) { b.Set(127, 44); }},
      {"unknown genre", Start::kSentinel, {{ATTR_GENRE, u"Polka-Punk"}}, kGenre,
       [](BlockBytes& b) { b.Set(127, 12); }},
      {"missing genre", Start::kSentinel, {}, kGenre, [](BlockBytes& b) { b.Set(127, 12); }},
      {"FIELDS_SET_1020 leaves the comment", Start::kSentinel,
       {{ATTR_COMMENT, u"new"}, {ATTR_TITLE, u"t"}}, kSet1020,
       [](BlockBytes& b) {
         // The one-letter title takes two bytes, its letter and a zero. The missing artist, album
         // and year each clear just their first byte.
         b.Put(3, "t" + Zeros(1)).Set(33, 0).Set(63, 0).Set(93, 0);
         // A missing track clears both of its bytes and a missing genre gives 12. Bytes 97 to 124
         // are not named, so the comment "new" in the tag must not reach the block.
         b.Set(125, 0).Set(126, 0).Set(127, 12);
       }},
      {"FIELDS_SET_1030 keeps a template's genre", Start::kSentinel, {{ATTR_GENRE, u"Rock"}},
       kSet1030,
       [](BlockBytes& b) { b.Set(3, 0).Set(33, 0).Set(63, 0).Set(93, 0).Set(125, 0).Set(126, 0); }},
      {"FIELDS_SET_1030 keeps the fresh genre", Start::kFresh, {{ATTR_GENRE, u"Rock"}}, kSet1030,
       [](BlockBytes&) {}},
      {"FIELDS_SET_1030 keeps the zero genre of a template without data", Start::kNoData,
       {{ATTR_GENRE, u"Rock"}}, kSet1030, [](BlockBytes&) {}},
      {"a template without data gives no marker", Start::kNoData, {{ATTR_TITLE, u"a"}}, nullptr,
       [](BlockBytes& b) { b.Put(3, "a").Set(127, 12); }},
      {"a code that selects nothing is passed over", Start::kSentinel,
       {{ATTR_TITLE, u"t"}, {ATTR_ARTIST, u"a"}}, kTitleFileArtist,
       [](BlockBytes& b) { b.Put(3, "t" + Zeros(1)).Put(33, "a" + Zeros(1)); }},
      // The comment and the track share bytes 125 and 126.
      {"a track keeps its bytes from a later comment", Start::kFresh,
       {{ATTR_TRACK, u"5"}, {ATTR_COMMENT, comment14}}, nullptr,
       [](BlockBytes& b) { b.Put(97, std::string(14, 'c')).Set(126, 5); }},
      {"a template's track keeps its bytes", Start::kSentinelWithTrack,
       {{ATTR_COMMENT, std::u16string(29, u'c')}}, kComment,
       [](BlockBytes& b) { b.Put(97, std::string(28, 'c')); }},
      {"without a track the comment takes all 30 bytes", Start::kSentinel,
       {{ATTR_COMMENT, std::u16string(30, u'c')}}, kComment,
       [](BlockBytes& b) { b.Put(97, std::string(30, 'c')); }},
      // Zero bytes 125 and 126 are no track: the comment alone may fill them.
      {"only the comment, no template: all 30 bytes", Start::kFresh,
       {{ATTR_COMMENT, std::u16string(30, u'c')}}, kComment,
       [](BlockBytes& b) { b.Put(97, std::string(30, 'c')); }},
      {"only the comment over an ID3v1.0 template: all 30 bytes", Start::kVersion10,
       {{ATTR_COMMENT, std::u16string(30, u'c')}}, kComment,
       [](BlockBytes& b) { b.Put(97, std::string(30, 'c')); }},
      {"a missing track frees the bytes for the comment", Start::kFresh,
       {{ATTR_COMMENT, comment14}}, nullptr,
       [](BlockBytes& b) { b.Put(97, std::string(14, 'c')); }},
      {"a track written after the comment takes its bytes", Start::kFresh,
       {{ATTR_TRACK, u"3"}, {ATTR_COMMENT, std::u16string(30, u'c')}}, kCommentThenTrack,
       [](BlockBytes& b) { b.Put(97, std::string(28, 'c')).Set(125, 0).Set(126, 3); }},
  };
  for (const EncodeRow& row : rows) {
    SCOPED_TRACE(row.name);
    // kSentinelWithTrack has no branch of its own: it falls through to Sentinel() and gets its
    // track below.
    BlockBytes start = row.start == Start::kFresh       ? BlockBytes::Fresh()
                       : row.start == Start::kNoData    ? BlockBytes()
                       : row.start == Start::kVersion10 ? Version10()
                                                        : Sentinel();
    // A zero in 125 followed by a nonzero 126 is what marks a track. The plain sentinel has 0xFF
    // in 125 and so holds none, which is why a comment may take all 30 bytes there but only 28
    // here.
    if (row.start == Start::kSentinelWithTrack) start.Set(125, 0).Set(126, 9);
    HostBlock templateBlock(start);
    // The block is first built with data and then emptied, so the encoder gets a valid template
    // pointer with nothing behind it.
    if (row.start == Start::kNoData) templateBlock.block.ReleaseData();
    HostTag tag(row.texts);
    // Starting from the same bytes as the template makes the comparison cover all 128. For the
    // missing title, byte 3 goes from 0xFF to 0 and byte 4 must still be 0xFF.
    BlockBytes expected = start;
    row.writes(expected);
    EXPECT_EQ(Encode(tag.tag, row.list, row.start == Start::kFresh ? nullptr : &templateBlock.block),
              expected.bytes);
  }
}

TEST_F(EncodeTest, WithoutTemplateSlotsSixAndSevenAgree) {
  HostTag tag({{ATTR_TITLE, u"Same"}, {ATTR_GENRE, u"Rock"}, {ATTR_TRACK, u"2"}});
  CMemBlock* viaSlot6 = m_pObject->TagToMemoryNoTemplate(&tag.tag, nullptr);
  CMemBlock* viaSlot7 = m_pObject->TagToMemory(nullptr, &tag.tag, nullptr);
  ASSERT_NE(viaSlot6, nullptr);
  ASSERT_NE(viaSlot7, nullptr);
  EXPECT_EQ(BytesOf(*viaSlot6), BytesOf(*viaSlot7));
  // Equal blocks could still share a mistake. The 17 shows that the genre was looked up by name
  // and did not fall back to 12.
  EXPECT_EQ(BytesOf(*viaSlot6)[127], 17);
  m_pObject->ReleaseMemory(viaSlot6);
  m_pObject->ReleaseMemory(viaSlot7);
}

TEST_F(EncodeTest, TheTagTemplateAndListAreLeftAsTheyWere) {
  HostTag tag({{ATTR_TITLE, u"Title"}, {ATTR_GENRE, u"Rock"}});
  HostBlock templateBlock(Sentinel());
  const FieldCode list[] = {FIELDS_ALL, FIELDS_END};
  // The result is dropped, as only the inputs matter here. With every field selected, an encoder
  // writing into the template itself would be caught: the title would land at byte 3 and the
  // missing artist would clear byte 33.
  Encode(tag.tag, list, &templateBlock.block);
  EXPECT_EQ(BytesOf(templateBlock.block), Sentinel().bytes);
  EXPECT_EQ(AttributeTextOf(tag.tag, ATTR_TITLE), std::u16string(u"Title"));
  EXPECT_EQ(list[0], FIELDS_ALL);
}

// A host tag whose lookups fail.
class FailingTag : public CTag {
 public:
  // Only the artist lookup throws. The title can still be set, and a list without the artist still
  // encodes.
  TagAttribute* GetAttribute(TagAttributeId id) override {
    if (id == ATTR_ARTIST) throw std::runtime_error("host failure");
    return CTag::GetAttribute(id);
  }
};

TEST_F(EncodeTest, AFailureInTheHostTagGivesNull) {
  // Made directly and not through HostTag, whose destructor calls ClearAttributes.
  FailingTag tag;
  tag.GetAttribute(ATTR_TITLE)->SetString(u"t");
  HostBlock templateBlock(Sentinel());
  // A null list selects all fields, the artist among them, so both entry points run into the
  // exception. They must turn it into a null result and not let it reach the caller.
  EXPECT_EQ(m_pObject->TagToMemory(&templateBlock.block, &tag, nullptr), nullptr);
  EXPECT_EQ(m_pObject->TagToMemoryNoTemplate(&tag, nullptr), nullptr);
  // Fields before the failing one were handled; nothing of it leaks or stays.
  const FieldCode titleOnly[] = {ATTR_TITLE, FIELDS_END};
  // The same object and tag are used again with a list that avoids the artist, which shows that
  // the earlier failures left the object usable.
  CMemBlock* block = m_pObject->TagToMemory(nullptr, &tag, titleOnly);
  ASSERT_NE(block, nullptr);
  m_pObject->ReleaseMemory(block);
  tag.attributes[0].Release();  // ClearAttributes would look up the failing slot
}

TEST_F(EncodeTest, EveryFieldSurvivesARoundTrip) {
  // The texts are chosen to come back unchanged: each fits its field, the comment leaves room for
  // the track, and the genre is spelled exactly as in the list, because decoding returns the
  // list's spelling. "classic  ROCK" would also encode to 1 but return as "Classic Rock".
  const TagTexts texts = {{ATTR_TITLE, u"A Title"},     {ATTR_ARTIST, u"An Artist"},
                          {ATTR_ALBUM, u"An Album"},    {ATTR_YEAR, u"2001"},
                          {ATTR_COMMENT, u"A comment"}, {ATTR_TRACK, u"12"},
                          {ATTR_GENRE, u"Classic Rock"}};
  HostTag tag(texts);
  CMemBlock* block = m_pObject->TagToMemoryNoTemplate(&tag.tag, nullptr);
  ASSERT_NE(block, nullptr);
  CTag* decoded = m_pObject->MemoryToTag(block, nullptr, 0);
  ASSERT_NE(decoded, nullptr);
  // Slots not named in texts are checked as well and must be empty, so a decode that fills an
  // extra attribute fails here.
  ExpectTagTexts(*decoded, texts);
  m_pObject->ReleaseTag(decoded);
  m_pObject->ReleaseMemory(block);
}

}  // namespace
