// Showing a file's tag in two steps: the reads, which touch nothing shared
// (safe on any thread), then, on the main thread, the module's decoding (into
// *decoded, reused from file to file), the output and the messages.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "id3v1tag/files/file_change.h"
#include "id3v1tag/tagging/job_result.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/tagging/genre.h"
#include "id3v1tag/tagging/tag_module.h"

namespace id3v1tag {

// What the show command reads of one file, before the module sees it: the
// tag (or its absence), or why it could not be read.
struct ShowRead {
  bool bOpened = false;  // the file was opened; false: reason is the open's
  bool bRead = false;    // tag holds what the file has
  FileTag tag;
  std::string reason;    // the message for the user when not read
};

ShowRead ReadForShow(const std::filesystem::path& path);
JobResult ShowTag(const CTagModule& module, CGenreNames* genres, const std::string& name,
                  const ShowRead& read,
                  const std::vector<TagAttributeId>& ids, DecodedTag* decoded, COutput* output,
                  CReporter* reporter);

}  // namespace id3v1tag
