/*
 * Finds the settings store, reads it and replaces it as a whole. ReadRegistryStore takes no lock
 * and relies on the rename in WriteStoreAt to see a complete file. UpdateRegistryStore resolves
 * links, makes the folder, takes the lock, reads, lets the caller's function edit the store in
 * memory, and writes only if that function reports a change. System errors are turned into
 * registry error codes on the way out.
 */
#include "platform/posix/settings/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "platform/posix/internal/fd.h"

namespace platform::posix {

namespace {

// Missing rights and a read-only file system count as access denied; any other error, such as a
// full disk, is an I/O failure.
int32_t ErrorFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrorAccessDenied;
    default:
      return kErrorRegistryIoFailed;
  }
}

// Works on the text alone: "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p for the store's folder; new folders are private to the user.
int32_t MakeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? kErrorSuccess : kErrorRegistryIoFailed;
  // "/" and "." are their own parents in ParentFolder, so without this test the recursion would
  // not end.
  if (folder != "/" && folder != ".") {
    const int32_t parent = MakeFolders(ParentFolder(folder));
    if (parent != kErrorSuccess) return parent;
  }
  // Another process may have made the folder since the stat above, so EEXIST counts as success.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return kErrorSuccess;
  return ErrorFromErrno(errno);
}

// The file a name leads to, its symbolic links followed (a relative link from
// the link's own folder): the file a change replaces, so that a link stays a
// link. A name that leads nowhere yet is the file to make.
int32_t FollowLinks(const std::string& name, std::string* path) {
  constexpr int kMaxLinks = 40;  // as the system allows on one path
  *path = name;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st;
    // lstat looks at the link itself, where stat would already follow it.
    if (::lstat(path->c_str(), &st) != 0)
      return errno == ENOENT ? kErrorSuccess : ErrorFromErrno(errno);
    if (!S_ISLNK(st.st_mode)) return kErrorSuccess;
    char target[4096];
    const ssize_t n = ::readlink(path->c_str(), target, sizeof target);
    if (n < 0) return ErrorFromErrno(errno);
    // A full buffer may hold a target that was cut short, so it is refused. readlink adds no
    // terminator, hence the explicit length below.
    if (static_cast<size_t>(n) == sizeof target) return kErrorRegistryIoFailed;
    const std::string link(target, static_cast<size_t>(n));
    *path = link[0] == '/' ? link : ParentFolder(*path) + "/" + link;
  }
  return kErrorRegistryIoFailed;  // a loop of links
}

int32_t ReadStoreAt(const std::string& path, CRegistryStore* store) {
  store->Clear();
  CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kErrorSuccess;  // no store yet: empty
    return ErrorFromErrno(errno);
  }
  struct stat st;
  // Asking the open descriptor and not the path makes the checks apply to the very file that is
  // read.
  if (::fstat(file.Get(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return kErrorBadDb;
  if (static_cast<unsigned long long>(st.st_size) > kMaxStoreFileBytes) return kErrorBadDb;
  std::string text;
  // The limit is passed again because the file can grow after fstat.
  switch (ReadToEnd(file.Get(), static_cast<size_t>(st.st_size), kMaxStoreFileBytes, &text)) {
    case ReadStatus::kFailed:
      return ErrorFromErrno(errno);
    case ReadStatus::kTooLarge:
      return kErrorBadDb;
    case ReadStatus::kRead:
      break;
  }
  return ParseRegistryStore(text, store) ? kErrorSuccess : kErrorBadDb;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the bytes; the loop goes on with the rest.
    const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int32_t WriteStoreAt(const std::string& path, const CRegistryStore& store) {
  std::string temporary = path + ".XXXXXX";
  // mkostemp replaces the X's in place, so temporary holds the real file name from here on.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  CFileDescriptor file(fd);
  // Keep the permissions of the store that is replaced.
  struct stat st;
  // mkostemp creates the file with mode 0600, which a store written for the first time keeps.
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  const std::string text = FormatRegistryStore(store);
  // The data must be on disk before the rename; otherwise a crash could leave the store's name on
  // an incomplete file.
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    // unlink can overwrite errno, so the cause is saved first.
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrorFromErrno(error);
  }
  // The rename itself reaches the disk with the folder.
  CFileDescriptor folder(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
  return kErrorSuccess;
}

}  // namespace

std::string RegistryStorePath() {
  const char* file = std::getenv("MEMID3V1_REGISTRY_FILE");
  if (file != nullptr && file[0] != 0) return file;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/MemID3V1/registry";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != 0) return std::string(home) + "/.config/MemID3V1/registry";
  return {};
}

int32_t ReadRegistryStore(CRegistryStore* store) {
  const std::string path = RegistryStorePath();
  // Without a location, reading yields an empty store, while UpdateRegistryStore fails because the
  // change would be lost.
  if (path.empty()) {
    store->Clear();
    return kErrorSuccess;
  }
  return ReadStoreAt(path, store);
}

int32_t UpdateRegistryStore(const std::function<int32_t(CRegistryStore&, bool* changed)>& change) {
  const std::string name = RegistryStorePath();
  if (name.empty()) return kErrorRegistryIoFailed;
  std::string path;
  // The lock's name is built from the resolved path, so writers that come through different links
  // share one lock.
  const int32_t resolved = FollowLinks(name, &path);
  if (resolved != kErrorSuccess) return resolved;
  const int32_t folder = MakeFolders(ParentFolder(path));
  if (folder != kErrorSuccess) return folder;

  // The lock is a file of its own because the rename replaces the store: a lock on the store would
  // stay with the old file.
  CFileDescriptor lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.Get() < 0) return ErrorFromErrno(errno);
  if (RetryOnInterrupt([&] { return ::flock(lock.Get(), LOCK_EX); }) != 0) {
    return ErrorFromErrno(errno);
  }
  // The lock goes with the descriptor when it is closed.
  CRegistryStore store;
  // Reading has to come after the lock, or a change made by another writer in between would be
  // overwritten.
  const int32_t read = ReadStoreAt(path, &store);
  if (read != kErrorSuccess) return read;
  bool changed = false;
  // The lock is held during this call. A nested UpdateRegistryStore on the same store would open a
  // second descriptor and wait for this one forever.
  const int32_t result = change(store, &changed);
  if (result != kErrorSuccess || !changed) return result;
  return WriteStoreAt(path, store);
}

}  // namespace platform::posix
