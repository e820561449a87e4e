// A text that, once found, stays the answer for the life of the library (a
// path the platform fixes when the program is loaded): found at most once by
// a successful search, looked up afterwards without a lock. While no search
// has succeeded every Get searches again. Static storage: nothing to free.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

template <size_t kCapacity>
class CFoundOnceText {
 public:
  // The text, or null while none is found; *length its units. find(units)
  // writes the text (terminated when there is room) into kCapacity units and
  // returns its length, or 0 when there is none yet.
  template <typename Find>
  const char16_t* Get(size_t* length, Find find) {
    size_t n = m_nUnits.load(std::memory_order_acquire);
    if (n == 0) {
      std::lock_guard<std::mutex> lock(m_mutex);
      n = m_nUnits.load(std::memory_order_relaxed);
      if (n == 0) {
        n = find(m_units);
        m_nUnits.store(n, std::memory_order_release);
      }
    }
    *length = n;
    return n == 0 ? nullptr : m_units;
  }

 private:
  std::mutex m_mutex;
  std::atomic<size_t> m_nUnits{0};
  char16_t m_units[kCapacity];
};
