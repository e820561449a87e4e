// The show command's files and their reads, made ahead of the main thread on
// a few worker threads, so that the system calls of many files overlap. The
// workers take the files from the walk (CFileWalk) in turns, a chunk at a
// time, so that reading starts with the first files found; the main thread
// takes the reads in file order and does everything else (the module's
// decoding, the output, the messages) itself. Workers run at most a fixed
// window of files ahead, so memory does not grow with the number of files.
// With few files named no thread is started and each read happens in Next.
// Beside each read the workers do the code page's work that needs nothing
// shared (CCodePageChoice::WorkAhead).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "id3v1tag/files/file_list.h"
#include "id3v1tag/cli/show_tag.h"
#include "id3v1tag/tagging/code_page_choice.h"

namespace id3v1tag {

class CTagReadAhead {
 public:
  // The files of names (with recursive the directories walked); names and
  // codePages (started) outlive the object.
  CTagReadAhead(const std::vector<std::string>& names, bool recursive,
                const CCodePageChoice& codePages);
  ~CTagReadAhead();
  CTagReadAhead(const CTagReadAhead&) = delete;
  CTagReadAhead& operator=(const CTagReadAhead&) = delete;

  // The next file in order: its name for messages (a name given as given),
  // its read and the code page's work done for it. False after the last
  // file. What stopped the walk (out of memory) is thrown here, in its place.
  bool Next(std::string* name, ShowRead* read, CCodePageChoice::Ahead* ahead);
  // The number of files, when known before the walk (without recursive), or 0.
  size_t KnownCount() const { return m_nKnownCount; }

 private:
  static constexpr size_t kChunk = 32;         // files per hand-over
  static constexpr size_t kWindowChunks = 32;  // chunks read ahead at most
  static constexpr size_t kFewFiles = 64;      // no threads below this

  struct Chunk {
    std::atomic<size_t> readyFor{SIZE_MAX};  // the chunk number whose reads it holds
    size_t nFiles = 0;
    std::string names[kChunk];
    ShowRead reads[kChunk];
    CCodePageChoice::Ahead aheads[kChunk];
  };

  void Work();
  // Up to kChunk items of the walk, and the chunk number they make; false
  // once the walk is over.
  bool Claim(FileItem* items, size_t* count, size_t* chunk);
  // The name, read and code page's work of item; cache: the calling thread's.
  void Read(const FileItem& item, CCodePageChoice::FolderCache* cache, std::string* name,
            ShowRead* read, CCodePageChoice::Ahead* ahead) const;
  // The name and read of item.
  void ReadFile(const FileItem& item, std::string* name, ShowRead* read) const;
  void Notify(std::condition_variable* changed);

  const bool m_bRecursive;
  const size_t m_nKnownCount;
  const CCodePageChoice& m_codePages;
  const bool m_bWorkAhead;  // m_codePages.WorksAhead()
  CCodePageChoice::FolderCache m_nextCache;  // Next's, reading without workers
  std::mutex m_walkMutex;  // guards m_walk, m_nClaimed and m_failure
  CFileWalk m_walk;  // without -r the names as given, looked at only by their reads
  size_t m_nClaimed = 0;            // chunks handed to workers
  std::exception_ptr m_failure;     // what stopped the walk
  std::atomic<size_t> m_nFiles{SIZE_MAX};  // known at the walk's end
  size_t m_nTaken = 0;                     // files the main thread took
  std::unique_ptr<Chunk[]> m_chunks;
  std::atomic<size_t> m_takenChunks{0};  // chunks the main thread is done with
  std::atomic<bool> m_bStop{false};
  std::mutex m_mutex;
  std::condition_variable m_readyChanged;  // a chunk became ready, or the walk ended
  std::condition_variable m_spaceChanged;  // the window moved on
  std::atomic<int> m_nWaiting{0};          // threads waiting on either
  std::vector<std::thread> m_workers;
};

}  // namespace id3v1tag
