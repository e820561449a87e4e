// What the tool needs of its process's console and command line, per platform
// (console_posix.cpp, console_win32.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace id3v1tag {

// Output is UTF-8 bytes with LF line ends on every platform; on Windows this
// puts stdout and stderr in binary mode and a console in the UTF-8 code page.
void PrepareStandardStreams();

// The arguments after the program name, as UTF-8. On Windows they come from
// the UTF-16 command line, so non-ASCII file names survive.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether argument asks for the help as the platform's programs are asked:
// "-?", and on Windows "/?" too.
bool IsHelpAlias(const std::string& argument);

bool IsTerminal(std::FILE* stream);

}  // namespace id3v1tag
