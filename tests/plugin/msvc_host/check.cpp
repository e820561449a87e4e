#include "check.h"

#include "host_runtime.h"

namespace {

// A check inside a loop could fail ten thousand times; the first ones tell.
constexpr unsigned int kFailuresPrinted = 40;

unsigned int g_nRun;
unsigned int g_nFailed;

}  // namespace

void CheckAt(bool passed, const char* what, const char* file, int line) {
  ++g_nRun;
  if (passed) return;
  if (++g_nFailed <= kFailuresPrinted) {
    WriteText("msvc_host: FAILED ");
    WriteText(file);
    WriteText(":");
    WriteNumber(static_cast<unsigned int>(line));
    WriteText(": ");
    WriteText(what);
    WriteText("\n");
  }
}

unsigned int ChecksRun() { return g_nRun; }

unsigned int ChecksFailed() { return g_nFailed; }
