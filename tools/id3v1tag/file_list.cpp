#include "id3v1tag/file_list.h"

#include <algorithm>
#include <system_error>

#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace fs = std::filesystem;

namespace {

bool IsAudioName(const fs::path& path) {
  std::string extension = TextOf(path.extension());
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".mp3" || extension == ".mp2" || extension == ".mp1";
}

std::string ErrorText(const std::error_code& error) {
  return error == std::errc::permission_denied ? "permission denied" : error.message();
}

// Every directory is read on its own, so that one that cannot be read is
// named (a failed item) and the walk goes on with the others.
void Walk(const fs::path& directory, std::vector<FileItem>* items) {
  std::error_code error = hooks::DirectoryFault(directory);
  std::vector<fs::directory_entry> entries;
  if (!error) {
    fs::directory_iterator it(directory, error), end;
    for (; !error && it != end; it.increment(error)) entries.push_back(*it);
  }
  if (error && entries.empty()) {
    items->push_back({directory, "cannot read the directory: " + ErrorText(error)});
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
      Walk(entry.path(), items);
    } else if (entry.is_regular_file(ignored) && IsAudioName(entry.path())) {
      items->push_back({entry.path(), std::string()});
    }
  }
  if (error) items->push_back({directory, "cannot read the whole directory: " + ErrorText(error)});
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
