//=============================================================================
// Corvantis SDK - image interface
//=============================================================================
#ifndef CORVANTIS_IIMAGE_H
#define CORVANTIS_IIMAGE_H

#include <cstddef>
#include <cstdint>

#include "CorvantisDefs.h"
#include "CameraDefs.h"
#include "CorvGenApi/GCString.h"

namespace Corvantis
{
    /** An image: acquired from a stream, or created by the application. */
    class IImage
    {
      public:
        virtual ~IImage() {}

        /** Gives an acquired image back to its stream. */
        virtual void Release() = 0;

        /** Unique ID of the image within its stream. */
        virtual uint64_t GetID() const = 0;

        /** The pixel data. */
        virtual void* GetData() const = 0;

        /** Size of the image's buffer in bytes. */
        virtual size_t GetBufferSize() const = 0;

        /** Width in pixels. */
        virtual size_t GetWidth() const = 0;

        /** Height in pixels. */
        virtual size_t GetHeight() const = 0;

        /** Bytes per row. */
        virtual size_t GetStride() const = 0;

        /** Bits per pixel. */
        virtual size_t GetBitsPerPixel() const = 0;

        /** Number of channels. */
        virtual size_t GetNumChannels() const = 0;

        /** X offset of the region of interest in pixels. */
        virtual size_t GetXOffset() const = 0;

        /** Y offset of the region of interest in pixels. */
        virtual size_t GetYOffset() const = 0;

        /** Bytes at the end of each line. */
        virtual size_t GetXPadding() const = 0;

        /** Bytes at the end of the image. */
        virtual size_t GetYPadding() const = 0;

        /** The frame ID. */
        virtual uint64_t GetFrameID() const = 0;

        /** The device-specific payload type that was transmitted. */
        virtual size_t GetPayloadType() const = 0;

        /** The standard feature name of the pixel format. */
        virtual GenICam::gcstring GetPixelFormatName() const = 0;

        /** The pixel format. */
        virtual PixelFormatEnums GetPixelFormat() const = 0;

        /** True when the transport layer received less data than it requested. */
        virtual bool IsIncomplete() const = 0;

        /** Bytes of valid payload read from the device; 0 for a created image. */
        virtual size_t GetValidPayloadSize() const = 0;

        /** The time stamp in nanoseconds. */
        virtual uint64_t GetTimeStamp() const = 0;

        /** Size of the image in bytes. */
        virtual size_t GetImageSize() const = 0;

        /** True while the stream still uses the image. */
        virtual bool IsInUse() = 0;

        /** The data-integrity status of an acquired image. */
        virtual ImageStatus GetImageStatus() const = 0;

      protected:
        IImage() {}
        IImage(const IImage&);
        IImage& operator=(const IImage&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IIMAGE_H
