// The hook of the test variant of id3v1tag: another program appends a byte to
// the file between the tool's first look at it and its change.
#include <fstream>

#include "id3v1tag/write_hook.h"

namespace id3v1tag {

void BeforeFileChange(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary | std::ios::app) << '\x55';
}

}  // namespace id3v1tag
