/*
 * Forwards the module path query to Win32 and takes the backslash alone as a path separator.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

uint32_t GetModuleFileNameW(ModuleHandle module, char16_t* buffer, uint32_t size) {
  return ::GetModuleFileNameW(static_cast<HMODULE>(module), Wide(buffer), size);
}

bool IsPathSeparator(char16_t c) { return c == u'\\'; }

}  // namespace platform
