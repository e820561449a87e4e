// Writing and removing a file's tag: the new tag from the tag policy
// (tag_policy.h), the change of the file by CFileChange (file_change.h); the
// audio data before the tag is never touched. Changes join *durable, which the
// run commits at its end; a file met before in the run under another name
// (*met) is left alone and not counted.
#pragma once

#include <filesystem>

#include "id3v1tag/tagging/job_result.h"
#include "id3v1tag/cli/reporter.h"
#include "id3v1tag/files/files_met.h"
#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/tagging/tag_module.h"
#include "id3v1tag/tagging/tag_policy.h"

namespace id3v1tag {

JobResult WriteFile(const CTagModule& module, const std::filesystem::path& path,
                    const WritePlan& plan, CFilesMet* met, CDurableChanges* durable,
                    CReporter* reporter);
// preserveTimes: the file's times are put back after the removal.
JobResult RemoveTag(const std::filesystem::path& path, bool preserveTimes, CFilesMet* met,
                    CDurableChanges* durable, CReporter* reporter);

}  // namespace id3v1tag
