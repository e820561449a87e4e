// What the tool needs of its process's console and command line, per platform
// (console_posix.cpp, console_win32.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace id3v1tag {

// Output is UTF-8 bytes with LF line ends on every platform; on Windows this
// puts stdout and stderr in binary mode and a console in the UTF-8 code page.
// A standard stream that was closed is opened so that writes to it fail.
void PrepareStandardStreams();

// The arguments after the program name, as UTF-8. On Windows they come from
// the UTF-16 command line as WTF-8 (utf.h), so every file name survives.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool IsTerminal(std::FILE* stream);

// Writes all bytes to the process's stdout (descriptor 1), unbuffered. False
// with the system's text for the error.
bool WriteToStdout(std::string_view bytes, std::string* reason);

}  // namespace id3v1tag
