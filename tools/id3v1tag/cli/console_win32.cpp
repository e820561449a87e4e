#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "id3v1tag/cli/console.h"
#include "id3v1tag/utf.h"

namespace id3v1tag {

void PrepareStandardStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // A console shows the UTF-8 bytes right only in its UTF-8 code page.
  if (::_isatty(::_fileno(stdout)) || ::_isatty(::_fileno(stderr))) {
    ::SetConsoleOutputCP(CP_UTF8);
  }
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(Utf16ToWtf8(reinterpret_cast<const char16_t*>(list[i])));
  }
  ::LocalFree(list);
  return arguments;
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

bool WriteToStdout(std::string_view bytes, std::string* reason) {
  // A stdout the program was started without has no descriptor: _write
  // fails with EBADF.
  while (!bytes.empty()) {
    const unsigned part = static_cast<unsigned>(std::min<size_t>(bytes.size(), 1u << 30));
    const int put = ::_write(1, bytes.data(), part);
    if (put <= 0) {
      *reason = std::strerror(put < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace id3v1tag
