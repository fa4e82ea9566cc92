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
        virtual ~Image();

        void Release();
        uint64_t GetID() const;
        void* GetData() const;
        size_t GetBufferSize() const;
        size_t GetWidth() const;
        size_t GetHeight() const;
        size_t GetStride() const;
        size_t GetBitsPerPixel() const;
        size_t GetNumChannels() const;
        size_t GetXOffset() const;
        size_t GetYOffset() const;
        size_t GetXPadding() const;
        size_t GetYPadding() const;
        uint64_t GetFrameID() const;
        size_t GetPayloadType() const;
        GenICam::gcstring GetPixelFormatName() const;
        PixelFormatEnums GetPixelFormat() const;
        bool IsIncomplete() const;
        size_t GetValidPayloadSize() const;
        uint64_t GetTimeStamp() const;
        size_t GetImageSize() const;
        bool IsInUse();
        ImageStatus GetImageStatus() const;

#ifndef SWIG
        /** SDK-internal: the private data. */
        struct ImageData;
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
