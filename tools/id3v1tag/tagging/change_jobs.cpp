#include "id3v1tag/tagging/change_jobs.h"

#include "id3v1tag/tagging/code_page_choice.h"
#include "id3v1tag/files/file_change.h"
#include "id3v1tag/files/file_list.h"

namespace id3v1tag {

namespace {

// Opens the file for a change and runs apply(change, name, &changed, &reason)
// on it, which returns false with the reason when it fails; a failure is
// reported under the file's name.
template <typename Apply>
JobResult ChangeFile(const std::filesystem::path& path, CFilesMet* met, CDurableChanges* durable,
                     CReporter* reporter, Apply&& apply) {
  JobResult result;
  const std::string name = TextOf(path);
  CFileChange change;
  std::string reason;
  const OpenResult opened = change.Open(path, name, met, reporter, durable, &reason);
  if (opened == OpenResult::kMetBefore) return result;
  if (opened == OpenResult::kOpened) {
    result.bRead = true;
    if (apply(change, name, &result.bChanged, &reason)) return result;
  }
  reporter->Error(name, reason);
  result.bFailed = true;
  return result;
}

// Runs change(reason), with the file's times put back afterwards when keep is
// set, both of them as they were before the run first read the file: a
// change that went out stays done when they cannot be, with a warning.
template <typename Change>
bool KeepingTimes(bool keep, CFileChange& file, const std::string& name, CReporter* reporter,
                  std::string* reason, Change&& change) {
  if (!change(reason)) return false;
  std::string failure;
  if (keep && !file.SetTimes(file.TimesBefore(), &failure)) {
    reporter->Warning(name, "the file's times could not be kept: " + failure);
  }
  return true;
}

}  // namespace

JobResult WriteFile(const CTagModule& module, const std::filesystem::path& path,
                    const WritePlan& plan, CFilesMet* met, CDurableChanges* durable,
                    CReporter* reporter) {
  return ChangeFile(path, met, durable, reporter, [&](CFileChange& change, const std::string& name,
                                        bool* changed, std::string* reason) {
    const FileTag& current = change.Current();
    if (plan.pCodePages != nullptr) plan.pCodePages->Use(path, current);
    TagBlock next{};
    if (plan.values.empty()) {
      next = *plan.source;
    } else {
      const TagBlock* templateBlock =
          plan.source ? &*plan.source : (current.bHasTag ? &current.block : nullptr);
      if (!NewTag(module, plan, templateBlock, name, reporter, &next, reason)) return false;
    }
    if (current.bHasTag && next == current.block) return true;  // nothing to change
    if (!KeepingTimes(plan.bPreserveTimes, change, name, reporter, reason,
                      [&](std::string* failure) { return change.WriteTag(next, failure); })) {
      return false;
    }
    *changed = true;
    return true;
  });
}

JobResult RemoveTag(const std::filesystem::path& path, bool preserveTimes, CFilesMet* met,
                    CDurableChanges* durable, CReporter* reporter) {
  return ChangeFile(path, met, durable, reporter, [&](CFileChange& change, const std::string& name,
                                        bool* changed, std::string* reason) {
    if (!change.Current().bHasTag) {
      reporter->Note(name, "no ID3v1 tag, nothing removed");
      return true;
    }
    if (!KeepingTimes(preserveTimes, change, name, reporter, reason,
                      [&](std::string* failure) { return change.RemoveTag(failure); })) {
      return false;
    }
    *changed = true;
    return true;
  });
}

}  // namespace id3v1tag
