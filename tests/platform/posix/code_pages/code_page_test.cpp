// What only our POSIX layer has: its choices where it does not follow the
// platform, the locale-to-code-page table, and tables built by many threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/code_pages/ansi_code_page.h"

namespace {

// The platform writes "best fit" characters (U+0100 as 'A' in 1252); we write
// the default character and say so.
TEST(CodePagePosix, NoBestFitCharacters) {
  const char16_t source[] = u"\u0100\uFF21";
  char out[4] = {};
  int used = 0;
  ASSERT_EQ(platform::WideCharToMultiByte(1252, 0, source, 2, out, 4, nullptr, &used), 2);
  EXPECT_EQ(std::string(out, 2), "??");
  EXPECT_EQ(used, 1);
}

// A destination with room for only the first half of a surrogate pair that
// ends the text: too small, as on Windows (Wine writes the high surrogate
// alone and reports success).
TEST(CodePagePosix, SurrogatePairIsNotCut) {
  char16_t wide[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
  EXPECT_EQ(platform::MultiByteToWideChar(65001, 0, "A\xF0\x9F\x98\x80", 5, wide, 2), 0);
  EXPECT_EQ(wide[0], u'A');
  EXPECT_EQ(wide[1], 0xEEEE);
  EXPECT_EQ(platform::MultiByteToWideChar(65001, 0, "A\xF0\x9F\x98\x80", 5, wide, 3), 3);
}

TEST(CodePagePosix, OnlyFlagsZeroAreSupported) {
  char16_t wide[8];
  char narrow[8];
  EXPECT_EQ(platform::MultiByteToWideChar(1252, 1, "A", -1, wide, 8), 0);
  EXPECT_EQ(platform::WideCharToMultiByte(1252, 0x400, u"A", -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(platform::MultiByteToWideChar(1252, 0, "A", -1, wide, 8), 2);
}

// The OEM, Macintosh and symbol pseudo code pages are not supported, nor
// pages the layer lacks (EBCDIC 20273, UTF-16 1200).
TEST(CodePagePosix, PseudoCodePagesFail) {
  for (uint32_t page : {1u, 2u, 3u, 42u, 20273u, 1200u}) {
    SCOPED_TRACE(page);
    char16_t wide[8];
    char narrow[8];
    EXPECT_EQ(platform::MultiByteToWideChar(page, 0, "A", -1, wide, 8), 0);
    EXPECT_EQ(platform::WideCharToMultiByte(page, 0, u"A", -1, narrow, 8, nullptr, nullptr), 0);
  }
}

// First uses of pages from many threads at once build each table once and all
// threads get the same results.
TEST(CodePagePosix, TablesBuiltConcurrently) {
  const uint32_t pages[] = {932, 936, 949, 950, 1251, 1253};
  std::vector<std::thread> threads;
  std::vector<int> failures(16, 0);
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([t, &pages, &failures] {
      const uint32_t page = pages[t % 6];
      for (int b = 0x20; b < 0x7F; ++b) {
        const char in[2] = {static_cast<char>(b), 0};
        char16_t wide[2] = {};
        char back[2] = {};
        if (platform::MultiByteToWideChar(page, 0, in, 1, wide, 2) != 1 || wide[0] != b ||
            platform::WideCharToMultiByte(page, 0, wide, 1, back, 2, nullptr, nullptr) != 1 ||
            back[0] != in[0]) {
          ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < 16; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
  }
}

struct LocaleCase {
  const char* locale;
  uint32_t codePage;
};

// As Wine derives its ANSI code page from a locale name (checked against it
// for every locale that glibc lists).
TEST(CodePagePosix, AnsiCodePageOfLocale) {
  const LocaleCase cases[] = {
      {nullptr, 1252},          {"", 1252},
      {"C", 1252},              {"POSIX", 1252},
      {"C.UTF-8", 1252},        {"en_US.UTF-8", 1252},
      {"de_DE@euro", 1252},     {"fr_FR.ISO-8859-1", 1252},
      {"ru_RU.UTF-8", 1251},    {"ru_RU.KOI8-R", 1251},
      {"uk_UA", 1251},          {"bg_BG.CP1251", 1251},
      {"ru_UA.UTF-8", 1252},    // no system locale of its own
      {"ja_JP.eucJP", 932},     {"ja", 932},
      {"zh_CN.GB18030", 936},   {"zh_SG", 936},
      {"zh_TW.UTF-8", 950},     {"zh_HK", 950},
      {"zh", 936},              {"ko_KR.EUC-KR", 949},
      {"pl_PL", 1250},          {"cs_CZ.UTF-8", 1250},
      {"hu_HU", 1250},          {"sr_RS@latin", 1250},
      {"sr_RS", 1252},          // the platform knows Serbian only with a script
      {"uz_UZ@cyrillic", 1251}, {"el_GR@euro", 1253},
      {"tr_TR.UTF-8", 1254},    {"he_IL", 1255},
      {"ar_EG.UTF-8", 1256},    {"fa_IR", 1256},
      {"lt_LT", 1257},          {"lv_LV", 1257},
      {"et_EE", 1257},          {"vi_VN", 1258},
      {"th_TH.TIS-620", 874},   {"hi_IN", 65001},
      {"ka_GE.UTF-8", 65001},   {"RU_ru", 1251},
      {"xx_YY", 1252},          {"a_very_long_locale_name_that_is_not_any_locale_at_all_"
                                 "and_does_not_fit_the_buffer_of_eighty_four", 1252},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "(null)");
    EXPECT_EQ(platform::posix::AnsiCodePageForLocale(c.locale), c.codePage);
  }
}

// LC_ALL, then LC_CTYPE, then LANG, as the C library picks the character-type
// locale; empty values do not count.
TEST(CodePagePosix, CharacterTypeLocalePrecedence) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value != nullptr ? value : "", value != nullptr});
  }
  setenv("LANG", "pl_PL", 1);
  setenv("LC_CTYPE", "ru_RU", 1);
  setenv("LC_ALL", "ja_JP", 1);
  EXPECT_STREQ(platform::posix::CharacterTypeLocaleName(), "ja_JP");
  setenv("LC_ALL", "", 1);
  EXPECT_STREQ(platform::posix::CharacterTypeLocaleName(), "ru_RU");
  unsetenv("LC_CTYPE");
  EXPECT_STREQ(platform::posix::CharacterTypeLocaleName(), "pl_PL");
  unsetenv("LANG");
  EXPECT_EQ(platform::posix::CharacterTypeLocaleName(), nullptr);
  for (const Saved& s : saved) {
    if (s.set) {
      setenv(s.name, s.value.c_str(), 1);
    } else {
      unsetenv(s.name);
    }
  }
}

}  // namespace
