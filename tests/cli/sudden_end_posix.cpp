/*
 * Ends the process by SIGKILL, which no handler can catch.
 */
#include <signal.h>

#include <cstdlib>

#include "cli/sudden_end.h"

void EndAtOnce() {
  ::raise(SIGKILL);
  std::abort();  // not reached
}
