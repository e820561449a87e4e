// Helpers shared by the fuzz targets: taking an input apart piece by piece,
// checking a property (a violation aborts with its message, which libFuzzer
// and the replay program both report as a failure), and buffers with guard
// bytes around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMID3V1_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(MEMID3V1_FUZZ_ASAN)
#define MEMID3V1_FUZZ_ASAN 1
#endif
#if defined(MEMID3V1_FUZZ_ASAN)
// From the sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" int __sanitizer_get_ownership(const volatile void* p);
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz property violated: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(condition, what)                                      \
  do {                                                                   \
    if (!(condition)) ::fuzz::Fail(what, __FILE__, __LINE__);            \
  } while (0)

// The input, consumed from the front; past its end every read gives zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_pData(data), m_nLeft(size) {}

  size_t Left() const { return m_nLeft; }
  uint8_t Byte() {
    if (m_nLeft == 0) return 0;
    --m_nLeft;
    return *m_pData++;
  }
  uint16_t U16() {
    const uint16_t low = Byte();
    const uint16_t high = Byte();
    return static_cast<uint16_t>(low | high << 8);
  }
  uint32_t U32() {
    const uint32_t low = U16();
    const uint32_t high = U16();
    return low | high << 16;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    if (n > m_nLeft) n = m_nLeft;
    std::vector<uint8_t> out(m_pData, m_pData + n);
    m_pData += n;
    m_nLeft -= n;
    return out;
  }
  std::vector<uint8_t> Rest() { return Bytes(m_nLeft); }
  // UTF-16 units from pairs of bytes (little-endian), any value.
  std::vector<char16_t> Units(size_t n) {
    std::vector<char16_t> out;
    while (out.size() < n && m_nLeft >= 2) out.push_back(static_cast<char16_t>(U16()));
    return out;
  }

 private:
  const uint8_t* m_pData;
  size_t m_nLeft;
};

// The size of the heap allocation p starts, where the build can tell
// (AddressSanitizer); otherwise the check is skipped.
inline void CheckAllocation(const void* p, size_t expected, const char* what) {
#if defined(MEMID3V1_FUZZ_ASAN)
  FUZZ_CHECK(__sanitizer_get_ownership(p) && __sanitizer_get_allocated_size(p) == expected, what);
#else
  (void)p;
  (void)expected;
  (void)what;
#endif
}

// A buffer of n elements with guard elements of a sentinel value before and
// after it, and the elements themselves filled with the sentinel too.
template <typename T>
class GuardedBuffer {
 public:
  static constexpr size_t kGuard = 16;

  GuardedBuffer(size_t n, T sentinel) : m_items(n + 2 * kGuard, sentinel), m_n(n), m_sentinel(sentinel) {}

  T* Data() { return m_items.data() + kGuard; }
  size_t Size() const { return m_n; }
  // True when nothing outside the buffer was written.
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (m_items[i] != m_sentinel || m_items[kGuard + m_n + i] != m_sentinel) return false;
    }
    return true;
  }
  // True when the elements from `from` to the end still hold the sentinel.
  bool UntouchedFrom(size_t from) const {
    for (size_t i = from; i < m_n; ++i) {
      if (m_items[kGuard + i] != m_sentinel) return false;
    }
    return true;
  }

 private:
  std::vector<T> m_items;
  size_t m_n;
  T m_sentinel;
};

}  // namespace fuzz
