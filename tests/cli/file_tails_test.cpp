// Files that end in an APEv2 tag or a Lyrics3 block whose last 128 bytes
// start with "TAG": they have no ID3v1 tag, and a written tag goes after the
// block. Some are made by mutagen (tests/cli/tails/make_ape_tails.py), the
// others by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tail_blocks.h"
#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

std::string Fixture(const std::string& name) {
  return ReadFile(ProgramFolder() / "cli-test-data" / name);
}

TEST_F(ToolTest, TheEndOfAnApeTagOrLyrics3BlockIsNoTag) {
  const struct {
    const char* label;
    std::string file;
  } rows[] = {
      {"an APEv2 tag with a header, as mutagen writes it", Fixture("ape_mutagen.mp3")},
      {"an APE tag without a header", WithMarker(Frames(2) + ApeTag(300, false, 0))},
      {"a Lyrics3 v2 block", WithMarker(Frames(2) + Lyrics3v2(400))},
      {"a Lyrics3 v1 block", WithMarker(Frames(2) + Lyrics3v1(400))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ASSERT_EQ(row.file.compare(row.file.size() - 128, 3, "TAG"), 0);
    Write("song.mp3", row.file);

    const ProcessResult shown = Run({"--json", "song.mp3"});
    EXPECT_EQ(shown.nExitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "{\"file\":\"song.mp3\",\"tag\":null}\n");
    EXPECT_EQ(Run({"song.mp3"}).out, "song.mp3: no ID3v1 tag\n");

    const ProcessResult removed = Run({"--remove", "song.mp3"});
    EXPECT_EQ(removed.nExitCode, 0) << removed.err;
    EXPECT_TRUE(Contains(removed.err, "song.mp3: no ID3v1 tag, nothing removed")) << removed.err;
    EXPECT_TRUE(SameBytes(Read("song.mp3"), row.file));

    // Nothing to give an ID3v2 tag (--to-id3v2 has TagLib on POSIX only).
    if (ProgramFileName("x") == "x") {
      const ProcessResult upgraded = Run({"--to-id3v2", "song.mp3"});
      EXPECT_EQ(upgraded.nExitCode, 0) << upgraded.err;
      EXPECT_TRUE(Contains(upgraded.err, "song.mp3: no ID3v1 tag, nothing to write"))
          << upgraded.err;
      EXPECT_TRUE(SameBytes(Read("song.mp3"), row.file));
    }

    // The new tag goes after the block, which stays as it was.
    const ProcessResult written = Run({"--title=New", "song.mp3"});
    EXPECT_EQ(written.nExitCode, 0) << written.err;
    const std::string after = Read("song.mp3");
    ASSERT_EQ(after.size(), row.file.size() + 128);
    EXPECT_TRUE(SameBytes(after.substr(0, row.file.size()), row.file));
    EXPECT_EQ(JsonLines(Run({"--json", "--fields=title", "song.mp3"}).out).at(0),
              json::parse(R"({"file":"song.mp3","tag":{"title":"New"}})"));
  }
}

TEST_F(ToolTest, AnId3v1TagAfterAnApeTagOrLyrics3BlockIsTheTag) {
  const std::string tag = Block({"Real Title", "", "", "", "", -1, 12});
  const struct {
    const char* label;
    std::string file;
  } rows[] = {
      {"ID3v2, APEv2 and ID3v1 tags as mutagen writes them", Fixture("ape_id3v1_mutagen.mp3")},
      {"an APE tag whose end starts with the marker, then a tag",
       Fixture("ape_mutagen.mp3") + tag},
      {"a Lyrics3 v2 block, then a tag", WithMarker(Frames(2) + Lyrics3v2(400)) + tag},
      {"a Lyrics3 v1 block, then a tag", WithMarker(Frames(2) + Lyrics3v1(400)) + tag},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Write("song.mp3", row.file);
    EXPECT_EQ(JsonLines(Run({"--json", "--fields=title", "song.mp3"}).out).at(0),
              json::parse(R"({"file":"song.mp3","tag":{"title":"Real Title"}})"));
    const ProcessResult removed = Run({"--remove", "song.mp3"});
    EXPECT_EQ(removed.nExitCode, 0) << removed.err;
    EXPECT_TRUE(SameBytes(Read("song.mp3"), row.file.substr(0, row.file.size() - 128)));
  }
}

}  // namespace
}  // namespace cli_test
