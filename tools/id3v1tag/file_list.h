// The files a run works on: the names given, and with --recursive the audio
// files found below the directories given.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace id3v1tag {

struct FileItem {
  std::filesystem::path path;
  // Set when the item already failed (a directory without --recursive, a
  // directory that cannot be read, where the walk then goes on).
  std::string error;
};

// Directories are walked in name order; links to directories are not
// followed, links to files are. Of the files found by walking only those named
// *.mp3, *.mp2 or *.mp1 (any case) are taken; a file named on the command line
// is taken whatever its name.
std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive);

// The path of a UTF-8 name, and the UTF-8 text of a path, on every platform.
std::filesystem::path PathOf(const std::string& utf8);
std::string TextOf(const std::filesystem::path& path);

}  // namespace id3v1tag
