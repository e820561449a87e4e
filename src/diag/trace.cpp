#include "diag/trace.h"

#include <cstring>

#include "common/wide_text.h"
#include "diag/trace_testing.h"

namespace diag {

namespace {

// Module-wide state: static, zero at load, never released. Plain data only, so
// it is constant-initialised and no constructor runs when the module loads.
platform::WindowHandle g_hViewer;
TraceRecord g_record;
COPYDATASTRUCT g_copyData;

constexpr char kViewerCommandLine[] = "QVDiag.exe";
constexpr char16_t kViewerTitle[] = u"Quorvel_QVDiag";
constexpr uint32_t kShowHide = 0;              // SW_HIDE
constexpr uint32_t kWinExecFirstSuccess = 32;  // lower results are failures

}  // namespace

void TraceText(const char16_t* text, int32_t level) {
  // Counting stops at 3999 units: a longer text is cut there with no notice.
  const size_t n = text == nullptr ? 0 : wide_text::BoundedLength(text, kTraceTextUnits - 1);
  if (n != 0) std::memcpy(g_record.szText, text, n * sizeof(char16_t));
  // Only the terminator is written behind the text; older units stay.
  g_record.szText[n] = 0;
  g_record.cchText = static_cast<uint32_t>(n + 1);
  g_record.dwLevel = level;
  TraceSend(kTraceKindText);
}

int32_t TraceSend(int32_t kind) {
  if (g_hViewer == nullptr) return 0;

  g_copyData.dwData = static_cast<uintptr_t>(kind);
  g_copyData.cbData = kTraceRecordSize;
  g_copyData.lpData = &g_record;

  if (!platform::IsWindow(g_hViewer)) {
    // The viewer has gone away. Its handle value may later name an unrelated
    // window, so it is forgotten; the channel does not look for a new viewer
    // (it never connects on its own) and sends nothing from now on.
    g_hViewer = nullptr;
    g_record.lLastResult = 0;
    return 0;
  }

  const intptr_t answer = platform::SendMessageW(g_hViewer, platform::kWmCopyData, 0,
                                                 reinterpret_cast<intptr_t>(&g_copyData));
  // The answer travels back in the next record as a 32-bit value.
  g_record.lLastResult = static_cast<int32_t>(answer);
  return g_record.lLastResult;
}

int TraceConnect() {
  g_record.cbSize = kTraceRecordSize;
  if (g_hViewer != nullptr) return 0;

  platform::EnumWindows(TraceFindViewerProc, 0);
  if (g_hViewer != nullptr) return 0;

  if (platform::WinExec(kViewerCommandLine, kShowHide) < kWinExecFirstSuccess) return -1;
  // Looked up once, right after the start; no wait, no retry.
  g_hViewer = platform::FindWindowW(nullptr, kViewerTitle);
  return g_hViewer != nullptr ? 0 : -1;
}

int PLATFORM_CALLBACK TraceFindViewerProc(platform::WindowHandle window, intptr_t /*value*/) {
  if (g_hViewer != nullptr) return 0;
  if (platform::GetWindowLongW(window, platform::kGwlUserData) == kTraceViewerMarker) {
    g_hViewer = window;
    return 0;
  }
  return 1;
}

// ---- Inspection for the test programs ---------------------------------------

const TraceRecord& CurrentTraceRecord() { return g_record; }

const COPYDATASTRUCT& CurrentCopyData() { return g_copyData; }

platform::WindowHandle ViewerHandle() { return g_hViewer; }

void SetViewerHandle(platform::WindowHandle window) { g_hViewer = window; }

void ResetTraceState() {
  g_hViewer = nullptr;
  std::memset(&g_record, 0, sizeof g_record);
  std::memset(&g_copyData, 0, sizeof g_copyData);
}

}  // namespace diag
