// Decoding of YUV/YCbCr samples: the one definition that the generic path
// (Codec.cpp) and the direct kernels (KernelsYuv.cpp, whose vector forms give
// the same integers) both compute.
//
// Colour: each component is a fixed-point sum of Y and the two colour
// differences, weights with 13 fractional bits at an 8-bit depth (their
// products fit the 16-bit lanes of the vector multiply-add) and 16 at deeper
// ones; the offsets of the studio ranges and the rounding half are folded into
// one constant per component, and the result is clamped to the depth.  The
// value before rounding stays within a tenth of a level of the exact one.
//
// Grey, at the source's depth: from 8-bit samples Grey16 below (the 16-bit
// lanes that make it as cheap as a copy of the luma), from deeper ones the
// BT.601 luma (Luma of Internal.h) of the colour above.  A destination of
// another depth shifts this value, as every depth change of the generic path.
#ifndef CORV_IMAGING_YUV_CODING_H
#define CORV_IMAGING_YUV_CODING_H

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
namespace Yuv
{
    struct Fixed
    {
        int32_t ky, rv, gu, gv, bu; // weights of Y, V in R, U and V in G (subtracted), U in B
        int32_t cr, cg, cb;         // offsets and the rounding half, per component
        int32_t maxv;
        int shift;
    };

    // The 8-bit fractional bits: the vector form's shift is this constant.
    constexpr int kShift8 = 13;

    inline double Kr(const PixelFormatInfo& f) { return f.yuvStandard == YuvStandard::BT709 ? 0.2126 : 0.299; }
    inline double Kb(const PixelFormatInfo& f) { return f.yuvStandard == YuvStandard::BT709 ? 0.0722 : 0.114; }
    inline bool Studio(const PixelFormatInfo& f)
    {
        return f.yuvStandard == YuvStandard::BT601 || f.yuvStandard == YuvStandard::BT709;
    }

    inline Fixed MakeFixed(const PixelFormatInfo& f)
    {
        const int bits = static_cast<int>(f.bitsPerComponent);
        const double kr = Kr(f), kb = Kb(f), kg = 1.0 - kr - kb;
        const bool studio = Studio(f);
        const double maxv = std::ldexp(1.0, bits) - 1.0, scale = std::ldexp(1.0, bits - 8);
        // component = ys * (Y - yOff) + weight * cs * (C - cOff)
        const double ys = studio ? maxv / (219.0 * scale) : 1.0;
        const double cs = studio ? maxv / (224.0 * scale) : 1.0;
        const int32_t yOff = studio ? static_cast<int32_t>(16 * scale) : 0;
        const int32_t cOff = studio ? static_cast<int32_t>(128 * scale) : (1 << (bits - 1));
        Fixed k;
        k.shift = bits == 8 ? kShift8 : 16;
        const double one = std::ldexp(1.0, k.shift);
        auto fix = [&](double v) { return static_cast<int32_t>(std::lround(v * one)); };
        k.ky = fix(ys);
        k.rv = fix(2.0 * (1.0 - kr) * cs);
        k.bu = fix(2.0 * (1.0 - kb) * cs);
        k.gu = fix(kb * 2.0 * (1.0 - kb) / kg * cs);
        k.gv = fix(kr * 2.0 * (1.0 - kr) / kg * cs);
        const int32_t half = 1 << (k.shift - 1);
        k.cr = half - k.ky * yOff - k.rv * cOff;
        k.cb = half - k.ky * yOff - k.bu * cOff;
        k.cg = half - k.ky * yOff + (k.gu + k.gv) * cOff;
        k.maxv = static_cast<int32_t>(maxv);
        return k;
    }

    inline __attribute__((always_inline)) int32_t Fit(int32_t v, int32_t maxv)
    {
        return v < 0 ? 0 : (v > maxv ? maxv : v);
    }

    /** R, G and B of one pixel at the source's depth. */
    inline __attribute__((always_inline)) void Pixel(const Fixed& k, int32_t y, int32_t u, int32_t v, int32_t& r,
                                                     int32_t& g, int32_t& b)
    {
        const int32_t yy = k.ky * y;
        r = Fit((yy + k.rv * v + k.cr) >> k.shift, k.maxv);
        g = Fit((yy - k.gu * u - k.gv * v + k.cg) >> k.shift, k.maxv);
        b = Fit((yy + k.bu * u + k.cb) >> k.shift, k.maxv);
    }

    /**
     * Grey from 8-bit samples, in 16-bit lanes: each term in 1/64 of a level (the
     * products rounded as the vector unit's rounding high multiply does, the sums
     * saturated as its adds), the components clamped, then BT.601 luma of them.
     * The value before rounding stays within about a tenth of a level of the
     * exact luma of the exact components.
     */
    struct Grey16
    {
        int16_t ky, yOff, rv, gu, gv, bu; // ky, yOff: studio range only
        bool studio;
    };

    // BT.601 weights in 1/16384 (their sum)
    constexpr int16_t kWr = 4899, kWg = 9617, kWb = 1868;
    constexpr int16_t kTop = 255 * 64;

    inline Grey16 MakeGrey16(const PixelFormatInfo& f)
    {
        const double kr = Kr(f), kb = Kb(f), kg = 1.0 - kr - kb;
        Grey16 g;
        g.studio = Studio(f);
        const double ys = g.studio ? 255.0 / 219.0 : 1.0, cs = g.studio ? 255.0 / 224.0 : 1.0;
        auto fix = [](double v, double one) { return static_cast<int16_t>(std::lround(v * one)); };
        g.ky = fix(ys, 16384.0); // of Y << 7: Y * ys in 1/64
        g.yOff = fix(16.0 * ys, 64.0);
        // of (C - 128) << 8: the term in 1/64
        g.rv = fix(2.0 * (1.0 - kr) * cs, 8192.0);
        g.bu = fix(2.0 * (1.0 - kb) * cs, 8192.0);
        g.gu = fix(kb * 2.0 * (1.0 - kb) / kg * cs, 8192.0);
        g.gv = fix(kr * 2.0 * (1.0 - kr) / kg * cs, 8192.0);
        return g;
    }

    inline __attribute__((always_inline)) int32_t Sat16(int32_t v)
    {
        return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
    }
    inline __attribute__((always_inline)) int32_t MulHrs(int32_t a, int32_t b) { return (a * b + 0x4000) >> 15; }

    inline __attribute__((always_inline)) uint8_t GreyPixel(const Grey16& k, int32_t y, int32_t u, int32_t v)
    {
        const int32_t yq = k.studio ? Sat16(MulHrs(y << 7, k.ky) - k.yOff) : y << 6;
        const int32_t uq = (u - 128) * 256, vq = (v - 128) * 256;
        const int32_t r = std::min<int32_t>(std::max(Sat16(yq + MulHrs(vq, k.rv)), 0), kTop);
        const int32_t g = std::min<int32_t>(std::max(Sat16(Sat16(yq - MulHrs(uq, k.gu)) - MulHrs(vq, k.gv)), 0), kTop);
        const int32_t b = std::min<int32_t>(std::max(Sat16(yq + MulHrs(uq, k.bu)), 0), kTop);
        const int32_t l = MulHrs(r << 1, kWr) + MulHrs(g << 1, kWg) + MulHrs(b << 1, kWb);
        return static_cast<uint8_t>((l + 32) >> 6);
    }

    /** Everything a row of one format needs: colour weights, grey weights and the depth. */
    struct Coding
    {
        Fixed k;
        Grey16 grey;
        uint32_t bits;
        explicit Coding(const PixelFormatInfo& f) : k(MakeFixed(f)), grey(MakeGrey16(f)), bits(f.bitsPerComponent) {}
    };

    /** The grey of one pixel at the source's depth (the header's definition). */
    inline __attribute__((always_inline)) uint16_t Grey(const Coding& c, int32_t y, int32_t u, int32_t v)
    {
        if (c.bits == 8) return GreyPixel(c.grey, y, u, v);
        int32_t r, g, b;
        Pixel(c.k, y, u, v, r, g, b);
        return Luma(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b));
    }
} // namespace Yuv
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_YUV_CODING_H
