// The short reason for the user of a failed POSIX call (errno), as every
// message of the tool words it. Defined in tag_file_posix.cpp.
#pragma once

#include <string>

namespace id3v1tag {

std::string PosixReason(int error);

}  // namespace id3v1tag
