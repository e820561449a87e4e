/*
 * Asks the module to resolve each number from 0 to 255, as text, and collects a line for each one
 * that succeeds. The text is written once, at the end, so a module failure halfway prints no
 * partial list.
 */
#include "id3v1tag/cli/genre_listing.h"

#include <cstdio>
#include <string>

#include "common/utf.h"
#include "id3v1tag/cli/json_lines.h"
#include "id3v1tag/tagging/genre.h"
#include "id3v1tag/cli/run.h"
#include "id3v1tag/cli/standard_streams.h"

namespace id3v1tag {

int ListGenres(const CTagModule& module, bool json) {
  std::string message;
  if (!GenreListReadable(&message)) {
    TellUser(message);
    return kExitFailed;
  }
  std::string text;
  for (int number = 0; number <= 255; ++number) {
    std::u16string name;
    const GenreResult genre = ResolveGenre(module, std::to_string(number), &name, &message);
    if (genre == GenreResult::kModuleFailed) {
      TellUser(message);
      return kExitFailed;
    }
    // Any other result leaves just this number out, so the listed numbers can have gaps.
    if (genre != GenreResult::kOk) continue;
    if (json) {
      text += "{\"number\":" + std::to_string(number) + ",\"name\":";
      AppendJsonString(utf::Utf16ToUtf8(name), &text);
      text += "}\n";
      continue;
    }
    char numberText[8];
    // Padding to three digits lines the names up; 255 takes five characters and the terminator,
    // within the eight.
    std::snprintf(numberText, sizeof numberText, "%3d  ", number);
    text += numberText + utf::Utf16ToUtf8(name) + "\n";
  }
  WriteOutput(text);
  return kExitOk;
}

}  // namespace id3v1tag
