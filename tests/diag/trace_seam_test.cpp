// The trace channel over a scripted desktop (fake_window.cpp instead of the
// platform layer): which system calls it makes, in which state, with which
// arguments, and what it does with their results.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "diag/trace.h"
#include "diag/trace_testing.h"
#include "fake_window.h"

namespace {

using diag::CurrentTraceRecord;
using diag::TraceRecord;
using fake::Handle;
using fake::TheDesktop;

// The lowest byte, 0x51, is 'Q', so the letters read in order from the low byte up.
constexpr int32_t kMarker = 0x52545651;  // "QVTR"

// The fake desktop and the channel's state are both global to the program. Each test starts by
// clearing both, or a viewer handle left by an earlier test would change which calls the channel
// makes.
class TraceSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    diag::ResetTraceState();
  }

  // The delivered record, as the viewer would read it.
  static TraceRecord Delivered(size_t i) {
    TraceRecord r;
    const std::vector<uint8_t>& bytes = TheDesktop().deliveries.at(i).bytes;
    EXPECT_EQ(bytes.size(), sizeof r);
    // The filler makes fields that a short delivery did not reach differ from the expected values,
    // instead of holding stray stack contents.
    std::memset(&r, 0xEE, sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
  }
};

TEST_F(TraceSeamTest, WithoutAViewerNothingIsAskedOfTheSystem) {
  // Even with the viewer's window on the desktop, the channel never looks.
  TheDesktop().windows = {{Handle(1), kMarker, u"Quorvel_QVDiag", true}};
  // A start would succeed, so an unwanted attempt to launch the viewer would go through and show
  // in SystemCalls().
  TheDesktop().uWinExecResult = 33;
  diag::TraceText(u"Error in CTagMemID3V1::TagToMemory", 2);
  diag::TraceText(u"second", 2);
  EXPECT_EQ(diag::TraceSend(6), 0);
  EXPECT_EQ(TheDesktop().SystemCalls(), 0);
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(CurrentTraceRecord().cbSize, 0u);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 0);
  EXPECT_EQ(std::u16string(CurrentTraceRecord().szText), u"second");
}

// Losing the handle through SetViewerHandle(nullptr) clears nothing else. The answer 55 and the
// kind 8 of the last delivery stay, and TraceSend(9) returns 0 without storing its kind. Compare
// the test of a viewer that went away, where the stored answer is reset.
TEST_F(TraceSeamTest, WithoutAViewerTheLastAnswerAndDescriptorStay) {
  TheDesktop().windows = {{Handle(1), kMarker, u"", true}};
  diag::SetViewerHandle(Handle(1));
  TheDesktop().nAnswer = 55;
  EXPECT_EQ(diag::TraceSend(8), 55);
  const diag::COPYDATASTRUCT copyData = diag::CurrentCopyData();

  diag::SetViewerHandle(nullptr);
  const size_t calls = TheDesktop().SystemCalls();
  diag::TraceText(u"kept", 2);
  EXPECT_EQ(diag::TraceSend(9), 0);
  EXPECT_EQ(TheDesktop().SystemCalls(), calls);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 55);
  EXPECT_EQ(std::memcmp(&diag::CurrentCopyData(), &copyData, sizeof copyData), 0);
  EXPECT_EQ(diag::CurrentCopyData().dwData, 8u);
}

TEST_F(TraceSeamTest, DeliveryToAKnownViewer) {
  TheDesktop().windows = {{Handle(1), 0, u"other", true}, {Handle(2), kMarker, u"x", true}};
  ASSERT_EQ(diag::TraceConnect(), 0);
  ASSERT_EQ(diag::ViewerHandle(), Handle(2));
  // Taken after the connect, which enumerates once itself, so that the later comparison shows
  // whether tracing enumerated again.
  fake::Desktop before = TheDesktop();

  TheDesktop().nAnswer = 1234;
  diag::TraceText(u"first", 2);
  ASSERT_EQ(TheDesktop().deliveries.size(), 1u);
  const fake::Delivery& d = TheDesktop().deliveries[0];
  EXPECT_EQ(d.hWindow, Handle(2));
  // 0x4A is WM_COPYDATA, the message that carries a block of bytes to another process.
  EXPECT_EQ(d.uMessage, 0x4Au);
  EXPECT_EQ(d.wParam, 0u);
  // TraceText sends by itself, with kind 6; other kinds need a direct TraceSend.
  EXPECT_EQ(d.copyData.dwData, 6u);
  // The whole record goes out whatever the length of the text, here five letters; Delivered()
  // holds the same size against sizeof TraceRecord.
  EXPECT_EQ(d.copyData.cbData, 8104u);
  EXPECT_EQ(d.copyData.lpData, &CurrentTraceRecord());
  TraceRecord r = Delivered(0);
  EXPECT_EQ(r.cbSize, 8104u);
  EXPECT_EQ(r.dwLevel, 2);
  EXPECT_EQ(r.cchText, 6u);
  EXPECT_EQ(std::u16string(r.szText), u"first");
  // The bytes were captured during the send, before there was an answer. The delivered copy
  // therefore still holds 0 while the live record has 1234.
  EXPECT_EQ(r.lLastResult, 0);
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 1234);
  // The window was checked first; nothing was searched or started.
  EXPECT_EQ(TheDesktop().isWindowAsked, std::vector<platform::WindowHandle>{Handle(2)});
  EXPECT_EQ(TheDesktop().nEnumWindows, before.nEnumWindows);
  EXPECT_EQ(TheDesktop().nWinExec, 0);

  // The next delivery carries the answer to the previous one.
  TheDesktop().nAnswer = -5;
  diag::TraceText(u"second", 3);
  ASSERT_EQ(TheDesktop().deliveries.size(), 2u);
  r = Delivered(1);
  EXPECT_EQ(r.lLastResult, 1234);
  EXPECT_EQ(r.dwLevel, 3);
  EXPECT_EQ(std::u16string(r.szText), u"second");
  EXPECT_EQ(CurrentTraceRecord().lLastResult, -5);
}

TEST_F(TraceSeamTest, SendPassesKindAndAnswerThrough) {
  struct Row {
    int32_t kind;
    intptr_t answer;
  };
  const Row rows[] = {{6, 0}, {0, 1}, {9, -1}, {-1, INT32_MAX}, {INT32_MIN, INT32_MIN}};
  TheDesktop().windows = {{Handle(3), kMarker, u"", true}};
  // Setting the handle directly replaces TraceConnect, so no enumeration is involved.
  diag::SetViewerHandle(Handle(3));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    TheDesktop().nAnswer = row.answer;
    EXPECT_EQ(diag::TraceSend(row.kind), row.answer);
    EXPECT_EQ(CurrentTraceRecord().lLastResult, row.answer);
    ASSERT_FALSE(TheDesktop().deliveries.empty());
    // The signed kind is widened with its sign: -1 must arrive as all ones, in a 64-bit build too,
    // where going through uint32_t would leave the upper half zero.
    EXPECT_EQ(TheDesktop().deliveries.back().copyData.dwData, static_cast<uintptr_t>(row.kind));
    EXPECT_EQ(diag::CurrentCopyData().dwData, static_cast<uintptr_t>(row.kind));
    EXPECT_EQ(diag::CurrentCopyData().cbData, 8104u);
    EXPECT_EQ(diag::CurrentCopyData().lpData, &CurrentTraceRecord());
  }
  EXPECT_EQ(TheDesktop().deliveries.size(), std::size(rows));
}

TEST_F(TraceSeamTest, AViewerThatWentAwayGetsNothingAndIsForgotten) {
  TheDesktop().windows = {{Handle(4), kMarker, u"Quorvel_QVDiag", true}};
  TheDesktop().uWinExecResult = 33;
  diag::SetViewerHandle(Handle(4));
  TheDesktop().nAnswer = 77;
  diag::TraceText(u"seen", 2);
  ASSERT_EQ(CurrentTraceRecord().lLastResult, 77);

  // The handle the channel holds is now stale, and IsWindow answers false for it.
  TheDesktop().windows[0].bAlive = false;
  diag::TraceText(u"lost", 2);
  EXPECT_EQ(TheDesktop().deliveries.size(), 1u);
  // Finding the window gone resets the stored answer from 77 to 0 and drops the handle, but the
  // new text is kept in the record.
  EXPECT_EQ(CurrentTraceRecord().lLastResult, 0);
  EXPECT_EQ(diag::ViewerHandle(), nullptr);
  EXPECT_EQ(std::u16string(CurrentTraceRecord().szText), u"lost");
  EXPECT_EQ(diag::TraceSend(6), 0);

  // Not searched for again, even once a viewer window is back.
  TheDesktop().windows.push_back({Handle(5), kMarker, u"Quorvel_QVDiag", true});
  // With the handle forgotten, the next trace must not even ask IsWindow, so this count has to
  // stand still.
  const size_t isWindowCalls = TheDesktop().isWindowAsked.size();
  diag::TraceText(u"later", 2);
  EXPECT_EQ(TheDesktop().deliveries.size(), 1u);
  EXPECT_EQ(TheDesktop().isWindowAsked.size(), isWindowCalls);
  EXPECT_EQ(TheDesktop().nEnumWindows, 0);
  EXPECT_EQ(TheDesktop().nWinExec, 0);
  EXPECT_EQ(TheDesktop().nFindWindow, 0);
}

// Any non-null handle makes TraceConnect succeed at once. A stale one is noticed at the next
// delivery, which asks IsWindow first.
TEST_F(TraceSeamTest, ConnectWithAKnownViewerOnlySetsTheSize) {
  TheDesktop().windows = {{Handle(6), kMarker, u"Quorvel_QVDiag", true}};
  TheDesktop().uWinExecResult = 33;
  diag::SetViewerHandle(Handle(7));  // not even a window: it is not checked here
  EXPECT_EQ(diag::TraceConnect(), 0);
  EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
  EXPECT_EQ(diag::ViewerHandle(), Handle(7));
  EXPECT_EQ(TheDesktop().SystemCalls(), 0);
}

TEST_F(TraceSeamTest, ConnectFindsTheFirstMarkedTopLevelWindow) {
  // The marker in the user data decides, not the title: the first window has the viewer's title
  // and must still be passed over.
  TheDesktop().windows = {
      {Handle(1), 0x51565452, u"Quorvel_QVDiag", true},  // "RTVQ": bytes reversed
      {Handle(2), 0x52545650, u"", true},                // one bit off
      {Handle(3), kMarker, u"", false},                  // gone
      {Handle(4), kMarker, u"first", true},
      {Handle(5), kMarker, u"second", true},
  };
  TheDesktop().uWinExecResult = 33;
  EXPECT_EQ(diag::TraceConnect(), 0);
  EXPECT_EQ(diag::ViewerHandle(), Handle(4));
  EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
  EXPECT_EQ(TheDesktop().nEnumWindows, 1);
  EXPECT_EQ(TheDesktop().enumValues, std::vector<intptr_t>{0});
  // Handle(3) is missing because the enumeration skips dead windows, Handle(5) because the
  // callback stops it at Handle(4).
  const std::vector<platform::WindowHandle> asked = {Handle(1), Handle(2), Handle(4)};
  EXPECT_EQ(TheDesktop().userDataAsked, asked);
  // -21 is GWL_USERDATA, asked once for each of the three windows visited.
  EXPECT_EQ(TheDesktop().userDataIndexes, std::vector<int>(3, -21));
  EXPECT_EQ(TheDesktop().nWinExec, 0);
  EXPECT_EQ(TheDesktop().nFindWindow, 0);
  EXPECT_EQ(TheDesktop().deliveries.size(), 0u);
}

TEST_F(TraceSeamTest, ConnectStartsTheViewerWhenNoWindowIsMarked) {
  struct Row {
    uint32_t winExecResult;
    bool windowAppears;
    int expected;
    bool findsTitle;  // FindWindowW is asked
  };
  // 31 and 32 lie on either side of WinExec's success limit. 0xFFFFFFFF must count as success,
  // which a signed comparison would get wrong by reading it as -1. With 33 and no window, the
  // start succeeds but the title lookup finds nothing, so the connect fails.
  const Row rows[] = {{0, true, -1, false},  {2, true, -1, false},  {31, true, -1, false},
                      {32, true, 0, true},   {33, true, 0, true},   {33, false, -1, true},
                      {0xFFFFFFFF, true, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE("WinExec gives " + std::to_string(row.winExecResult) +
                 (row.windowAppears ? ", window appears" : ", no window"));
    // A handle found in one row would make the next TraceConnect return early, so both states are
    // cleared for each row.
    fake::Reset();
    diag::ResetTraceState();
    // The longer title catches a lookup that matches by prefix.
    TheDesktop().windows = {{Handle(1), 0, u"Quorvel_QVDiag (old)", true},
                            {Handle(2), 0, u"unrelated", true}};
    // The new window carries no marker, so it can be found by its title alone.
    if (row.windowAppears)
      TheDesktop().startedWindows = {{Handle(9), 0, u"Quorvel_QVDiag", true}};
    TheDesktop().uWinExecResult = row.winExecResult;

    EXPECT_EQ(diag::TraceConnect(), row.expected);
    // The size is set even when the connect fails.
    EXPECT_EQ(CurrentTraceRecord().cbSize, 8104u);
    EXPECT_EQ(TheDesktop().nEnumWindows, 1);
    EXPECT_EQ(TheDesktop().nWinExec, 1);
    EXPECT_EQ(TheDesktop().winExecCommandLine, "QVDiag.exe");
    // 0 is SW_HIDE: the viewer is started without showing its window.
    EXPECT_EQ(TheDesktop().uWinExecShow, 0u);
    // Looked up once, by exact title and no class, with no retry.
    EXPECT_EQ(TheDesktop().nFindWindow, row.findsTitle ? 1 : 0);
    if (row.findsTitle) {
      EXPECT_TRUE(TheDesktop().bFindClassNull);
      EXPECT_EQ(TheDesktop().findTitle, u"Quorvel_QVDiag");
    }
    EXPECT_EQ(diag::ViewerHandle(), row.expected == 0 ? Handle(9) : nullptr);
    EXPECT_EQ(TheDesktop().deliveries.size(), 0u);
  }
}

// Calls the enumeration callback directly. Its second argument must not matter, hence the same
// steps with 0, 1 and -1.
TEST_F(TraceSeamTest, FindViewerProc) {
  for (intptr_t value : {intptr_t(0), intptr_t(1), intptr_t(-1)}) {
    SCOPED_TRACE(value);
    fake::Reset();
    TheDesktop().windows = {{Handle(1), kMarker, u"", true}, {Handle(2), 0, u"", true}};
    diag::ResetTraceState();

    EXPECT_NE(diag::TraceFindViewerProc(Handle(2), value), 0);  // go on
    EXPECT_EQ(diag::ViewerHandle(), nullptr);
    EXPECT_EQ(diag::TraceFindViewerProc(Handle(1), value), 0);  // found: stop
    EXPECT_EQ(diag::ViewerHandle(), Handle(1));
    EXPECT_EQ(TheDesktop().userDataAsked.size(), 2u);

    // Once a viewer is known: stop at once, without reading user data.
    EXPECT_EQ(diag::TraceFindViewerProc(Handle(2), value), 0);
    diag::SetViewerHandle(Handle(2));
    // Handle(1) is marked, but a viewer already known is not replaced.
    EXPECT_EQ(diag::TraceFindViewerProc(Handle(1), value), 0);
    EXPECT_EQ(diag::ViewerHandle(), Handle(2));
    EXPECT_EQ(TheDesktop().userDataAsked.size(), 2u);
    // The callback stores the handle and leaves the record alone; setting the size is left to
    // TraceConnect.
    EXPECT_EQ(CurrentTraceRecord().cbSize, 0u);
  }
}

}  // namespace
