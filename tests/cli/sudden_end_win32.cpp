/*
 * Ends the process with exit code 137, as CChildProcess::Kill does.
 */
#include <windows.h>

#include <cstdlib>

#include "cli/sudden_end.h"

void EndAtOnce() {
  ::TerminateProcess(::GetCurrentProcess(), 137);
  std::abort();  // not reached
}
