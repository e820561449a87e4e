/*
 * Reads, writes and deletes the setting in the system registry under HKEY_LOCAL_MACHINE. There is
 * no scratch store, so UseScratchStore does nothing and changes reach the real key; writing and
 * reading each ask for just the access they need.
 */
#include <windows.h>

#include "localize/test_registry.h"

namespace test_registry {

namespace {

const wchar_t kKeyPath[] = L"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";
const wchar_t kValueName[] = L"Default CP";

}  // namespace

void UseScratchStore() {}

void DeleteSettingsKey() { ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKeyPath); }

void DeleteKeyTree(const char16_t* subKey) {
  // wchar_t has 16 bits on Windows, as char16_t has, so the same units can be passed on.
  const auto* path = reinterpret_cast<const wchar_t*>(subKey);
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
}

bool WriteSetting(uint32_t type, const std::vector<uint8_t>& data) {
  HKEY key = nullptr;
  // Opens the key when it exists and otherwise creates it, with any missing parents.
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG set = ::RegSetValueExW(key, kValueName, 0, type, data.data(),
                                    static_cast<DWORD>(data.size()));
  ::RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

Setting ReadSetting() {
  Setting setting;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return setting;
  }
  setting.keyExists = true;
  DWORD type = 0;
  DWORD size = 0;
  // A null buffer makes this query return the size in bytes, to which data is grown for the
  // second.
  if (::RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    setting.data.resize(size);
    if (::RegQueryValueExW(key, kValueName, nullptr, &type, setting.data.data(), &size) ==
        ERROR_SUCCESS) {
      setting.valueExists = true;
      setting.type = type;
      setting.data.resize(size);
    }
  }
  ::RegCloseKey(key);
  return setting;
}

}  // namespace test_registry
