// id3v1tag run as a child process on small MPEG files, as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// The common starting tag: seven fields given as title, artist, album, year, comment, track and
// genre. The comment is 16 bytes long, so it leaves the tag's two shared bytes free for track 7.
// Genre 79 is shown as "Hard Rock" by the shipped genre list, and many expected results below
// repeat these values, so a change here has to be carried through to them.
const Id3v1 kFull{"Quiet Morning", "The Zero Bytes", "Silent Frames", "2024",
                  "Made by the test", 7, 79};

// ---- Command line -------------------------------------------------------------

TEST_F(ToolTest, HelpVersionAndBadUsage) {
  struct Row {
    Args args;
    int nExit;
    std::string out;  // part of stdout
    std::string err;  // part of stderr
    // Bytes that are no UTF-8 reach a program only on POSIX; Windows passes
    // the command line as UTF-16.
    bool bPosixOnly = false;
  };
  const Row rows[] = {
      {{"--help"}, 0, "Usage: id3v1tag [OPTION]... FILE...", ""},
      {{"-h"}, 0, "Exit status: 0 success, 1 some files failed, 2 bad usage.", ""},
      {{"-?"}, 0, "Usage: id3v1tag [OPTION]... FILE...", ""},
      {{"--version"},
       0,
       "id3v1tag " MEMID3V1_VERSION "\nmodule: Memory block parser of ID3V1 tags. 1.00\n",
       ""},
      {{}, 2, "", "id3v1tag: no files given\n"},
      {{"--bogus", "a.mp3"}, 2, "", "unknown option --bogus"},
      {{"-rx", "a.mp3"}, 2, "", "unknown option -x"},
      {{"a.mp3", "--title"}, 2, "", "option --title needs a value"},
      {{"--json=yes", "a.mp3"}, 2, "", "option --json takes no value"},
      {{"--track=256", "a.mp3"}, 2, "", "the track must be a number from 0 to 255"},
      {{"--track", "seven", "a.mp3"}, 2, "", "the track must be a number from 0 to 255"},
      {{"--year=12345", "a.mp3"}, 2, "", "the year must be a number from 1 to 9999"},
      {{"--year=0", "a.mp3"}, 2, "", "the year must be a number from 1 to 9999"},
      {{"--year=20x4", "a.mp3"}, 2, "", "the year must be a number from 1 to 9999"},
      {{"--title=\xC3\x28", "a.mp3"}, 2, "", "the title is not valid UTF-8 text", true},
      {{"--fields=title,bogus", "a.mp3"}, 2, "", "unknown field \"bogus\" in --fields"},
      {{"--fields=", "a.mp3"}, 2, "", "unknown field \"\" in --fields"},
      {{"--remove", "--title=x", "a.mp3"}, 2, "", "--remove cannot be combined"},
      {{"--json", "--artist=x", "a.mp3"}, 2, "", "--json and --fields apply only when showing"},
      {{"--fields=title", "--remove", "a.mp3"}, 2, "", "--json and --fields apply only"},
      {{"--copy-from=", "a.mp3"}, 2, "", "--copy-from needs a file name"},
      {{"--genre=No Such Genre", "a.mp3"}, 2, "",
       "id3v1tag: genre \"No Such Genre\" is not in the genre list (DbParams.ini beside the tool)\n"},
      {{"--genre=200", "a.mp3"}, 2, "",
       "id3v1tag: genre 200 is not in the genre list (DbParams.ini beside the tool)\n"},
      {{"--help"}, 0, "  -y, --year=YEAR        1 to 9999; empty clears it\n", ""},
      {{"--co=x", "a.mp3"}, 2, "",
       "id3v1tag: option --co is ambiguous (--copy-from, --comment, --code-page)\n"},
      {{"--re", "a.mp3"}, 2, "", "id3v1tag: option --re is ambiguous (--recursive, --remove)\n"},
      {{"--jso=1", "a.mp3"}, 2, "", "id3v1tag: option --json takes no value\n"},
      {{"a.mp3", "--tit"}, 2, "", "id3v1tag: option --title needs a value\n"},
      {{"a.mp3", "-qt"}, 2, "", "id3v1tag: option -t needs a value\n"},
      {{"--=x", "a.mp3"}, 2, "", "id3v1tag: unknown option --\n"},
      {{"-T", "3/x", "a.mp3"}, 2, "", "the track must be a number from 0 to 255 (\"3/x\")"},
      {{"-T", "/12", "a.mp3"}, 2, "", "the track must be a number from 0 to 255 (\"/12\")"},
      {{"-T", "256/300", "a.mp3"}, 2, "", "the track must be a number from 0 to 255"},
      {{"-L", "a.mp3"}, 2, "", "id3v1tag: --list-genres takes no file names\n"},
  };
  const std::string audio = Frames(3);
  Write("a.mp3", audio);
  const bool windows = ProgramFileName("x") != "x";
  for (const Row& row : rows) {
    if (row.bPosixOnly && windows) continue;
    std::string line;
    for (const std::string& arg : row.args) line += arg + " ";
    SCOPED_TRACE(line);
    const ProcessResult result = Run(row.args);
    EXPECT_EQ(result.nExitCode, row.nExit);
    EXPECT_TRUE(Contains(result.out, row.out)) << result.out;
    EXPECT_TRUE(Contains(result.err, row.err)) << result.err;
    if (row.nExit == 2) {
      EXPECT_TRUE(Contains(result.err, "Try 'id3v1tag --help'")) << result.err;
      EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(SameBytes(Read("a.mp3"), audio));  // no file is touched before the options are good
  }
}

// One command line mixes the four forms so that they are also tested against each other. Without
// "--", the leading dash of -odd.mp3 would have it read as bundled short flags.
TEST_F(ToolTest, OptionForms) {
  // --name=value, --name value, bundled short flags and "--" before a name
  // that starts with a dash.
  Write("-odd.mp3", Frames(2) + Block(kFull));
  const ProcessResult result = Run({"-rq", "--fields", "title", "--json", "--", "-odd.mp3"});
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");  // -q: no summary
  // Compared as a whole string, so this also fixes the compact spacing, the order of file before
  // tag, and the single line feed that ends a JSON line.
  EXPECT_EQ(result.out, "{\"file\":\"-odd.mp3\",\"tag\":{\"title\":\"Quiet Morning\"}}\n");
}

// ---- Showing -------------------------------------------------------------------

TEST_F(ToolTest, ShowsAlignedText) {
  Write("full.mp3", Frames(3) + Block(kFull));
  Write("bare.mp3", Frames(3));
  const ProcessResult result = Run({"full.mp3", "bare.mp3"});
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "full.mp3\n"
            "  title:   Quiet Morning\n"
            "  artist:  The Zero Bytes\n"
            "  album:   Silent Frames\n"
            "  year:    2024\n"
            "  comment: Made by the test\n"
            "  track:   7\n"
            "  genre:   Hard Rock (79)\n"
            "\n"
            "bare.mp3: no ID3v1 tag\n");
  EXPECT_EQ(result.err, "id3v1tag: 2 read, 0 changed, 0 failed\n");
}

// A raw escape byte in a tag could drive the user's terminal; ESC [2J, for instance, clears the
// screen. The text output must therefore spell it as the four characters \x1B and a tab as \t.
TEST_F(ToolTest, ShowsControlCharactersEscaped) {
  Write("odd.mp3", Frames(1) + Block({"a\x1b[2Jb", "tab\there", "", "", "", 1, 12}));
  const ProcessResult result = Run({"--fields=title,artist", "odd.mp3"});
  // With two fields selected the padding follows the longest of those two: "artist: " takes 8
  // characters, so "title:" gets two spaces here, not the three of the full listing.
  EXPECT_EQ(result.out, "odd.mp3\n  title:  a\\x1B[2Jb\n  artist: tab\\there\n");
}

TEST_F(ToolTest, MessagesEscapeControlCharactersAsTheOutputDoes) {
  // A name or an argument that would clear the terminal, in each kind of
  // message on stderr.
  const std::string odd = "x\x1b[2J.mp3";
  const std::string shown = "x\\x1B[2J.mp3";
  struct Row {
    const char* name;
    Args args;
    std::string err;  // part of stderr
  };
  const Row rows[] = {
      {"a file that fails", {odd}, "id3v1tag: " + shown + ": "},
      {"a file given to copy from", {"--copy-from=" + odd, "a.mp3"}, "id3v1tag: " + shown + ": "},
      {"a usage error", {"--bogus\x1b[2J", "a.mp3"}, "unknown option --bogus\\x1B[2J\n"},
      {"a warning", {"--title=" + std::string(31, 'T'), "--", "-\xC2\x85.mp3"},  // U+0085, allowed on Windows
       "id3v1tag: warning: -\\u0085.mp3: the title was cut"},
  };
  Write("a.mp3", Frames(1));
  Write("-\xC2\x85.mp3", Frames(1));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ProcessResult result = Run(row.args);
    EXPECT_TRUE(Contains(result.err, row.err)) << result.err;
    for (const char c : result.err) {
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << result.err;
    }
  }
}

TEST_F(ToolTest, ShowsJsonLines) {
  Write("v11.mp3", Frames(3) + Block(kFull));
  Write("v10.mp3", Frames(3) + Block({"Old", "", "", "1999",
                                      "A comment that uses all thirty", -1, 255}));
  Write("bare.mp3", Frames(3));
  Write("short.mp3", "TAG");
  const ProcessResult result = Run({"--json", "v11.mp3", "v10.mp3", "bare.mp3", "short.mp3",
                                    "missing.mp3"});
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_TRUE(Contains(result.err, "id3v1tag: missing.mp3: no such file\n")) << result.err;
  EXPECT_TRUE(Contains(result.err, "id3v1tag: 4 read, 0 changed, 1 failed\n")) << result.err;
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(lines[0], json::parse(R"({"file":"v11.mp3","tag":{"title":"Quiet Morning",
      "artist":"The Zero Bytes","album":"Silent Frames","year":"2024",
      "comment":"Made by the test","track":7,"genre":"Hard Rock","genre_number":79}})"));
  // ID3v1.0: no track, a 30-byte comment; genre 255 is none.
  EXPECT_EQ(lines[1], json::parse(R"({"file":"v10.mp3","tag":{"title":"Old","artist":"",
      "album":"","year":"1999","comment":"A comment that uses all thirty","track":null,
      "genre":null}})"));
  EXPECT_EQ(lines[2], json::parse(R"({"file":"bare.mp3","tag":null})"));
  EXPECT_EQ(lines[3], json::parse(R"({"file":"short.mp3","tag":null})"));
  EXPECT_EQ(lines[4], json::parse(R"({"file":"missing.mp3","error":"no such file"})"));
}

TEST_F(ToolTest, FieldSelection) {
  struct Row {
    std::string fields;
    std::vector<std::string> keys;  // in output order
  };
  const Row rows[] = {
      {"artist,year", {"artist", "year"}},
      {"genre", {"genre", "genre_number"}},
      {"track,title,track", {"track", "title"}},
      {"comment,album,title,artist,year,genre,track",
       {"comment", "album", "title", "artist", "year", "genre", "genre_number", "track"}},
  };
  Write("full.mp3", Frames(2) + Block(kFull));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fields);
    const ProcessResult result = Run({"--json", "--fields=" + row.fields, "full.mp3"});
    ASSERT_EQ(result.nExitCode, 0) << result.err;
    const std::vector<json> lines = JsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = lines[0]["tag"].begin(); it != lines[0]["tag"].end(); ++it) {
      keys.push_back(it.key());
    }
    // nlohmann's json sorts keys, so the order is checked on the raw line.
    std::vector<std::string> sortedKeys = row.keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    EXPECT_EQ(keys, sortedKeys);
    size_t at = 0;
    for (const std::string& key : row.keys) {
      const size_t found = result.out.find("\"" + key + "\":", at);
      EXPECT_NE(found, std::string::npos) << key;
      at = found;
    }
    EXPECT_EQ(lines[0]["tag"].value("title", "Quiet Morning"), "Quiet Morning");
    EXPECT_EQ(lines[0]["tag"].value("genre", "Hard Rock"), "Hard Rock");
  }
}

// ---- Writing -------------------------------------------------------------------

json ShownTag(const ProcessResult& result) {
  // Gives the tag from a run that printed a single JSON line. For no line or several it returns
  // null, which is unequal to any expected object, so the caller's comparison fails rather than
  // reading a line that is not there.
  const std::vector<json> lines = JsonLines(result.out);
  return lines.size() == 1 ? lines[0]["tag"] : json();
}

TEST_F(ToolTest, WritesFields) {
  struct Row {
    const char* name;
    bool bTagged;  // starts with kFull's tag
    Args args;
    json expected;  // the tag shown afterwards
  };
  const Row rows[] = {
      {"adds a tag", false,
       {"--title=Quiet Morning", "--artist", "The Zero Bytes", "--album=Silent Frames",
        "--year=2024", "--comment=Made by the test", "--track=7", "--genre=79"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"2024","comment":"Made by the test","track":7,
           "genre":"Hard Rock","genre_number":79})")},
      {"adds a tag with one field, the rest empty, no genre", false, {"--artist=Solo"},
       json::parse(R"({"title":"","artist":"Solo","album":"","year":"","comment":"",
           "track":null,"genre":null})")},
      {"changes one field", true, {"--title=New"},
       json::parse(R"({"title":"New","artist":"The Zero Bytes","album":"Silent Frames",
           "year":"2024","comment":"Made by the test","track":7,"genre":"Hard Rock",
           "genre_number":79})")},
      {"genre by name, any case and spacing", true, {"--genre=dance  hall"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"2024","comment":"Made by the test","track":7,
           "genre":"Dance Hall","genre_number":125})")},
      {"first genre of the list", true, {"--genre=0"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"2024","comment":"Made by the test","track":7,
           "genre":"Blues","genre_number":0})")},
      {"last genre of the list", true, {"--genre=191"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"2024","comment":"Made by the test","track":7,
           "genre":"Psybient","genre_number":191})")},
      {"a long comment keeps the track", true, {"--comment=A comment of 28 bytes here!"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"2024","comment":"A comment of 28 bytes here!",
           "track":7,"genre":"Hard Rock","genre_number":79})")},
      {"clears year, track and title", true, {"--year=", "--track=", "--title="},
       json::parse(R"({"title":"","artist":"The Zero Bytes","album":"Silent Frames",
           "year":"","comment":"Made by the test","track":null,"genre":"Hard Rock",
           "genre_number":79})")},
      {"track with leading zeros", true, {"--track=007", "--year=99"},
       json::parse(R"({"title":"Quiet Morning","artist":"The Zero Bytes",
           "album":"Silent Frames","year":"99","comment":"Made by the test","track":7,
           "genre":"Hard Rock","genre_number":79})")},
  };
  const std::string audio = Frames(4);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", audio + (row.bTagged ? Block(kFull) : ""));
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult write = Run(args);
    EXPECT_EQ(write.nExitCode, 0) << write.err;
    EXPECT_EQ(write.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
    const std::string bytes = Read("song.mp3");
    ASSERT_EQ(bytes.size(), audio.size() + 128);
    EXPECT_EQ(bytes.substr(0, audio.size()), audio);  // the audio data is untouched
    EXPECT_EQ(bytes.substr(audio.size(), 3), "TAG");
    EXPECT_EQ(ShownTag(Run({"--json", "song.mp3"})), row.expected);
  }
}

TEST_F(ToolTest, WriteKeepsEveryByteItDoesNotWrite) {
  // The field written loses its old bytes (tests/cli/everyday_options_test.cpp
  // has more); every field that is not given keeps its bytes.
  Id3v1 old = kFull;
  // Deliberately longer than the new title: if only the three bytes of "New" were written, the
  // rest of this text would remain in the field and the byte comparison would show it.
  old.title = "An old title of twenty-two";
  std::string block = Block(old);
  const std::string audio = Frames(5);
  Write("song.mp3", audio + block);
  const ProcessResult result = Run({"--title=New", "song.mp3"});
  ASSERT_EQ(result.nExitCode, 0) << result.err;
  std::string expected = audio + block;
  // Builds the expected file by hand. The title field follows the three bytes of "TAG" and is 30
  // bytes wide, so it is replaced from offset 3 with "New" and 27 zero bytes, which together make
  // 30 again and leave the later fields where they were.
  expected.replace(audio.size() + 3, 30, "New" + std::string(27, '\0'));
  EXPECT_TRUE(SameBytes(Read("song.mp3"), expected));

  // Writing the same value again changes nothing.
  const ProcessResult again = Run({"--title=New", "song.mp3"});
  // A write that has nothing to do is a success. It counts as read but not as changed, so
  // repeating a command can be recognised from the summary.
  EXPECT_EQ(again.nExitCode, 0);
  EXPECT_EQ(again.err, "id3v1tag: 1 read, 0 changed, 0 failed\n");
  EXPECT_TRUE(SameBytes(Read("song.mp3"), expected));
}

TEST_F(ToolTest, TooLongTextIsCutWithAWarning) {
  Write("song.mp3", Frames(2));
  // 40 ASCII characters, one byte each, for a field of 30. What remains is "A title that is longer
  // than th".
  const std::string title = "A title that is longer than thirty bytes";
  const ProcessResult result = Run({"--title=" + title, "song.mp3"});
  // Cutting is a warning and not a failure: the exit code stays 0 and the shortened title is
  // stored. The warning quotes the text as kept, which must match what the second run reads back.
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_TRUE(Contains(result.err, "id3v1tag: warning: song.mp3: the title was cut to fit "
                                   "the tag: \"" + title.substr(0, 30) + "\"\n"))
      << result.err;
  EXPECT_EQ(ShownTag(Run({"--json", "--fields=title", "song.mp3"})),
            json::parse("{\"title\":\"" + title.substr(0, 30) + "\"}"));
}

TEST_F(ToolTest, CommentAndTrackShareTwoBytes) {
  // Bytes 125 and 126 end the comment or hold the track number.
  struct Row {
    const char* name;
    Args args;
    json expected;
    std::string warning;  // part of stderr, or empty for none
  };
  const std::string thirty = "This comment has thirty bytes!";
  const Row rows[] = {
      {"a long comment keeps the file's track", {"--comment=" + thirty},
       {{"comment", thirty.substr(0, 28)}, {"track", 7}},
       "warning: song.mp3: the comment was cut to fit the tag: \"" + thirty.substr(0, 28)},
      {"a track given with it wins", {"--comment=" + thirty, "--track=9"},
       {{"comment", thirty.substr(0, 28)}, {"track", 9}}, "the comment was cut to fit"},
      {"a cleared track leaves all 30 bytes to the comment", {"--comment=" + thirty, "--track="},
       {{"comment", thirty}, {"track", nullptr}}, ""},
      {"so does track 0", {"--track=0", "--comment=" + thirty},
       {{"comment", thirty}, {"track", nullptr}}, ""},
      {"a short comment with a cleared track", {"--comment=Short", "--track="},
       {{"comment", "Short"}, {"track", nullptr}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Write("song.mp3", Frames(1) + Block(kFull));
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    if (row.warning.empty()) {
      EXPECT_EQ(result.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
    } else {
      EXPECT_TRUE(Contains(result.err, row.warning)) << result.err;
    }
    EXPECT_EQ(ShownTag(Run({"--json", "--fields=comment,track", "song.mp3"})), row.expected);
  }
}

TEST_F(ToolTest, NonAsciiNamesAndText) {
  // The name mixes a two-byte and two three-byte UTF-8 characters with a space. The file must be
  // found under it and the JSON must give it back unchanged.
  const std::string name = "M\xC3\xBCsik \xE6\x97\xA5\xE6\x9C\xAC.mp3";  // Müsik 日本.mp3
  const std::string audio = Frames(2);
  Write(name, audio);
  const ProcessResult write = Run({"--title=Caf\xC3\xA9", name});  // Café
  EXPECT_EQ(write.nExitCode, 0) << write.err;
  const ProcessResult show = Run({"--json", "--fields=title", name});
  EXPECT_EQ(show.nExitCode, 0) << show.err;
  // Title and name come back as UTF-8 even though the tag holds the title in its code page, where
  // é is the single byte E9. at(0) throws when no line was printed, which fails the test without
  // an invalid access.
  EXPECT_EQ(JsonLines(show.out).at(0),
            json::parse("{\"file\":\"" + name + "\",\"tag\":{\"title\":\"Caf\xC3\xA9\"}}"));

  // Text that the tag's code page cannot hold is refused, never stored as
  // something else. The tool runs in the C.UTF-8 locale
  // (tests/cli/CMakeLists.txt), whose code page, Windows-1252, has no Japanese.
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";
  // Taken after the title was written, so the comparison below shows that a refused artist leaves
  // the existing tag alone as well as the audio.
  const std::string before = Read(name);
  const ProcessResult other = Run({"--artist=" + japanese, name});
  EXPECT_EQ(other.nExitCode, 1);
  EXPECT_TRUE(Contains(other.err, "the artist cannot be stored as given")) << other.err;
  EXPECT_TRUE(SameBytes(Read(name), before));
}

TEST_F(ToolTest, NamesThatAreNotUtf8AlsoComeInHex) {
  // caf\xE8.mp3 and caf\xE9.mp3 both read caf\uFFFD.mp3: "file_hex" tells
  // them apart. Bytes that are no UTF-8 reach a program only on POSIX; on
  // Windows a name may hold a lone surrogate, whose UTF-16LE is given.
  const bool windows = ProgramFileName("x") != "x";
  const struct {
    const char* label;
    std::string name;
    std::string file;  // "file" of the line
    bool bMade;        // the file exists
    const char* hex;   // null: a UTF-8 name, no "file_hex"
    const char* windowsHex;  // null: the row is for POSIX only
  } rows[] = {
      {"a Latin-1 name", "caf\xE8.mp3", "caf\uFFFD.mp3", true, "636166e82e6d7033", nullptr},
      {"another Latin-1 name", "caf\xE9.mp3", "caf\uFFFD.mp3", true, "636166e92e6d7033",
       nullptr},
      {"a lone surrogate (WTF-8 on Windows)", "caf\xED\xA0\x80.mp3",
       "caf\uFFFD\uFFFD\uFFFD.mp3", false, "636166eda0802e6d7033",
       "63006100660000d82e006d0070003300"},
      {"UTF-8", "caf\xC3\xA9.mp3", "caf\xC3\xA9.mp3", true, nullptr, ""},
  };
  Args args = {"--json"};
  std::vector<json> expected;
  for (const auto& row : rows) {
    if (windows && row.windowsHex == nullptr) continue;
    if (row.bMade) Write(row.name, Frames(1));
    args.push_back(row.name);
    json line = {{"file", row.file}};
    if (row.hex != nullptr) line["file_hex"] = windows ? row.windowsHex : row.hex;
    if (row.bMade) {
      line["tag"] = nullptr;
    } else {
      line["error"] = "no such file";
    }
    expected.push_back(line);
  }
  const ProcessResult result = Run(args);
  EXPECT_EQ(JsonLines(result.out), expected) << result.out;
  if (windows) return;
  // The names -r builds: the folder's and the file's bytes.
  const ProcessResult walked = Run({"-r", "--json", "."});
  std::vector<std::string> hexes;
  for (const json& line : JsonLines(walked.out)) {
    hexes.push_back(line.contains("file_hex") ? line["file_hex"].get<std::string>() : "-");
  }
  EXPECT_EQ(hexes, (std::vector<std::string>{"-", "2e2f636166e82e6d7033", "2e2f636166e92e6d7033"}))
      << walked.out;
}

TEST_F(ToolTest, ReadsTheGenreListBesideItself) {
  // A list of its own beside the tool: key 5 repeats the name of key 1, so
  // the module stores 1 for it.
  const fs::path list = InstallDir() / "DbParams.ini";
  const std::string shipped = ReadFile(list);
  struct Restore {
    fs::path path;
    std::string content;
    ~Restore() { std::ofstream(path, std::ios::binary | std::ios::trunc) << content; }
  } restore{list, shipped};
  std::ofstream(list, std::ios::binary | std::ios::trunc)
      << "[Genre]\ncount=5\n1=Rock\n2=Two Words\n5=rock\n";
  Write("song.mp3", Frames(1) + Block(kFull));

  EXPECT_EQ(ShownTag(Run({"--json", "--fields=genre", "song.mp3"})),
            json::parse(R"({"genre":null,"genre_number":79})"));  // 79 has no key now
  const ProcessResult twin = Run({"--genre=5", "song.mp3"});
  EXPECT_EQ(twin.nExitCode, 2);
  EXPECT_TRUE(Contains(twin.err, "id3v1tag: genre 5 (\"rock\") cannot be written: the module "
                                 "would store genre 1 (\"Rock\")\n"))
      << twin.err;
  const ProcessResult spaced = Run({"--genre=twowords", "song.mp3"});
  EXPECT_EQ(spaced.nExitCode, 0) << spaced.err;
  EXPECT_EQ(ShownTag(Run({"--json", "--fields=genre", "song.mp3"})),
            json::parse(R"({"genre":"Two Words","genre_number":2})"));

  fs::remove(list);  // without a list no genre can be written
  const ProcessResult none = Run({"--genre=79", "song.mp3"});
  EXPECT_EQ(none.nExitCode, 1);
  EXPECT_TRUE(Contains(none.err, "the genre list cannot be read (no such file)")) << none.err;
}

// ---- Removing and copying --------------------------------------------------------

TEST_F(ToolTest, RemovesTagsOnly) {
  // All three files end up without a tag, but only the first had one to lose. The 3-byte file
  // checks that looking for a tag does not need 128 bytes to be there.
  const std::string audio = Frames(3);
  Write("tagged.mp3", audio + Block(kFull));
  Write("bare.mp3", audio);
  Write("short.mp3", "ID3");
  const ProcessResult result = Run({"--remove", "tagged.mp3", "bare.mp3", "short.mp3"});
  // A file with nothing to remove is mentioned on stderr and counted as read, but it does not
  // spoil the exit code.
  EXPECT_EQ(result.nExitCode, 0) << result.err;
  EXPECT_TRUE(SameBytes(Read("tagged.mp3"), audio));
  EXPECT_TRUE(SameBytes(Read("bare.mp3"), audio));
  EXPECT_TRUE(SameBytes(Read("short.mp3"), "ID3"));
  EXPECT_TRUE(Contains(result.err, "id3v1tag: bare.mp3: no ID3v1 tag, nothing removed\n"));
  EXPECT_TRUE(Contains(result.err, "id3v1tag: 3 read, 1 changed, 0 failed\n")) << result.err;
}

TEST_F(ToolTest, CopiesATag) {
  const std::string audio = Frames(2);
  const std::string source = Block(kFull);
  Write("source.mp3", Frames(1) + source);
  // This tag differs from the source's in several fields, so a copy that merged the two or filled
  // only empty fields would not give the source's bytes.
  Write("tagged.mp3", audio + Block({"Other", "Tag", "", "", "", 1, 3}));
  Write("bare.mp3", audio);
  const ProcessResult copy = Run({"--copy-from=source.mp3", "tagged.mp3", "bare.mp3"});
  EXPECT_EQ(copy.nExitCode, 0) << copy.err;
  EXPECT_TRUE(SameBytes(Read("tagged.mp3"), audio + source));  // the 128 bytes, as they are
  EXPECT_TRUE(SameBytes(Read("bare.mp3"), audio + source));

  // Field options change the copy.
  const ProcessResult changed = Run({"--copy-from", "source.mp3", "--album=Elsewhere", "bare.mp3"});
  EXPECT_EQ(changed.nExitCode, 0) << changed.err;
  // The expectation is derived from the source as the tool shows it, with just the album replaced,
  // so it stays right if kFull changes.
  json expected = ShownTag(Run({"--json", "source.mp3"}));
  expected["album"] = "Elsewhere";
  EXPECT_EQ(ShownTag(Run({"--json", "bare.mp3"})), expected);

  // A source without a tag stops the run before any file is touched.
  const ProcessResult none = Run({"--copy-from=tagged-not.mp3", "tagged.mp3"});
  EXPECT_EQ(none.nExitCode, 1);
  EXPECT_TRUE(Contains(none.err, "tagged-not.mp3: no such file")) << none.err;
  Write("plain.mp3", audio);
  const ProcessResult plain = Run({"--copy-from=plain.mp3", "tagged.mp3"});
  EXPECT_EQ(plain.nExitCode, 1);
  EXPECT_TRUE(Contains(plain.err, "plain.mp3: no ID3v1 tag to copy")) << plain.err;
  // Checked after both failed runs, so it covers the missing source and the source without a tag.
  EXPECT_TRUE(SameBytes(Read("tagged.mp3"), audio + source));
}

// ---- Many files, directories and bad inputs --------------------------------------

TEST_F(ToolTest, WalksDirectoriesWithRecursive) {
  // The tree tests the choice of files as well as the descent: the extension is matched without
  // regard to case (A.MP3), .mp2 belongs to the audio files, and notes.txt has to be passed over
  // without a word.
  Write("dir/b.mp3", Frames(1) + Block({"B", "", "", "", "", 2, 12}));
  Write("dir/sub/A.MP3", Frames(1) + Block({"A", "", "", "", "", 1, 12}));
  Write("dir/sub/c.mp2", Frames(1));
  Write("dir/notes.txt", "not audio");
  const ProcessResult flat = Run({"--json", "dir"});
  EXPECT_EQ(flat.nExitCode, 1);
  EXPECT_TRUE(Contains(flat.err, "id3v1tag: dir: is a directory (use -r to go into it)\n"));

  const ProcessResult walk = Run({"--json", "--fields=title", "-r", "dir"});
  EXPECT_EQ(walk.nExitCode, 0) << walk.err;
  const std::vector<json> lines = JsonLines(walk.out);
  ASSERT_EQ(lines.size(), 3u) << walk.out;
  // The paths are built with the / operator and compared as paths, because the separator in the
  // output depends on the platform. The files of a folder and its subfolder are expected in name
  // order: b.mp3 comes before sub.
  const std::vector<fs::path> names = {fs::path("dir") / "b.mp3",
                                       fs::path("dir") / "sub" / "A.MP3",
                                       fs::path("dir") / "sub" / "c.mp2"};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(fs::u8path(lines[i]["file"].get<std::string>()), names[i]) << i;
  }
  EXPECT_EQ(lines[0]["tag"]["title"], "B");
  EXPECT_EQ(lines[1]["tag"]["title"], "A");
  EXPECT_TRUE(lines[2]["tag"].is_null());

  // Writing walks the same three files as showing. c.mp2 had no tag and gets one, so it too counts
  // as changed.
  const ProcessResult write = Run({"-r", "--artist=Everyone", "dir"});
  EXPECT_EQ(write.nExitCode, 0) << write.err;
  EXPECT_EQ(write.err, "id3v1tag: 3 read, 3 changed, 0 failed\n");
  EXPECT_TRUE(SameBytes(Read("dir/notes.txt"), "not audio"));
}

// A large folder is sorted in runs of names while it is listed, and the runs
// are merged as the walk goes (the test build sorts runs of a few names):
// still every audio file once, in name order, whatever order the system
// lists them in.
TEST_F(ToolTest, AFileUnderSeveralNamesIsChangedAndCountedOnce) {
  // One file reached by several names: the dry run and the run count it
  // once, under the first name, and the dry run shows it once.
  struct Row {
    const char* name;
    std::function<bool(const fs::path& file, const fs::path& other)> link;
    Args args;  // before --title
  };
  const Row rows[] = {
      {"a hard link",
       [](const fs::path& file, const fs::path& other) {
         std::error_code error;
         fs::create_hard_link(file, other, error);
         return !error;
       },
       {"-r", "music"}},
      {"a symbolic link",
       [](const fs::path& file, const fs::path& other) {
         std::error_code error;
         fs::create_symlink(file.filename(), other, error);
         return !error;
       },
       {"-r", "music"}},
      {"a name given twice", [](const fs::path&, const fs::path&) { return true; },
       {"music/a.mp3", "music/a.mp3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Path("music"));
    const std::string before = Frames(1) + Block(kFull);
    Write("music/a.mp3", before);
    if (!row.link(Path("music/a.mp3"), Path("music/b.mp3"))) {
      // Symbolic links need a privilege on Windows.
      std::cout << "[   SKIP   ] " << row.name << ": the link cannot be made here\n";
      continue;
    }
    Args args = {"-n", "--json", "--title=New"};  // --json: one line per file shown
    args.insert(args.end(), row.args.begin(), row.args.end());
    const ProcessResult dry = Run(args);
    EXPECT_EQ(dry.nExitCode, 0) << dry.err;
    EXPECT_EQ(dry.err, "id3v1tag: 1 read, 1 would change, 0 failed\n");
    EXPECT_EQ(JsonLines(dry.out).size(), 1u) << dry.out;
    args.erase(args.begin(), args.begin() + 2);
    const ProcessResult real = Run(args);
    EXPECT_EQ(real.nExitCode, 0) << real.err;
    EXPECT_EQ(real.err, "id3v1tag: 1 read, 1 changed, 0 failed\n");
    EXPECT_EQ(ShownTag(Run({"--json", "music/a.mp3"}))["title"], "New");
  }
}

TEST_F(ToolTest, FolderSortedInRunsIsWalkedInNameOrder) {
  const std::string forms[][2] = {{"", ".mp3"}, {"Song ", ".MP3"}, {"song ", ".mp2"},
                                  {"s", ".mp1"}, {"notes ", ".txt"}};
  std::vector<std::string> audio;
  for (int i = 0; i < 100; ++i) {
    const std::string(&form)[2] = forms[i % 5];
    const std::string name = form[0] + std::to_string(i * 37 % 101) + form[1];
    Write("big/" + name, Frames(1));
    if (form[1] != ".txt") audio.push_back(name);
  }
  std::sort(audio.begin(), audio.end(), ListedBefore);
  std::vector<fs::path> expected;
  for (const std::string& name : audio) expected.push_back(fs::path("big") / name);
  for (const char* run : {"run=1", "run=7", "run=64", "run=100"}) {
    SCOPED_TRACE(run);
    const ProcessResult walked = RunWithHooks(run, {"--json", "--fields=title", "-r", "big"});
    EXPECT_EQ(walked.nExitCode, 0) << walked.err;
    std::vector<fs::path> files;
    for (const json& line : JsonLines(walked.out)) {
      files.push_back(fs::u8path(line["file"].get<std::string>()));
    }
    EXPECT_EQ(files, expected);
  }
}

// stderr goes to the test here and not to a terminal. Its exact comparison below therefore fails
// if any progress text is mixed in with the summary.
TEST_F(ToolTest, ManyFilesWithoutTerminalGiveNoProgressLine) {
  Args args = {"--json", "--fields=track"};
  for (int i = 0; i < 120; ++i) {
    const std::string name = "many/" + std::to_string(i) + ".mp3";
    // The index serves as the track number, so the last line can be tied to the last file; 119
    // still fits in the tag's single byte.
    Write(name, Frames(1) + Block({"", "", "", "", "", i, 12}));
    args.push_back(name);
  }
  const ProcessResult result = Run(args);
  EXPECT_EQ(result.nExitCode, 0);
  EXPECT_EQ(result.err, "id3v1tag: 120 read, 0 changed, 0 failed\n");
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 120u);
  EXPECT_EQ(lines[119]["tag"]["track"], 119);
}

// Enough files for the reads to run ahead on other threads: every line comes
// in the order of the files, good and bad ones mixed, in both output forms.
TEST_F(ToolTest, ManyFilesAreShownInTheirOrder) {
  // A real directory for the arguments that name one. It stays empty and is given several times,
  // and each mention has to be reported at its own place.
  fs::create_directories(Path("folder"));
  Args names;
  std::vector<std::string> expected;  // the title, or the message on stderr
  for (int i = 0; i < 700; ++i) {
    const std::string name = "lot/" + std::to_string(i) + ".mp3";
    // The remainders scatter the odd cases among the good files: 8 missing names (5, 102, ...
    // 684), 7 directories (50, ... 632) and 8 files without a tag (7, 96, ... 630). That makes 15
    // failures and 685 files read.
    if (i % 97 == 5) {
      names.push_back("missing" + std::to_string(i) + ".mp3");
      expected.push_back("id3v1tag: " + names.back() + ": no such file\n");
    } else if (i % 97 == 50) {
      names.push_back("folder");
      expected.push_back("id3v1tag: folder: is a directory (use -r to go into it)\n");
    } else if (i % 89 == 7) {
      Write(name, Frames(1));
      names.push_back(name);
      expected.push_back("");  // no tag
    } else {
      // The title carries the index and so identifies the line. The track is taken modulo 256
      // because the index runs up to 699 and a track is one byte.
      Write(name, Frames(1) + Block({"Title " + std::to_string(i), "", "", "", "", i % 256, 12}));
      names.push_back(name);
      expected.push_back("Title " + std::to_string(i));
    }
  }
  Args args = {"--json", "--fields=title"};
  args.insert(args.end(), names.begin(), names.end());
  // This name hides the json alias for the rest of the function, which is why the type is written
  // out as nlohmann::json below.
  const ProcessResult json = Run(args);
  EXPECT_EQ(json.nExitCode, 1);
  const std::vector<nlohmann::json> lines = JsonLines(json.out);
  ASSERT_EQ(lines.size(), names.size());
  std::string errors;
  size_t failed = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(lines[i]["file"], names[i]);
    // rfind with position 0 tests for a prefix. An expected text that starts like a message stands
    // for a failure, an empty one for a file without a tag, and anything else is the title.
    if (expected[i].rfind("id3v1tag: ", 0) == 0) {
      errors += expected[i];
      ++failed;
      EXPECT_TRUE(lines[i].contains("error"));
    } else if (expected[i].empty()) {
      EXPECT_TRUE(lines[i]["tag"].is_null());
    } else {
      EXPECT_EQ(lines[i]["tag"]["title"], expected[i]);
    }
  }
  // The messages in file order too, then the summary.
  EXPECT_EQ(json.err, errors + "id3v1tag: " + std::to_string(names.size() - failed) +
                          " read, 0 changed, " + std::to_string(failed) + " failed\n");

  // The same files as text, and through -r (one folder walked, in name order).
  Args text = {"--fields=title"};
  // The text run repeats the names in the same order, so the expectations built above serve again.
  text.insert(text.end(), names.begin(), names.end());
  const ProcessResult shown = Run(text);
  size_t at = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    // Failures go to stderr in the text form, so they leave no block on stdout to look for.
    if (expected[i].rfind("id3v1tag: ", 0) == 0) continue;
    const std::string block = names[i] + (expected[i].empty() ? ": no ID3v1 tag\n"
                                                              : "\n  title: " + expected[i] + "\n");
    // The search goes on from the end of the previous block, so a block printed too early is not
    // found. The assertion comes before the position is used, as an offset built on npos would be
    // meaningless.
    const size_t found = shown.out.find(block, at);
    ASSERT_NE(found, std::string::npos) << names[i];
    at = found + block.size();
  }
  std::vector<std::string> inLot;  // the files the folder holds, in name order
  for (const std::string& name : names) {
    // Drops the 4 characters of "lot/". The missing names and "folder" lie outside lot, so the
    // walk meets no failure and has to exit with 0.
    if (name.rfind("lot/", 0) == 0) inLot.push_back(name.substr(4));
  }
  // Byte order again, so "10.mp3" comes before "2.mp3"; the walk's order is not the numeric order
  // of the command lines above.
  std::sort(inLot.begin(), inLot.end());
  const ProcessResult walked = Run({"--json", "--fields=title", "-r", "lot"});
  const std::vector<nlohmann::json> walkedLines = JsonLines(walked.out);
  EXPECT_EQ(walked.nExitCode, 0) << walked.err;
  ASSERT_EQ(walkedLines.size(), inLot.size());
  for (size_t i = 0; i < inLot.size(); ++i) {
    EXPECT_EQ(fs::u8path(walkedLines[i]["file"].get<std::string>()), fs::path("lot") / inLot[i]);
  }
}

TEST_F(ToolTest, BadFilesAreReportedAndTheOthersDone) {
  const std::string audio = Frames(2);
  Write("good.mp3", audio);
  Write("locked.mp3", audio + Block(kFull));
  // Takes the write permission from owner, group and others, as one that remained could still let
  // the tool change the file.
  fs::permissions(Path("locked.mp3"), fs::perms::owner_write | fs::perms::group_write |
                                          fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directories(Path("folder"));
  Write("tiny.mp3", "abc");
  struct Row {
    std::string name;
    std::string message;  // on stderr
  };
  const Row rows[] = {
      {"missing.mp3", "id3v1tag: missing.mp3: no such file\n"},
      {"locked.mp3", "id3v1tag: locked.mp3: read-only file\n"},
      {"folder", "id3v1tag: folder: is a directory (use -r to go into it)\n"},
  };
  // The three bad names go first and the good ones last, so a run that stopped at a failure would
  // leave good.mp3 and tiny.mp3 without a year.
  Args args = {"--year=2001"};
  for (const Row& row : rows) args.push_back(row.name);
  args.push_back("good.mp3");
  args.push_back("tiny.mp3");
  const ProcessResult result = Run(args);
  EXPECT_EQ(result.nExitCode, 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(Contains(result.err, row.message)) << result.err;
  }
  // The read-only file is counted as failed and not as read, although its content could be read:
  // five arguments make 2 read and 3 failed.
  EXPECT_TRUE(Contains(result.err, "id3v1tag: 2 read, 2 changed, 3 failed\n")) << result.err;
  EXPECT_TRUE(SameBytes(Read("locked.mp3"), audio + Block(kFull)));
  // A file shorter than a tag gets one appended.
  EXPECT_EQ(Read("tiny.mp3").substr(0, 6), "abcTAG");
  EXPECT_EQ(ShownTag(Run({"--json", "--fields=year", "good.mp3"})), json::parse(R"({"year":"2001"})"));
  // Removing shortens the file instead of writing a tag, so the read-only check is tested for that
  // path as well.
  EXPECT_EQ(Run({"--remove", "locked.mp3"}).nExitCode, 1);
  EXPECT_TRUE(SameBytes(Read("locked.mp3"), audio + Block(kFull)));
  // Gives the write permission back so that the file can be changed or deleted again after the
  // test.
  fs::permissions(Path("locked.mp3"), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ToolTest, AFileThatChangesSizeIsLeftAlone) {
  // The test variant of the tool appends one byte right before it would
  // change the file; the change is then refused.
  struct Row {
    const char* name;
    bool bTagged;
    Args args;
  };
  // The four ways in which the tool changes a file: adding 128 bytes, overwriting them,
  // overwriting them with another file's tag, and cutting them off. Each has to notice the new
  // size before it acts.
  const Row rows[] = {
      {"append a tag", false, {"--title=X"}},
      {"replace a tag", true, {"--title=X"}},
      {"copy a tag", true, {"--copy-from=source.mp3"}},
      {"remove a tag", true, {"--remove"}},
  };
  const std::string audio = Frames(2);
  // The copy needs a source with a tag, or the run would end before it came to the change under
  // test.
  Write("source.mp3", Frames(1) + Block({"Source", "", "", "", "", 1, 12}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = audio + (row.bTagged ? Block(kFull) : "");
    // The previous row leaves its extra byte behind, so the file is put back to a known size
    // first.
    Write("song.mp3", before);
    Args args = row.args;
    args.push_back("song.mp3");
    const ProcessResult result = RunGrowing(args);
    EXPECT_EQ(result.nExitCode, 1);
    // The message names both sizes. For a tagged file these are the audio plus 128 bytes and the
    // audio plus 129.
    EXPECT_TRUE(Contains(result.err, "id3v1tag: song.mp3: the file changed size during the run ("
                                     + std::to_string(before.size()) + " bytes when read, " +
                                     std::to_string(before.size() + 1) + " now); left as it is\n"))
        << result.err;
    EXPECT_TRUE(SameBytes(Read("song.mp3"), before + "\x55"));  // only the other program's byte
  }
}

}  // namespace
}  // namespace cli_test
