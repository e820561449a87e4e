#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "common/found_once_text.h"
#include "common/utf.h"

namespace platform {

namespace {

// UTF-8 of PATH_MAX bytes gives at most PATH_MAX units.
constexpr size_t kExecutablePathCapacity = PATH_MAX;

// Its units, 0 when it cannot be read.
size_t ReadExecutablePath(char16_t* units) {
  char link[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return 0;
  const std::u16string path = utf::Utf8ToUtf16(std::string(link, static_cast<size_t>(n)));
  if (path.empty() || path.size() > kExecutablePathCapacity) return 0;
  path.copy(units, path.size());
  return path.size();
}

// The executable's path, read once: the platform fixes a module's path when
// the module is loaded and never updates it, so the first successful read is
// the platform's answer from then on; a failed read is tried again next time.
const char16_t* ExecutablePath(size_t* length) {
  static CFoundOnceText<kExecutablePathCapacity> path;
  return path.Get(length, ReadExecutablePath);
}

}  // namespace

uint32_t GetModuleFileNameW(ModuleHandle /*module*/, char16_t* buffer, uint32_t size) {
  if (size == 0) return 0;
  size_t length = 0;
  const char16_t* path = ExecutablePath(&length);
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
