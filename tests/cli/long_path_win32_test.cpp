// The extended form of long paths (\\?\), which the tool hands the system's
// calls so that paths over 260 characters open on a stock Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "id3v1tag/files/long_path_win32.h"

namespace id3v1tag {
namespace {

TEST(LongPathTest, FullPathsInTheExtendedForm) {
  const struct {
    std::wstring full, extended;
  } rows[] = {
      {L"C:\\Music\\a.mp3", L"\\\\?\\C:\\Music\\a.mp3"},
      {L"d:\\", L"\\\\?\\d:\\"},
      {L"\\\\server\\share\\a.mp3", L"\\\\?\\UNC\\server\\share\\a.mp3"},
      {L"\\\\?\\C:\\Music\\a.mp3", L"\\\\?\\C:\\Music\\a.mp3"},     // already extended
      {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share"},  // already extended
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},                              // a device
      {L"Music\\a.mp3", L"Music\\a.mp3"},                            // relative: no form
      {L"C:a.mp3", L"C:a.mp3"},                                      // drive-relative: no form
      {L"", L""},
  };
  for (const auto& row : rows) EXPECT_EQ(ExtendedFullPath(row.full), row.extended) << row.full;
}

TEST(LongPathTest, OnlyLongPathsAreMadeFullAndExtended) {
  wchar_t current[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
  std::wstring folder = current;
  if (folder.back() != L'\\') folder += L'\\';
  const std::wstring shortName = L"sub/../a.mp3";
  EXPECT_EQ(SystemPath(shortName), shortName);  // short: as it is, relative and all
  const std::wstring just(kShortPathLimit - 1, L'x');
  EXPECT_EQ(SystemPath(just), just);
  // Long and relative, with slashes and "..": full, backslashes, resolved.
  const std::wstring name(kShortPathLimit, L'y');
  EXPECT_EQ(SystemPath(L"sub/../" + name), L"\\\\?\\" + folder + name);
  // Long and full: extended as it is but for the separators and "..".
  const std::wstring full = folder + L"one\\..\\" + name;
  EXPECT_EQ(SystemPath(full), L"\\\\?\\" + folder + name);
}

}  // namespace
}  // namespace id3v1tag
