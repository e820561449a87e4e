#include "localize/default_code_page.h"

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace localize {

void ReadDefaultCodePage(unsigned int* puCodePage) {
  const std::u16string keyPath =
      std::u16string(u"SOFTWARE\\Quorvel\\Quorveltone") + u"\\4.0" + u"\\" + u"QVGlobal";
  const char16_t* const valueName = u"Default CP";

  platform::KeyHandle key = nullptr;
  if (platform::RegOpenKeyExW(platform::KeyLocalMachine(), keyPath.c_str(), 0,
                              platform::kKeyRead, &key) == platform::kErrorSuccess) {
    // The value's bytes go to a buffer of our own, so that a failed read
    // leaves the code page untouched whatever the platform did to the buffer.
    uint8_t bytes[4] = {0, 0, 0, 0};
    uint32_t size = sizeof bytes;
    const int32_t read =
        platform::RegQueryValueExW(key, valueName, nullptr, nullptr, bytes, &size);
    platform::RegCloseKey(key);
    if (read == platform::kErrorSuccess) {
      *puCodePage = static_cast<unsigned int>(bytes[0]) |
                    (static_cast<unsigned int>(bytes[1]) << 8) |
                    (static_cast<unsigned int>(bytes[2]) << 16) |
                    (static_cast<unsigned int>(bytes[3]) << 24);
      return;
    }
  }

  // Missing, too long or unreadable: write the code page held on entry (0)
  // so that the value exists from now on.
  platform::KeyHandle created = nullptr;
  if (platform::RegCreateKeyW(platform::KeyLocalMachine(), keyPath.c_str(), &created) !=
      platform::kErrorSuccess) {
    return;
  }
  const unsigned int value = *puCodePage;
  const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  platform::RegSetValueExW(created, valueName, 0, platform::kRegDword, data, sizeof data);
  platform::RegCloseKey(created);
}

uint32_t MethodCodePage(uint32_t& uCodePage) {
  static_assert(std::atomic_ref<uint32_t>::is_always_lock_free);
  const std::atomic_ref<uint32_t> shared(uCodePage);
  const uint32_t seen = shared.load(std::memory_order_acquire);
  if (seen != kCodePageNotRead) return seen;
  unsigned int read = 0;
  ReadDefaultCodePage(&read);
  shared.store(read, std::memory_order_release);
  return read;
}

}  // namespace localize
