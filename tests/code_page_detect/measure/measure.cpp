// Measures code-page detection on a labelled set of tags (the held-out set of
// make_heldout.py, or the in-family set of make_set.py): per code page, the
// share of tags and of album folders read right by uchardet alone (Debian's
// libuchardet, when built with it) and by our detector as the tool uses it,
// and how often Western (1252) tags are misread. The detector answers as
// --code-page=auto (per tag) and auto-dir (per folder) do in a locale whose
// ANSI code page is 1252: where no reading is clearly ahead it keeps 1252. A
// tag is read right when the code page chosen (or kept) decodes every field
// to the text its own code page gives (with the platform's conversions), and
// a plain ASCII tag when it is called plain ASCII; a folder when every tag in
// it is read right with the folder's choice.
//
//   code_page_detect_measure SET.tsv [--answers FILE] [--goals | --floor]
//
// --answers writes the detector's choice for every tag and folder, to compare
// the builds. --goals exits 1 unless the detector reads at least 99.5% of the
// folders and 98% of the tags right, misreads at most 0.5% of the Western
// tags per tag and per folder, is in no class below uchardet alone (per tag
// and per folder) and ahead of it over all. --floor exits 1 when the detector
// falls below what it has reached on the held-out set (99.5% of the tags,
// 99.8% of the folders, at most 0.5% of the Western tags misread per tag
// and per folder, ahead of uchardet over all). Each check is printed with its
// outcome.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "code_page_detect/code_page_detect.h"
#include "code_page_name/code_page_name.h"
#include "platform/platform.h"

#if defined(MEMID3V1_WITH_UCHARDET)
#include <uchardet.h>
#endif

namespace {

using code_page_detect::kPlainAscii;
using code_page_detect::TagFields;

constexpr uint32_t kNoAnswer = 0;

struct Tag {
  int nFolder;
  uint32_t uCodePage;
  TagFields fields;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::vector<Tag> ReadSet(const char* path) {
  std::vector<Tag> tags;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> columns;
    std::stringstream split(line);
    std::string column;
    while (std::getline(split, column, '\t')) columns.push_back(column);
    if (columns.size() < 4) continue;
    Tag tag{std::stoi(columns[0]), static_cast<uint32_t>(std::stoul(columns[1])), {}};
    for (size_t i = 3; i < columns.size(); ++i) tag.fields.push_back(FromHex(columns[i]));
    while (tag.fields.size() < 5) tag.fields.emplace_back();
    tags.push_back(tag);
  }
  return tags;
}

bool IsPlainAscii(const TagFields& fields) {
  for (const std::string& field : fields) {
    for (char c : field) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
  }
  return true;
}

std::u16string Decoded(uint32_t codePage, const std::string& bytes) {
  if (bytes.empty()) return u"";
  char16_t units[256];
  const int n = platform::MultiByteToWideChar(codePage, 0, bytes.data(),
                                              static_cast<int>(bytes.size()), units, 256);
  return n > 0 ? std::u16string(units, static_cast<size_t>(n)) : u"\uFFFF(unreadable)";
}

// Whether the answer reads the tag as its own code page does (plain ASCII:
// every answer but none).
bool ReadsRight(const Tag& tag, uint32_t answer) {
  if (IsPlainAscii(tag.fields)) return answer != kNoAnswer;
  if (answer == kNoAnswer || answer == kPlainAscii) return false;
  for (const std::string& field : tag.fields) {
    if (Decoded(answer, field) != Decoded(tag.uCodePage, field)) return false;
  }
  return true;
}

// Per tag, a plain ASCII tag must be called so; in a folder, any reading of
// it is right (every candidate reads ASCII alike) unless the whole folder is
// plain ASCII.
bool TagRight(const Tag& tag, uint32_t answer) {
  if (IsPlainAscii(tag.fields)) return answer == kPlainAscii;
  return ReadsRight(tag, answer);
}

#if defined(MEMID3V1_WITH_UCHARDET)
// uchardet's answer as a Windows code page: its names through our name table,
// "ASCII" as plain ASCII (the WHATWG table would say 1252), GB18030 as GBK
// (its two-byte part), nothing when it gives up or names an encoding without
// a code page.
uint32_t Uchardet(const std::vector<const TagFields*>& tags) {
  uchardet_t detector = uchardet_new();
  std::string text;
  for (const TagFields* fields : tags) {
    for (const std::string& field : *fields) text += field + "\n";
  }
  uchardet_handle_data(detector, text.data(), text.size());
  uchardet_data_end(detector);
  const std::string name = uchardet_get_charset(detector);
  uchardet_delete(detector);
  if (name == "ASCII") return kPlainAscii;
  if (name == "GB18030") return 936;
  const auto codePage = code_page_name::CodePageFromName(name);
  return codePage ? *codePage : kNoAnswer;
}
constexpr bool kWithUchardet = true;
#else
uint32_t Uchardet(const std::vector<const TagFields*>&) { return kNoAnswer; }
constexpr bool kWithUchardet = false;
#endif

struct Counts {
  int nTags = 0, nTagsRightAlone = 0, nTagsRight = 0, nTagsKept = 0;
  int nFolders = 0, nFoldersRightAlone = 0, nFoldersRight = 0, nFoldersKept = 0;
  // Tags with bytes beyond ASCII, and those read as another text (per tag,
  // and with their folder's choice).
  int nMarked = 0, nMisreadAlone = 0, nMisread = 0, nMisreadInFolder = 0;
};

// The page the user has without detection: the ANSI code page of the locale.
constexpr uint32_t kKeptCodePage = 1252;

// What --goals and --floor ask (percentages).
struct Limits {
  const char* pName;
  double dFoldersRight, dTagsRight;
  double dWesternMisreadPerTag, dWesternMisreadPerFolder;
  bool bEveryClassAtLeastUchardet;
};
constexpr Limits kGoals = {"goals", 99.5, 98.0, 0.5, 0.5, true};
constexpr Limits kFloor = {"floor", 99.8, 99.5, 0.5, 0.5, false};

// Prints one check and gives its outcome.
bool Check(const char* what, bool met) {
  std::printf("  %-62s %s\n", what, met ? "met" : "NOT met");
  return met;
}

double Percent(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

// The classes of the sets, in the order of the table.
struct Class {
  uint32_t uCodePage;
  const char* pName;
};
constexpr Class kClasses[] = {
    {20127, "plain ASCII"},       {1252, "1252 Western"},     {1250, "1250 Central European"},
    {1251, "1251 Cyrillic"},      {20866, "20866 KOI8-R"},    {21866, "21866 KOI8-U"},
    {866, "866 DOS Cyrillic"},    {1253, "1253 Greek"},       {1254, "1254 Turkish"},
    {1255, "1255 Hebrew"},        {1256, "1256 Arabic"},      {1257, "1257 Baltic"},
    {874, "874 Thai"},            {932, "932 Shift-JIS"},     {936, "936 GBK"},
    {950, "950 Big5"},            {949, "949 Korean"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: code_page_detect_measure SET.tsv [--answers FILE] [--goals]\n");
    return 2;
  }
  const char* answersPath = nullptr;
  const Limits* limits = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--answers") == 0 && i + 1 < argc) answersPath = argv[++i];
    if (std::strcmp(argv[i], "--goals") == 0) limits = &kGoals;
    if (std::strcmp(argv[i], "--floor") == 0) limits = &kFloor;
  }
  const std::vector<Tag> tags = ReadSet(argv[1]);
  if (tags.empty()) {
    std::fprintf(stderr, "%s: no tags\n", argv[1]);
    return 1;
  }
  FILE* answers = answersPath != nullptr ? std::fopen(answersPath, "wb") : nullptr;
  std::map<int, std::vector<const Tag*>> folders;
  for (const Tag& tag : tags) folders[tag.nFolder].push_back(&tag);

  std::map<uint32_t, Counts> counts;
  Counts all;
  for (const auto& [number, members] : folders) {
    const uint32_t label = members[0]->uCodePage;
    Counts& c = counts[label];
    std::vector<TagFields> fieldsOfAll;
    std::vector<const TagFields*> pointers;
    for (const Tag* tag : members) {
      fieldsOfAll.push_back(tag->fields);
      pointers.push_back(&tag->fields);
      const uint32_t alone = Uchardet({&tag->fields});
      const code_page_detect::Detection detection =
          code_page_detect::DetectTagOrKeep(tag->fields, kKeptCodePage);
      const uint32_t ours = detection.uCodePage;
      if (answers != nullptr) {
        std::fprintf(answers, "tag %d %u%s\n", number, ours, detection.bDetected ? "" : " kept");
      }
      ++c.nTags;
      c.nTagsKept += !detection.bDetected;
      c.nTagsRightAlone += TagRight(*tag, alone);
      c.nTagsRight += TagRight(*tag, ours);
      if (!IsPlainAscii(tag->fields)) {
        ++c.nMarked;
        c.nMisreadAlone += alone != kNoAnswer && !ReadsRight(*tag, alone);
        c.nMisread += !ReadsRight(*tag, ours);
      }
    }
    const uint32_t alone = Uchardet(pointers);
    const code_page_detect::Detection detection =
        code_page_detect::DetectFolderOrKeep(fieldsOfAll, kKeptCodePage);
    const uint32_t ours = detection.uCodePage;
    if (answers != nullptr) {
      std::fprintf(answers, "folder %d %u%s\n", number, ours, detection.bDetected ? "" : " kept");
    }
    c.nFoldersKept += !detection.bDetected;
    bool aloneRight = true, oursRight = true, plain = true;
    for (const Tag* tag : members) {
      aloneRight = aloneRight && ReadsRight(*tag, alone);
      oursRight = oursRight && ReadsRight(*tag, ours);
      plain = plain && IsPlainAscii(tag->fields);
      c.nMisreadInFolder += !IsPlainAscii(tag->fields) && !ReadsRight(*tag, ours);
    }
    if (plain) {
      aloneRight = alone == kPlainAscii;
      oursRight = ours == kPlainAscii;
    }
    ++c.nFolders;
    c.nFoldersRightAlone += aloneRight;
    c.nFoldersRight += oursRight;
  }
  if (answers != nullptr) std::fclose(answers);

  std::printf("| Code page | Tags | uchardet alone, per tag | Detector, per tag | Folders | "
              "uchardet alone, per folder | Detector, per folder |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::string below;  // the classes in which uchardet alone does better
  for (const Class& row : kClasses) {
    if (counts.count(row.uCodePage) == 0) continue;
    const Counts& c = counts[row.uCodePage];
    std::printf("| %s | %d | %.1f%% | %.1f%% | %d | %.1f%% | %.1f%% |\n", row.pName,
                c.nTags, Percent(c.nTagsRightAlone, c.nTags), Percent(c.nTagsRight, c.nTags),
                c.nFolders, Percent(c.nFoldersRightAlone, c.nFolders),
                Percent(c.nFoldersRight, c.nFolders));
    if (c.nTagsRight < c.nTagsRightAlone || c.nFoldersRight < c.nFoldersRightAlone) {
      below += below.empty() ? row.pName : std::string(", ") + row.pName;
    }
    all.nTags += c.nTags;
    all.nTagsRightAlone += c.nTagsRightAlone;
    all.nTagsRight += c.nTagsRight;
    all.nTagsKept += c.nTagsKept;
    all.nFolders += c.nFolders;
    all.nFoldersRightAlone += c.nFoldersRightAlone;
    all.nFoldersRight += c.nFoldersRight;
    all.nFoldersKept += c.nFoldersKept;
  }
  std::printf("| All | %d | %.1f%% | %.2f%% | %d | %.1f%% | %.2f%% |\n", all.nTags,
              Percent(all.nTagsRightAlone, all.nTags), Percent(all.nTagsRight, all.nTags),
              all.nFolders, Percent(all.nFoldersRightAlone, all.nFolders),
              Percent(all.nFoldersRight, all.nFolders));
  const Counts& western = counts[1252];
  std::printf("\nWestern (1252) tags with bytes beyond ASCII misread: uchardet alone %d of %d "
              "(%.1f%%), detector %d (%.2f%%) per tag, %d (%.2f%%) with the folder's page\n",
              western.nMisreadAlone, western.nMarked,
              Percent(western.nMisreadAlone, western.nMarked), western.nMisread,
              Percent(western.nMisread, western.nMarked), western.nMisreadInFolder,
              Percent(western.nMisreadInFolder, western.nMarked));
  std::printf("Code page 1252 kept (no reading clearly ahead): %d of %d tags, %d of %d folders\n",
              all.nTagsKept, all.nTags, all.nFoldersKept, all.nFolders);
  if (!kWithUchardet) std::printf("(built without uchardet: its columns are empty)\n");
  if (kWithUchardet && !below.empty()) std::printf("Below uchardet alone: %s\n", below.c_str());
  const bool worse = kWithUchardet && !below.empty();
  if (limits == nullptr) return 0;
  std::printf("\n%s:\n", limits->pName);
  char what[128];
  bool met = true;
  std::snprintf(what, sizeof what, "at least %g%% of the folders read right",
                limits->dFoldersRight);
  met &= Check(what, Percent(all.nFoldersRight, all.nFolders) >= limits->dFoldersRight);
  std::snprintf(what, sizeof what, "at least %g%% of the tags read right", limits->dTagsRight);
  met &= Check(what, Percent(all.nTagsRight, all.nTags) >= limits->dTagsRight);
  std::snprintf(what, sizeof what, "at most %g%% of the Western tags misread per tag",
                limits->dWesternMisreadPerTag);
  met &= Check(what, Percent(western.nMisread, western.nMarked) <= limits->dWesternMisreadPerTag);
  std::snprintf(what, sizeof what, "at most %g%% of the Western tags misread per folder",
                limits->dWesternMisreadPerFolder);
  met &= Check(what, Percent(western.nMisreadInFolder, western.nMarked) <=
                         limits->dWesternMisreadPerFolder);
  if (kWithUchardet) {
    met &= Check("ahead of uchardet alone over all, per tag and per folder",
                 all.nTagsRight > all.nTagsRightAlone && all.nFoldersRight > all.nFoldersRightAlone);
    if (limits->bEveryClassAtLeastUchardet) {
      met &= Check("no class below uchardet alone, per tag and per folder", !worse);
    }
  } else {
    std::printf("  (the comparisons with uchardet need a build with it)\n");
  }
  std::printf("%s %s\n", limits->pName, met ? "met" : "NOT met");
  return met ? 0 : 1;
}
