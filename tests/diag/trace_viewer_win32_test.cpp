// The trace channel against real windows (Windows build, run under Wine): the
// viewer is a window this test makes, marked and titled as the viewer's. Only
// what real windows can show is here: the enumeration that finds the viewer
// by its marker alone and never reports a message-only window, and the bytes
// a real WM_COPYDATA delivers. The channel's other paths (no viewer known, a
// viewer gone, the callback, the start of the viewer) run over a scripted
// desktop in trace_seam_test.cpp; the module with a viewer window on the
// desktop in trace_host_win32_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "diag/trace.h"
#include "diag/trace_testing.h"
#include "viewer_window_win32.h"

namespace {

using diag::CurrentTraceRecord;
using diag::TraceRecord;

constexpr LONG kMarker = 'Q' | 'V' << 8 | 'T' << 16 | 'R' << 24;

// The channel's descriptor is the platform's COPYDATASTRUCT, field by field.
static_assert(sizeof(diag::COPYDATASTRUCT) == sizeof(::COPYDATASTRUCT), "descriptor size");
static_assert(offsetof(diag::COPYDATASTRUCT, dwData) == offsetof(::COPYDATASTRUCT, dwData) &&
                  offsetof(diag::COPYDATASTRUCT, cbData) == offsetof(::COPYDATASTRUCT, cbData) &&
                  offsetof(diag::COPYDATASTRUCT, lpData) == offsetof(::COPYDATASTRUCT, lpData),
              "descriptor fields");
static_assert(diag::kTraceViewerMarker == kMarker, "marker");

class TraceViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { diag::ResetTraceState(); }
  void TearDown() override { diag::ResetTraceState(); }

  static TraceRecord RecordOf(const CopyDataReceived& r) {
    TraceRecord record;
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_EQ(r.bytes.size(), sizeof record);
    std::memcpy(&record, r.bytes.data(), std::min(r.bytes.size(), sizeof record));
    return record;
  }

  static bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (p[i] != 0) return false;
    return true;
  }
};

TEST_F(TraceViewerTest, ConnectFindsTheMarkedWindowByEnumeration) {
  // A title that FindWindowW would not match: only the marker can find it.
  CTestViewerWindow viewer(L"not the viewer's title", kMarker);
  ASSERT_NE(viewer.Handle(), nullptr);
  EXPECT_EQ(diag::TraceConnect(), 0);
  EXPECT_EQ(diag::ViewerHandle(), viewer.Handle());
  EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
  EXPECT_TRUE(viewer.received.empty());
}

TEST_F(TraceViewerTest, ConnectIgnoresUnmarkedAndMessageOnlyWindows) {
  // Neither is the viewer: the title alone does not count, and EnumWindows
  // reports no message-only window. The viewer program is then started, which
  // fails here ("QVDiag.exe" does not exist), so no viewer becomes known.
  CTestViewerWindow unmarked(L"Quorvel_QVDiag", 0);
  CTestViewerWindow messageOnly(L"message only", kMarker, CTestViewerWindow::kMessageOnly);
  ASSERT_NE(unmarked.Handle(), nullptr);
  ASSERT_NE(messageOnly.Handle(), nullptr);
  EXPECT_EQ(diag::TraceConnect(), -1);
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
}

TEST_F(TraceViewerTest, DeliveryReachesTheViewerAndBringsItsAnswerBack) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(viewer.Handle(), nullptr);
  ASSERT_EQ(diag::TraceConnect(), 0);
  ASSERT_EQ(diag::ViewerHandle(), viewer.Handle());

  viewer.nAnswer = 1234;
  diag::TraceText(u"Error in CTagMemID3V1::MemoryToTag", 2);
  ASSERT_EQ(viewer.received.size(), 1u);
  const CopyDataReceived& first = viewer.received[0];
  EXPECT_EQ(first.wParam, 0u);
  EXPECT_EQ(first.dwData, 6u);
  EXPECT_EQ(first.cbData, 8104u);
  EXPECT_EQ(first.lpData, &CurrentTraceRecord());
  TraceRecord r = RecordOf(first);
  EXPECT_EQ(r.cbSize, 8104u);
  EXPECT_EQ(r.dwLevel, 2);
  EXPECT_EQ(r.cchText, 35u);
  EXPECT_EQ(std::u16string(r.szText), u"Error in CTagMemID3V1::MemoryToTag");
  EXPECT_EQ(r.lLastResult, 0);
  EXPECT_TRUE(AllZero(first.bytes.data() + 4, 12));
  EXPECT_TRUE(AllZero(first.bytes.data() + 20, 12));
  EXPECT_TRUE(AllZero(first.bytes.data() + 8040, 64));
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 1234);

  // The next record carries the answer to this one.
  viewer.nAnswer = 99;
  diag::TraceText(u"two", 5);
  ASSERT_EQ(viewer.received.size(), 2u);
  r = RecordOf(viewer.received[1]);
  EXPECT_EQ(r.lLastResult, 1234);
  EXPECT_EQ(r.cchText, 4u);
  EXPECT_EQ(r.dwLevel, 5);
  EXPECT_EQ(std::u16string(r.szText), u"two");
  // The tail of the longer text travels too: the whole record is sent.
  EXPECT_EQ(std::u16string(r.szText + 4), u"r in CTagMemID3V1::MemoryToTag");
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 99);
}

}  // namespace
