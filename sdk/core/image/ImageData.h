//=============================================================================
// Image internals: what an image holds, and how the stream hands one out.
//=============================================================================
#ifndef CORV_IMAGE_DATA_H
#define CORV_IMAGE_DATA_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>

#include "Image.h"
#include "image/ChunkDataAccess.h"
#include "ImageStatistics.h"
#include "imaging/Imaging.h"

namespace Corvantis
{
    struct Image::ImageData
    {
        // pixel memory: owned (memory) or borrowed (user buffer, kept valid by its owner)
        std::shared_ptr<void> memory;
        uint8_t* data = nullptr;
        size_t bufferSize = 0;
        size_t width = 0, height = 0, xOffset = 0, yOffset = 0;
        size_t xPadding = 0, yPadding = 0;
        int pixelFormat = 0;
        uint64_t id = 0, frameId = 0, timeStamp = 0, chunkLayoutId = 0;
        size_t validPayloadSize = 0;
        size_t payloadType = 1;
        ImageStatus status = IMAGE_NO_ERROR;
        ColorProcessingAlgorithm colorProcessing = NO_COLOR_PROCESSING;
        void* privateData = nullptr;
        bool incomplete = false;
        // returns the image's buffer to its stream; run once, by Release() or the last handle
        std::atomic<bool> inUse{false};
        std::function<void()> onRelease;
        // chunk data: the values parsed from the payload, until GetChunkData lends out a
        // chunk data object, which holds them from then on
        std::mutex chunkLock;
        std::shared_ptr<const ChunkValues> chunkValues;
        ChunkData* chunkData = nullptr;
        ~ImageData();
    };

    struct ImageStatistics::StatisticsData
    {
        bool enabled[NUM_STATISTICS_CHANNELS] = {};
        Imaging::ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS];
    };

    /** SDK-internal access to images. */
    struct ImageAccess
    {
        static std::shared_ptr<Image> Create();
        static Image::ImageData& Data(Image& img) { return *img.m_pImageData; }
        static const Image::ImageData& Data(const Image& img) { return *img.m_pImageData; }
        /** A handle whose last copy releases the image back to its stream. */
        static ImagePtr MakeHandle(const std::shared_ptr<Image>& img);
        /** The image's pixels as a view of the imaging core. */
        static Imaging::ConstView View(const Image& img);
        /** Gives the image the chunk values parsed from its payload. */
        static void SetChunkValues(Image& img, ChunkValues values);
        static void SetChunkValues(Image& img, std::shared_ptr<const ChunkValues> values);
        /** The concrete image behind a handle; throws for an empty handle. */
        static Image& From(const ImagePtr& handle, const char* what);
    };
} // namespace Corvantis

#endif // CORV_IMAGE_DATA_H
