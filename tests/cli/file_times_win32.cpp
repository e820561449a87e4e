#include <windows.h>

#include "cli/file_times.h"

namespace {

// FILETIME counts 100-nanosecond units from 1601.
constexpr int64_t kUnitsPerSecond = 10000000;
constexpr int64_t kUnitsTo1970 = 116444736000000000;

FILETIME FileTimeOf(int64_t seconds) {
  const uint64_t units = static_cast<uint64_t>(seconds * kUnitsPerSecond + kUnitsTo1970);
  return {static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

int64_t SecondsOf(const FILETIME& time) {
  const int64_t units =
      static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (units - kUnitsTo1970) / kUnitsPerSecond;
}

HANDLE Open(const std::filesystem::path& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool SetSecondTimes(const std::filesystem::path& path, const SecondTimes& times) {
  const HANDLE file = Open(path, FILE_WRITE_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME accessed = FileTimeOf(times.nAccessed);
  const FILETIME modified = FileTimeOf(times.nModified);
  const bool set = ::SetFileTime(file, nullptr, &accessed, &modified) != 0;
  ::CloseHandle(file);
  return set;
}

SecondTimes GetSecondTimes(const std::filesystem::path& path) {
  const HANDLE file = Open(path, FILE_READ_ATTRIBUTES);
  if (file == INVALID_HANDLE_VALUE) return {};
  FILETIME accessed{}, modified{};
  SecondTimes times;
  if (::GetFileTime(file, nullptr, &accessed, &modified)) {
    times = {SecondsOf(accessed), SecondsOf(modified)};
  }
  ::CloseHandle(file);
  return times;
}
