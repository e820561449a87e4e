// The handles a subsystem has handed out, so that a call with any other value
// is refused instead of followed (the platform checks its handles too).
#pragma once

#include <mutex>
#include <unordered_set>

namespace platform::posix {

template <typename T>
class CHandleSet {
 public:
  void Add(T* handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handles.insert(handle);
  }
  bool Contains(const void* handle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles.count(static_cast<T*>(const_cast<void*>(handle))) != 0;
  }
  // Runs use(object) while no other thread can remove the handle; false, and
  // nothing run, for a handle that is none.
  template <typename Use>
  bool With(const void* handle, Use use) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_handles.find(static_cast<T*>(const_cast<void*>(handle)));
    if (it == m_handles.end()) return false;
    use(**it);
    return true;
  }
  // Whether the handle was one; it is none from now on.
  bool Remove(const void* handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handles.erase(static_cast<T*>(const_cast<void*>(handle))) != 0;
  }

 private:
  mutable std::mutex m_mutex;
  std::unordered_set<T*> m_handles;
};

}  // namespace platform::posix
