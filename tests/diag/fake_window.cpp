/*
 * Implements the platform's window calls over one in-memory desktop: a test scripts windows and
 * answers, the code under test calls the platform functions, and the test reads back what they
 * noted. Calls are recorded before any lookup, so those with dead or unknown handles count too. A
 * window with bAlive false stays in the list but is passed over as if destroyed. State outlives a
 * test until Reset() is called.
 */
#include "fake_window.h"

#include <cstring>

namespace fake {

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

// Assigns over the same object: references from TheDesktop() stay valid, pointers to its windows
// do not.
void Reset() { TheDesktop() = Desktop(); }

namespace {
Window* Find(platform::WindowHandle window) {
  for (Window& w : TheDesktop().windows)
    if (w.hWindow == window && w.bAlive) return &w;
  return nullptr;
}
}  // namespace

}  // namespace fake

namespace platform {

using fake::TheDesktop;

bool EnumWindows(EnumWindowsProc proc, intptr_t value) {
  fake::Desktop& d = TheDesktop();
  ++d.nEnumWindows;
  d.enumValues.push_back(value);
  // Copies the list: the callback may not change it, but must not be able to.
  const std::vector<fake::Window> windows = d.windows;
  for (const fake::Window& w : windows) {
    if (!w.bAlive) continue;
    // A zero from the callback ends the enumeration and makes the result false, as on Windows.
    if (proc(w.hWindow, value) == 0) return false;
  }
  return true;
}

int32_t GetWindowLongW(WindowHandle window, int index) {
  fake::Desktop& d = TheDesktop();
  d.userDataAsked.push_back(window);
  d.userDataIndexes.push_back(index);
  const fake::Window* w = fake::Find(window);
  return w != nullptr && index == kGwlUserData ? w->nUserData : 0;
}

WindowHandle FindWindowW(const char16_t* className, const char16_t* windowName) {
  fake::Desktop& d = TheDesktop();
  ++d.nFindWindow;
  d.bFindClassNull = className == nullptr;
  d.findTitle = windowName == nullptr ? u"<null>" : windowName;
  for (const fake::Window& w : d.windows)
    if (w.bAlive && windowName != nullptr && w.title == windowName) return w.hWindow;
  return nullptr;
}

bool IsWindow(WindowHandle window) {
  TheDesktop().isWindowAsked.push_back(window);
  return fake::Find(window) != nullptr;
}

intptr_t SendMessageW(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  fake::Desktop& d = TheDesktop();
  fake::Delivery delivery{window, message, wParam, {}, {}};
  if (message == kWmCopyData && lParam != 0) {
    // Descriptor and bytes are copied during the call, because the sender may reuse its buffer for
    // the next message.
    std::memcpy(&delivery.copyData, reinterpret_cast<const void*>(lParam),
                sizeof delivery.copyData);
    const auto* p = static_cast<const uint8_t*>(delivery.copyData.lpData);
    if (p != nullptr) delivery.bytes.assign(p, p + delivery.copyData.cbData);
  }
  d.deliveries.push_back(delivery);
  // A dead window answers 0, yet the attempt has been recorded above.
  return fake::Find(window) != nullptr ? d.nAnswer : 0;
}

uint32_t WinExec(const char* commandLine, uint32_t showCommand) {
  fake::Desktop& d = TheDesktop();
  ++d.nWinExec;
  d.winExecCommandLine = commandLine == nullptr ? "<null>" : commandLine;
  d.uWinExecShow = showCommand;
  // WinExec reports success by a value above 31, so 32 already makes the started windows appear.
  if (d.uWinExecResult >= 32)
    d.windows.insert(d.windows.end(), d.startedWindows.begin(), d.startedWindows.end());
  return d.uWinExecResult;
}

}  // namespace platform
