//=============================================================================
// Chunk data internals: the parsed values, the chunk block a simulated camera
// appends to its payload, and the chunk data that an image lends out.
//=============================================================================
#ifndef CORV_CHUNK_DATA_ACCESS_H
#define CORV_CHUNK_DATA_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ChunkData.h"

namespace Corvantis
{
    /** The chunk values, in the order of the chunk-data getters. */
    enum ChunkValueId
    {
        CHUNK_BlackLevel, CHUNK_FrameID, CHUNK_ExposureTime, CHUNK_Timestamp, CHUNK_ExposureEndLineStatusAll,
        CHUNK_Width, CHUNK_Image, CHUNK_Height, CHUNK_Gain, CHUNK_SequencerSetActive, CHUNK_CRC, CHUNK_OffsetX,
        CHUNK_OffsetY, CHUNK_SerialDataLength, CHUNK_PartSelector, CHUNK_PixelDynamicRangeMin,
        CHUNK_PixelDynamicRangeMax, CHUNK_TimestampLatchValue, CHUNK_LineStatusAll, CHUNK_CounterValue,
        CHUNK_TimerValue, CHUNK_ScanLineSelector, CHUNK_EncoderValue, CHUNK_LinePitch, CHUNK_TransferBlockID,
        CHUNK_TransferQueueCurrentBlockCount, CHUNK_StreamChannelID, CHUNK_Scan3dCoordinateScale,
        CHUNK_Scan3dCoordinateOffset, CHUNK_Scan3dInvalidDataValue, CHUNK_Scan3dAxisMin, CHUNK_Scan3dAxisMax,
        CHUNK_Scan3dTransformValue, CHUNK_Scan3dCoordinateReferenceValue, CHUNK_InferenceFrameId,
        CHUNK_InferenceResult, CHUNK_InferenceConfidence,
        CHUNK_VALUE_COUNT
    };

    /** One chunk value: its feature name (without "Chunk") and whether it is a float. */
    struct ChunkValueInfo
    {
        const char* name;
        bool isFloat;
    };
    const ChunkValueInfo& ChunkInfo(int id);
    /** The id of a value by its name ("ExposureTime"), or -1. */
    int ChunkIdByName(const char* name);

    struct ChunkValues
    {
        int64_t ints[CHUNK_VALUE_COUNT] = {};
        double floats[CHUNK_VALUE_COUNT] = {};
        std::vector<uint8_t> inference; // the bounding-box chunk, unparsed
        bool crcPresent = false;
    };

    struct ChunkDataAccess
    {
        /** The current values; throws when the chunk data was retired. */
        static std::shared_ptr<const ChunkValues> Values(const ChunkData& c);
        /** Values to share (they never change once shared); throws the SDK's error when out of memory. */
        static std::shared_ptr<const ChunkValues> Share(ChunkValues values);
        static void SetValues(ChunkData& c, ChunkValues values);
        static void SetValues(ChunkData& c, std::shared_ptr<const ChunkValues> values);
        /**
         * The chunk data an image lends out (GetChunkData), holding values (none: every
         * value 0).  It is made where no object was before and, once retired, none will be.
         */
        static ChunkData* Lend(std::shared_ptr<const ChunkValues> values);
        /**
         * Ends lent chunk data whose image is gone: its values go, and what stays is an
         * empty shell that answers every call with the SDK's error.  Shells share pages;
         * a page goes back to the system once all its shells are retired, and a reference
         * into it then meets RetiredChunkData() instead (a released address).
         */
        static void Retire(ChunkData* c);
        /** Makes c an empty shell: owned by an image (never deleted by its users), no values. */
        static void MakeShell(ChunkData& c);
    };

    /** The chunk data standing in for retired chunk data that is gone: every call raises. */
    ChunkData* RetiredChunkData();

    // ---- the chunk block of the simulated cameras -------------------------------
    //
    // Appended after the pixels when ChunkModeActive is set; kChunkBlockSize bytes.
    // Records of 16 bytes, little endian: chunk id (uint32, the ChunkSelector entry
    // plus 1), value length (uint32, 8), value (int64 or IEEE-754 double).  A record
    // with id 0 ends the block.

    /** ChunkSelector entries of the simulated camera, by their value. */
    enum SimChunk
    {
        SIMCHUNK_Image, SIMCHUNK_CRC, SIMCHUNK_FrameID, SIMCHUNK_OffsetX, SIMCHUNK_OffsetY, SIMCHUNK_Width,
        SIMCHUNK_Height, SIMCHUNK_ExposureTime, SIMCHUNK_Gain, SIMCHUNK_BlackLevel, SIMCHUNK_PixelFormat,
        SIMCHUNK_Timestamp, SIMCHUNK_SequencerSetActive, SIMCHUNK_SerialData, SIMCHUNK_ExposureEndLineStatusAll,
        SIMCHUNK_COUNT
    };

    /** Writes one record at out[offset]; returns the next offset (unchanged when it does not fit). */
    size_t PutChunkRecord(uint8_t* out, size_t size, size_t offset, int simChunk, int64_t intValue, double floatValue);
    /** The CRC-32 that a CRC chunk carries for these pixel bytes. */
    uint32_t ChunkPixelCRC(const uint8_t* pixels, size_t size);
    /** Parses a chunk block; throws CORVANTIS_ERR_PARSING_CHUNK_DATA for a malformed one. */
    ChunkValues ParseChunkBlock(const uint8_t* block, size_t size);
} // namespace Corvantis

#endif // CORV_CHUNK_DATA_ACCESS_H
