/*
 * Compares two zero-terminated texts without regard to case through the C runtime's _wcsicmp.
 */
#include <wchar.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

int CompareNoCase(const char16_t* first, const char16_t* second) {
  return ::_wcsicmp(Wide(first), Wide(second));
}

}  // namespace platform
