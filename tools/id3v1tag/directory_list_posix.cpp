/*
 * Implements the directory calls on open, readdir and stat. A COpenDirectory owns one descriptor
 * from Open until its destructor, and ListDirectory reads through a duplicate of it. Entry types
 * come from the listing itself; KindOf makes the extra system calls for one path.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "id3v1tag/directory_list.h"

namespace id3v1tag {

namespace {

// Only the exact names match: ".a" and "..." are ordinary entries.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG: return EntryKind::kFile;
    case DT_DIR: return EntryKind::kDirectory;
    case DT_LNK: return EntryKind::kLink;
    case DT_UNKNOWN: return EntryKind::kUnknown;
    default: return EntryKind::kOther;
  }
}

}  // namespace

COpenDirectory::~COpenDirectory() {
  if (m_hDirectory >= 0) ::close(static_cast<int>(m_hDirectory));
}

bool COpenDirectory::Open(const std::filesystem::path& path, std::error_code* error) {
  m_path = path;
  // O_DIRECTORY makes the open fail on anything but a directory, and O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = std::error_code(errno, std::generic_category());
    return false;
  }
  m_hDirectory = fd;
  return true;
}

void ListDirectory(const COpenDirectory& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error) {
  // The listing gets a descriptor of its own (closedir closes it); the
  // directory's stays open for its files.
  const int fd = ::dup(static_cast<int>(directory.Handle()));
  // A duplicate shares its read position with the original, so a second listing of the same object
  // would go on where the first ended.
  DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
  if (listing == nullptr) {
    *error = std::error_code(errno, std::generic_category());
    // Without a DIR nothing else owns the duplicate; errno was saved before this close could
    // change it.
    if (fd >= 0) ::close(fd);
    return;
  }
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) *error = std::error_code(errno, std::generic_category());
      break;
    }
    if (IsDotOrDotDot(entry->d_name)) continue;
    try {
      add({entry->d_name, KindOfType(entry->d_type)});
    } catch (...) {
      ::closedir(listing);
      throw;
    }
  }
  ::closedir(listing);
}

EntryKind KindOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::kOther;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  // stat follows the link and overwrites info, so a link to a directory fails the regular file
  // test below and becomes kOther, as a broken link does here.
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return EntryKind::kOther;
  return S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

}  // namespace id3v1tag
