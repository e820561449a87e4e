#include <unistd.h>

#include "id3v1tag/cli/console.h"

namespace id3v1tag {

void PrepareStandardStreams() {
  // Output that goes to a file or a pipe leaves in large writes. The buffer
  // is the tool's own: given none, glibc ignores the size and takes one of the
  // file's block size (4 KB).
  static char buffer[1 << 16];
  if (!IsTerminal(stdout)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void WriteText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsHelpAlias(const std::string& argument) { return argument == "-?"; }

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

}  // namespace id3v1tag
