// The heap the module allocates on: that of its C runtime, msvcrt.dll
// (mingw-w64's default; libstdc++'s operator new is its malloc). A host with
// a runtime of its own frees nothing of the module's with its own delete.
#pragma once

class ModuleHeap {
 public:
  // Finds the runtime the module loaded; false when it is not there.
  bool Open();
  // Blocks in use on that heap (_heapwalk).
  unsigned int BlocksInUse() const;
  // Frees a buffer the module made for the caller (GetStringFromID).
  void Free(void* memory) const;

 private:
  struct HeapInfo {
    int* pEntry;
    unsigned int uSize;
    int nUseFlag;
  };
  int(__cdecl* m_pHeapWalk)(HeapInfo* info) = nullptr;
  void(__cdecl* m_pFree)(void* memory) = nullptr;
};
