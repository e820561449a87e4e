// Parsed profile files kept in memory between calls, checked against the file
// at every call so that no stale value is ever served.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/profile_data.h"

namespace platform::posix {

// Identity and change marks of a file, from one stat().
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

bool SameStamp(const FileStamp& a, const FileStamp& b);

// A small cache of parsed files keyed by the name the caller passes.
//
// Every call stats the file once. A different device, inode, size or
// modification or change time (in nanoseconds) means the file is read and
// parsed again; a missing file drops its parse. A file whose change time was
// still recent when it was read (within the settle time) is read again at the
// next call and compared byte by byte, because a file system stamps times
// with a coarse clock: a rewrite within the same tick keeps every time. Only
// when the bytes differ is the file parsed again. Once settled, a call on an
// unchanged file costs one stat() and allocates nothing.
class ProfileCache {
 public:
  // Longer than the coarsest file time granularity in use (two seconds on FAT).
  static constexpr int64_t kSettleNanoseconds = 2'100'000'000;
  static constexpr size_t kCapacity = 8;

  explicit ProfileCache(int64_t settleNanoseconds = kSettleNanoseconds,
                        size_t capacity = kCapacity);
  ProfileCache(const ProfileCache&) = delete;
  ProfileCache& operator=(const ProfileCache&) = delete;

  // Runs use(data) under the cache's lock with the file's current content.
  // data is null when there is no file to read: a null name, a bare name
  // without '/' (the platform looks those up in the Windows directory, which a
  // POSIX system does not have), a missing file, a directory, no right to read.
  template <typename Use>
  auto With(const char16_t* fileName, Use&& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return use(Current(fileName));
  }

  // Reads and parses so far, for tests and benchmarks.
  uint64_t ReadCount() const;
  uint64_t ParseCount() const;

 private:
  struct Entry {
    std::u16string name;
    std::string path;
    bool present = false;  // data holds the file's parse
    bool settled = false;  // read well after its last change
    FileStamp stamp;
    std::vector<unsigned char> bytes;    // the bytes that data was parsed from
    std::vector<unsigned char> scratch;  // a fresh read, compared with bytes
    ProfileData data;
    uint64_t lastUse = 0;
  };

  const ProfileData* Current(const char16_t* fileName);
  Entry& EntryFor(std::u16string_view name);
  void Refresh(Entry& entry);
  void Load(Entry& entry);
  static void Forget(Entry& entry);

  const int64_t m_settleNanoseconds;
  const size_t m_capacity;
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  uint64_t m_useClock = 0;
  uint64_t m_readCount = 0;
  uint64_t m_parseCount = 0;
};

// The cache behind the platform's profile functions; made on first use and
// never destroyed, so that no call can meet it half torn down at exit.
ProfileCache& SharedProfileCache();

}  // namespace platform::posix
