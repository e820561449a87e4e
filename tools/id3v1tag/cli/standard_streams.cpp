/*
 * Gathers stdout bytes in one process-wide buffer and keeps the first write error, after which
 * later output is dropped. Messages for stderr flush that buffer first, so they appear after the
 * output that preceded them.
 */
#include "id3v1tag/cli/standard_streams.h"

#include <cstdio>

#include "id3v1tag/cli/console.h"
#include "id3v1tag/cli/output.h"

namespace id3v1tag {

namespace {

// Output to a file or a pipe leaves in large writes.
constexpr size_t kBufferSize = 1 << 16;

struct Output {
  std::string buffer;
  std::string error;
  int terminal = -1;  // stdout is a terminal; -1 until first asked
};

Output& TheOutput() {
  static Output output;
  return output;
}

}  // namespace

// The buffer is emptied even when the write failed, so its bytes are not tried again.
bool FlushOutput() {
  Output& out = TheOutput();
  if (!out.buffer.empty() && out.error.empty()) WriteToStdout(out.buffer, &out.error);
  out.buffer.clear();
  return out.error.empty();
}

void WriteOutput(std::string_view bytes) {
  Output& out = TheOutput();
  if (!out.error.empty()) return;
  if (out.terminal < 0) out.terminal = IsTerminal(stdout) ? 1 : 0;
  // With 65,000 bytes held, 1,000 more would pass 65,536, so the 65,000 leave first.
  if (out.buffer.size() + bytes.size() > kBufferSize) FlushOutput();
  // Anything held was flushed just above, so writing a large piece directly keeps the order.
  if (bytes.size() >= kBufferSize) {
    if (out.error.empty()) WriteToStdout(bytes, &out.error);
    return;
  }
  if (out.buffer.capacity() < kBufferSize) out.buffer.reserve(kBufferSize);
  out.buffer.append(bytes);
  if (out.terminal == 1) FlushOutput();
}

const std::string& OutputError() { return TheOutput().error; }

void TellUser(const std::string& message) {
  FlushOutput();
  std::string line = "id3v1tag: ";
  AppendPrintable(message, &line);
  line += '\n';
  WriteToStderr(line);
}

}  // namespace id3v1tag
