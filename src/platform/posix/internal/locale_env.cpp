/*
 * Picks the locale setting from the environment and rewrites POSIX locale names in Windows form;
 * the two functions share no state and do not call each other.
 */
#include "platform/posix/internal/locale_env.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform::posix {

const char* LocaleVariable(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != 0) return value;
  }
  return nullptr;
}

std::string WindowsLocaleNameOf(const char* posixName) {
  const size_t languageEnd = std::strcspn(posixName, "_.@");
  std::string name(posixName, languageEnd);
  // The modifier must match whole and goes in before the territory: sr_RS.UTF-8@latin gives "sr",
  // then "sr-Latn", then "sr-Latn-RS".
  if (const char* at = std::strchr(posixName + languageEnd, '@')) {
    if (std::strcmp(at + 1, "latin") == 0) name += "-Latn";
    if (std::strcmp(at + 1, "cyrillic") == 0) name += "-Cyrl";
    if (std::strcmp(at + 1, "devanagari") == 0) name += "-Deva";
  }
  if (posixName[languageEnd] == '_') {
    const char* territory = posixName + languageEnd + 1;
    name += '-';
    name.append(territory, std::strcspn(territory, ".@"));
  }
  return name;
}

}  // namespace platform::posix
