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
// whatever its name, and so is one a pattern matches (on Windows, * and ? in
// the last component: ExpandPattern), whose directories are gone into with
// recursive and left out without. A pattern that matches nothing is a failed
// item. Without recursive a directory named is a failed item.
class CFileWalk {
 public:
  // names outlive the object. Without recursive and lookAtNames a name
  // given (not a pattern) is handed without a look at what it is, for a
  // reader that tells that itself.
  CFileWalk(const std::vector<std::string>& names, bool recursive, bool lookAtNames = true);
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
  // The next name given (or match of a pattern given) in item->path; true
  // when *item is to be handed as it is (a failed pattern, a name not looked at).
  bool NextName(FileItem* item);

  const std::vector<std::string>& m_names;
  const bool m_bRecursive;
  const bool m_bLookAtNames;
  size_t m_nNextName = 0;
  // The matches of the pattern being taken, in order, and the next one.
  std::vector<std::filesystem::path> m_matches;
  size_t m_nNextMatch = 0;
  std::vector<Directory> m_stack;  // the directories being walked, outermost first
};

// All items at once (for writes).
std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive);

}  // namespace id3v1tag
