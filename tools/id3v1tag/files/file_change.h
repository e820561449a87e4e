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
#include "id3v1tag/files/files_met.h"
#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// The ID3v1 tag of a file, read through its own handle.
struct FileTag {
  uint64_t nSize = 0;
  // The last 128 bytes start with "TAG" and are not the end of an APEv2 tag
  // or a Lyrics3 block (tag_tail.h).
  bool bHasTag = false;
  TagBlock block{};
};

// For a tag whose block, the file's last 128 bytes, starts with "TAG": clears
// bHasTag when they end another tag, reading further back when that needs it.
bool ConfirmTag(const CTagFile& file, FileTag* tag, std::string* reason);

// The tag of an open file of the given size; false with a reason.
bool ReadTagAt(const CTagFile& file, uint64_t size, FileTag* tag, std::string* reason);
// The same with one read of the file's last bytes and one byte more, which
// also checks that the file still has that size: *held false (and *tag not
// filled) when it no longer has. False with a reason.
bool ReadTagOfSize(const CTagFile& file, uint64_t size, FileTag* tag, bool* held,
                   std::string* reason);
// The tag of a whole file (for --copy-from, and the reads before a change);
// met, when given, notes the file before it is read. False with a reason.
bool ReadFileTag(const std::filesystem::path& path, FileTag* tag, std::string* reason,
                 CFilesMet* met = nullptr);

enum class OpenResult { kOpened, kMetBefore, kFailed };

class CFileChange {
 public:
  // Opens the file for a change and notes it in *met; a file handled before
  // in the run under another name gives kMetBefore and is left alone.
  // Otherwise takes its lock (waiting while another program holds it, told
  // to the reporter) and reads its tag: kOpened, or kFailed with the reason.
  // Its change goes into *durable; both outlive the object.
  OpenResult Open(const std::filesystem::path& path, const std::string& name, CFilesMet* met,
                  CReporter* reporter, CDurableChanges* durable, std::string* reason);
  const FileTag& Current() const { return m_current; }
  // The file's times before the run first read it, and their setting
  // (--preserve-times), through the open file.
  const FileTimes& TimesBefore() const { return m_timesBefore; }
  bool SetTimes(const FileTimes& times, std::string* reason) {
    return m_file.SetTimes(times, reason);
  }

  // Writes next over the file's tag, or appends it when the file has none.
  // False with the message for the user.
  bool WriteTag(const TagBlock& next, std::string* reason);
  // Cuts the file's tag away. False with the message for the user.
  bool RemoveTag(std::string* reason);

 private:
  // One read: the file ends where it did when read, with the same tag bytes.
  bool EndsAsRead() const;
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
  FileTimes m_timesBefore;
};

}  // namespace id3v1tag
