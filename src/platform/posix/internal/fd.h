// Descriptors: ownership, system calls retried when a signal interrupts them,
// and reading a whole file.
#pragma once

#include <errno.h>
#include <unistd.h>

#include <cstddef>

namespace platform::posix {

// Owns a descriptor (or -1) and closes it when it goes.
class CFileDescriptor {
 public:
  explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
  ~CFileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// The result of call(), called again for as long as it fails with EINTR.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

enum class ReadStatus { kRead, kFailed, kTooLarge };

// Reads fd from where it stands to its end into *bytes (a std::string or a
// vector of bytes, whose storage is reused), expecting about sizeHint bytes.
// kTooLarge, as soon as more than limit bytes have come; kFailed with errno
// set when a read fails.
template <typename Bytes>
ReadStatus ReadToEnd(int fd, size_t sizeHint, size_t limit, Bytes* bytes) {
  bytes->resize(sizeHint + 1 > 256 ? sizeHint + 1 : 256);  // + 1: the end in one read
  size_t used = 0;
  for (;;) {
    if (used == bytes->size()) bytes->resize(bytes->size() * 2);
    const ssize_t n = RetryOnInterrupt(
        [&] { return ::read(fd, bytes->data() + used, bytes->size() - used); });
    if (n < 0) return ReadStatus::kFailed;
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > limit) return ReadStatus::kTooLarge;
  }
  bytes->resize(used);
  return ReadStatus::kRead;
}

}  // namespace platform::posix
