#include "platform/posix/profiles/change_watch.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/internal/fd.h"

namespace platform::posix {

namespace {

// A directory on the way: entries of the name the path goes through created,
// deleted or renamed in or out; the directory's own attributes (its search
// right), deletion and move. Events of other names are filtered out later.
constexpr uint32_t kDirectoryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// The file: writes and truncation, attributes (its read right), deletion, move.
constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

constexpr uint32_t kInotifyReady = 0;
constexpr uint32_t kMountsChanged = 1;

// File systems whose changes all pass through this kernel, so that inotify
// sees every one of them. Network, cluster and FUSE file systems are left out.
bool IsLocalFileSystem(const char* path) {
  struct statfs fs;
  if (::statfs(path, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
    case 0x794C7630:  // overlayfs (changes made through the overlay)
      return true;
    default:
      return false;
  }
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

CChangeWatch::~CChangeWatch() { Stop(); }

bool CChangeWatch::Start() {
  if (m_nEpoll >= 0) return true;
  if (m_bFailed) return false;
  m_nInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  m_nEpoll = ::epoll_create1(EPOLL_CLOEXEC);
  m_nMounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  bool ok = m_nInotify >= 0 && m_nEpoll >= 0 && m_nMounts >= 0;
  if (ok) {
    epoll_event inotifyReady{};
    inotifyReady.events = EPOLLIN;
    inotifyReady.data.u32 = kInotifyReady;
    // The mount table reports a change as an exceptional condition.
    epoll_event mountsChanged{};
    mountsChanged.events = EPOLLPRI | EPOLLERR;
    mountsChanged.data.u32 = kMountsChanged;
    ok = ::epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nInotify, &inotifyReady) == 0 &&
         ::epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, m_nMounts, &mountsChanged) == 0;
  }
  if (!ok) {
    Stop();
    m_bFailed = true;
  }
  return ok;
}

void CChangeWatch::Stop() {
  CloseIfOpen(m_nEpoll);
  CloseIfOpen(m_nInotify);
  CloseIfOpen(m_nMounts);
}

void CChangeWatch::Abandon() {
  Stop();
  m_bFailed = false;
}

bool CChangeWatch::Watch(const std::string& path, std::vector<WatchStep>& steps) {
  steps.clear();
  if (path.empty() || path[0] != '/' || path.back() == '/' || !Start()) return false;
  // The components; "." and ".." are not followed here, nor is anything that
  // is a symbolic link: what such a path names depends on more entries.
  std::vector<std::string_view> parts;
  for (size_t begin = 0; begin < path.size();) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    if (end > begin) {
      const std::string_view part(path.data() + begin, end - begin);
      if (part == "." || part == "..") return false;
      parts.push_back(part);
    }
    begin = end + 1;
  }
  // Top down: each directory is watched before the entry in it is looked at,
  // so that an entry replaced after its look raises an event.
  std::string directory = "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!IsLocalFileSystem(directory.c_str())) return false;
    const int directoryWatch = ::inotify_add_watch(m_nInotify, directory.c_str(),
                                                   kDirectoryEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (directoryWatch < 0) return false;
    steps.push_back({directoryWatch, std::string(parts[i])});
    std::string next = directory;
    if (next.size() > 1) next += '/';
    next.append(parts[i]);
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) {
      // Missing, or not to be searched: the path names nothing now, and the
      // watch above reports the entry's creation or a change of the right.
      return errno == ENOENT || errno == ENOTDIR || errno == EACCES;
    }
    if (S_ISLNK(st.st_mode)) return false;
    const bool last = i + 1 == parts.size();
    if (last && S_ISREG(st.st_mode)) {
      if (!IsLocalFileSystem(next.c_str())) return false;
      const int fileWatch =
          ::inotify_add_watch(m_nInotify, next.c_str(), kFileEvents | IN_DONT_FOLLOW);
      if (fileWatch < 0) return false;
      steps.push_back({fileWatch, std::string()});
      return true;
    }
    // Anything else names no profile file (a directory at the end, a file on
    // the way): the watch above reports its replacement.
    if (last || !S_ISDIR(st.st_mode)) return true;
    directory = std::move(next);
  }
  return false;  // "/" alone
}

void CChangeWatch::Remove(int nWatch) {
  if (m_nInotify >= 0 && nWatch >= 0) ::inotify_rm_watch(m_nInotify, nWatch);
}

CChangeWatch::Look CChangeWatch::LookForChanges(EventFn onEvent, void* context) {
  if (m_nEpoll < 0) return Look::kOff;
  epoll_event ready[2];
  const int n = ::epoll_wait(m_nEpoll, ready, 2, 0);
  if (n == 0) return Look::kQuiet;
  if (n < 0) {
    if (errno == EINTR) return Look::kAll;
    // The descriptor is no longer ours to use: forget it, and check by stat.
    m_nEpoll = m_nInotify = m_nMounts = -1;
    m_bFailed = true;
    return Look::kOff;
  }
  Look result = Look::kSome;
  for (int i = 0; i < n; ++i) {
    if (ready[i].data.u32 == kMountsChanged) {
      result = Look::kAll;
    } else {
      Drain(onEvent, context, result);
    }
  }
  return result;
}

void CChangeWatch::Drain(EventFn onEvent, void* context, Look& result) {
  for (;;) {
    const ssize_t n = RetryOnInterrupt([&] { return ::read(m_nInotify, m_events, sizeof m_events); });
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) {
      result = Look::kAll;
      return;
    }
    for (const char* p = m_events; p < m_events + n;) {
      inotify_event event;
      std::memcpy(&event, p, sizeof event);
      const char* name = p + sizeof event;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        result = Look::kAll;
      } else {
        onEvent(context, event.wd, std::string_view(name, event.len != 0 ? ::strnlen(name, event.len) : 0));
      }
      p += sizeof event + event.len;
    }
  }
}

}  // namespace platform::posix
