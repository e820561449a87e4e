// Ends the running program at once, as kill -9 does: no cleanup, no flushed
// buffers, its files closed by the system (sudden_end_posix.cpp: SIGKILL;
// sudden_end_win32.cpp: TerminateProcess).
#pragma once

[[noreturn]] void EndAtOnce();
