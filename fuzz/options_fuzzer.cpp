// id3v1tag's command line (cli/options.h) through ParseOptions alone: argument
// vectors of any bytes.
//
// Input: the arguments, separated by zero bytes (which no argument holds);
// the last one ends at the input's end. An empty input is no argument.
//
// Properties:
//  - the same arguments give the same result twice; a failure says why;
//  - a parse that succeeds gives options that hold together: field values of
//    the form the module is given (a track 0 to 255 without leading zeros, a
//    year of 1 to 4 digits that is not 0), warnings only for values given,
//    each field shown once, a code page 0 to 65535 and none for detection,
//    a --copy-from file name that is not empty, an ID3v2 version of 0, 3 or
//    4, the file names in the order they were given; and unless --help,
//    --version or --list-genres is given, at least one file, --remove and
//    --to-id3v2 with nothing to write, writing when there are values,
//    --overwrite and --id3v2-version only with --to-id3v2, --dry-run and
//    --preserve-times only when changing tags, --json and --fields only
//    when showing or in a dry run;
//  - the options written out again in their long forms ("--title=...",
//    "--code-page=1251", files after "--") parse to the same options (the
//    warnings aside: they tell of the text given, "3/12" for a track).
//    Options added since that this rendering does not know leave the
//    members here as they are or, where they write (the write mode without
//    values), leave the round trip out.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "id3v1tag/cli/options.h"

namespace {

using id3v1tag::CodePageOption;
using id3v1tag::Mode;
using id3v1tag::Options;

struct Parse {
  bool bParsed;
  Options options;
  std::string error;
};

Parse ParseOf(const std::vector<std::string>& arguments) {
  Parse parse;
  parse.bParsed = id3v1tag::ParseOptions(arguments, &parse.options, &parse.error);
  return parse;
}

bool Same(const Options& a, const Options& b) {
  return a.bHelp == b.bHelp && a.bVersion == b.bVersion && a.bJson == b.bJson &&
         a.bRecursive == b.bRecursive && a.bQuiet == b.bQuiet && a.bListGenres == b.bListGenres &&
         a.bDryRun == b.bDryRun && a.bPreserveTimes == b.bPreserveTimes &&
         a.codePage.kind == b.codePage.kind && a.codePage.uCodePage == b.codePage.uCodePage &&
         a.nId3v2Version == b.nId3v2Version && a.bOverwrite == b.bOverwrite && a.mode == b.mode && a.showFields == b.showFields && a.values == b.values &&
         a.copyFrom == b.copyFrom && a.files == b.files;
}

const id3v1tag::FieldName* FieldOf(TagAttributeId id) {
  for (const id3v1tag::FieldName& field : id3v1tag::AllFields()) {
    if (field.id == id) return &field;
  }
  return nullptr;
}

bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// Whether `part` is `whole` with some elements left out, in order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  size_t k = 0;
  for (const std::string& item : whole) {
    if (k < part.size() && part[k] == item) ++k;
  }
  return k == part.size();
}

void CheckValues(const Options& options) {
  for (const auto& [id, value] : options.values) {
    const id3v1tag::FieldName* field = FieldOf(id);
    FUZZ_CHECK(field != nullptr, "values only for the seven fields");
    const std::string name = field->pName;
    if (name == "track" && !value.empty()) {
      FUZZ_CHECK(AllDigits(value) && value.size() <= 3 && std::stoi(value) <= 255 &&
                     std::to_string(std::stoi(value)) == value,
                 "a track is 0 to 255 without leading zeros");
    } else if (name == "year" && !value.empty()) {
      FUZZ_CHECK(AllDigits(value) && value.size() <= 4 && std::stoi(value) != 0,
                 "a year is 1 to 4 digits, not 0");
    }
  }
  for (const auto& warned : options.warnings) {
    FUZZ_CHECK(options.values.count(warned.first) == 1, "warnings only for values given");
  }
}

void CheckConsistent(const Options& options, const std::vector<std::string>& arguments) {
  CheckValues(options);
  for (size_t i = 0; i < options.showFields.size(); ++i) {
    FUZZ_CHECK(options.showFields[i] != nullptr, "a shown field is a field");
    for (size_t k = 0; k < i; ++k) {
      FUZZ_CHECK(options.showFields[k] != options.showFields[i], "each field shown once");
    }
  }
  const CodePageOption& codePage = options.codePage;
  if (codePage.kind == CodePageOption::Kind::kGiven) {
    FUZZ_CHECK(codePage.uCodePage <= 0xFFFF, "a code page is 0 to 65535");
  } else {
    FUZZ_CHECK(codePage.uCodePage == 0, "no code page number without one given");
  }
  FUZZ_CHECK(!options.copyFrom || !options.copyFrom->empty(), "--copy-from names a file");
  FUZZ_CHECK(options.nId3v2Version == 0 || options.nId3v2Version == 3 || options.nId3v2Version == 4,
             "an ID3v2 version of 3 or 4");
  FUZZ_CHECK(InOrderWithin(options.files, arguments), "the files in the order given");

  if (options.bHelp || options.bVersion || options.bListGenres) return;
  const bool writing = !options.values.empty() || options.copyFrom.has_value();
  FUZZ_CHECK(!options.files.empty(), "at least one file");
  FUZZ_CHECK(options.mode != Mode::kRemove || !writing, "--remove writes nothing");
  FUZZ_CHECK(options.mode != Mode::kToId3v2 || !writing, "--to-id3v2 writes nothing");
  FUZZ_CHECK(options.mode == Mode::kToId3v2 || (!options.bOverwrite && options.nId3v2Version == 0),
             "--overwrite and --id3v2-version only with --to-id3v2");
  FUZZ_CHECK(!writing || options.mode == Mode::kWrite, "values are written");
  FUZZ_CHECK(options.mode != Mode::kShow || (!options.bDryRun && !options.bPreserveTimes),
             "--dry-run and --preserve-times only when changing tags");
  FUZZ_CHECK(options.mode == Mode::kShow || options.bDryRun ||
                 (!options.bJson && options.showFields.empty()),
             "--json and --fields only when showing");
}

std::vector<std::string> Rendered(const Options& options) {
  std::vector<std::string> arguments;
  const struct {
    bool bSet;
    const char* pName;
  } flags[] = {{options.bHelp, "--help"},         {options.bVersion, "--version"},
               {options.bJson, "--json"},         {options.bRecursive, "--recursive"},
               {options.bQuiet, "--quiet"},       {options.bListGenres, "--list-genres"},
               {options.bDryRun, "--dry-run"},    {options.bPreserveTimes, "--preserve-times"},
               {options.mode == Mode::kRemove, "--remove"},
               {options.mode == Mode::kToId3v2, "--to-id3v2"},
               {options.bOverwrite, "--overwrite"}};
  for (const auto& flag : flags) {
    if (flag.bSet) arguments.push_back(flag.pName);
  }
  if (options.nId3v2Version != 0) {
    arguments.push_back("--id3v2-version=" + std::to_string(options.nId3v2Version));
  }
  switch (options.codePage.kind) {
    case CodePageOption::Kind::kSystem: break;
    case CodePageOption::Kind::kGiven:
      arguments.push_back("--code-page=" + std::to_string(options.codePage.uCodePage));
      break;
    case CodePageOption::Kind::kPerTag: arguments.push_back("--code-page=auto"); break;
    case CodePageOption::Kind::kPerFolder: arguments.push_back("--code-page=auto-dir"); break;
  }
  if (!options.showFields.empty()) {
    std::string list;
    for (const id3v1tag::FieldName* field : options.showFields) {
      list += (list.empty() ? "" : ",") + std::string(field->pName);
    }
    arguments.push_back("--fields=" + list);
  }
  for (const auto& [id, value] : options.values) {
    arguments.push_back("--" + std::string(FieldOf(id)->pName) + "=" + value);
  }
  if (options.copyFrom) arguments.push_back("--copy-from=" + *options.copyFrom);
  arguments.push_back("--");
  arguments.insert(arguments.end(), options.files.begin(), options.files.end());
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(size == 0 ? 0 : 1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }

  const Parse parse = ParseOf(arguments);
  const Parse again = ParseOf(arguments);
  FUZZ_CHECK(again.bParsed == parse.bParsed && again.error == parse.error,
             "the same arguments give the same result");
  if (!parse.bParsed) {
    FUZZ_CHECK(!parse.error.empty(), "a failure says why");
    return 0;
  }
  FUZZ_CHECK(Same(again.options, parse.options), "the same arguments give the same options");
  CheckConsistent(parse.options, arguments);

  const Options& options = parse.options;
  if (options.mode == Mode::kWrite && options.values.empty() && !options.copyFrom) return 0;
  const Parse rendered = ParseOf(Rendered(options));
  FUZZ_CHECK(rendered.bParsed, "the options written out parse");
  FUZZ_CHECK(Same(rendered.options, options), "the options written out give the same options");
  return 0;
}
