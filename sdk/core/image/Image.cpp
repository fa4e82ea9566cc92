//=============================================================================
// The SDK's image: properties of an acquired image and its release.
//=============================================================================
#include "image/ImageData.h"

#include "device/SimDevices.h"

namespace Corvantis
{
    Image::Image() : m_pImageData(new ImageData) {}

    Image::~Image()
    {
        delete m_pImageData;
    }

    std::shared_ptr<Image> ImageAccess::Create()
    {
        return std::shared_ptr<Image>(new Image);
    }

    ImagePtr ImageAccess::MakeHandle(const std::shared_ptr<Image>& img)
    {
        // The handle's target keeps the image alive; when the last handle goes,
        // an image still in use goes back to its stream.
        std::shared_ptr<Image> keep = img;
        std::shared_ptr<IImage> target(static_cast<IImage*>(img.get()), [keep](IImage*) mutable {
            try
            {
                keep->Release();
            }
            catch (...)
            {
            }
            keep.reset();
        });
        ImagePtr p;
        p.Reset(target);
        return p;
    }

    void Image::Release()
    {
        if (m_pImageData->inUse.exchange(false))
        {
            if (m_pImageData->onRelease)
                m_pImageData->onRelease();
        }
    }

    uint64_t Image::GetID() const { return m_pImageData->id; }
    void* Image::GetData() const { return m_pImageData->data; }
    size_t Image::GetBufferSize() const { return m_pImageData->bufferSize; }
    size_t Image::GetWidth() const { return m_pImageData->width; }
    size_t Image::GetHeight() const { return m_pImageData->height; }

    size_t Image::GetStride() const
    {
        return (m_pImageData->width * GetBitsPerPixel() + 7) / 8 + m_pImageData->xPadding;
    }

    size_t Image::GetBitsPerPixel() const { return sim::Device::BitsPerPixel(m_pImageData->pixelFormat); }

    size_t Image::GetNumChannels() const
    {
        switch (m_pImageData->pixelFormat)
        {
        case PixelFormat_RGB8Packed:
        case PixelFormat_RGB8:
        case PixelFormat_BGR8:
            return 3;
        default:
            return 1;
        }
    }

    size_t Image::GetXOffset() const { return m_pImageData->xOffset; }
    size_t Image::GetYOffset() const { return m_pImageData->yOffset; }
    size_t Image::GetXPadding() const { return m_pImageData->xPadding; }
    size_t Image::GetYPadding() const { return m_pImageData->yPadding; }
    uint64_t Image::GetFrameID() const { return m_pImageData->frameId; }
    size_t Image::GetPayloadType() const { return m_pImageData->payloadType; }

    GenICam::gcstring Image::GetPixelFormatName() const
    {
        return GenICam::gcstring(sim::Device::PixelFormatName(m_pImageData->pixelFormat));
    }

    PixelFormatEnums Image::GetPixelFormat() const { return static_cast<PixelFormatEnums>(m_pImageData->pixelFormat); }
    bool Image::IsIncomplete() const { return m_pImageData->incomplete; }
    size_t Image::GetValidPayloadSize() const { return m_pImageData->validPayloadSize; }
    uint64_t Image::GetTimeStamp() const { return m_pImageData->timeStamp; }

    size_t Image::GetImageSize() const { return GetStride() * m_pImageData->height + m_pImageData->yPadding; }

    bool Image::IsInUse() { return m_pImageData->inUse.load(); }
    ImageStatus Image::GetImageStatus() const { return m_pImageData->status; }
} // namespace Corvantis
