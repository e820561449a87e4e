#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "host/module_loader.h"

std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string ModuleFileName(const std::string& baseName) {
  return "lib" + baseName + ".so." MEMID3V1_SOVERSION;
}

CLoadedModule::CLoadedModule(const std::string& baseName)
    : m_path(ProgramFolder() / ModuleFileName(baseName)) {
  // A full path: dlopen searches no library path for it, so a copy installed
  // elsewhere on the machine is never taken instead.
  m_pHandle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror names the file that failed: the module, or a library it needs.
  if (m_pHandle == nullptr) m_error = ::dlerror();
}

CLoadedModule::~CLoadedModule() {
  if (m_pHandle != nullptr) ::dlclose(m_pHandle);
}

void* CLoadedModule::Symbol(const char* name) const { return ::dlsym(m_pHandle, name); }
