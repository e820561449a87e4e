// Our POSIX layer reads the locale once, at the first use of code page 0.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/code_pages/ansi_code_page.h"

namespace {

TEST(AnsiCodePagePosix, LocaleReadOnce) {
  char16_t wide[4] = {};
  ASSERT_EQ(platform::MultiByteToWideChar(0, 0, "\x82\xA0", -1, wide, 4), 2);
  EXPECT_EQ(platform::posix::AnsiCodePage(), 932u);
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ASSERT_EQ(platform::MultiByteToWideChar(0, 0, "\x82\xA0", -1, wide, 4), 2);
  EXPECT_EQ(wide[0], u'\u3042');
  EXPECT_EQ(platform::posix::AnsiCodePage(), 932u);
  EXPECT_EQ(platform::posix::AnsiCodePageForLocale(std::getenv("LC_ALL")), 1251u);
}

}  // namespace
