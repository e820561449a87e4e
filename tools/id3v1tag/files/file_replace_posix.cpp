/*
 * Swaps a file for a fully written copy through rename, so its name leads to either the old
 * content or the new. Read yields the bytes and an identity, Stage turns new bytes into a locked
 * copy beside the target, and Replace compares that identity again before renaming. SyncCopies
 * belongs between Stage and Replace, and SyncRenames after the last Replace. A copy's descriptor
 * carries its state throughout: open means staged and locked, -1 means renamed or dropped, and
 * m_nOpen follows it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "id3v1tag/files/file_replace.h"
#include "id3v1tag/files/posix_reason.h"
#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCopyMark = ".id3v1tag-";
constexpr size_t kCopySuffix = 6;  // mkstemp's XXXXXX

int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Undoes Nanoseconds. Division truncates toward zero, so a time before 1970 can leave a negative
// remainder, which a timespec must not hold: -1500000000 gives -1 s and -500000000 ns, corrected
// to -2 s and 500000000 ns.
timespec TimeOf(int64_t nanoseconds) {
  timespec time{};
  time.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
  time.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  if (time.tv_nsec < 0) time.tv_nsec += 1000000000, --time.tv_sec;
  return time;
}

// A bare name such as "a.mp3" has an empty parent path, which opendir and open would reject, so
// "." stands for it.
fs::path FolderOf(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// ".NAME.id3v1tag-XXXXXX": a copy made by Stage.
bool IsCopyName(const std::string& name) {
  // For ".a.mp3.id3v1tag-XXXXXX" the mark is at 6 and the size is 6 + 10 + 6 = 22. The last mark
  // counts, as NAME may contain one itself; mark > 1 demands at least one character of NAME after
  // the dot.
  const size_t mark = name.rfind(kCopyMark);
  return name.size() > 1 && name[0] == '.' && mark != std::string::npos && mark > 1 &&
         name.size() == mark + std::strlen(kCopyMark) + kCopySuffix;
}

// Access time is left out because merely reading the file can move it. The change time also
// catches a chmod or chown, and an edit whose modification time was set back.
bool SameIdentity(const struct stat& info, const FileIdentity& identity) {
  return static_cast<uint64_t>(info.st_dev) == identity.nDevice &&
         static_cast<uint64_t>(info.st_ino) == identity.nInode &&
         static_cast<uint64_t>(info.st_size) == identity.nSize &&
         Nanoseconds(info.st_mtim) == identity.nModified &&
         Nanoseconds(info.st_ctim) == identity.nChanged;
}

// Reads exactly the size fstat gave. A file that shrank ends in an error here; one that grew is
// caught in Replace, where the size no longer matches.
bool ReadAll(int fd, uint64_t size, std::vector<char>* bytes, std::string* reason) {
  bytes->resize(size);
  size_t done = 0;
  while (done < size) {
    size_t got = 0;
    if (!Transferred([&] { return ::read(fd, bytes->data() + done, size - done); }, &got,
                     reason)) {
      *reason = "cannot read the file: " + *reason;
      return false;
    }
    if (got == 0) {
      *reason = "the file ended early";
      return false;
    }
    done += got;
  }
  return true;
}

// The hook may allow fewer bytes than asked for; those are written and the call then fails as a
// full disk would, leaving a partial copy for Stage to drop.
bool WriteAll(int fd, const std::vector<char>& bytes, std::string* reason) {
  const size_t allowed = hooks::WritableBytes(bytes.size());
  size_t done = 0;
  while (done < allowed) {
    size_t put = 0;
    if (!Transferred([&] { return ::write(fd, bytes.data() + done, allowed - done); }, &put,
                     reason)) {
      return false;
    }
    done += put;
  }
  if (allowed < bytes.size()) {
    *reason = PosixReason(ENOSPC);
    return false;
  }
  return true;
}

}  // namespace

CFileReplacements::~CFileReplacements() {
  for (Copy& copy : m_copies) Drop(&copy);
}

// Does nothing once fd is -1, so it can run repeatedly on one copy and never unlinks after a
// successful rename. The name goes before the close, because closing releases the lock that marks
// the copy as in use.
void CFileReplacements::Drop(Copy* copy) {
  if (copy->fd < 0) return;
  ::unlink(copy->copy.c_str());
  ::close(copy->fd);
  copy->fd = -1;
  --m_nOpen;
}

void CFileReplacements::RemoveLeftovers(const fs::path& file) {
  const fs::path folder = FolderOf(file);
  if (!m_cleanedFolders.insert(folder).second) return;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;  // the file's own open says what is wrong
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsCopyName(entry->d_name)) continue;
    const fs::path copy = folder / entry->d_name;
    // O_NOFOLLOW makes a symbolic link of that name fail to open, and O_NONBLOCK keeps a FIFO from
    // stalling the run. The flock below also fails on this object's own staged copies, since locks
    // belong to the open file description, not the process.
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    // A copy no run holds locked is a killed run's: its file was never
    // replaced, so nothing is lost with it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(copy.c_str());
    }
    ::close(fd);
  }
  ::closedir(listing);
}

bool CFileReplacements::Read(const fs::path& path, fs::path* target, std::vector<char>* bytes,
                             FileIdentity* identity, std::string* reason) {
  // The file a symbolic link names is replaced, never the link.
  // A name that leads nowhere is told by the open, as in every other run.
  std::error_code error;
  const bool link = fs::is_symlink(path, error);
  *target = link ? fs::canonical(path, error) : path;
  if (link && error) {
    *reason = PosixReason(error.value());
    return false;
  }
  // O_NONBLOCK lets a FIFO be opened without waiting for a writer, so that the type check below
  // can refuse it.
  const int fd = ::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *reason = PosixReason(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (ok) {
    // The times first: the read that follows may change the access time.
    *identity = FileIdentity{static_cast<uint64_t>(info.st_dev),
                             static_cast<uint64_t>(info.st_ino),
                             static_cast<uint64_t>(info.st_size),
                             Nanoseconds(info.st_mtim),
                             Nanoseconds(info.st_ctim),
                             Nanoseconds(info.st_atim),
                             static_cast<uint32_t>(info.st_mode),
                             static_cast<uint32_t>(info.st_uid),
                             static_cast<uint32_t>(info.st_gid)};
  }
  if (!ok) {
    *reason = PosixReason(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *reason = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
    ok = false;
  } else if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    *reason = "read-only file";
    ok = false;
  } else if (info.st_nlink > 1) {
    *reason = "the file has " + std::to_string(info.st_nlink) +
              " hard links, and a new ID3v2 tag makes a new file that would part this name "
              "from the others; to give this name a file of its own: cp -p FILE FILE.new && "
              "mv FILE.new FILE";
    ok = false;
  }
  // The bytes are read only after every refusal has been ruled out, and through the same
  // descriptor that gave the identity, so both describe one file.
  if (ok) ok = ReadAll(fd, identity->nSize, bytes, reason);
  ::close(fd);
  return ok;
}

bool CFileReplacements::Stage(const fs::path& target, const FileIdentity& identity,
                              const std::vector<char>& bytes, bool keepTimes, size_t* index,
                              std::string* reason) {
  Copy copy;
  copy.target = target;
  copy.identity = identity;
  // Being in the target's folder puts the copy on the same file system, which rename requires.
  // "music/a.mp3" gives "music/.a.mp3.id3v1tag-XXXXXX", and mkostemp overwrites the X's in name
  // with the characters it chose.
  std::string name = (FolderOf(target) / ("." + target.filename().string() + kCopyMark)).string();
  name.append(kCopySuffix, 'X');
  copy.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (copy.fd < 0) {
    *reason = "cannot make the new file beside it: " + PosixReason(errno);
    return false;
  }
  copy.copy = name;
  // Counted before anything can fail, because Drop on the failure path counts it down again.
  ++m_nOpen;
  struct stat info {};
  struct stat named {};
  // Locked from here on; a run that cleaned the folder between the copy's
  // creation and the lock took it away, which the check below tells.
  const bool held = ::flock(copy.fd, LOCK_EX) == 0 && ::fstat(copy.fd, &info) == 0 &&
                    ::stat(copy.copy.c_str(), &named) == 0 && info.st_ino == named.st_ino;
  std::string failure;
  bool ok = held && WriteAll(copy.fd, bytes, &failure);
  if (!held) failure = "another program removed it";
  // Skipped when the new copy already has the right owner and group, so a user without the right
  // to change them needs no such call.
  if (ok && (identity.nOwner != info.st_uid || identity.nGroup != info.st_gid) &&
      ::fchown(copy.fd, identity.nOwner, identity.nGroup) != 0) {
    failure = "cannot give it the file's owner: " + PosixReason(errno);
    ok = false;
  }
  // Must follow fchown, which can clear the set-user-ID and set-group-ID bits. The mask 07777
  // strips the file type from the stored mode: 0100644 becomes 0644.
  if (ok && ::fchmod(copy.fd, identity.nMode & 07777) != 0) {
    failure = "cannot give it the file's permissions: " + PosixReason(errno);
    ok = false;
  }
  // Set after the writing, which would otherwise move the modification time again.
  if (ok && keepTimes) {
    const timespec times[2] = {TimeOf(identity.nAccessed), TimeOf(identity.nModified)};
    if (::futimens(copy.fd, times) != 0) {
      failure = "cannot give it the file's times: " + PosixReason(errno);
      ok = false;
    }
  }
  if (!ok) {
    *reason = "cannot write the new file beside it: " + failure;
    Drop(&copy);
    return false;
  }
  *index = m_copies.size();
  // Copy has no destructor that closes fd, so the moved-from local leaves the descriptor open and
  // locked. The index stays valid until SyncRenames clears the list.
  m_copies.push_back(std::move(copy));
  return true;
}

bool CFileReplacements::SyncCopies(fs::path* where, std::string* reason) {
  // One syncfs per file system: it reports any write-back error there since
  // the descriptor was opened, which was before the copy was written.
  std::set<uint64_t> synced;
  for (const Copy& copy : m_copies) {
    // The target's device serves as the key because the copy lies in the same folder. Three copies
    // on one device and one on another take two syncfs calls.
    if (copy.fd < 0 || !synced.insert(copy.identity.nDevice).second) continue;
    if (::syncfs(copy.fd) != 0) {
      *where = copy.target;
      *reason = PosixReason(errno);
      return false;
    }
  }
  return true;
}

CFileReplacements::Replaced CFileReplacements::Replace(size_t index, std::string* reason) {
  Copy& copy = m_copies[index];
  hooks::AtChangeStep(hooks::ChangeStep::kBeforeCheck, copy.target);
  const int fd = ::open(copy.target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *reason = "cannot open the file again: " + PosixReason(errno);
    Drop(&copy);
    return Replaced::kFailed;
  }
  // Runs of the tool on one file take turns.
  struct stat locked {};
  struct stat named {};
  // flock waits for another holder, and fstat comes after it, so a change made during the wait
  // shows in the comparison.
  bool ok = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &locked) == 0;
  bool changed = false;
  if (!ok) {
    *reason = "cannot lock the file: " + PosixReason(errno);
  } else if (!SameIdentity(locked, copy.identity)) {
    *reason = "the file changed during the run; left as it is";
    ok = false;
    changed = true;
  } else if (::stat(copy.target.c_str(), &named) != 0 || named.st_ino != locked.st_ino ||
             named.st_dev != locked.st_dev) {
    *reason = "another file took the file's name during the run; left as it is";
    ok = false;
  }
  if (ok) {
    hooks::AtChangeStep(hooks::ChangeStep::kBeforeWrite, copy.target);
    // rename puts the new file under the name in one step. The copy's data must be durable by now,
    // or a crash could leave the name on incomplete content.
    if (::rename(copy.copy.c_str(), copy.target.c_str()) != 0) {
      *reason = "cannot put the new file in its place: " + PosixReason(errno);
      ok = false;
    }
  }
  if (ok) {
    ::close(copy.fd);
    // With fd at -1, later Drop calls pass over this copy, whose temporary name no longer exists.
    copy.fd = -1;
    --m_nOpen;
    m_renamedFolders.insert(FolderOf(copy.target));
    hooks::AtChangeStep(hooks::ChangeStep::kAfterWrite, copy.target);
  } else {
    Drop(&copy);
  }
  ::close(fd);
  if (ok) return Replaced::kDone;
  return changed ? Replaced::kChangedMeanwhile : Replaced::kFailed;
}

bool CFileReplacements::SyncRenames(fs::path* where, std::string* reason) {
  for (const fs::path& folder : m_renamedFolders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      *where = folder;
      *reason = PosixReason(error);
      return false;
    }
  }
  // Reached only when every folder was synced; after a failure the set is kept, so another call
  // goes through the folders again. Clearing m_copies ends the validity of all indexes Stage gave
  // out.
  m_renamedFolders.clear();
  for (Copy& copy : m_copies) Drop(&copy);  // none left when every copy had its turn
  m_copies.clear();
  return true;
}

}  // namespace id3v1tag
