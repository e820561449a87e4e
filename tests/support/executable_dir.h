// The folder of the running test program, where the module looks for the
// host's files. Natively read from /proc, so that a program that must not
// load the system library itself (the unload test) can use it too.
#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include "platform/platform.h"

inline std::filesystem::path ExecutableDirectory() {
  char16_t path[4096] = {};
  const uint32_t n = platform::GetModuleFileNameW(nullptr, path, 4096);
  std::u16string text(path, n);
  size_t end = text.size();
  while (end > 0 && !platform::IsPathSeparator(text[end - 1])) --end;
  return std::filesystem::path(text.substr(0, end));
}
#else
inline std::filesystem::path ExecutableDirectory() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}
#endif
