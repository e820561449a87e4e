/*
 * Works out the tag a plan would give a file and hands it to the output instead of writing it. The
 * file is opened, skipped if the run has already met it, and read; then the new block is built,
 * decoded and shown. Failures go to both the reporter and the output.
 */
#include "id3v1tag/cli/dry_run.h"

#include <string>

#include "id3v1tag/tagging/code_page_choice.h"
#include "id3v1tag/files/file_change.h"
#include "id3v1tag/files/file_list.h"
#include "id3v1tag/tagging/shown_tag.h"

namespace id3v1tag {

JobResult ShowPlannedTag(const CTagModule& module, CGenreNames* genres,
                         const std::filesystem::path& path,
                         const WritePlan* plan, const std::vector<TagAttributeId>& ids,
                         CFilesMet* met, COutput* output, CReporter* reporter) {
  JobResult result;
  const std::string name = TextOf(path);
  auto fail = [&](const std::string& reason) {
    reporter->Error(name, reason);
    output->Failure(name, reason);
    result.bFailed = true;
    return result;
  };
  FileTag current;
  std::string reason;
  CTagFile file;
  if (!file.Open(path, false, &reason)) return fail(reason);
  met->Met(file);
  if (!met->Handle(file)) return result;
  if (!ReadTagAt(file, file.OpenedSize(), &current, &reason)) return fail(reason);
  result.bRead = true;
  if (plan == nullptr) {
    // A removal changes the file just when there is a tag to remove.
    result.bChanged = current.bHasTag;
    output->NoTag(name);
    return result;
  }
  if (plan->pCodePages != nullptr) {
    // The choice takes the file's current tag, so it has to come after ReadTagAt.
    output->SetCodePage(plan->pCodePages->Use(path, current));
  }
  TagBlock next{};
  // The template must be picked in the same order as in WriteFile, or the tag shown would differ
  // from the one written.
  const TagBlock* templateBlock =
      plan->source ? &*plan->source : (current.bHasTag ? &current.block : nullptr);
  if (plan->values.empty()) {
    next = *plan->source;
  } else if (!NewTag(module, *plan, templateBlock, name, reporter, &next, &reason)) {
    return fail(reason);
  }
  // The opposite of WriteFile's early return: a file without a tag counts as changed even if the
  // blocks are equal.
  result.bChanged = !current.bHasTag || next != current.block;
  std::optional<DecodedTag> decoded = module.Decode(next, ids, &reason);
  if (!decoded) return fail(reason);
  const ShownGenre genre = ShowAs(next, genres, &*decoded);
  output->Tag(name, *decoded, genre);
  return result;
}

}  // namespace id3v1tag
