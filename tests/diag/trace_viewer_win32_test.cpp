// The trace channel against real windows (Windows build, run under Wine): the
// viewer is a window this test makes, marked and titled as the viewer's.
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

TEST_F(TraceViewerTest, TheWindowIsWhatTheViewerLooksLike) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(viewer.Handle(), nullptr);
  EXPECT_EQ(::GetWindowLongW(viewer.Handle(), GWL_USERDATA), kMarker);
  EXPECT_EQ(::FindWindowW(nullptr, L"Quorvel_QVDiag"), viewer.Handle());
}

TEST_F(TraceViewerTest, NoTraceLooksForTheViewerOnItsOwn) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(viewer.Handle(), nullptr);
  viewer.nAnswer = 1;
  diag::TraceText(u"Error in CTagMemID3V1::MemoryToTag", 2);
  diag::TraceText(u"Error in CTagMemID3V1::TagToMemory", 2);
  EXPECT_EQ(diag::TraceSend(6), 0);
  EXPECT_TRUE(viewer.received.empty());
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(CurrentTraceRecord().cbSize, 0u);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 0);
  EXPECT_EQ(std::u16string(CurrentTraceRecord().szText), u"Error in CTagMemID3V1::TagToMemory");
}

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

  // TraceSend passes its kind and the answer through.
  viewer.nAnswer = -7;
  EXPECT_EQ(diag::TraceSend(11), -7);
  ASSERT_EQ(viewer.received.size(), 3u);
  EXPECT_EQ(viewer.received[2].dwData, 11u);
  EXPECT_EQ(RecordOf(viewer.received[2]).lLastResult, 99);
}

TEST_F(TraceViewerTest, ConnectWithAKnownViewerChangesNothingButTheSize) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  CTestViewerWindow other(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(other.Handle(), nullptr);
  diag::SetViewerHandle(other.Handle());
  EXPECT_EQ(diag::TraceConnect(), 0);
  EXPECT_EQ(diag::ViewerHandle(), other.Handle());
  EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
}

TEST_F(TraceViewerTest, FindViewerProcStopsOnceAViewerIsKnown) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  CTestViewerWindow plain(L"plain", 0);
  ASSERT_NE(viewer.Handle(), nullptr);
  ASSERT_NE(plain.Handle(), nullptr);
  EXPECT_NE(diag::TraceFindViewerProc(plain.Handle(), 0), 0);
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(diag::TraceFindViewerProc(viewer.Handle(), 0), 0);
  EXPECT_EQ(diag::ViewerHandle(), viewer.Handle());

  diag::SetViewerHandle(plain.Handle());
  EXPECT_EQ(diag::TraceFindViewerProc(viewer.Handle(), 0), 0);
  EXPECT_EQ(diag::ViewerHandle(), plain.Handle());
}

TEST_F(TraceViewerTest, AViewerThatWentAwayGetsNothing) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  ASSERT_EQ(diag::TraceConnect(), 0);
  viewer.nAnswer = 42;
  diag::TraceText(u"seen", 2);
  ASSERT_EQ(viewer.received.size(), 1u);
  ASSERT_EQ(CurrentTraceRecord().lLastResult, 42);

  const HWND gone = viewer.Handle();
  viewer.Destroy();
  ASSERT_FALSE(::IsWindow(gone));
  diag::TraceText(u"lost", 2);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 0);
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(diag::TraceSend(6), 0);

  // A new viewer window is not looked for: the channel stays silent.
  CTestViewerWindow second(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(second.Handle(), nullptr);
  second.nAnswer = 5;
  diag::TraceText(u"later", 2);
  EXPECT_TRUE(second.received.empty());
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 0);
}

}  // namespace
