// Memory for large tables (a grid's references, sort keys, text-pool slabs): blocks of 2 MB or
// more lie on a 2 MB boundary with the kernel's advice to back them with huge pages, which
// spares most page faults and address-translation misses while big tables are filled and
// walked; smaller blocks come from malloc. Every block is released with free. Only the
// containers that use it are affected: the process's other allocations are left alone.
//
//   LargeVector<uint32_t> refs(n);     // a std::vector on such memory
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace quor::internal {

// `bytes` of memory, released with std::free; raises std::bad_alloc.
void* AllocateLarge(std::size_t bytes);

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept;
  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

void FreeLarge(void* p) noexcept;

template <typename T>
void LargeBlockAllocator<T>::deallocate(T* p, std::size_t) noexcept {
  FreeLarge(p);
}

template <typename T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace quor::internal
