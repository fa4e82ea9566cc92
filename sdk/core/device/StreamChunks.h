//=============================================================================
// Chunk data of the simulated cameras: what the registers ask for when
// acquisition starts, and the chunk block appended to each frame.
//=============================================================================
#ifndef CORV_SIM_STREAM_CHUNKS_H
#define CORV_SIM_STREAM_CHUNKS_H

#include <cstddef>
#include <cstdint>

#include "device/Registers.h"

namespace Corvantis
{
namespace sim
{
    /** Number of ChunkSelector entries of the simulated camera. */
    constexpr int kSimChunkCount = 15;

    struct ChunkSettings
    {
        bool active = false;                 // ChunkModeActive
        bool enabled[kSimChunkCount] = {};   // ChunkEnable per ChunkSelector entry
        int64_t offsetX = 0, offsetY = 0, width = 0, height = 0, pixelFormat = 0;
        int64_t sequencerSetActive = 0, lineStatusAll = 0;
        double exposureTime = 0, gain = 0, blackLevel = 0;
    };

    /** The chunk settings of a camera's registers. */
    ChunkSettings ReadChunkSettings(const RegisterSpace& regs);

    /** Bytes a frame carries after its pixels. */
    size_t ChunkBlockSize(const ChunkSettings& s);

    /**
     * Writes the chunk block of one frame after its pixelBytes pixel bytes (the buffer
     * holds size bytes); nothing when chunk mode is off or the block does not fit.
     */
    void WriteChunkBlock(const ChunkSettings& s, uint64_t frameId, uint64_t timeStamp, uint8_t* buffer,
                         size_t pixelBytes, size_t size);
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_STREAM_CHUNKS_H
