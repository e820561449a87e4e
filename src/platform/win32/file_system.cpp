#include <windows.h>

#include "platform/platform.h"

namespace platform {

static const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

bool DeleteFileW(const char16_t* path) { return ::DeleteFileW(Wide(path)) != FALSE; }

uint32_t GetModuleFileNameW(ModuleHandle module, char16_t* buffer, uint32_t size) {
  return ::GetModuleFileNameW(static_cast<HMODULE>(module), reinterpret_cast<wchar_t*>(buffer),
                              size);
}

bool IsPathSeparator(char16_t c) { return c == u'\\'; }

}  // namespace platform
