// Loads a module of this project at run time, as the host does (dlopen /
// LoadLibraryW), from the folder of the running program.
#pragma once

#include <filesystem>
#include <string>

// The folder of the running program, where its modules and files are.
std::filesystem::path ProgramFolder();

class LoadedModule {
 public:
  // baseName without prefix or suffix, for example "MemID3V1".
  explicit LoadedModule(const std::string& baseName);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool IsLoaded() const { return m_pHandle != nullptr; }
  // The loader's message when loading failed.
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
