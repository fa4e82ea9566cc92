/*
 * Test controls of chunk data and inference results: chunk data and bounding-box
 * chunks with chosen contents, for values the simulated cameras never send.
 */
#ifndef CORV_IMAGEEXTRAS_SIM_H
#define CORV_IMAGEEXTRAS_SIM_H

#include <cstdint>
#include <string>

#include "ChunkData.h"
#include "ImagePtr.h"
#include "Inference.h"

namespace CorvSim
{
    /** Sets one chunk value, named as its getter without "Get" ("FrameID", "Gain", ...). */
    void SetChunkInt(Corvantis::ChunkData& chunk, const std::string& name, int64_t value);
    void SetChunkFloat(Corvantis::ChunkData& chunk, const std::string& name, double value);

    /** Sets the bounding-box chunk to the bytes written as hex digits. */
    void SetChunkInference(Corvantis::ChunkData& chunk, const std::string& hex);

    /** A bounding-box chunk, given as hex digits, parsed by the SDK. */
    Corvantis::InferenceBoundingBoxResult ParseInference(const std::string& hex);

    /** Gives the image a copy of the chunk values of chunk. */
    void SetImageChunks(Corvantis::ImagePtr image, const Corvantis::ChunkData& chunk);
}

#endif
