// The entries of one directory through the platform's own calls (readdir
// with d_type on POSIX, FindFirstFileExW on Windows), for the walk of -r:
// no call per entry except for entries whose kind the listing leaves open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace id3v1tag {

enum class EntryKind {
  kFile,       // a regular file, or a link to one
  kDirectory,  // a directory itself, not a link to one
  kOther,      // anything else: devices, FIFOs, links to directories, broken links
  kLink,       // a link: a file when it leads to one (KindOf tells)
  kUnknown,    // not told by the listing (KindOf tells)
};

struct DirectoryEntry {
  std::filesystem::path::string_type name;  // the platform's own text of the name
  EntryKind kind;
};

// A directory of the walk, held open on POSIX so that it is listed and its
// files are opened relative to it (openat): the system does not look up its
// path again for each file. On Windows only the path is kept and files are
// opened by their full path.
class COpenDirectory {
 public:
  COpenDirectory() = default;
  ~COpenDirectory();
  COpenDirectory(const COpenDirectory&) = delete;
  COpenDirectory& operator=(const COpenDirectory&) = delete;

  // False with *error when the directory cannot be opened (on POSIX; on
  // Windows the listing tells).
  bool Open(const std::filesystem::path& path, std::error_code* error);
  const std::filesystem::path& Path() const { return m_path; }
  // The descriptor on POSIX; -1 on Windows.
  intptr_t Handle() const { return m_hDirectory; }

 private:
  std::filesystem::path m_path;
  intptr_t m_hDirectory = -1;
};

// Hands the entries of directory to add one by one, "." and ".." left out,
// in the order the system gives them. An error stops the listing: entries
// handed before it stay handed. What add throws ends the listing and is
// passed on.
void ListDirectory(const COpenDirectory& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error);

// The kind of the entry at path that the listing left open: kFile (also a
// link to a file), kDirectory (not a link to one) or kOther.
EntryKind KindOf(const std::filesystem::path& path);

}  // namespace id3v1tag
