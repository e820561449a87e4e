/*
 * Finds the running program's folder through /proc/self/exe, loads the shared object from exactly
 * that path and holds its handle until destruction.
 */
#include <dlfcn.h>

#include <filesystem>

#include "host/module_loader.h"

std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

LoadedModule::LoadedModule(const std::string& baseName) {
  const std::string path = (ProgramFolder() / ("lib" + baseName + ".so")).string();
  // RTLD_NOW resolves function symbols here, so a missing one fails the load instead of a later
  // call.
  m_pHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_pHandle == nullptr) m_error = ::dlerror();
}

LoadedModule::~LoadedModule() {
  if (m_pHandle != nullptr) ::dlclose(m_pHandle);
}

void* LoadedModule::Symbol(const char* name) const { return ::dlsym(m_pHandle, name); }
