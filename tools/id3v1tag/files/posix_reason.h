// The POSIX calls of the tool's file changes: the short reason for the user
// of a failed call (errno), as every message of the tool words it (defined in
// tag_file_posix.cpp), and a read or write retried when a signal interrupts it.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace id3v1tag {

std::string PosixReason(int error);

// The bytes a read or write call moved into *count, the call made again while
// a signal interrupts it (EINTR); false with the reason when it fails.
template <typename Call>
bool Transferred(Call call, size_t* count, std::string* reason) {
  ssize_t moved;
  do {
    moved = call();
  } while (moved < 0 && errno == EINTR);
  if (moved < 0) {
    *reason = PosixReason(errno);
    return false;
  }
  *count = static_cast<size_t>(moved);
  return true;
}

}  // namespace id3v1tag
