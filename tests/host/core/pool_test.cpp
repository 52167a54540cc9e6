// The small-object pools: slots never overlap, keep their alignment, survive their neighbours' reuse, give their
// slabs back when empty and stay sound under two threads.
#include "host/core/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using host::detail::poolAllocate;
using host::detail::poolFree;

struct Block {
    unsigned char* p;
    std::size_t bytes;
    unsigned char mark;
};

Block make(std::size_t bytes, unsigned char mark) {
    auto* p = static_cast<unsigned char*>(poolAllocate(bytes));
    std::memset(p, mark, bytes);
    return {p, bytes, mark};
}
bool intact(const Block& b) {
    for (std::size_t i = 0; i < b.bytes; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}

// Sizes of one grain, odd ones, an entity's and a body's, the largest pooled and the first that is not.
const std::size_t kSizes[] = {8, 12, 24, 88, 120, 144, 512, 513};

TEST(Pool, SlotsKeepTheirBytesAndAlignmentWhileNeighboursAreFreedAndReused) {
    for (std::size_t bytes : kSizes) {
        SCOPED_TRACE(bytes);
        std::vector<Block> blocks;
        for (int i = 0; i < 3000; ++i) blocks.push_back(make(bytes, static_cast<unsigned char>(i * 7 + 1)));
        for (const Block& b : blocks) {
            const auto at = reinterpret_cast<std::uintptr_t>(b.p);
            EXPECT_EQ(at % (bytes % 16 == 0 ? 16 : 8), 0u);
        }
        // Every other one freed and made again with another mark: the rest must be untouched.
        for (std::size_t i = 0; i < blocks.size(); i += 2) {
            poolFree(blocks[i].p, bytes);
            blocks[i] = make(bytes, static_cast<unsigned char>(blocks[i].mark + 100));
        }
        for (const Block& b : blocks) ASSERT_TRUE(intact(b));
        for (const Block& b : blocks) poolFree(b.p, bytes);
    }
}

#ifdef __GLIBC__
TEST(Pool, EmptySlabsGoBackToTheHeap) {
    if (!host::detail::poolsOn()) GTEST_SKIP() << "the pools are off in this build (AddressSanitizer)";
    auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const std::size_t before = inUse();
    std::vector<void*> many;
    for (int i = 0; i < 20000; ++i) many.push_back(poolAllocate(120));
    const std::size_t peak = inUse();
    EXPECT_GT(peak, before + 20000 * 120);
    for (void* p : many) poolFree(p, 120);
    many.clear();
    many.shrink_to_fit();
    // A size keeps one empty slab for its next use (and so its region), the pools one empty region, and malloc a
    // few of the pieces it cut off its aligned blocks in its thread cache: a few hundred KiB of the 2.4 MiB at most.
    EXPECT_LT(inUse() - before, (peak - before) / 10);
}
#endif

TEST(Pool, TwoThreadsMakeAndFreeAtOnce) {
    auto work = [](unsigned char seed, bool& ok) {
        std::vector<Block> blocks;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 500; ++i) blocks.push_back(make(kSizes[i % 7], static_cast<unsigned char>(seed + i)));
            for (const Block& b : blocks) ok = ok && intact(b);
            for (const Block& b : blocks) poolFree(b.p, b.bytes);
            blocks.clear();
        }
    };
    bool a = true, b = true;
    std::thread other(work, static_cast<unsigned char>(1), std::ref(a));
    work(static_cast<unsigned char>(128), b);
    other.join();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

}  // namespace
