#include <wchar.h>

#include "platform/platform.h"

namespace platform {

int CompareNoCase(const char16_t* first, const char16_t* second) {
  return ::_wcsicmp(reinterpret_cast<const wchar_t*>(first),
                    reinterpret_cast<const wchar_t*>(second));
}

}  // namespace platform
