#include "platform/platform.h"

namespace platform {

namespace {

// The "C" locale's lower case: ASCII letters only, as _wcsicmp folds there.
char16_t LowerAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

}  // namespace

int CompareNoCase(const char16_t* first, const char16_t* second) {
  char16_t a;
  char16_t b;
  do {
    a = LowerAscii(*first++);
    b = LowerAscii(*second++);
  } while (a != 0 && a == b);
  return static_cast<int>(a) - static_cast<int>(b);
}

}  // namespace platform
