// The system's ANSI code page (code page 0) on POSIX systems, derived from the
// locale the way the platform layer on Unix (Wine) derives it.
#pragma once

#include <cstdint>

namespace platform::posix {

// The ANSI code page for a locale name of the form
// language[_TERRITORY][.charset][@modifier]: "C", "POSIX", an empty or null name
// and every name the platform does not know as a system locale give 1252; a
// locale without an ANSI code page of its own (Hindi, Georgian...) gives 65001.
uint32_t AnsiCodePageForLocale(const char* localeName);

// The OEM code page for such a name: the one the platform pairs with the
// locale's ANSI code page (852 for 1250, 866 for 1251 but 855 for Serbian and
// Bosnian in Cyrillic, 737, 857, 862, 720, 775 for 1253-1257, the same page
// for 874, 932, 936, 949, 950, 1258 and 65001); for 1252, 850 for the locales
// listed as such and 437 for the others (en-US, the fallback locale).
uint32_t OemCodePageForLocale(const char* localeName);

// The locale name that decides the character type, as the C library picks it:
// the first of LC_ALL, LC_CTYPE, LANG that is set and not empty; null when none.
const char* CharacterTypeLocaleName();

// AnsiCodePageForLocale(CharacterTypeLocaleName()), read at the first call and
// kept for the life of the process.
uint32_t AnsiCodePage();
// OemCodePageForLocale(CharacterTypeLocaleName()), likewise.
uint32_t OemCodePage();

}  // namespace platform::posix
