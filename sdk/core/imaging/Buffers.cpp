// Pixel format look-ups, buffer geometry and the bounds check every kernel uses.
#include <cstring>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    // Tells kernels how many bytes a row takes, describes buffers as views, and checks that a
    // buffer can hold its image. MinRowBytes is the base: strides, image sizes and the bounds
    // check are derived from it. The Make functions fill in a view without testing pointer or
    // size, so CheckView has to run before rows are touched. Errors leave as the SDK's exception,
    // carrying the place and function passed in.
    void Fail(Error code, const std::string& msg, const char* file, int line, const char* func)
    {
        throw ::Corvantis::Exception(line, file, func, msg.c_str(), code);
    }

    void FailOutOfMemory(const char* func)
    {
        throw ::Corvantis::Exception(__LINE__, __FILE__, func, "Unable to allocate memory.", CORVANTIS_ERR_OUT_OF_MEMORY);
    }

    // A null `what` adds nothing to the message; std::string could not be built from it.
    void FailForeign(const char* func, const char* what)
    {
        std::string msg = std::string("Image processing failed: ") + (what ? what : "");
        throw ::Corvantis::Exception(__LINE__, __FILE__, func, msg.c_str(), CORVANTIS_ERR_ERROR);
    }

    // The throwing form of FindPixelFormat, for callers that cannot go on without the format.
    const PixelFormatInfo& GetPixelFormatInfo(int format)
    {
        const PixelFormatInfo* f = FindPixelFormat(format);
        if (!f) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Unknown pixel format " + std::to_string(format) + ".");
        return *f;
    }

    // A linear, case-sensitive search over the format values from 0 up; null for a null or unknown
    // name.
    const PixelFormatInfo* FindPixelFormatByName(const char* name)
    {
        if (!name) return nullptr;
        for (size_t i = 0; i < PixelFormatCount(); ++i)
        {
            const PixelFormatInfo* f = FindPixelFormat(static_cast<int>(i));
            if (std::strcmp(f->name, name) == 0) return f;
        }
        return nullptr;
    }

    // Rounded up to whole bytes: 5 pixels of 12 bits are 60 bits, so 8 bytes.
    size_t MinRowBytes(PixelFormatEnums format, uint32_t width)
    {
        const PixelFormatInfo& f = GetPixelFormatInfo(format);
        uint64_t bits;
        if (f.family == Family::YUV)
        {
            // YUV rows hold whole groups: 5 pixels in groups of 2 take 3 groups, which at four
            // 8-bit samples each are 12 bytes.
            uint64_t groups = (static_cast<uint64_t>(width) + f.pixelsPerGroup - 1) / f.pixelsPerGroup;
            // Unpacked samples deeper than 8 bits fill two bytes each.
            uint64_t sampleBits = f.packing == Packing::BitPacked ? f.bitsPerComponent : (f.bitsPerComponent > 8 ? 16 : 8);
            bits = groups * std::strlen(f.order) * sampleBits;
        }
        else
        {
            bits = static_cast<uint64_t>(width) * f.bitsPerPixel;
        }
        return static_cast<size_t>((bits + 7) / 8);
    }

    // A stride of 0 means not set. One that is set already includes the padding, so xPadding is
    // not added again.
    size_t Geometry::Stride() const
    {
        return stride ? stride : MinRowBytes(format, width) + xPadding;
    }

    // Counts the last row with its padding, so this can exceed what CheckView demands.
    size_t Geometry::ImageSize() const
    {
        return Stride() * height + yPadding;
    }

    Geometry MakeGeometry(PixelFormatEnums format, uint32_t width, uint32_t height, size_t xPadding, size_t yPadding)
    {
        Geometry g;
        g.format = format;
        g.width = width;
        g.height = height;
        g.xPadding = xPadding;
        g.yPadding = yPadding;
        g.stride = MinRowBytes(format, width) + xPadding;
        return g;
    }

    // The assignment through the base copies only the geometry; data and size are set separately.
    ConstView MakeConstView(const Geometry& g, const void* data, size_t size)
    {
        ConstView v;
        static_cast<Geometry&>(v) = g;
        v.data = static_cast<const uint8_t*>(data);
        v.size = size;
        return v;
    }

    MutableView MakeMutableView(const Geometry& g, void* data, size_t size)
    {
        MutableView v;
        static_cast<Geometry&>(v) = g;
        v.data = static_cast<uint8_t*>(data);
        v.size = size;
        return v;
    }

    void CheckView(const Geometry& g, const void* data, size_t size)
    {
        // Called for its throw on an unknown format.
        GetPixelFormatInfo(g.format);
        // An empty image passes, even with a null buffer.
        if (g.width == 0 || g.height == 0) return;
        size_t row = MinRowBytes(g.format, g.width);
        size_t stride = g.Stride();
        if (stride < row)
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The row stride " + std::to_string(stride) +
                                                           " is smaller than one row of " + std::to_string(row) + " bytes.");
        // The last row needs no padding: stride 16, row 10 and height 3 need 2 * 16 + 10 = 42
        // bytes. An overflow must be caught here, since a wrapped value would look small and pass
        // the size test.
        size_t need;
        if (__builtin_mul_overflow(stride, static_cast<size_t>(g.height - 1), &need) || __builtin_add_overflow(need, row, &need))
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image is too large.");
        if (!data)
            IMG_THROW(CORVANTIS_ERR_INVALID_BUFFER, "The image has no buffer.");
        if (size < need)
            IMG_THROW(CORVANTIS_ERR_BUFFER_TOO_SMALL, "The image buffer holds " + std::to_string(size) + " bytes; the image needs " +
                                                          std::to_string(need) + ".");
    }
} // namespace Imaging
} // namespace Corvantis
