#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/platform.h"
#include "common/utf.h"

namespace platform {

namespace {

// The executable's path, read once. The platform fixes a module's path when
// the module is loaded and never updates it, so the first successful read is
// the platform's answer from then on; a failed read is tried again next time.
class CExecutablePath {
 public:
  // The path, or null while no read has succeeded; *length its units.
  const char16_t* Get(size_t* length) {
    size_t n = m_nUnits.load(std::memory_order_acquire);
    if (n == 0) {
      std::lock_guard<std::mutex> lock(m_mutex);
      n = m_nUnits.load(std::memory_order_relaxed);
      if (n == 0) n = Read();
    }
    *length = n;
    return n == 0 ? nullptr : m_units;
  }

 private:
  size_t Read() {
    char link[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return 0;
    const std::u16string path = utf::Utf8ToUtf16(std::string(link, static_cast<size_t>(n)));
    if (path.empty() || path.size() > kCapacity) return 0;
    path.copy(m_units, path.size());
    m_nUnits.store(path.size(), std::memory_order_release);
    return path.size();
  }

  // UTF-8 of PATH_MAX bytes gives at most PATH_MAX units.
  static constexpr size_t kCapacity = PATH_MAX;
  std::mutex m_mutex;
  std::atomic<size_t> m_nUnits{0};
  char16_t m_units[kCapacity];
};

// Static storage: nothing to free at unload, nothing torn down at exit.
CExecutablePath& Executable() {
  static CExecutablePath path;
  return path;
}

}  // namespace

uint32_t GetModuleFileNameW(ModuleHandle /*module*/, char16_t* buffer, uint32_t size) {
  if (size == 0) return 0;
  size_t length = 0;
  const char16_t* path = Executable().Get(&length);
  if (path == nullptr) return 0;
  // A longer path is cut to size - 1 characters and terminated; the result is
  // then size, as the platform reports a cut path.
  const bool cut = length >= size;
  const size_t copied = cut ? size - 1 : length;
  std::memcpy(buffer, path, copied * sizeof(char16_t));
  buffer[copied] = 0;
  return cut ? size : static_cast<uint32_t>(copied);
}

bool IsPathSeparator(char16_t c) { return c == u'/'; }

}  // namespace platform
