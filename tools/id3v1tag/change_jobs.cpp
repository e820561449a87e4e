/*
 * Changes the tag of one file, by writing or by removing it, and returns the outcome as flags.
 * Both jobs open the file through CFileChange, look at its current tag to see whether anything has
 * to change, and only then write. A failure goes to the reporter and sets bFailed; bRead stays set
 * when only a later step failed.
 */
#include "id3v1tag/change_jobs.h"

#include "id3v1tag/file_change.h"
#include "id3v1tag/file_list.h"

namespace id3v1tag {

namespace {

// Reports why the job on the file failed and marks it failed.
JobResult Failed(const std::string& name, const std::string& reason, CReporter* reporter,
                 JobResult* result) {
  reporter->Error(name, reason);
  result->bFailed = true;
  return *result;
}

}  // namespace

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
  TagBlock next{};
  // A plan without values copies its source block as it is, so such a plan must have a source.
  if (plan.values.empty()) {
    next = *plan.source;
  } else {
    // The plan's source goes before the file's own tag as the template; with neither, NewTag gets
    // null.
    const TagBlock* templateBlock =
        plan.source ? &*plan.source : (current.bHasTag ? &current.block : nullptr);
    if (!NewTag(module, plan, templateBlock, name, reporter, &next, &reason)) return fail(reason);
  }
  // bHasTag is tested too, since a file without a tag must be written whatever the block holds.
  if (current.bHasTag && next == current.block) return result;  // nothing to change
  if (!change.WriteTag(next, &reason)) return fail(reason);
  result.bChanged = true;
  return result;
}

JobResult RemoveTag(const std::filesystem::path& path, CReporter* reporter) {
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
  if (!change.RemoveTag(&reason)) return fail(reason);
  result.bChanged = true;
  return result;
}

}  // namespace id3v1tag
