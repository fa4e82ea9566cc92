//=============================================================================
// Corvantis SDK - image
//=============================================================================
#ifndef CORVANTIS_IMAGE_H
#define CORVANTIS_IMAGE_H

#include "Interface/IImage.h"
#include "ImagePtr.h"

namespace Corvantis
{
    /** The SDK's image. */
    class Image : public IImage
    {
      public:
        /**
         * Creates an empty image.
         */
        static ImagePtr Create();

        /**
         * Creates a new image copied from another image: a deep copy of its data and members.
         */
        static ImagePtr Create(const ImagePtr image);

        /**
         * Creates an image of the given size, offsets and pixel format.  The image holds its own
         * copy of the pixel data read from pData, which must hold the whole image.
         */
        static ImagePtr Create(size_t width, size_t height, size_t offsetX, size_t offsetY,
                               PixelFormatEnums pixelFormat, void* pData);

        virtual ~Image();

        /**
         * Returns the colour processing algorithm used to produce this image.
         */
        ColorProcessingAlgorithm GetColorProcessing() const;

        /**
         * Converts the image to the given pixel format into a new image.
         */
        ImagePtr Convert(PixelFormatEnums format, ColorProcessingAlgorithm colorAlgorithm = DEFAULT) const;

        /**
         * Converts the image to the given pixel format into the destination image.
         */
        void Convert(ImagePtr destinationImage, PixelFormatEnums format,
                     ColorProcessingAlgorithm colorAlgorithm = DEFAULT) const;

        /**
         * Sets new dimensions and pixel format; the image gets a zeroed buffer of its own.
         */
        void ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY, PixelFormatEnums pixelFormat);

        /**
         * Sets new dimensions and pixel format and copies the pixel data from pData, which must
         * hold the whole image.
         */
        void ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY, PixelFormatEnums pixelFormat,
                        void* pData);

        /**
         * Gives the image back to its stream.  Every image taken with GetNextImage must be released
         * before acquisition ends.
         */
        void Release();

        /**
         * Returns a unique ID of the image within its stream.
         */
        uint64_t GetID() const;

        /**
         * Returns a pointer to the image data.
         */
        void* GetData() const;

        /**
         * Returns the user data pointer associated with the image.  The pointer may be invalid once
         * the buffer or the image is released.
         */
        void* GetPrivateData() const;

        float GetDataAbsoluteMax() const;

        float GetDataAbsoluteMin() const;

        /**
         * Returns the size of the image's buffer in bytes.
         */
        size_t GetBufferSize() const;

        /**
         * Makes this image's contents and members equal to those of the source image, without
         * sharing a buffer.
         */
        void DeepCopy(const ImagePtr pSrcImage);

        /**
         * Returns the width of the image in pixels.
         */
        size_t GetWidth() const;

        /**
         * Returns the height of the image in pixels.
         */
        size_t GetHeight() const;

        /**
         * Returns the number of bytes per row.
         */
        size_t GetStride() const;

        /**
         * Returns the number of bits per pixel.
         */
        size_t GetBitsPerPixel() const;

        size_t GetNumChannels() const;

        /**
         * Returns the x offset of the region of interest in pixels.
         */
        size_t GetXOffset() const;

        /**
         * Returns the y offset of the region of interest in pixels.
         */
        size_t GetYOffset() const;

        /**
         * Returns the number of bytes at the end of each line.
         */
        size_t GetXPadding() const;

        /**
         * Returns the number of bytes at the end of the image.
         */
        size_t GetYPadding() const;

        /**
         * Returns the frame ID.
         */
        uint64_t GetFrameID() const;

        /**
         * Returns the device-specific payload type that was transmitted.
         */
        size_t GetPayloadType() const;

        /**
         * Returns the transport layer's payload type.
         */
        PayloadTypeInfoIDs GetTLPayloadType() const;

        /**
         * Returns the transport layer's pixel format, to be read in its namespace.
         */
        uint64_t GetTLPixelFormat() const;

        /**
         * Returns the namespace of the transport layer's pixel format.
         */
        PixelFormatNamespaceID GetTLPixelFormatNamespace() const;

        /**
         * Returns the standard feature name of the pixel format.
         */
        GenICam::gcstring GetPixelFormatName() const;

        /**
         * Returns the pixel format.
         */
        PixelFormatEnums GetPixelFormat() const;

        PixelFormatIntType GetPixelFormatIntType() const;

        /**
         * Returns true when the transport layer received less data than it requested.
         */
        bool IsIncomplete() const;

        /**
         * Returns the number of bytes of valid payload read from the device; 0 for an image the
         * user created.
         */
        size_t GetValidPayloadSize() const;

        /**
         * Returns the ID of the chunk data layout.
         */
        uint64_t GetChunkLayoutId() const;

        /**
         * Returns the time stamp in nanoseconds.
         */
        uint64_t GetTimeStamp() const;

        /**
         * Saves the image to the specified file name with the file format specified.
         */
        void Save(const char* pFilename, ImageFileFormat format = FROM_FILE_EXT);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, PNGOption& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, PPMOption& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, PGMOption& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, TIFFOption& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, JPEGOption& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, JPG2Option& pOption);

        /**
         * Saves the image to the specified file name with the options specified.
         */
        void Save(const char* pFilename, BMPOption& pOption);

        /**
         * Returns a reference to the chunk data of the image. No ownership is
         * transfered, the chunk data interface reference is valid until
         * Image::Release() is called on this image.
         */
        const ChunkData& GetChunkData() const;

        /**
         * Calculates the statistics of the channels enabled in pStatistics.
         */
        void CalculateStatistics(ImageStatistics& pStatistics);

        /**
         * Returns true when the image carries a CRC checksum in its chunk data.
         */
        bool HasCRC() const;

        /**
         * Returns true when the computed checksum matches the image's CRC.
         */
        bool CheckCRC() const;

        /**
         * Returns the size of the image in bytes.
         */
        size_t GetImageSize() const;

        /**
         * Returns true while the stream still uses the image.
         */
        bool IsInUse();

        /**
         * Returns the data-integrity status of an image from GetNextImage.
         */
        ImageStatus GetImageStatus() const;

        const void* GetImageData() const;

        /**
         * Returns the default colour processing algorithm, used when a conversion is given DEFAULT.
         */
        static ColorProcessingAlgorithm GetDefaultColorProcessing();

        /**
         * Sets the default colour processing algorithm for all images.
         */
        static void SetDefaultColorProcessing(ColorProcessingAlgorithm colorAlgorithm);

        /**
         * Returns a description of the image status, or null for an unknown status.
         */
        static const char* GetImageStatusDescription(ImageStatus status);

        /**
         * Returns true when the image holds a compressed payload.
         */
        bool IsCompressed() const;

#ifndef SWIG
        /** SDK-internal: the private data. */
        struct ImageData;

        /** SDK-internal: bytes an image of this size and pixel format needs without padding. */
        static size_t RequiredDataSize(size_t width, size_t height, PixelFormatEnums pixelFormat);
#endif

      protected:
        friend struct ImageAccess;
#ifdef SWIG
        struct ImageData;
#endif
        ImageData* m_pImageData;

        Image();

      private:
        Image(const Image&);
        Image& operator=(const Image&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IMAGE_H
