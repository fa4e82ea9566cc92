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
#include "imaging/KernelRows.h"
#include "imaging/Parallel.h"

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

        CORV_KERNEL void PatternRowGrey(uint8_t* row, uint32_t w, uint8_t start)
        {
            for (uint32_t x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(start + x);
        }

        CORV_KERNEL void PatternRowMosaic(uint8_t* row, uint32_t w, uint32_t offsetX, uint32_t Y, uint32_t t, int even,
                                          int odd, uint8_t green)
        {
            for (uint32_t x = 0; x < w; ++x)
            {
                const uint32_t X = x + offsetX;
                const int c = (x & 1) ? odd : even;
                const uint8_t r = static_cast<uint8_t>(X + 2 * t);
                const uint8_t b = static_cast<uint8_t>(((X + Y) >> 1) + 3 * t);
                row[x] = c == 0 ? r : (c == 1 ? green : b);
            }
        }

        CORV_KERNEL void PatternRowColor(uint8_t* row, uint32_t w, uint32_t offsetX, uint32_t Y, uint32_t t, uint32_t nc,
                                         int iR, int iB)
        {
            const uint8_t green = static_cast<uint8_t>(Y + t);
            for (uint32_t x = 0; x < w; ++x)
            {
                const uint32_t X = x + offsetX;
                uint8_t* p = row + static_cast<size_t>(x) * nc;
                p[iR] = static_cast<uint8_t>(X + 2 * t);
                p[1] = green;
                p[iB] = static_cast<uint8_t>(((X + Y) >> 1) + 3 * t);
                if (nc == 4) p[3] = 0xFF;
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

            const bool colour8 = (f.family == Family::RGB || f.family == Family::BGR || f.family == Family::RGBa ||
                                  f.family == Family::BGRa) &&
                                 f.packing == Packing::Unpacked && f.bitsPerComponent == 8;
            if (((f.family == Family::Mono || mosaic) && f.packing == Packing::Unpacked && f.bitsPerComponent == 8) ||
                colour8)
            {
                // the 8-bit formulas modulo 256 need only the low bits of X, Y and t
                const uint32_t t32 = static_cast<uint32_t>(t);
                int iR = 0, iB = 2;
                if (colour8 && f.order[0] == 'B') iR = 2, iB = 0;
                const uint32_t nc = colour8 ? f.numChannels : 1;
                ParallelRows(height, static_cast<uint64_t>(width) * nc, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y)
                    {
                        uint8_t* row = dst + y * rowStride;
                        const uint32_t Y = y + offsetY;
                        const uint8_t green = static_cast<uint8_t>(Y + t32);
                        if (colour8)
                            PatternRowColor(row, width, offsetX, Y, t32, nc, iR, iB);
                        else if (mosaic)
                            PatternRowMosaic(row, width, offsetX, Y, t32, BayerColor(f.bayer, 0, y),
                                             BayerColor(f.bayer, 1, y), green);
                        else
                            PatternRowGrey(row, width, static_cast<uint8_t>(offsetX + Y + t32));
                    }
                });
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
