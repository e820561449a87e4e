#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/utf.h"
#include "id3v1tag/cli/console.h"

namespace id3v1tag {

namespace {

// The consoles of stdout and stderr (null for a file, a pipe or a device
// such as NUL), told apart by the console's own call.
HANDLE g_consoles[2] = {nullptr, nullptr};

HANDLE ConsoleOf(std::FILE* stream) {
  const int fd = ::_fileno(stream);
  return fd == 1 || fd == 2 ? g_consoles[fd - 1] : nullptr;
}

// UTF-8 text as UTF-16, a line per call (a console written a byte at a time
// shows nothing right and is slow).
bool WriteConsoleLines(HANDLE console, std::string_view text) {
  std::wstring line;
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    const size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    const int size = static_cast<int>(end - start);
    line.resize(static_cast<size_t>(size));  // UTF-16 needs no more units than UTF-8 has bytes
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data() + start, size, line.data(), size);
    DWORD written = 0;
    if (!::WriteConsoleW(console, line.data(), static_cast<DWORD>(units), &written, nullptr)) {
      return false;
    }
    start = end;
  }
  return true;
}

}  // namespace

void PrepareStandardStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  for (int fd : {1, 2}) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) g_consoles[fd - 1] = handle;
  }
  // Messages leave at once (msvcrt buffers stderr too when it is not a console).
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(utf::Utf16ToWtf8(reinterpret_cast<const char16_t*>(list[i])));
  }
  ::LocalFree(list);
  return arguments;
}

bool IsHelpAlias(const std::string& argument) { return argument == "-?" || argument == "/?"; }

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

bool WriteToStdout(std::string_view bytes, std::string* reason) {
  if (const HANDLE console = ConsoleOf(stdout); console != nullptr) {
    if (WriteConsoleLines(console, bytes)) return true;
    *reason = "cannot write to the console (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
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

void WriteToStderr(std::string_view text) {
  if (const HANDLE console = ConsoleOf(stderr); console != nullptr) {
    WriteConsoleLines(console, text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace id3v1tag
