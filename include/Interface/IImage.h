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
#include "ImagePtr.h"

namespace Corvantis
{
    // Used below by reference only, so the name is enough here. Callers of CalculateStatistics
    // need the full definition.
    class ImageStatistics;
    class ChunkData;

    /** An image: acquired from a stream, or created by the application. */
    class IImage
    {
      public:
        virtual ~IImage() {}

        virtual ColorProcessingAlgorithm GetColorProcessing() const = 0;

        // Const, so the result comes back through the new handle. Default arguments follow the
        // static type of the call: an override that declares another default would behave
        // differently when called through IImage.
        virtual ImagePtr Convert(PixelFormatEnums format, ColorProcessingAlgorithm colorAlgorithm = DEFAULT) const = 0;

        // Returns nothing and takes the handle by value, so the result has to reach the caller
        // through the image that destinationImage refers to.
        virtual void Convert(ImagePtr destinationImage, PixelFormatEnums format,
                             ColorProcessingAlgorithm colorAlgorithm = DEFAULT) const = 0;

        virtual void ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY,
                                PixelFormatEnums pixelFormat) = 0;

        // A bare pointer carries no length, so the caller must make the buffer large enough for
        // the geometry and format passed. For example, 640 by 480 at 8 bits per pixel without
        // padding needs 307200 bytes.
        virtual void ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY,
                                PixelFormatEnums pixelFormat, void* pData) = 0;

        virtual void Release() = 0;

        virtual uint64_t GetID() const = 0;

        // Gives a writable pointer even from a const image. GetImageData returns a pointer to
        // const instead, which suits code that only reads.
        virtual void* GetData() const = 0;

        virtual void* GetPrivateData() const = 0;

        virtual float GetDataAbsoluteMax() const = 0;

        virtual float GetDataAbsoluteMin() const = 0;

        virtual size_t GetBufferSize() const = 0;

        virtual void DeepCopy(const ImagePtr pSrcImage) = 0;

        virtual size_t GetWidth() const = 0;

        virtual size_t GetHeight() const = 0;

        virtual size_t GetStride() const = 0;

        // Bits, not bytes, so multiply before dividing by 8. A row of 641 pixels at 12 bits is
        // 7692 bits, or 962 bytes rounded up, whereas 12 / 8 in integers gives 1 and a row of only
        // 641 bytes.
        virtual size_t GetBitsPerPixel() const = 0;

        virtual size_t GetNumChannels() const = 0;

        virtual size_t GetXOffset() const = 0;

        virtual size_t GetYOffset() const = 0;

        virtual size_t GetXPadding() const = 0;

        virtual size_t GetYPadding() const = 0;

        virtual uint64_t GetFrameID() const = 0;

        virtual size_t GetPayloadType() const = 0;

        virtual PayloadTypeInfoIDs GetTLPayloadType() const = 0;

        // A plain number and not a PixelFormatEnums value. Read it together with
        // GetTLPixelFormatNamespace, which says which numbering it belongs to.
        virtual uint64_t GetTLPixelFormat() const = 0;

        virtual PixelFormatNamespaceID GetTLPixelFormatNamespace() const = 0;

        virtual GenICam::gcstring GetPixelFormatName() const = 0;

        virtual PixelFormatEnums GetPixelFormat() const = 0;

        virtual PixelFormatIntType GetPixelFormatIntType() const = 0;

        virtual bool IsIncomplete() const = 0;

        virtual size_t GetValidPayloadSize() const = 0;

        virtual uint64_t GetChunkLayoutId() const = 0;

        virtual uint64_t GetTimeStamp() const = 0;

        virtual void Save(const char* pFilename, ImageFileFormat format = FROM_FILE_EXT) = 0;

        // The type of the option object selects the overload. It is a non-const reference, so a
        // temporary such as PNGOption() does not compile; pass a named variable.
        virtual void Save(const char* pFilename, PNGOption& pOption) = 0;

        virtual void Save(const char* pFilename, PPMOption& pOption) = 0;

        virtual void Save(const char* pFilename, PGMOption& pOption) = 0;

        virtual void Save(const char* pFilename, TIFFOption& pOption) = 0;

        virtual void Save(const char* pFilename, JPEGOption& pOption) = 0;

        virtual void Save(const char* pFilename, JPG2Option& pOption) = 0;

        virtual void Save(const char* pFilename, BMPOption& pOption) = 0;

        // Returned by reference, so no copy is made. Read the values while the image is still
        // held.
        virtual const ChunkData& GetChunkData() const = 0;

        virtual void CalculateStatistics(ImageStatistics& pStatistics) = 0;

        virtual bool HasCRC() const = 0;

        // A bool cannot tell a failed check from an absent CRC, so ask HasCRC first.
        virtual bool CheckCRC() const = 0;

        virtual size_t GetImageSize() const = 0;

        virtual bool IsInUse() = 0;

        virtual ImageStatus GetImageStatus() const = 0;

        virtual const void* GetImageData() const = 0;

        // Static, so it is called without an image and belongs to no single one.
        static ColorProcessingAlgorithm GetDefaultColorProcessing();

        static void SetDefaultColorProcessing(ColorProcessingAlgorithm colorAlgorithm);

      protected:
        IImage() {}
        // Protected, so outside code cannot copy an image object. Share it through ImagePtr, or
        // copy its contents with DeepCopy.
        IImage(const IImage&);
        IImage& operator=(const IImage&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IIMAGE_H
