// The step at the end of a run that makes its changes durable (syncfs of each
// file system changed natively, FlushFileBuffers of each changed file on
// Windows), seen through the test build's hooks: it is made for what changed,
// and when it fails the tool names a file it concerns and exits 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;

// How many durability steps the run made, as the flush-count hook wrote them.
size_t Flushes(const fs::path& signals) {
  const std::string lines = ReadFile(signals / "flushes");
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

TEST_F(ToolTest, ChangesAreMadeDurable) {
  // One file changed (one file system, one file): one step on both builds;
  // a run that changes nothing makes none.
  const std::string audio = Frames(2);
  const std::string tagged = audio + Block(Id3v1{"Same", "", "", "", "", -1, 12});
  struct Row {
    const char* name;
    Args args;
    const char* summary;
    size_t nFlushes;
  };
  const Row rows[] = {
      {"one file changed", {"--title=Same", "a.mp3", "b.mp3"},
       "id3v1tag: 2 read, 1 changed, 0 failed\n", 1},
      {"no change", {"--title=Same", "b.mp3"}, "id3v1tag: 1 read, 0 changed, 0 failed\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("a.mp3", audio);
    Write("b.mp3", tagged);
    const TempDir signals;
    const ProcessResult result =
        Start("flush-count", row.args, {{"ID3V1TAG_TEST_SIGNALS", Utf8Of(signals.Path())}})
            ->Process()
            .Wait();
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, row.summary);
    EXPECT_EQ(Flushes(signals.Path()), row.nFlushes);
  }
}

TEST_F(ToolTest, AFailedDurabilityStepNamesAFileAndFails) {
  // Both files are written; the first step, the one for a.mp3 (its file
  // system natively, the file itself on Windows), fails.
  const std::string audio = Frames(2);
  Write("a.mp3", audio);
  Write("b.mp3", audio);
  const ProcessResult result = RunWithHooks("flush-fail=1", {"--title=New", "a.mp3", "b.mp3"});
  EXPECT_EQ(result.nExitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "id3v1tag: a.mp3: cannot flush the ")) << result.err;
  EXPECT_TRUE(Contains(result.err, "to disk: Input/output error\n")) << result.err;
  EXPECT_FALSE(Contains(result.err, "b.mp3: cannot flush")) << result.err;
}

}  // namespace
}  // namespace cli_test
