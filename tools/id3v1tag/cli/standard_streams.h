// What the tool writes on its standard streams: the output on stdout through
// one buffer that keeps the first write error, so that output that could not
// be written (a full disk, a closed stdout) is told as a "write error" and
// fails the run, as GNU tools do; and the messages on stderr, each one line
// with its control characters escaped as on stdout.
#pragma once

#include <string>
#include <string_view>

namespace id3v1tag {

// Appends to stdout: buffered when stdout is a file or a pipe, written at
// once on a terminal. Nothing more is written once a write failed.
void WriteOutput(std::string_view bytes);
// Writes what is buffered; false once any write of the run failed.
bool FlushOutput();
// Why the first write failed (the system's text), empty while none did.
const std::string& OutputError();

// "id3v1tag: " and the message on stderr, control characters escaped
// (Printable), after what stdout holds so far.
void TellUser(const std::string& message);

}  // namespace id3v1tag
