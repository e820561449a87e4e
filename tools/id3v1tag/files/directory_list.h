// The entries of one directory through the platform's own calls (readdir
// with d_type on POSIX, FindFirstFileExW on Windows), for the walk of -r:
// no call per entry except for entries whose kind the listing leaves open.
#pragma once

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

// Hands the entries of directory to add one by one, "." and ".." left out,
// in the order the system gives them. An error stops the listing: entries
// handed before it stay handed. What add throws ends the listing and is
// passed on.
void ListDirectory(const std::filesystem::path& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error);

// The kind of the entry at path that the listing left open: kFile (also a
// link to a file), kDirectory (not a link to one) or kOther.
EntryKind KindOf(const std::filesystem::path& path);

}  // namespace id3v1tag
