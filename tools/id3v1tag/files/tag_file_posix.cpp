/*
 * Implements CTagFile on one POSIX descriptor, which is opened, checked, optionally locked, then
 * read, written, flushed and stamped with times. Open comes first, since the other operations rely
 * on the descriptor and identity it stores. When a system call fails, a short text goes into
 * reason. CDurableChanges collects one descriptor for each file system about to be changed, and
 * Commit syncs those at the end instead of flushing file by file.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/files/posix_reason.h"
#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

std::string PosixReason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    case EROFS: return "read-only file system";
    case ENOSPC: return "no space left on the device";
    case ELOOP: return "too many levels of symbolic links";
    case ENAMETOOLONG: return "file name too long";
    default: return std::strerror(error);
  }
}

namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }


constexpr int64_t kNanoseconds = 1000000000;

int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * kNanoseconds + time.tv_nsec;
}

// Gives futimens the 0 to 999999999 nanoseconds it accepts. Division rounds toward zero, so -1
// first yields 0 seconds and a rest of -1, which becomes -1 seconds and 999999999 nanoseconds.
timespec TimeOf(int64_t nanoseconds) {
  int64_t seconds = nanoseconds / kNanoseconds;
  int64_t rest = nanoseconds % kNanoseconds;
  if (rest < 0) rest += kNanoseconds, --seconds;  // before 1970
  timespec time{};
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(rest);
  return time;
}

}  // namespace

CTagFile::~CTagFile() { Close(); }

bool CTagFile::Open(const std::filesystem::path& path, bool forWriting, std::string* reason) {
  Close();
  // O_NONBLOCK keeps a FIFO put in the file's place from blocking the open.
  const int flags = (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  // A change's own reads (the tag, its check, the read-back) leave the access
  // time alone, which spares the file system an inode update for each of
  // them. Only the file's owner may ask for that (O_NOATIME): for anyone else
  // the file is opened as it would be without.
  int fd = forWriting ? ::open(path.c_str(), flags | O_NOATIME) : -1;
  // A read-only open arrives with fd still -1 and no call made, so errno matters just for a failed
  // O_NOATIME attempt.
  if (fd < 0 && (!forWriting || errno == EPERM)) fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    *reason = PosixReason(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    *reason = PosixReason(errno);
    ::close(fd);
    return false;
  }
  // A read-only open of a directory succeeds on POSIX, so it is turned away here.
  // CTagReadAhead::ReadFile compares the reason with exactly "is a directory" to add its hint
  // about -r.
  if (!S_ISREG(info.st_mode)) {
    *reason = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
    ::close(fd);
    return false;
  }
  // No write bit for anyone marks a file read-only, as the read-only
  // attribute does on Windows, whatever the user's rights.
  if (forWriting && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    *reason = "read-only file";
    ::close(fd);
    return false;
  }
  // Stored once every check has passed, so a failed Open leaves the object closed.
  m_hFile = fd;
  m_nOpenedSize = static_cast<uint64_t>(info.st_size);
  m_identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  m_openedTimes = {Nanoseconds(info.st_atim), Nanoseconds(info.st_mtim)};
  return true;
}

void CTagFile::Close() {
  // Closing the descriptor releases its flock.
  if (m_hFile >= 0) ::close(Fd(m_hFile));
  m_hFile = -1;
  m_bLocked = false;
}

LockResult CTagFile::Lock(bool wait, std::string* reason) {
  // A signal can interrupt the wait, which is then taken up again. Without wait, a lock held
  // elsewhere gives kBusy and leaves reason untouched.
  while (::flock(Fd(m_hFile), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockResult::kBusy;
    *reason = "cannot lock the file: " + PosixReason(errno);
    return LockResult::kFailed;
  }
  m_bLocked = true;
  return LockResult::kLocked;
}

// Compares device and inode, so a file renamed over the opened one counts as another. A missing
// name is an answer (true, with named false), not a failure.
bool CTagFile::IsNamedBy(const std::filesystem::path& path, bool* named,
                         std::string* reason) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    *named = false;
    if (errno == ENOENT) return true;
    *reason = PosixReason(errno);
    return false;
  }
  *named = FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)} ==
           m_identity;
  return true;
}

bool CTagFile::Size(uint64_t* size, std::string* reason) const {
  struct stat info {};
  if (::fstat(Fd(m_hFile), &info) != 0) {
    *reason = PosixReason(errno);
    return false;
  }
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool CTagFile::ReadUpTo(uint64_t offset, void* buffer, size_t n, size_t* got,
                        std::string* reason) const {
  return Transferred([&] { return ::pread(Fd(m_hFile), buffer, n, static_cast<off_t>(offset)); },
                     got, reason);
}

bool CTagFile::WriteAt(uint64_t offset, const void* data, size_t n, size_t* written,
                       std::string* reason) {
  *written = 0;
  if (!Transferred([&] { return ::pwrite(Fd(m_hFile), data, n, static_cast<off_t>(offset)); },
                   written, reason)) {
    return false;
  }
  if (*written != n) {
    *reason = "short write";
    return false;
  }
  return true;
}

bool CTagFile::Append(const void* data, size_t n, uint64_t* offset, size_t* written,
                      std::string* reason) {
  *written = 0;
  const int fd = Fd(m_hFile);
  // O_APPEND lands the bytes at the end even if another program has just made the file longer. It
  // comes off again even after a failed write: on Linux pwrite ignores its offset on such a
  // descriptor, so a later WriteAt would append.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
    *reason = PosixReason(errno);
    return false;
  }
  const bool put = Transferred([&] { return ::write(fd, data, n); }, written, reason);
  // The descriptor's position is now the end of the bytes written.
  const off_t end = put && *written > 0 ? ::lseek(fd, 0, SEEK_CUR) : 0;
  ::fcntl(fd, F_SETFL, flags);
  if (!put) return false;
  *offset = static_cast<uint64_t>(end) - *written;
  // The offset is already set, so a short write still tells where its bytes begin: 100 of 128
  // bytes added to a 1000-byte file leave the position at 1100 and the offset at 1000.
  if (*written != n) {
    *reason = "short write";
    return false;
  }
  return true;
}

bool CTagFile::Flush(std::string* reason) {
  if (::fsync(Fd(m_hFile)) != 0) {
    *reason = PosixReason(errno);
    return false;
  }
  return true;
}

bool CTagFile::Truncate(uint64_t size, std::string* reason) {
  if (::ftruncate(Fd(m_hFile), static_cast<off_t>(size)) != 0) {
    *reason = PosixReason(errno);
    return false;
  }
  return true;
}

bool CTagFile::SetTimes(const FileTimes& times, std::string* reason) {
  // futimens takes the access time first. A later write moves the modification time again, so this
  // belongs after the last one.
  const timespec both[2] = {TimeOf(times.nAccessed), TimeOf(times.nModified)};
  if (::futimens(Fd(m_hFile), both) != 0) {
    *reason = PosixReason(errno);
    return false;
  }
  return true;
}

CDurableChanges::~CDurableChanges() {
  for (const FileSystem& fileSystem : m_fileSystems) ::close(Fd(fileSystem.hFile));
}

bool CDurableChanges::BeforeChange(const CTagFile& file, const std::filesystem::path& path,
                                   std::string* reason) {
  // One descriptor per device is enough, because syncfs covers the whole file system: a hundred
  // files on two file systems leave two entries.
  for (const FileSystem& fileSystem : m_fileSystems) {
    if (fileSystem.nDevice == file.Identity().nDevice) return true;
  }
  // A descriptor of its own: one shared with the file would keep its lock.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *reason = "cannot open the file to flush it: " + PosixReason(errno);
    return false;
  }
  // push_back can throw for lack of memory, and until it succeeds nothing else owns fd.
  try {
    m_fileSystems.push_back({file.Identity().nDevice, fd, path});
  } catch (...) {
    ::close(fd);
    throw;
  }
  return true;
}

bool CDurableChanges::AfterChange(CTagFile& /*file*/, std::string* /*reason*/) { return true; }

bool CDurableChanges::Commit(std::filesystem::path* where, std::string* reason) {
  // Stops at the first file system that cannot be synced; where then names the first file met on
  // it, not necessarily the one affected.
  for (const FileSystem& fileSystem : m_fileSystems) {
    const int fd = Fd(fileSystem.hFile);
    const bool durable = hooks::MakeDurable(
        [&] {
          if (::syncfs(fd) == 0) return true;
          *reason = PosixReason(errno);
          return false;
        },
        reason);
    if (!durable) {
      *where = fileSystem.path;
      return false;
    }
  }
  return true;
}

}  // namespace id3v1tag
