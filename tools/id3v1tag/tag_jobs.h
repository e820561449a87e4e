// The work on one file: show its tag, write it, remove it: what the new tag
// holds and what the user is told. How the file is changed is CFileChange's
// (file_change.h); the audio data before the tag is never touched.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "id3v1tag/file_change.h"
#include "id3v1tag/output.h"
#include "id3v1tag/reporter.h"
#include "id3v1tag/tag_module.h"

namespace id3v1tag {

class CCodePageChoice;

// What a write puts into every file.
struct WritePlan {
  // --copy-from: this tag replaces the file's tag; null keeps the file's own.
  std::optional<TagBlock> source;
  // The fields to encode, in order; empty with a source: the source's 128
  // bytes are written as they are.
  std::vector<FieldValue> values;
  // Sets the code page of each file's text before it is encoded (--code-page).
  CCodePageChoice* pCodePages = nullptr;
  bool bPreserveTimes = false;  // the file's times are put back after the change
};

struct JobResult {
  bool bRead = false;
  bool bChanged = false;
  bool bFailed = false;
};

// What the show command reads of one file, before the module sees it: the
// tag (or its absence), or why it could not be read.
struct ShowRead {
  bool bOpened = false;  // the file was opened; false: reason is the open's
  bool bRead = false;    // tag holds what the file has
  FileTag tag;
  std::string reason;    // the message for the user when not read
};
// Showing a file's tag in two steps: the reads, which touch nothing shared
// (safe on any thread), then, on the main thread, the module's decoding (into
// *decoded, reused from file to file), the output and the messages.
ShowRead ReadForShow(const std::filesystem::path& path);
JobResult ShowTag(const CTagModule& module, const std::string& name, const ShowRead& read,
                  const std::vector<TagAttributeId>& ids, DecodedTag* decoded, COutput* output,
                  CReporter* reporter);
JobResult WriteFile(const CTagModule& module, const std::filesystem::path& path,
                    const WritePlan& plan, CReporter* reporter);
JobResult RemoveTag(const std::filesystem::path& path, bool preserveTimes, CReporter* reporter);

// The new tag block for a file of the plan, with the current tag (or none):
// the plan's fields encoded by the module over the source tag, the file's tag
// or nothing, their old bytes cleared first; then decoded again to check that
// every field reads back as given (or as its start, when the field was too
// short for it, with a warning) and to warn of the fields not given that
// changed with them. False with the reason when it cannot be written.
bool MakeNextTag(const CTagModule& module, const WritePlan& plan, const FileTag& current,
                 const std::string& name, CReporter* reporter, TagBlock* next,
                 std::string* reason);

// The tag block's genre byte; everything else about the layout but the marker
// (HasMarker) is the module's.
constexpr size_t kGenreByte = 127;

}  // namespace id3v1tag
