#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "id3v1tag/cli/console.h"

namespace id3v1tag {

void PrepareStandardStreams() {
  // A standard stream that was closed (">&-") gets /dev/null opened the
  // wrong way round, as gnulib's stdopen does: a write to stdout then fails
  // (EBADF) and is told, and no file the tool opens becomes descriptor 1,
  // where the output would land in it.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor, fd itself: those below it are open by now.
    ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsHelpAlias(const std::string& argument) { return argument == "-?"; }

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool WriteToStdout(std::string_view bytes, std::string* reason) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *reason = std::strerror(put < 0 ? errno : EIO);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

void WriteToStderr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace id3v1tag
