// --code-page=auto and auto-dir over a tree of many album folders in several
// code pages: the page each tag is shown in is the detector's own answer
// (code_page_detect, called here on the bytes written) for the tag, or for
// all the tags of its folder in the order the tool shows them, however the
// tool spreads the work over its threads. The files are many more than the
// tool reads ahead at once, and some folders have a subfolder between their
// files, a file without a tag, or a first tag that alone reads alike in
// other pages. The tests run in C.UTF-8: the system's page is Windows-1252.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli/legacy_folders.h"
#include "cli/tool_fixture.h"
#include "code_page_detect/code_page_detect.h"

namespace cli_test {
namespace {

using Args = std::vector<std::string>;
using code_page_detect::Detection;
using code_page_detect::TagFields;
using nlohmann::json;

constexpr uint32_t kSystemPage = 1252;
constexpr int kAlbumsPerPage = 6;

// "ÅÄÖ": Swedish in 1252, "ЕДЦ" in 1251; alone it decides nothing.
const std::string kAlike = "\xC5\xC4\xD6";

// A text field's bytes as the block holds them: cut to its width, up to its first zero byte.
std::string Held(const std::string& bytes, size_t width) {
  const std::string cut = bytes.substr(0, width);
  return cut.substr(0, cut.find('\0'));
}

// The file name as the tool shows it, with "/" between its parts.
std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// What the output says of a detection: plain ASCII in the system's page.
json ShownPage(const Detection& detection) {
  json shown = {{"code_page", detection.uCodePage == code_page_detect::kPlainAscii
                                  ? kSystemPage
                                  : detection.uCodePage}};
  if (!detection.bDetected) shown["code_page_detected"] = false;
  return shown;
}

class CodePageTreeTest : public ToolTest {
 protected:
  void SetUp() override {
    const std::vector<LegacyFolder>& pages = LegacyFolders();
    for (size_t p = 0; p < pages.size(); ++p) {
      const LegacyFolder& page = pages[p];
      for (int k = 0; k < kAlbumsPerPage; ++k) {
        const std::string folder = "tree/" + std::string(page.pName) + "_" + std::to_string(k);
        for (size_t t = 0; t < page.titles.size(); ++t) {
          // Each album its own order of titles.
          const LegacyText& title = page.titles[(t + k) % page.titles.size()];
          Add(folder + "/" + std::to_string(10 + t) + ".mp3",
              {title.bytes, page.artist.bytes, page.album.bytes, "1988", "", int(t) + 1, 12});
        }
        if (k == 1) {  // a subfolder between 13.mp3 and 14.mp3, of the next page
          const LegacyFolder& next = pages[(p + 1) % pages.size()];
          for (int t = 0; t < 2; ++t) {
            Add(folder + "/13_bonus/" + std::to_string(t) + ".mp3",
                {next.titles[t].bytes, next.artist.bytes, "", "", "", t + 1, 12});
          }
        }
        if (k == 2) Add(folder + "/09.mp3", {kAlike, "", "", "", "", 1, 12});
        if (k == 3) Write(folder + "/99.mp3", Frames(1));  // no tag
      }
    }
    // The first tag of the folder alike in 1251 and 1252, a Western one in
    // its subfolder, and the last one of the folder Russian: "ЕДЦ".
    Add("tree/mixed/a.mp3", {kAlike, "", "", "", "", 1, 12});
    Add("tree/mixed/b/x.mp3", {"Pet\xE4j\xE4ver\xE4j\xE4t", "", "", "", "", 2, 12});
    Add("tree/mixed/c.mp3", {"\xCA\xF3\xEA\xF3\xF8\xEA\xE0", "", "", "", "", 3, 12});
  }

  void Add(const std::string& name, const Id3v1& tag) {
    Write(name, Frames(1) + Block(tag));
    m_fields[name] = {Held(tag.title, 30), Held(tag.artist, 30), Held(tag.album, 30),
                      Held(tag.year, 4), Held(tag.comment, 28)};
  }

  // The tool's JSON Lines, the file names slashed.
  std::vector<json> RunShown(Args args) const {
    args.insert(args.begin(), {"--json", "-q", "--fields=title"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.nExitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // a report of ThreadSanitizer too
    std::vector<json> lines = JsonLines(result.out);
    for (json& line : lines) line["file"] = Slashed(line["file"].get<std::string>());
    return lines;
  }

  // The page of each file's tag as auto-dir gives it: the detector's answer
  // over its folder's tags in the order shown; the files as lines shows them.
  std::map<std::string, Detection> FolderAnswers(const std::vector<json>& lines) const {
    std::map<std::string, std::vector<TagFields>> folders;
    for (const json& line : lines) {
      const auto fields = m_fields.find(line["file"].get<std::string>());
      if (fields != m_fields.end()) folders[FolderOf(fields->first)].push_back(fields->second);
    }
    std::map<std::string, Detection> answers;
    for (const json& line : lines) {
      const std::string file = line["file"];
      answers.emplace(file, code_page_detect::DetectFolderOrKeep(folders[FolderOf(file)], kSystemPage));
    }
    return answers;
  }

  // Checks each line's page against answers; the lines of files with a tag
  // checked are counted.
  size_t Check(const std::vector<json>& lines, const std::map<std::string, Detection>& answers) {
    size_t checked = 0;
    for (const json& line : lines) {
      SCOPED_TRACE(line.dump());
      const std::string file = line["file"];
      if (!m_fields.count(file)) {
        EXPECT_FALSE(line.contains("code_page"));  // no tag, no page
        continue;
      }
      json page = line;
      page.erase("file");
      page.erase("tag");
      EXPECT_EQ(page, ShownPage(answers.at(file)));
      ++checked;
    }
    return checked;
  }

  std::map<std::string, TagFields> m_fields;  // each file's text fields, by name
};

TEST_F(CodePageTreeTest, AutoDirGivesEachFolderTheDetectorsAnswerOverAllItsTags) {
  const std::vector<json> lines = RunShown({"-r", "--code-page=auto-dir", "tree"});
  // The files in the order of -r without the option.
  const std::vector<json> plain = RunShown({"-r", "tree"});
  ASSERT_EQ(lines.size(), plain.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["file"], plain[i]["file"]);

  const std::map<std::string, Detection> answers = FolderAnswers(lines);
  EXPECT_EQ(Check(lines, answers), m_fields.size());
  // The answers themselves: each plain album in its own page, and the mixed
  // folder decided by its last tag.
  for (const LegacyFolder& page : LegacyFolders()) {
    const std::string file = "tree/" + std::string(page.pName) + "_0/10.mp3";
    EXPECT_EQ(answers.at(file).uCodePage, page.uCodePage) << file;
  }
  EXPECT_EQ(answers.at("tree/mixed/a.mp3").uCodePage, 1251u);
  EXPECT_EQ(answers.at("tree/mixed/b/x.mp3").uCodePage, 1252u);
}

TEST_F(CodePageTreeTest, AutoDirOverFilesNamedInAnyOrderCountsAllOfAFoldersTags) {
  // Every file named, the folders' files far apart: each "10.mp3" of the
  // albums, then each "11.mp3" and so on.
  Args files;
  for (const auto& [name, fields] : m_fields) files.push_back(name);
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return a.substr(a.rfind('/')) < b.substr(b.rfind('/'));
  });
  Args args = {"--code-page=auto-dir"};
  args.insert(args.end(), files.begin(), files.end());
  const std::vector<json> lines = RunShown(args);
  ASSERT_EQ(lines.size(), files.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["file"], files[i]);
  const std::map<std::string, Detection> answers = FolderAnswers(lines);
  EXPECT_EQ(Check(lines, answers), m_fields.size());
  EXPECT_EQ(answers.at("tree/mixed/a.mp3").uCodePage, 1251u);
}

TEST_F(CodePageTreeTest, AutoGivesEachTagTheDetectorsAnswerForIt) {
  const std::vector<json> lines = RunShown({"-r", "--code-page=auto", "tree"});
  std::map<std::string, Detection> answers;
  for (const auto& [name, fields] : m_fields) {
    answers.emplace(name, code_page_detect::DetectTagOrKeep(fields, kSystemPage));
  }
  EXPECT_EQ(Check(lines, answers), m_fields.size());
  // Alone, the first tag of the mixed folder keeps the system's page.
  EXPECT_FALSE(answers.at("tree/mixed/a.mp3").bDetected);
  EXPECT_EQ(answers.at("tree/cp932_0/10.mp3").uCodePage, 932u);
}

}  // namespace
}  // namespace cli_test
