// YUV and YCbCr sources into colour and grey: every layout with a codec (4:4:4,
// 4:2:2 and 4:1:1 in their sample orders; 8, 10 and 12 bits, unpacked or bit
// packed; full range or the 601 and 709 studio ranges).
//
// The values are YuvCoding.h's, which the generic path computes as well: the
// same bytes for every pair.  Colour comes from its fixed-point weights; grey
// from 8-bit samples is made in 16-bit lanes (Grey16), and at the full range
// the vector form copies the Y bytes of the blocks in which no component
// clamps, which are their grey.  The vector and the portable forms give the
// same bytes.
#include <algorithm>
#include <cmath>

#include "imaging/KernelRows.h"
#include "imaging/Kernels.h"
#include "imaging/KernelsAvx2.h"
#include "imaging/Parallel.h"
#include "imaging/YuvCoding.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        using namespace Rows;

        bool IsColor(Family f) { return f == Family::RGB || f == Family::BGR || f == Family::RGBa || f == Family::BGRa; }

        // ---- the coding: YuvCoding.h's definition ----------------------------

        using YuvFixed = Yuv::Fixed;
        using Yuv::Grey16;
        using Yuv::GreyPixel;
        using Yuv::kShift8;
        using Yuv::kTop;
        using Yuv::kWb;
        using Yuv::kWg;
        using Yuv::kWr;
        using Yuv::MakeFixed;
        using Yuv::MakeGrey16;
        using Yuv::Pixel;

        /** Where a group's samples lie: groupLen samples for ppg pixels (1, 2 or 4), one U and one V. */
        struct Layout
        {
            uint32_t groupLen = 0, ppg = 1, ppgShift = 0;
            int yPos[4] = {0, 0, 0, 0}, uPos = -1, vPos = -1, ny = 0;

            bool Make(const PixelFormatInfo& f)
            {
                groupLen = static_cast<uint32_t>(std::strlen(f.order));
                ppg = f.pixelsPerGroup;
                for (uint32_t k = 0; k < groupLen; ++k)
                {
                    if (f.order[k] == 'Y' && ny < 4) yPos[ny++] = static_cast<int>(k);
                    else if (f.order[k] == 'U') uPos = static_cast<int>(k);
                    else if (f.order[k] == 'V') vPos = static_cast<int>(k);
                }
                ppgShift = ppg == 4 ? 2 : (ppg == 2 ? 1 : 0);
                return uPos >= 0 && vPos >= 0 && (ppg == 1 || ppg == 2 || ppg == 4) && ny == static_cast<int>(ppg);
            }
        };

        // Destinations of the 8-bit kernels: OrderOf's 0 RGB, 1 BGR, 2 RGBa, 3 BGRa, and grey
        // (the vector form has one for each range of luma).
        constexpr int kMono = 4, kMonoStudio = 5;

        /** Pixels [x0, x1) of one row of 8-bit samples (x0 at a group's start) into 8-bit pixels. */
        template <int Kind>
        CORV_INLINE void Pixels8(const YuvFixed& k, const Grey16& gk, const Layout& l, const uint8_t* s, size_t x0,
                                 size_t x1, uint8_t* d)
        {
            for (size_t x = x0; x < x1; ++x)
            {
                const uint8_t* q = s + (x >> l.ppgShift) * l.groupLen;
                if (Kind == kMono)
                    d[x] = GreyPixel(gk, q[l.yPos[x & (l.ppg - 1)]], q[l.uPos], q[l.vPos]);
                else
                {
                    int32_t r, g, b;
                    Pixel(k, q[l.yPos[x & (l.ppg - 1)]], q[l.uPos], q[l.vPos], r, g, b);
                    constexpr int n = Kind >= 2 ? 4 : 3, ir = Kind & 1 ? 2 : 0;
                    d[n * x + ir] = static_cast<uint8_t>(r);
                    d[n * x + 1] = static_cast<uint8_t>(g);
                    d[n * x + 2 - ir] = static_cast<uint8_t>(b);
                    if (n == 4) d[n * x + 3] = 255;
                }
            }
        }

        CORV_KERNEL void Row8(int kind, const YuvFixed& k, const Grey16& gk, const Layout& l, const uint8_t* s,
                              size_t x0, size_t x1, uint8_t* d)
        {
            switch (kind)
            {
            case 0: Pixels8<0>(k, gk, l, s, x0, x1, d); break;
            case 1: Pixels8<1>(k, gk, l, s, x0, x1, d); break;
            case 2: Pixels8<2>(k, gk, l, s, x0, x1, d); break;
            case 3: Pixels8<3>(k, gk, l, s, x0, x1, d); break;
            default: Pixels8<kMono>(k, gk, l, s, x0, x1, d); break;
            }
        }

        /** Pixels of one row of deeper samples (already read, clamped) into 8-bit pixels, `down` bits dropped. */
        template <int Kind>
        CORV_INLINE void PixelsDeep(const YuvFixed& k, const Layout& l, const uint16_t* s, size_t w, uint32_t down,
                                    uint8_t* d)
        {
            for (size_t x = 0; x < w; ++x)
            {
                const uint16_t* q = s + (x >> l.ppgShift) * l.groupLen;
                int32_t r, g, b;
                Pixel(k, q[l.yPos[x & (l.ppg - 1)]], q[l.uPos], q[l.vPos], r, g, b);
                if (Kind == kMono)
                    d[x] = static_cast<uint8_t>(
                        Luma(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b)) >> down);
                else
                {
                    constexpr int n = Kind >= 2 ? 4 : 3, ir = Kind & 1 ? 2 : 0;
                    d[n * x + ir] = static_cast<uint8_t>(r >> down);
                    d[n * x + 1] = static_cast<uint8_t>(g >> down);
                    d[n * x + 2 - ir] = static_cast<uint8_t>(b >> down);
                    if (n == 4) d[n * x + 3] = 255;
                }
            }
        }

        CORV_KERNEL void RowDeep8(int kind, const YuvFixed& k, const Layout& l, const uint16_t* s, size_t w,
                                  uint32_t down, uint8_t* d)
        {
            switch (kind)
            {
            case 0: PixelsDeep<0>(k, l, s, w, down, d); break;
            case 1: PixelsDeep<1>(k, l, s, w, down, d); break;
            case 2: PixelsDeep<2>(k, l, s, w, down, d); break;
            case 3: PixelsDeep<3>(k, l, s, w, down, d); break;
            default: PixelsDeep<kMono>(k, l, s, w, down, d); break;
            }
        }

        /** One row of samples at any depth (already read, clamped) into planes of R, G and B. */
        CORV_KERNEL void RowPlanes(const YuvFixed& k, const Layout& l, const uint16_t* s, size_t w, uint16_t* r,
                                   uint16_t* g, uint16_t* b)
        {
            for (size_t x = 0; x < w; ++x)
            {
                const uint16_t* q = s + (x >> l.ppgShift) * l.groupLen;
                int32_t rr, gg, bb;
                Pixel(k, q[l.yPos[x & (l.ppg - 1)]], q[l.uPos], q[l.vPos], rr, gg, bb);
                r[x] = static_cast<uint16_t>(rr);
                g[x] = static_cast<uint16_t>(gg);
                b[x] = static_cast<uint16_t>(bb);
            }
        }

        /** One row of 8-bit samples (already read into 16-bit values) into their grey. */
        CORV_KERNEL void GreyRow(const Grey16& gk, const Layout& l, const uint16_t* s, size_t w, uint16_t* out)
        {
            for (size_t x = 0; x < w; ++x)
            {
                const uint16_t* q = s + (x >> l.ppgShift) * l.groupLen;
                out[x] = GreyPixel(gk, q[l.yPos[x & (l.ppg - 1)]], q[l.uPos], q[l.vPos]);
            }
        }

#ifdef CORV_HAVE_AVX2_PATH
        // ---- 8-bit samples, 32 pixels at a time ----------------------------------

        struct Vec
        {
            __m256i kr, kgu, kgv, kb, cr, cg, cb;
            __m256i m1, m2;      // 4:2:2 and 4:1:1: the gathers of Y | U and of V, per 128-bit lane
            __m256i pairs[4];    // and of the (Y, V) and (Y, U) pairs of 16-bit samples, pixels 0-3 and 4-7 of a lane
            size_t laneBytes;    // bytes of the 8 pixels of a lane (4:2:2 16, 4:1:1 12)
            Masks split, interleave; // 4:4:4 samples into planes of Y, U and V; planes into three-byte pixels
            __m256i gy, gyOff, grv, ggu, ggv, gbu; // Grey16
            __m256i chroma; // 4:2:2 and 4:1:1: U, then V, of pixels 0, 2, 4 and 6 of a lane in the high bytes of 16-bit words

            static int32_t Pair(int32_t lo, int32_t hi)
            {
                return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16) |
                                            static_cast<uint16_t>(lo));
            }

            CORV_AVX2 Vec(const YuvFixed& k, const Grey16& g, const Layout& l)
                : split(ShuffleMasks([&l](int b) {
                      const int pos[3] = {l.yPos[0], l.uPos, l.vPos};
                      return 3 * (b % 16) + pos[b / 16];
                  })),
                  interleave(InterleaveMasks())
            {
                gy = _mm256_set1_epi16(g.ky);
                gyOff = _mm256_set1_epi16(g.yOff);
                grv = _mm256_set1_epi16(g.rv);
                ggu = _mm256_set1_epi16(g.gu);
                ggv = _mm256_set1_epi16(g.gv);
                gbu = _mm256_set1_epi16(g.bu);
                kr = _mm256_set1_epi32(Pair(k.ky, k.rv));
                kgu = _mm256_set1_epi32(Pair(k.ky, -k.gu));
                kgv = _mm256_set1_epi32(Pair(0, -k.gv));
                kb = _mm256_set1_epi32(Pair(k.ky, k.bu));
                cr = _mm256_set1_epi32(k.cr);
                cg = _mm256_set1_epi32(k.cg);
                cb = _mm256_set1_epi32(k.cb);
                // a lane holds 8 pixels of whole groups; the second lane's bytes are read
                // from `skew` bytes before its first group, so that no load passes the block
                laneBytes = 8 / l.ppg * l.groupLen;
                const size_t skew = l.ppg == 1 ? 0 : 16 - laneBytes;
                alignas(32) uint8_t a[32], b[32];
                for (int lane = 0; lane < 2; ++lane)
                    for (int j = 0; j < 16; ++j)
                    {
                        const int p = j % 8, at = static_cast<int>((p / l.ppg) * l.groupLen + (lane ? skew : 0));
                        a[16 * lane + j] = static_cast<uint8_t>(at + (j < 8 ? l.yPos[p % l.ppg] : l.uPos));
                        b[16 * lane + j] = j < 8 ? static_cast<uint8_t>(at + l.vPos) : 0x80;
                    }
                m1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
                m2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
                for (int m = 0; m < 4; ++m) // YV 0-3, YV 4-7, YU 0-3, YU 4-7
                {
                    alignas(32) uint8_t c[32];
                    for (int lane = 0; lane < 2; ++lane)
                        for (int j = 0; j < 16; ++j)
                        {
                            const int p = 4 * (m % 2) + j / 4;
                            const int at = static_cast<int>((p / l.ppg) * l.groupLen + (lane ? skew : 0));
                            const int pos = j % 4 == 0 ? l.yPos[p % l.ppg] : (m < 2 ? l.vPos : l.uPos);
                            c[16 * lane + j] = j % 2 ? 0x80 : static_cast<uint8_t>(at + pos);
                        }
                    pairs[m] = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
                }
                for (int lane = 0; lane < 2; ++lane)
                    for (int j = 0; j < 8; ++j)
                    {
                        const int p = 2 * (j % 4), at = static_cast<int>((p / l.ppg) * l.groupLen + (lane ? skew : 0));
                        a[16 * lane + 2 * j] = 0x80;
                        a[16 * lane + 2 * j + 1] = static_cast<uint8_t>(at + (j < 4 ? l.uPos : l.vPos));
                    }
                chroma = _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
            }
        };

        /** Pairs of 32-bit (Y, C) products summed with the constant, shifted out of the fraction. */
        CORV_AVX2_INLINE __m256i Fixed(__m256i sum, __m256i c)
        {
            return _mm256_srai_epi32(_mm256_add_epi32(sum, c), kShift8);
        }

        /**
         * R, G and B of 16 pixels as 16-bit words, from their (Y, V) and (Y, U) pairs
         * of 16-bit samples: pairs 0 the first 4 pixels of each lane, pairs 1 the next.
         */
        CORV_AVX2_INLINE void CoreWords(const Vec& k, __m256i yv0, __m256i yv1, __m256i yu0, __m256i yu1, __m256i& r,
                                        __m256i& g, __m256i& b)
        {
            r = _mm256_packs_epi32(Fixed(_mm256_madd_epi16(yv0, k.kr), k.cr), Fixed(_mm256_madd_epi16(yv1, k.kr), k.cr));
            b = _mm256_packs_epi32(Fixed(_mm256_madd_epi16(yu0, k.kb), k.cb), Fixed(_mm256_madd_epi16(yu1, k.kb), k.cb));
            const __m256i g0 = _mm256_add_epi32(_mm256_madd_epi16(yu0, k.kgu), _mm256_madd_epi16(yv0, k.kgv));
            const __m256i g1 = _mm256_add_epi32(_mm256_madd_epi16(yu1, k.kgu), _mm256_madd_epi16(yv1, k.kgv));
            g = _mm256_packs_epi32(Fixed(g0, k.cg), Fixed(g1, k.cg));
        }

        /** R, G and B bytes of 32 pixels from their Y, U and V bytes (every lane on its own). */
        CORV_AVX2_INLINE void Core(const Vec& k, __m256i y, __m256i u, __m256i v, __m256i& r, __m256i& g, __m256i& b)
        {
            const __m256i z = _mm256_setzero_si256();
            const __m256i yw[2] = {_mm256_unpacklo_epi8(y, z), _mm256_unpackhi_epi8(y, z)};
            const __m256i uw[2] = {_mm256_unpacklo_epi8(u, z), _mm256_unpackhi_epi8(u, z)};
            const __m256i vw[2] = {_mm256_unpacklo_epi8(v, z), _mm256_unpackhi_epi8(v, z)};
            __m256i r16[2], g16[2], b16[2];
            for (int h = 0; h < 2; ++h)
                CoreWords(k, _mm256_unpacklo_epi16(yw[h], vw[h]), _mm256_unpackhi_epi16(yw[h], vw[h]),
                          _mm256_unpacklo_epi16(yw[h], uw[h]), _mm256_unpackhi_epi16(yw[h], uw[h]), r16[h], g16[h], b16[h]);
            // the unpacks undone lane by lane: the bytes come back in pixel order, clamped to 0..255
            r = _mm256_packus_epi16(r16[0], r16[1]);
            g = _mm256_packus_epi16(g16[0], g16[1]);
            b = _mm256_packus_epi16(b16[0], b16[1]);
        }

        CORV_AVX2_INLINE __m256i Fit16(__m256i c)
        {
            return _mm256_min_epi16(_mm256_max_epi16(c, _mm256_setzero_si256()), _mm256_set1_epi16(kTop));
        }

        /** Grey16's level of 16 pixels from their clamped components. */
        CORV_AVX2_INLINE __m256i GreyLevel(__m256i r, __m256i g, __m256i b)
        {
            // (c << 1) * w as c * 2w; (l + 32) >> 6 as l * 2^9, rounded and shifted by 15
            const __m256i l = _mm256_add_epi16(
                _mm256_add_epi16(_mm256_mulhrs_epi16(r, _mm256_set1_epi16(2 * kWr)),
                                 _mm256_mulhrs_epi16(g, _mm256_set1_epi16(2 * kWg))),
                _mm256_mulhrs_epi16(b, _mm256_set1_epi16(2 * kWb)));
            return _mm256_mulhrs_epi16(l, _mm256_set1_epi16(1 << 9));
        }

        /** Grey16 of 16 pixels whose samples stand in the high bytes of 16-bit lanes. */
        template <bool Studio> CORV_AVX2_INLINE __m256i GreyHalf(const Vec& k, __m256i y8, __m256i u8, __m256i v8)
        {
            const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
            const __m256i yq = Studio ? _mm256_subs_epi16(_mm256_mulhrs_epi16(_mm256_srli_epi16(y8, 1), k.gy), k.gyOff)
                                      : _mm256_srli_epi16(y8, 2);
            const __m256i uq = _mm256_xor_si256(u8, flip), vq = _mm256_xor_si256(v8, flip);
            const __m256i r = Fit16(_mm256_adds_epi16(yq, _mm256_mulhrs_epi16(vq, k.grv)));
            const __m256i g = Fit16(_mm256_subs_epi16(_mm256_subs_epi16(yq, _mm256_mulhrs_epi16(uq, k.ggu)),
                                                      _mm256_mulhrs_epi16(vq, k.ggv)));
            const __m256i b = Fit16(_mm256_adds_epi16(yq, _mm256_mulhrs_epi16(uq, k.gbu)));
            return GreyLevel(r, g, b);
        }

        /** Grey bytes of 32 pixels from their Y, U and V bytes. */
        template <bool Studio> CORV_AVX2_INLINE __m256i GreyCore(const Vec& k, __m256i y, __m256i u, __m256i v)
        {
            const __m256i z = _mm256_setzero_si256();
            const __m256i lo =
                GreyHalf<Studio>(k, _mm256_unpacklo_epi8(z, y), _mm256_unpacklo_epi8(z, u), _mm256_unpacklo_epi8(z, v));
            const __m256i hi =
                GreyHalf<Studio>(k, _mm256_unpackhi_epi8(z, y), _mm256_unpackhi_epi8(z, u), _mm256_unpackhi_epi8(z, v));
            return _mm256_packus_epi16(lo, hi);
        }

        // ---- full range grey ----
        //
        // At the full range (BT.601 weights) the luma of unclamped components is Y
        // itself: the rounding of Grey16's terms never moves it by half a level,
        // and none of its sums saturates.  A block of pixels none of whose
        // components leaves 0..kTop has its Y bytes for grey; the kernels test
        // this on the chroma terms, which 4:2:2 and 4:1:1 share between pixels,
        // and make the grey of the other blocks from the same terms.

        /** The terms that Grey16 adds to Y << 6 for R, G and B, from the chroma (uq, vq) of 16 lanes. */
        struct Terms
        {
            __m256i r, g, b;
        };

        CORV_AVX2_INLINE Terms GreyTerms(const Vec& k, __m256i uq, __m256i vq)
        {
            Terms t;
            t.r = _mm256_mulhrs_epi16(vq, k.grv);
            t.b = _mm256_mulhrs_epi16(uq, k.gbu);
            // Y << 6, less both G terms one after the other, is Y << 6 plus their negated sum: no sum saturates
            t.g = _mm256_sub_epi16(_mm256_setzero_si256(),
                                   _mm256_add_epi16(_mm256_mulhrs_epi16(uq, k.ggu), _mm256_mulhrs_epi16(vq, k.ggv)));
            return t;
        }

        /**
         * Words whose sign bit is set where a component of the pixels with the
         * terms t leaves 0..kTop: Y << 6 given as the least (yqLo) and the most
         * (yqHi) of the pixels sharing the terms (no sum overflows).
         */
        CORV_AVX2_INLINE __m256i Clamped(__m256i yqLo, __m256i yqHi, const Terms& t)
        {
            const __m256i tmin = _mm256_min_epi16(_mm256_min_epi16(t.r, t.g), t.b);
            const __m256i tmax = _mm256_max_epi16(_mm256_max_epi16(t.r, t.g), t.b);
            return _mm256_or_si256(_mm256_add_epi16(yqLo, tmin),
                                   _mm256_sub_epi16(_mm256_set1_epi16(kTop), _mm256_add_epi16(yqHi, tmax)));
        }

        CORV_AVX2_INLINE bool NoneClamped(__m256i c)
        {
            return _mm256_testz_si256(c, _mm256_set1_epi16(static_cast<short>(0x8000)));
        }

        /** Grey16 of 16 full-range pixels from their Y << 6 and terms: GreyHalf<false>'s values. */
        CORV_AVX2_INLINE __m256i GreyOfTerms(__m256i yq, __m256i rt, __m256i gt, __m256i bt)
        {
            return GreyLevel(Fit16(_mm256_add_epi16(yq, rt)), Fit16(_mm256_add_epi16(yq, gt)),
                             Fit16(_mm256_add_epi16(yq, bt)));
        }

        /**
         * 32 full-range pixels of 4:2:2 or 4:1:1 into grey at d: y their Y bytes,
         * t the terms of the pixels of bytes 2j and 2j + 1 of a lane in its 16-bit
         * word j; Cross: the 64-bit quarters of y hold pixels 0-7, 16-23, 8-15 and
         * 24-31 (else pixels in order).
         */
        template <bool Cross> CORV_AVX2_INLINE void GreyPairs(__m256i y, const Terms& t, uint8_t* d)
        {
            // the least and the most Y of each pair, in its word
            const __m256i odd = _mm256_srli_epi16(y, 8);
            const __m256i least = _mm256_min_epu8(y, odd); // the high bytes: the least of a byte and 0
            const __m256i most = _mm256_max_epi16(_mm256_and_si256(y, _mm256_set1_epi16(0xFF)), odd);
            if (NoneClamped(Clamped(_mm256_slli_epi16(least, 6), _mm256_slli_epi16(most, 6), t)))
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Cross ? _mm256_permute4x64_epi64(y, 0xD8) : y);
                return;
            }
            // a lane's pixels 0-7 and 8-15, each with the terms of its pair
            const __m256i z = _mm256_setzero_si256();
            const __m256i g0 = GreyOfTerms(_mm256_slli_epi16(_mm256_unpacklo_epi8(y, z), 6), _mm256_unpacklo_epi16(t.r, t.r),
                                           _mm256_unpacklo_epi16(t.g, t.g), _mm256_unpacklo_epi16(t.b, t.b));
            const __m256i g1 = GreyOfTerms(_mm256_slli_epi16(_mm256_unpackhi_epi8(y, z), 6), _mm256_unpackhi_epi16(t.r, t.r),
                                           _mm256_unpackhi_epi16(t.g, t.g), _mm256_unpackhi_epi16(t.b, t.b));
            const __m256i grey = _mm256_packus_epi16(g0, g1); // the bytes of y
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), Cross ? _mm256_permute4x64_epi64(grey, 0xD8) : grey);
        }

        /**
         * 32 full-range 4:2:2 pixels into grey at d from the bytes of a lane's first
         * eight pixels in a and of its next eight in b; Cross as for GreyPairs.
         */
        template <bool Cross> CORV_AVX2_INLINE void GreyOfLanes(const Vec& k, __m256i a, __m256i b, uint8_t* d)
        {
            // a lane's pixels 0-15: Y bytes, and the chroma of pixels 2j and 2j + 1 in word j
            const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
            const __m256i y = _mm256_unpacklo_epi64(_mm256_shuffle_epi8(a, k.m1), _mm256_shuffle_epi8(b, k.m1));
            const __m256i ca = _mm256_shuffle_epi8(a, k.chroma), cb = _mm256_shuffle_epi8(b, k.chroma);
            GreyPairs<Cross>(y,
                             GreyTerms(k, _mm256_xor_si256(_mm256_unpacklo_epi64(ca, cb), flip),
                                       _mm256_xor_si256(_mm256_unpackhi_epi64(ca, cb), flip)),
                             d);
        }

        /** 32 full-range pixels into grey at d from their Y, U and V bytes. */
        CORV_AVX2_INLINE void GreyFull(const Vec& k, __m256i y, __m256i u, __m256i v, uint8_t* d)
        {
            const __m256i z = _mm256_setzero_si256(), flip = _mm256_set1_epi16(static_cast<short>(0x8000));
            const __m256i yq[2] = {_mm256_slli_epi16(_mm256_unpacklo_epi8(y, z), 6),
                                   _mm256_slli_epi16(_mm256_unpackhi_epi8(y, z), 6)};
            const Terms t[2] = {
                GreyTerms(k, _mm256_xor_si256(_mm256_unpacklo_epi8(z, u), flip), _mm256_xor_si256(_mm256_unpacklo_epi8(z, v), flip)),
                GreyTerms(k, _mm256_xor_si256(_mm256_unpackhi_epi8(z, u), flip), _mm256_xor_si256(_mm256_unpackhi_epi8(z, v), flip))};
            if (NoneClamped(_mm256_or_si256(Clamped(yq[0], yq[0], t[0]), Clamped(yq[1], yq[1], t[1]))))
            {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), y);
                return;
            }
            const __m256i g0 = GreyOfTerms(yq[0], t[0].r, t[0].g, t[0].b);
            const __m256i g1 = GreyOfTerms(yq[1], t[1].r, t[1].g, t[1].b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(g0, g1)); // the unpacks undone
        }

        template <int Kind>
        CORV_AVX2_INLINE void Store(const Vec& k, __m256i r, __m256i g, __m256i b, uint8_t* d, size_t x)
        {
            if (Kind >= 2)
            {
                const __m256i a = _mm256_set1_epi8(static_cast<char>(0xFF));
                if (Kind == 2)
                    Store4(r, g, b, a, d + 4 * x);
                else
                    Store4(b, g, r, a, d + 4 * x);
            }
            else
            {
                if (Kind == 0)
                    Shuffle96(k.interleave, r, g, b, d + 3 * x);
                else
                    Shuffle96(k.interleave, b, g, r, d + 3 * x);
            }
        }

        /** 32 pixels from their Y, U and V bytes into the destination at pixel x. */
        template <int Kind> CORV_AVX2_INLINE void Convert(const Vec& k, __m256i y, __m256i u, __m256i v, uint8_t* d, size_t x)
        {
            if (Kind >= kMono)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), GreyCore<Kind == kMonoStudio>(k, y, u, v));
            else
            {
                __m256i r, g, b;
                Core(k, y, u, v, r, g, b);
                Store<Kind>(k, r, g, b, d, x);
            }
        }

        /**
         * A row of 4:2:2 or 4:1:1 samples, 32 pixels (two lanes of 8 in each of two
         * vectors) at a time, the last block ending at the last whole group that
         * 32 pixels reach; the pixels done (0 for rows of fewer than 32).
         */
        template <int Kind>
        CORV_AVX2 size_t Subsampled(const Vec& k, const Layout& l, const uint8_t* s, size_t w, uint8_t* d)
        {
            if (w < 32) return 0;
            const size_t last = (w - 32) & ~static_cast<size_t>(l.ppg - 1), lb = k.laneBytes;
            const size_t skew = 16 - lb, step = 4 * lb;
            // blocks 32 pixels (four lanes) apart, the last one at `last`
            const uint8_t* q = s;
            for (size_t at = 0;; at += 32, q += step)
            {
                if (at >= last)
                {
                    at = last;
                    q = s + (last >> l.ppgShift) * l.groupLen;
                }
                // lanes in pixel order after the 64-bit unpacks: (0-7 | 16-23) and (8-15 | 24-31)
                const __m256i a = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2 * lb - skew)), 1);
                const __m256i b = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + lb))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 3 * lb - skew)), 1);
                if (Kind == kMono)
                {
                    GreyOfLanes<false>(k, a, b, d + at);
                }
                else if (Kind == kMonoStudio)
                {
                    const __m256i ta = _mm256_shuffle_epi8(a, k.m1), tb = _mm256_shuffle_epi8(b, k.m1);
                    const __m256i y = _mm256_unpacklo_epi64(ta, tb), u = _mm256_unpackhi_epi64(ta, tb);
                    const __m256i v = _mm256_unpacklo_epi64(_mm256_shuffle_epi8(a, k.m2), _mm256_shuffle_epi8(b, k.m2));
                    Convert<Kind>(k, y, u, v, d, at);
                }
                else
                {
                    // the sample pairs straight from the bytes of each lane; the packs put the
                    // pixels of a (0-7 | 16-23) and b (8-15 | 24-31) in order
                    __m256i r[2], g[2], bl[2];
                    for (int h = 0; h < 2; ++h)
                    {
                        const __m256i x = h ? b : a;
                        CoreWords(k, _mm256_shuffle_epi8(x, k.pairs[0]), _mm256_shuffle_epi8(x, k.pairs[1]),
                                  _mm256_shuffle_epi8(x, k.pairs[2]), _mm256_shuffle_epi8(x, k.pairs[3]), r[h], g[h], bl[h]);
                    }
                    Store<Kind>(k, _mm256_packus_epi16(r[0], r[1]), _mm256_packus_epi16(g[0], g[1]),
                                _mm256_packus_epi16(bl[0], bl[1]), d, at);
                }
                if (at == last) return at + 32;
            }
        }

        /** A row of 4:4:4 samples, 32 pixels (96 bytes) at a time, the last block ending at the row's end. */
        template <int Kind> CORV_AVX2 size_t Full(const Vec& k, const Layout& l, const uint8_t* s, size_t w, uint8_t* d)
        {
            if (w < 32) return 0;
            for (size_t x = 0;; x += 32)
            {
                const size_t at = std::min(x, w - 32);
                __m256i a, b, c, p[3];
                Load96(s + 3 * at, a, b, c);
                Shuffle3(k.split, a, b, c, p);
                if (Kind == kMono)
                    GreyFull(k, p[0], p[1], p[2], d + at);
                else
                    Convert<Kind>(k, p[0], p[1], p[2], d, at);
                if (at == w - 32) return w;
            }
        }

        /** 32 full-range 4:2:2 pixels from the 64 bytes at q into grey at d. */
        CORV_AVX2_INLINE void Grey422(const Vec& k, const uint8_t* q, uint8_t* d)
        {
            // the lanes hold pixels 0-7 | 8-15 and 16-23 | 24-31 (4:2:2 lanes have no skew)
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
            GreyOfLanes<true>(k, a, b, d);
        }

        /**
         * A row of full-range 4:2:2 samples into grey, 32 pixels at a time, the last
         * block ending at the last whole pair that 32 pixels reach; the pixels done
         * (0 for rows of fewer than 32).
         */
        CORV_AVX2 size_t GreyRow422(const Vec& k, const uint8_t* s, size_t w, uint8_t* d)
        {
            if (w < 32) return 0;
            const size_t last = (w - 32) & ~static_cast<size_t>(1);
            for (size_t at = 0; at < last; at += 32) Grey422(k, s + 2 * at, d + at);
            Grey422(k, s + 2 * last, d + last);
            return last + 32;
        }

        template <int Kind> size_t RowAvx2(const Vec& k, const Layout& l, const uint8_t* s, size_t w, uint8_t* d)
        {
            if (Kind == kMono && l.ppg == 2) return GreyRow422(k, s, w, d);
            return l.ppg == 1 ? Full<Kind>(k, l, s, w, d) : Subsampled<Kind>(k, l, s, w, d);
        }

        size_t RowVector(int kind, const Vec& k, const Layout& l, const uint8_t* s, size_t w, uint8_t* d)
        {
            switch (kind)
            {
            case 0: return RowAvx2<0>(k, l, s, w, d);
            case 1: return RowAvx2<1>(k, l, s, w, d);
            case 2: return RowAvx2<2>(k, l, s, w, d);
            case 3: return RowAvx2<3>(k, l, s, w, d);
            case kMono: return RowAvx2<kMono>(k, l, s, w, d);
            default: return RowAvx2<kMonoStudio>(k, l, s, w, d);
            }
        }
#endif
    } // namespace

    bool YuvDirect(const ConstView& src, const MutableView& dst)
    {
        const PixelFormatInfo& sf = GetPixelFormatInfo(src.format);
        const PixelFormatInfo& df = GetPixelFormatInfo(dst.format);
        if (sf.family != Family::YUV || !(IsColor(df.family) || df.family == Family::Mono)) return false;
        Layout l;
        if (!l.Make(sf)) return false;
        const YuvFixed k = MakeFixed(sf);
        const Grey16 gk = MakeGrey16(sf);
        const uint32_t w = src.width, sb = sf.bitsPerComponent, db = df.bitsPerComponent;
        const size_t ss = src.Stride(), ds = dst.Stride(), rowBytes = MinRowBytes(dst.format, w);
        const size_t samples = (static_cast<size_t>(w) + l.ppg - 1) / l.ppg * l.groupLen;
        const bool mono = df.family == Family::Mono;
        auto in = [&](uint32_t y) { return src.data + static_cast<size_t>(y) * ss; };
        auto out = [&](uint32_t y) { return dst.data + static_cast<size_t>(y) * ds; };

        if (sb == 8 && sf.packing == Packing::Unpacked && db == 8 && df.packing == Packing::Unpacked)
        {
            const int kind = mono ? kMono : OrderOf(df);
#ifdef CORV_HAVE_AVX2_PATH
            if (HaveAvx2() && Testing::VectorKernels())
            {
                const Vec vec(k, gk, l);
                const int vkind = kind == kMono && gk.studio ? kMonoStudio : kind;
                ParallelRows(src.height, 2 * static_cast<uint64_t>(w), [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y)
                    {
                        const size_t done = RowVector(vkind, vec, l, in(y), w, out(y));
                        if (done < w) Row8(kind, k, gk, l, in(y), done, w, out(y));
                    }
                });
                return true;
            }
#endif
            ParallelRows(src.height, 4 * static_cast<uint64_t>(w), [&](uint32_t y0, uint32_t y1) {
                for (uint32_t y = y0; y < y1; ++y) Row8(kind, k, gk, l, in(y), 0, w, out(y));
            });
            return true;
        }

        if (sb > 8 && db == 8 && df.packing == Packing::Unpacked)
        {
            const int kind = mono ? kMono : OrderOf(df);
            ParallelRows(src.height, 4 * static_cast<uint64_t>(w), [&](uint32_t y0, uint32_t y1) {
                Buffer<uint16_t> buf;
                uint16_t* s = buf.Get(samples + 8);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    ReadSamples(in(y), sf, samples, s);
                    RowDeep8(kind, k, l, s, w, sb - 8, out(y));
                }
            });
            return true;
        }

        // any depth: R, G and B (or grey) at the source's depth, then the destination's depth and layout
        ParallelRows(src.height, 8 * static_cast<uint64_t>(w), [&](uint32_t y0, uint32_t y1) {
            Planes p;
            p.Size(w);
            Buffer<uint16_t> buf;
            uint16_t* s = buf.Get(samples + 8);
            for (uint32_t y = y0; y < y1; ++y)
            {
                ReadSamples(in(y), sf, samples, s);
                if (mono)
                {
                    if (sb == 8)
                        GreyRow(gk, l, s, w, p.tmp);
                    else
                    {
                        RowPlanes(k, l, s, w, p.r, p.g, p.b);
                        LumaRow16(p.r, p.g, p.b, w, p.tmp);
                    }
                    ShiftRow(p.tmp, w, sb, db);
                    WriteSamples(out(y), rowBytes, df, w, p.tmp);
                }
                else
                {
                    RowPlanes(k, l, s, w, p.r, p.g, p.b);
                    Fill16(p.a, w, static_cast<uint16_t>(k.maxv));
                    ShiftRow(p.r, 4 * static_cast<size_t>(w), sb, db); // the four planes lie one after the other
                    WriteColor(out(y), rowBytes, df, w, p);
                }
            }
        });
        return true;
    }
} // namespace Imaging
} // namespace Corvantis
