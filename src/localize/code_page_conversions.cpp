// The two conversion methods. Each keeps the code page of the setting in a
// function-local static that the module exports as data under the name
// `uCodePage` within its method: 0xFFFFFFFF until the setting has been read.
// Hosts see a plain 32-bit value; the module reaches it only through
// localize::MethodCodePage, atomically, as calls may come from several threads.
//
// The methods are defined inline here (and only here) so that their statics
// have external linkage and can be exported; KEEP makes the compiler emit them
// although nothing in this file calls them. Hosts see plain declarations and
// call the exported functions.
#include <atomic>
#include <cstdint>

#include "MemID3V1/LocalizeDll.h"
#include "localize/default_code_page.h"
#include "platform/platform.h"

#define KEEP __attribute__((used))

KEEP inline int DQVLocalizeDll::QVTN_WideCharToMultiByte(const unsigned short* pszSource,
                                                         int nSourceLength, char* pszDestination,
                                                         int nDestinationSize) {
  alignas(std::atomic_ref<uint32_t>::required_alignment) static uint32_t uCodePage =
      localize::kCodePageNotRead;
  return platform::WideCharToMultiByte(localize::MethodCodePage(uCodePage), 0,
                                       reinterpret_cast<const char16_t*>(pszSource),
                                       nSourceLength, pszDestination, nDestinationSize, nullptr,
                                       nullptr);
}

KEEP inline int DQVLocalizeDll::QVTN_MultiByteToWideChar(const char* pszSource, int nSourceLength,
                                                         unsigned short* pszDestination,
                                                         int nDestinationSize) {
  alignas(std::atomic_ref<uint32_t>::required_alignment) static uint32_t uCodePage =
      localize::kCodePageNotRead;
  return platform::MultiByteToWideChar(localize::MethodCodePage(uCodePage), 0, pszSource,
                                       nSourceLength, reinterpret_cast<char16_t*>(pszDestination),
                                       nDestinationSize);
}
