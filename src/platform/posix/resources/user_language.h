// The user's and the system's default languages (LANGIDs), derived from the
// locale environment the way Wine derives its Windows locales: the user's from
// the messages locale (LC_ALL, LC_MESSAGES, LANG), the system's from the
// character-type locale (LC_ALL, LC_CTYPE, LANG); "C" and "POSIX" are en-US,
// and so is a locale this table does not know.
#pragma once

#include <cstdint>
#include <string>

namespace platform::posix {

struct DefaultLanguages {
  uint16_t user;
  uint16_t system;
};

// Read from the environment at the first call and kept for the process, as
// the system sets its locales once at start.
DefaultLanguages ProcessDefaultLanguages();

// Read from the environment now.
DefaultLanguages DefaultLanguagesFromEnvironment();

// LANGID of a Windows locale name such as "ja-JP" or "de"; a name that is not
// known is shortened at its last '-' and tried again; 0 when nothing is known.
uint16_t LanguageOfLocaleName(const std::string& windowsName);

// The Windows name of a POSIX locale name (lang[_country][.charset][@modifier]),
// empty when there is none.
std::string WindowsLocaleName(const char* posixName);

}  // namespace platform::posix
