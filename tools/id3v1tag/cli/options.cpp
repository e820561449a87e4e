/*
 * Turns the command line into a checked Options. ParseOptions walks the arguments once, looks each
 * option up in kOptions by its long or short name, finds its value and hands both to Apply, which
 * stores flags and modes and sends field values through CheckValue first. Rules that span several
 * options wait until the walk is over, when CheckCombination applies them, so options may come in
 * any order. The first error ends the parse with a message in *error; *options may be partly
 * filled by then and must not be used.
 */
#include "id3v1tag/cli/options.h"

#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "MemID3V1/AttributeIds.h"
#include "common/ascii.h"
#include "common/utf.h"

namespace id3v1tag {

namespace {

// Decides how ParseOptions reads what follows the name: a kFlag refuses --name=value, a kValue
// without = uses up the next argument.
enum class Kind { kFlag, kValue };

// Apply tells options apart by pLong, so a name changed in the table must change there too.
struct OptionInfo {
  const char* pLong;
  char cShort;  // 0: long form only
  Kind kind;
};

// The short forms of the field options are those of id3v2 and mid3v2.
const OptionInfo kOptions[] = {
    {"help", 'h', Kind::kFlag},       {"version", 'V', Kind::kFlag},
    {"json", 0, Kind::kFlag},         {"recursive", 'r', Kind::kFlag},
    {"quiet", 'q', Kind::kFlag},      {"remove", 0, Kind::kFlag},
    {"fields", 0, Kind::kValue},      {"copy-from", 0, Kind::kValue},
    {"title", 't', Kind::kValue},     {"artist", 'a', Kind::kValue},
    {"album", 'A', Kind::kValue},     {"year", 'y', Kind::kValue},
    {"comment", 'c', Kind::kValue},   {"track", 'T', Kind::kValue},
    {"genre", 'g', Kind::kValue},     {"code-page", 0, Kind::kValue},
    {"list-genres", 'L', Kind::kFlag}, {"dry-run", 'n', Kind::kFlag},
    {"preserve-times", 'p', Kind::kFlag}, {"to-id3v2", 0, Kind::kFlag},
    {"id3v2-version", 0, Kind::kValue}, {"overwrite", 0, Kind::kFlag},
};

// The option a long name stands for: the one of that name, or the only one
// whose name starts with it (as getopt_long takes them). Null with the
// message otherwise.
const OptionInfo* FindLong(const std::string& name, std::string* error) {
  // Holds the last match, which means something only when count ends at 1.
  const OptionInfo* found = nullptr;
  std::string candidates;
  size_t count = 0;
  for (const OptionInfo& option : kOptions) {
    // An exact name wins at once, whatever was collected before it, so an option whose name begins
    // another one's stays reachable.
    if (name == option.pLong) return &option;
    // --rec matches recursive alone, while --re matches recursive and remove and is refused with
    // both listed. A new entry in kOptions can thus make a short form ambiguous that worked
    // before. An empty name, as in --=x, would be the start of every name, so it is kept out and
    // ends as unknown.
    if (!name.empty() && std::string_view(option.pLong).starts_with(name)) {
      found = &option;
      candidates += std::string(count++ == 0 ? "" : ", ") + "--" + option.pLong;
    }
  }
  if (count == 1) return found;
  *error = count == 0 ? "unknown option --" + name
                      : "option --" + name + " is ambiguous (" + candidates + ")";
  return nullptr;
}

// Case counts: -a is the artist and -A the album, -t the title and -T the track.
const OptionInfo* FindShort(char c) {
  for (const OptionInfo& option : kOptions) {
    if (option.cShort == c) return &option;
  }
  return nullptr;
}

// Checks a field value and brings it to the form the module is given.
// *warning tells what of the value is left out, if anything.
bool CheckValue(const FieldName& field, std::string* value, std::string* warning,
                std::string* error) {
  // The UTF-16 text is dropped: the conversion serves as the check, and *value stays UTF-8. It
  // comes first so that the messages below quote well-formed text.
  std::u16string wide;
  if (!utf::WellFormedUtf8ToUtf16(*value, &wide)) {
    *error = std::string("the ") + field.pName + " is not valid UTF-8 text";
    return false;
  }
  // Title, artist, album, comment and genre get no further check: a text too long for the tag or
  // an unknown genre passes here.
  const std::string name = field.pName;
  if (name == "track") {
    if (value->empty()) return true;  // clears the track number
    // "3/12", as other taggers write it: the tag has no place for the total.
    const size_t slash = value->find('/');
    // For 3/12 slash is 1 and 12 is a number, so the value becomes 3. With nothing before the
    // slash (/12) or no number after it (3/x) the value stays whole and goes to the range check
    // below as it is.
    if (slash != std::string::npos && slash > 0 && ascii::IsDecimal(value->substr(slash + 1))) {
      *warning = "an ID3v1 tag holds no total of tracks: the track " + *value +
                 " is written as " + value->substr(0, slash);
      // Cut only after the warning is built, because the warning quotes the whole value.
      value->resize(slash);
    }
    const std::optional<int> track = ascii::ByteNumber(*value);
    if (!track) {
      *error = "the track must be a number from 0 to 255 (\"" + *value + "\")";
      return false;
    }
    *value = std::to_string(*track);
  } else if (name == "year") {
    if (value->empty()) return true;  // clears the year
    // The length is tested before atoi, which then gets at most four digits and cannot overflow. 0
    // and 0000 are refused; 0099 passes and stays as typed.
    if (!ascii::IsDecimal(*value) || value->size() > 4 || std::atoi(value->c_str()) == 0) {
      *error = "the year must be a number from 1 to 9999 (\"" + *value + "\")";
      return false;
    }
  }
  return true;  // an empty genre clears it
}

bool ParseFieldList(const std::string& list, std::vector<const FieldName*>* fields,
                    std::string* error) {
  // A second --fields replaces the first list instead of adding to it.
  fields->clear();
  std::set<const FieldName*> seen;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    // For title,year the first comma is at 5, which gives title. Then start is 6 and comma is
    // npos, and substr cuts the huge count npos - 6 down to the rest, year.
    const std::string name = list.substr(start, comma - start);
    const FieldName* field = FindField(name);
    if (field == nullptr) {
      *error = "unknown field \"" + name +
               "\" in --fields (known: title, artist, album, year, comment, track, genre)";
      return false;
    }
    // A field named twice keeps its first place: title,year,title shows the title, then the year.
    if (seen.insert(field).second) fields->push_back(field);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Carries out one option found in kOptions. A flag comes with an empty value, which its branch
// ignores. A field, --copy-from or --id3v2-version given twice keeps its last value.
bool Apply(const OptionInfo& option, const std::string& value, Options* options,
           std::string* error) {
  const std::string name = option.pLong;
  if (name == "help") {
    options->bHelp = true;
  } else if (name == "version") {
    options->bVersion = true;
  } else if (name == "json") {
    options->bJson = true;
  } else if (name == "recursive") {
    options->bRecursive = true;
  } else if (name == "quiet") {
    options->bQuiet = true;
  } else if (name == "list-genres") {
    options->bListGenres = true;
  } else if (name == "dry-run") {
    options->bDryRun = true;
  } else if (name == "preserve-times") {
    options->bPreserveTimes = true;
  } else if (name == "code-page") {
    return ParseCodePageOption(value, &options->codePage, error);
  } else if (name == "remove" || name == "to-id3v2") {
    const Mode mode = name == "remove" ? Mode::kRemove : Mode::kToId3v2;
    // kShow is the starting mode and so stands for none chosen yet. The same option twice passes,
    // the two together fail in either order. kWrite is not set here but worked out in
    // CheckCombination.
    if (options->mode != Mode::kShow && options->mode != mode) {
      *error = "--remove and --to-id3v2 cannot be combined";
      return false;
    }
    options->mode = mode;
  } else if (name == "overwrite") {
    options->bOverwrite = true;
  } else if (name == "id3v2-version") {
    if (value != "3" && value != "4") {
      *error = "the ID3v2 version must be 3 or 4 (\"" + value + "\")";
      return false;
    }
    // The value is a single digit by now, so this gives 3 or 4. The number stays 0 when the option
    // is absent, which CheckCombination relies on.
    options->nId3v2Version = value[0] - '0';
  } else if (name == "fields") {
    return ParseFieldList(value, &options->showFields, error);
  } else if (name == "copy-from") {
    if (value.empty()) {
      *error = "--copy-from needs a file name";
      return false;
    }
    options->copyFrom = value;
  } else {
    // Any name not handled above is taken for a field, and the result is used without a null test.
    // A new entry in kOptions therefore needs its own branch above unless FindField knows its
    // name.
    const FieldName* field = FindField(name);
    std::string checked = value;
    std::string warning;
    if (!CheckValue(*field, &checked, &warning, error)) return false;
    // An empty text is stored as well: the entry itself marks the field as given, so clearing the
    // year with --year= counts as writing.
    options->values[field->id] = checked;
    if (warning.empty()) {
      options->warnings.erase(field->id);  // the last one given counts
    } else {
      options->warnings[field->id] = warning;
    }
  }
  return true;
}

// The modes exclude each other; show-only options make no sense when writing.
bool CheckCombination(Options* options, std::string* error) {
  // Field options and --copy-from set no mode of their own, so whether the run writes is seen from
  // what they left behind.
  const bool writing = !options->values.empty() || options->copyFrom.has_value();
  if (options->mode == Mode::kRemove && writing) {
    *error = "--remove cannot be combined with field options or --copy-from";
    return false;
  }
  if (options->mode == Mode::kToId3v2 && writing) {
    *error = "--to-id3v2 cannot be combined with field options or --copy-from";
    return false;
  }
  if (options->mode != Mode::kToId3v2 && (options->bOverwrite || options->nId3v2Version != 0)) {
    *error = "--overwrite and --id3v2-version apply only with --to-id3v2";
    return false;
  }
  // The mode is still kShow here when writing, as the other two were refused above. It has to
  // change before showing is worked out, or -t X --json would pass as a show run.
  if (writing) options->mode = Mode::kWrite;
  // A dry run shows the tags as they would become.
  const bool showing = options->mode == Mode::kShow || options->bDryRun;
  if (!showing && (options->bJson || !options->showFields.empty())) {
    *error = "--json and --fields apply only when showing tags (or with --dry-run)";
    return false;
  }
  // Tested once the mode is settled, so -n -t X passes and -n alone fails.
  if (options->mode == Mode::kShow && (options->bDryRun || options->bPreserveTimes)) {
    *error = "--dry-run and --preserve-times apply only when writing or removing tags";
    return false;
  }
  if (options->files.empty()) {
    *error = "no files given";
    return false;
  }
  return true;
}

}  // namespace

// The walk starts at index 0, so the program's own name must not be among the arguments. The
// vector is not resized on the way, which keeps the reference argument valid while ++i fetches a
// value.
bool ParseOptions(std::vector<std::string> arguments, Options* options, std::string* error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    // A lone - and an empty argument are shorter than two characters and count as file names.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      // Moved, not copied: a run on many files keeps one copy of their names.
      options->files.push_back(std::move(argument));
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument[1] == '-') {
      // The first = splits the argument: --title=a=b has it at 7, so the name is the 5 characters
      // from index 2 and the value is a=b. It cannot come before index 2, as the first two
      // characters are dashes.
      const size_t equals = argument.find('=');
      const std::string given = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                                 : equals - 2);
      const OptionInfo* option = FindLong(given, error);
      if (option == nullptr) return false;
      // Messages give the full name even when the user shortened it.
      const std::string name = std::string("--") + option->pLong;
      std::string value;
      if (option->kind == Kind::kFlag) {
        if (equals != std::string::npos) {
          *error = "option " + name + " takes no value";
          return false;
        }
      } else if (equals != std::string::npos) {
        // --title= ends up here with an empty value, which is not the same as a missing one.
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: --title --json makes the title
        // --json. Moving i on keeps the outer loop from reading it again.
        value = arguments[++i];
      } else {
        *error = "option " + name + " needs a value";
        return false;
      }
      if (!Apply(*option, value, options, error)) return false;
      continue;
    }
    // Bundled short options (-rq); one that takes a value takes the rest of
    // the argument (-tTitle) or, when that is empty, the next one (-rt Title).
    for (size_t k = 1; k < argument.size(); ++k) {
      const OptionInfo* option = FindShort(argument[k]);
      if (option == nullptr) {
        *error = std::string("unknown option -") + argument[k];
        return false;
      }
      std::string value;
      if (option->kind == Kind::kValue) {
        // In -rtTitle, r is applied at k = 1, then t at k = 2 takes the text from index 3, Title.
        // An = is not skipped here: -t=X gives the value =X.
        if (k + 1 < argument.size()) {
          value = argument.substr(k + 1);
        } else if (i + 1 < arguments.size()) {
          value = arguments[++i];
        } else {
          *error = std::string("option -") + argument[k] + " needs a value";
          return false;
        }
        // Ends the inner loop, as the rest of the argument was the value and not more options. The
        // message above still needs the old k.
        k = argument.size();
      }
      if (!Apply(*option, value, options, error)) return false;
    }
  }
  // Has to come before the return below, which would let the file names pass unnoticed.
  if (options->bListGenres && !options->files.empty()) {
    *error = "--list-genres takes no file names";
    return false;
  }
  // These three need no files, so they skip CheckCombination, which would refuse a plain --help.
  // An unknown option beside them has already failed above.
  if (options->bHelp || options->bVersion || options->bListGenres) return true;
  return CheckCombination(options, error);
}

// One string literal joined from its lines, so the caller frees nothing. The text is kept by hand:
// a change to kOptions or to the limits in CheckValue has to be made here too.
const char* HelpText() {
  return "Usage: id3v1tag [OPTION]... FILE...\n"
         "Show, write or remove the ID3v1 tag (the last 128 bytes, starting with \"TAG\")\n"
         "of audio files. Without field options the tags are shown.\n"
         "\n"
         "Showing:\n"
         "      --json             one JSON object per file and line (JSON Lines)\n"
         "      --fields=LIST      show only these fields, in this order (comma-separated:\n"
         "                         title,artist,album,year,comment,track,genre)\n"
         "\n"
         "Writing (only the fields given change; a file without a tag gets one):\n"
         "  -t, --title=TEXT       at most 30 bytes in the tag\n"
         "  -a, --artist=TEXT      at most 30 bytes\n"
         "  -A, --album=TEXT       at most 30 bytes\n"
         "  -y, --year=YEAR        1 to 9999; empty clears it\n"
         "  -c, --comment=TEXT     at most 28 bytes beside a track number, else 30\n"
         "  -T, --track=N          0 to 255 (N/TOTAL keeps N); empty or 0 clears it\n"
         "  -g, --genre=GENRE      a name or number of the genre list in DbParams.ini;\n"
         "                         empty clears it (genre byte 255)\n"
         "      --copy-from=FILE   write FILE's tag to every FILE given (field options\n"
         "                         then change the copy)\n"
         "      --remove           remove the tag\n"
         "  -n, --dry-run          show what each tag would become (every field cut or\n"
         "                         lost is told) and write nothing\n"
         "  -p, --preserve-times   keep each file's modification and access times\n"
         "      --to-id3v2         write each ID3v1 tag, read in its code page, into the\n"
         "                         file's ID3v2 tag as Unicode text frames (the ID3v1\n"
         "                         tag stays); frames already there are kept\n"
         "      --overwrite        with --to-id3v2: replace frames already there\n"
         "      --id3v2-version=V  with --to-id3v2: 4 (UTF-8, the default) or 3 (UTF-16,\n"
         "                         for older players)\n"
         "\n"
         "Code page of the tag text (showing and writing; default: the system's):\n"
         "      --code-page=CP     a number or a name (cp1251, koi8-r, shift_jis, gbk,\n"
         "                         big5, euc-kr, latin1...); ansi, oem: the system's\n"
         "                         ANSI or OEM (console) page; auto: detected per tag;\n"
         "                         auto-dir: detected per folder, one for all its tags;\n"
         "                         the system's page is kept when no reading is clear\n"
         "\n"
         "Other:\n"
         "  -L, --list-genres      list the genres of DbParams.ini with their numbers\n"
         "                         (with --json as JSON Lines of number and name)\n"
         "  -r, --recursive        go into directories (files ending in .mp3, .mp2, .mp1)\n"
         "  -q, --quiet            no summary line\n"
         "  -h, -?, --help         show this help and exit (on Windows also /?)\n"
         "  -V, --version          show the versions of the tool and the module, and the\n"
         "                         files of the module and QVBase loaded, and exit\n"
         "  --                     everything after it is a file name\n"
         "A long option may be shortened to a start that no other option shares.\n"
         "\n"
         "Text on the command line and in the output is UTF-8 (on Windows a console\n"
         "shows it whatever its code page; output to a file or a pipe is UTF-8).\n"
         "Messages, the progress line and the summary go to stderr; output that cannot\n"
         "be written is a write error, and fails the run. On Windows * and ? in the\n"
         "last part of a FILE are expanded by the tool.\n"
         "Exit status: 0 success, 1 some files failed, 2 bad usage.\n";
}

}  // namespace id3v1tag
