// Prepares and inspects the host's code-page setting for the tests: the value
// "Default CP" under HKEY_LOCAL_MACHINE\SOFTWARE\Quorvel\Quorveltone\4.0\QVGlobal.
// On Windows through the system's own registry functions (under Wine the
// prefix's real registry); elsewhere in a settings store of the test's own,
// a temporary file the module is pointed at.
#pragma once

#include <cstdint>
#include <vector>

namespace test_registry {

// Must come before the module's first look at the setting. Elsewhere than on
// Windows it points the settings store at a fresh temporary file.
void UseScratchStore();

// Removes the key with its values; nothing happens when it is missing.
void DeleteSettingsKey();
// Removes a key under HKEY_LOCAL_MACHINE with all its subkeys and values
// (elsewhere than on Windows: empties the scratch store).
void DeleteKeyTree(const char16_t* subKey);
// Creates the key when needed and writes "Default CP" with this type and data.
bool WriteSetting(uint32_t type, const std::vector<uint8_t>& data);

struct Setting {
  bool keyExists = false;
  bool valueExists = false;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};
Setting ReadSetting();

}  // namespace test_registry
