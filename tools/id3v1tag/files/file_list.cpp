/*
 * Turns the names of a run into items, one for each call of Next. NextName supplies the next path,
 * from the matches still waiting or from a new name, and Enter puts a directory on the stack.
 * While the stack holds anything, Next works on its top, so the tree below one name is finished
 * before the next name is taken. Failures come out as items too, and the walk goes on after them.
 */
#include "id3v1tag/files/file_list.h"

#include "common/ascii.h"
#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace fs = std::filesystem;

namespace {

using NativeChar = fs::path::value_type;

bool IsAudioName(const fs::path::string_type& name) {
  if (name.size() < 4) return false;
  const NativeChar* end = name.data() + name.size();
  return end[-4] == '.' && ascii::ToLower(end[-3]) == 'm' && ascii::ToLower(end[-2]) == 'p' &&
         (end[-1] == '3' || end[-1] == '2' || end[-1] == '1');
}

std::string ErrorText(const std::error_code& error) {
  // Comparing with the portable condition gives the same words for EACCES and for the Windows
  // access error.
  return error == std::errc::permission_denied ? "permission denied" : error.message();
}

}  // namespace

CFileWalk::CFileWalk(const std::vector<std::string>& names, bool recursive, bool lookAtNames)
    : m_names(names), m_bRecursive(recursive), m_bLookAtNames(lookAtNames) {}

// Every directory is read on its own, so that one that cannot be read is
// named (a failed item) and the walk goes on with the others.
bool CFileWalk::Enter(const fs::path& path, FileItem* item) {
  Directory directory{path, {}, hooks::DirectoryFault(path)};
  if (!directory.error) directory.entries.List(path, &directory.error);
  // A listing that broke off after some entries is still walked; Next tells its error once they
  // are used up.
  if (directory.error && directory.entries.Empty()) {
    *item = {path, "cannot read the directory: " + ErrorText(directory.error)};
    return false;
  }
  // This may move the stack's elements, so the directory and entry that Next holds are no longer
  // valid after Enter. Next therefore builds the path first and starts its loop afresh.
  m_stack.push_back(std::move(directory));
  return true;
}

bool CFileWalk::NextName(FileItem* item) {
  if (m_nNextMatch < m_matches.size()) {
    item->path = std::move(m_matches[m_nNextMatch++]);
    return false;
  }
  const std::string name = GivenName(m_names[m_nNextName++]);
  fs::path path = PathOf(name);
  std::vector<DirectoryEntry> matches;
  std::error_code error;
  if (!HasWildcards(name) || !ExpandPattern(path, &matches, &error)) {
    // The path goes out unchecked here, so a directory is found out only by whoever opens it.
    if (!m_bLookAtNames && !m_bRecursive) {
      *item = {std::move(path), std::string()};
      return true;
    }
    item->path = std::move(path);
    return false;
  }
  m_matches.clear();
  m_nNextMatch = 0;
  fs::path folder = path;
  folder.remove_filename();  // with its separator, which the matches keep
  for (const DirectoryEntry& match : matches) {
    if (match.kind == EntryKind::kDirectory && !m_bRecursive) continue;
    if (match.kind == EntryKind::kOther) continue;
    m_matches.push_back(JoinName(folder, match.name));
  }
  // Matches found before the listing failed stay in m_matches: the failure is handed out first,
  // and the next calls serve them.
  if (error) {
    *item = {std::move(path), "cannot list what the pattern matches: " + ErrorText(error)};
    return true;
  }
  if (m_matches.empty()) {
    *item = {std::move(path), "no file matches this pattern"};
    return true;
  }
  item->path = std::move(m_matches[m_nNextMatch++]);
  return false;
}

bool CFileWalk::Next(FileItem* item) {
  for (;;) {
    if (m_stack.empty()) {
      if (m_nNextMatch == m_matches.size() && m_nNextName == m_names.size()) return false;
      if (NextName(item)) return true;
      fs::path path = std::move(item->path);
      // A link to a directory counts as one here, so it is gone into when named directly, unlike
      // one met during the walk.
      if (!IsDirectory(path)) {
        *item = {std::move(path), std::string()};  // opening it tells what it is
        return true;
      }
      if (!m_bRecursive) {
        *item = {std::move(path), "is a directory (use -r to go into it)"};
        return true;
      }
      if (!Enter(path, item)) return true;
      continue;
    }
    Directory& directory = m_stack.back();
    const DirectoryEntry* entry = directory.entries.Next();
    if (entry == nullptr) {
      // Both are taken out before pop_back destroys the directory they belong to.
      const std::error_code error = directory.error;
      fs::path path = std::move(directory.path);
      m_stack.pop_back();
      if (error) {
        *item = {std::move(path), "cannot read the whole directory: " + ErrorText(error)};
        return true;
      }
      continue;
    }
    EntryKind kind = entry->kind;
    const bool audio = IsAudioName(entry->name);
    // Of links only those with audio names are looked at.
    if (!audio && kind != EntryKind::kDirectory && kind != EntryKind::kUnknown) continue;
    fs::path path = JoinName(directory.path, entry->name);
    // This look at the file system comes after the name check, so a link called notes.txt costs
    // nothing. An entry of unknown kind is looked at whatever its name, since it may be a
    // directory.
    if (kind == EntryKind::kLink || kind == EntryKind::kUnknown) kind = KindOf(path);
    if (kind == EntryKind::kDirectory) {
      // The parent stays below on the stack, so its remaining entries follow once this directory
      // is done, or at once when it cannot be read.
      if (!Enter(path, item)) return true;
    } else if (kind == EntryKind::kFile && audio) {
      *item = {std::move(path), std::string()};
      return true;
    }
  }
}

std::vector<FileItem> ExpandFiles(const std::vector<std::string>& names, bool recursive) {
  std::vector<FileItem> items;
  CFileWalk walk(names, recursive);
  // The item can be used again after the move, because Next assigns both fields whenever it
  // returns true.
  for (FileItem item; walk.Next(&item);) items.push_back(std::move(item));
  return items;
}

}  // namespace id3v1tag
