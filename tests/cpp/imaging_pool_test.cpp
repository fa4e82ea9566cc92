// The pool of recently freed image blocks: reuse by size, its bound, release.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/Imaging.h"
#include "unit.h"

using namespace Corvantis::Imaging;

namespace
{
    size_t Kept()
    {
        size_t blocks = 0, bytes = 0;
        PooledBlocks(blocks, bytes);
        return blocks;
    }

    size_t KeptBytes()
    {
        size_t blocks = 0, bytes = 0;
        PooledBlocks(blocks, bytes);
        return bytes;
    }
} // namespace

TEST(imaging_pool_gives_a_block_back_to_the_next_taker_of_its_size)
{
    ReleasePooledBlocks();
    const size_t mb = 1u << 20;
    uint8_t* a = static_cast<uint8_t*>(TakeBlock(mb));
    CHECK(a != nullptr);
    CHECK_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    std::memset(a, 0x5A, mb);
    GiveBlock(a, mb);
    // another size does not get it; small blocks are never kept
    void* other = TakeBlock(mb + 4096);
    void* small = TakeBlock(1000);
    CHECK(other != a && small != nullptr);
    GiveBlock(small, 1000);
#if !defined(__SANITIZE_ADDRESS__)
    CHECK_EQ(Kept(), 1u);
    uint8_t* again = static_cast<uint8_t*>(TakeBlock(mb));
    CHECK(again == a);
    CHECK_EQ(Kept(), 0u);
    // vector code may read a little past the last byte of a block
    volatile uint8_t past = again[mb + 200];
    (void)past;
#else
    // under the sanitizer nothing is kept: reads past a block are reported
    CHECK_EQ(Kept(), 0u);
    uint8_t* again = static_cast<uint8_t*>(TakeBlock(mb));
#endif
    GiveBlock(again, mb);
    GiveBlock(other, mb + 4096);
    ReleasePooledBlocks();
    CHECK_EQ(Kept(), 0u);
    CHECK_EQ(KeptBytes(), 0u);
}

TEST(imaging_pool_keeps_a_bounded_number_of_bytes_and_blocks)
{
    ReleasePooledBlocks();
    for (size_t size : {size_t(1) << 20, size_t(48) << 20})
    {
        std::vector<void*> taken;
        for (int i = 0; i < 24; ++i)
        {
            taken.push_back(TakeBlock(size));
            CHECK(taken.back() != nullptr);
        }
        for (void* p : taken) GiveBlock(p, size);
        CHECK(Kept() <= 16);
        CHECK(KeptBytes() <= size_t(160) << 20);
        CHECK_EQ(KeptBytes(), Kept() * size);
        ReleasePooledBlocks();
    }
    // a block larger than the whole bound is never kept
    void* huge = TakeBlock(size_t(200) << 20);
    CHECK(huge != nullptr);
    GiveBlock(huge, size_t(200) << 20);
    CHECK_EQ(Kept(), 0u);
}
