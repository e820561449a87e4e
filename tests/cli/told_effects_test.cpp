// Nothing is skipped or changed without a word: a directory -r cannot read,
// a field that writing another one cut, a genre list that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;


TEST_F(ToolTest, TheWalkGoesOnPastADirectoryItCannotRead) {
  // The test build fails the reading of directories named "locked", as the
  // system does for one the user may not read.
  Write("dir/a.mp3", Frames(1) + Block({"A", "", "", "", "", 1, 12}));
  Write("dir/locked/hidden.mp3", Frames(1) + Block({"Hidden", "", "", "", "", 2, 12}));
  Write("dir/next/b.mp3", Frames(1) + Block({"B", "", "", "", "", 3, 12}));
  Write("dir/z.mp3", Frames(1) + Block({"Z", "", "", "", "", 4, 12}));
  const std::string locked = Utf8Of(fs::path("dir") / "locked");
  const std::string message = "cannot read the directory: permission denied";

  const ProcessResult shown =
      RunWithHooks("unreadable=locked", {"--json", "--fields=title", "-r", "dir"});
  EXPECT_EQ(shown.nExitCode, 1);
  EXPECT_EQ(shown.err, "id3v1tag: " + locked + ": " + message + "\n" +
                           "id3v1tag: 3 read, 0 changed, 1 failed\n");
  const std::vector<json> lines = JsonLines(shown.out);
  ASSERT_EQ(lines.size(), 4u) << shown.out;
  auto titled = [](const fs::path& file, const char* title) {
    return json({{"file", Utf8Of(file)}, {"tag", {{"title", title}}}});
  };
  EXPECT_EQ(lines[0], titled(fs::path("dir") / "a.mp3", "A"));
  EXPECT_EQ(lines[1], json({{"file", locked}, {"error", message}}));
  EXPECT_EQ(lines[2], titled(fs::path("dir") / "next" / "b.mp3", "B"));
  EXPECT_EQ(lines[3], titled(fs::path("dir") / "z.mp3", "Z"));

  const std::string hidden = Read("dir/locked/hidden.mp3");
  const ProcessResult written = RunWithHooks("unreadable=locked", {"-r", "--artist=All", "dir"});
  EXPECT_EQ(written.nExitCode, 1);
  EXPECT_EQ(written.err, "id3v1tag: " + locked + ": " + message + "\n" +
                             "id3v1tag: 3 read, 3 changed, 1 failed\n");
  EXPECT_TRUE(SameBytes(Read("dir/locked/hidden.mp3"), hidden));
}

TEST_F(ToolTest, AFieldCutByWritingAnotherIsTold) {
  // Bytes 125 and 126 end a comment of 29 or 30 bytes in an ID3v1.0 tag, or
  // hold an ID3v1.1 track number.
  struct Row {
    const char* name;
    std::string comment;  // of the file's ID3v1.0 tag
    Args args;
    std::string warning;  // the whole warning line, or empty for none
    bool bChanged;
    json expected;
  };
  const std::string thirty = "A comment that uses all thirty";
  const Row rows[] = {
      {"a track takes the last two bytes of a 30-byte comment", thirty, {"--track=5"},
       "id3v1tag: warning: song.mp3: the comment lost \"ty\" to the track number (it reads "
       "\"A comment that uses all thir\" now)\n",
       true, {{"comment", thirty.substr(0, 28)}, {"track", 5}}},
      {"and the last byte of a 29-byte one", thirty.substr(0, 29), {"--title=T", "--track=5"},
       "id3v1tag: warning: song.mp3: the comment lost \"t\" to the track number (it reads "
       "\"A comment that uses all thir\" now)\n",
       true, {{"comment", thirty.substr(0, 28)}, {"track", 5}}},
      {"a comment of 28 bytes keeps them all", thirty.substr(0, 28), {"--track=5"}, "", true,
       {{"comment", thirty.substr(0, 28)}, {"track", 5}}},
      {"clearing the track of a tag without one takes nothing", thirty, {"--track="}, "", false,
       {{"comment", thirty}, {"track", nullptr}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", Frames(1) + Block({"Title", "", "", "", row.comment, -1, 12}));
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.err, row.warning + "id3v1tag: 1 read, " + (row.bChanged ? "1" : "0") +
                              " changed, 0 failed\n");
    const std::vector<json> lines =
        JsonLines(Run({"--json", "--fields=comment,track", "song.mp3"}).out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["tag"], row.expected);
  }
}

TEST_F(ToolTest, AGenreListThatCannotBeReadIsTold) {
  const fs::path list = InstallDir() / "DbParams.ini";
  const fs::path kept = InstallDir() / "DbParams.ini.kept";
  fs::rename(list, kept);
  struct Restore {
    fs::path list, kept;
    ~Restore() {
      std::error_code ignored;
      fs::remove_all(list, ignored);
      fs::rename(kept, list, ignored);
    }
  } restore{list, kept};
  const std::string before = Frames(1) + Block({"Title", "", "", "", "", 1, 79});
  Write("a.mp3", before);
  Write("b.mp3", before);
  struct Row {
    const char* name;
    bool bFolder;  // a folder in the file's place
    std::string reason;
  };
  const Row rows[] = {{"no file", false, "no such file"}, {"a folder", true, "is a directory"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.bFolder) fs::create_directory(list);
    const std::string problem =
        Utf8Of(list) + ": the genre list cannot be read (" + row.reason + ")";

    // Showing: one warning, however many tags are shown.
    const ProcessResult shown = Run({"--json", "a.mp3", "b.mp3"});
    EXPECT_EQ(shown.nExitCode, 0);
    EXPECT_EQ(shown.err, "id3v1tag: warning: " + problem +
                             ": genres are shown by number, without names\n" +
                             "id3v1tag: 2 read, 0 changed, 0 failed\n");
    const std::vector<json> lines = JsonLines(shown.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["tag"]["genre"], nullptr);
    EXPECT_EQ(lines[1]["tag"]["genre_number"], 79);
    EXPECT_TRUE(Contains(Run({"a.mp3"}).out, "  genre:   Unknown (79)\n"));
    // Fields without the genre need no list.
    EXPECT_EQ(Run({"--fields=title", "a.mp3"}).err, "id3v1tag: 1 read, 0 changed, 0 failed\n");

    // Writing a genre: an error before any file is touched.
    const ProcessResult written = Run({"--genre=Rock", "a.mp3"});
    EXPECT_EQ(written.nExitCode, 1);
    EXPECT_EQ(written.err, "id3v1tag: " + problem + "; no genre can be written\n");
    EXPECT_TRUE(SameBytes(Read("a.mp3"), before));
  }
}

}  // namespace
}  // namespace cli_test
