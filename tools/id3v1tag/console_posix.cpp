#include <unistd.h>

#include "id3v1tag/console.h"

namespace id3v1tag {

void PrepareStandardStreams() {
  // Output that goes to a file or a pipe leaves in large writes.
  if (!IsTerminal(stdout)) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

}  // namespace id3v1tag
