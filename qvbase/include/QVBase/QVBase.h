// QVBase: the host maker's core library. The module imports its two text
// conversions between narrow text in a Windows code page and UTF-16.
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

// The zero-terminated narrow text in codePage (0: the system's ANSI code
// page) as UTF-16, without a terminator. Bytes the code page does not map
// become its default character; null text, an unsupported code page or a
// failed conversion give an empty string.
QVBASE_API std::u16string mfConvertMBCSToT(const char* text, uint32_t codePage);

// The zero-terminated UTF-16 text as narrow text in codePage, of whatever
// length, without a terminator (c_str() gives the terminated text). Characters
// the code page cannot hold become its default character; null text, an
// unsupported code page or a failed conversion give an empty string.
QVBASE_API std::string mfConvertTToMBCS(const char16_t* text, uint32_t codePage);
