#include "id3v1tag/files/tag_read_ahead.h"

#include <algorithm>

namespace id3v1tag {

namespace {

// Threads overlap the reads' system calls; beyond a few they contend for the
// process's descriptor table (every open and close takes its lock) and cost
// more than they gain. Six was the fastest of 4 to 8 in repeated interleaved
// sessions (docs/performance.md: measured on 10,000 and 100,000 files).
constexpr unsigned kMostWorkers = 6;

unsigned WorkerCount() {
  return std::max(1u, std::min(std::thread::hardware_concurrency(), kMostWorkers));
}

}  // namespace

CTagReadAhead::CTagReadAhead(const std::vector<std::string>& names, bool recursive,
                             const CCodePageChoice& codePages)
    : m_bRecursive(recursive),
      m_nKnownCount(recursive || std::any_of(names.begin(), names.end(), HasWildcards) ? 0 : names.size()),
      m_codePages(codePages),
      m_bWorkAhead(codePages.WorksAhead()),
      m_walk(names, recursive, /*lookAtNames=*/false) {
  if (m_nKnownCount != 0 && m_nKnownCount < kFewFiles) return;
  m_chunks = std::make_unique<Chunk[]>(kWindowChunks);
  try {
    for (unsigned i = 0, n = WorkerCount(); i < n; ++i) m_workers.emplace_back([this] { Work(); });
  } catch (...) {
    // No more threads: those started do the work, or Next does it itself.
  }
  if (m_workers.empty()) m_chunks.reset();
}

CTagReadAhead::~CTagReadAhead() {
  m_bStop = true;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
  }
  m_spaceChanged.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void CTagReadAhead::Read(const FileItem& item, CCodePageChoice::FolderCache* cache,
                         std::string* name, ShowRead* read, CCodePageChoice::Ahead* ahead) const {
  ReadFile(item, name, read);
  if (m_bWorkAhead) {
    *ahead = CCodePageChoice::Ahead();
    m_codePages.WorkAhead(*name, read->bRead ? read->tag : FileTag{}, cache, ahead);
  }
}

void CTagReadAhead::ReadFile(const FileItem& item, std::string* name, ShowRead* read) const {
  // A name given is shown as given (its path's text is that), one found as its path's text.
  *name = TextOf(item.path);
  *read = ShowRead();
  // An item that failed in the walk (a directory that cannot be read) is not
  // opened.
  if (!item.error.empty()) {
    read->reason = item.error;
    return;
  }
  try {
    *read = ReadForShow(item.path);
  } catch (const std::exception& failure) {
    *read = ShowRead();
    read->reason = std::string("cannot read the file: ") + failure.what();
  }
  // A directory named without -r is told what to do, as CFileWalk tells it.
  if (!m_bRecursive && !read->bOpened && read->reason == "is a directory") {
    read->reason += " (use -r to go into it)";
  }
}

bool CTagReadAhead::Claim(FileItem* items, size_t* count, size_t* chunk) {
  std::lock_guard<std::mutex> lock(m_walkMutex);
  if (m_nFiles.load() != SIZE_MAX) return false;
  *chunk = m_nClaimed++;
  *count = 0;
  try {
    while (*count < kChunk && m_walk.Next(&items[*count])) ++*count;
  } catch (...) {
    m_failure = std::current_exception();
    *count = 0;
  }
  if (*count < kChunk) m_nFiles.store(*chunk * kChunk + *count);
  return true;
}

void CTagReadAhead::Notify(std::condition_variable* changed) {
  if (m_nWaiting.load() == 0) return;
  { std::lock_guard<std::mutex> lock(m_mutex); }
  changed->notify_all();
}

void CTagReadAhead::Work() {
  FileItem items[kChunk];
  CCodePageChoice::FolderCache cache;
  size_t count = 0, chunk = 0;
  while (!m_bStop && Claim(items, &count, &chunk)) {
    if (count == 0) {
      Notify(&m_readyChanged);  // the walk ended at a chunk's start
      return;
    }
    // Wait until the chunk lies inside the window.
    if (chunk >= m_takenChunks.load() + kWindowChunks) {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_nWaiting;
      m_spaceChanged.wait(lock, [&] {
        return m_bStop || chunk < m_takenChunks.load() + kWindowChunks;
      });
      --m_nWaiting;
      if (m_bStop) return;
    }
    Chunk& slot = m_chunks[chunk % kWindowChunks];
    slot.nFiles = count;
    for (size_t i = 0; i < count; ++i) {
      Read(items[i], &cache, &slot.names[i], &slot.reads[i], &slot.aheads[i]);
    }
    slot.readyFor.store(chunk);
    Notify(&m_readyChanged);
  }
}

bool CTagReadAhead::Next(std::string* name, ShowRead* read, CCodePageChoice::Ahead* ahead) {
  const size_t index = m_nTaken;
  if (m_workers.empty()) {
    FileItem item;
    if (!m_walk.Next(&item)) return false;
    ++m_nTaken;
    Read(item, &m_nextCache, name, read, ahead);
    return true;
  }
  const size_t chunk = index / kChunk;
  Chunk& slot = m_chunks[chunk % kWindowChunks];
  auto over = [&] { return index >= m_nFiles.load(); };
  if (slot.readyFor.load() != chunk) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_nWaiting;
    m_readyChanged.wait(lock, [&] { return slot.readyFor.load() == chunk || over(); });
    --m_nWaiting;
  }
  const size_t at = index - chunk * kChunk;
  // The walk ended before this file: at a chunk's start, or inside the last.
  if (slot.readyFor.load() != chunk || at >= slot.nFiles) {
    std::lock_guard<std::mutex> lock(m_walkMutex);
    if (m_failure) std::rethrow_exception(m_failure);
    return false;
  }
  ++m_nTaken;
  *name = std::move(slot.names[at]);
  *read = std::move(slot.reads[at]);
  if (m_bWorkAhead) *ahead = std::move(slot.aheads[at]);
  // The last file of a chunk frees its slot for the chunk a window later.
  // Waiting workers are woken each half window only: a wake-up costs the
  // main thread a system call.
  if (at + 1 == slot.nFiles) {
    m_takenChunks.store(chunk + 1);
    if ((chunk + 1) % (kWindowChunks / 2) == 0) Notify(&m_spaceChanged);
  }
  return true;
}

}  // namespace id3v1tag
