/*
 * Lists folders and expands wildcard patterns through the Win32 find calls, and answers questions
 * about paths. A folder and a pattern take the same way through ListMatches, a folder as its path
 * with "*" added. Paths pass through SystemPath right before a system call, while the names and
 * joined paths handed back keep the user's form. The kind of an entry comes from its attributes,
 * so only links to files need the extra open in KindOf.
 */
#include <windows.h>

#include <algorithm>

#include "id3v1tag/files/directory_list.h"
#include "id3v1tag/files/long_path_win32.h"

namespace id3v1tag {

namespace {

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A reparse point (a link or a junction) is left to KindOf when it is a
// file; one that is a directory is not gone into.
EntryKind KindOfAttributes(DWORD attributes) {
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // The walk drops kOther, so a junction that points to a folder above it cannot send the walk
    // round in circles.
    return link ? EntryKind::kOther : EntryKind::kDirectory;
  }
  return link ? EntryKind::kLink : EntryKind::kFile;
}

std::error_code LastError() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

// The entries matching pattern (a folder's "*" included) handed to add.
void ListMatches(const std::wstring& pattern, const std::function<void(DirectoryEntry&&)>& add,
                 std::error_code* error) {
  WIN32_FIND_DATAW found;
  const HANDLE listing = ::FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
  // A drive's root has no "." entry, so when it is empty the search finds nothing at all, just
  // like a pattern without matches. Both give ERROR_FILE_NOT_FOUND.
  if (listing == INVALID_HANDLE_VALUE) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) *error = LastError();  // empty: no error
    return;
  }
  do {
    if (IsDotOrDotDot(found.cFileName)) continue;
    try {
      add({found.cFileName, KindOfAttributes(found.dwFileAttributes)});
    } catch (...) {
      ::FindClose(listing);
      throw;
    }
  } while (::FindNextFileW(listing, &found));
  // The loop also ends when the listing breaks off, and only the last error tells. It is read
  // before FindClose, which may change it.
  if (::GetLastError() != ERROR_NO_MORE_FILES) *error = LastError();
  ::FindClose(listing);
}

}  // namespace

void ListDirectory(const std::filesystem::path& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error) {
  ListMatches((directory / L"*").native(), add, error);
}

bool NameBefore(const std::filesystem::path::string_type& a,
                const std::filesystem::path::string_type& b) {
  const int order = ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                           static_cast<int>(b.size()), TRUE);
  // The comparison ignores case, so "A.mp3" and "a.mp3" come out equal. Comparing the code units
  // then gives them a fixed order, "A.mp3" first.
  return order == CSTR_EQUAL ? a < b : order == CSTR_LESS_THAN;
}

std::string GivenName(const std::string& name) {
  // The usual command line rules read \" as a literal quote, so "C:\my music\" arrives as C:\my
  // music" with the quote at its end. No Windows file name can hold a quote, so it is turned back
  // into the backslash.
  if (name.empty() || name.back() != '"') return name;
  return name.substr(0, name.size() - 1) + '\\';
}

bool HasWildcards(const std::string& name) {
  // Only the last component counts: in \\?\C:\a.mp3 the question mark lies before the last
  // separator and is no wildcard. In M:*.mp3 the search starts at index 2, after the colon.
  const size_t last = name.find_last_of("\\/:") + 1;  // 0 when there is no separator
  return name.find_first_of("*?", last) != std::string::npos;
}

bool ExpandPattern(const std::filesystem::path& name, std::vector<DirectoryEntry>* matches,
                   std::error_code* error) {
  const std::wstring& text = name.native();
  // A name that exists as it stands is taken literally; false leaves matches untouched.
  if (::GetFileAttributesW(SystemPath(text).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  ListMatches(text, [matches](DirectoryEntry&& entry) { matches->push_back(std::move(entry)); },
              error);
  // With the error cleared, a pattern in a folder that does not exist is reported as matching
  // nothing, not as a failed listing.
  if (*error == std::error_code(ERROR_PATH_NOT_FOUND, std::system_category())) error->clear();
  std::sort(matches->begin(), matches->end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return NameBefore(a.name, b.name); });
  return true;
}

bool IsDirectory(const std::filesystem::path& path) {
  // Not the C runtime's stat, which takes a bare drive for no file at all.
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path.native()).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::filesystem::path JoinName(const std::filesystem::path& folder, const std::wstring& name) {
  std::filesystem::path joined = folder / name;  // "M:" / name is "M:name"
  const std::wstring& text = folder.native();
  // The result follows the folder's own style. "a/b" and "c.mp3" join to "a/b\c.mp3", which
  // becomes "a/b/c.mp3"; a folder with a backslash, or with no separator, gets backslashes
  // throughout.
  if (text.find(L'/') == std::wstring::npos || text.find(L'\\') != std::wstring::npos) {
    return joined.make_preferred();
  }
  std::wstring slashed = joined.native();
  std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
  return slashed;
}

EntryKind KindOf(const std::filesystem::path& path) {
  // Only links come here (the listing tells every other kind). Opening
  // follows them; a directory needs FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE file = ::CreateFileW(SystemPath(path.native()).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return EntryKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  // The handle is the target's, so a link that leads to a directory gives kOther.
  return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? EntryKind::kFile
                                                                       : EntryKind::kOther;
}

}  // namespace id3v1tag
