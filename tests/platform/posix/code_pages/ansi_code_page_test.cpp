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

// The ANSI and OEM code pages Wine gives for these locales (GetACP and
// GetOEMCP of a program run with LC_ALL set to each).
TEST(AnsiCodePagePosix, AnsiAndOemPagesOfLocales) {
  struct Row {
    const char* locale;
    uint32_t ansi, oem;
  };
  const Row rows[] = {
      {"C", 1252, 437},           {"POSIX", 1252, 437},         {"C.UTF-8", 1252, 437},
      {"en_US.UTF-8", 1252, 437}, {"en_ZA.UTF-8", 1252, 437},   {"xx_YY.UTF-8", 1252, 437},
      {"de_DE.UTF-8", 1252, 850}, {"en_GB.UTF-8", 1252, 850},   {"fr_CA.UTF-8", 1252, 850},
      {"pl_PL.UTF-8", 1250, 852}, {"ru_RU.UTF-8", 1251, 866},   {"sr_RS.UTF-8@cyrillic", 1251, 855},
      {"sr_RS.UTF-8", 1252, 437}, {"sr_RS.UTF-8@latin", 1250, 852}, {"el_GR.UTF-8", 1253, 737},
      {"tr_TR.UTF-8", 1254, 857}, {"he_IL.UTF-8", 1255, 862},   {"ar_SA.UTF-8", 1256, 720},
      {"lt_LT.UTF-8", 1257, 775}, {"ja_JP.UTF-8", 932, 932},    {"hi_IN.UTF-8", 65001, 65001},
      {"ka_GE.UTF-8", 65001, 65001},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::posix::AnsiCodePageForLocale(row.locale), row.ansi) << row.locale;
    EXPECT_EQ(platform::posix::OemCodePageForLocale(row.locale), row.oem) << row.locale;
  }
}

}  // namespace
