// The rules that tell an ID3v1 tag from the end of an APEv2 tag or a Lyrics3
// block whose last 128 bytes happen to start with "TAG".
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "cli/tail_blocks.h"
#include "id3v1tag/files/tag_tail.h"

namespace id3v1tag {
namespace {

using namespace cli_test;

// The span only views the string's bytes, so the string must outlive it; the tests pass strings
// held in their row tables.
std::span<const uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Some audio, then the block, its last 128 bytes starting with "TAG".
std::string After(const std::string& block) { return WithMarker(std::string(300, 'a') + block); }

// The block takes itemBytes plus a 32-byte footer, and 32 more with a header. The rows around the
// 128-byte limit rest on this: 96 + 32 and 64 + 32 + 32 reach the marker, 95 + 32 does not.
std::string WithApeTag(uint32_t itemBytes, bool header, uint32_t footerFlags) {
  return After(ApeTag(itemBytes, header, footerFlags));
}

// 3 + 124 + 1 = 128 bytes, the exact size of a tag, so appending it puts its own "TAG" where the
// marker is looked for.
std::string Id3v1() { return "TAG" + std::string(124, 't') + "\x0c"; }

// Each foreign block is tried at the sizes where the answer flips. Where the block's length or its
// stored size doesn't fit, the marker wins and the end counts as an ID3v1 tag. For 200 bytes of
// lyrics the fitting v2 size is 211, since it includes the 11 bytes of LYRICSBEGIN; 210 and 212
// must both fail.
TEST(TagTail, TellsTheTagFromTheEndsOfOtherTags) {
  const struct {
    const char* label;
    std::string file;
    FileEnd expected;
  } rows[] = {
      {"a file shorter than a tag", "TAG" + std::string(100, ' '), FileEnd::kNoMarker},
      {"no marker", std::string(500, 'a'), FileEnd::kNoMarker},
      {"an ID3v1 tag", std::string(300, 'a') + Id3v1(), FileEnd::kId3v1Tag},
      {"a file that is one ID3v1 tag", Id3v1(), FileEnd::kId3v1Tag},
      {"an APE tag with a header", WithApeTag(200, true, kApeHasHeader), FileEnd::kApeTag},
      {"an APE tag without a header", WithApeTag(200, false, 0), FileEnd::kApeTag},
      {"an APE tag of exactly 128 bytes", WithApeTag(96, false, 0), FileEnd::kApeTag},
      {"an APE tag of 127 bytes does not reach the marker", WithApeTag(95, false, 0),
       FileEnd::kId3v1Tag},
      {"the header makes 128", WithApeTag(64, true, kApeHasHeader), FileEnd::kApeTag},
      {"the same tag with the header's flag clear", WithApeTag(64, true, 0), FileEnd::kId3v1Tag},
      {"an ID3v1 tag after an APE tag", WithApeTag(200, true, kApeHasHeader) + Id3v1(),
       FileEnd::kId3v1Tag},
      {"a Lyrics3 v2 block", After(Lyrics3v2(200)), FileEnd::kLyrics3v2},
      {"a Lyrics3 v2 block that is the whole file", WithMarker(Lyrics3v2(200)),
       FileEnd::kLyrics3v2},
      {"a Lyrics3 v2 size one too small", After(Lyrics3v2(200, 210)), FileEnd::kId3v1Tag},
      {"a Lyrics3 v2 size one too large", After(Lyrics3v2(200, 212)), FileEnd::kId3v1Tag},
      {"a Lyrics3 v2 size beyond the file's start", After(Lyrics3v2(200, 999999)), FileEnd::kId3v1Tag},
      {"a Lyrics3 v2 size that is no number",
       [] {
         std::string file = After(Lyrics3v2(200));
         // The file ends with six size digits and the nine bytes of LYRICS200, so this is the
         // fourth digit: 000211 becomes 000x11.
         file[file.size() - 12] = 'x';
         return file;
       }(),
       FileEnd::kId3v1Tag},
      {"an ID3v1 tag after a Lyrics3 v2 block", After(Lyrics3v2(200)) + Id3v1(), FileEnd::kId3v1Tag},
      {"a Lyrics3 v1 block", After(Lyrics3v1(500)), FileEnd::kLyrics3v1},
      {"a Lyrics3 v1 block of the most lyrics", After(Lyrics3v1(kLyrics3v1Most)),
       FileEnd::kLyrics3v1},
      {"a byte more lyrics than a v1 block holds", After(Lyrics3v1(kLyrics3v1Most + 1)),
       FileEnd::kId3v1Tag},
      {"LYRICSEND without LYRICSBEGIN",
       std::string(300, 'a') + "TAG" + std::string(116, 'l') + "LYRICSEND", FileEnd::kId3v1Tag},
      {"an ID3v1 tag after a Lyrics3 v1 block", After(Lyrics3v1(500)) + Id3v1(), FileEnd::kId3v1Tag},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(FileEndOf(Span(row.file)), row.expected);
    // Seeing only as many last bytes as FileEndNeeds asks for gives the same.
    const std::span<const uint8_t> all = Span(row.file);
    // The first look is at 128 bytes at most; the shortest row has only 103, and last() must not
    // be asked for more than there is.
    const size_t needs = FileEndNeeds(all.last(std::min<size_t>(all.size(), 128)));
    // The answer can exceed the file: a stored size of 999999 asks for 1000014 bytes of a file of
    // a few hundred, so it is capped at the whole file.
    EXPECT_EQ(FileEndOf(all.last(std::min(all.size(), needs))), row.expected);
  }
}

// The count runs from the end of the file and never drops below the 128 bytes of a tag. A v2 block
// needs its stored size plus 15 bytes for the digits and LYRICS200, so size 20 gives 35 and is
// raised to 128. A v1 block stores no size, so the most it can hold is asked for: 9 for LYRICSEND,
// 5100 of lyrics and 11 for LYRICSBEGIN, 5120 in all.
TEST(TagTail, AsksForTheBytesALyrics3BlockMayReachBack) {
  const struct {
    const char* label;
    std::string last;
    size_t expected;
  } rows[] = {
      {"no marker", std::string(128, 'a'), 128},
      {"an ID3v1 tag", Id3v1(), 128},
      {"an APE footer: all in the last 32 bytes", WithApeTag(200, false, 0), 128},
      {"a Lyrics3 v2 trailer", "TAG" + std::string(110, ' ') + "001234LYRICS200", 1234 + 15},
      {"the greatest v2 size", "TAG" + std::string(110, ' ') + "999999LYRICS200", 1000014},
      {"a v2 size smaller than the tag", "TAG" + std::string(110, ' ') + "000020LYRICS200", 128},
      {"a v1 end", "TAG" + std::string(116, ' ') + "LYRICSEND", 9 + 5100 + 11},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const std::span<const uint8_t> all = Span(row.last);
    // Only the APE row is longer than 128 bytes; the others are built to that length exactly.
    EXPECT_EQ(FileEndNeeds(all.last(128)), row.expected);
  }
}

}  // namespace
}  // namespace id3v1tag
