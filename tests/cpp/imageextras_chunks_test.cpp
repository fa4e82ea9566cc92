// The chunk block of the simulated cameras: written, parsed, refused when malformed; the
// chunk data images lend out, and what stays of it once they are gone.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "device/StreamChunks.h"
#include "genapi/Engine.h"
#include "image/ChunkDataAccess.h"
#include "unit.h"

using namespace Corvantis;

TEST(chunk_block_round_trip)
{
    sim::ChunkSettings s;
    s.active = true;
    s.enabled[SIMCHUNK_FrameID] = s.enabled[SIMCHUNK_Gain] = s.enabled[SIMCHUNK_CRC] = true;
    s.gain = 3.25;
    std::vector<uint8_t> buf(16 + sim::ChunkBlockSize(s), 0xAB);
    for (size_t i = 0; i < 16; ++i)
        buf[i] = (uint8_t)i;
    sim::WriteChunkBlock(s, (1ull << 40) + 5, 7, buf.data(), 16, buf.size());
    for (size_t i = 0; i < 16; ++i)
        CHECK_EQ((int)buf[i], (int)i); // the pixels are left alone
    const ChunkValues v = ParseChunkBlock(buf.data() + 16, buf.size() - 16);
    CHECK_EQ(v.ints[CHUNK_FrameID], (int64_t)((1ull << 40) + 5));
    CHECK_EQ(v.floats[CHUNK_Gain], 3.25);
    CHECK(v.crcPresent);
    CHECK_EQ(v.ints[CHUNK_CRC], (int64_t)ChunkPixelCRC(buf.data(), 16));
    CHECK_EQ(v.ints[CHUNK_Timestamp], (int64_t)0); // not enabled

    // a block that does not fit after the pixels is not written
    std::vector<uint8_t> small(20, 0xCD);
    sim::WriteChunkBlock(s, 1, 1, small.data(), 16, small.size());
    CHECK_EQ((int)small[19], 0xCD);
}

TEST(chunk_block_malformed_is_refused)
{
    uint8_t block[32] = {};
    block[0] = 200; // no such chunk
    block[4] = 8;
    CHECK_THROWS_CODE(ParseChunkBlock(block, sizeof block), CORVANTIS_ERR_PARSING_CHUNK_DATA);
    block[0] = 3;
    block[4] = 4; // a value of the wrong length
    CHECK_THROWS_CODE(ParseChunkBlock(block, sizeof block), CORVANTIS_ERR_PARSING_CHUNK_DATA);
    // an empty block, or one shorter than a record, holds nothing
    CHECK_EQ(ParseChunkBlock(block, 8).ints[CHUNK_FrameID], (int64_t)0);
    CHECK_EQ(ParseChunkBlock(nullptr, 0).ints[CHUNK_FrameID], (int64_t)0);
}

TEST(chunk_data_retired_shell_refuses_calls)
{
    ChunkValues v;
    v.ints[CHUNK_Width] = 640;
    ChunkData* c = ChunkDataAccess::Lend(std::make_shared<const ChunkValues>(v));
    CHECK(c->IsOwnedByImage());
    CHECK_EQ(c->GetWidth(), (int64_t)640);
    ChunkDataAccess::Retire(c); // its image is gone: an empty shell stays while its page lives
    CHECK(c->IsOwnedByImage());
    CHECK_THROWS_CODE(c->GetWidth(), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(ChunkData(*c), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(ChunkDataAccess::SetValues(*c, v), CORVANTIS_ERR_INVALID_HANDLE);
    // the stand-in for shells whose page went back answers alike
    ChunkData* r = RetiredChunkData();
    CHECK(r == RetiredChunkData() && r->IsOwnedByImage());
    CHECK_THROWS_CODE(r->GetGain(), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(r->GetInferenceBoundingBoxResult(), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(ChunkData(*r), CORVANTIS_ERR_INVALID_HANDLE);
}

TEST(chunk_data_pages_go_back_once_all_their_shells_are_retired)
{
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    auto pageOf = [page](const void* p) { return (uintptr_t)p / page; };
    // lend until two pages are full and a third has begun
    std::vector<ChunkData*> lent{ChunkDataAccess::Lend(nullptr)};
    size_t pages = 1;
    while (pages < 3)
    {
        lent.push_back(ChunkDataAccess::Lend(nullptr));
        if (pageOf(lent.back()) != pageOf(lent[lent.size() - 2]))
            ++pages;
    }
    CHECK_EQ(lent.front()->GetWidth(), (int64_t)0);
    std::set<ChunkData*> seen(lent.begin(), lent.end());
    CHECK_EQ(seen.size(), lent.size());
    const uintptr_t first = pageOf(lent.front()), last = pageOf(lent.back());
    // one shell of a full page keeps the page; the last one lets it go
    ChunkData* keeper = nullptr;
    for (ChunkData* c : lent)
        if (pageOf(c) != last && pageOf(c) != first)
            keeper = c;
    for (ChunkData* c : lent)
        if (pageOf(c) != last && c != keeper)
            ChunkDataAccess::Retire(c);
    CHECK(GenApi::Engine::IsReleased(lent.front()));
    CHECK(!GenApi::Engine::IsReleased(keeper));
    CHECK_EQ(keeper->GetWidth(), (int64_t)0);
    ChunkDataAccess::Retire(keeper);
    CHECK(GenApi::Engine::IsReleased(keeper));
    // the page being filled stays while it has room, its live objects untouched
    for (ChunkData* c : lent)
        if (pageOf(c) == last)
        {
            CHECK(!GenApi::Engine::IsReleased(c));
            CHECK_EQ(c->GetHeight(), (int64_t)0);
            ChunkDataAccess::Retire(c);
        }
    CHECK(!GenApi::Engine::IsReleased(lent.back()));
    // none of the addresses comes back
    for (int i = 0; i < 200; ++i)
    {
        ChunkData* c = ChunkDataAccess::Lend(nullptr);
        CHECK(!seen.count(c));
        ChunkDataAccess::Retire(c);
    }
}

TEST(chunk_data_released_while_a_call_is_pinned_stays_mapped_until_it_ends)
{
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    auto pageOf = [page](const void* p) { return (uintptr_t)p / page; };
    // a full page of lent chunk data, and the first object of the next
    std::vector<ChunkData*> lent{ChunkDataAccess::Lend(nullptr)};
    while (pageOf(lent.back()) == pageOf(lent.front()))
        lent.push_back(ChunkDataAccess::Lend(nullptr));
    ChunkData* next = lent.back();
    lent.pop_back();
    ChunkData* c = lent.front();
    // a call checks the address, then the page's last image ends on another thread
    GenApi::Engine::PinPages();
    CHECK(!GenApi::Engine::IsReleased(c));
    std::thread([&] {
        for (ChunkData* l : lent)
            ChunkDataAccess::Retire(l);
    }).join();
    CHECK(GenApi::Engine::IsReleased(c));
    CHECK_THROWS_CODE(c->GetWidth(), CORVANTIS_ERR_INVALID_HANDLE); // the shell is still there
    GenApi::Engine::UnpinPages();
    // now the page has gone back to the system, range and all
    unsigned char resident = 0;
    CHECK_EQ(mincore(reinterpret_cast<void*>(pageOf(c) * page), page, &resident), -1);
    CHECK_EQ(errno, ENOMEM);
    ChunkDataAccess::Retire(next);
}

TEST(chunk_data_made_by_a_caller_lives_in_pages_and_a_stale_reference_is_refused)
{
    // the system may map memory of its own where released pages were: chunk data made
    // anywhere but in pages of the SDK could sit there and pass for released
    ChunkData* c = new ChunkData;
    ChunkData* copy = new ChunkData(*c);
    for (ChunkData* d : {c, copy})
    {
        CHECK(GenApi::Engine::IsPageMemory(d));
        CHECK(!GenApi::Engine::IsReleased(d));
        CHECK(!d->IsOwnedByImage());
    }
    delete c;
    CHECK(GenApi::Engine::IsReleased(c));
    CHECK(!GenApi::Engine::IsReleased(copy));
    delete copy;
    CHECK(GenApi::Engine::IsReleased(copy));
}
