/*
 * Lists a directory through readdir and answers questions about paths, for a system where names
 * are plain bytes and wildcards are not expanded. The listing takes an entry's kind from d_type,
 * without a stat call. Links and entries of unknown kind are left for the caller to settle with
 * KindOf, which asks the file system.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "id3v1tag/files/directory_list.h"

namespace id3v1tag {

namespace {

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

void ListDirectory(const std::filesystem::path& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) {
    *error = std::error_code(errno, std::generic_category());
    return;
  }
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. The
    // add call before may have left errno set, so it is cleared on each turn.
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

bool NameBefore(const std::filesystem::path::string_type& a,
                const std::filesystem::path::string_type& b) {
  // Byte order, case included: "B.mp3" (0x42) comes before "a.mp3" (0x61).
  return a < b;
}

std::string GivenName(const std::string& name) { return name; }

bool HasWildcards(const std::string& /*name*/) { return false; }

bool ExpandPattern(const std::filesystem::path& /*name*/, std::vector<DirectoryEntry>* /*matches*/,
                   std::error_code* /*error*/) {
  return false;
}

bool IsDirectory(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::filesystem::path JoinName(const std::filesystem::path& folder,
                               const std::filesystem::path::string_type& name) {
  return folder / name;
}

EntryKind KindOf(const std::filesystem::path& path) {
  struct stat info {};
  // lstat first, so that a link to a directory is not taken for a directory. For a link, stat then
  // overwrites info with the target's data; a dangling link gives kOther.
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::kOther;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return EntryKind::kOther;
  return S_ISREG(info.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

}  // namespace id3v1tag
