// An open audio file, through the platform's own calls (tag_file_posix.cpp,
// tag_file_win32.cpp). Every failure comes back as false with a short reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace id3v1tag {

// Where the Windows build locks a file (2^62): no audio file reaches it.
constexpr uint64_t kLockOffset = uint64_t{1} << 62;

enum class LockResult { kLocked, kBusy, kFailed };

// A file's access and modification times in the platform's own units
// (nanoseconds since 1970 on POSIX systems, FILETIME's 100-nanosecond units
// on Windows), so that putting them back rounds nothing.
struct FileTimes {
  int64_t nAccessed = 0;
  int64_t nModified = 0;
};

class CTagFile {
 public:
  CTagFile() = default;
  ~CTagFile();
  CTagFile(const CTagFile&) = delete;
  CTagFile& operator=(const CTagFile&) = delete;

  // Opens an existing regular file, for reading only or for reading and
  // writing. A file marked read-only is refused for writing ("read-only file"),
  // also for users whose rights would let them write it.
  bool Open(const std::filesystem::path& path, bool forWriting, std::string* reason);
  // Releases the lock, if taken, and closes the file.
  void Close();
  // Takes the file's exclusive advisory lock, held until Close: flock(2) on
  // POSIX; on Windows LockFileEx on the one byte at kLockOffset, far beyond
  // the data of any file, so that no program's reads and writes are kept
  // from the file. With wait false a lock another open file holds gives
  // kBusy at once; with wait true the call waits for it.
  LockResult Lock(bool wait, std::string* reason);
  // The size the file had when Open looked at it (no further system call).
  uint64_t OpenedSize() const { return m_nOpenedSize; }

  bool Size(uint64_t* size, std::string* reason) const;
  // Reads exactly n bytes at offset.
  bool ReadAt(uint64_t offset, void* buffer, size_t n, std::string* reason) const;
  // One positioned write of n bytes at offset; *written tells how many went
  // out, also on failure.
  bool WriteAt(uint64_t offset, const void* data, size_t n, size_t* written,
               std::string* reason);
  // One write of n bytes at the file's end as it is at that moment, through
  // an append-only handle (O_APPEND; FILE_APPEND_DATA without
  // FILE_WRITE_DATA), so that it never lands on bytes another program
  // appended. *offset tells where the bytes landed; *written how many went
  // out, also on failure.
  bool Append(const void* data, size_t n, uint64_t* offset, size_t* written, std::string* reason);
  // Makes the file's data durable (fsync / FlushFileBuffers).
  bool Flush(std::string* reason);
  bool Truncate(uint64_t size, std::string* reason);
  bool Times(FileTimes* times, std::string* reason) const;
  bool SetTimes(const FileTimes& times, std::string* reason);

 private:
  intptr_t m_hFile = -1;
  uint64_t m_nOpenedSize = 0;
  bool m_bLocked = false;
};

}  // namespace id3v1tag
