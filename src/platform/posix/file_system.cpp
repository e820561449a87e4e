#include <unistd.h>

#include <climits>
#include <string>

#include "platform/platform.h"
#include "platform/posix/utf.h"

namespace platform {

bool DeleteFileW(const char16_t* path) {
  return ::unlink(posix::Utf16ToUtf8(path).c_str()) == 0;
}

uint32_t GetModuleFileNameW(ModuleHandle /*module*/, char16_t* buffer, uint32_t size) {
  if (size == 0) return 0;
  char link[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", link, sizeof link);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return 0;
  const std::u16string path = posix::Utf8ToUtf16(std::string(link, static_cast<size_t>(n)));
  // A longer path is cut to size - 1 characters and terminated; the result is
  // then size, as the platform reports a cut path.
  const bool cut = path.size() >= size;
  const size_t copied = cut ? size - 1 : path.size();
  path.copy(buffer, copied);
  buffer[copied] = 0;
  return cut ? size : static_cast<uint32_t>(copied);
}

bool IsPathSeparator(char16_t c) { return c == u'/'; }

}  // namespace platform
