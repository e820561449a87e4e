// The command line: GNU-style options (--name=value or --name value, a long
// name shortened as long as it names one option, bundled short options,
// "--" ending the options), checked before any file is touched.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "id3v1tag/tagging/code_page_option.h"
#include "id3v1tag/tagging/fields.h"

namespace id3v1tag {

enum class Mode { kShow, kWrite, kRemove, kToId3v2 };

struct Options {
  bool bHelp = false;
  bool bVersion = false;
  bool bJson = false;
  bool bRecursive = false;
  bool bQuiet = false;
  bool bListGenres = false;
  bool bDryRun = false;
  bool bPreserveTimes = false;
  CodePageOption codePage;
  // --to-id3v2: the ID3v2 version written (3 or 4), and whether frames
  // already there are replaced.
  int nId3v2Version = 0;
  bool bOverwrite = false;
  Mode mode = Mode::kShow;
  // Fields to show, in the order given; empty shows all.
  std::vector<const FieldName*> showFields;
  // Fields to write, by attribute id, as UTF-8 text (already checked).
  std::map<TagAttributeId, std::string> values;
  // What the run is to tell of a value it takes only part of, by attribute id
  // (said once, before the files).
  std::map<TagAttributeId, std::string> warnings;
  std::optional<std::string> copyFrom;
  std::vector<std::string> files;
};

// False with a message for the user when the command line is not usable.
// The file names are moved out of arguments into options->files.
bool ParseOptions(std::vector<std::string> arguments, Options* options, std::string* error);

const char* HelpText();

}  // namespace id3v1tag
