#include <windows.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key,
                                  const char16_t* defaultValue, char16_t* buffer,
                                  uint32_t size, const char16_t* fileName) {
  return ::GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultValue),
                                    Wide(buffer), size, Wide(fileName));
}

uint32_t GetPrivateProfileIntW(const char16_t* section, const char16_t* key,
                               int32_t defaultValue, const char16_t* fileName) {
  return ::GetPrivateProfileIntW(Wide(section), Wide(key), defaultValue, Wide(fileName));
}

namespace {

uint64_t Ticks(const FILETIME& time) {
  return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// The platform reads a profile file again while its last write is this
// recent (in 100 ns ticks): a rewrite within one tick of the file time keeps
// every attribute.
constexpr uint64_t kRecentTicks = 21'000'000;

bool HasDirectory(const char16_t* name) {
  for (; *name != 0; ++name) {
    if (*name == u'\\' || *name == u'/') return true;
  }
  return false;
}

}  // namespace

ProfileMark CurrentProfileMark(const char16_t* fileName, size_t /*length*/) {
  static std::atomic<uint64_t> fresh{0};
  ProfileMark mark;
  // A bare name is looked up elsewhere than the attributes would be: a fresh
  // mark, so that nothing is kept.
  if (fileName == nullptr || !HasDirectory(fileName)) {
    mark.uParts[3] = 1ull << 63 | ++fresh;
    return mark;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Wide(fileName), GetFileExInfoStandard, &data)) {
    mark.uParts[3] = 1;  // no file: the same mark until one appears
    return mark;
  }
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t written = Ticks(data.ftLastWriteTime);
  mark.uParts[0] = written;
  mark.uParts[1] = Ticks(data.ftCreationTime);
  mark.uParts[2] = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  mark.uParts[3] = 2 | static_cast<uint64_t>(data.dwFileAttributes) << 8;
  if (written > Ticks(now) || Ticks(now) - written < kRecentTicks) {
    mark.uParts[3] = 1ull << 63 | ++fresh;
  }
  return mark;
}

}  // namespace platform
