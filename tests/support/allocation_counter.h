// Counts every allocation made through operator new in this program, so that
// a test can show a stretch of code allocating nothing, or exactly what it
// hands out, and can make allocations fail. Include it in one source file of a program only: it replaces the
// global operators. (Natively, modules loaded at run time allocate through
// these too; a Windows DLL keeps its runtime's own.)
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

inline std::atomic<uint64_t> g_allocationCount{0};
inline std::atomic<bool> g_failAllocations{false};

inline uint64_t AllocationCount() { return g_allocationCount.load(); }

// While one lives, every throwing allocation fails with std::bad_alloc, as
// on an exhausted heap.
class ExhaustedHeap {
 public:
  ExhaustedHeap() { g_failAllocations = true; }
  ~ExhaustedHeap() { g_failAllocations = false; }
  ExhaustedHeap(const ExhaustedHeap&) = delete;
  ExhaustedHeap& operator=(const ExhaustedHeap&) = delete;
};

// The replacements pair malloc with free, which the compiler cannot see through.
void* operator new(size_t size) {
  ++g_allocationCount;
  if (g_failAllocations) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
