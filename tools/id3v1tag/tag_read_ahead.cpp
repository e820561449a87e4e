#include "id3v1tag/tag_read_ahead.h"

#include <algorithm>
#include <exception>

namespace id3v1tag {

namespace {

// Enough threads to overlap the system calls, few enough that starting them
// costs little against the files they read.
unsigned WorkerCount(size_t files) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>({cores, 8, files / 64 + 1}));
}

}  // namespace

CTagReadAhead::CTagReadAhead(const std::vector<FileItem>& items)
    : m_pItems(&items), m_nFiles(items.size()), m_nChunks((m_nFiles + kChunk - 1) / kChunk) {
  Start();
}

CTagReadAhead::CTagReadAhead(const std::vector<std::string>& names)
    : m_pNames(&names), m_nFiles(names.size()), m_nChunks((m_nFiles + kChunk - 1) / kChunk) {
  Start();
}

void CTagReadAhead::Start() {
  if (m_nFiles < kFewFiles) return;
  m_chunks = std::make_unique<Chunk[]>(kWindowChunks);
  const unsigned workers = WorkerCount(m_nFiles);
  try {
    for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
  } catch (...) {
    // No more threads: those started do the work, or Take does it itself.
  }
}

CTagReadAhead::~CTagReadAhead() {
  m_bStop = true;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
  }
  m_spaceChanged.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

ShowRead CTagReadAhead::ReadItem(size_t index) const {
  ShowRead read;
  // An item that failed when the list was made (a directory that cannot be
  // read) is not opened.
  if (m_pItems != nullptr && !(*m_pItems)[index].error.empty()) {
    read.reason = (*m_pItems)[index].error;
    return read;
  }
  try {
    read = ReadForShow(m_pItems != nullptr ? (*m_pItems)[index].path : PathOf((*m_pNames)[index]));
  } catch (const std::exception& failure) {
    read = ShowRead();
    read.reason = std::string("cannot read the file: ") + failure.what();
  }
  // Names given without -r were not looked at before: a directory is told
  // what to do, as ExpandFiles tells it.
  if (m_pNames != nullptr && !read.bOpened && read.reason == "is a directory") {
    read.reason += " (use -r to go into it)";
  }
  return read;
}

void CTagReadAhead::Work() {
  for (;;) {
    const size_t chunk = m_nextChunk.fetch_add(1);
    if (chunk >= m_nChunks || m_bStop) return;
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
    const size_t first = chunk * kChunk;
    const size_t last = std::min(first + kChunk, m_nFiles);
    for (size_t i = first; i < last; ++i) slot.reads[i - first] = ReadItem(i);
    slot.readyFor.store(chunk);
    if (m_nWaiting.load() > 0) {
      { std::lock_guard<std::mutex> lock(m_mutex); }
      m_readyChanged.notify_all();
    }
  }
}

ShowRead CTagReadAhead::Take(size_t index) {
  if (m_workers.empty()) return ReadItem(index);
  const size_t chunk = index / kChunk;
  Chunk& slot = m_chunks[chunk % kWindowChunks];
  if (slot.readyFor.load() != chunk) {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_nWaiting;
    m_readyChanged.wait(lock, [&] { return slot.readyFor.load() == chunk; });
    --m_nWaiting;
  }
  ShowRead read = std::move(slot.reads[index - chunk * kChunk]);
  // The last file of a chunk frees its slot for the chunk a window later.
  // Waiting workers are woken each half window only: a wake-up costs the
  // main thread a system call.
  if (index + 1 == std::min((chunk + 1) * kChunk, m_nFiles)) {
    m_takenChunks.store(chunk + 1);
    if ((chunk + 1) % (kWindowChunks / 2) == 0 && m_nWaiting.load() > 0) {
      { std::lock_guard<std::mutex> lock(m_mutex); }
      m_spaceChanged.notify_all();
    }
  }
  return read;
}

}  // namespace id3v1tag
