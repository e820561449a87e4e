// Checks of the tag-memory object through its table, as a host built with
// Microsoft's C++ ABI calls it.
#pragma once

#include "contract_types.h"
#include "module_heap.h"

struct ModuleFactory {
  PFN_NewITagMemory pfnNew;
  PFN_DeleteITagMemory pfnDelete;
};

// Slots 0 to 5, and the release operations given null.
void CheckIdentification(const ModuleFactory& factory);
// Slots 6 to 10 on a tag and a template of the host's classes, and the
// operations of a tag the module made.
void CheckConversions(const ModuleFactory& factory);
// Objects and blocks deleted as such a host deletes them (slot 11 and the
// blocks' slot 0 with flags 1), host blocks given to ReleaseMemory, loops
// times over; the module's heap and the host's stack pointer end where they
// began.
void CheckDeletions(const ModuleFactory& factory, const ModuleHeap& heap, unsigned int loops);
