/*
 * Lets CTagFile work through a Windows handle: Open checks the name and attributes, then stores
 * the handle, size, identity and times that the other methods rely on. ReadUpTo and WriteAt carry
 * their own offset, so they do not depend on the handle's position, while Append uses a second
 * handle. Error numbers are fetched before another call can replace them and become short texts
 * through Reason. A change is made durable at once in AfterChange, which leaves Commit nothing to
 * do.
 */
#include <windows.h>

#include "common/utf.h"
#include "id3v1tag/files/long_path_win32.h"
#include "id3v1tag/files/tag_file.h"
#include "id3v1tag/test_hooks.h"

namespace id3v1tag {

namespace {

std::string Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no such file";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "the file is in use";
    case ERROR_WRITE_PROTECT: return "read-only file system";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no space left on the device";
    default: break;
  }
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // If the system has no text for the number, n is 0 and text stays null, which gives an empty
  // message here and the bare number below.
  std::u16string message(reinterpret_cast<const char16_t*>(text), n);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' ||
                              message.back() == u'.' || message.back() == u' ')) {
    message.pop_back();
  }
  if (message.empty()) return "system error " + std::to_string(error);
  return utf::Utf16ToUtf8(message);
}

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// FILETIME counts steps of 100 nanoseconds, so these values are not interchangeable with the POSIX
// side's; TimeOf turns them back. A high half of 1 and a low half of 5 make 4294967301.
int64_t Units(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime);
}

FILETIME TimeOf(int64_t units) {
  FILETIME time{};
  time.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(units));
  time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(units) >> 32);
  return time;
}

// Splits a 64-bit offset in two halves: 4294967312 becomes OffsetHigh 1 and Offset 16. Open does
// not ask for FILE_FLAG_OVERLAPPED, so a read or write given this still finishes before it
// returns.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(offset);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// Names that Windows gives to devices in every folder (CON, NUL, COM1, ...),
// with any extension and trailing spaces or dots: opened, they would be the
// console, a port or nothing at all.
bool IsDeviceName(const std::filesystem::path& path) {
  std::wstring name = path.filename().native();
  // Cutting at the first dot drops all extensions at once: nul.tar.gz is checked as NUL. Without a
  // dot, find gives npos and the name stays whole.
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && name.back() == L' ') name.pop_back();
  // Raises just a to z, by hand, so the user's locale has no say.
  for (wchar_t& c : name) c = c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c;
  if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" ||
      name == L"CONOUT$") {
    return true;
  }
  // com1.txt matches as COM1, while COM0 fails on its digit and COM10 on its length.
  return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
         name[3] >= L'1' && name[3] <= L'9';
}

}  // namespace

CTagFile::~CTagFile() { Close(); }

bool CTagFile::Open(const std::filesystem::path& path, bool forWriting, std::string* reason) {
  Close();
  if (IsDeviceName(path)) {
    *reason = "is a device, not a file";
    return false;
  }
  // The times by the name, before the file is opened: Wine reads the first
  // bytes of a file it opens, which may move the access time.
  WIN32_FILE_ATTRIBUTE_DATA named{};
  const std::wstring systemPath = SystemPath(path.native());
  if (!::GetFileAttributesExW(systemPath.c_str(), GetFileExInfoStandard, &named)) {
    *reason = Reason(::GetLastError());
    return false;
  }
  const DWORD attributes = named.dwFileAttributes;
  // Caught by attribute because CreateFileW, as called below, refuses a directory with an access
  // error, which would read as "permission denied". CTagReadAhead::ReadFile also looks for exactly
  // this text.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *reason = "is a directory";
    return false;
  }
  if (forWriting && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *reason = "read-only file";
    return false;
  }
  // Other programs may keep the file open; the size checks around a write
  // notice when one of them changes it.
  const HANDLE file = ::CreateFileW(
      systemPath.c_str(), GENERIC_READ | (forWriting ? GENERIC_WRITE : 0),
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *reason = Reason(::GetLastError());
    return false;
  }
  // A name can also lead to a pipe or a console, which has no offsets to read or write at.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    *reason = "not a regular file";
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    *reason = Reason(::GetLastError());
    ::CloseHandle(file);
    return false;
  }
  m_hFile = reinterpret_cast<intptr_t>(file);
  m_nOpenedSize = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  m_identity = {info.dwVolumeSerialNumber,
                (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  m_openedTimes = {Units(named.ftLastAccessTime), Units(named.ftLastWriteTime)};
  return true;
}

// Opens whatever the path names now and compares volume and file index, so a file put in the old
// one's place is noticed. A missing file or folder is an answer: true, with named false.
bool CTagFile::IsNamedBy(const std::filesystem::path& path, bool* named,
                         std::string* reason) const {
  *named = false;
  // No access asked: only the file's identity is read.
  const HANDLE file = ::CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    *reason = Reason(error);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = ::GetFileInformationByHandle(file, &info) != 0;
  const DWORD error = ::GetLastError();
  ::CloseHandle(file);
  if (!read) {
    *reason = Reason(error);
    return false;
  }
  *named = FileId{info.dwVolumeSerialNumber,
                  (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow} ==
           m_identity;
  return true;
}

void CTagFile::Close() {
  if (Handle(m_hFile) != INVALID_HANDLE_VALUE) {
    // Windows releases a closed handle's locks only some time later.
    OVERLAPPED where = At(kLockOffset);
    // The range has to be the one Lock took: one byte at kLockOffset.
    if (m_bLocked) ::UnlockFileEx(Handle(m_hFile), 0, 1, 0, &where);
    ::CloseHandle(Handle(m_hFile));
  }
  m_hFile = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  m_bLocked = false;
}

LockResult CTagFile::Lock(bool wait, std::string* reason) {
  // Windows enforces range locks against other handles, even in the same process, so Append's
  // second handle would be refused a write that touched this byte.
  OVERLAPPED where = At(kLockOffset);
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (!::LockFileEx(Handle(m_hFile), flags, 0, 1, 0, &where)) {
    const DWORD error = ::GetLastError();
    // A lock held elsewhere is an ordinary answer when not waiting, so reason stays unset.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockResult::kBusy;
    *reason = "cannot lock the file: " + Reason(error);
    return LockResult::kFailed;
  }
  m_bLocked = true;
  return LockResult::kLocked;
}

bool CTagFile::Size(uint64_t* size, std::string* reason) const {
  LARGE_INTEGER value{};
  if (!::GetFileSizeEx(Handle(m_hFile), &value)) {
    *reason = Reason(::GetLastError());
    return false;
  }
  *size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

bool CTagFile::ReadUpTo(uint64_t offset, void* buffer, size_t n, size_t* got,
                        std::string* reason) const {
  OVERLAPPED where = At(offset);
  DWORD part = 0;
  *got = 0;
  if (!::ReadFile(Handle(m_hFile), buffer, static_cast<DWORD>(n), &part, &where)) {
    const DWORD error = ::GetLastError();
    // Windows reports a read that starts at or past the end as an error; here it counts as a
    // successful read of 0 bytes.
    if (error == ERROR_HANDLE_EOF) return true;
    *reason = Reason(error);
    return false;
  }
  *got = part;
  return true;
}

bool CTagFile::WriteAt(uint64_t offset, const void* data, size_t n, size_t* written,
                       std::string* reason) {
  OVERLAPPED where = At(offset);
  DWORD put = 0;
  const BOOL ok = ::WriteFile(Handle(m_hFile), data, static_cast<DWORD>(n), &put, &where);
  *written = put;
  if (!ok) {
    *reason = Reason(::GetLastError());
    return false;
  }
  if (put != n) {
    *reason = "short write";
    return false;
  }
  return true;
}

bool CTagFile::Append(const void* data, size_t n, uint64_t* offset, size_t* written,
                      std::string* reason) {
  *written = 0;
  // A second handle to the same file that may only append.
  const HANDLE append = ::ReOpenFile(Handle(m_hFile), FILE_APPEND_DATA | SYNCHRONIZE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (append == INVALID_HANDLE_VALUE) {
    *reason = Reason(::GetLastError());
    return false;
  }
  DWORD put = 0;
  // A handle with append access but without FILE_WRITE_DATA writes at the current end of the file,
  // so no offset is passed and bytes just added by another program are not overwritten.
  const BOOL ok = ::WriteFile(append, data, static_cast<DWORD>(n), &put, nullptr);
  const DWORD error = ::GetLastError();
  // The handle's position is now the end of the bytes written.
  LARGE_INTEGER end{};
  const LARGE_INTEGER none{};
  ::SetFilePointerEx(append, none, &end, FILE_CURRENT);
  ::CloseHandle(append);
  *written = put;
  *offset = static_cast<uint64_t>(end.QuadPart) - put;
  // Offset and count are already set, so a failed or short write still tells which bytes were
  // added: 100 bytes put after the first 1000 give 1100 - 100 = 1000.
  if (!ok) {
    *reason = Reason(error);
    return false;
  }
  if (put != n) {
    *reason = "short write";
    return false;
  }
  return true;
}

bool CTagFile::Flush(std::string* reason) {
  if (!::FlushFileBuffers(Handle(m_hFile))) {
    *reason = Reason(::GetLastError());
    return false;
  }
  return true;
}

bool CTagFile::Truncate(uint64_t size, std::string* reason) {
  // SetEndOfFile cuts at the handle's position, so that is moved first. It can stay there, since
  // ReadUpTo and WriteAt pass their own offsets.
  LARGE_INTEGER where{};
  where.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(Handle(m_hFile), where, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(Handle(m_hFile))) {
    *reason = Reason(::GetLastError());
    return false;
  }
  return true;
}

bool CTagFile::SetTimes(const FileTimes& times, std::string* reason) {
  const FILETIME accessed = TimeOf(times.nAccessed);
  const FILETIME modified = TimeOf(times.nModified);
  // The null leaves the creation time as it is.
  if (!::SetFileTime(Handle(m_hFile), nullptr, &accessed, &modified)) {
    *reason = Reason(::GetLastError());
    return false;
  }
  return true;
}

CDurableChanges::~CDurableChanges() = default;

bool CDurableChanges::BeforeChange(const CTagFile& /*file*/, const std::filesystem::path& /*path*/,
                                   std::string* /*reason*/) {
  return true;
}

// FlushFileBuffers needs write access, so this has to be called while the file is still open for
// writing. Flushing a whole volume at the end would take administrator rights on Windows.
bool CDurableChanges::AfterChange(CTagFile& file, std::string* reason) {
  return hooks::MakeDurable([&] { return file.Flush(reason); }, reason);
}

bool CDurableChanges::Commit(std::filesystem::path* /*where*/, std::string* /*reason*/) {
  return true;
}

}  // namespace id3v1tag
