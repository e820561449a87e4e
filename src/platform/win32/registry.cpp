/*
 * Registry access handed straight to Win32, whose error codes come back unchanged, 0 for success.
 * A key obtained from the open or create call serves the value calls and is given back through
 * RegCloseKey.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

KeyHandle KeyLocalMachine() { return HKEY_LOCAL_MACHINE; }

int32_t RegOpenKeyExW(KeyHandle key, const char16_t* subKey, uint32_t options, uint32_t access,
                      KeyHandle* result) {
  return ::RegOpenKeyExW(static_cast<HKEY>(key), Wide(subKey), options, access,
                         reinterpret_cast<HKEY*>(result));
}

// dataSize counts bytes, not units: on entry the room in data, on return the size of the value.
// Stored text may lack a terminator.
int32_t RegQueryValueExW(KeyHandle key, const char16_t* valueName, uint32_t* reserved,
                         uint32_t* type, uint8_t* data, uint32_t* dataSize) {
  // The casts below let Win32 write through the caller's uint32_t pointers, which needs equal
  // sizes.
  static_assert(sizeof(DWORD) == sizeof(uint32_t), "DWORD is 32 bits");
  return ::RegQueryValueExW(static_cast<HKEY>(key), Wide(valueName),
                            reinterpret_cast<DWORD*>(reserved), reinterpret_cast<DWORD*>(type),
                            data, reinterpret_cast<DWORD*>(dataSize));
}

int32_t RegCreateKeyW(KeyHandle key, const char16_t* subKey, KeyHandle* result) {
  return ::RegCreateKeyW(static_cast<HKEY>(key), Wide(subKey), reinterpret_cast<HKEY*>(result));
}

int32_t RegSetValueExW(KeyHandle key, const char16_t* valueName, uint32_t reserved,
                       uint32_t type, const uint8_t* data, uint32_t dataSize) {
  return ::RegSetValueExW(static_cast<HKEY>(key), Wide(valueName), reserved, type, data, dataSize);
}

int32_t RegCloseKey(KeyHandle key) { return ::RegCloseKey(static_cast<HKEY>(key)); }

}  // namespace platform
