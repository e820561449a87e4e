// Files replaced whole by a new version of themselves (--to-id3v2, where the
// ID3v2 tag grows at the front), so that after a crash or a kill at any
// moment each file holds its old or its new content:
//  1. Read: the file (a regular file with one link) and its identity are read;
//  2. Stage: the new content is written beside it, under a name that ends in
//     no audio extension (".NAME.id3v1tag-XXXXXX"), with the file's owner,
//     permissions and, when asked, times; the copy stays locked (flock) while
//     the run holds it, which tells a later run that it is no leftover;
//  3. SyncCopies: every copy staged is made durable in one batch (syncfs per
//     file system);
//  4. Replace: under the file's lock, the path is checked to name the file
//     read, unchanged since, and the copy is renamed over it;
//  5. SyncRenames: every folder with a rename is made durable, in a second batch.
// Copies left by a killed run are removed by the next run in their folder
// (RemoveLeftovers). POSIX only: the Windows build has no TagLib.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace id3v1tag {

// What a file was when it was read, to tell whether it changed since.
struct FileIdentity {
  uint64_t nDevice = 0;
  uint64_t nInode = 0;
  uint64_t nSize = 0;
  int64_t nModified = 0;  // nanoseconds
  int64_t nChanged = 0;   // inode change time, nanoseconds
  int64_t nAccessed = 0;
  uint32_t nMode = 0;
  uint32_t nOwner = 0;
  uint32_t nGroup = 0;
};

class CFileReplacements {
 public:
  CFileReplacements() = default;
  // Removes the copies of every replacement not done.
  ~CFileReplacements();
  CFileReplacements(const CFileReplacements&) = delete;
  CFileReplacements& operator=(const CFileReplacements&) = delete;

  // Removes, once per folder and run, the copies that no running program
  // holds in the folder of file.
  void RemoveLeftovers(const std::filesystem::path& file);
  // The file's bytes and identity; a symbolic link is followed and its target
  // is what gets replaced (*target). False with a reason; *identity is set
  // once the file is open, also for a file then refused (a directory, a file
  // with several hard links), so that its other names can be known as it.
  static bool Read(const std::filesystem::path& path, std::filesystem::path* target,
                   std::vector<char>* bytes, FileIdentity* identity, std::string* reason);
  // Writes the copy; *index names it for Replace. keepTimes: the copy gets the
  // file's access and modification times.
  bool Stage(const std::filesystem::path& target, const FileIdentity& identity,
             const std::vector<char>& bytes, bool keepTimes, size_t* index, std::string* reason);
  // How many copies are staged and not yet replaced or dropped.
  size_t Staged() const { return m_nOpen; }
  bool SyncCopies(std::filesystem::path* where, std::string* reason);
  enum class Replaced { kDone, kChangedMeanwhile, kFailed };
  // kChangedMeanwhile: the file is not what Read saw (another program, or
  // another run, changed or replaced it); left as it is, as on kFailed.
  Replaced Replace(size_t index, std::string* reason);
  bool SyncRenames(std::filesystem::path* where, std::string* reason);

 private:
  struct Copy {
    std::filesystem::path target;
    std::filesystem::path copy;
    FileIdentity identity;
    int fd = -1;  // the copy, locked; -1 once renamed or dropped
  };
  void Drop(Copy* copy);

  std::vector<Copy> m_copies;
  size_t m_nOpen = 0;
  std::set<std::filesystem::path> m_cleanedFolders;
  std::set<std::filesystem::path> m_renamedFolders;
};

}  // namespace id3v1tag
