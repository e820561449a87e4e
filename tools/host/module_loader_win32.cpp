/*
 * Loads a DLL by its bare name and frees it on destruction; the program's folder is worked out
 * separately, from the full path of the executable.
 */
#include <windows.h>

#include "host/module_loader.h"

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = 0;
  // A result equal to the buffer size means the path was cut, so the buffer doubles (260, 520 and
  // on) until the result is shorter.
  while ((n = ::GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(n);
  return std::filesystem::path(path).parent_path();
}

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
