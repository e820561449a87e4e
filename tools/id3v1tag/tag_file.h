// An open audio file, through the platform's own calls (tag_file_posix.cpp,
// tag_file_win32.cpp). Every failure comes back as false with a short reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace id3v1tag {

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
  void Close();
  // The size the file had when Open looked at it (no further system call).
  uint64_t OpenedSize() const { return m_nOpenedSize; }

  bool Size(uint64_t* size, std::string* reason) const;
  // Reads exactly n bytes at offset.
  bool ReadAt(uint64_t offset, void* buffer, size_t n, std::string* reason) const;
  // One positioned write of n bytes at offset; *written tells how many went
  // out, also on failure.
  bool WriteAt(uint64_t offset, const void* data, size_t n, size_t* written,
               std::string* reason);
  // Makes the file's data durable (fsync / FlushFileBuffers).
  bool Flush(std::string* reason);
  bool Truncate(uint64_t size, std::string* reason);

 private:
  intptr_t m_hFile = -1;
  uint64_t m_nOpenedSize = 0;
};

}  // namespace id3v1tag
