// Vector demosaic kernels for 8-bit mosaics into 8-bit colour (RGB, BGR, RGBa,
// BGRa) or grey, where the processor has AVX2: BILINEAR, HQ_LINEAR,
// EDGE_SENSING and DIRECTIONAL_FILTER, with the results of Demosaic.cpp.
//
// Each output row is made in one pass over the source rows around it, read in
// place, 32 pixels at a time; the pixels are written straight into the
// destination row in its own layout.  Sums are taken in 16-bit lanes, where
// every term of these filters fits.
//   BILINEAR, HQ_LINEAR  the samples of a block split by column parity inside
//                        the registers (even columns the low bytes of 16-bit
//                        lanes, odd columns the high bytes), so that each site
//                        runs the filter of its own colour
//   EDGE_SENSING,        the green estimate and the colour difference (raw -
//   DIRECTIONAL_FILTER   green) of each source row once per band, kept for the
//                        three output rows that read it; red and blue from the
//                        differences of the rows around
// The few columns at the left and right edges, whose neighbours are mirrored,
// are computed one pixel at a time with the same formulas; blocks may overlap
// near the right edge (a pixel written twice gets the same value).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/KernelRows.h"
#include "imaging/Kernels.h"
#include "imaging/KernelsAvx2.h"
#include "imaging/Parallel.h"

namespace Corvantis
{
namespace Imaging
{
#ifdef CORV_HAVE_AVX2_PATH
    namespace
    {
        using namespace Rows;

        // Narrower images take the portable kernels.
        const uint32_t kMinWidth = 64;

        enum Layout
        {
            OUT_RGB,
            OUT_BGR,
            OUT_RGBA,
            OUT_BGRA,
            OUT_MONO
        };

        struct Job
        {
            const uint8_t* src;
            uint8_t* dst;
            size_t ss, ds;
            uint32_t w, h;
            BayerPattern pattern;
            int alg;
            Layout layout;

            const uint8_t* Row(int64_t y) const { return src + static_cast<size_t>(Mirror(y, h)) * ss; }
            uint8_t* Out(uint32_t y) const { return dst + static_cast<size_t>(y) * ds; }
            /** Green at even columns of row y. */
            bool GreenEven(uint32_t y) const { return BayerColor(pattern, 0, y) == 1; }
            /** The colour beside green in row y is red. */
            bool RedRow(uint32_t y) const { return BayerColor(pattern, GreenEven(y) ? 1 : 0, y) == 0; }
        };

        inline int Clip8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

        /** One pixel into the destination row (the edges). */
        inline void PutPixel(const Job& j, uint8_t* out, int64_t x, int r, int g, int b)
        {
            switch (j.layout)
            {
            case OUT_RGB:
                out[3 * x] = static_cast<uint8_t>(r), out[3 * x + 1] = static_cast<uint8_t>(g), out[3 * x + 2] = static_cast<uint8_t>(b);
                break;
            case OUT_BGR:
                out[3 * x] = static_cast<uint8_t>(b), out[3 * x + 1] = static_cast<uint8_t>(g), out[3 * x + 2] = static_cast<uint8_t>(r);
                break;
            case OUT_RGBA:
                out[4 * x] = static_cast<uint8_t>(r), out[4 * x + 1] = static_cast<uint8_t>(g), out[4 * x + 2] = static_cast<uint8_t>(b);
                out[4 * x + 3] = 255;
                break;
            case OUT_BGRA:
                out[4 * x] = static_cast<uint8_t>(b), out[4 * x + 1] = static_cast<uint8_t>(g), out[4 * x + 2] = static_cast<uint8_t>(r);
                out[4 * x + 3] = 255;
                break;
            default: out[x] = static_cast<uint8_t>(Luma(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b)));
            }
        }

        /** 32 pixels (planes of red, green and blue) into the destination row at column x. */
        template <Layout L>
        CORV_AVX2 inline void PutBlock(const Masks& k, uint8_t* out, int64_t x, __m256i r, __m256i g, __m256i b)
        {
            if (L == OUT_RGB)
                Shuffle96(k, r, g, b, out + 3 * x);
            else if (L == OUT_BGR)
                Shuffle96(k, b, g, r, out + 3 * x);
            else if (L == OUT_RGBA)
                Store4(r, g, b, _mm256_set1_epi8(-1), out + 4 * x);
            else if (L == OUT_BGRA)
                Store4(b, g, r, _mm256_set1_epi8(-1), out + 4 * x);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Luma32(r, g, b));
        }

        /** The row's colour X, green and the other colour Y as red, green, blue. */
        template <Layout L>
        CORV_AVX2 inline void PutXGY(const Masks& k, uint8_t* out, int64_t x, bool redRow, __m256i X, __m256i G, __m256i Y)
        {
            if (redRow)
                PutBlock<L>(k, out, x, X, G, Y);
            else
                PutBlock<L>(k, out, x, Y, G, X);
        }

        // ---- BILINEAR and HQ_LINEAR -----------------------------------------------

        /** The filter at one pixel of row y, neighbours mirrored (Demosaic.cpp's formulas). */
        void LinearPixel(const Job& j, const uint8_t* const rows[5], int64_t x, uint32_t y, uint8_t* out)
        {
            const uint32_t w = j.w;
            auto at = [&](int dy, int64_t dx) -> int { return rows[2 + dy][Mirror(x + dx, w)]; };
            const int C = at(0, 0), N = at(-1, 0), S = at(1, 0), W = at(0, -1), E = at(0, 1);
            const int D = at(-1, -1) + at(-1, 1) + at(1, -1) + at(1, 1);
            const bool green = BayerColor(j.pattern, static_cast<uint32_t>(x), y) == 1;
            int X, G, Y;
            if (j.alg == BILINEAR)
            {
                if (green)
                    X = (W + E + 1) >> 1, G = C, Y = (N + S + 1) >> 1;
                else
                    X = C, G = (W + E + N + S + 2) >> 2, Y = (D + 2) >> 2;
            }
            else
            {
                const int N2 = at(-2, 0), S2 = at(2, 0), W2 = at(0, -2), E2 = at(0, 2);
                if (green)
                {
                    X = Clip8((10 * C + 8 * (W + E) - 2 * (W2 + E2) - 2 * D + (N2 + S2) + 8) >> 4);
                    G = C;
                    Y = Clip8((10 * C + 8 * (N + S) - 2 * (N2 + S2) - 2 * D + (W2 + E2) + 8) >> 4);
                }
                else
                {
                    const int far = N2 + S2 + W2 + E2;
                    X = C;
                    G = Clip8((8 * C + 4 * (N + S + W + E) - 2 * far + 8) >> 4);
                    Y = Clip8((12 * C + 4 * D - 3 * far + 8) >> 4);
                }
            }
            if (j.RedRow(y))
                PutPixel(j, out, x, X, G, Y);
            else
                PutPixel(j, out, x, Y, G, X);
        }

        // Even columns of a 32-byte block as 16-bit lanes, odd columns, and back.
        CORV_AVX2 inline __m256i Ev(__m256i v) { return _mm256_and_si256(v, _mm256_set1_epi16(0xFF)); }
        CORV_AVX2 inline __m256i Od(__m256i v) { return _mm256_srli_epi16(v, 8); }
        CORV_AVX2 inline __m256i Ld(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

        /** Even and odd columns (16-bit, any sign) clipped to bytes and interleaved again. */
        CORV_AVX2 inline __m256i Join(__m256i e, __m256i o)
        {
            const __m256i k = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                                               11, 4, 12, 5, 13, 6, 14, 7, 15);
            return _mm256_shuffle_epi8(_mm256_packus_epi16(e, o), k);
        }

        /** The 5x5 neighbourhood of the sites of one column parity in a block. */
        struct Sites
        {
            __m256i C, N, S, W, E, N2, S2, W2, E2, D;
        };

        // (v + 8) >> 4 in 16-bit lanes
        CORV_AVX2 inline __m256i Q16(__m256i v) { return _mm256_srai_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(8)), 4); }
        CORV_AVX2 inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
        CORV_AVX2 inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
        CORV_AVX2 inline __m256i Shl(__m256i a, int n) { return _mm256_slli_epi16(a, n); }

        /** HQ_LINEAR at green sites: the row's colour X and the column's colour Y. */
        CORV_AVX2 inline void HqGreen(const Sites& s, __m256i& X, __m256i& Y)
        {
            const __m256i h2 = Add(s.W2, s.E2), v2 = Add(s.N2, s.S2);
            // 10 C - 2 D
            const __m256i base = Sub(Add(Shl(s.C, 3), Shl(s.C, 1)), Shl(s.D, 1));
            X = Q16(Add(Sub(Add(base, Shl(Add(s.W, s.E), 3)), Shl(h2, 1)), v2));
            Y = Q16(Add(Sub(Add(base, Shl(Add(s.N, s.S), 3)), Shl(v2, 1)), h2));
        }

        /** HQ_LINEAR at red or blue sites: green and the diagonal colour Y. */
        CORV_AVX2 inline void HqOther(const Sites& s, __m256i& G, __m256i& Y)
        {
            const __m256i far = Add(Add(s.W2, s.E2), Add(s.N2, s.S2));
            const __m256i cross = Add(Add(s.N, s.S), Add(s.W, s.E));
            G = Q16(Sub(Add(Shl(s.C, 3), Shl(cross, 2)), Shl(far, 1)));
            // 12 C + 4 D - 3 far
            Y = Q16(Sub(Add(Add(Shl(s.C, 3), Shl(s.C, 2)), Shl(s.D, 2)), Add(Shl(far, 1), far)));
        }

        CORV_AVX2 inline __m256i Avg2(__m256i a, __m256i b) { return _mm256_avg_epu16(a, b); }
        CORV_AVX2 inline __m256i Avg4(__m256i sum4)
        {
            return _mm256_srli_epi16(_mm256_add_epi16(sum4, _mm256_set1_epi16(2)), 2);
        }

        /** One block of 32 pixels at even column x of a BILINEAR or HQ_LINEAR row. */
        template <Layout L, bool Hq, bool GreenEven>
        CORV_AVX2 inline void LinearBlock(const Masks& mk, const uint8_t* const p[5], int64_t x, bool redRow, uint8_t* out)
        {
            const __m256i c_m = Ld(p[2] + x - 2), c_0 = Ld(p[2] + x), c_p = Ld(p[2] + x + 2);
            const __m256i u_m = Ld(p[1] + x - 2), u_0 = Ld(p[1] + x), u_p = Ld(p[1] + x + 2);
            const __m256i d_m = Ld(p[3] + x - 2), d_0 = Ld(p[3] + x), d_p = Ld(p[3] + x + 2);
            Sites e, o;
            // even columns 2i: left neighbour odd (i - 1), right neighbour odd (i)
            e.C = Ev(c_0), e.W = Od(c_m), e.E = Od(c_0), e.N = Ev(u_0), e.S = Ev(d_0);
            e.D = Add(Add(Od(u_m), Od(u_0)), Add(Od(d_m), Od(d_0)));
            // odd columns 2i + 1: left neighbour even (i), right neighbour even (i + 1)
            o.C = Od(c_0), o.W = Ev(c_0), o.E = Ev(c_p), o.N = Od(u_0), o.S = Od(d_0);
            o.D = Add(Add(Ev(u_0), Ev(u_p)), Add(Ev(d_0), Ev(d_p)));
            __m256i xg, yg, go, yo; // the green sites' X and Y, the other sites' G and Y
            const Sites& g = GreenEven ? e : o;
            const Sites& k = GreenEven ? o : e;
            if (Hq)
            {
                const __m256i n2 = Ld(p[0] + x), s2 = Ld(p[4] + x);
                e.N2 = Ev(n2), e.S2 = Ev(s2), e.W2 = Ev(c_m), e.E2 = Ev(c_p);
                o.N2 = Od(n2), o.S2 = Od(s2), o.W2 = Od(c_m), o.E2 = Od(c_p);
                HqGreen(g, xg, yg);
                HqOther(k, go, yo);
            }
            else
            {
                xg = Avg2(g.W, g.E);
                yg = Avg2(g.N, g.S);
                go = Avg4(Add(Add(k.W, k.E), Add(k.N, k.S)));
                yo = Avg4(k.D);
            }
            __m256i X, G, Y;
            if (GreenEven)
                X = Join(xg, o.C), G = Join(e.C, go), Y = Join(yg, yo);
            else
                X = Join(e.C, xg), G = Join(go, o.C), Y = Join(yo, yg);
            PutXGY<L>(mk, out, x, redRow, X, G, Y);
        }

        template <Layout L, bool Hq>
        CORV_AVX2 void LinearRowT(const Job& j, const uint8_t* const p[5], uint32_t y, uint8_t* out)
        {
            const int64_t w = j.w;
            const bool redRow = j.RedRow(y);
            const bool greenEven = j.GreenEven(y);
            const Masks mk(InterleaveMasks());
            // blocks at even columns from 2 on, the last one ending at most 2 short of the edge
            const int64_t last = (w - 34) & ~int64_t(1);
            for (int64_t x = 2;; x += 32)
            {
                const int64_t at = std::min(x, last);
                if (greenEven)
                    LinearBlock<L, Hq, true>(mk, p, at, redRow, out);
                else
                    LinearBlock<L, Hq, false>(mk, p, at, redRow, out);
                if (at == last) break;
            }
            for (int64_t x = 0; x < 2; ++x) LinearPixel(j, p, x, y, out);
            for (int64_t x = last + 32; x < w; ++x) LinearPixel(j, p, x, y, out);
        }

        template <Layout L> void LinearBand(const Job& j, uint32_t y0, uint32_t y1)
        {
            for (uint32_t y = y0; y < y1; ++y)
            {
                const uint8_t* p[5];
                for (int k = 0; k < 5; ++k) p[k] = j.Row(static_cast<int64_t>(y) - 2 + k);
                if (j.alg == BILINEAR)
                    LinearRowT<L, false>(j, p, y, j.Out(y));
                else
                    LinearRowT<L, true>(j, p, y, j.Out(y));
            }
        }

        // ---- EDGE_SENSING and DIRECTIONAL_FILTER ----------------------------------

        /** The green estimate at a red or blue pixel x of row y, neighbours mirrored. */
        int GreenPixel(const Job& j, const uint8_t* const rows[5], int64_t x)
        {
            const uint32_t w = j.w;
            auto at = [&](int dy, int64_t dx) -> int { return rows[2 + dy][Mirror(x + dx, w)]; };
            const int C = at(0, 0), N = at(-1, 0), S = at(1, 0), W = at(0, -1), E = at(0, 1);
            if (j.alg == EDGE_SENSING)
            {
                const int dh = std::abs(W - E), dv = std::abs(N - S);
                return dh < dv ? (W + E + 1) / 2 : dv < dh ? (N + S + 1) / 2 : (N + S + W + E + 2) / 4;
            }
            const int N2 = at(-2, 0), S2 = at(2, 0), W2 = at(0, -2), E2 = at(0, 2);
            const int gh = std::abs(W - E) + std::abs(2 * C - W2 - E2);
            const int gv = std::abs(N - S) + std::abs(2 * C - N2 - S2);
            const int eh = 2 * (W + E) + 2 * C - W2 - E2;
            const int ev = 2 * (N + S) + 2 * C - N2 - S2;
            return Clip8(gh < gv ? (eh + 2) >> 2 : gv < gh ? (ev + 2) >> 2 : (eh + ev + 4) >> 3);
        }

        CORV_AVX2 inline __m256i Ld16(const uint8_t* p)
        {
            return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        }

        /** Lanes of 16 pixels from column x whose sites are green: all ones there. */
        CORV_AVX2 inline __m256i GreenLanes(bool greenEven, int64_t x)
        {
            const bool firstGreen = greenEven == ((x & 1) == 0);
            return firstGreen ? _mm256_set1_epi32(0x0000FFFF) : _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
        }

        /** Raw - green of 16 pixels from column x of the row at p[2]. */
        template <bool Directional>
        CORV_AVX2 inline __m256i DiffBlock(const uint8_t* const p[5], int64_t x, __m256i green)
        {
            const __m256i C = Ld16(p[2] + x), W = Ld16(p[2] + x - 1), E = Ld16(p[2] + x + 1);
            const __m256i N = Ld16(p[1] + x), S = Ld16(p[3] + x);
            __m256i est;
            if (!Directional)
            {
                const __m256i dh = _mm256_abs_epi16(Sub(W, E)), dv = _mm256_abs_epi16(Sub(N, S));
                const __m256i h = Avg2(W, E), v = Avg2(N, S);
                const __m256i both = Avg4(Add(Add(W, E), Add(N, S)));
                // dh < dv: h, dv < dh: v, else both
                est = _mm256_blendv_epi8(_mm256_blendv_epi8(both, v, _mm256_cmpgt_epi16(dh, dv)), h,
                                         _mm256_cmpgt_epi16(dv, dh));
            }
            else
            {
                const __m256i W2 = Ld16(p[2] + x - 2), E2 = Ld16(p[2] + x + 2);
                const __m256i N2 = Ld16(p[0] + x), S2 = Ld16(p[4] + x);
                const __m256i c2 = Shl(C, 1), h2 = Add(W2, E2), v2 = Add(N2, S2);
                const __m256i gh = Add(_mm256_abs_epi16(Sub(W, E)), _mm256_abs_epi16(Sub(c2, h2)));
                const __m256i gv = Add(_mm256_abs_epi16(Sub(N, S)), _mm256_abs_epi16(Sub(c2, v2)));
                const __m256i eh = Sub(Add(Shl(Add(W, E), 1), c2), h2);
                const __m256i ev = Sub(Add(Shl(Add(N, S), 1), c2), v2);
                const __m256i two = _mm256_set1_epi16(2);
                const __m256i ah = _mm256_srai_epi16(Add(eh, two), 2), av = _mm256_srai_epi16(Add(ev, two), 2);
                const __m256i both = _mm256_srai_epi16(Add(Add(eh, ev), _mm256_set1_epi16(4)), 3);
                est = _mm256_blendv_epi8(_mm256_blendv_epi8(both, av, _mm256_cmpgt_epi16(gh, gv)), ah,
                                         _mm256_cmpgt_epi16(gv, gh));
                est = _mm256_min_epi16(_mm256_max_epi16(est, _mm256_setzero_si256()), _mm256_set1_epi16(255));
            }
            // green sites keep their sample: a difference of 0
            return _mm256_andnot_si256(green, Sub(C, est));
        }

        /** Margin of a difference row on each side (it is read one column beyond the image). */
        const int64_t kMargin = 16;

        /** The differences (raw - green) of source row r into d (columns -kMargin .. w + kMargin). */
        template <bool Directional> CORV_AVX2 void DiffRowT(const Job& j, int64_t r, int16_t* d)
        {
            const int64_t w = j.w;
            const uint8_t* p[5];
            for (int k = 0; k < 5; ++k) p[k] = j.Row(r - 2 + k);
            const uint32_t row = Mirror(r, j.h);
            const bool greenEven = j.GreenEven(row);
            const int64_t edge = Directional ? 2 : 1; // columns at each side done one at a time
            const int64_t last = w - edge - 16;
            for (int64_t x = edge;; x += 16)
            {
                const int64_t at = std::min(x, last);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at), DiffBlock<Directional>(p, at, GreenLanes(greenEven, at)));
                if (at == last) break;
            }
            auto one = [&](int64_t x) {
                const bool green = BayerColor(j.pattern, static_cast<uint32_t>(x), row) == 1;
                d[x] = static_cast<int16_t>(green ? 0 : p[2][x] - GreenPixel(j, p, x));
            };
            for (int64_t x = 0; x < edge; ++x) one(x), one(w - 1 - x);
            // mirrored columns: the kernels read -1 and w
            d[-1] = d[Mirror(-1, j.w)];
            d[w] = d[Mirror(w, j.w)];
        }

        CORV_AVX2 inline __m256i ld(const int16_t* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); }

        /** 16 output pixels from column x: the row's colour X, green G and the other colour Y (16-bit). */
        CORV_AVX2 inline void ColourBlock(const uint8_t* raw, const int16_t* up, const int16_t* own, const int16_t* down,
                                          int64_t x, __m256i green, __m256i& X, __m256i& G, __m256i& Y)
        {
            const __m256i C = Ld16(raw + x);
            const __m256i g = Sub(C, ld(own + x));
            const __m256i one = _mm256_set1_epi16(1), two = _mm256_set1_epi16(2);
            const __m256i hor = _mm256_srai_epi16(Add(Add(ld(own + x - 1), ld(own + x + 1)), one), 1);
            const __m256i ver = _mm256_srai_epi16(Add(Add(ld(up + x), ld(down + x)), one), 1);
            const __m256i diag = Add(Add(ld(up + x - 1), ld(up + x + 1)), Add(ld(down + x - 1), ld(down + x + 1)));
            const __m256i q = _mm256_srai_epi16(Add(diag, two), 2);
            // green sites: X from the row's differences, Y from the column's; others: X raw, Y diagonal
            X = _mm256_blendv_epi8(C, Add(g, hor), green);
            Y = _mm256_blendv_epi8(Add(g, q), Add(g, ver), green);
            G = g;
        }

        /** 16-bit values of pixels 0-15 and 16-31 clipped into 32 bytes in pixel order. */
        CORV_AVX2 inline __m256i Pack(__m256i lo, __m256i hi)
        {
            return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        }

        template <Layout L>
        CORV_AVX2 void ColourRowT(const Job& j, uint32_t y, const int16_t* up, const int16_t* own, const int16_t* down)
        {
            const int64_t w = j.w;
            const uint8_t* raw = j.Row(y);
            uint8_t* out = j.Out(y);
            const bool greenEven = j.GreenEven(y), redRow = j.RedRow(y);
            const Masks mk(InterleaveMasks());
            for (int64_t x = 0;; x += 32)
            {
                const int64_t at = std::min(x, w - 32);
                __m256i X0, G0, Y0, X1, G1, Y1;
                ColourBlock(raw, up, own, down, at, GreenLanes(greenEven, at), X0, G0, Y0);
                ColourBlock(raw, up, own, down, at + 16, GreenLanes(greenEven, at + 16), X1, G1, Y1);
                PutXGY<L>(mk, out, at, redRow, Pack(X0, X1), Pack(G0, G1), Pack(Y0, Y1));
                if (at == w - 32) break;
            }
        }

        template <Layout L> void DifferenceBand(const Job& j, uint32_t y0, uint32_t y1)
        {
            // the difference rows of y - 1, y and y + 1, kept by row index
            const size_t len = j.w + 2 * kMargin;
            Buffer<int16_t> mem;
            int16_t* base = mem.Get(3 * len);
            std::memset(base, 0, 3 * len * sizeof(int16_t));
            int64_t have[3] = {-1, -1, -1};
            auto diff = [&](int64_t r) -> const int16_t* {
                const uint32_t row = Mirror(r, j.h);
                int16_t* d = base + (row % 3) * len + kMargin;
                if (have[row % 3] != row)
                {
                    if (j.alg == EDGE_SENSING)
                        DiffRowT<false>(j, row, d);
                    else
                        DiffRowT<true>(j, row, d);
                    have[row % 3] = row;
                }
                return d;
            };
            for (uint32_t y = y0; y < y1; ++y)
            {
                const int16_t* up = diff(static_cast<int64_t>(y) - 1);
                const int16_t* down = diff(static_cast<int64_t>(y) + 1);
                const int16_t* own = diff(y);
                ColourRowT<L>(j, y, up, own, down);
            }
        }

        template <Layout L> void Run(const Job& j)
        {
            const bool twoPass = j.alg == EDGE_SENSING || j.alg == DIRECTIONAL_FILTER;
            ParallelRows(j.h, static_cast<uint64_t>(twoPass ? 3 : 2) * j.w, [&](uint32_t y0, uint32_t y1) {
                if (twoPass)
                    DifferenceBand<L>(j, y0, y1);
                else
                    LinearBand<L>(j, y0, y1);
            });
        }
    } // namespace

    bool Demosaic8Vector(const ConstView& src, const MutableView& dst, int algorithm)
    {
        if (!HaveAvx2() || !Testing::VectorKernels()) return false;
        const PixelFormatInfo& sf = GetPixelFormatInfo(src.format);
        const PixelFormatInfo& df = GetPixelFormatInfo(dst.format);
        if (sf.family != Family::Bayer || sf.bayer == BayerPattern::None || sf.packing != Packing::Unpacked ||
            sf.bitsPerComponent != 8 || df.packing != Packing::Unpacked || df.bitsPerComponent != 8)
            return false;
        if (src.width < kMinWidth || src.height == 0) return false;
        if (algorithm == DEFAULT || algorithm == IPP) algorithm = HQ_LINEAR;
        if (algorithm != BILINEAR && algorithm != HQ_LINEAR && algorithm != EDGE_SENSING && algorithm != DIRECTIONAL_FILTER)
            return false;
        Layout layout;
        if (df.family == Family::Mono)
            layout = OUT_MONO;
        else if (df.family == Family::RGB || df.family == Family::BGR || df.family == Family::RGBa || df.family == Family::BGRa)
        {
            static const Layout byOrder[4] = {OUT_RGB, OUT_BGR, OUT_RGBA, OUT_BGRA};
            layout = byOrder[OrderOf(df)];
        }
        else
            return false;
        const Job j{src.data, dst.data, src.Stride(), dst.Stride(), src.width, src.height, sf.bayer, algorithm, layout};
        switch (layout)
        {
        case OUT_RGB: Run<OUT_RGB>(j); break;
        case OUT_BGR: Run<OUT_BGR>(j); break;
        case OUT_RGBA: Run<OUT_RGBA>(j); break;
        case OUT_BGRA: Run<OUT_BGRA>(j); break;
        default: Run<OUT_MONO>(j); break;
        }
        return true;
    }
#else
    bool Demosaic8Vector(const ConstView&, const MutableView&, int) { return false; }
#endif
} // namespace Imaging
} // namespace Corvantis
