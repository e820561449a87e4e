// Loads a module of this project at run time, as the host does (dlopen /
// LoadLibraryW), from the folder of the running program.
#pragma once

#include <filesystem>
#include <string>

// The folder of the running program, where its modules and files are.
std::filesystem::path ProgramFolder();

// The file name a module is loaded by: its soname natively
// ("libMemID3V1.so.1", what a runtime package ships), "MemID3V1.dll" on
// Windows. baseName without prefix or suffix, for example "MemID3V1".
std::string ModuleFileName(const std::string& baseName);

class CLoadedModule {
 public:
  // Loads ModuleFileName(baseName) from the program's folder. On Windows
  // it and the DLLs it imports come from that folder or the system's only,
  // never from the current folder or PATH. Natively, a program whose folder
  // holds no such file (an installed tool under libexec) loads it through
  // the library search path instead: its own RUNPATH, LD_LIBRARY_PATH, the
  // system's folders.
  explicit CLoadedModule(const std::string& baseName);
  ~CLoadedModule();
  CLoadedModule(const CLoadedModule&) = delete;
  CLoadedModule& operator=(const CLoadedModule&) = delete;

  bool IsLoaded() const { return m_pHandle != nullptr; }
  // Why loading failed: the file that could not be loaded (the module or a
  // library it needs) and the system's reason.
  const std::string& Error() const { return m_error; }
  // Address of an exported symbol, null when it is not exported.
  void* Symbol(const char* name) const;

  template <typename T>
  T Function(const char* name) const {
    return reinterpret_cast<T>(Symbol(name));
  }

 private:
  void* m_pHandle = nullptr;
  std::string m_error;
};
