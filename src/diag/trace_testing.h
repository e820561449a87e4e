// Inspection of the trace channel's module-wide state, for the test programs.
// Nothing in the module calls these.
#pragma once

#include "diag/trace_record.h"
#include "platform/platform.h"

namespace diag {

// The record as the last trace left it.
const TraceRecord& CurrentTraceRecord();
// The descriptor as the last delivery (or attempted delivery) filled it.
const COPYDATASTRUCT& CurrentCopyData();
// The viewer window the channel knows, null when none.
platform::WindowHandle ViewerHandle();
// Makes `window` the known viewer window (null forgets it).
void SetViewerHandle(platform::WindowHandle window);
// Back to the state at load: no viewer, record and descriptor all zero.
void ResetTraceState();

}  // namespace diag
