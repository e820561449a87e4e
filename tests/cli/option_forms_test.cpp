// The option forms users of id3v2 and mid3v2 type: their short field options,
// long options shortened as getopt_long takes them, a track with its total;
// and the genre list as JSON Lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

Args With(Args args, const std::vector<std::string>& files) {
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

TEST_F(ToolTest, ShortAndShortenedOptionsWriteAsTheLongOnes) {
  const Args longForm = {"--title=Quiet Morning", "--artist=The Zero Bytes", "--album=Frames",
                         "--year=1999", "--comment=Made by the test", "--genre=Rock",
                         "--track=3"};
  Write("long.mp3", Frames(1));
  ASSERT_EQ(Run(With(longForm, {"long.mp3"})).nExitCode, 0);
  const std::string expected = Read("long.mp3");
  struct Row {
    const char* label;
    Args args;
    bool bQuiet;          // -q given: no summary
    std::string warning;  // the one warning on stderr, or none
  };
  const Row rows[] = {
      {"id3v2's short options",
       {"-t", "Quiet Morning", "-a", "The Zero Bytes", "-A", "Frames", "-y", "1999", "-c",
        "Made by the test", "-g", "Rock", "-T", "3"},
       false,
       ""},
      {"values joined to short options, bundled after flags",
       {"-qtQuiet Morning", "-aThe Zero Bytes", "-AFrames", "-y1999", "-pcMade by the test",
        "-gRock", "-T3"},
       true,
       ""},
      {"long options shortened",
       {"--tit=Quiet Morning", "--ar", "The Zero Bytes", "--al=Frames", "--y=1999",
        "--comm=Made by the test", "--g=Rock", "--tr=3"},
       false,
       ""},
      {"a track with the total, told once for two files",
       {"--title=Quiet Morning", "--artist=The Zero Bytes", "--album=Frames", "--year=1999",
        "--comment=Made by the test", "--genre=Rock", "-T", "3/12"},
       false,
       "id3v1tag: warning: an ID3v1 tag holds no total of tracks: the track 3/12 is written as 3\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Write("a.mp3", Frames(1));
    Write("b.mp3", Frames(1));
    const ProcessResult result = Run(With(row.args, {"a.mp3", "b.mp3"}));
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err,
              row.warning + (row.bQuiet ? "" : "id3v1tag: 2 read, 2 changed, 0 failed\n"));
    EXPECT_TRUE(SameBytes(Read("a.mp3"), expected));
    EXPECT_TRUE(SameBytes(Read("b.mp3"), expected));
  }
}

TEST_F(ToolTest, ListsTheGenresAsJsonLines) {
  const ProcessResult text = Run({"-L"});
  const ProcessResult lines = Run({"-L", "--json"});
  EXPECT_EQ(lines.nExitCode, 0) << lines.err;
  EXPECT_EQ(lines.err, "");
  // The same genres as the text list ("%3d  Name"), in the same order.
  std::vector<json> expected;
  std::istringstream in(text.out);
  for (std::string line; std::getline(in, line);) {
    expected.push_back({{"number", std::stoi(line.substr(0, 3))}, {"name", line.substr(5)}});
  }
  ASSERT_EQ(expected.size(), 192u);
  EXPECT_EQ(JsonLines(lines.out), expected);
  EXPECT_EQ(JsonLines(lines.out).at(17), json::parse(R"({"number":17,"name":"Rock"})"));
}

}  // namespace
}  // namespace cli_test
