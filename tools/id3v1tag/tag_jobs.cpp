#include "id3v1tag/tag_jobs.h"

#include <algorithm>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/code_page_choice.h"
#include "id3v1tag/field_clearing.h"
#include "id3v1tag/fields.h"
#include "id3v1tag/file_list.h"
#include "id3v1tag/tag_file.h"
#include "id3v1tag/utf.h"

namespace id3v1tag {

namespace {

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

// What a field is shown as; track 0 and no track are both no track.
std::u16string Shown(TagAttributeId id, const std::optional<std::u16string>& value) {
  const std::u16string text = value.value_or(u"");
  return id == ATTR_TRACK && text == u"0" ? u"" : text;
}

// What takes a field's bytes when it is not given: the comment's last two
// bytes hold the track number.
const char* TakenBy(TagAttributeId id) {
  return id == ATTR_COMMENT ? "the track number" : "the fields given";
}

// Warns of every field not given that reads differently in the new block
// than in its template, with what it lost (what follows the part it kept).
bool ReportSideEffects(const CTagModule& module, const TagBlock& before, const TagBlock& after,
                       const std::vector<FieldValue>& given, const std::string& name,
                       CReporter* reporter, std::string* reason) {
  std::vector<TagAttributeId> ids;
  for (const FieldName& field : AllFields()) {
    if (!Contains(given, field.id)) ids.push_back(field.id);
  }
  const std::optional<DecodedTag> old = module.Decode(before, ids, reason);
  const std::optional<DecodedTag> now = old ? module.Decode(after, ids, reason) : std::nullopt;
  if (!now) return false;
  for (TagAttributeId id : ids) {
    const std::u16string was = Shown(id, old->at(id));
    const std::u16string is = Shown(id, now->at(id));
    if (was == is) continue;
    const size_t kept = static_cast<size_t>(
        std::mismatch(was.begin(), was.end(), is.begin(), is.end()).first - was.begin());
    reporter->Warning(name, "the " + std::string(FieldLabel(id)) + " lost \"" +
                                Printable(Utf16ToUtf8(was.substr(kept))) + "\" to " + TakenBy(id) +
                                " (it reads \"" + Printable(Utf16ToUtf8(is)) + "\" now)");
  }
  return true;
}

// --preserve-times after a change that went out: the change stays done when
// the times cannot be put back, with a warning.
void KeepTimes(CFileChange* change, const FileTimes& times, const std::string& name,
               CReporter* reporter) {
  std::string reason;
  if (!change->SetTimes(times, &reason)) {
    reporter->Warning(name, "the file's times could not be kept: " + reason);
  }
}

// Reports why the job on the file failed and marks it failed.
JobResult Failed(const std::string& name, const std::string& reason, CReporter* reporter,
                 JobResult* result) {
  reporter->Error(name, reason);
  result->bFailed = true;
  return *result;
}

}  // namespace

bool MakeNextTag(const CTagModule& module, const WritePlan& plan, const FileTag& current,
                 const std::string& name, CReporter* reporter, TagBlock* next,
                 std::string* reason) {
  const TagBlock* templateBlock =
      plan.source ? &*plan.source : (current.bHasTag ? &current.block : nullptr);
  std::vector<FieldValue> values = plan.values;
  const auto cleared = std::find_if(values.begin(), values.end(), IsClearedTrack);
  const bool commentOnly = Contains(values, ATTR_COMMENT) && !Contains(values, ATTR_TRACK);
  if (templateBlock != nullptr && (commentOnly || cleared != values.end())) {
    const std::optional<DecodedTag> old = module.Decode(*templateBlock, {ATTR_TRACK}, reason);
    if (!old) return false;
    const std::optional<std::u16string>& track = old->at(ATTR_TRACK);
    // A long comment covers the track bytes. When only the comment is given,
    // the template's track number (1 to 255) is written again after it.
    if (commentOnly && track && *track != u"0") values.push_back({ATTR_TRACK, track});
    // A template without a track has nothing to clear: its comment may end
    // in the track bytes.
    if (cleared != values.end() && !track) values.erase(cleared);
  }
  // A cleared track goes first, so that a comment of 29 or 30 bytes after it
  // keeps the track bytes (an ID3v1.0 tag); a track number goes after the
  // comment, so that it keeps them.
  const auto clear = std::find_if(values.begin(), values.end(), IsClearedTrack);
  if (clear != values.end()) std::rotate(values.begin(), clear, clear + 1);
  // The fields written lose every old byte.
  std::optional<TagBlock> zeroed;
  if (templateBlock != nullptr) {
    zeroed = ClearWrittenFields(module, *templateBlock, values, reason);
    if (!zeroed) return false;
  }
  const std::optional<TagBlock> block = module.Encode(zeroed ? &*zeroed : nullptr, values, reason);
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
  if (templateBlock != nullptr &&
      !ReportSideEffects(module, *templateBlock, *block, plan.values, name, reporter, reason)) {
    return false;
  }
  *next = *block;
  return true;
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
  CFileChange change;
  std::string reason;
  if (!change.Open(path, name, reporter, &reason)) return fail(reason);
  result.bRead = true;

  const FileTag& current = change.Current();
  if (plan.pCodePages != nullptr) plan.pCodePages->Use(module, path, current);
  TagBlock next{};
  if (plan.values.empty()) {
    next = *plan.source;
  } else if (!MakeNextTag(module, plan, current, name, reporter, &next, &reason)) {
    return fail(reason);
  }
  if (current.bHasTag && next == current.block) return result;  // nothing to change
  FileTimes times;
  if (plan.bPreserveTimes && !change.Times(&times, &reason)) {
    return fail("cannot read the file's times: " + reason);
  }
  if (!change.WriteTag(next, &reason)) return fail(reason);
  result.bChanged = true;
  if (plan.bPreserveTimes) KeepTimes(&change, times, name, reporter);
  return result;
}

JobResult RemoveTag(const std::filesystem::path& path, bool preserveTimes, CReporter* reporter) {
  JobResult result;
  const std::string name = TextOf(path);
  auto fail = [&](const std::string& reason) { return Failed(name, reason, reporter, &result); };
  CFileChange change;
  std::string reason;
  if (!change.Open(path, name, reporter, &reason)) return fail(reason);
  result.bRead = true;
  if (!change.Current().bHasTag) {
    reporter->Note(name, "no ID3v1 tag, nothing removed");
    return result;
  }
  FileTimes times;
  if (preserveTimes && !change.Times(&times, &reason)) {
    return fail("cannot read the file's times: " + reason);
  }
  if (!change.RemoveTag(&reason)) return fail(reason);
  result.bChanged = true;
  if (preserveTimes) KeepTimes(&change, times, name, reporter);
  return result;
}

}  // namespace id3v1tag
