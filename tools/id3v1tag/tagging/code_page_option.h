// --code-page: the code page of the tag text as the user gives it.
#pragma once

#include <cstdint>
#include <string>

namespace id3v1tag {

struct CodePageOption {
  enum class Kind {
    kSystem,     // the option not given: the system's code page, as the module has it
    kGiven,      // a number or a name: uCodePage
    kPerTag,     // "auto": detected for each tag
    kPerFolder,  // "auto-dir": detected for each folder, one for all its tags
  };
  Kind kind = Kind::kSystem;
  uint32_t uCodePage = 0;
};

// The code page one tag was read in, as the output tells it: 0 tells none
// (the option not given); bDetected false when detection found no reading
// clearly ahead and the page the user has without it was kept.
struct TagCodePage {
  uint32_t uCodePage = 0;
  bool bDetected = true;
};

// A code page by number or name (code_page_name), "auto" or "auto-dir" (any
// case). False with a message for the user otherwise. Whether the
// conversions support the code page is checked when it is set.
bool ParseCodePageOption(const std::string& text, CodePageOption* option, std::string* error);

}  // namespace id3v1tag
