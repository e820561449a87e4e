// A module of string tables built beside the test programs, opened the way a
// host opens one: on Windows the DLL, loaded as a data file
// (LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE); elsewhere the compiled
// resource file, opened with the module's LoadResourceModule.
#pragma once

#include <filesystem>
#include <string>

class StringModule {
 public:
  // baseName without suffix, for example "QVStrings".
  explicit StringModule(const std::string& baseName);
  ~StringModule();
  StringModule(const StringModule&) = delete;
  StringModule& operator=(const StringModule&) = delete;

  void* Handle() const { return m_hModule; }
  // QVStrings.dll or QVStrings.res beside the program.
  static std::filesystem::path PathOf(const std::string& baseName);

 private:
  void* m_hModule = nullptr;
};
