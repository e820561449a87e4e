// The user's and the system's languages from the locale environment, derived
// as Wine derives its Windows locales (the Wine run of the language tests is
// the referee for the whole lookup).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/resources/user_language.h"

namespace {

using platform::posix::DefaultLanguagesFromEnvironment;
using platform::posix::LanguageOfLocaleName;
using platform::posix::WindowsLocaleName;

// The codeset after the dot is dropped, and a modifier either becomes a script or disappears:
// "sr_RS@latin" gives "sr-Latn-RS", with the script between language and region, while "@euro"
// leaves no trace. "C.UTF-8" comes out as "C", unlike "POSIX", which is mapped to "en-US".
TEST(WindowsLocaleNames, FromPosixNames) {
  const struct {
    const char* posix;
    const char* windows;
  } rows[] = {
      {"ja_JP.UTF-8", "ja-JP"}, {"de_AT", "de-AT"},         {"ru_RU.cp1251", "ru-RU"},
      {"sr_RS@latin", "sr-Latn-RS"}, {"fr.UTF-8", "fr"},         {"POSIX", "en-US"},
      {"C.UTF-8", "C"},         {"en_GB.ISO-8859-1@euro", "en-GB"}, {"eo", "eo"},
  };
  for (const auto& row : rows) EXPECT_EQ(WindowsLocaleName(row.posix), row.windows) << row.posix;
}

// An empty result means that neither the name nor LC_ALL tells a locale. When LC_ALL is itself "C"
// the answer is "en-US", so the fallback ends there. LC_ALL is cleared first because a value
// inherited from the shell would change the first two results.
TEST(WindowsLocaleNames, ACLocaleFallsBackToLcAll) {
  ::unsetenv("LC_ALL");
  EXPECT_EQ(WindowsLocaleName("C"), "");
  EXPECT_EQ(WindowsLocaleName(""), "");
  ::setenv("LC_ALL", "de_AT.UTF-8", 1);
  EXPECT_EQ(WindowsLocaleName("C"), "de-AT");
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(WindowsLocaleName("C"), "en-US");
  ::unsetenv("LC_ALL");
}

// An identifier holds the primary language in its low ten bits and the sublanguage above them:
// de-AT is 3 << 10 | 0x07 = 0x0C07, de-CH is 2 << 10 | 0x07 = 0x0807. Case is ignored, an unknown
// region falls back to the bare language (en-XX gives 0x0409), and an unknown language gives 0.
TEST(LocaleLanguages, ByName) {
  const struct {
    const char* name;
    uint16_t language;
  } rows[] = {
      {"en-US", 0x0409}, {"EN-us", 0x0409}, {"en", 0x0409},    {"en-GB", 0x0809}, {"en-XX", 0x0409},
      {"ja-JP", 0x0411}, {"ja", 0x0411},    {"de-AT", 0x0C07}, {"de-CH", 0x0807}, {"pt", 0x0416},
      {"pt-PT", 0x0816}, {"zh-TW", 0x0404}, {"zh", 0x0804},    {"C", 0},          {"", 0},
      {"xx-YY", 0},
  };
  for (const auto& row : rows) EXPECT_EQ(LanguageOfLocaleName(row.name), row.language) << row.name;
}

class ScopedLocaleEnv {
 public:
  ScopedLocaleEnv(const char* all, const char* messages, const char* ctype, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LC_CTYPE", ctype);
    Set("LANG", lang);
  }
  // Removes the variables instead of restoring earlier values, so each row starts from an empty
  // locale environment.
  ~ScopedLocaleEnv() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) ::unsetenv(name);
  }

 private:
  // Null unsets the variable, which is not the same as setting it to an empty string.
  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
};

// LC_ALL decides both languages; without it the user's follows LC_MESSAGES and the system's
// LC_CTYPE, each falling back to LANG. The two LANG rows need a machine where ru_RU.UTF-8 is
// installed and de_AT.UTF-8 is not. A language without an identifier ends as 0x0409, not as 0.
TEST(DefaultLanguages, FromTheEnvironment) {
  const struct {
    const char* name;
    const char* all;
    const char* messages;
    const char* ctype;
    const char* lang;
    uint16_t user;
    uint16_t system;
  } rows[] = {
      {"nothing set", nullptr, nullptr, nullptr, nullptr, 0x0409, 0x0409},
      {"C", "C", nullptr, nullptr, nullptr, 0x0409, 0x0409},
      {"C.UTF-8", "C.UTF-8", nullptr, nullptr, nullptr, 0x0409, 0x0409},
      {"LC_ALL Japanese", "ja_JP.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", nullptr, 0x0411, 0x0411},
      {"LANG Russian", nullptr, nullptr, nullptr, "ru_RU.UTF-8", 0x0419, 0x0419},
      {"user and system apart", nullptr, "ja_JP.UTF-8", "ru_RU.UTF-8", "C", 0x0411, 0x0419},
      {"messages only", nullptr, "ja_JP.UTF-8", nullptr, nullptr, 0x0411, 0x0409},
      // A locale that is not installed leaves every category "C", then LC_ALL
      // names the language.
      {"missing locale in LC_ALL", "de_AT.UTF-8", nullptr, nullptr, nullptr, 0x0C07, 0x0C07},
      {"missing locale in LANG", nullptr, nullptr, nullptr, "de_AT.UTF-8", 0x0409, 0x0409},
      {"unknown language", "eo.UTF-8", nullptr, nullptr, nullptr, 0x0409, 0x0409},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedLocaleEnv env(row.all, row.messages, row.ctype, row.lang);
    const auto languages = DefaultLanguagesFromEnvironment();
    EXPECT_EQ(languages.user, row.user);
    EXPECT_EQ(languages.system, row.system);
  }
}

}  // namespace
