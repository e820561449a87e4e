/*
 * Serves parsed profile files from a small set of entries, revalidating the entry at each lookup.
 * Current finds or claims an entry, Refresh compares its stamp with a new stat, and Load reads the
 * file and parses it if the bytes differ. Whatever goes wrong on the way ends in Forget, which
 * leaves the entry in place but without content, so the next lookup tries again. The private
 * methods take no lock themselves: they rely on With holding m_mutex, which also covers the use of
 * the returned data.
 */
#include "platform/posix/profile_cache.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/utf.h"

namespace platform::posix {

namespace {

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t RealTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// Reads the whole file into out, reusing out's storage.
bool ReadAll(int fd, size_t sizeHint, std::vector<unsigned char>& out) {
  out.resize(std::max<size_t>(sizeHint + 1, 256));  // + 1: see the end in one read
  size_t used = 0;
  for (;;) {
    // The size was only a hint: a file that grew, or one whose fstat failed, fills the buffer
    // before read reports the end.
    if (used == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  out.resize(used);
  return true;
}

}  // namespace

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

ProfileCache::ProfileCache(int64_t settleNanoseconds, size_t capacity)
    : m_settleNanoseconds(settleNanoseconds), m_capacity(capacity < 1 ? 1 : capacity) {
  // With the full capacity reserved, emplace_back in EntryFor does not move existing entries.
  m_entries.reserve(m_capacity);
}

uint64_t ProfileCache::ReadCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_readCount;
}

uint64_t ProfileCache::ParseCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_parseCount;
}

const ProfileData* ProfileCache::Current(const char16_t* fileName) {
  if (fileName == nullptr) return nullptr;
  const std::u16string_view name(fileName);
  if (name.find(u'/') == std::u16string_view::npos) return nullptr;
  Entry& entry = EntryFor(name);
  entry.lastUse = ++m_useClock;
  Refresh(entry);
  return entry.present ? &entry.data : nullptr;
}

ProfileCache::Entry& ProfileCache::EntryFor(std::u16string_view name) {
  for (Entry& entry : m_entries) {
    if (entry.name == name) return entry;
  }
  Entry* slot;
  if (m_entries.size() < m_capacity) {
    slot = &m_entries.emplace_back();
  } else {
    // The clock rises at each lookup, so the smallest lastUse marks the entry unused for longest.
    slot = &*std::min_element(m_entries.begin(), m_entries.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    // Without this, the old file's present flag and stamp would stay attached to the new name.
    Forget(*slot);
  }
  slot->name.assign(name);
  slot->path = Utf16ToUtf8(slot->name.c_str());
  return *slot;
}

void ProfileCache::Refresh(Entry& entry) {
  struct stat st;
  if (::stat(entry.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Forget(entry);
    return;
  }
  if (entry.present && entry.settled && SameStamp(entry.stamp, StampOf(st))) return;
  Load(entry);
}

void ProfileCache::Load(Entry& entry) {
  // Taken before the read, so that a change made during it counts as recent and leaves the entry
  // unsettled.
  const int64_t startedAt = RealTimeNow();
  const int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Forget(entry);
    return;
  }
  struct stat before;
  const size_t hint = ::fstat(fd, &before) == 0 ? static_cast<size_t>(before.st_size) : 0;
  struct stat after;
  // The stamp comes from the open descriptor after the read, so it describes the file that was
  // read even if the path has since been replaced.
  const bool ok = ReadAll(fd, hint, entry.scratch) && ::fstat(fd, &after) == 0 &&
                  S_ISREG(after.st_mode);
  ::close(fd);
  if (!ok) {
    Forget(entry);
    return;
  }
  ++m_readCount;
  // The present test forces a parse after Forget, even for an empty file, whose bytes equal the
  // cleared ones.
  if (!entry.present || entry.scratch != entry.bytes) {
    entry.bytes.swap(entry.scratch);
    // Room for the next comparison read, so that it need not allocate.
    entry.scratch.reserve(entry.bytes.capacity());
    entry.data.Parse(entry.bytes.data(), entry.bytes.size());
    ++m_parseCount;
  }
  entry.present = true;
  entry.stamp = StampOf(after);
  const int64_t lastChange =
      std::max(Nanoseconds(entry.stamp.modified), Nanoseconds(entry.stamp.changed));
  // With a settle time of 2.1 s, a file changed 1 s before the read stays unsettled and is read
  // again at the next lookup; one changed 3 s before is settled. A change time in the future gives
  // a negative age, so it stays unsettled too.
  entry.settled = startedAt - lastChange > m_settleNanoseconds;
}

// Keeps name and path, so EntryFor still finds the entry, and clear() keeps the byte storage for a
// later load.
void ProfileCache::Forget(Entry& entry) {
  entry.present = false;
  entry.settled = false;
  entry.bytes.clear();
  entry.data.Parse(nullptr, 0);
}

ProfileCache& SharedProfileCache() {
  static ProfileCache* const cache = new ProfileCache();
  return *cache;
}

}  // namespace platform::posix
