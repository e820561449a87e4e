// The files a run works on: the names given, and with --recursive the audio
// files found below the directories given.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "id3v1tag/files/path_text.h"
#include "id3v1tag/files/sorted_listing.h"

namespace id3v1tag {

struct FileItem {
  std::filesystem::path path;
  // Set when the item already failed (a directory without --recursive, a
  // directory that cannot be read, where the walk then goes on).
  std::string error;
};

// The items of a run one at a time, so that a walk of many files keeps only
// the listings of the directories it is in, and the reading can start with
// the first file found. Directories are walked in name order (each one's
// names sorted on their own); links to directories are not followed, links
// to files are. Of the files found by walking only those named *.mp3, *.mp2
// or *.mp1 (any case) are taken; a file named on the command line is taken
// whatever its name. Without recursive a directory named is a failed item.
class CFileWalk {
 public:
  // names outlive the object.
  CFileWalk(const std::vector<std::string>& names, bool recursive);
  // The next item; false after the last.
  bool Next(FileItem* item);

 private:
  struct Directory {
    std::filesystem::path path;
    CSortedListing entries;
    std::error_code error;  // the listing stopped early: told after its entries
  };
  // Lists path and puts it on the stack; false with *item the failure when
  // nothing of it could be read.
  bool Enter(const std::filesystem::path& path, FileItem* item);

  const std::vector<std::string>& m_names;
  const bool m_bRecursive;
  size_t m_nNextName = 0;
  std::vector<Directory> m_stack;  // the directories being walked, outermost first
};

// All items at once (for writes).
std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive);

}  // namespace id3v1tag
