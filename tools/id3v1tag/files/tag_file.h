// An open audio file, through the platform's own calls (tag_file_posix.cpp,
// tag_file_win32.cpp). Every failure comes back as false with a short reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// What makes a file one file whatever its names (hard links, symbolic links):
// device and inode on POSIX; volume serial number and file index on Windows.
struct FileId {
  uint64_t nDevice = 0;
  uint64_t nIndex = 0;
  auto operator<=>(const FileId&) const = default;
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
  // Whether path still names this open file (*named): another program may
  // have put a new file in its place by a rename since it was opened, or
  // removed the name. False with a reason when that cannot be told.
  bool IsNamedBy(const std::filesystem::path& path, bool* named, std::string* reason) const;
  // What Open saw of the file, before anything read it (no further system
  // call): its size, identity and times (reading may change the access time).
  uint64_t OpenedSize() const { return m_nOpenedSize; }
  const FileId& Identity() const { return m_identity; }
  const FileTimes& OpenedTimes() const { return m_openedTimes; }

  bool Size(uint64_t* size, std::string* reason) const;
  // One read of up to n bytes at offset: *got tells how many, fewer at the
  // file's end (for a regular file on a local file system only there).
  bool ReadUpTo(uint64_t offset, void* buffer, size_t n, size_t* got, std::string* reason) const;
  // Reads exactly n bytes at offset.
  bool ReadAt(uint64_t offset, void* buffer, size_t n, std::string* reason) const {
    for (size_t done = 0, got = 0; done < n; done += got) {
      if (!ReadUpTo(offset + done, static_cast<char*>(buffer) + done, n - done, &got, reason)) {
        return false;
      }
      if (got == 0) {
        *reason = "the file ended early";
        return false;
      }
    }
    return true;
  }
  // One read of the n bytes before end and one byte more, into buffer (n + 1
  // bytes): *ends tells whether exactly those n came back, that is whether
  // the file ended at end at that moment, so that the read checks the size
  // too and no second call is needed for it.
  bool ReadEnd(uint64_t end, void* buffer, size_t n, bool* ends, std::string* reason) const {
    size_t got = 0;
    if (!ReadUpTo(end - n, buffer, n + 1, &got, reason)) return false;
    *ends = got == n;
    return true;
  }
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
  bool SetTimes(const FileTimes& times, std::string* reason);

 private:
  intptr_t m_hFile = -1;
  uint64_t m_nOpenedSize = 0;
  FileId m_identity;
  FileTimes m_openedTimes;
  bool m_bLocked = false;
};

// The changes of a run made durable in one batch at its end rather than one
// flush per file: a flush waits for the disk, and a run of thousands of files
// would wait thousands of times. On POSIX one syncfs(2) per file system
// touched; it reports any write-back error of that file system since the
// descriptor it is called on was opened, which happens before the first
// change there. On Windows, where only an administrator may flush a whole
// volume, each file is flushed right after its change.
class CDurableChanges {
 public:
  CDurableChanges() = default;
  ~CDurableChanges();
  CDurableChanges(const CDurableChanges&) = delete;
  CDurableChanges& operator=(const CDurableChanges&) = delete;

  // Before a change of file (open at path): its file system joins the batch.
  bool BeforeChange(const CTagFile& file, const std::filesystem::path& path, std::string* reason);
  // After the change went out, while the file is still open and locked.
  bool AfterChange(CTagFile& file, std::string* reason);
  // Makes every change of the batch durable. False with the reason and, in
  // *where, the first file changed on the file system that failed.
  bool Commit(std::filesystem::path* where, std::string* reason);

 private:
  struct FileSystem {
    uint64_t nDevice;
    intptr_t hFile;              // a descriptor on it, opened before its first change
    std::filesystem::path path;  // the file it was opened from
  };
  std::vector<FileSystem> m_fileSystems;
};

}  // namespace id3v1tag
