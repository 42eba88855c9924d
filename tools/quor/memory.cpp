// The tool's allocation policy: large buffers (the text of a file, a grid's tables and text
// blocks, sort keys) are placed on 2 MB boundaries and the kernel is asked to back them with
// huge pages, which saves most page faults and address-translation misses while they are
// filled and walked. Smaller requests go to malloc as usual. Both kinds are released with
// free. The other forms of new and delete (arrays, nothrow, sized) forward to these two.
#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLarge = kHugePage;

}  // namespace

void* operator new(std::size_t size) {
  void* p = nullptr;
  if (size >= kLarge) {
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    p = std::aligned_alloc(kHugePage, rounded);
    if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
  } else {
    p = std::malloc(size == 0 ? 1 : size);
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
