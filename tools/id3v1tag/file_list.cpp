#include "id3v1tag/file_list.h"

#include <algorithm>
#include <system_error>

namespace id3v1tag {

namespace fs = std::filesystem;

namespace {

bool IsAudioName(const fs::path& path) {
  std::string extension = TextOf(path.extension());
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".mp3" || extension == ".mp2" || extension == ".mp1";
}

void Walk(const fs::path& directory, std::vector<FileItem>* items) {
  std::error_code error;
  std::vector<fs::path> found;
  fs::recursive_directory_iterator it(directory, error), end;
  if (error) {
    items->push_back({directory, "cannot read the directory: " + error.message()});
    return;
  }
  for (; it != end; it.increment(error)) {
    if (error) break;
    std::error_code ignored;
    if (it->is_regular_file(ignored) && IsAudioName(it->path())) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  for (fs::path& path : found) items->push_back({std::move(path), std::string()});
  if (error) items->push_back({directory, "cannot read the whole directory: " + error.message()});
}

}  // namespace

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive) {
  std::vector<FileItem> items;
  for (const std::string& name : names) {
    const fs::path path = PathOf(name);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      items.push_back({path, std::string()});  // opening it tells what it is
    } else if (!recursive) {
      items.push_back({path, "is a directory (use -r to go into it)"});
    } else {
      Walk(path, &items);
    }
  }
  return items;
}

}  // namespace id3v1tag
