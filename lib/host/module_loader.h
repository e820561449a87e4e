// Loads a module of this project at run time, as the host does (dlopen /
// LoadLibraryW), from the folder of the running program and nowhere else.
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
  // Loads ModuleFileName(baseName) from the program's folder by its full
  // path, so that no copy elsewhere on the machine (an installed package, a
  // folder on LD_LIBRARY_PATH or PATH) is taken instead; on Windows the DLLs
  // it imports come from that folder or the system's only, never from the
  // current folder or PATH. An installed tool finds the libraries through
  // links beside it (cmake/Install.cmake).
  explicit CLoadedModule(const std::string& baseName);
  ~CLoadedModule();
  CLoadedModule(const CLoadedModule&) = delete;
  CLoadedModule& operator=(const CLoadedModule&) = delete;

  bool IsLoaded() const { return m_pHandle != nullptr; }
  // The file loaded, or that failed to load: its full path.
  const std::filesystem::path& Path() const { return m_path; }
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
  std::filesystem::path m_path;
  void* m_pHandle = nullptr;
  std::string m_error;
};
