/*
 * Turns the names given into a stream of files, walking directories depth first with an explicit
 * stack instead of recursion. Next takes entries from the directory on top; Enter pushes a
 * subdirectory, and an exhausted one is popped before its parent continues. Failures come out as
 * items with an error text, so one bad directory does not end the walk. ExpandFiles runs the same
 * walk to its end.
 */
#include "id3v1tag/file_list.h"

#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace fs = std::filesystem;

namespace {

using NativeChar = fs::path::value_type;

// Compares the last four characters, folding only ASCII letters: "Song.Mp3" passes, "song.mp4"
// does not, and a bare ".mp3" does.
bool IsAudioName(const fs::path::string_type& name) {
  if (name.size() < 4) return false;
  const NativeChar* end = name.data() + name.size();
  auto lower = [](NativeChar c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return end[-4] == '.' && lower(end[-3]) == 'm' && lower(end[-2]) == 'p' &&
         (end[-1] == '3' || end[-1] == '2' || end[-1] == '1');
}

std::string ErrorText(const std::error_code& error) {
  return error == std::errc::permission_denied ? "permission denied" : error.message();
}

}  // namespace

// Going through u8string makes the library take the bytes as UTF-8 whatever the platform's narrow
// encoding.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

CFileWalk::CFileWalk(const std::vector<std::string>& names, bool recursive)
    : m_names(names), m_bRecursive(recursive) {}

// Every directory is read on its own, so that one that cannot be read is
// named (a failed item) and the walk goes on with the others.
bool CFileWalk::Enter(const fs::path& path, FileItem* item) {
  auto directory = std::make_shared<WalkedDirectory>();
  directory->error = hooks::DirectoryFault(path);
  if (!directory->error && directory->directory.Open(path, &directory->error)) {
    directory->entries.List(directory->directory, &directory->error);
  }
  // A listing that broke off after some entries is still pushed: its files are walked first, and
  // Next reports the kept error when they run out. An empty directory without an error is pushed
  // too and simply popped.
  if (directory->error && directory->entries.Empty()) {
    *item = {path, nullptr, nullptr, "cannot read the directory: " + ErrorText(directory->error)};
    return false;
  }
  m_stack.push_back(std::move(directory));
  return true;
}

bool CFileWalk::Next(FileItem* item) {
  for (;;) {
    if (m_stack.empty()) {
      if (m_nNextName == m_names.size()) return false;
      const std::string& name = m_names[m_nNextName++];
      fs::path path = PathOf(name);
      std::error_code error;
      // The overload with an error code does not throw; a missing name counts as no directory and
      // is passed on as a file.
      if (!fs::is_directory(path, error)) {
        *item = {std::move(path), nullptr, nullptr, std::string()};  // opening it tells what it is
        return true;
      }
      if (!m_bRecursive) {
        *item = {std::move(path), nullptr, nullptr, "is a directory (use -r to go into it)"};
        return true;
      }
      if (!Enter(path, item)) return true;
      continue;
    }
    WalkedDirectory& directory = *m_stack.back();
    const DirectoryEntry* entry = directory.entries.Next();
    if (entry == nullptr) {
      // Error and path are copied out first, since the pop may destroy the directory they belong
      // to.
      const std::error_code error = directory.error;
      fs::path path = directory.directory.Path();
      m_stack.pop_back();
      if (error) {
        *item = {std::move(path), nullptr, nullptr,
                 "cannot read the whole directory: " + ErrorText(error)};
        return true;
      }
      continue;
    }
    EntryKind kind = entry->kind;
    const bool audio = IsAudioName(entry->name);
    // Of links only those with audio names are looked at.
    if (!audio && kind != EntryKind::kDirectory && kind != EntryKind::kUnknown) continue;
    if (kind == EntryKind::kLink || kind == EntryKind::kUnknown) {
      // KindOf follows links but never answers kDirectory for one, so a link cannot lead the walk
      // into a loop.
      kind = KindOf(directory.directory.Path() / entry->name);
    }
    if (kind == EntryKind::kDirectory) {
      // Enter may grow m_stack, but directory refers to the object behind the shared pointer,
      // which does not move. On failure the parent stays on top and the next call resumes with its
      // next entry.
      if (!Enter(directory.directory.Path() / entry->name, item)) return true;
    } else if (kind == EntryKind::kFile && audio) {
      *item = {fs::path(), &directory, entry, std::string()};
      return true;
    }
  }
}

std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive) {
  std::vector<FileItem> items;
  CFileWalk walk(names, recursive);
  for (FileItem item; walk.Next(&item);) {
    // The full path is built now, while the folder is still held by the walk; the stored item
    // drops its pointers, which a later Next could leave dangling.
    items.push_back({item.Path(), nullptr, nullptr, std::move(item.error)});
  }
  return items;
}

}  // namespace id3v1tag
