// Code page 0 follows the locale: this program runs with LC_ALL=ja_JP.UTF-8
// (set by the test run), so the ANSI code page is 932 on both builds (Wine
// derives it from LC_ALL too, whether or not the locale is installed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

TEST(AnsiCodePage, FollowsTheLocale) {
  char16_t wide[8] = {};
  ASSERT_EQ(platform::MultiByteToWideChar(platform::kCodePageAnsi, 0, "\x82\xA0\xB1", -1, wide, 8),
            3);
  EXPECT_EQ(wide[0], u'\u3042');
  EXPECT_EQ(wide[1], u'\uFF71');
  char narrow[8] = {};
  int used = 1;
  ASSERT_EQ(platform::WideCharToMultiByte(platform::kCodePageAnsi, 0, u"\u65E5A", -1, narrow, 8,
                                          nullptr, &used),
            4);
  EXPECT_EQ(std::string(narrow, 3), "\x93\xFA" "A");
  EXPECT_EQ(used, 0);
}

TEST(AnsiCodePage, SystemPagesOfTheLocale) {
  EXPECT_EQ(platform::GetACP(), 932u);
  EXPECT_EQ(platform::GetOEMCP(), 932u);  // Japanese has no OEM page of its own
}

// Code page 0 gives what 932 gives, byte for byte.
TEST(AnsiCodePage, SameAsItsPage) {
  for (int b = 1; b < 256; ++b) {
    const char pair[3] = {static_cast<char>(b), 0x40, 0};
    char16_t viaAnsi[4] = {};
    char16_t via932[4] = {};
    const int n = platform::MultiByteToWideChar(0, 0, pair, -1, viaAnsi, 4);
    ASSERT_EQ(n, platform::MultiByteToWideChar(932, 0, pair, -1, via932, 4)) << b;
    EXPECT_EQ(std::u16string(viaAnsi, n), std::u16string(via932, n)) << b;
  }
}

// A profile file without a byte-order mark is read in the ANSI code page.
TEST(AnsiCodePage, ProfileFilesWithoutByteOrderMark) {
  TempDir dir;
  const std::filesystem::path file =
      dir.Write("genres.ini", "[Genre]\r\n1=\x93\xFA\x96\x7B\r\n");
  char16_t value[16] = {};
  EXPECT_EQ(platform::GetPrivateProfileStringW(u"Genre", u"1", u"", value, 16,
                                               file.u16string().c_str()),
            2u);
  EXPECT_EQ(std::u16string(value), u"\u65E5\u672C");
}

}  // namespace
