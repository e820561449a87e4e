// The two conversion methods. Each keeps the code page of the setting in a
// function-local static that the module exports as data under the name
// `uCodePage` within its method: 0xFFFFFFFF until the setting has been read.
//
// The methods are defined inline here (and only here) so that their statics
// have external linkage and can be exported; KEEP makes the compiler emit them
// although nothing in this file calls them. Hosts see plain declarations and
// call the exported functions.
#include <cstdint>

#include "MemID3V1/LocalizeDll.h"
#include "localize/default_code_page.h"
#include "platform/platform.h"

#define KEEP __attribute__((used))

namespace {

constexpr unsigned int kNotRead = 0xFFFFFFFF;

}  // namespace

KEEP inline int DQVLocalizeDll::QVTN_WideCharToMultiByte(const unsigned short* pszSource,
                                                         int nSourceLength, char* pszDestination,
                                                         int nDestinationSize) {
  static unsigned int uCodePage = kNotRead;
  if (uCodePage == kNotRead) {
    uCodePage = 0;
    localize::ReadDefaultCodePage(&uCodePage);
  }
  return platform::WideCharToMultiByte(uCodePage, 0, reinterpret_cast<const char16_t*>(pszSource),
                                       nSourceLength, pszDestination, nDestinationSize, nullptr,
                                       nullptr);
}

KEEP inline int DQVLocalizeDll::QVTN_MultiByteToWideChar(const char* pszSource, int nSourceLength,
                                                         unsigned short* pszDestination,
                                                         int nDestinationSize) {
  static unsigned int uCodePage = kNotRead;
  if (uCodePage == kNotRead) {
    uCodePage = 0;
    localize::ReadDefaultCodePage(&uCodePage);
  }
  return platform::MultiByteToWideChar(uCodePage, 0, pszSource, nSourceLength,
                                       reinterpret_cast<char16_t*>(pszDestination),
                                       nDestinationSize);
}
