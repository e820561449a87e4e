// The locale environment and POSIX locale names in Windows' terms, for the
// readers of the system locale (code page 0) and of the default languages.
#pragma once

#include <string>

namespace platform::posix {

// The locale name the C library takes for a category: the first of LC_ALL,
// the category's own variable (LC_CTYPE, LC_MESSAGES...) and LANG that is set
// and not empty; null when none is.
const char* LocaleVariable(const char* categoryVariable);

// The Windows locale name of a POSIX one, language[_territory][.charset][@modifier]:
// the language, "-Latn", "-Cyrl" or "-Deva" for the modifiers latin, cyrillic
// and devanagari, then "-" and the territory; the charset and other modifiers
// (euro...) name nothing here. Letter case stays as given.
std::string WindowsLocaleNameOf(const char* posixName);

}  // namespace platform::posix
