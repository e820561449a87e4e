// The tag bytes of a file, and the changes of them that lose no byte of
// another program and never report success for a file that changed under
// them (docs/file-changes.md):
//  - the file is locked (CTagFile::Lock) from the read of its tag to the
//    read-back of the change, so that runs of the tool on one file take turns;
//  - right before the change the size and the tag are checked again;
//  - a tag replaced is written at its place; a new tag is appended, so that
//    it lands after whatever another program appended meanwhile;
//  - the change joins the run's batch of durable changes (CDurableChanges),
//    made durable at the run's end;
//  - afterwards size and tag are read back: a file that changed meanwhile is
//    reported failed, with what happened and where the tag went; what the
//    write put beyond a new, shorter end is cut away again, and a tag that
//    is no longer the file's last bytes gives way to the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// The ID3v1 tag of a file, read through its own handle.
struct FileTag {
  uint64_t nSize = 0;
  bool bHasTag = false;  // the last 128 bytes start with "TAG"
  TagBlock block{};
};

// The tag of an open file of the given size; false with a reason.
bool ReadTagAt(const CTagFile& file, uint64_t size, FileTag* tag, std::string* reason);
// The tag of a whole file (for --copy-from). False with a reason.
bool ReadFileTag(const std::filesystem::path& path, FileTag* tag, std::string* reason);

class CFileChange {
 public:
  // Opens the file for a change, takes its lock (with a note to the reporter
  // while another program holds it) and reads its tag. Its change goes into
  // *durable, which outlives the object.
  bool Open(const std::filesystem::path& path, const std::string& name, CReporter* reporter,
            CDurableChanges* durable, std::string* reason);
  const FileTag& Current() const { return m_current; }
  // The file's times (--preserve-times), through the open file.
  bool Times(FileTimes* times, std::string* reason) const { return m_file.Times(times, reason); }
  bool SetTimes(const FileTimes& times, std::string* reason) {
    return m_file.SetTimes(times, reason);
  }

  // Writes next over the file's tag, or appends it when the file has none.
  // False with the message for the user.
  bool WriteTag(const TagBlock& next, std::string* reason);
  // Cuts the file's tag away. False with the message for the user.
  bool RemoveTag(std::string* reason);

 private:
  bool StillAsRead(std::string* reason) const;
  // One write of the 128 bytes at offset, or appended (offset null); *at
  // tells where they went.
  bool Put(const TagBlock& bytes, const uint64_t* offset, uint64_t* at, size_t* written,
           std::string* reason);
  // After a write that failed: the old tag put back, or what was appended
  // cut away; the message tells whether the file is as it was.
  std::string Undo(const std::string& failure, uint64_t at, size_t written);
  bool IsAsRead() const;
  // After a write that went out: success, or what happened to the file.
  bool Verify(const TagBlock& next, uint64_t at, std::string* reason);

  std::filesystem::path m_path;
  CDurableChanges* m_pDurable = nullptr;
  CTagFile m_file;
  FileTag m_current;
};

}  // namespace id3v1tag
