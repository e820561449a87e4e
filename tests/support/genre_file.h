// Writes the host's genre file, "DbParams.ini", beside the running test
// program, and removes it again. Test programs that use it carry the CTest
// resource lock "genre_file", since all programs share one folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "host/module_loader.h"

class GenreFile {
 public:
  explicit GenreFile(const std::string& content) { Write(content); }
  ~GenreFile() {
    std::error_code ignored;
    std::filesystem::remove(Path(), ignored);
  }
  GenreFile(const GenreFile&) = delete;
  GenreFile& operator=(const GenreFile&) = delete;

  static std::filesystem::path Path() { return ProgramFolder() / "DbParams.ini"; }
  void Write(const std::string& content) const {
    std::ofstream(Path(), std::ios::binary | std::ios::trunc) << content;
  }
};
