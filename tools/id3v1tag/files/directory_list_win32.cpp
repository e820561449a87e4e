#include <windows.h>

#include "id3v1tag/files/directory_list.h"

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
    return link ? EntryKind::kOther : EntryKind::kDirectory;
  }
  return link ? EntryKind::kLink : EntryKind::kFile;
}

std::error_code LastError() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

}  // namespace

void ListDirectory(const std::filesystem::path& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = (directory / L"*").wstring();
  const HANDLE listing = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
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
  if (::GetLastError() != ERROR_NO_MORE_FILES) *error = LastError();
  ::FindClose(listing);
}

EntryKind KindOf(const std::filesystem::path& path) {
  // Only links come here (the listing tells every other kind). Opening
  // follows them; a directory needs FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return EntryKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  return ok && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? EntryKind::kFile
                                                                       : EntryKind::kOther;
}

}  // namespace id3v1tag
