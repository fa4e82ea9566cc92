// Conversion between pixel formats.  The pairs users convert every frame have
// direct kernels (Kernels.h); every other pair takes the generic path: decode
// into a working plane, change the colour model (demosaic, grey, colour, mosaic
// sampling), encode.  The generic path is also the reference of the kernels.
//
// The colour processing algorithm is carried as an integer: callers pass values
// outside the enumeration, which are refused where an algorithm is needed.
#include <cstring>

#include "imaging/Internal.h"
#include "imaging/Kernels.h"
#include "imaging/Parallel.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        bool ValidAlgorithm(int a) { return a >= DEFAULT && a <= WEIGHTED_DIRECTIONAL_FILTER; }

        [[noreturn]] void Unsupported(const PixelFormatInfo& from, const PixelFormatInfo& to, const char* file, int line,
                                      const char* func)
        {
            Fail(CORVANTIS_ERR_IM_CONVERT,
                 std::string("Conversion from ") + from.name + " to " + to.name + " is not supported.", file, line, func);
        }

        void CopyRows(const ConstView& src, const MutableView& dst)
        {
            const size_t row = MinRowBytes(src.format, src.width);
            if (row == 0 || src.height == 0) return; // an empty image may have no buffer at all
            const size_t ss = src.Stride(), ds = dst.Stride();
            if (src.data == dst.data && ss == ds) return;
            const bool overlap = src.data < dst.data + dst.size && dst.data < src.data + src.size;
            if (overlap)
            {
                for (uint32_t y = 0; y < src.height; ++y) std::memmove(dst.data + y * ds, src.data + y * ss, row);
                return;
            }
            ParallelRows(src.height, row / 8 + 1, [&](uint32_t y0, uint32_t y1) {
                for (uint32_t y = y0; y < y1; ++y) std::memcpy(dst.data + y * ds, src.data + y * ss, row);
            });
        }
    } // namespace

    bool CanConvert(PixelFormatEnums from, PixelFormatEnums to)
    {
        const PixelFormatInfo* f = FindPixelFormat(from);
        const PixelFormatInfo* t = FindPixelFormat(to);
        if (!f || !t) return false;
        if (from == to) return true;
        return HasCodec(*f) && HasCodec(*t);
    }

    void Convert(const ConstView& src, const MutableView& dst, int algorithm)
    {
        Guarded(__FUNCTION__, [&] {
            const PixelFormatInfo& from = GetPixelFormatInfo(src.format);
            const PixelFormatInfo& to = GetPixelFormatInfo(dst.format);
            if (src.width != dst.width || src.height != dst.height)
                IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Source and destination images differ in size.");
            if (!CanConvert(src.format, dst.format)) Unsupported(from, to, __FILE__, __LINE__, __FUNCTION__);
            CheckView(src, src.data, src.size);
            CheckView(dst, dst.data, dst.size);
            if (src.format == dst.format)
            {
                CopyRows(src, dst);
                return;
            }
            const bool mosaic = (from.family == Family::Mono || from.family == Family::Bayer) &&
                                from.bayer != BayerPattern::None;
            // Only a colour model change through demosaicing looks at the algorithm.
            const bool needsColor = mosaic && !(to.family == Family::Bayer && to.bayer == from.bayer);
            if (needsColor && !ValidAlgorithm(algorithm))
                IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION,
                          "Unknown colour processing algorithm " + std::to_string(algorithm) + ".");
            // The kernels write rows while they read others: never in place.
            const bool overlap = src.data < dst.data + dst.size && dst.data < src.data + src.size;
            if (Testing::DirectKernels() && !overlap && ConvertDirect(src, dst, algorithm)) return;
            Plane p;
            if (from.family == Family::YUV && to.family == Family::Mono)
            {
                DecodeYuvGrey(src, p);
                Encode(p, dst);
                return;
            }
            Decode(src, p);
            Plane q;
            switch (to.family)
            {
            case Family::Mono:
                if (p.channels == 1 && !mosaic)
                    Encode(p, dst);
                else
                {
                    ToGrey(p, algorithm, q);
                    Encode(q, dst);
                }
                return;
            case Family::Bayer:
                if (p.channels == 1 && (p.bayer == to.bayer || p.bayer == BayerPattern::None))
                    Encode(p, dst); // same mosaic, or grey sampled as it stands
                else
                {
                    ToRGBA(p, algorithm, q);
                    Encode(q, dst);
                }
                return;
            default:
                ToRGBA(p, algorithm, q);
                Encode(q, dst);
                return;
            }
        });
    }

    std::vector<uint8_t> ConvertToBuffer(const ConstView& src, PixelFormatEnums to, int algorithm, Geometry& out)
    {
        return Guarded(__FUNCTION__, [&] {
            Geometry g = MakeGeometry(to, src.width, src.height);
            std::vector<uint8_t> buf(g.ImageSize());
            Convert(src, MakeMutableView(g, buf.data(), buf.size()), algorithm);
            out = g;
            return buf;
        });
    }
} // namespace Imaging
} // namespace Corvantis
