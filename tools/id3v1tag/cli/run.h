// The whole run of the tool on its UTF-8 arguments; returns the exit status:
// 0 success, 1 some files failed (or the module is unusable), 2 bad usage.
#pragma once

#include <string>
#include <vector>

namespace id3v1tag {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunTool(std::vector<std::string> arguments);

}  // namespace id3v1tag
