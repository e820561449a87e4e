// Checks of DQVLocalizeDll as a host built with Microsoft's C++ ABI uses it:
// the methods linked by their decorated names, the uCodePage statics found
// by theirs.
#pragma once

#include "module_heap.h"
#include "system_api.h"

// Sets the host's code-page setting first (the registry value "Default CP"):
// run before anything else in the process converts text.
void CheckLocalization(HMODULE module, const ModuleHeap& heap);
