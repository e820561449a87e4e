// Code pages by name or number (code_page_name.h), as --code-page gives them:
// names of any bytes, zero bytes included.
//
// Input: the name.
//
// Properties:
//  - the same name gives the same answer twice;
//  - a code page found is 0 to 65535, and its decimal number gives it back,
//    as does "windows-" and the number (but for 0, the system's page);
//  - letters in any case give the same answer, and so do spaces and tabs
//    around the name;
//  - in a name with a character besides the digits and the ones not
//    compared ("-", "_", ".", ":", spaces), those are not compared: the name
//    without them, or with more of them between its characters, gives the
//    same answer.
#include <optional>
#include <string>

#include "code_page_name/code_page_name.h"
#include "fuzz_support.h"

namespace {

bool NotCompared(char c) {
  return c == '-' || c == '_' || c == '.' || c == ':' || c == ' ' || c == '\t';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char OtherCase(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::optional<uint32_t> page = code_page_name::CodePageFromName(name);
  FUZZ_CHECK(code_page_name::CodePageFromName(name) == page, "the same name gives the same page");

  std::string otherCase = name;
  for (char& c : otherCase) c = OtherCase(c);
  FUZZ_CHECK(code_page_name::CodePageFromName(" \t" + otherCase + "\t ") == page,
             "letters in any case, spaces and tabs around the name");

  if (page) {
    FUZZ_CHECK(*page <= 0xFFFF, "a code page is 0 to 65535");
    const std::string number = std::to_string(*page);
    FUZZ_CHECK(code_page_name::CodePageFromName(number) == page, "its number names the page");
    if (*page != 0) {
      FUZZ_CHECK(code_page_name::CodePageFromName("windows-" + number) == page,
                 "windows- and its number name the page");
    }
  }

  bool named = false;
  std::string without;
  std::string spread;
  static constexpr char kNotCompared[] = "-_.: \t";
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    named = named || (!IsDigit(c) && !NotCompared(c));
    if (!NotCompared(c)) without += c;
    spread += c;
    spread += kNotCompared[i % (sizeof kNotCompared - 1)];
  }
  if (named) {
    FUZZ_CHECK(code_page_name::CodePageFromName(without) == page,
               "a name without the characters not compared");
    FUZZ_CHECK(code_page_name::CodePageFromName(spread) == page,
               "a name with more of the characters not compared");
  }
  return 0;
}
