// --code-page=auto-dir: the tags of each folder gathered in the order the
// files come, and each folder's code page detected, once no more of its tags
// can come, on a thread of a small pool of its own, while the main thread
// shows the files of the folders before it (or, for the changes, gathers the
// rest). A folder's answer is code_page_detect::DetectFolderOrKeep over all
// its tags (CCodePageChoice::FolderPage).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "code_page_detect/code_page_detect.h"
#include "id3v1tag/tagging/code_page_choice.h"

namespace id3v1tag {

class CFolderPages {
 public:
  // walkedOnce: the files come from one name walked depth first, so a folder
  // is complete as soon as a file outside it (and its subfolders) comes;
  // otherwise the folders are complete only at the end.
  CFolderPages(uint32_t keptCodePage, bool walkedOnce);
  ~CFolderPages();
  CFolderPages(const CFolderPages&) = delete;
  CFolderPages& operator=(const CFolderPages&) = delete;

  struct Folder;
  // Adds a file to its folder (fields: its tag's text fields, empty for a
  // file without a tag) and returns the folder. A folder already complete
  // keeps the tags it was decided with.
  const std::shared_ptr<Folder>& Add(const CCodePageChoice::FolderName& folder,
                                     code_page_detect::TagFields fields);
  // No file is left to come: every folder is complete.
  void CompleteAll();
  static bool IsComplete(const Folder& folder);
  // The folder of that name, null when no file of it was added.
  Folder* Find(const CCodePageChoice::FolderName& folder) const;
  // The folder's page, once it is complete: waits for its detection.
  code_page_detect::Detection PageOf(Folder* folder);

 private:
  void Complete(const std::shared_ptr<Folder>& folder);
  // Hands the folders completed to the pool.
  void Flush();
  void Work();

  const uint32_t m_uKept;
  const bool m_bWalkedOnce;
  std::unordered_map<CCodePageChoice::FolderName, std::shared_ptr<Folder>> m_folders;
  std::shared_ptr<Folder> m_pLast;                  // the last file's folder
  std::vector<std::shared_ptr<Folder>> m_open;      // walkedOnce: each inside the one before
  // Completed folders go to the pool a few at a time: waking a thread of
  // the pool costs the main thread a system call.
  std::vector<std::shared_ptr<Folder>> m_completed;
  std::mutex m_mutex;                               // guards what follows
  std::condition_variable m_queued;                 // a folder to detect, or stop
  std::condition_variable m_detected;               // a folder's page is there
  std::deque<std::shared_ptr<Folder>> m_queue;      // complete, not yet taken by the pool
  bool m_bStop = false;
  bool m_bWaiting = false;                          // the main thread waits on m_detected
  unsigned m_nIdle = 0;                             // threads of the pool waiting on m_queued
  std::vector<std::thread> m_pool;
};

}  // namespace id3v1tag
