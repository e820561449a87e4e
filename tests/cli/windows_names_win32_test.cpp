// The names Windows users type: wildcards the tool expands itself, /?, the
// final quote PowerShell leaves for a folder's closing backslash, a bare
// drive, forward slashes, device names, and -r in the order dir shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;

// The "file" of each JSON line.
std::vector<std::string> FilesShown(const std::string& out) {
  std::vector<std::string> files;
  // Lines that report an error carry "file" too, so a failed name is listed here like one that was
  // read; the exit code tells them apart.
  for (const nlohmann::json& line : JsonLines(out)) files.push_back(line["file"].get<std::string>());
  return files;
}

// Gives each test the same small tree in a fresh work folder: names in both letter cases, one
// beyond ASCII, two levels of folders and one file without the .mp3 extension.
class WindowsNamesTest : public ToolTest {
 protected:
  void SetUp() override {
    // notes.txt gets the same tagged bytes as the rest, so only its name can keep it out of a
    // listing.
    for (const char* name : {"b.mp3", "A.mp3", "notes.txt", "sub/d.mp3", "sub/deep/e.mp3",
                             "Привет.mp3"}) {
      Write(name, Frames(1) + Block({"T", "", "", "", "", 1, 12}));
    }
  }
  // The names come last, so a test can put -r at the head of them. With -q the summary line is
  // left out of stderr.
  ProcessResult Show(Args names) const {
    Args args = {"--json", "--fields=track", "-q"};
    args.insert(args.end(), names.begin(), names.end());
    return Run(args);
  }
};

TEST_F(WindowsNamesTest, WildcardsInTheLastComponentAreExpandedInListingOrder) {
  struct Row {
    Args names;
    std::vector<std::string> files;
  };
  // Order ignores letter case, so "A.mp3" precedes "b.mp3", and Cyrillic follows ASCII. Matching
  // ignores case too: "?.MP3" finds both one-letter names. A file named twice is shown twice, as
  // the last row has it with "b.mp3".
  const Row rows[] = {
      {{"*.mp3"}, {"A.mp3", "b.mp3", "Привет.mp3"}},
      {{"?.MP3"}, {"A.mp3", "b.mp3"}},
      {{"*"}, {"A.mp3", "b.mp3", "notes.txt", "Привет.mp3"}},  // files only without -r
      {{"sub\\*.mp3"}, {"sub\\d.mp3"}},
      {{"sub/*.mp3"}, {"sub/d.mp3"}},  // the slashes given are kept
      {{"-r", "s*"}, {"sub\\d.mp3", "sub\\deep\\e.mp3"}},
      {{"b.mp3", "*.mp3"}, {"b.mp3", "A.mp3", "b.mp3", "Привет.mp3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.names[0]);
    const ProcessResult result = Show(row.names);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(FilesShown(result.out), row.files);
  }
}

TEST_F(WindowsNamesTest, PatternThatMatchesNothingFailsByItsName) {
  // One run reads and one writes: in both, the failed pattern comes first and must not stop the
  // file after it.
  for (const Args& args : {Args{"--json", "*.flac", "b.mp3"}, Args{"--title=x", "*.flac", "b.mp3"}}) {
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_TRUE(Contains(result.err, "id3v1tag: *.flac: no file matches this pattern\n")) << result.err;
    EXPECT_TRUE(Contains(result.err, "1 failed")) << result.err;
  }
  // The title starts at byte 3 of the 128-byte block that ends the file, hence 125 bytes from the
  // end.
  EXPECT_EQ(Read("b.mp3").substr(Read("b.mp3").size() - 125, 1), "x");  // the other file written
}

TEST_F(WindowsNamesTest, QuestionMarkAsksForTheHelp) {
  const ProcessResult help = Run({"--help"});
  for (const char* alias : {"/?", "-?"}) {
    const ProcessResult result = Run({alias});
    EXPECT_EQ(result.nExitCode, 0) << alias;
    EXPECT_EQ(result.out, help.out) << alias;
  }
  // After "--" it is a name.
  EXPECT_EQ(Run({"--", "-?"}).nExitCode, 1);
}

TEST_F(WindowsNamesTest, FinalQuoteStandsForTheFoldersBackslash) {
  // "sub\" on the command line arrives as sub" (the runner quotes so that
  // the tool receives exactly that, as from PowerShell).
  const ProcessResult result = Show({"-r", "sub\""});
  // A quote cannot occur in a Windows file name, so reading it as a backslash hides no real
  // folder.
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_EQ(FilesShown(result.out), (std::vector<std::string>{"sub\\d.mp3", "sub\\deep\\e.mp3"}));
}

TEST_F(WindowsNamesTest, FolderNamesKeepTheirKindOfSlash) {
  struct Row {
    std::string folder;
    std::vector<std::string> files;
  };
  const Row rows[] = {
      {"sub", {"sub\\d.mp3", "sub\\deep\\e.mp3"}},
      {"sub/", {"sub/d.mp3", "sub/deep/e.mp3"}},
      {"./sub", {"./sub/d.mp3", "./sub/deep/e.mp3"}},
      {".\\sub/", {".\\sub\\d.mp3", ".\\sub\\deep\\e.mp3"}},  // mixed: backslashes throughout
  };
  for (const Row& row : rows) {
    const ProcessResult result = Show({"-r", row.folder});
    EXPECT_EQ(result.nExitCode, 0) << row.folder << result.err;
    EXPECT_EQ(FilesShown(result.out), row.files) << row.folder;
  }
}

TEST_F(WindowsNamesTest, BareDriveIsItsCurrentFolder) {
  // The work folder is the current folder of its drive.
  const std::string drive = Utf8Of(Path("")).substr(0, 2);
  // A work folder on a network share has no drive letter; the test stops here instead of walking
  // some other name.
  ASSERT_EQ(drive[1], ':');
  const ProcessResult result = Show({"-r", drive});
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  const std::vector<std::string> files = FilesShown(result.out);
  // The five .mp3 files of the tree; the walk passes over notes.txt, which the "*" pattern does
  // list.
  ASSERT_EQ(files.size(), 5u);
  // No slash follows the colon: "C:A.mp3" is relative to the drive's current folder, while
  // "C:\A.mp3" would be in its root.
  EXPECT_EQ(files[0], drive + "A.mp3");
  EXPECT_EQ(files[3], drive + "sub\\deep\\e.mp3");
}

TEST_F(WindowsNamesTest, RecursiveListingIsInTheOrderDirShows) {
  // Names chosen so that byte order would differ: it would give A1, B0, _x, a2, b. Compared as
  // capitals, "B.MP3" precedes "B0.MP3" because '.' sorts before '0', and '_' follows every
  // letter.
  for (const char* name : {"order/a2.mp3", "order/A1.mp3", "order/b.mp3", "order/B0.mp3",
                           "order/_x.mp3"}) {
    Write(name, Frames(1));
  }
  const ProcessResult result = Show({"-r", "order"});
  EXPECT_EQ(FilesShown(result.out),
            (std::vector<std::string>{"order\\A1.mp3", "order\\a2.mp3", "order\\b.mp3",
                                      "order\\B0.mp3", "order\\_x.mp3"}));
}

TEST_F(WindowsNamesTest, PathsOverTheOldLimitAreReadWrittenAndWalked) {
  // Each pass adds 41 characters, a slash and a 40-letter folder, so the whole path outgrows the
  // classic 260-character limit while each component stays well below its own limit of 255.
  std::string deep = "long";
  while (Utf8Of(Path(deep)).size() < 300) deep += "/" + std::string(40, 'f');
  const std::string name = deep + "/song.mp3";
  Write(name, Frames(1) + Block({"Old", "", "", "", "", 1, 12}));
  ASSERT_GT(Utf8Of(Path(name)).size(), 300u);
  EXPECT_EQ(Run({"-q", "--title=New", name}).nExitCode, 0);
  const ProcessResult shown = Show({"-r", "long"});
  EXPECT_EQ(shown.nExitCode, 0) << shown.err;
  ASSERT_EQ(FilesShown(shown.out).size(), 1u);
  EXPECT_EQ(Read(name).substr(Read(name).size() - 125, 3), "New");
}

TEST_F(WindowsNamesTest, DeviceNamesAreNotFiles) {
  // Letter case, an extension, a space before it and a leading folder do not make a device name an
  // ordinary one.
  for (const char* name : {"CON", "nul.mp3", "sub\\Com1 .mp3", "aux"}) {
    const ProcessResult result = Run({"-q", name});
    EXPECT_EQ(result.nExitCode, 1) << name;
    EXPECT_EQ(result.err, std::string("id3v1tag: ") + name + ": is a device, not a file\n");
  }
  const ProcessResult written = Run({"-q", "--title=x", "NUL"});
  EXPECT_EQ(written.err, "id3v1tag: NUL: is a device, not a file\n");
}

}  // namespace
}  // namespace cli_test
