#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t counted = 0;

}  // namespace

AllocationCount::AllocationCount() {
    counted = 0;
    counting = true;
}

AllocationCount::~AllocationCount() { counting = false; }

std::size_t AllocationCount::allocations() const { return counted; }

void* operator new(std::size_t size) {
    if (counting) ++counted;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
