#include "id3v1tag/tag_jobs.h"

#include <algorithm>
#include <cstring>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/fields.h"
#include "id3v1tag/file_list.h"
#include "id3v1tag/tag_file.h"
#include "id3v1tag/utf.h"
#include "id3v1tag/write_hook.h"

namespace id3v1tag {

namespace {

// The tag of a file of the given size.
bool ReadTagAt(const CTagFile& file, uint64_t size, FileTag* tag, std::string* reason) {
  tag->nSize = size;
  tag->bHasTag = false;
  if (tag->nSize < kTagSize) return true;
  if (!file.ReadAt(tag->nSize - kTagSize, tag->block.data(), kTagSize, reason)) return false;
  tag->bHasTag = HasMarker(tag->block);
  return true;
}

bool ReadTagFrom(const CTagFile& file, FileTag* tag, std::string* reason) {
  uint64_t size = 0;
  return file.Size(&size, reason) && ReadTagAt(file, size, tag, reason);
}

// Right before a change: the file still has the size it had when it was read,
// and the tag bytes are still the ones the change was made from.
bool StillAsRead(const CTagFile& file, const FileTag& read, std::string* reason) {
  uint64_t size = 0;
  if (!file.Size(&size, reason)) return false;
  if (size != read.nSize) {
    *reason = "the file changed size during the run (" + std::to_string(read.nSize) +
              " bytes when read, " + std::to_string(size) + " now); left as it is";
    return false;
  }
  if (!read.bHasTag) return true;
  TagBlock now{};
  if (!file.ReadAt(read.nSize - kTagSize, now.data(), kTagSize, reason)) return false;
  if (now != read.block) {
    *reason = "the tag changed during the run; left as it is";
    return false;
  }
  return true;
}

const char* FieldLabel(TagAttributeId id) {
  for (const FieldName& field : AllFields()) {
    if (field.id == id) return field.pName;
  }
  return "field";
}

bool IsClearedTrack(const FieldValue& value) {
  return value.id == ATTR_TRACK && !value.text;
}

bool Contains(const std::vector<FieldValue>& values, TagAttributeId id) {
  return std::any_of(values.begin(), values.end(),
                     [id](const FieldValue& value) { return value.id == id; });
}

// The new tag block for a file: the plan's fields encoded by the module over
// the source tag, the file's tag or nothing, then decoded again to check that
// every field reads back as given (or as its start, when the field was too
// short for it).
bool EncodeFor(const CTagModule& module, const WritePlan& plan, const FileTag& current,
               const std::string& name, CReporter* reporter, TagBlock* next,
               std::string* reason) {
  const TagBlock* templateBlock =
      plan.source ? &*plan.source : (current.bHasTag ? &current.block : nullptr);
  std::vector<FieldValue> values = plan.values;
  // A long comment covers the track bytes. When only the comment is given,
  // the template's track number (1 to 255) is written again after it.
  if (templateBlock != nullptr && Contains(values, ATTR_COMMENT) &&
      !Contains(values, ATTR_TRACK)) {
    const std::optional<DecodedTag> old = module.Decode(*templateBlock, {ATTR_TRACK}, reason);
    if (!old) return false;
    const std::optional<std::u16string>& track = old->at(ATTR_TRACK);
    if (track && *track != u"0") values.push_back({ATTR_TRACK, track});
  }
  // A cleared track goes first, so that a comment of 29 or 30 bytes after it
  // keeps the track bytes (an ID3v1.0 tag); a track number goes after the
  // comment, so that it keeps them.
  const auto cleared = std::find_if(values.begin(), values.end(), IsClearedTrack);
  if (cleared != values.end()) std::rotate(values.begin(), cleared, cleared + 1);
  const std::optional<TagBlock> block = module.Encode(templateBlock, values, reason);
  if (!block) return false;

  std::vector<TagAttributeId> ids;
  for (const FieldValue& value : plan.values) ids.push_back(value.id);
  const std::optional<DecodedTag> stored = module.Decode(*block, ids, reason);
  if (!stored) return false;
  for (const FieldValue& value : plan.values) {
    const std::u16string want = value.text.value_or(u"0");
    const std::u16string got = stored->at(value.id).value_or(u"");
    if (got == want) continue;
    // A cleared track reads back as track 0, or as none beside a long comment.
    if (IsClearedTrack(value) && got.empty()) continue;
    const std::string label = FieldLabel(value.id);
    if (!got.empty() && want.compare(0, got.size(), got) == 0) {
      reporter->Warning(name, "the " + label + " was cut to fit the tag: \"" +
                                  Printable(Utf16ToUtf8(got)) + "\"");
      continue;
    }
    *reason = "the " + label + " cannot be stored as given (it would read back as \"" +
              Printable(Utf16ToUtf8(got)) + "\"); left as it is";
    return false;
  }
  *next = *block;
  return true;
}

// Reports why the job on the file failed and marks it failed.
JobResult Failed(const std::string& name, const std::string& reason, CReporter* reporter,
                 JobResult* result) {
  reporter->Error(name, reason);
  result->bFailed = true;
  return *result;
}

// Opens the file for a change and reads its tag (or its absence).
bool OpenToChange(const std::filesystem::path& path, CTagFile* file, FileTag* current,
                  std::string* reason) {
  if (!file->Open(path, true, reason)) return false;
  if (ReadTagFrom(*file, current, reason)) return true;
  *reason = "cannot read the file: " + *reason;
  return false;
}

}  // namespace

bool HasMarker(const TagBlock& block) { return std::memcmp(block.data(), "TAG", 3) == 0; }

bool ReadFileTag(const std::filesystem::path& path, FileTag* tag, std::string* reason) {
  CTagFile file;
  return file.Open(path, false, reason) && ReadTagFrom(file, tag, reason);
}

ShowRead ReadForShow(const std::filesystem::path& path) {
  ShowRead read;
  CTagFile file;
  std::string reason;
  if (!file.Open(path, false, &reason)) {
    read.reason = reason;
    return read;
  }
  read.bOpened = true;
  // The size Open saw; the check below sees any change while reading.
  if (!ReadTagAt(file, file.OpenedSize(), &read.tag, &reason)) {
    read.reason = "cannot read the file: " + reason;
    return read;
  }
  uint64_t sizeAfter = 0;
  if (!file.Size(&sizeAfter, &reason)) {
    read.reason = reason;
    return read;
  }
  if (sizeAfter != read.tag.nSize) {
    read.reason = "the file changed size while it was read";
    return read;
  }
  read.bRead = true;
  return read;
}

JobResult ShowTag(const CTagModule& module, const std::string& name, const ShowRead& read,
                  const std::vector<TagAttributeId>& ids, DecodedTag* decoded, COutput* output,
                  CReporter* reporter) {
  JobResult result;
  auto fail = [&](const std::string& reason) {
    reporter->Error(name, reason);
    output->Failure(name, reason);
    result.bFailed = true;
    return result;
  };
  if (!read.bRead) return fail(read.reason);
  result.bRead = true;
  if (!read.tag.bHasTag) {
    output->NoTag(name);
    return result;
  }
  std::string reason;
  if (!module.DecodeInto(read.tag.block, ids, decoded, &reason)) return fail(reason);
  output->Tag(name, *decoded);
  return result;
}

JobResult WriteFile(const CTagModule& module, const std::filesystem::path& path,
                    const WritePlan& plan, CReporter* reporter) {
  JobResult result;
  const std::string name = TextOf(path);
  auto fail = [&](const std::string& reason) { return Failed(name, reason, reporter, &result); };
  CTagFile file;
  FileTag current;
  std::string reason;
  if (!OpenToChange(path, &file, &current, &reason)) return fail(reason);
  result.bRead = true;

  TagBlock next{};
  if (plan.values.empty()) {
    next = *plan.source;
  } else if (!EncodeFor(module, plan, current, name, reporter, &next, &reason)) {
    return fail(reason);
  }
  if (current.bHasTag && next == current.block) return result;  // nothing to change

  // Replace the last 128 bytes, or append after the audio data.
  const uint64_t offset = current.bHasTag ? current.nSize - kTagSize : current.nSize;
  BeforeFileChange(path);
  if (!StillAsRead(file, current, &reason)) return fail(reason);
  size_t written = 0;
  if (!file.WriteAt(offset, next.data(), kTagSize, &written, &reason)) {
    // Never leave half a tag behind: cut an appended one away again, put the
    // old bytes back over a replaced one.
    std::string ignored;
    size_t restored = 0;
    const bool undone =
        current.bHasTag
            ? written == 0 || file.WriteAt(offset, current.block.data(), kTagSize, &restored,
                                           &ignored)
            : file.Truncate(current.nSize, &ignored);
    file.Flush(&ignored);
    return fail("cannot write the tag: " + reason +
                (undone ? "; the file is as it was" : "; the file could not be restored"));
  }
  if (!file.Flush(&reason)) return fail("cannot flush the file to disk: " + reason);

  uint64_t size = 0;
  TagBlock back{};
  if (!file.Size(&size, &reason) || size != offset + kTagSize ||
      !file.ReadAt(offset, back.data(), kTagSize, &reason) || back != next) {
    return fail("the tag read back differs from the tag written");
  }
  result.bChanged = true;
  return result;
}

JobResult RemoveTag(const std::filesystem::path& path, CReporter* reporter) {
  JobResult result;
  const std::string name = TextOf(path);
  auto fail = [&](const std::string& reason) { return Failed(name, reason, reporter, &result); };
  CTagFile file;
  FileTag current;
  std::string reason;
  if (!OpenToChange(path, &file, &current, &reason)) return fail(reason);
  result.bRead = true;
  if (!current.bHasTag) {
    reporter->Note(name, "no ID3v1 tag, nothing removed");
    return result;
  }
  BeforeFileChange(path);
  // Only the 128 bytes that start with the marker, at the size seen when read.
  if (!StillAsRead(file, current, &reason)) return fail(reason);
  if (!file.Truncate(current.nSize - kTagSize, &reason)) {
    return fail("cannot remove the tag: " + reason);
  }
  uint64_t size = 0;
  if (!file.Flush(&reason)) return fail("cannot flush the file to disk: " + reason);
  if (!file.Size(&size, &reason) || size != current.nSize - kTagSize) {
    return fail("the file does not have the size expected after removing the tag");
  }
  result.bChanged = true;
  return result;
}

}  // namespace id3v1tag
