// How a host without Windows modules gets a module handle for
// DQVLocalizeDll::m_hResModule: a compiled resource file opened by the module.
#include "MemID3V1/LocalizeDll.h"
#include "platform/platform.h"

extern "C" MEMID3V1_API void* LoadResourceModule(const WCHAR16* pszPath) {
  return platform::LoadResourceModule(pszPath);
}

extern "C" MEMID3V1_API int FreeResourceModule(void* hModule) {
  return platform::FreeResourceModule(hModule) ? 1 : 0;
}
