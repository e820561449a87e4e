// The trace channel: short diagnostic texts for the trace viewer "QVDiag.exe".
//
// One module-wide record serves every trace. A text always lands in the
// record; it is delivered (WM_COPYDATA, synchronously) only to a viewer window
// that is already known. The channel never looks for the viewer on its own, so
// in practice traces stay in the record. Written without a lock (docs/host.md,
// "Threads and exceptions").
#pragma once

#include <cstdint>

#include "diag/trace_record.h"
#include "platform/platform.h"

namespace diag {

// Puts at most 3999 units of text (a null text counts as empty) and level into
// the record, then delivers it as kind 6. Allocates nothing.
void TraceText(const char16_t* text, int32_t level);

// Delivers the record as message kind `kind` to the known viewer window.
// Returns the viewer's answer, or 0 when nothing was sent (no viewer known, or
// the known window is gone).
int32_t TraceSend(int32_t kind);

// Sets cbSize, then makes sure a viewer window is known: by enumerating the
// top-level windows for the viewer's marker, else by starting the viewer and
// looking for its title. 0 when a viewer is known on return, -1 otherwise.
int TraceConnect();

// EnumWindows callback of TraceConnect: FALSE (stop) once a viewer is known or
// when `window` carries the viewer's marker (it then becomes the viewer);
// TRUE (go on) otherwise. `value` is not read.
int PLATFORM_CALLBACK TraceFindViewerProc(platform::WindowHandle window, intptr_t value);

}  // namespace diag
