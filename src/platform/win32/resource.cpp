/*
 * Resource lookup over Win32: a module handle and the handle from FindResourceExW together give
 * the data's address and its size in bytes.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

ResourceHandle FindResourceExW(ModuleHandle module, const char16_t* type, const char16_t* name,
                               uint16_t language) {
  return ::FindResourceExW(static_cast<HMODULE>(module), Wide(type), Wide(name), language);
}

// On Win32 the handle LoadResource returns is the address of the data.
const void* LoadResource(ModuleHandle module, ResourceHandle resource) {
  return ::LoadResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

uint32_t SizeofResource(ModuleHandle module, ResourceHandle resource) {
  return ::SizeofResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

// Mapped as data only, so none of the module's code runs, its DllMain included. Null on failure;
// otherwise FreeResourceModule ends the mapping, and with it the resource addresses taken from it.
ModuleHandle LoadResourceModule(const char16_t* path) {
  return ::LoadLibraryExW(Wide(path), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

bool FreeResourceModule(ModuleHandle module) {
  return ::FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

}  // namespace platform
