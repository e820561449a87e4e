// The everyday options of a tag tool: the genre list (-L), a dry run (-n),
// kept file times (-p), and fields that lose their old bytes when written.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "cli/file_times.h"
#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// The dry-run test repeats this title in its row for an unchanged tag, so the two must stay equal.
// Track 3 makes the block hold a comment of 28 bytes followed by a zero byte and the track number.
const Id3v1 kOld{"Eight Silent Frames", "The Zero Bytes", "Samples of Nothing", "2024",
                 "Made by the test", 3, 52};

// The tag block at the end of a file.
std::string TagOf(const std::string& file) { return file.substr(file.size() - 128); }

// The block with the bytes [from, from + width) replaced by text and zeros.
std::string WithField(std::string block, size_t from, size_t width, const std::string& text) {
  // Text and padding together are exactly width bytes, so the block keeps its length: "Hi" in a
  // field of 30 gets 28 zeros. The text must not be longer than width, as the unsigned subtraction
  // would wrap and the string constructor throw.
  block.replace(from, width, text + std::string(width - text.size(), '\0'));
  return block;
}

TEST_F(ToolTest, WrittenFieldsLoseTheirOldBytes) {
  const std::string old = Block(kOld);
  Id3v1 noTrack = kOld;
  // Without a track the comment may use bytes 97 to 126, and the text set below is exactly 30
  // bytes long, so an old byte left behind by a shorter comment would show.
  noTrack.track = -1;
  noTrack.comment = "A comment that uses all thirty";
  const std::string oldNoTrack = Block(noTrack);  // ID3v1.0: a comment of 30 bytes
  struct Row {
    const char* name;
    std::string before;
    Args args;
    std::string expected;  // the new block: every byte not written as it was
  };
  // Offsets count from the start of the 128-byte block: title 3, artist 33, album 63, year 93,
  // comment 97. Beside a track the comment's field ends at byte 124, hence width 28. In the track
  // row, bytes 125 and 126 turn from "ty" into 0 and 9; the length 2 is passed because a plain C
  // string would end at its leading zero.
  const Row rows[] = {
      {"a shorter title", old, {"--title=Hi"}, WithField(old, 3, 30, "Hi")},
      {"a title cleared", old, {"--title="}, WithField(old, 3, 30, "")},
      {"artist and album", old, {"--artist=Z", "--album=Y"},
       WithField(WithField(old, 33, 30, "Z"), 63, 30, "Y")},
      {"the year cleared", old, {"--year="}, WithField(old, 93, 4, "")},
      {"the comment cleared beside a track", old, {"--comment="}, WithField(old, 97, 28, "")},
      {"the comment of an ID3v1.0 tag, all 30 bytes", oldNoTrack, {"--comment=New"},
       WithField(oldNoTrack, 97, 30, "New")},
      {"a track number takes only its own bytes", oldNoTrack, {"--track=9"},
       WithField(oldNoTrack, 125, 2, std::string("\0\x09", 2))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Written anew for each row, so that no row starts from the result of the one before.
    Write("song.mp3", Frames(1) + row.before);
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_TRUE(SameBytes(TagOf(Read("song.mp3")), row.expected));
  }
}

TEST_F(ToolTest, ListsTheGenresOfTheGenreList) {
  // The list the tool reads, parsed here on its own: "N=Name" lines.
  std::map<int, std::string> genres;
  std::istringstream list(ReadFile(InstallDir() / "DbParams.ini"));
  for (std::string line; std::getline(list, line);) {
    // With CRLF line ends getline leaves the '\r', which would otherwise become part of the name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    // The key is compared whole, up to the '='. The count line has to go before std::stoi, which
    // throws on a key that doesn't start with a number.
    if (equals == std::string::npos || line.compare(0, equals, "count") == 0) continue;
    genres.emplace(std::stoi(line.substr(0, equals)), line.substr(equals + 1));
  }
  // Guards the comparison below: a list parsed as empty or in part would make a wrong expectation.
  ASSERT_EQ(genres.size(), 192u);
  std::string expected;
  for (const auto& [number, name] : genres) {
    char start[8];
    // Numbers are right-aligned in three columns, so 7 gives "  7  ". Three digits, two spaces and
    // the final zero take 6 of the 8 bytes. The map hands the numbers out in ascending order,
    // which is the order expected of the tool.
    std::snprintf(start, sizeof start, "%3d  ", number);
    expected += start + name + "\n";
  }
  for (const char* option : {"-L", "--list-genres"}) {
    SCOPED_TRACE(option);
    const ProcessResult result = Run({option});
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected);
  }
}

TEST_F(ToolTest, ADryRunShowsTheNewTagsAndWritesNothing) {
  const std::string song = Frames(2) + Block(kOld);
  Write("song.mp3", song);
  Write("bare.mp3", Frames(2));
  struct Row {
    const char* name;
    Args args;
    std::string out;
    std::string err;
  };
  // The long title is cut after 30 bytes, at "thirt". Setting the title song.mp3 already has
  // changes only bare.mp3, which would gain a tag; a removal changes only song.mp3, as bare.mp3
  // has none to lose. Both therefore count 1 of 2.
  const Row rows[] = {
      {"cut text, a new tag",
       {"-n", "--json", "--fields=title,track", "--title=A title much longer than thirty bytes",
        "--track=5"},
       "{\"file\":\"song.mp3\",\"tag\":{\"title\":\"A title much longer than thirt\","
       "\"track\":5}}\n"
       "{\"file\":\"bare.mp3\",\"tag\":{\"title\":\"A title much longer than thirt\","
       "\"track\":5}}\n",
       "id3v1tag: warning: song.mp3: the title was cut to fit the tag: \"A title much longer than "
       "thirt\"\n"
       "id3v1tag: warning: bare.mp3: the title was cut to fit the tag: \"A title much longer than "
       "thirt\"\n"
       "id3v1tag: 2 read, 2 would change, 0 failed\n"},
      {"an unchanged tag", {"--dry-run", "--fields=title", "--title=Eight Silent Frames"},
       "song.mp3\n  title: Eight Silent Frames\n\nbare.mp3\n  title: Eight Silent Frames\n",
       "id3v1tag: 2 read, 1 would change, 0 failed\n"},
      {"a removal", {"-n", "--remove", "--json"},
       "{\"file\":\"song.mp3\",\"tag\":null}\n{\"file\":\"bare.mp3\",\"tag\":null}\n",
       "id3v1tag: 2 read, 1 would change, 0 failed\n"},
      {"a code page", {"-n", "--fields=comment", "--code-page=cp1251", "--comment=Кукушка"},
       "song.mp3 (code page 1251)\n  comment: Кукушка\n\nbare.mp3 (code page 1251)\n"
       "  comment: Кукушка\n",
       "id3v1tag: 2 read, 2 would change, 0 failed\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Args args = row.args;
    args.insert(args.end(), {"song.mp3", "bare.mp3"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    // Both files are written once, before the loop, so these checks also make sure that the next
    // row starts from the same bytes.
    EXPECT_TRUE(SameBytes(Read("song.mp3"), song));
    EXPECT_TRUE(SameBytes(Read("bare.mp3"), Frames(2)));
  }
  // A field lost to another one is told as the write tells it.
  Id3v1 noTrack = kOld;
  noTrack.track = -1;
  noTrack.comment = "A comment that uses all thirty";
  Write("old.mp3", Frames(1) + Block(noTrack));
  // A track number needs the last two bytes of the 30-byte comment, so 28 remain and "thirty" is
  // shown as "thir".
  const ProcessResult lost = Run({"-n", "--track=5", "old.mp3"});
  EXPECT_TRUE(Contains(lost.err, "the comment lost \"ty\" to the track number")) << lost.err;
  EXPECT_TRUE(Contains(lost.out, "  comment: A comment that uses all thir\n")) << lost.out;

  // With no field to write, -n is a usage error with exit code 2, not a plain display of the tag.
  const ProcessResult shown = Run({"-n", "song.mp3"});
  EXPECT_EQ(shown.nExitCode, 2);
  EXPECT_TRUE(Contains(shown.err, "--dry-run and --preserve-times apply only when writing"));
}

TEST_F(ToolTest, PreserveTimesKeepsBothTimes) {
  // Times long past, the access time after the modification time: a read
  // of the file would set the access time to now (relatime does so for an
  // access time more than a day old), so both must be read before the tool
  // reads the file, and both set again.
  const SecondTimes past{1014768000, 981158400};  // 2002-02-27 and 2001-02-03
  struct Row {
    const char* name;
    Args args;
    bool bKept;
  };
  const Row rows[] = {
      {"a write", {"-p", "--title=New"}, true},
      {"a removal", {"--preserve-times", "--remove"}, true},
      {"a copy", {"-p", "--copy-from=source.mp3"}, true},
      {"a write whose code page comes from the folder's tags, read before",
       {"-p", "--code-page=auto-dir", "--title=New"}, true},
      {"without the option", {"--title=New"}, false},
  };
  Write("source.mp3", Frames(1) + Block({"Source", "", "", "", "", 1, 12}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = Frames(1) + Block(kOld);
    Write("song.mp3", before);
    ASSERT_TRUE(SetSecondTimes(Path("song.mp3"), past));
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
    // The times before the test's own read of the file below.
    const SecondTimes after = GetSecondTimes(Path("song.mp3"));
    EXPECT_FALSE(SameBytes(Read("song.mp3"), before));  // the change went out
    if (row.bKept) {
      EXPECT_EQ(after.nAccessed, past.nAccessed);
      EXPECT_EQ(after.nModified, past.nModified);
    } else {
      EXPECT_NE(after.nModified, past.nModified);
    }
  }
}

}  // namespace
}  // namespace cli_test
