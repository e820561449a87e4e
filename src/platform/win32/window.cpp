/*
 * Window calls passed on to Win32, with handles and callbacks only cast, never wrapped. The
 * compile-time checks guard what those casts and the untranslated constants rely on.
 */
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/internal.h"

namespace platform {

// EnumWindowsProc is int(__stdcall*)(void*, intptr_t): the same call as
// WNDENUMPROC, BOOL(CALLBACK*)(HWND, LPARAM).
static_assert(sizeof(EnumWindowsProc) == sizeof(WNDENUMPROC), "callback pointers");
static_assert(sizeof(WindowHandle) == sizeof(HWND), "window handles");
// Callers' index and message numbers go to Win32 as they are, so these must equal its own.
static_assert(kGwlUserData == GWL_USERDATA && kWmCopyData == WM_COPYDATA, "constants");

// False also when the callback ends the enumeration by returning 0, not just on failure.
bool EnumWindows(EnumWindowsProc proc, intptr_t value) {
  return ::EnumWindows(reinterpret_cast<WNDENUMPROC>(proc), static_cast<LPARAM>(value)) != FALSE;
}

// 0 may be the stored value as well as a failure.
int32_t GetWindowLongW(WindowHandle window, int index) {
  return ::GetWindowLongW(static_cast<HWND>(window), index);
}

WindowHandle FindWindowW(const char16_t* className, const char16_t* windowName) {
  return ::FindWindowW(Wide(className), Wide(windowName));
}

bool IsWindow(WindowHandle window) { return ::IsWindow(static_cast<HWND>(window)) != FALSE; }

// Returns only once the receiving window has processed the message.
intptr_t SendMessageW(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return ::SendMessageW(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam));
}

uint32_t WinExec(const char* commandLine, uint32_t showCommand) {
  return ::WinExec(commandLine, showCommand);
}

}  // namespace platform
