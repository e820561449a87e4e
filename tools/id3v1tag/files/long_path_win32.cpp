/*
 * Gives long paths the extended form, making them full first because Windows does not resolve dots
 * or forward slashes after \\?\.
 */
#include <windows.h>

#include "id3v1tag/files/long_path_win32.h"

namespace id3v1tag {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring ExtendedFullPath(const std::wstring& fullPath) {
  const std::wstring& p = fullPath;
  // Tested first, since these also begin with two separators and would pass for a server path
  // below.
  if (p.size() >= 4 && IsSeparator(p[0]) && IsSeparator(p[1]) && (p[2] == L'?' || p[2] == L'.') &&
      IsSeparator(p[3])) {
    return p;  // \\?\... or \\.\...: extended, or a device
  }
  if (p.size() >= 3 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    return L"\\\\?\\UNC\\" + p.substr(2);  // \\server\share\...
  }
  if (p.size() >= 3 && p[1] == L':' && IsSeparator(p[2])) return L"\\\\?\\" + p;  // C:\...
  return p;
}

std::wstring SystemPath(const std::wstring& path) {
  if (path.size() < kShortPathLimit) return path;
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;  // left to the call it is for, which tells why
    // On success n leaves out the terminating null; otherwise it is the size needed, and the loop
    // tries again with that.
    if (n < full.size()) {
      full.resize(n);
      return ExtendedFullPath(full);
    }
    full.resize(n);
  }
}

}  // namespace id3v1tag
