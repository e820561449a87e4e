// The localisation class the module exports: text conversion with the code
// page of the host's setting, and localized strings from string tables.
//
// Shared with the host by layout: two fields, no virtual operations, no
// constructor from the module. The host creates the object and fills it; the
// module only reads m_hResModule.
//
// Code page: each conversion method reads the registry value "Default CP"
// (HKEY_LOCAL_MACHINE\SOFTWARE\Quorvel\Quorveltone\4.0\QVGlobal) at its own
// first call and keeps it for the process; when the value cannot be read it is
// created as REG_DWORD 0 (the system's ANSI code page). Elsewhere than on
// Windows the registry is the module's settings store (docs/platform.md).
//
// Module handle: on Windows, any module with string tables, for example
// LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE). Elsewhere the host
// opens a compiled resource file (.res) with LoadResourceModule below and
// closes it with FreeResourceModule after its last lookup.
#pragma once

#include <cstdint>
#include <string>

#include "MemID3V1/Export.h"
#include "MemID3V1/Layout.h"
#include "MemID3V1/Types.h"

class DQVLocalizeDll {
 public:
  // UTF-16 to multibyte text in the code page of the setting: the
  // platform's WideCharToMultiByte (flags 0, its own default character) with
  // these arguments, its result unchanged (-1 length for terminated text, size
  // 0 to ask for the size needed, 0 on failure).
  MEMID3V1_API int QVTN_WideCharToMultiByte(const unsigned short* pszSource, int nSourceLength,
                                            char* pszDestination, int nDestinationSize);
  // Multibyte to UTF-16 text in the code page of the setting: the platform's
  // MultiByteToWideChar (flags 0) with these arguments, its result unchanged.
  MEMID3V1_API int QVTN_MultiByteToWideChar(const char* pszSource, int nSourceLength,
                                            unsigned short* pszDestination, int nDestinationSize);

  // String id's text from the string tables of m_hResModule (language
  // LANG_USER_DEFAULT). Found: 0, and *ppszText is a new buffer of the
  // entry's units and a zero unit, which the caller releases with the global
  // (non-array) operator delete. Not found (no such block, an empty entry, a
  // damaged table): -1 and *ppszText null.
  MEMID3V1_API int GetStringFromID(unsigned int uStringId, unsigned short** ppszText);
  // As above into text (up to the entry's first zero unit); not found: -1 and
  // text becomes a copy of defaultText.
  MEMID3V1_API int GetStringFromID(unsigned int uStringId, std::basic_string<unsigned short>& text,
                                   const std::basic_string<unsigned short>& defaultText);

  // The host's own value; the module never reads or writes it.
  uint32_t m_dwReserved;
  // The module whose string tables GetStringFromID searches.
  void* m_hResModule;

 private:
  // A new buffer (global operator new) with the entry's text, or null.
  unsigned short* LookupString(unsigned int uStringId);
};

MEMID3V1_LAYOUT_CHECKS_BEGIN
#if MEMID3V1_WIN32_TARGET
static_assert(sizeof(DQVLocalizeDll) == 8 && offsetof(DQVLocalizeDll, m_dwReserved) == 0 &&
                  offsetof(DQVLocalizeDll, m_hResModule) == 4,
              "DQVLocalizeDll layout on 32-bit Windows");
#endif
MEMID3V1_LAYOUT_CHECKS_END

#if !defined(_WIN32)
// For hosts on systems without Windows modules: opens a compiled resource file
// (.res, as windres -O res or rc.exe write it), path in UTF-16, and returns
// the handle for m_hResModule, or null when the file cannot be read or its
// records are damaged (a count or offset past the end).
extern "C" MEMID3V1_API void* LoadResourceModule(const WCHAR16* pszPath);
// Releases a handle from LoadResourceModule; 0 for a handle it did not give.
extern "C" MEMID3V1_API int FreeResourceModule(void* hModule);
#endif
