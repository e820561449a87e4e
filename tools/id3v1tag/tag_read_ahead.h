// The show command's file reads, made ahead of the main thread on a few
// worker threads, so that the system calls of many files overlap. The main
// thread takes the reads in file order and does everything else (the module's
// decoding, the output, the messages) itself, as before. Workers run at most a
// fixed window of files ahead, so memory does not grow with the number of
// files. With few files no thread is started and each read happens in Take.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "id3v1tag/file_list.h"
#include "id3v1tag/show_tag.h"

namespace id3v1tag {

class CTagReadAhead {
 public:
  // The files of a run with -r: the items ExpandFiles made (directories
  // walked). They outlive the object.
  explicit CTagReadAhead(const std::vector<FileItem>& items);
  // The files of a run without -r: the names as given, looked at only when
  // read (a directory is told to use -r). They outlive the object.
  explicit CTagReadAhead(const std::vector<std::string>& names);
  ~CTagReadAhead();
  CTagReadAhead(const CTagReadAhead&) = delete;
  CTagReadAhead& operator=(const CTagReadAhead&) = delete;

  // The read of item index; indexes are taken once each, in order from 0.
  ShowRead Take(size_t index);

 private:
  static constexpr size_t kChunk = 32;         // files per hand-over
  static constexpr size_t kWindowChunks = 32;  // chunks read ahead at most
  static constexpr size_t kFewFiles = 64;      // no threads below this

  struct Chunk {
    std::atomic<size_t> readyFor{SIZE_MAX};  // the chunk number whose reads it holds
    ShowRead reads[kChunk];
  };

  void Work();
  ShowRead ReadItem(size_t index) const;

  void Start();

  const std::vector<FileItem>* m_pItems = nullptr;
  const std::vector<std::string>* m_pNames = nullptr;
  const size_t m_nFiles;
  const size_t m_nChunks;
  std::unique_ptr<Chunk[]> m_chunks;
  std::atomic<size_t> m_nextChunk{0};   // the next chunk a worker claims
  std::atomic<size_t> m_takenChunks{0};  // chunks the main thread is done with
  std::atomic<bool> m_bStop{false};
  std::mutex m_mutex;
  std::condition_variable m_readyChanged;  // a chunk became ready
  std::condition_variable m_spaceChanged;  // the window moved on
  std::atomic<int> m_nWaiting{0};          // threads waiting on either
  std::vector<std::thread> m_workers;
};

}  // namespace id3v1tag
