// Output that cannot be written, in every mode that writes to stdout: to a
// device that is always full (/dev/full) and to a stdout that was closed
// (">&-"). The tool says "write error" with the system's reason and exits 1,
// as GNU tools do, and a show run stops at the error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;

TEST_F(ToolTest, OutputThatCannotBeWrittenFailsTheRun) {
  Write("song.mp3", Frames(2) + Block({"Song", "", "", "", "", 1, 17}));
  Write("music/a.mp3", Frames(1) + Block({"A", "", "", "", "", 2, 17}));
  Write("music/b.mp3", Frames(1));
  const struct {
    const char* name;
    Args args;
  } modes[] = {
      {"show, text", {"song.mp3"}},
      {"show, JSON Lines of a folder", {"-r", "--json", "music"}},
      {"dry run", {"-n", "--title=New", "song.mp3"}},
      {"genre list", {"-L"}},
      {"genre list, JSON Lines", {"-L", "--json"}},
      {"help", {"--help"}},
      {"version", {"--version"}},
  };
  const struct {
    const char* name;
    Streams streams;
    const char* reason;
  } outputs[] = {{"a full device", Streams::kStdoutFull, "No space left on device"},
                 {"a closed stdout", Streams::kStdoutClosed, "Bad file descriptor"}};
  const std::string song = Read("song.mp3");
  for (const auto& output : outputs) {
    for (const auto& mode : modes) {
      SCOPED_TRACE(std::string(mode.name) + " to " + output.name);
      const ProcessResult result = RunWithStreams(output.streams, mode.args);
      EXPECT_EQ(result.nExitCode, 1) << result.err;
      EXPECT_TRUE(Contains(result.err, std::string("id3v1tag: write error: ") + output.reason + "\n"))
          << result.err;
      EXPECT_TRUE(SameBytes(Read("song.mp3"), song));
    }
  }
}

TEST_F(ToolTest, AShowRunStopsAtAWriteError) {
  // More output than the tool buffers: the error comes while files are left.
  const int files = 2000;
  for (int i = 0; i < files; ++i) {
    Write("many/" + std::to_string(10000 + i) + ".mp3",
          Frames(1) + Block({"A title that fills the line", "", "", "", "", 1, 17}));
  }
  const ProcessResult result = RunWithStreams(Streams::kStdoutFull, {"-r", "many"});
  EXPECT_EQ(result.nExitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "id3v1tag: write error: No space left on device\n")) << result.err;
  // The summary counts the files shown before the error, not all of them.
  EXPECT_FALSE(Contains(result.err, std::to_string(files) + " read")) << result.err;
}

TEST_F(ToolTest, AClosedStreamIsNoFileTheToolOpens) {
  // With stderr closed, the first file the tool opens would get its
  // descriptor, and the warning for the cut title would land in its audio.
  const std::string audio = Frames(2);
  Write("song.mp3", audio);
  const std::string title(40, 'T');
  const ProcessResult result = RunWithStreams(Streams::kStderrClosed, {"--title=" + title, "song.mp3"});
  EXPECT_EQ(result.nExitCode, 1);  // the messages could not be written
  const std::string after = Read("song.mp3");
  ASSERT_EQ(after.size(), audio.size() + 128);
  EXPECT_TRUE(SameBytes(after.substr(0, audio.size()), audio));
  EXPECT_EQ(after.substr(audio.size() + 3, 30), title.substr(0, 30));
}

}  // namespace
}  // namespace cli_test
