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
void PrepareStandardStreams();

// Writes UTF-8 text to stdout or stderr: through the stream as it is, and on
// Windows to a console as UTF-16 with WriteConsoleW, one call per line (the
// stream flushed first, so that the order holds), which shows it whatever
// the console's code page, left as it was. All output goes through here.
void WriteText(std::FILE* stream, std::string_view text);
// printf through WriteText (mingw-w64's C99 formats in C++, %zu included).
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void PrintText(std::FILE* stream, const char* format, ...);

// The arguments after the program name, as UTF-8. On Windows they come from
// the UTF-16 command line, so non-ASCII file names survive.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether argument asks for the help as the platform's programs are asked:
// "-?", and on Windows "/?" too.
bool IsHelpAlias(const std::string& argument);

bool IsTerminal(std::FILE* stream);

}  // namespace id3v1tag
