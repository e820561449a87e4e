// The reads of the files of a directory being walked, made in the order the
// listing gives them while the listing is still read and then sorted: the
// reads do not depend on the order, only the output does. The walk adds each
// entry of a listing as it arrives (CFileWalk); idle workers read the files
// added (ReadOne); the reader of a file in walk order takes its read when
// made, waits for it when under way, or else makes it itself (Take). Each
// entry has a number, counted over the run; memory is held for the entries
// of the directories listed and not yet taken.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "id3v1tag/show_tag.h"

namespace id3v1tag {

class CPreReads {
 public:
  using ReadFunction = std::function<ShowRead(const std::filesystem::path&)>;
  // read is called on the workers' threads; it does not throw.
  explicit CPreReads(ReadFunction read);

  // The number the next entry added gets.
  size_t NextNumber() const { return m_nAdded.load(); }
  // Adds the next entry: its file read ahead when path is set, else nothing
  // (an entry the walk does not read, or reads as it comes). From the
  // thread that walks only.
  void Add(std::shared_ptr<const std::filesystem::path> directory,
           const std::filesystem::path::string_type* name);
  // Reads one file added and not yet read; false when there is none.
  bool ReadOne();
  // The read of entry number, when it was read ahead (waiting for it while
  // under way); false when the caller is to read it itself.
  bool Take(size_t number, ShowRead* read);

 private:
  static constexpr size_t kBlock = 256;  // entries per block
  enum State : int { kPending, kReading, kDone, kTaken };
  struct Slot {
    std::atomic<int> state{kTaken};
    std::shared_ptr<const std::filesystem::path> directory;
    std::filesystem::path::string_type name;
    ShowRead read;
  };
  struct Block {
    Slot slots[kBlock];
    std::atomic<size_t> nTaken{0};
  };
  Slot* SlotOf(size_t number);  // of a block not freed
  bool Claim(size_t number);     // a pending slot to be read here
  void Release(size_t number);  // the slot is done with: frees its block after the last

  const ReadFunction m_read;
  std::mutex m_mutex;  // guards m_blocks
  std::vector<std::unique_ptr<Block>> m_blocks;  // by number / kBlock; freed ones null
  std::atomic<size_t> m_nAdded{0};
  std::atomic<size_t> m_nNextRead{0};  // the first entry ReadOne has not looked at
};

}  // namespace id3v1tag
