#include "id3v1tag/tagging/code_page_option.h"

#include <optional>

#include "code_page_name/code_page_name.h"
#include "common/ascii.h"
#include "platform/platform.h"

namespace id3v1tag {

bool ParseCodePageOption(const std::string& text, CodePageOption* option, std::string* error) {
  const std::string lower = ascii::Lowered(text);
  if (lower == "auto") {
    *option = {CodePageOption::Kind::kPerTag, 0};
    return true;
  }
  if (lower == "auto-dir") {
    *option = {CodePageOption::Kind::kPerFolder, 0};
    return true;
  }
  // The system's two code pages by name: ANSI (the one the tool uses by
  // default) and OEM (the console's), as Windows pairs them with the locale.
  if (lower == "ansi" || lower == "oem") {
    *option = {CodePageOption::Kind::kGiven, lower == "ansi" ? platform::GetACP()
                                                             : platform::GetOEMCP()};
    return true;
  }
  const std::optional<uint32_t> codePage = code_page_name::CodePageFromName(text);
  if (!codePage) {
    *error = "unknown code page \"" + text +
             "\" (a number, a name such as cp1251, koi8-r, shift_jis, gbk, big5, euc-kr, or "
             "ansi, oem, auto, auto-dir)";
    return false;
  }
  *option = {CodePageOption::Kind::kGiven, *codePage};
  return true;
}

}  // namespace id3v1tag
