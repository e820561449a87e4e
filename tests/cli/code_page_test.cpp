// --code-page: tags of legacy code pages read and written in the code page
// given or detected, on a system whose own code page is Windows-1252 (the
// tests run in C.UTF-8, as an English-language system does).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/legacy_folders.h"
#include "cli/tool_fixture.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using nlohmann::json;

// "Кукушка" in Windows-1251 and in KOI8-R.
const std::string kCuckoo1251 = "\xCA\xF3\xEA\xF3\xF8\xEA\xE0";
const std::string kCuckooKoi8 = "\xEB\xD5\xCB\xD5\xDB\xCB\xC1";

class CodePageTest : public ToolTest {
 protected:
  // Each folder an album in one code page: artist and album shared, 8 titles
  // with track numbers.
  void WriteLegacyFolders(const std::string& root) const {
    for (const LegacyFolder& folder : LegacyFolders()) {
      for (size_t t = 0; t < folder.titles.size(); ++t) {
        Write(root + "/" + folder.pName + "/" + std::to_string(10 + t) + ".mp3",
              Frames(1) + Block({folder.titles[t].bytes, folder.artist.bytes, folder.album.bytes,
                                 "1988", "", static_cast<int>(t + 1), 12}));
      }
    }
  }
};

TEST_F(CodePageTest, EveryAlbumFolderReadsInItsOwnCodePage) {
  WriteLegacyFolders("music");
  // -r walks the folders in name order.
  std::vector<const LegacyFolder*> folders;
  for (const LegacyFolder& folder : LegacyFolders()) folders.push_back(&folder);
  std::sort(folders.begin(), folders.end(), [](const LegacyFolder* a, const LegacyFolder* b) {
    return std::string(a->pName) < b->pName;
  });

  // Without the option they read as the system's Windows-1252 text.
  const std::vector<json> plain = JsonLines(Run({"--json", "-r", "--fields=artist", "music"}).out);
  ASSERT_FALSE(plain.empty());
  EXPECT_FALSE(plain[0].contains("code_page"));
  EXPECT_NE(plain[0]["tag"]["artist"], folders[0]->artist.utf8);

  const ProcessResult result =
      Run({"--json", "-r", "--code-page=auto-dir", "--fields=title,artist,album", "music"});
  ASSERT_EQ(result.nExitCode, 0) << result.err;
  const std::vector<json> lines = JsonLines(result.out);
  size_t line = 0;
  for (const LegacyFolder* folder : folders) {
    SCOPED_TRACE(folder->pName);
    for (const LegacyText& title : folder->titles) {
      ASSERT_LT(line, lines.size());
      const json& shown = lines[line++];
      EXPECT_EQ(shown["code_page"], folder->uCodePage) << shown["file"];
      EXPECT_EQ(shown["tag"], json({{"title", title.utf8},
                                    {"artist", folder->artist.utf8},
                                    {"album", folder->album.utf8}}));
    }
  }
  EXPECT_EQ(line, lines.size());
}

TEST_F(CodePageTest, AutoDetectsEachTagAndAutoDirOnePagePerFolder) {
  // One folder with a Russian tag and a Finnish one, another in plain ASCII.
  Write("mixed/a.mp3", Frames(1) + Block({kCuckoo1251 + " \xEB\xE5\xF1\xED\xE0\xFF", "", "", "",
                                          "", 1, 12}));  // "Кукушка лесная"
  Write("mixed/b.mp3", Frames(1) + Block({"Pet\xE4j\xE4ver\xE4j\xE4t", "", "", "", "", 2, 12}));
  Write("ascii/c.mp3", Frames(1) + Block({"Plain Title", "Plain Artist", "", "", "", 3, 12}));
  const Args files = {"mixed/a.mp3", "mixed/b.mp3", "ascii/c.mp3"};
  auto run = [&](const std::string& option) {
    Args args = {"--json", "--fields=title", option};
    args.insert(args.end(), files.begin(), files.end());
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    return JsonLines(result.out);
  };
  // Per tag each reads in its own page; plain ASCII, which reads alike in
  // every page, in the system's.
  const std::vector<json> perTag = run("--code-page=AUTO");
  ASSERT_EQ(perTag.size(), 3u);
  EXPECT_EQ(perTag[0], json::parse(R"({"file":"mixed/a.mp3","code_page":1251,)"
                                   R"("tag":{"title":"Кукушка лесная"}})"));
  EXPECT_EQ(perTag[1], json::parse(R"({"file":"mixed/b.mp3","code_page":1252,)"
                                   R"("tag":{"title":"Petäjäveräjät"}})"));
  EXPECT_EQ(perTag[2], json::parse(R"({"file":"ascii/c.mp3","code_page":1252,)"
                                   R"("tag":{"title":"Plain Title"}})"));
  // Per folder the two tags of "mixed" share one page.
  const std::vector<json> perFolder = run("--code-page=auto-dir");
  ASSERT_EQ(perFolder.size(), 3u);
  EXPECT_EQ(perFolder[0]["code_page"], perFolder[1]["code_page"]);
  EXPECT_EQ(perFolder[2]["code_page"], 1252);
}

TEST_F(CodePageTest, AnUncertainTagKeepsTheSystemsPageAndSaysSo) {
  // "ÅÄÖ" reads as Swedish in 1252 and as "ЕДЦ" in 1251: neither clearly.
  Write("swedish/a.mp3", Frames(1) + Block({"\xC5\xC4\xD6", "", "", "", "", 1, 12}));
  Write("russian/b.mp3", Frames(1) + Block({kCuckoo1251, "", "", "", "", 2, 12}));
  for (const char* option : {"--code-page=auto", "--code-page=auto-dir"}) {
    SCOPED_TRACE(option);
    const ProcessResult text = Run({"--fields=title", option, "swedish/a.mp3", "russian/b.mp3"});
    EXPECT_EQ(text.nExitCode, 0) << text.err;
    EXPECT_EQ(text.out,
              "swedish/a.mp3 (code page uncertain: 1252 kept)\n  title: ÅÄÖ\n\n"
              "russian/b.mp3 (code page 1251)\n  title: Кукушка\n");
    const ProcessResult lines =
        Run({"--json", "--fields=title", option, "swedish/a.mp3", "russian/b.mp3"});
    EXPECT_EQ(lines.out,
              "{\"file\":\"swedish/a.mp3\",\"code_page\":1252,\"code_page_detected\":false,"
              "\"tag\":{\"title\":\"ÅÄÖ\"}}\n"
              "{\"file\":\"russian/b.mp3\",\"code_page\":1251,\"tag\":{\"title\":\"Кукушка\"}}\n");
  }
}

TEST_F(CodePageTest, AFolderDecidesOverAllItsFilesAlsoAroundASubfolder) {
  // -r shows "album/a.mp3", "album/b/x.mp3", "album/c.mp3": a.mp3 alone is
  // uncertain, the folder is not (c.mp3 is Russian), and its subfolder's
  // Western tag is its own.
  Write("album/a.mp3", Frames(1) + Block({"\xC5\xC4\xD6", "", "", "", "", 1, 12}));
  Write("album/b/x.mp3", Frames(1) + Block({"Pet\xE4j\xE4ver\xE4j\xE4t", "", "", "", "", 2, 12}));
  Write("album/c.mp3", Frames(1) + Block({kCuckoo1251 + " \xEB\xE5\xF1\xED\xE0\xFF", "", "", "",
                                          "", 3, 12}));
  const ProcessResult result = Run({"--json", "-r", "--fields=title", "--code-page=auto-dir", "album"});
  ASSERT_EQ(result.nExitCode, 0) << result.err;
  const std::vector<json> lines = JsonLines(result.out);
  const json expected[] = {
      {{"file", "album/a.mp3"}, {"code_page", 1251}, {"tag", {{"title", "ЕДЦ"}}}},
      {{"file", "album/b/x.mp3"}, {"code_page", 1252}, {"tag", {{"title", "Petäjäveräjät"}}}},
      {{"file", "album/c.mp3"}, {"code_page", 1251}, {"tag", {{"title", "Кукушка лесная"}}}},
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    json shown = lines[i];
    std::string file = shown["file"];
    std::replace(file.begin(), file.end(), '\\', '/');  // the walk's names on Windows
    shown["file"] = file;
    EXPECT_EQ(shown, expected[i]);
  }
}

TEST_F(CodePageTest, ACodePageGivenByNumberOrName) {
  Write("song.mp3", Frames(1) + Block({kCuckoo1251, "", "", "", "", 1, 12}));
  for (const char* given : {"cp1251", "windows-1251", "1251", "CP1251", "x-cp1251"}) {
    SCOPED_TRACE(given);
    const ProcessResult result =
        Run({"--fields=title", std::string("--code-page=") + given, "song.mp3"});
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.out, "song.mp3 (code page 1251)\n  title: Кукушка\n");
  }
  // The same bytes read in KOI8-R are other letters.
  EXPECT_EQ(Run({"--json", "--fields=title", "--code-page", "koi8-r", "song.mp3"}).out,
            "{\"file\":\"song.mp3\",\"code_page\":20866,\"tag\":{\"title\":\"йСЙСЬЙЮ\"}}\n");
  // The system's pages by name, in the tests' locale (C.UTF-8: en-US to the
  // platform): ANSI 1252, OEM 437, where 0x82 is "‚" and "é".
  Write("oem.mp3", Frames(1) + Block({"Caf\x82", "", "", "", "", 1, 12}));
  EXPECT_EQ(Run({"--json", "--fields=title", "--code-page=ansi", "oem.mp3"}).out,
            "{\"file\":\"oem.mp3\",\"code_page\":1252,\"tag\":{\"title\":\"Caf‚\"}}\n");
  EXPECT_EQ(Run({"--json", "--fields=title", "--code-page=OEM", "oem.mp3"}).out,
            "{\"file\":\"oem.mp3\",\"code_page\":437,\"tag\":{\"title\":\"Café\"}}\n");

  struct Row {
    std::string option;
    std::string err;
  };
  const Row bad[] = {
      {"--code-page=klingon", "unknown code page \"klingon\""},
      {"--code-page=", "unknown code page \"\""},
      {"--code-page=utf-16", "unknown code page \"utf-16\""},
      {"--code-page=1", "code page 1 is not one the text conversions support"},
      {"--code-page=12345", "code page 12345 is not one the text conversions support"},
  };
  const std::string before = Read("song.mp3");
  for (const Row& row : bad) {
    SCOPED_TRACE(row.option);
    const ProcessResult result = Run({row.option, "--title=x", "song.mp3"});
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_TRUE(Contains(result.err, row.err)) << result.err;
    EXPECT_TRUE(SameBytes(Read("song.mp3"), before));
  }
}

TEST_F(CodePageTest, WritesInTheCodePageGivenOrDetected) {
  // On an English system Cyrillic text has no place in the tag...
  Write("song.mp3", Frames(1) + Block({"Old", "", "", "", "", 1, 12}));
  const ProcessResult refused = Run({"--title=Кукушка", "song.mp3"});
  EXPECT_EQ(refused.nExitCode, 1);
  EXPECT_TRUE(Contains(refused.err, "the title cannot be stored as given")) << refused.err;
  // ...until the user names its code page.
  struct Row {
    Args args;
    std::string bytes;  // the title field's first bytes afterwards
  };
  const Row rows[] = {
      {{"--code-page=cp1251"}, kCuckoo1251},
      {{"--code-page=KOI8-R"}, kCuckooKoi8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0]);
    Write("song.mp3", Frames(1) + Block({"Old", "", "", "", "", 1, 12}));
    Args args = row.args;
    args.insert(args.end(), {"--title=Кукушка", "song.mp3"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(Read("song.mp3").substr(Frames(1).size() + 3, 8), row.bytes + '\0');
  }

  // auto-dir writes in the page of the folder's other tags: a new album name
  // for a KOI8-R folder, also into a file of the folder without a tag.
  WriteLegacyFolders("music");
  Write("music/koi8_r/bonus.mp3", Frames(1));
  const ProcessResult written =
      Run({"-r", "--code-page=auto-dir", "--album=Кукушка", "music/koi8_r"});
  EXPECT_EQ(written.nExitCode, 0) << written.err;
  EXPECT_EQ(written.err, "id3v1tag: 9 read, 9 changed, 0 failed\n");
  const std::string bonus = Read("music/koi8_r/bonus.mp3");
  EXPECT_EQ(bonus.substr(bonus.size() - 128 + 63, 8), kCuckooKoi8 + '\0');
  const std::vector<json> lines =
      JsonLines(Run({"--json", "-r", "--code-page=koi8-r", "--fields=album", "music/koi8_r"}).out);
  ASSERT_EQ(lines.size(), 9u);
  for (const json& line : lines) EXPECT_EQ(line["tag"]["album"], "Кукушка") << line["file"];
}

}  // namespace
}  // namespace cli_test
