// Whether this run is the project's continuous integration: the environment
// has CI set (CI runs with CI=true). There, inputs that a developer's machine
// may lack, such as the shared corpus of real ID3v1 blocks beside the
// project, must be present: a test that would pass over them fails instead.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool RunningInCi() {
  const char* value = std::getenv("CI");
  return value != nullptr && *value != 0 && std::strcmp(value, "0") != 0 &&
         std::strcmp(value, "false") != 0;
}
