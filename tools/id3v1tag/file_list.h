// The files a run works on: the names given, and with --recursive the audio
// files found below the directories given.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "id3v1tag/sorted_listing.h"

namespace id3v1tag {

// A directory the walk is in, shared by the items of its files: its
// descriptor stays open and its names stay listed until the last of them is
// done with.
struct WalkedDirectory {
  COpenDirectory directory;
  CSortedListing entries;
  std::error_code error;  // the listing stopped early: told after its entries
};

struct FileItem {
  // The name given, or the path of a directory that failed; empty for a
  // file found by walking, which is entry of folder (Path() builds it).
  // folder is valid while the walk is in it, or while a hold on it taken
  // with CFileWalk::Directory right after the item is kept.
  std::filesystem::path path;
  const WalkedDirectory* folder = nullptr;
  const DirectoryEntry* entry = nullptr;
  // Set when the item already failed (a directory without --recursive, a
  // directory that cannot be read, where the walk then goes on).
  std::string error;

  std::filesystem::path Path() const { return entry ? folder->directory.Path() / entry->name : path; }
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
  // The directory of the file Next just gave (folder of its item), held for
  // as long as the pointer is kept: readers hold it once per batch of files
  // rather than once per file, where threads would contend for its count.
  std::shared_ptr<const WalkedDirectory> Directory() const { return m_stack.back(); }

 private:
  // Lists path and puts it on the stack; false with *item the failure when
  // nothing of it could be read.
  bool Enter(const std::filesystem::path& path, FileItem* item);

  const std::vector<std::string>& m_names;
  const bool m_bRecursive;
  size_t m_nNextName = 0;
  // The directories being walked, outermost first.
  std::vector<std::shared_ptr<WalkedDirectory>> m_stack;
};

// All items at once (for writes), each with its path and no directory held.
std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive);

// The path of a UTF-8 name, and the UTF-8 text of a path, on every platform.
std::filesystem::path PathOf(const std::string& utf8);
std::string TextOf(const std::filesystem::path& path);

}  // namespace id3v1tag
