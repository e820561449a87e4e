// -n / --dry-run: what a write or a removal would make of each file's tag,
// shown as the show command shows tags (with every warning the change itself
// would give: fields cut, fields lost), while the file is only read.
#pragma once

#include <filesystem>
#include <vector>

#include "id3v1tag/tagging/job_result.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/files/files_met.h"
#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/tagging/genre.h"
#include "id3v1tag/tagging/tag_module.h"
#include "id3v1tag/tagging/tag_policy.h"

namespace id3v1tag {

// The tag the plan would write (plan null: the removal, which leaves none).
// bChanged tells whether the file would change. A file met before in the run
// under another name (*met) is neither shown nor counted, as the change
// itself leaves it alone.
JobResult ShowPlannedTag(const CTagModule& module, CGenreNames* genres,
                         const std::filesystem::path& path,
                         const WritePlan* plan, const std::vector<TagAttributeId>& ids,
                         CFilesMet* met, COutput* output, CReporter* reporter);

}  // namespace id3v1tag
