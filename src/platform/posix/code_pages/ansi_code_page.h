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

// The locale name that decides the character type, as the C library picks it:
// the first of LC_ALL, LC_CTYPE, LANG that is set and not empty; null when none.
const char* CharacterTypeLocaleName();

// AnsiCodePageForLocale(CharacterTypeLocaleName()), read at the first call and
// kept for the life of the process.
uint32_t AnsiCodePage();

}  // namespace platform::posix
