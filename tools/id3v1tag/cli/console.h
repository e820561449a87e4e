// What the tool needs of its process's console and command line, per platform
// (console_posix.cpp, console_win32.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace id3v1tag {

// Output is UTF-8 bytes with LF line ends on every platform; on Windows this
// puts stdout and stderr in binary mode and notes which of them is a console.
// A standard stream that was closed is opened so that writes to it fail.
void PrepareStandardStreams();

// The arguments after the program name, as UTF-8. On Windows they come from
// the UTF-16 command line as WTF-8 (utf.h), so every file name survives.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether argument asks for the help as the platform's programs are asked:
// "-?", and on Windows "/?" too.
bool IsHelpAlias(const std::string& argument);

bool IsTerminal(std::FILE* stream);

// Writes all bytes to the process's stdout (descriptor 1), unbuffered. False
// with the system's text for the error. On Windows a console gets the UTF-8
// text as UTF-16 through WriteConsoleW, one call per line, which shows it
// whatever the console's code page (left as it was).
bool WriteToStdout(std::string_view bytes, std::string* reason);
// Writes the text to stderr at once, a console as stdout.
void WriteToStderr(std::string_view text);

}  // namespace id3v1tag
