// Which language of a string table GetStringFromID finds (LANG_USER_DEFAULT):
// the one asked for, then neutral, then the user's and the system's locale,
// US English, and else the table's first language. CTest runs this program
// once per locale environment; MEMID3V1_TEST_LOCALE names the expectations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "MemID3V1/LocalizeDll.h"
#include "localize/localize_strings.h"
#include "localize/string_module.h"

namespace {

// For blocks 1 to 7 of languages.rc (id 16 * (block - 1)): the text found.
struct Expectation {
  const char* locale;
  const char16_t* blocks[7];
};

const Expectation kExpectations[] = {
    // LC_ALL=C: the user's and the system's language are US English.
    {"C", {u"neutral", u"en-US", u"ja-JP", u"ja-neutral", u"user-default", u"en-neutral", u"de-DE"}},
    // LC_ALL=ja_JP.UTF-8.
    {"ja", {u"neutral", u"ja-JP", u"ja-JP", u"ja-neutral", u"user-default", u"en-neutral", u"de-DE"}},
    // LC_ALL=ru_RU.UTF-8.
    {"ru", {u"neutral", u"ru-RU", u"ru-RU", u"ja-neutral", u"user-default", u"en-neutral", u"ru-RU"}},
    // LC_ALL=de_AT.UTF-8, a locale this machine need not have: the name counts.
    {"de-AT", {u"neutral", u"en-US", u"ja-JP", u"ja-neutral", u"user-default", u"de-AT", u"de-DE"}},
    // LC_ALL=en_GB.UTF-8.
    {"en-GB", {u"neutral", u"en-US", u"ja-JP", u"en-GB", u"user-default", u"en-neutral", u"de-DE"}},
    // LC_MESSAGES=ja_JP.UTF-8 (the user's), LC_CTYPE=ru_RU.UTF-8 (the system's).
    {"ja+ru", {u"neutral", u"ja-JP", u"ja-JP", u"ja-neutral", u"user-default", u"en-neutral", u"ru-RU"}},
};

TEST(StringLanguage, FollowsTheLocaleOrder) {
  const char* locale = std::getenv("MEMID3V1_TEST_LOCALE");
  ASSERT_NE(locale, nullptr) << "run through CTest, which sets the locale environment";
  const Expectation* expectation = nullptr;
  for (const Expectation& e : kExpectations) {
    if (std::string(e.locale) == locale) expectation = &e;
  }
  ASSERT_NE(expectation, nullptr) << locale;

  StringModule languages("QVLanguages");
  ASSERT_NE(languages.Handle(), nullptr) << StringModule::PathOf("QVLanguages");
  DQVLocalizeDll object{};
  object.m_hResModule = languages.Handle();
  for (unsigned block = 1; block <= 7; ++block) {
    SCOPED_TRACE("block " + std::to_string(block));
    U16String text;
    EXPECT_EQ(object.GetStringFromID(16 * (block - 1), text, U16(u"not found")), 0);
    EXPECT_EQ(FromU16(text), expectation->blocks[block - 1]);
  }
}

}  // namespace
