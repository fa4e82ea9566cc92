// The moving test pattern of the simulated cameras.
//
// At sensor position (X, Y) = (x + offsetX, y + offsetY) of frame t the pattern is,
// in 8-bit terms,
//   grey  = (X + Y + t) mod 256
//   red   = (X + 2t) mod 256
//   green = (Y + t) mod 256
//   blue  = ((X + Y) / 2 + 3t) mod 256
// widened to 16 bits as v * 257 and shifted to the format's depth, so an 8-bit
// format holds exactly these values.  Mono formats carry grey; Bayer formats the
// colour of each site of their mosaic (site order from the image's own origin);
// colour and YUV formats the three colours.
#include <cstring>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        inline uint32_t Grey8(uint64_t X, uint64_t Y, uint64_t t) { return static_cast<uint32_t>((X + Y + t) & 0xFF); }
        inline uint32_t Color8(int c, uint64_t X, uint64_t Y, uint64_t t)
        {
            switch (c)
            {
            case 0: return static_cast<uint32_t>((X + 2 * t) & 0xFF);
            case 1: return static_cast<uint32_t>((Y + t) & 0xFF);
            default: return static_cast<uint32_t>(((X + Y) / 2 + 3 * t) & 0xFF);
            }
        }
    } // namespace

    bool CanRenderTestPattern(PixelFormatEnums format)
    {
        const PixelFormatInfo* f = FindPixelFormat(format);
        return f && HasCodec(*f);
    }

    void RenderTestPattern(uint64_t frameId, PixelFormatEnums format, uint32_t width, uint32_t height, uint32_t offsetX,
                           uint32_t offsetY, uint8_t* dst, size_t dstSize, size_t stride)
    {
        Guarded(__FUNCTION__, [&] {
            const PixelFormatInfo& f = GetPixelFormatInfo(format);
            if (!HasCodec(f))
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED,
                          std::string("The test pattern cannot be rendered in ") + f.name + ".");
            Geometry g = MakeGeometry(format, width, height);
            if (stride) g.stride = stride;
            CheckView(g, dst, dstSize);
            const size_t rowStride = g.Stride();
            const uint64_t t = frameId;
            const bool mosaic = f.family == Family::Bayer;

            if ((f.family == Family::Mono || mosaic) && f.packing == Packing::Unpacked && f.bitsPerComponent == 8)
            {
                for (uint32_t y = 0; y < height; ++y)
                {
                    uint8_t* row = dst + y * rowStride;
                    const uint64_t Y = static_cast<uint64_t>(y) + offsetY;
                    for (uint32_t x = 0; x < width; ++x)
                    {
                        const uint64_t X = static_cast<uint64_t>(x) + offsetX;
                        row[x] = static_cast<uint8_t>(mosaic ? Color8(BayerColor(f.bayer, x, y), X, Y, t) : Grey8(X, Y, t));
                    }
                }
                return;
            }

            // One row at a time through the row encoders.
            const bool single = f.family == Family::Mono || mosaic;
            Plane line;
            line.Reset(width, 1, single ? 1 : 4, 16);
            for (uint32_t y = 0; y < height; ++y)
            {
                const uint64_t Y = static_cast<uint64_t>(y) + offsetY;
                uint16_t* p = line.Row(0);
                for (uint32_t x = 0; x < width; ++x)
                {
                    const uint64_t X = static_cast<uint64_t>(x) + offsetX;
                    if (!single)
                    {
                        for (int c = 0; c < 3; ++c) p[4 * x + c] = static_cast<uint16_t>(Color8(c, X, Y, t) * 257u);
                        p[4 * x + 3] = 0xFFFF;
                    }
                    else if (mosaic)
                        p[x] = static_cast<uint16_t>(Color8(BayerColor(f.bayer, x, y), X, Y, t) * 257u);
                    else
                        p[x] = static_cast<uint16_t>(Grey8(X, Y, t) * 257u);
                }
                Geometry rg = g;
                rg.height = 1;
                uint8_t* row = dst + y * rowStride;
                Encode(line, MakeMutableView(rg, row, dstSize - y * rowStride));
            }
        });
    }
} // namespace Imaging
} // namespace Corvantis
