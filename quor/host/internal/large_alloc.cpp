/*
 * Supplies the blocks behind LargeBlockAllocator. Requests of 2 MB or more come from
 * aligned_alloc, rounded up to whole 2 MB units and advised for huge pages; smaller ones come from
 * malloc, and free releases both kinds.
 */
#include "quor/host/internal/large_alloc.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace quor::internal {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();  // rounding up must not wrap
  void* p = nullptr;
  if (bytes >= kHugePage) {
    // aligned_alloc needs a size that is a multiple of the alignment: 3 MB rounds up to 4 MB.
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    p = std::aligned_alloc(kHugePage, rounded);
    if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
  } else {
    // A request for zero bytes asks malloc for 1, so a usable pointer comes back.
    p = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeLarge(void* p) noexcept { std::free(p); }

}  // namespace quor::internal
