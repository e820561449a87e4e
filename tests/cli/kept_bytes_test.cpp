// Bytes the tool has no reason to change: a comment written alone keeps all 30
// bytes when bytes 125 and 126 hold no track, and a text that already reads
// as given is not written again (its bytes after the first zero stay).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;

TEST_F(ToolTest, ACommentAloneKeepsAll30BytesWhenNoTrackIsThere) {
  const std::string thirty = "This comment has thirty bytes!";
  const std::string audio = Frames(2);
  // An ID3v1.0 tag with a short comment: bytes 125 and 126 are zero.
  Id3v1 version10{"Title", "Artist", "Album", "1999", "Old", -1, 17};
  Id3v1 written = version10;
  written.comment = thirty;
  struct Row {
    const char* name;
    std::string tag;       // the file's tag before, or none
    std::string expected;  // the file's tag afterwards
  };
  const Row rows[] = {
      {"a file without a tag (no genre: 255)", "", Block(Id3v1{"", "", "", "", thirty, -1, 255})},
      {"an ID3v1.0 tag", Block(version10), Block(written)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", audio + row.tag);
    const ProcessResult result = Run({"--comment=" + thirty, "song.mp3"});
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");  // nothing was cut
    EXPECT_TRUE(SameBytes(Read("song.mp3"), audio + row.expected));
  }
}

TEST_F(ToolTest, ATextThatReadsAsGivenIsNotWrittenAgain) {
  // The title reads "Hi": its bytes up to the first zero; old bytes follow.
  const std::string title("Hi\0old bytes", 12);
  const Id3v1 tagged{title, "Artist", "Album", "1999", "Comment", 3, 17};
  const std::string audio = Frames(2);
  const std::string before = audio + Block(tagged);

  Write("song.mp3", before);
  const ProcessResult same = Run({"--title=Hi", "song.mp3"});
  EXPECT_EQ(same.nExitCode, 0) << same.err;
  EXPECT_EQ(same.err, "id3v1tag: 1 read, 0 changed, 0 failed\n");
  EXPECT_TRUE(SameBytes(Read("song.mp3"), before));

  // Beside a field that does change, the title's bytes stay as they were too.
  Id3v1 changed = tagged;
  changed.artist = "New";
  const ProcessResult beside = Run({"--title=Hi", "--artist=New", "song.mp3"});
  EXPECT_EQ(beside.nExitCode, 0) << beside.err;
  EXPECT_EQ(beside.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
  EXPECT_TRUE(SameBytes(Read("song.mp3"), audio + Block(changed)));
}

}  // namespace
}  // namespace cli_test
