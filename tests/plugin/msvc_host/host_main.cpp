// A host of the module built as one built with Microsoft's compiler is:
// clang with the i686-pc-windows-msvc target (Microsoft's C++ ABI), no C
// runtime, -fomit-frame-pointer, linked by lld-link against import libraries
// made by llvm-dlltool. It loads MemID3V1.dll, finds the factory by name,
// calls every slot of the tag-memory object and the localisation methods by
// their decorated names, deletes what it owns as such a host does, and exits
// with 1 when any check failed (each printed to stderr).
#include "check.h"
#include "contract_types.h"
#include "host_runtime.h"
#include "localize_checks.h"
#include "module_heap.h"
#include "system_api.h"
#include "tag_memory_checks.h"

namespace {

// Enough that a call leaving the stack unbalanced cannot go unnoticed.
constexpr unsigned int kDeletionLoops = 10000;

// A crash (a call through a wrong table entry, a stack left unbalanced) ends
// the host with its code and place instead of waiting for a debugger.
long __stdcall ReportCrash(ExceptionPointers* exception) {
  WriteText("msvc_host: FAILED: crashed, exception ");
  WriteHex(exception->pRecord->dwCode);
  WriteText(" at address ");
  WriteHex(reinterpret_cast<DWORD>(exception->pRecord->pAddress));
  WriteText("\n");
  ExitProcess(4);
  return 0;
}

}  // namespace

extern "C" DWORD __stdcall HostMain() {
  SetUnhandledExceptionFilter(ReportCrash);
  HMODULE module = LoadLibraryW(L"MemID3V1.dll");
  ModuleHeap heap;
  CHECK(module != nullptr);
  CHECK(heap.Open());
  const ModuleFactory factory = {
      reinterpret_cast<PFN_NewITagMemory>(GetProcAddress(module, "NewITagMemory")),
      reinterpret_cast<PFN_DeleteITagMemory>(GetProcAddress(module, "DeleteITagMemory"))};
  CHECK(factory.pfnNew != nullptr && factory.pfnDelete != nullptr);

  if (ChecksFailed() == 0) {
    CheckLocalization(module, heap);
    CheckIdentification(factory);
    CheckConversions(factory);
    CheckDeletions(factory, heap, kDeletionLoops);
  }
  // Every allocation of the host was freed once, those the module released
  // included.
  CHECK(g_hostHeap.nAllocations == g_hostHeap.nFrees);

  WriteText("msvc_host: ");
  WriteNumber(ChecksRun());
  WriteText(" checks, ");
  WriteNumber(ChecksFailed());
  WriteText(" failed, ");
  WriteNumber(kDeletionLoops);
  WriteText(" deletion loops\n");
  ExitProcess(ChecksFailed() == 0 ? 0 : 1);
  return 0;
}
