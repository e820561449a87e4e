// The window functions of the platform layer on a desktop without the trace
// viewer. The same table runs against the real system under Wine and against
// the POSIX layer natively; where they disagree, the POSIX layer is wrong.
#include <gtest/gtest.h>

#include <string>

#include "diag/trace_record.h"
#include "platform/platform.h"

namespace {

// A value that names no window: its low 16 bits, the index part of a window
// handle, are zero.
platform::WindowHandle NoWindow() { return reinterpret_cast<platform::WindowHandle>(0x0BAD0000); }

TEST(WindowPlatform, NoWindowHasTheViewersTitle) {
  EXPECT_EQ(platform::FindWindowW(nullptr, u"Quorvel_QVDiag"), nullptr);
}

TEST(WindowPlatform, HandlesThatNameNoWindow) {
  for (platform::WindowHandle h : {platform::WindowHandle(nullptr), NoWindow()}) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
    EXPECT_FALSE(platform::IsWindow(h));
    EXPECT_EQ(platform::GetWindowLongW(h, platform::kGwlUserData), 0);
    diag::COPYDATASTRUCT copyData{6, 0, nullptr};
    EXPECT_EQ(platform::SendMessageW(h, platform::kWmCopyData, 0,
                                     reinterpret_cast<intptr_t>(&copyData)),
              0);
  }
}

struct Enumeration {
  int nMarked = 0;
};

int PLATFORM_CALLBACK CountWindows(platform::WindowHandle window, intptr_t value) {
  Enumeration* e = reinterpret_cast<Enumeration*>(value);
  if (platform::GetWindowLongW(window, platform::kGwlUserData) == diag::kTraceViewerMarker)
    ++e->nMarked;
  return 1;
}

TEST(WindowPlatform, EnumerationCompletesAndFindsNoViewer) {
  Enumeration e;
  EXPECT_TRUE(platform::EnumWindows(CountWindows, reinterpret_cast<intptr_t>(&e)));
  EXPECT_EQ(e.nMarked, 0);
}

TEST(WindowPlatform, StartingAProgramThatIsNotThereFails) {
  // The viewer program does not exist here: "file not found", below 32.
  EXPECT_EQ(platform::WinExec("QVDiag.exe", 0), 2u);
}

}  // namespace
