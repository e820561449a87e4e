#include "platform/posix/profiles/profile_cache.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/utf.h"
#include "common/wide_text.h"
#include "platform/posix/internal/fd.h"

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

// Compared as bytes: the traits' compare of char16_t goes unit by unit.
bool SameName(const std::u16string& a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size() * sizeof(char16_t)) == 0;
}

int64_t RealTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

}  // namespace

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

CProfileCache::CProfileCache(int64_t settleNanoseconds, size_t capacity, bool watchFiles)
    : m_settleNanoseconds(settleNanoseconds),
      m_capacity(capacity < 1 ? 1 : capacity),
      m_bWatchFiles(watchFiles) {
  m_entries.reserve(m_capacity);
}

CProfileCache::~CProfileCache() = default;

uint64_t CProfileCache::Mark(const char16_t* fileName, size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const Entry* entry = Current(std::u16string_view(fileName, length));
  return entry != nullptr ? entry->generation : kNoFileMark;
}

CProfileCache::Entry* CProfileCache::Current(const char16_t* fileName) {
  return fileName != nullptr ? Current(std::u16string_view(fileName, wide_text::Length(fileName)))
                             : nullptr;
}

CProfileCache::Entry* CProfileCache::Current(std::u16string_view name) {
  // Callers mostly ask for the name they asked for last.
  Entry* entry = m_pLastUsed != nullptr && SameName(m_pLastUsed->name, name) ? m_pLastUsed : nullptr;
  if (entry == nullptr) {
    if (name.find(u'/') == std::u16string_view::npos) return nullptr;
    entry = &EntryFor(name);
    m_pLastUsed = entry;
  }
  LookForChanges();
  entry->lastUse = ++m_useClock;
  if (!entry->watched) Refresh(*entry);
  return entry;
}

CProfileCache::Entry& CProfileCache::EntryFor(std::u16string_view name) {
  for (Entry& entry : m_entries) {
    if (SameName(entry.name, name)) return entry;
  }
  Entry* slot;
  if (m_entries.size() < m_capacity) {
    slot = &m_entries.emplace_back();
  } else {
    slot = &*std::min_element(m_entries.begin(), m_entries.end(),
                              [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    Forget(*slot);
    slot->watched = false;
    slot->suspect = false;
    slot->watchFailed = false;
    std::vector<WatchStep> old;
    old.swap(slot->watches);
    ReleaseWatches(old);
  }
  slot->name.assign(name);
  slot->path = utf::Utf16ToUtf8(slot->name.c_str());
  slot->generation = ++m_generation;
  return *slot;
}

void CProfileCache::LookForChanges() {
  switch (m_watch.LookForChanges(&CProfileCache::OnEvent, this)) {
    case CChangeWatch::Look::kQuiet:
    case CChangeWatch::Look::kSome:
      break;
    case CChangeWatch::Look::kAll:
      for (Entry& entry : m_entries) {
        entry.suspect = entry.suspect || entry.watched;
        entry.watched = false;
      }
      break;
    case CChangeWatch::Look::kOff:
      // Not watching (or no longer): every entry is checked by stat.
      for (Entry& entry : m_entries) entry.watched = false;
      break;
  }
}

void CProfileCache::OnEvent(void* context, int nWatch, std::string_view name) {
  auto* cache = static_cast<CProfileCache*>(context);
  for (Entry& entry : cache->m_entries) {
    for (const WatchStep& step : entry.watches) {
      if (step.nWatch == nWatch && (name.empty() || step.name == name)) {
        entry.suspect = true;
        entry.watched = false;
        break;
      }
    }
  }
}

bool CProfileCache::WatchInUse(int nWatch) const {
  for (const Entry& entry : m_entries) {
    for (const WatchStep& step : entry.watches) {
      if (step.nWatch == nWatch) return true;
    }
  }
  return false;
}

void CProfileCache::ReleaseWatches(std::vector<WatchStep>& watches) {
  // Watches of the same inode share one descriptor: only the last user ends it.
  for (const WatchStep& step : watches) {
    if (!WatchInUse(step.nWatch)) m_watch.Remove(step.nWatch);
  }
  watches.clear();
}

void CProfileCache::SetWatches(Entry& entry) {
  // The new watches are made before the old ones end, so that a directory
  // that stays on the way keeps its watch (and its queued events).
  std::vector<WatchStep> old;
  old.swap(entry.watches);
  entry.watched = m_watch.Watch(entry.path, entry.watches);
  ReleaseWatches(old);
  if (!entry.watched) {
    std::vector<WatchStep> partial;
    partial.swap(entry.watches);
    ReleaseWatches(partial);
    entry.watchFailed = true;
  }
}

void CProfileCache::Refresh(Entry& entry) {
  const bool suspect = entry.suspect;
  entry.suspect = false;
  // Watches first: a change after this point raises an event, whatever the
  // checks below see.
  if (m_bWatchFiles && !entry.watchFailed) SetWatches(entry);
  struct stat st;
  if (::stat(entry.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Forget(entry);
    return;
  }
  if (!suspect && entry.present && entry.settled && SameStamp(entry.stamp, StampOf(st))) return;
  Load(entry);
}

void CProfileCache::Load(Entry& entry) {
  const int64_t startedAt = RealTimeNow();
  bool ok;
  struct stat after;
  {
    const CFileDescriptor file(::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat before;
    const size_t hint =
        file.Get() >= 0 && ::fstat(file.Get(), &before) == 0 ? static_cast<size_t>(before.st_size) : 0;
    ok = file.Get() >= 0 &&
         ReadToEnd(file.Get(), hint, SIZE_MAX, &entry.scratch) == ReadStatus::kRead &&
         ::fstat(file.Get(), &after) == 0 && S_ISREG(after.st_mode);
  }
  if (!ok) {
    Forget(entry);
    return;
  }
  if (!entry.present || entry.scratch != entry.bytes) {
    entry.bytes.swap(entry.scratch);
    // Room for the next comparison read, so that it need not allocate.
    entry.scratch.reserve(entry.bytes.capacity());
    entry.data.Parse(entry.bytes.data(), entry.bytes.size());
    entry.generation = ++m_generation;
    // A path that could not be watched may be watchable now.
    entry.watchFailed = false;
  }
  entry.present = true;
  entry.stamp = StampOf(after);
  const int64_t lastChange =
      std::max(Nanoseconds(entry.stamp.modified), Nanoseconds(entry.stamp.changed));
  entry.settled = startedAt - lastChange > m_settleNanoseconds;
}

void CProfileCache::Forget(Entry& entry) {
  if (entry.present) {
    entry.generation = ++m_generation;
    entry.watchFailed = false;
  }
  entry.present = false;
  entry.settled = false;
  entry.bytes.clear();
  entry.data.Parse(nullptr, 0);
}

void CProfileCache::BeforeFork() { m_mutex.lock(); }

void CProfileCache::AfterForkInParent() { m_mutex.unlock(); }

void CProfileCache::AfterForkInChild() {
  // The watch descriptors belong to the parent's inotify instance too.
  m_watch.Abandon();
  for (Entry& entry : m_entries) {
    entry.watched = false;
    entry.watches.clear();
  }
  m_mutex.unlock();
}

namespace {

// The shared cache while it lives. The library's fork handlers go when the
// library is unloaded; at exit they stay, and find no cache.
std::atomic<CProfileCache*> g_pSharedCache{nullptr};

void SharedBeforeFork() {
  if (CProfileCache* cache = g_pSharedCache.load()) cache->BeforeFork();
}
void SharedAfterForkInParent() {
  if (CProfileCache* cache = g_pSharedCache.load()) cache->AfterForkInParent();
}
void SharedAfterForkInChild() {
  if (CProfileCache* cache = g_pSharedCache.load()) cache->AfterForkInChild();
}

// The shared cache, destroyed with its parses and descriptors when the library
// is unloaded (or the process ends).
struct SharedCache {
  SharedCache() {
    g_pSharedCache = &cache;
    ::pthread_atfork(SharedBeforeFork, SharedAfterForkInParent, SharedAfterForkInChild);
  }
  ~SharedCache() { g_pSharedCache = nullptr; }
  CProfileCache cache;
};

}  // namespace

CProfileCache& SharedProfileCache() {
  static SharedCache shared;
  return shared.cache;
}

}  // namespace platform::posix
