#include "module_heap.h"

#include "system_api.h"

namespace {

// _heapwalk's answers and the mark of a block in use.
constexpr int kHeapOk = -2;
constexpr int kHeapEnd = -5;
constexpr int kUsedEntry = 1;

}  // namespace

bool ModuleHeap::Open() {
  HMODULE runtime = LoadLibraryW(L"msvcrt.dll");
  if (runtime == nullptr) return false;
  m_pHeapWalk = reinterpret_cast<decltype(m_pHeapWalk)>(GetProcAddress(runtime, "_heapwalk"));
  m_pFree = reinterpret_cast<decltype(m_pFree)>(GetProcAddress(runtime, "free"));
  return m_pHeapWalk != nullptr && m_pFree != nullptr;
}

unsigned int ModuleHeap::BlocksInUse() const {
  HeapInfo info{nullptr, 0, 0};
  unsigned int used = 0;
  int answer;
  while ((answer = m_pHeapWalk(&info)) == kHeapOk) {
    if (info.nUseFlag == kUsedEntry) ++used;
  }
  // A walk that did not reach the end counts as a heap that cannot be read.
  return answer == kHeapEnd ? used : 0xFFFFFFFFu;
}

void ModuleHeap::Free(void* memory) const { m_pFree(memory); }
