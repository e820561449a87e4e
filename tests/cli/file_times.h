// A file's access and modification times in whole seconds since 1970, read
// and set as another program would (file_times_posix.cpp: stat, utimensat;
// file_times_win32.cpp: GetFileTime, SetFileTime).
#pragma once

#include <cstdint>
#include <filesystem>

struct SecondTimes {
  int64_t nAccessed = 0;
  int64_t nModified = 0;
  bool operator==(const SecondTimes&) const = default;
};

// False when the file cannot be opened or its times not set.
bool SetSecondTimes(const std::filesystem::path& path, const SecondTimes& times);
SecondTimes GetSecondTimes(const std::filesystem::path& path);
