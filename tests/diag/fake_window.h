// A scripted stand-in for the window functions of the platform layer, linked
// instead of the real layer into the trace channel's seam tests. It records
// every call, so the tests can tell what the channel asked of the system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diag/trace_record.h"
#include "platform/platform.h"

namespace fake {

struct Window {
  platform::WindowHandle hWindow;
  int32_t nUserData;
  std::u16string title;
  bool bAlive;
};

struct Delivery {
  platform::WindowHandle hWindow;
  uint32_t uMessage;
  uintptr_t wParam;
  diag::COPYDATASTRUCT copyData;
  // The bytes at lpData when the message was sent (cbData of them).
  std::vector<uint8_t> bytes;
};

struct Desktop {
  // Top-level windows, in the order EnumWindows reports them.
  std::vector<Window> windows;
  // Windows that appear once WinExec succeeds.
  std::vector<Window> startedWindows;
  uint32_t uWinExecResult = 2;
  intptr_t nAnswer = 0;

  // Calls seen.
  int nEnumWindows = 0;
  std::vector<intptr_t> enumValues;
  std::vector<platform::WindowHandle> userDataAsked;  // GetWindowLongW(h, GWL_USERDATA)
  std::vector<int> userDataIndexes;
  std::vector<platform::WindowHandle> isWindowAsked;
  int nFindWindow = 0;
  bool bFindClassNull = false;
  std::u16string findTitle;
  int nWinExec = 0;
  std::string winExecCommandLine;
  uint32_t uWinExecShow = 0xFFFFFFFF;
  std::vector<Delivery> deliveries;

  int SystemCalls() const {
    return nEnumWindows + static_cast<int>(userDataAsked.size()) +
           static_cast<int>(isWindowAsked.size()) + nFindWindow + nWinExec +
           static_cast<int>(deliveries.size());
  }
};

// The one desktop the fake functions work on; Reset() empties it.
Desktop& TheDesktop();
void Reset();

// Handles of the fake windows: small, distinct, never null.
inline platform::WindowHandle Handle(uintptr_t n) {
  return reinterpret_cast<platform::WindowHandle>(0x1000 + 0x10 * n);
}

}  // namespace fake
