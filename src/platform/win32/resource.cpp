#include <windows.h>

#include "platform/platform.h"

namespace platform {

ResourceHandle FindResourceExW(ModuleHandle module, const char16_t* type, const char16_t* name,
                               uint16_t language) {
  return ::FindResourceExW(static_cast<HMODULE>(module), reinterpret_cast<const wchar_t*>(type),
                           reinterpret_cast<const wchar_t*>(name), language);
}

// On Win32 the handle LoadResource returns is the address of the data.
const void* LoadResource(ModuleHandle module, ResourceHandle resource) {
  return ::LoadResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) {
  return ::SizeofResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

ModuleHandle LoadResourceModule(const char16_t* path) {
  return ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(path), nullptr,
                          LOAD_LIBRARY_AS_DATAFILE);
}

bool FreeResourceModule(ModuleHandle module) {
  return ::FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

}  // namespace platform
