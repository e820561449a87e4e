/*
 * Gathers the tag texts of each folder and has a small pool detect one code page per folder once
 * it is complete. The calling thread adds tags and completes folders; Flush moves completed ones
 * in batches to the shared queue, a worker detects the page, and PageOf waits for it when needed.
 * With no pool thread, Complete detects at once.
 */
#include "id3v1tag/tagging/folder_pages.h"

#include <utility>

namespace id3v1tag {

namespace {

// Threads of the pool: detection costs a few microseconds a file, less than
// the main thread's decoding and output with two of them.
constexpr unsigned kPoolThreads = 2;
// Completed folders handed to the pool at once.
constexpr size_t kBatch = 8;

}  // namespace

// Until bComplete the calling thread owns tags; once queued the worker does, and page may be read
// only after bDone is true.
struct CFolderPages::Folder {
  CCodePageChoice::FolderName name;
  std::vector<code_page_detect::TagFields> tags;  // until it is detected
  bool bComplete = false;                         // the main thread's
  code_page_detect::Detection page{};
  std::atomic<bool> bDone{false};  // page holds the answer
};

CFolderPages::CFolderPages(uint32_t keptCodePage, bool walkedOnce)
    : m_uKept(keptCodePage), m_bWalkedOnce(walkedOnce) {
  try {
    for (unsigned i = 0; i < kPoolThreads; ++i) m_pool.emplace_back([this] { Work(); });
  } catch (...) {
    // No more threads: those started detect, or Complete does it itself.
  }
}

// Folders still queued are dropped, since Work looks at m_bStop first.
CFolderPages::~CFolderPages() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_queued.notify_all();
  for (std::thread& thread : m_pool) thread.join();
}

const std::shared_ptr<CFolderPages::Folder>& CFolderPages::Add(
    const CCodePageChoice::FolderName& folder, code_page_detect::TagFields fields) {
  if (!m_pLast || m_pLast->name != folder) {
    std::shared_ptr<Folder>& entry = m_folders[folder];
    if (!entry) {
      entry = std::make_shared<Folder>();
      entry->name = folder;
    }
    m_pLast = entry;
    // With "/m" and "/m/a" open, a file in "/m/b" completes "/m/a" and leaves "/m" open.
    if (m_bWalkedOnce) {
      // Depth first, nothing more comes of the open folders the file lies outside.
      while (!m_open.empty() && !CCodePageChoice::Holds(m_open.back()->name, folder)) {
        Complete(m_open.back());
        m_open.pop_back();
      }
      // Coming back to a folder still open finds it on top, so it is not pushed twice.
      if (!entry->bComplete && (m_open.empty() || m_open.back() != entry)) m_open.push_back(entry);
    }
  }
  // A complete folder takes no more tags: a worker may be reading them.
  if (!m_pLast->bComplete && !fields.empty()) m_pLast->tags.push_back(std::move(fields));
  return m_pLast;
}

void CFolderPages::CompleteAll() {
  for (auto& [name, folder] : m_folders) {
    if (!folder->bComplete) Complete(folder);
  }
  m_open.clear();
  Flush();
}

bool CFolderPages::IsComplete(const Folder& folder) { return folder.bComplete; }

CFolderPages::Folder* CFolderPages::Find(const CCodePageChoice::FolderName& folder) const {
  const auto found = m_folders.find(folder);
  return found != m_folders.end() ? found->second.get() : nullptr;
}

void CFolderPages::Complete(const std::shared_ptr<Folder>& folder) {
  folder->bComplete = true;
  if (m_pool.empty()) {
    folder->page = CCodePageChoice::FolderPage(folder->tags, m_uKept);
    folder->bDone.store(true);
    return;
  }
  m_completed.push_back(folder);
  if (m_completed.size() >= kBatch) Flush();
}

void CFolderPages::Flush() {
  if (m_completed.empty()) return;
  bool idle = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::shared_ptr<Folder>& folder : m_completed) m_queue.push_back(std::move(folder));
    // A worker counts itself idle under this mutex before it checks the queue, so a busy one finds
    // the batch without being notified.
    idle = m_nIdle > 0;
  }
  m_completed.clear();
  if (idle) m_queued.notify_all();
}

void CFolderPages::Work() {
  for (;;) {
    std::shared_ptr<Folder> folder;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_nIdle;
      m_queued.wait(lock, [&] { return m_bStop || !m_queue.empty(); });
      --m_nIdle;
      if (m_bStop) return;
      folder = std::move(m_queue.front());
      m_queue.pop_front();
    }
    folder->page = CCodePageChoice::FolderPage(folder->tags, m_uKept);
    // Swapping frees the memory, which clear() would keep.
    std::vector<code_page_detect::TagFields>().swap(folder->tags);
    bool waiting = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the mutex, so PageOf cannot miss the notification between its check and its
      // sleep.
      folder->bDone.store(true);
      waiting = m_bWaiting;
    }
    if (waiting) m_detected.notify_all();
  }
}

// The folder must be complete, or the wait never ends. It may still sit in m_completed, short of a
// full batch, so Flush comes first.
code_page_detect::Detection CFolderPages::PageOf(Folder* folder) {
  if (!folder->bDone.load()) {
    Flush();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bWaiting = true;
    m_detected.wait(lock, [&] { return folder->bDone.load(); });
    m_bWaiting = false;
  }
  return folder->page;
}

}  // namespace id3v1tag
