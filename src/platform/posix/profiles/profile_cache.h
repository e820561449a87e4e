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

#include "platform/posix/profiles/change_watch.h"
#include "platform/posix/profiles/profile_parse.h"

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

// A small cache of parsed files keyed by the name the caller passes. Every
// call checks once that the file has not changed; no stale value is served.
//
// Watched files (see change_watch.h: absolute paths on local file systems,
// without symbolic links): the check is one look at the change queue. While
// no event names the file or a directory entry on its way, the parse is
// current and the call makes no other system call. Any such event, a queue
// overflow, a mount change or a failure to watch leads to the check below,
// with the file read again and compared.
//
// Other files, or with watching turned off: every call stats the file. A
// different device, inode, size or modification or change time (in
// nanoseconds) means the file is read and parsed again; a missing file drops
// its parse. A file whose change time was still recent when it was read
// (within the settle time) is read again at the next call and compared byte
// by byte, because a file system stamps times with a coarse clock: a rewrite
// within the same tick keeps every time. Only when the bytes differ is the
// file parsed again. Once settled, a call on an unchanged file costs one
// stat().
//
// Either way a call on an unchanged file allocates nothing, and each content
// a file name shows gets a mark of its own (Mark), so that callers can keep
// what they derived from it.
class CProfileCache {
 public:
  // Longer than the coarsest file time granularity in use (two seconds on FAT).
  static constexpr int64_t kSettleNanoseconds = 2'100'000'000;
  static constexpr size_t kCapacity = 8;
  // The mark of "no file to read" for names that never name one.
  static constexpr uint64_t kNoFileMark = 1;

  explicit CProfileCache(int64_t settleNanoseconds = kSettleNanoseconds,
                        size_t capacity = kCapacity, bool watchFiles = true);
  ~CProfileCache();
  CProfileCache(const CProfileCache&) = delete;
  CProfileCache& operator=(const CProfileCache&) = delete;

  // Runs use(data) under the cache's lock with the file's current content.
  // data is null when there is no file to read: a null name, a bare name
  // without '/' (the platform looks those up in the Windows directory, which a
  // POSIX system does not have), a missing file, a directory, no right to read.
  template <typename Use>
  auto With(const char16_t* fileName, Use&& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = Current(fileName);
    return use(entry != nullptr && entry->present ? &entry->data : nullptr);
  }

  // After the same check as With: a mark of the content that With gives for
  // the name (of length units) now. Equal marks mean the same content; marks
  // are never 0.
  uint64_t Mark(const char16_t* fileName, size_t length);

  // The fork handlers of the shared cache: the lock is held across fork, and
  // the child drops the descriptors it shares with the parent.
  void BeforeFork();
  void AfterForkInParent();
  void AfterForkInChild();

 private:
  struct Entry {
    std::u16string name;
    std::string path;
    bool present = false;  // data holds the file's parse
    bool settled = false;  // read well after its last change
    bool watched = false;  // no event since the watches were set: data is current
    bool suspect = false;  // an event named the file or the way to it
    bool watchFailed = false;  // the path cannot be watched; tried again after a change
    uint64_t generation = 0;   // the content's mark
    FileStamp stamp;
    std::vector<unsigned char> bytes;    // the bytes that data was parsed from
    std::vector<unsigned char> scratch;  // a fresh read, compared with bytes
    std::vector<WatchStep> watches;
    CProfileData data;
    uint64_t lastUse = 0;
  };

  Entry* Current(const char16_t* fileName);
  Entry* Current(std::u16string_view name);
  Entry& EntryFor(std::u16string_view name);
  void LookForChanges();
  static void OnEvent(void* context, int nWatch, std::string_view name);
  void SetWatches(Entry& entry);
  void ReleaseWatches(std::vector<WatchStep>& watches);
  bool WatchInUse(int nWatch) const;
  void Refresh(Entry& entry);
  void Load(Entry& entry);
  void Forget(Entry& entry);

  const int64_t m_settleNanoseconds;
  const size_t m_capacity;
  bool m_bWatchFiles;
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;  // never beyond its reserved capacity, so entries stay put
  Entry* m_pLastUsed = nullptr;  // the entry of the last name looked up
  CChangeWatch m_watch;
  uint64_t m_useClock = 0;
  uint64_t m_generation = kNoFileMark;
};

// The cache behind the platform's profile functions; made on first use and
// never destroyed, so that no call can meet it half torn down at exit. Its
// watching ends when the library is unloaded.
CProfileCache& SharedProfileCache();

}  // namespace platform::posix
