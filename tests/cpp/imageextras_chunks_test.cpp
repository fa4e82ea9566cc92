// The chunk block of the simulated cameras: written, parsed, refused when malformed.
#include <cstring>
#include <vector>

#include "device/StreamChunks.h"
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
    ChunkData* c = new ChunkData;
    ChunkValues v;
    v.ints[CHUNK_Width] = 640;
    ChunkDataAccess::SetValues(*c, v);
    CHECK_EQ(c->GetWidth(), (int64_t)640);
    ChunkDataAccess::Retire(c, true); // lent out: kept as a shell
    CHECK_THROWS_CODE(c->GetWidth(), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(ChunkData(*c), CORVANTIS_ERR_INVALID_HANDLE);
    CHECK_THROWS_CODE(ChunkDataAccess::SetValues(*c, v), CORVANTIS_ERR_INVALID_HANDLE);
}
