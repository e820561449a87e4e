// The files a writing run (or its dry run) has met, by identity, so that a
// file reached under several names (hard links, symbolic links, a name given
// twice) is one file: changed, shown and counted once, under the first name
// met, and its times kept (--preserve-times) as they were before the run
// first read it.
#pragma once

#include <map>

#include "id3v1tag/files/tag_file.h"

namespace id3v1tag {

class CFilesMet {
 public:
  // Notes a file just opened, before this open read it: the times kept are
  // those of the run's first open of the file.
  void Met(const CTagFile& file);
  // The times the file had when the run first met it (after Met).
  const FileTimes& FirstTimes(const CTagFile& file) const;
  // Marks the file handled (after Met); false when it was handled before,
  // under another name.
  bool Handle(const CTagFile& file);

 private:
  struct Entry {
    FileTimes times;
    bool bHandled = false;
  };
  std::map<FileId, Entry> m_files;
};

}  // namespace id3v1tag
