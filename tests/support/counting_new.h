// Test support: replaces the program's global operator new and delete with ones that count every heap
// allocation, so a test or a benchmark can read off what a piece of work allocated. Include it in exactly one
// source file of a program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

/// Heap allocations made by the program so far.
inline std::atomic<long> heapAllocations{0};

inline void* countedAlloc(std::size_t n) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace testing_support

void* operator new(std::size_t n) { return testing_support::countedAlloc(n); }
void* operator new[](std::size_t n) { return testing_support::countedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
