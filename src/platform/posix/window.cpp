// A desktop on which the trace viewer never runs: there are no windows to
// find, and no program is ever started from here.
#include "platform/platform.h"

namespace platform {

// No top-level window to report; the enumeration completes (TRUE), as it does
// when every callback asks to go on.
bool EnumWindows(EnumWindowsProc /*proc*/, intptr_t /*value*/) { return true; }

// 0, as for a handle that names no window.
int32_t GetWindowLongW(WindowHandle /*window*/, int /*index*/) { return 0; }

// No window has the title: null.
WindowHandle FindWindowW(const char16_t* /*className*/, const char16_t* /*windowName*/) {
  return nullptr;
}

bool IsWindow(WindowHandle /*window*/) { return false; }

// A message to a handle that names no window is not delivered: 0.
intptr_t SendMessageW(WindowHandle /*window*/, uint32_t /*message*/, uintptr_t /*wParam*/,
                      intptr_t /*lParam*/) {
  return 0;
}

// The program is not found: ERROR_FILE_NOT_FOUND, below 32 like every failure.
// Nothing is ever executed.
uint32_t WinExec(const char* /*commandLine*/, uint32_t /*showCommand*/) {
  return static_cast<uint32_t>(kErrorFileNotFound);
}

}  // namespace platform
