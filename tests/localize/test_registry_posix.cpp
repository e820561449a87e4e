/*
 * Keeps the setting in a scratch file whose path travels through the environment variable
 * MEMID3V1_REGISTRY_FILE. UseScratchStore sets that variable, so it comes first; writing and
 * reading then go through the platform registry functions, while both deletions remove the file as
 * a whole.
 */
#include <cstdlib>
#include <filesystem>

#include "localize/test_registry.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace test_registry {

namespace {

const char16_t kKeyPath[] = u"SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal";
const char16_t kValueName[] = u"Default CP";

std::filesystem::path StoreFile() {
  const char* file = std::getenv("MEMID3V1_REGISTRY_FILE");
  return file == nullptr ? std::filesystem::path() : std::filesystem::path(file);
}

}  // namespace

// The folder is made at the first call only; a later call names the same file again.
void UseScratchStore() {
  // Lives until the program ends; the folder is removed then.
  static TempDir folder;
  ::setenv("MEMID3V1_REGISTRY_FILE", (folder.Path() / "registry").c_str(), 1);
}

// The scratch store holds nothing but the setting's key and its parents.
void DeleteSettingsKey() {
  // This overload of remove reports through the code instead of throwing, and a missing file is no
  // error.
  std::error_code ignored;
  std::filesystem::remove(StoreFile(), ignored);
}

void DeleteKeyTree(const char16_t* /*subKey*/) { DeleteSettingsKey(); }

bool WriteSetting(uint32_t type, const std::vector<uint8_t>& data) {
  platform::KeyHandle key = nullptr;
  if (platform::RegCreateKeyW(platform::KeyLocalMachine(), kKeyPath, &key) !=
      platform::kErrorSuccess) {
    return false;
  }
  const int32_t set = platform::RegSetValueExW(key, kValueName, 0, type, data.data(),
                                               static_cast<uint32_t>(data.size()));
  platform::RegCloseKey(key);
  return set == platform::kErrorSuccess;
}

Setting ReadSetting() {
  Setting setting;
  platform::KeyHandle key = nullptr;
  if (platform::RegOpenKeyExW(platform::KeyLocalMachine(), kKeyPath, 0, platform::kKeyRead, &key) !=
      platform::kErrorSuccess) {
    return setting;
  }
  setting.keyExists = true;
  uint32_t type = 0;
  uint32_t size = 0;
  // The first query passes no buffer and learns only the size; the second fetches the bytes.
  if (platform::RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &size) ==
      platform::kErrorSuccess) {
    setting.data.resize(size);
    if (platform::RegQueryValueExW(key, kValueName, nullptr, &type, setting.data.data(), &size) ==
        platform::kErrorSuccess) {
      // Set only after both queries succeed, so a key without the value gives keyExists true and
      // valueExists false.
      setting.valueExists = true;
      setting.type = type;
      setting.data.resize(size);
    }
  }
  platform::RegCloseKey(key);
  return setting;
}

}  // namespace test_registry
