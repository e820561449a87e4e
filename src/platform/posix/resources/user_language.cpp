/*
 * Derives the user's and the system's LANGID from the locale environment.
 * DefaultLanguagesFromEnvironment picks a POSIX name for each of the two, WindowsLocaleName turns
 * it into a Windows name, and LanguageOfLocaleName looks that up in a fixed table. Zero means "not
 * known" along the way and is replaced at the end, so both results are non-zero.
 * ProcessDefaultLanguages keeps one such result for later calls.
 */
#include "platform/posix/resources/user_language.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "common/ascii.h"
#include "platform/posix/internal/locale_env.h"

namespace platform::posix {

namespace {

// The last resort for the system's language, and through it for the user's.
constexpr uint16_t kEnglishUs = 0x0409;

// The low ten bits of a LANGID are the primary language and the high six the sublanguage: 0x0807
// is primary 7 with sublanguage 2.
struct LocaleLanguage {
  const char* name;
  uint16_t language;
};

// Windows locale names and their LANGIDs; a bare language stands for its
// default locale.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"ar", 0x0401},    {"ar-SA", 0x0401}, {"ar-EG", 0x0C01}, {"be", 0x0423},    {"be-BY", 0x0423},
    {"bg", 0x0402},    {"bg-BG", 0x0402}, {"ca", 0x0403},    {"ca-ES", 0x0403}, {"cs", 0x0405},
    {"cs-CZ", 0x0405}, {"da", 0x0406},    {"da-DK", 0x0406}, {"de", 0x0407},    {"de-DE", 0x0407},
    {"de-CH", 0x0807}, {"de-AT", 0x0C07}, {"de-LU", 0x1007}, {"de-LI", 0x1407}, {"el", 0x0408},
    {"el-GR", 0x0408}, {"en", 0x0409},    {"en-US", 0x0409}, {"en-GB", 0x0809}, {"en-AU", 0x0C09},
    {"en-CA", 0x1009}, {"en-NZ", 0x1409}, {"en-IE", 0x1809}, {"en-ZA", 0x1C09}, {"en-IN", 0x4009},
    {"es", 0x0C0A},    {"es-ES", 0x0C0A}, {"es-MX", 0x080A}, {"es-CO", 0x240A}, {"es-AR", 0x2C0A},
    {"es-CL", 0x340A}, {"es-US", 0x540A}, {"et", 0x0425},    {"et-EE", 0x0425}, {"eu", 0x042D},
    {"eu-ES", 0x042D}, {"fi", 0x040B},    {"fi-FI", 0x040B}, {"fr", 0x040C},    {"fr-FR", 0x040C},
    {"fr-BE", 0x080C}, {"fr-CA", 0x0C0C}, {"fr-CH", 0x100C}, {"fr-LU", 0x140C}, {"gl", 0x0456},
    {"gl-ES", 0x0456}, {"he", 0x040D},    {"he-IL", 0x040D}, {"hi", 0x0439},    {"hi-IN", 0x0439},
    {"hr", 0x041A},    {"hr-HR", 0x041A}, {"hu", 0x040E},    {"hu-HU", 0x040E}, {"id", 0x0421},
    {"id-ID", 0x0421}, {"is", 0x040F},    {"is-IS", 0x040F}, {"it", 0x0410},    {"it-IT", 0x0410},
    {"it-CH", 0x0810}, {"ja", 0x0411},    {"ja-JP", 0x0411}, {"ko", 0x0412},    {"ko-KR", 0x0412},
    {"lt", 0x0427},    {"lt-LT", 0x0427}, {"lv", 0x0426},    {"lv-LV", 0x0426}, {"ms", 0x043E},
    {"ms-MY", 0x043E}, {"nb", 0x0414},    {"nb-NO", 0x0414}, {"nl", 0x0413},    {"nl-NL", 0x0413},
    {"nl-BE", 0x0813}, {"nn", 0x0814},    {"nn-NO", 0x0814}, {"no", 0x0414},    {"no-NO", 0x0414},
    {"pl", 0x0415},    {"pl-PL", 0x0415}, {"pt", 0x0416},    {"pt-BR", 0x0416}, {"pt-PT", 0x0816},
    {"ro", 0x0418},    {"ro-RO", 0x0418}, {"ru", 0x0419},    {"ru-RU", 0x0419}, {"sk", 0x041B},
    {"sk-SK", 0x041B}, {"sl", 0x0424},    {"sl-SI", 0x0424}, {"sv", 0x041D},    {"sv-SE", 0x041D},
    {"sv-FI", 0x081D}, {"th", 0x041E},    {"th-TH", 0x041E}, {"tr", 0x041F},    {"tr-TR", 0x041F},
    {"uk", 0x0422},    {"uk-UA", 0x0422}, {"vi", 0x042A},    {"vi-VN", 0x042A}, {"zh", 0x0804},
    {"zh-CN", 0x0804}, {"zh-TW", 0x0404}, {"zh-HK", 0x0C04}, {"zh-SG", 0x1004}, {"zh-MO", 0x1404},
};

// Comparing the lengths first keeps "de" from matching "de-DE" and keeps the loop within both
// strings.
bool SameAscii(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (ascii::ToLower(a[i]) != ascii::ToLower(b[i])) return false;
  }
  return true;
}

// What setlocale(category, "") would name: the first of LC_ALL, the
// category's own variable and LANG that is set and not empty, else "C".
std::string CategoryName(const char* variable) {
  const char* value = LocaleVariable(variable);
  return value != nullptr ? value : "C";
}

// An empty Windows name gives 0 here, which the caller replaces by its fallback.
uint16_t LanguageOfPosixName(const char* posixName) {
  return LanguageOfLocaleName(WindowsLocaleName(posixName));
}

}  // namespace

uint16_t LanguageOfLocaleName(const std::string& windowsName) {
  std::string name = windowsName;
  while (!name.empty()) {
    for (const LocaleLanguage& locale : kLocaleLanguages) {
      if (SameAscii(name, locale.name)) return locale.language;
    }
    // For example "fr-XX" is not in the table, is cut to "fr" and gives 0x040C; "xx" has no dash
    // left and ends with 0.
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos) break;
    name.resize(dash);
  }
  return 0;
}

std::string WindowsLocaleName(const char* posixName) {
  // A "C" locale (also one that could not be set) falls back to LC_ALL, as
  // Wine does.
  if (posixName == nullptr || posixName[0] == 0 || std::strcmp(posixName, "C") == 0) {
    // If LC_ALL is itself "C", the test below makes it en-US. If it is unset or empty, the name
    // stays empty and the language becomes 0.
    posixName = std::getenv("LC_ALL");
    if (posixName == nullptr || posixName[0] == 0) return {};
  }
  if (std::strcmp(posixName, "POSIX") == 0 || std::strcmp(posixName, "C") == 0) return "en-US";
  return WindowsLocaleNameOf(posixName);
}

// The languages come from two variables, so messages in one language and characters of another
// give different user and system values.
DefaultLanguages DefaultLanguagesFromEnvironment() {
  std::string messages = CategoryName("LC_MESSAGES");
  std::string characters = CategoryName("LC_CTYPE");
  // The system takes all categories or none: when one of them names a
  // locale that is not installed, every category stays "C".
  if (locale_t all = ::newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0))) {
    ::freelocale(all);
  } else {
    // WindowsLocaleName answers "C" by looking at LC_ALL, so after this a name in LC_ALL still
    // counts, while LC_MESSAGES, LC_CTYPE and LANG no longer do.
    messages = characters = "C";
  }
  DefaultLanguages languages{};
  languages.system = LanguageOfPosixName(characters.c_str());
  // The system's language has to be settled before the user's, which falls back to it.
  if (languages.system == 0) languages.system = kEnglishUs;
  languages.user = LanguageOfPosixName(messages.c_str());
  if (languages.user == 0) languages.user = languages.system;
  return languages;
}

DefaultLanguages ProcessDefaultLanguages() {
  // The language runs the initialiser of a local static once even when several threads arrive
  // together, so they all get the same pair.
  static const DefaultLanguages languages = DefaultLanguagesFromEnvironment();
  return languages;
}

}  // namespace platform::posix
