// Small-object pools: slabs of one size class each, found from an object's address by alignment; see pool.h.
#include "host/core/pool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define HOST_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_POOL_OFF 1
#endif
#endif

namespace host::detail {

#ifdef HOST_POOL_OFF
// AddressSanitizer checks each object on its own only when each is its own heap block.
void* poolAllocate(std::size_t bytes) { return ::operator new(bytes); }
void poolFree(void* p, std::size_t) noexcept { ::operator delete(p); }
bool poolsOn() noexcept { return false; }
#else

namespace {

constexpr std::size_t kSlabBytes = 8192;  // a power of two: an object's slab is its address rounded down
// Slabs are cut from regions of eight: malloc makes an aligned block by cutting a hole before it, which the pools'
// own objects would never fill, so one hole a region and not one a slab (a crowd's RSS).
constexpr std::size_t kRegionSlabs = 8;
constexpr std::size_t kGrain = 8;
constexpr std::size_t kLargest = 512;  // bigger objects are few; they take the global operator new

struct Region;
struct Slab {
    Slab* prev = nullptr;
    Slab* next = nullptr;  // also the link of its region's free slabs
    void* free = nullptr;  // freed slots, linked through their first bytes
    char* unused;          // the first slot never handed out
    Region* region;
    std::uint32_t live = 0;
    std::uint32_t size;   // of the slots
    bool listed = false;  // in its class's list of slabs with room
};
struct Region {
    Region* prev = nullptr;
    Region* next = nullptr;
    char* base;  // its first slab, whose header this follows
    Slab* freeSlabs = nullptr;
    std::uint32_t carved = 0;  // slabs ever handed out, from the base
    std::uint32_t inUse = 0;
    bool listed = false;  // in the list of regions with a slab to give
};
// Slots start 16-aligned; a size that is a multiple of 16 keeps every slot 16-aligned (a type aligned to 16 has
// such a size), any other keeps them 8-aligned.
constexpr std::size_t kHeader = (sizeof(Slab) + 15) / 16 * 16;
constexpr std::size_t kRegionHeader = (sizeof(Region) + 15) / 16 * 16;

struct Pools {
    std::mutex mutex;
    Slab* withRoom[kLargest / kGrain + 1] = {};
    Slab* spare[kLargest / kGrain + 1] = {};  // one empty slab a class keeps, so one object made and freed in
                                              // turn does not take and give back a slab each time
    Region* regionsWithRoom = nullptr;
    Region* spareRegion = nullptr;  // one empty region kept likewise
};
constinit Pools pools;

char* end(Slab* s) { return reinterpret_cast<char*>(s) + kSlabBytes; }

template <class T>
void link(T*& head, T* s) {
    s->prev = nullptr;
    s->next = head;
    if (head) head->prev = s;
    head = s;
    s->listed = true;
}
template <class T>
void unlink(T*& head, T* s) {
    if (s->prev)
        s->prev->next = s->next;
    else
        head = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
}

Slab* newSlab(std::size_t size) {
    Region* r = pools.regionsWithRoom;
    if (!r) {
        if ((r = pools.spareRegion)) {
            pools.spareRegion = nullptr;
        } else {
            auto* room = static_cast<char*>(std::aligned_alloc(kSlabBytes, kSlabBytes * kRegionSlabs));
            if (!room) throw std::bad_alloc();
            r = ::new (room + kHeader) Region;
            r->base = room;
        }
        link(pools.regionsWithRoom, r);
    }
    Slab* s;
    if (r->freeSlabs) {
        s = r->freeSlabs;
        r->freeSlabs = s->next;
    } else {
        s = reinterpret_cast<Slab*>(r->base + r->carved++ * kSlabBytes);
    }
    ++r->inUse;
    if (!r->freeSlabs && r->carved == kRegionSlabs) unlink(pools.regionsWithRoom, r);
    s = ::new (s) Slab;
    s->region = r;
    s->unused = reinterpret_cast<char*>(s) + kHeader + (reinterpret_cast<char*>(s) == r->base ? kRegionHeader : 0);
    s->size = static_cast<std::uint32_t>(size);
    return s;
}

void releaseSlab(Slab* s) {
    Region* r = s->region;
    s->~Slab();
    s->next = r->freeSlabs;
    r->freeSlabs = s;
    if (!r->listed) link(pools.regionsWithRoom, r);
    if (--r->inUse > 0) return;
    unlink(pools.regionsWithRoom, r);
    if (!pools.spareRegion) {
        r->freeSlabs = nullptr;
        r->carved = 0;
        pools.spareRegion = r;
        return;
    }
    char* room = r->base;
    r->~Region();
    std::free(room);
}

}  // namespace

void* poolAllocate(std::size_t bytes) {
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    const std::size_t k = (bytes + kGrain - 1) / kGrain;
    const std::size_t size = k * kGrain;
    std::lock_guard lock(pools.mutex);
    Slab* s = pools.withRoom[k];
    if (!s) {
        if ((s = pools.spare[k]))
            pools.spare[k] = nullptr;
        else
            s = newSlab(size);
        link(pools.withRoom[k], s);
    }
    void* p;
    if (s->free) {
        p = s->free;
        s->free = *static_cast<void**>(p);
    } else {
        p = s->unused;
        s->unused += size;
    }
    ++s->live;
    if (!s->free && static_cast<std::size_t>(end(s) - s->unused) < size) unlink(pools.withRoom[k], s);
    return p;
}

bool poolsOn() noexcept { return true; }

void poolFree(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0 || bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t k = (bytes + kGrain - 1) / kGrain;
    auto* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
    std::lock_guard lock(pools.mutex);
    *static_cast<void**>(p) = s->free;
    s->free = p;
    if (--s->live > 0) {
        if (!s->listed) link(pools.withRoom[k], s);
        return;
    }
    if (s->listed) unlink(pools.withRoom[k], s);
    // Empty: a fresh start for its next use, kept as the class's spare or given back to its region.
    s->free = nullptr;
    s->unused =
        reinterpret_cast<char*>(s) + kHeader + (reinterpret_cast<char*>(s) == s->region->base ? kRegionHeader : 0);
    if (!pools.spare[k]) {
        pools.spare[k] = s;
        return;
    }
    releaseSlab(s);
}

#endif

}  // namespace host::detail
