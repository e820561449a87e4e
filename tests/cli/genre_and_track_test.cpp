// The genre byte and the track as id3v1tag shows and changes them: a genre by
// its name and number, none for byte 255, a number without a name as such;
// track 0 as no track; a genre change judged by the byte, a text field by the
// text it reads as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// A tag of a title, with the given track bytes (marker 125, number 126) and
// genre byte.
std::string TagWith(int marker, int track, int genre) {
  std::string block = Block({"Title", "", "", "", "", -1, genre});
  block[125] = static_cast<char>(marker);
  block[126] = static_cast<char>(track);
  return block;
}

TEST_F(ToolTest, ShowsTheGenreByteAndTheTrack) {
  struct Row {
    const char* name;
    std::string block;
    json shown;              // --json --fields=track,genre
    std::string trackLine;   // in the text output
    std::string genreLine;
  };
  const Row rows[] = {
      {"a genre of the list", TagWith(0, 5, 17),
       {{"track", 5}, {"genre", "Rock"}, {"genre_number", 17}}, "  track: 5", "  genre: Rock (17)"},
      {"genre 12, Other", TagWith(0, 5, 12),
       {{"track", 5}, {"genre", "Other"}, {"genre_number", 12}}, "  track: 5",
       "  genre: Other (12)"},
      {"a number without a name", TagWith(0, 5, 200),
       {{"track", 5}, {"genre", nullptr}, {"genre_number", 200}}, "  track: 5",
       "  genre: Unknown (200)"},
      {"no genre", TagWith(0, 5, 255), {{"track", 5}, {"genre", nullptr}}, "  track: 5",
       "  genre:"},
      {"track 0 is no track", TagWith(0, 0, 17),
       {{"track", nullptr}, {"genre", "Rock"}, {"genre_number", 17}}, "  track:",
       "  genre: Rock (17)"},
      {"ID3v1.0: no track", TagWith('x', 5, 17),
       {{"track", nullptr}, {"genre", "Rock"}, {"genre_number", 17}}, "  track:",
       "  genre: Rock (17)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", Frames(1) + row.block);
    const ProcessResult shown = Run({"--json", "--fields=track,genre", "song.mp3"});
    EXPECT_EQ(shown.nExitCode, 0) << shown.err;
    const std::vector<json> lines = JsonLines(shown.out);
    ASSERT_EQ(lines.size(), 1u) << shown.out;
    EXPECT_EQ(lines[0]["tag"], row.shown);
    const ProcessResult text = Run({"--fields=track,genre", "song.mp3"});
    EXPECT_EQ(text.out, "song.mp3\n" + row.trackLine + "\n" + row.genreLine + "\n");
  }
}

TEST_F(ToolTest, ChangesAreJudgedByTheBytes) {
  struct Row {
    const char* name;
    std::string block;  // empty: a file without a tag
    Args args;
    bool bChanged;
    int genre;  // byte 127 afterwards
  };
  std::string junk = TagWith(0, 5, 17);
  junk.replace(3 + 6, 4, "junk");  // "Title", a zero byte, then junk
  const Row rows[] = {
      {"Other over no genre", TagWith(0, 5, 255), {"--genre=Other"}, true, 12},
      {"12 over no genre", TagWith(0, 5, 255), {"--genre=12"}, true, 12},
      {"an empty genre clears it", TagWith(0, 5, 17), {"--genre="}, true, 255},
      {"no genre over none", TagWith(0, 5, 255), {"--genre="}, false, 255},
      {"the same genre by another spelling", TagWith(0, 5, 17), {"--genre=rock"}, false, 17},
      {"over a number without a name", TagWith(0, 5, 200), {"--genre=Rock"}, true, 17},
      {"a new tag without a genre", "", {"--title=New"}, true, 255},
      {"a new tag with one", "", {"--title=New", "--genre=17"}, true, 17},
      {"a title that reads as given keeps its bytes", junk, {"--title=Title"}, false, 17},
      {"track 0 over track 0", TagWith(0, 0, 17), {"--track=0"}, false, 17},
  };
  const std::string audio = Frames(2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", audio + row.block);
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, std::string("id3v1tag: 1 read, ") + (row.bChanged ? "1" : "0") +
                              " changed, 0 failed\n");
    const std::string bytes = Read("song.mp3");
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    if (!row.bChanged) {
      EXPECT_TRUE(SameBytes(bytes, audio + row.block));
    }
    EXPECT_EQ(static_cast<uint8_t>(bytes.back()), row.genre);
  }
}

}  // namespace
}  // namespace cli_test
