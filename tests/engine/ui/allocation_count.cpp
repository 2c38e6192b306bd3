#include "tests/engine/ui/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

void* Allocate(std::size_t size) noexcept {
    if (t_counting) ++t_allocations;
    return std::malloc(size ? size : 1);
}

} // namespace

// Every plain form is replaced, so each pairs with the others (a sanitizer's own forms would not); in a file of its
// own, so no caller sees the pairing with malloc and free.
void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ui_test {

void BeginCountingAllocations() {
    t_allocations = 0;
    t_counting = true;
}

long EndCountingAllocations() {
    t_counting = false;
    return t_allocations;
}

} // namespace ui_test
