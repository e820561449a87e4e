// Called between the first look at a file and the checks right before it is
// changed. The tool's own hook does nothing; a test build of the tool uses it
// to change the file at that moment.
#pragma once

#include <filesystem>

namespace id3v1tag {

void BeforeFileChange(const std::filesystem::path& path);

}  // namespace id3v1tag
