#include <windows.h>

#include "platform/platform.h"

namespace platform {

static const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

uint32_t GetPrivateProfileStringW(const char16_t* section, const char16_t* key,
                                  const char16_t* defaultValue, char16_t* buffer,
                                  uint32_t size, const char16_t* fileName) {
  return ::GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultValue),
                                    reinterpret_cast<wchar_t*>(buffer), size, Wide(fileName));
}

uint32_t GetPrivateProfileIntW(const char16_t* section, const char16_t* key,
                               int32_t defaultValue, const char16_t* fileName) {
  return ::GetPrivateProfileIntW(Wide(section), Wide(key), defaultValue, Wide(fileName));
}

}  // namespace platform
