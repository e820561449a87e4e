// The public block layout (MemID3V1/BlockLayout.h) against the ID3v1 format's
// own numbers and against what the loaded module writes: each field encoded
// alone over a template of one byte value owns exactly the bytes the layout
// gives it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "MemID3V1/AttributeIds.h"
#include "MemID3V1/BlockLayout.h"
#include "MemID3V1/TagMemory.h"
#include "support/tag_memory_fixture.h"

namespace {

using BlockLayoutTest = TagMemoryFixture;
using Block = std::array<uint8_t, 128>;

// The bytes that differ between two blocks, as a range; {0, 0} for none.
id3v1::ByteRange Changed(const Block& before, const Block& after) {
  // 128 lies past the last index, so it marks that no difference was seen. The range runs from the
  // first to the last difference and includes equal bytes between them: differences at 97 and 124
  // give {97, 28}.
  size_t first = 128, last = 0;
  for (size_t i = 0; i < 128; ++i) {
    if (before[i] == after[i]) continue;
    first = std::min(first, i);
    last = i;
  }
  return first == 128 ? id3v1::ByteRange{0, 0} : id3v1::ByteRange{first, last - first + 1};
}

TEST(BlockLayout, HoldsTheFormatsNumbers) {
  EXPECT_EQ(id3v1::kBlockSize, 128u);
  EXPECT_EQ(std::string(id3v1::kMarker, 3), "TAG");
  // Offsets and widths are literals here, so a changed constant in the header cannot agree with
  // itself. The fields follow one another from 3 (3 + 30 = 33) up to 127 + 1 = 128, except that
  // the track shares the comment's last two bytes, 125 and 126.
  const struct {
    const char* label;
    id3v1::ByteRange bytes;
    size_t offset, width;
  } rows[] = {
      {"title", id3v1::kTitleBytes, 3, 30},   {"artist", id3v1::kArtistBytes, 33, 30},
      {"album", id3v1::kAlbumBytes, 63, 30},  {"year", id3v1::kYearBytes, 93, 4},
      {"comment", id3v1::kCommentBytes, 97, 30}, {"track", id3v1::kTrackBytes, 125, 2},
      {"genre", id3v1::kGenreBytes, 127, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(row.bytes.offset, row.offset);
    EXPECT_EQ(row.bytes.width, row.width);
  }
  EXPECT_EQ(id3v1::kCommentWidthBesideTrack, 28u);
  EXPECT_EQ(id3v1::kTrackOffset, 126u);
  EXPECT_EQ(id3v1::kNoGenre, 255u);

  Block block{};
  // A track needs a zero at 125 and a nonzero number at 126; the comment then ends at 97 + 28 =
  // 125.
  block[125] = 0, block[126] = 5;
  EXPECT_TRUE(id3v1::HasTrack(block.data()));
  EXPECT_EQ(id3v1::CommentBytes(block.data()).width, 28u);
  block[126] = 0;  // track 0 is none
  EXPECT_FALSE(id3v1::HasTrack(block.data()));
  EXPECT_EQ(id3v1::CommentBytes(block.data()).width, 30u);
  // A nonzero byte 125 is comment text, so the 5 after it is text too and no track number.
  block[125] = 'x', block[126] = 5;
  EXPECT_FALSE(id3v1::HasTrack(block.data()));
}

TEST_F(BlockLayoutTest, EachFieldTheModuleWritesStaysInItsBytes) {
  const std::u16string longText(40, u'7');  // fills any field; a year too
  const struct {
    const char* label;
    TagAttributeId id;
    const char16_t* text;
    bool bTrackInTemplate;
    id3v1::ByteRange expected;
  } rows[] = {
      {"title", ATTR_TITLE, longText.c_str(), false, id3v1::kTitleBytes},
      {"artist", ATTR_ARTIST, longText.c_str(), false, id3v1::kArtistBytes},
      {"album", ATTR_ALBUM, longText.c_str(), false, id3v1::kAlbumBytes},
      {"year", ATTR_YEAR, longText.c_str(), false, id3v1::kYearBytes},
      {"comment without a track", ATTR_COMMENT, longText.c_str(), false, id3v1::kCommentBytes},
      {"comment beside a track", ATTR_COMMENT, longText.c_str(), true,
       {97, id3v1::kCommentWidthBesideTrack}},
      {"track", ATTR_TRACK, u"9", false, id3v1::kTrackBytes},
      {"genre", ATTR_GENRE, u"no such genre", false, id3v1::kGenreBytes},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Block before;
    // The filler must differ from every byte a field may write, or that write would go unseen: the
    // track's 0 and 9 both show, giving {125, 2}. Being nonzero at 125, it also means a template
    // without a track. Bytes 0 to 2 hold it too, so a marker written there would move the changed
    // range to offset 0 and fail the row.
    before.fill(0x5A);
    // The comment must now stop at 124; overwriting either track byte would widen the changed
    // range beyond 28.
    if (row.bTrackInTemplate) before[125] = 0, before[126] = 3;
    CMemBlock templateBlock;
    templateBlock.pData = before.data();
    templateBlock.nSize = 128;
    CTag tag;
    tag.GetAttribute(row.id)->SetString(row.text);
    const FieldCode list[] = {row.id, FIELDS_END};
    CMemBlock* encoded = m_pObject->TagToMemory(&templateBlock, &tag, list);
    // Detached after the call that reads it but before the asserts, since a failing ASSERT returns
    // at once and destroys the block with its pointer still set.
    templateBlock.pData = nullptr;  // the bytes are this test's
    tag.ClearAttributes();
    ASSERT_NE(encoded, nullptr);
    ASSERT_EQ(encoded->nSize, 128u);
    // Copied out because the encoded block is given back before the comparison.
    Block after;
    std::memcpy(after.data(), encoded->pData, 128);
    m_pObject->ReleaseMemory(encoded);
    const id3v1::ByteRange changed = Changed(before, after);
    EXPECT_EQ(changed.offset, row.expected.offset);
    EXPECT_EQ(changed.width, row.expected.width);
  }
}

TEST_F(BlockLayoutTest, TheModuleReadsEachTextWhereTheLayoutPutsIt) {
  const struct {
    TagAttributeId id;
    id3v1::ByteRange bytes;
  } rows[] = {
      {ATTR_TITLE, id3v1::kTitleBytes},     {ATTR_ARTIST, id3v1::kArtistBytes},
      {ATTR_ALBUM, id3v1::kAlbumBytes},     {ATTR_YEAR, id3v1::kYearBytes},
      {ATTR_COMMENT, id3v1::kCommentBytes},
  };
  Block bytes{};
  std::memcpy(bytes.data(), id3v1::kMarker, 3);
  for (const auto& row : rows) {
    // Every field is filled to its full width, with no terminator or padding to end the text
    // early. The letter follows the position in the block, so a read starting one byte off gives
    // other text: the title starts with 'd' (3), the artist with 'h' (33 % 26 = 7).
    for (size_t i = 0; i < row.bytes.width; ++i) {
      bytes[row.bytes.offset + i] = static_cast<uint8_t>('a' + (row.bytes.offset + i) % 26);
    }
  }
  CMemBlock block;
  block.pData = bytes.data();
  block.nSize = 128;
  CTag* tag = m_pObject->MemoryToTag(&block, nullptr, 0);
  block.pData = nullptr;
  ASSERT_NE(tag, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // The bytes are all ASCII letters, so widening them one by one gives the expected UTF-16 text.
    const std::string narrow(reinterpret_cast<const char*>(bytes.data() + row.bytes.offset),
                             row.bytes.width);
    EXPECT_EQ(AttributeTextOf(*tag, row.id), std::u16string(narrow.begin(), narrow.end()));
  }
  EXPECT_EQ(AttributeTextOf(*tag, ATTR_TRACK), std::nullopt);  // byte 125 is text
  m_pObject->ReleaseTag(tag);
}

}  // namespace
