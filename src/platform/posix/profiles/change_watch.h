// Change notification for the files of the profile cache (Linux inotify), so
// that a lookup of an unchanged file costs one non-blocking epoll_wait instead
// of a stat().
//
// A watched path has a watch on every directory on its way, from "/" down
// (for creations, deletions and renames of the one name the path goes
// through, and for the directory's own attributes, deletion and move), and
// one on the file itself (writes, truncation, attributes, deletion, move).
// The mount table of the process is watched too, since a mount changes what
// a path names without touching any watched inode. The kernel queues these
// events inside the writer's own system call, so a change completed before a
// look starts is always reported by that look.
//
// What inotify does not report, and why the cache then checks by stat:
// - paths that are relative, hold "." or "..", or pass through a symbolic
//   link: their meaning depends on more than the watched entries;
// - files on file systems other than the local ones listed in the .cpp
//   (network and FUSE file systems change without local events);
// - a failure to set up (no inotify instance or watch left, no /proc).
// Known limit: stores through a shared writable mmap() of the file raise no
// event, so a file changed only that way is not seen until its next write,
// attribute change or replacement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// One watched entry on the way to a file: a directory's watch and the name in
// it that the path goes through, or the file's own watch (empty name).
struct WatchStep {
  int nWatch = -1;
  std::string name;
};

class CChangeWatch {
 public:
  enum class Look {
    kQuiet,    // nothing happened since the last look
    kSome,     // the callback was given every event
    kAll,      // anything may have changed (overflow, mount change, a failed look)
    kOff,      // not watching: every file is to be checked by stat
  };
  // Called for each event: the watch and the name in it (empty for the
  // watched inode itself).
  using EventFn = void (*)(void* context, int nWatch, std::string_view name);

  CChangeWatch() = default;
  ~CChangeWatch();
  CChangeWatch(const CChangeWatch&) = delete;
  CChangeWatch& operator=(const CChangeWatch&) = delete;

  // Replaces steps with the watches of path. False when the path cannot be
  // watched (see above); steps then holds the watches made so far, which the
  // caller releases like any others.
  bool Watch(const std::string& path, std::vector<WatchStep>& steps);
  // Ends a watch that no path uses any more.
  void Remove(int nWatch);
  // One look at the queued events, without waiting.
  Look LookForChanges(EventFn onEvent, void* context);
  // Closes everything; watching starts afresh at the next Watch.
  void Stop();
  // In a child after fork: the descriptors are shared with the parent, whose
  // events they carry, so the child drops them without reading.
  void Abandon();

 private:
  bool Start();
  void Drain(EventFn onEvent, void* context, Look& result);

  int m_nInotify = -1;
  int m_nEpoll = -1;
  int m_nMounts = -1;
  bool m_bFailed = false;  // set-up failed once: no retry
  alignas(8) char m_events[4096];
};

}  // namespace platform::posix
