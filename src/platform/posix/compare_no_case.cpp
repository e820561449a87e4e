#include "common/ascii.h"
#include "platform/platform.h"

namespace platform {

int CompareNoCase(const char16_t* first, const char16_t* second) {
  char16_t a;
  char16_t b;
  do {
    // The "C" locale's lower case: ASCII letters only, as _wcsicmp folds there.
    a = ascii::ToLower(*first++);
    b = ascii::ToLower(*second++);
  } while (a != 0 && a == b);
  return static_cast<int>(a) - static_cast<int>(b);
}

}  // namespace platform
