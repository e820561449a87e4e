#include <fcntl.h>
#include <sys/stat.h>

#include "cli/file_times.h"

bool SetSecondTimes(const std::filesystem::path& path, const SecondTimes& times) {
  const timespec both[2] = {{static_cast<time_t>(times.nAccessed), 0},
                            {static_cast<time_t>(times.nModified), 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), both, 0) == 0;
}

SecondTimes GetSecondTimes(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {static_cast<int64_t>(info.st_atim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_sec)};
}
