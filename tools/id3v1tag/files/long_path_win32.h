// Paths longer than Windows' old limit (MAX_PATH, 260 characters) opened on
// a stock system, where a program's calls stop at that limit unless the
// path has the extended form \\?\ (the tool's manifest also declares
// longPathAware, which Windows honours where the system's setting allows).
#pragma once

#include <string>

namespace id3v1tag {

// The form of path to hand the system's calls: a path of kShortPathLimit
// characters or more made full (GetFullPathNameW: relative to the current
// folder, "." and ".." resolved, forward slashes turned into backslashes)
// and then ExtendedFullPath; a shorter path as it is.
std::wstring SystemPath(const std::wstring& path);

// A full path in the extended form: C:\x as \\?\C:\x, \\server\share\x as
// \\?\UNC\server\share\x; one already extended (\\?\, \\.\) or of no form
// Windows extends (relative, drive-relative) as it is.
std::wstring ExtendedFullPath(const std::wstring& fullPath);

// Below this a path needs no extended form: MAX_PATH less the 12 characters
// that a folder's name leaves for the names in it (CreateDirectoryW's limit),
// so that a folder's listing pattern (folder\*) stays within it too.
constexpr size_t kShortPathLimit = 260 - 12;

}  // namespace id3v1tag
