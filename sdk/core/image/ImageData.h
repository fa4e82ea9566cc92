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
#include "image/ImageLocks.h"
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
        // An acquired image's pixels are its stream's buffer until Release hands the
        // buffer back; after that they are gone and reading them is refused.  A call
        // reading the pixels holds them (ImageAccess::PixelHold): a Release meanwhile
        // hands the buffer back once the last such call is over.  The pixel members
        // (memory, data, geometry) change under holdLock.
        std::mutex& holdLock = ImageLocks::For(this, ImageLocks::PIXELS);
        unsigned readers = 0;
        // the pixels are the acquisition's: the stream's buffer, or the copy of it that
        // replaced the buffer (onRelease then ran already); Release takes them
        bool streamPixels = false;
        bool handedBack = false;   // Release gave the buffer back (a second one is refused)
        bool pixelsGone = false;   // ... and the pixels with it
        bool handBackDue = false;  // Release came while calls held the pixels
        // chunk data: the values parsed from the payload, until GetChunkData lends out a
        // chunk data object, which holds them from then on
        std::mutex& chunkLock = ImageLocks::For(this, ImageLocks::CHUNKS);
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
        /**
         * Gives an acquired image's buffer back to its stream: true when it did, false
         * when the image holds none (never acquired, or given back before: with
         * refuseTwice that throws the SDK's error for a released image).
         */
        static bool GiveBack(Image& img, bool refuseTwice);
        /** Throws the SDK's error for an image whose pixels went back with its buffer. */
        static void CheckPixels(const Image& img);
        /**
         * An acquired image that someone other than the caller still holds, whose buffer
         * its stream needs back (the handler it was given to failed, and the report of the
         * failure may keep the image while it waits): its pixels move to memory of its own
         * and the buffer goes back to the stream.  The image reads as before (frame ID,
         * size, pixels, in use until Release).  True when it did; false for an image that
         * holds no buffer of its stream, and when there is no memory for the copy (the
         * image then keeps its buffer).
         */
        static bool HandBackBuffer(Image& img);

        /** The pixels of an image, held for reading; throws for an image whose pixels went back. */
        class PixelHold
        {
          public:
            explicit PixelHold(const Image& img);
            ~PixelHold();
            PixelHold(const PixelHold&) = delete;
            PixelHold& operator=(const PixelHold&) = delete;
            /** The pixels as a view of the imaging core (throws for an unknown format). */
            Imaging::ConstView View() const;
            const uint8_t* Data() const { return m_data; }
            size_t Size() const { return m_size; }

          private:
            Image::ImageData& m_d;
            std::shared_ptr<void> m_memory; // kept while the image may replace its own
            const uint8_t* m_data;
            size_t m_size;
            size_t m_width, m_height, m_xPadding, m_yPadding;
            int m_pixelFormat;
        };
    };

    /**
     * The binding layer's hold on an SDK image's pixels while it copies them: the data
     * and size to copy; throws for an image whose pixels went back to its stream; an
     * empty result (data null) for an image the SDK did not make.
     */
    std::shared_ptr<const void> HoldImagePixels(const IImage* image, const void** data, size_t* size);
} // namespace Corvantis

#endif // CORV_IMAGE_DATA_H
