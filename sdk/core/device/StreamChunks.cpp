//=============================================================================
// Chunk data of the simulated cameras.
//=============================================================================
#include "device/StreamChunks.h"

#include <cstring>

#include "image/ChunkDataAccess.h"
#include "sim/RegisterMap.h"

namespace Corvantis
{
namespace sim
{
    namespace Cam = Sim::CameraRegisters;

    // Copies a camera's chunk registers into a ChunkSettings, then writes each frame's chunk block
    // behind its pixels from that copy alone, so a later register write does not reach frames made
    // with it. ReadChunkSettings fills the copy, ChunkBlockSize tells how much room to leave, and
    // WriteChunkBlock asks ChunkBlockSize again before it touches the buffer.
    static_assert(kSimChunkCount == SIMCHUNK_COUNT, "ChunkSelector entries and chunk records differ");

    ChunkSettings ReadChunkSettings(const RegisterSpace& r)
    {
        ChunkSettings s;
        s.active = r.GetInt(Cam::ChunkModeActive) != 0;
        // With chunk mode off the other fields keep their zero defaults; ChunkBlockSize then gives
        // 0 and WriteChunkBlock returns before reading them.
        if (!s.active)
            return s;
        for (int i = 0; i < kSimChunkCount; ++i)
            s.enabled[i] = r.SelectedInt(Cam::ChunkSelector, i, Cam::ChunkEnable) != 0;
        s.offsetX = r.GetInt(Cam::OffsetX);
        s.offsetY = r.GetInt(Cam::OffsetY);
        s.width = r.GetInt(Cam::Width);
        s.height = r.GetInt(Cam::Height);
        s.pixelFormat = r.GetInt(Cam::PixelFormat);
        s.sequencerSetActive = r.GetInt(Cam::SequencerSetActive);
        s.lineStatusAll = r.GetInt(Cam::LineStatusAll);
        s.exposureTime = r.GetFloat(Cam::ExposureTime);
        s.gain = r.GetFloat(Cam::Gain);
        s.blackLevel = r.GetFloat(Cam::BlackLevel);
        return s;
    }

    size_t ChunkBlockSize(const ChunkSettings& s)
    {
        // A fixed size, whichever chunks are enabled, so switching a single chunk does not change
        // the payload.
        return s.active ? (size_t)Cam::kChunkDataSize : 0;
    }

    void WriteChunkBlock(const ChunkSettings& s, uint64_t frameId, uint64_t timeStamp, uint8_t* buffer,
                         size_t pixelBytes, size_t size)
    {
        const size_t blockSize = ChunkBlockSize(s);
        // pixelBytes > size is tested before the unsigned subtraction: 120 pixel bytes in a
        // 100-byte buffer would wrap to a huge remainder and pass.
        if (!blockSize || !buffer || pixelBytes > size || size - pixelBytes < blockSize)
            return;
        uint8_t* out = buffer + pixelBytes;
        // Clears what an earlier frame left in the buffer, since disabled chunks write no record.
        std::memset(out, 0, blockSize);
        size_t off = 0;
        for (int c = 0; c < kSimChunkCount; ++c)
        {
            if (!s.enabled[c])
                continue;
            int64_t i = 0;
            double f = 0;
            switch (c)
            {
            case SIMCHUNK_Image: i = (int64_t)pixelBytes; break;
            case SIMCHUNK_CRC: i = (int64_t)ChunkPixelCRC(buffer, pixelBytes); break;
            case SIMCHUNK_FrameID: i = (int64_t)frameId; break;
            case SIMCHUNK_OffsetX: i = s.offsetX; break;
            case SIMCHUNK_OffsetY: i = s.offsetY; break;
            case SIMCHUNK_Width: i = s.width; break;
            case SIMCHUNK_Height: i = s.height; break;
            case SIMCHUNK_ExposureTime: f = s.exposureTime; break;
            case SIMCHUNK_Gain: f = s.gain; break;
            case SIMCHUNK_BlackLevel: f = s.blackLevel; break;
            case SIMCHUNK_PixelFormat: i = s.pixelFormat; break;
            case SIMCHUNK_Timestamp: i = (int64_t)timeStamp; break;
            case SIMCHUNK_SequencerSetActive: i = s.sequencerSetActive; break;
            case SIMCHUNK_SerialData: i = 0; break; // no serial data arrives
            case SIMCHUNK_ExposureEndLineStatusAll: i = s.lineStatusAll; break;
            default: break;
            }
            // off moves on only here, so records follow in ChunkSelector order and a disabled
            // chunk takes no room.
            off = PutChunkRecord(out, blockSize, off, c, i, f);
        }
    }
} // namespace sim
} // namespace Corvantis
