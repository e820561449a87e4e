/*
 * Maps the DLL as data, so none of its code runs, and unloads it at destruction unless the load
 * failed and left null.
 */
#include <windows.h>

#include "localize/string_module.h"
#include "host/module_loader.h"

StringModule::StringModule(const std::string& baseName) {
  m_hModule = ::LoadLibraryExW(PathOf(baseName).wstring().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
}

StringModule::~StringModule() {
  if (m_hModule != nullptr) ::FreeLibrary(static_cast<HMODULE>(m_hModule));
}

std::filesystem::path StringModule::PathOf(const std::string& baseName) {
  return ProgramFolder() / (baseName + ".dll");
}
