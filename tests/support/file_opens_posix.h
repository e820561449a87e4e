// Counts how often a file is opened, by this process or any other, as the
// kernel reports it (inotify on the file's folder). A test can so show
// that lookups read a file at most once per change without asking the reader
// how it keeps what it read. The kernel queues the event inside the opener's
// own system call, so every open made before Take() is counted by it. The
// closes are watched too: the kernel merges an event with an equal one still
// queued before it, and an open is always followed by a close.
#pragma once

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

class FileOpens {
 public:
  explicit FileOpens(const std::filesystem::path& file)
      : m_name(file.filename().string()),
        m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        m_bOverflow(m_fd < 0) {
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, file.parent_path().c_str(), kEvents) < 0) {
      m_bOverflow = true;
    }
  }
  ~FileOpens() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // Whether the count can be trusted: the watch was made and no event was lost.
  bool Counting() const { return !m_bOverflow; }

  // Opens of the file since the last call (or since the watch was made).
  unsigned Take() {
    unsigned opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = m_fd < 0 ? -1 : ::read(m_fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        if ((event.mask & IN_Q_OVERFLOW) != 0) m_bOverflow = true;
        if ((event.mask & IN_OPEN) != 0 && event.len > 0 && m_name == buffer + at + sizeof event) {
          ++opens;
        }
        at += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
    return opens;
  }

 private:
  static constexpr uint32_t kEvents = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;

  std::string m_name;
  int m_fd;
  bool m_bOverflow;
};
