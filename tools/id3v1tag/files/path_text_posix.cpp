/*
 * Passes names through unchanged, since a POSIX path already stores its name as plain bytes.
 */
#include "id3v1tag/files/path_text.h"

namespace id3v1tag {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& name) { return fs::path(name); }

std::string TextOf(const fs::path& path) { return path.native(); }

std::string SystemBytesOf(const std::string& name) { return name; }

}  // namespace id3v1tag
