#include "id3v1tag/tagging/code_page_option.h"

#include <optional>

#include "code_page_name/code_page_name.h"
#include "common/ascii.h"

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
  const std::optional<uint32_t> codePage = code_page_name::CodePageFromName(text);
  if (!codePage) {
    *error = "unknown code page \"" + text +
             "\" (a number, a name such as cp1251, koi8-r, shift_jis, gbk, big5, euc-kr, or "
             "auto, auto-dir)";
    return false;
  }
  *option = {CodePageOption::Kind::kGiven, *codePage};
  return true;
}

}  // namespace id3v1tag
