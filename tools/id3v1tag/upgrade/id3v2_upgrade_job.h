// --to-id3v2: each file's ID3v1 tag, read as the tool shows it (in the code
// page --code-page chooses), written into the file's ID3v2 tag as text frames
// (id3v2_frames.h); the files replaced whole, copies first (file_replace.h).
// The ID3v1 tag and the audio stay byte for byte; a second run changes nothing.
#pragma once

#include <string>
#include <vector>

#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/files/file_list.h"
#include "id3v1tag/tagging/code_page_choice.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

struct UpgradeSettings {
  int nVersion = 4;      // ID3v2.4 in UTF-8, or 2.3 in UTF-16
  bool bOverwrite = false;
  bool bDryRun = false;  // -n: the frames each file would get, nothing written
  bool bJson = false;
  bool bPreserveTimes = false;
};

// Returns the run's exit status (every message and the summary through reporter).
int UpgradeFiles(const CTagModule& module, CCodePageChoice* codePages,
                 const std::vector<FileItem>& items, const UpgradeSettings& settings,
                 CReporter* reporter);

}  // namespace id3v1tag
