#include <windows.h>

#include "loader/module_loader.h"

LoadedModule::LoadedModule(const std::string& baseName) {
  // The folder of the program is searched first, as for the host.
  const std::wstring name(baseName.begin(), baseName.end());
  m_pHandle = ::LoadLibraryW((name + L".dll").c_str());
  if (m_pHandle == nullptr) m_error = "LoadLibraryW failed, error " + std::to_string(::GetLastError());
}

LoadedModule::~LoadedModule() {
  if (m_pHandle != nullptr) ::FreeLibrary(static_cast<HMODULE>(m_pHandle));
}

void* LoadedModule::Symbol(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_pHandle), name));
}
