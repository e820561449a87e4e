// QVBase: the host maker's core library. The module imports its two text
// conversions between narrow text in a Windows code page and UTF-16; the host
// chooses which code page "code page 0" stands for in them.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
#if defined(QVBASE_BUILDING)
#define QVBASE_API __declspec(dllexport)
#else
#define QVBASE_API __declspec(dllimport)
#endif
#else
#define QVBASE_API __attribute__((visibility("default")))
#endif

// The zero-terminated narrow text in codePage (0: the ANSI code page, see
// mfSetAnsiCodePage) as UTF-16, without a terminator. Bytes the code page
// does not map become its default character; null text, an unsupported code
// page or a failed conversion give an empty string.
QVBASE_API std::u16string mfConvertMBCSToT(const char* text, uint32_t codePage);

// The zero-terminated UTF-16 text as narrow text in codePage (0 as above), of
// whatever length, without a terminator (c_str() gives the terminated text).
// Characters the code page cannot hold become its default character; null
// text, an unsupported code page or a failed conversion give an empty string.
QVBASE_API std::string mfConvertTToMBCS(const char16_t* text, uint32_t codePage);

// Which code page code page 0 stands for in the two conversions above, for the
// whole process: codePage from now on, or the system's ANSI code page again
// for 0 (the default, GetACP() on Windows, the locale's on POSIX systems).
// Callers of the conversions that pass 0, such as the module, follow it at
// their next call. Safe to call from any thread while other threads convert:
// each conversion uses the setting it finds when it starts. Returns false and
// keeps the setting for a code page the conversions do not support (POSIX: the
// list in the platform layer) and for 1, 2 and 3, which name other settings of
// the platform (the OEM, Macintosh and thread code pages) rather than a code page.
QVBASE_API bool mfSetAnsiCodePage(uint32_t codePage);

// The code page that code page 0 stands for now: the one set, or the system's
// ANSI code page.
QVBASE_API uint32_t mfGetAnsiCodePage();
