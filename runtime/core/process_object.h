// ProcessObject<T>: the storage of one T that lives for the rest of the process, constructed in
// place and never destroyed (blocks freed by static destructors at exit may still reach it, and a
// table of records still in it at exit stays reachable). As a function-local static,
//
//   PreparedHandlerCache& PreparedCache() {
//     static ProcessObject<PreparedHandlerCache> cache(8);
//     return *cache;
//   }
//
// its record is static storage, not a block of the memory manager: an engine type made this way
// cannot be left unmade (null for the rest of the process) because its first use came while
// memory was exhausted or under a bounded run's allocation meter. What the T itself allocates is
// its own to handle.
#pragma once
#include <new>
#include <utility>

template <class T>
class ProcessObject {
 public:
  template <class... Args>
  explicit ProcessObject(Args&&... args) {
    ::new (static_cast<void*>(m_bytes)) T(std::forward<Args>(args)...);
  }
  ProcessObject(const ProcessObject&) = delete;
  ProcessObject& operator=(const ProcessObject&) = delete;
  T& operator*() { return *std::launder(reinterpret_cast<T*>(m_bytes)); }
  T* operator->() { return std::launder(reinterpret_cast<T*>(m_bytes)); }

 private:
  alignas(T) unsigned char m_bytes[sizeof(T)];
};
