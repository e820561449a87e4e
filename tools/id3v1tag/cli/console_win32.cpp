#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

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
  // Output that goes to a file or a pipe leaves in large writes.
  if (!::_isatty(::_fileno(stdout))) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(list[i])));
  }
  ::LocalFree(list);
  return arguments;
}

bool IsHelpAlias(const std::string& argument) { return argument == "-?" || argument == "/?"; }

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

}  // namespace id3v1tag
