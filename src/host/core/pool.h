// Small-object pools for what a scene has thousands of (entities, components, Ref anchors, the entities' short
// lists): objects of one size share slabs, so each costs its own size and not malloc's header and 16-byte rounding
// on top. Slabs come in regions of eight; a region goes back to the heap when its last object is freed.
// Thread-safe: a scene may be built on a job thread.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace host::detail {

/// Room for `bytes` (at most the alignment of std::max_align_t); large sizes go to the global operator new.
void* poolAllocate(std::size_t bytes);
/// Gives back what poolAllocate(bytes) returned, with the same `bytes`.
void poolFree(void* p, std::size_t bytes) noexcept;
/// False where every object is its own heap block (under AddressSanitizer, which checks each block alone).
bool poolsOn() noexcept;

/// An allocator over the pools, for the short lists every entity holds (its children, its components).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace host::detail

namespace host {
/// A std::vector whose room comes from the pools.
template <class T>
using PooledVector = std::vector<T, detail::PoolAllocator<T>>;
}  // namespace host

/// Class-scope operators routing a class's (and its subclasses') plain new and delete through the pools; an
/// over-aligned subclass takes the global aligned forms (the unsized delete: clang leaves the sized global ones
/// undeclared without -fsized-deallocation).
#define HOST_POOLED_ALLOCATION                                                                               \
    static void* operator new(std::size_t bytes) { return ::host::detail::poolAllocate(bytes); }             \
    static void operator delete(void* p, std::size_t bytes) noexcept { ::host::detail::poolFree(p, bytes); } \
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }    \
    static void operator delete(void* p, std::align_val_t a) noexcept { ::operator delete(p, a); }
