// Counts every allocation made through operator new in this program, and the
// bytes that are allocated and not yet freed, so that a test can show a
// stretch of code allocating nothing, allocating no more than it hands out,
// or keeping no more memory than before; and makes allocations fail on
// request. Include it in one source file of a program only: it replaces the
// global operators. (Natively, modules loaded at run time allocate through
// these too; a Windows DLL keeps its runtime's own.)
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

inline std::atomic<uint64_t> g_allocationCount{0};
inline std::atomic<bool> g_failAllocations{false};
inline std::atomic<int64_t> g_liveBytes{0};

inline uint64_t AllocationCount() { return g_allocationCount.load(); }
// Bytes of the blocks allocated through operator new and not freed yet.
inline int64_t LiveBytes() { return g_liveBytes.load(); }

// The size of an allocated block, as the C runtime keeps it.
inline size_t BlockSize(void* p) {
#if defined(_WIN32)
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

inline void* CountedAllocation(size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  ++g_allocationCount;
  g_liveBytes += static_cast<int64_t>(BlockSize(p));
  return p;
}

inline void CountedFree(void* p) noexcept {
  if (p == nullptr) return;
  g_liveBytes -= static_cast<int64_t>(BlockSize(p));
  std::free(p);
}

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
  if (g_failAllocations) throw std::bad_alloc();
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
