// The tool's allocation policy: large buffers (the text of a file, a grid's tables and text
// blocks, sort keys) are placed on 2 MB boundaries and the kernel is asked to back them with
// huge pages, which saves most page faults and address-translation misses while they are
// filled and walked. Smaller requests go to malloc as usual. Both kinds are released with
// free.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLarge = kHugePage;

// A block of `size` bytes, or nullptr.
void* Allocate(std::size_t size) noexcept {
  if (size > SIZE_MAX - kHugePage) return nullptr;  // rounding up must not wrap
  if (size < kLarge) return std::malloc(size == 0 ? 1 : size);
  const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
  return p;
}

}  // namespace

// Every plain form is replaced, so that each pair of new and delete meets in malloc and free
// (the aligned forms keep the library's own pairing).
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
