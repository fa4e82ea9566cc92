// Vector demosaic kernels for 8-bit mosaics into 8-bit colour (RGB, BGR, RGBa,
// BGRa) or grey, where the processor has AVX2: BILINEAR, HQ_LINEAR,
// EDGE_SENSING and DIRECTIONAL_FILTER, with the results of Demosaic.cpp.
//
// Each output row is made in one pass over the source rows around it, read in
// place, 32 pixels at a time: the samples of a block are split by column parity
// inside the registers (even columns the low bytes of 16-bit lanes, odd columns
// the high bytes; HQ_LINEAR reads the odd columns as the low bytes of a load one
// column on), so that each site runs the formula of its own colour, with sums in
// 16-bit lanes, where every term of these filters fits.  The pixels are
// written straight into the destination row in its own layout.
//   BILINEAR, HQ_LINEAR  one pass over the five source rows around the row; two
//                        rows at a time, from the six source rows around both,
//                        each loaded and split once for the two
//   EDGE_SENSING,        the green estimates and the colour differences (raw -
//   DIRECTIONAL_FILTER   green) of each source row, made once per band and kept
//                        for the three output rows that read them; red and blue
//                        from the differences of the rows around
// BILINEAR and HQ_LINEAR read each source row from a copy with its mirrored
// columns beside it, made once per band; the difference rows' blocks at the left
// and right edges read copies of the few columns they need.  Blocks may overlap
// near the right edge (a pixel written twice gets the same value).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imaging/Internal.h"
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

        int BytesPer(Layout l) { return l == OUT_MONO ? 1 : (l == OUT_RGB || l == OUT_BGR ? 3 : 4); }

        /** 32 pixels of four-byte or grey layouts (planes of red, green and blue) into the destination from `out` on. */
        template <Layout L> CORV_AVX2_INLINE void PutPlanes(uint8_t* out, __m256i r, __m256i g, __m256i b)
        {
            if (L == OUT_RGBA)
                Store4(r, g, b, _mm256_set1_epi8(-1), out);
            else if (L == OUT_BGRA)
                Store4(b, g, r, _mm256_set1_epi8(-1), out);
            else
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), Luma32(r, g, b));
        }

        /**
         * Masks that interleave, in each 128-bit lane, eight pixel pairs given as
         * colours 0, 1, 2 of the even pixels then colours 0, 1, 2 of the odd ones
         * (eight bytes each) into 48 bytes of three-byte pixels.
         */
        inline const ShuffleMasks& PairMasks()
        {
            static const ShuffleMasks k([](int b) { return 8 * (b % 6) + b / 6; });
            return k;
        }

        /**
         * 32 pixels given as the row's colour X, green G and the other colour Y of
         * the even and of the odd columns (16-bit, clipped here) into the
         * destination from `out` on; `k` holds PairMasks().
         */
        template <Layout L, bool RedRow>
        CORV_AVX2_INLINE void PutPairs(const Masks& k, uint8_t* out, __m256i Xe, __m256i Xo, __m256i Ge, __m256i Go,
                                       __m256i Ye, __m256i Yo)
        {
            const __m256i Re = RedRow ? Xe : Ye, Ro = RedRow ? Xo : Yo;
            const __m256i Be = RedRow ? Ye : Xe, Bo = RedRow ? Yo : Xo;
            if (L == OUT_RGB || L == OUT_BGR)
            {
                const __m256i c0e = L == OUT_RGB ? Re : Be, c2e = L == OUT_RGB ? Be : Re;
                const __m256i c0o = L == OUT_RGB ? Ro : Bo, c2o = L == OUT_RGB ? Bo : Ro;
                Shuffle96(k, _mm256_packus_epi16(c0e, Ge), _mm256_packus_epi16(c2e, c0o), _mm256_packus_epi16(Go, c2o), out);
                return;
            }
            // interleaved again into planes of bytes
            const __m256i join = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10,
                                                  3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
            const __m256i r = _mm256_shuffle_epi8(_mm256_packus_epi16(Re, Ro), join);
            const __m256i g = _mm256_shuffle_epi8(_mm256_packus_epi16(Ge, Go), join);
            const __m256i b = _mm256_shuffle_epi8(_mm256_packus_epi16(Be, Bo), join);
            PutPlanes<L>(out, r, g, b);
        }

        /**
         * Columns c0 .. c0 + n - 1 of a row of w >= kMinWidth bytes into b, those
         * beyond the edges (at most a few) mirrored without repeating the edge.
         */
        CORV_AVX2_INLINE void CopyColumns(const uint8_t* row, int64_t w, int64_t c0, int n, uint8_t* b)
        {
            const int64_t lo = std::max<int64_t>(c0, 0), hi = std::min<int64_t>(c0 + n, w);
            uint8_t* at = b + (lo - c0);
            const int64_t len = hi - lo; // 16 .. 64: two moves that may overlap
            if (len >= 32)
            {
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + lo));
                const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + hi - 32));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), a);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + len - 32), z);
            }
            else
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + lo));
                const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + hi - 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + len - 16), z);
            }
            for (int64_t c = c0; c < 0; ++c) b[c - c0] = row[-c];
            for (int64_t c = w; c < c0 + n; ++c) b[c - c0] = row[2 * (w - 1) - c];
        }

        /** Columns first - 2 .. first - 2 + N - 1 of the rows a block at the edge reads. */
        template <int N> struct EdgeColumns
        {
            alignas(32) uint8_t b[5][N];
            const uint8_t* p[5];
            CORV_AVX2 EdgeColumns(const uint8_t* const rows[5], int kFirst, int kLast, int64_t w, int64_t first)
            {
                for (int k = 0; k < 5; ++k)
                {
                    if (k >= kFirst && k <= kLast) CopyColumns(rows[k], w, first - 2, N, b[k]);
                    p[k] = b[k];
                }
            }
        };

        // ---- BILINEAR and HQ_LINEAR -----------------------------------------------

        // The even and the odd columns of a 32-byte block as 16-bit lanes.
        CORV_AVX2_INLINE __m256i Ev(__m256i v) { return _mm256_and_si256(v, _mm256_set1_epi16(0xFF)); }
        CORV_AVX2_INLINE __m256i Od(__m256i v) { return _mm256_srli_epi16(v, 8); }
        CORV_AVX2_INLINE __m256i Ld(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

        /** The 3x3 neighbourhood of the sites of one column parity in a block. */
        struct Sites
        {
            __m256i C, N, S, W, E, D;
        };

        CORV_AVX2_INLINE __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
        CORV_AVX2_INLINE __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
        CORV_AVX2_INLINE __m256i Shl(__m256i a, int n) { return _mm256_slli_epi16(a, n); }

        /** The bytes at the even places of the 32 bytes from p on (the columns p, p + 2, ...) as 16-bit lanes. */
        CORV_AVX2_INLINE __m256i EvAt(const uint8_t* p) { return Ev(Ld(p)); }

        // (v + 8) >> 4 and (v + 4) >> 3 of 16-bit lanes, rounding down as arithmetic shifts
        // do: the rounding multiply, whose unit runs beside the one that shifts
        CORV_AVX2_INLINE __m256i Round16(__m256i v) { return _mm256_mulhrs_epi16(v, _mm256_set1_epi16(2048)); }
        CORV_AVX2_INLINE __m256i Round8(__m256i v) { return _mm256_mulhrs_epi16(v, _mm256_set1_epi16(4096)); }

        /**
         * HQ_LINEAR at the sites of one column parity of the block at even column x
         * (Even: the columns 2i, else 2i + 1): at green sites X, the row's colour, and
         * Y, the column's colour; at red or blue sites green and the diagonal colour Y.
         * One parity is made whole before the other, from the loads it needs, so that
         * few values live at once: the processor has 16 vector registers, and the 5x5
         * neighbourhoods of both parities held together would go to the stack.
         *
         * Each column a sum takes is read from its own address, as the even bytes of
         * a load (a mask) rather than the odd bytes of another (a shift), and the
         * weights are sums and the rounding multiply: processors that split 256-bit
         * operations shift on a single unit, where loads, masks and sums have several.
         * The sums are those of Demosaic.cpp, in the same 16-bit lanes (every term fits).
         */
        template <bool Even, bool Green>
        CORV_AVX2_INLINE void HqSites(const uint8_t* const p[5], int64_t x, __m256i& A, __m256i& B)
        {
            const int64_t at = x + (Even ? 0 : 1); // the sites' own columns from here on
            const __m256i C = EvAt(p[2] + at);
            const __m256i we = Add(EvAt(p[2] + at - 1), EvAt(p[2] + at + 1));
            const __m256i h2 = Add(EvAt(p[2] + at - 2), EvAt(p[2] + at + 2));
            const __m256i ns = Add(EvAt(p[1] + at), EvAt(p[3] + at));
            const __m256i v2 = Add(EvAt(p[0] + at), EvAt(p[4] + at));
            const __m256i D = Add(Add(EvAt(p[1] + at - 1), EvAt(p[1] + at + 1)), Add(EvAt(p[3] + at - 1), EvAt(p[3] + at + 1)));
            const __m256i C2 = Add(C, C);
            if (Green)
            {
                // (10 C - 2 D + 8 we - 2 h2 + v2 + 8) >> 4 and (10 C - 2 D + 8 ns - 2 v2 + h2 + 8) >> 4,
                // with t = 5 C - D
                const __m256i t = Sub(Add(Add(C2, C2), C), D);
                const __m256i we2 = Add(we, we), ns2 = Add(ns, ns);
                const __m256i a = Sub(Add(t, Add(we2, we2)), h2);
                const __m256i b = Sub(Add(t, Add(ns2, ns2)), v2);
                A = Round16(Add(Add(a, a), v2));
                B = Round16(Add(Add(b, b), h2));
            }
            else
            {
                const __m256i far = Add(h2, v2);
                // (4 C + 2 (we + ns) - far + 4) >> 3
                const __m256i g = Add(Add(C2, we), ns);
                A = Round8(Sub(Add(g, g), far));
                // (12 C + 4 D - 3 far + 8) >> 4
                const __m256i s = Add(Add(C2, C), D), s2 = Add(s, s);
                B = Round16(Sub(Add(s2, s2), Add(Add(far, far), far)));
            }
        }

        CORV_AVX2_INLINE __m256i Avg2(__m256i a, __m256i b) { return _mm256_avg_epu16(a, b); }
        CORV_AVX2_INLINE __m256i Avg4(__m256i sum4)
        {
            return _mm256_srli_epi16(_mm256_add_epi16(sum4, _mm256_set1_epi16(2)), 2);
        }

        /** A block's colours as PutPairs takes them: the row's colour X, green G and the other colour Y, at even and at odd columns. */
        struct Pairs
        {
            __m256i Xe, Xo, Ge, Go, Ye, Yo;
        };

        /** The colours of the block of 32 pixels at even column x of a BILINEAR or HQ_LINEAR row. */
        template <bool Hq, bool GreenEven>
        CORV_AVX2_INLINE Pairs LinearValues(const uint8_t* const p[5], int64_t x)
        {
            if (Hq)
            {
                __m256i xg, yg, go, yo; // the green sites' X and Y, the other sites' G and Y
                HqSites<GreenEven, true>(p, x, xg, yg);
                HqSites<!GreenEven, false>(p, x, go, yo);
                const __m256i ce = EvAt(p[2] + x), co = EvAt(p[2] + x + 1); // the samples of both parities
                if (GreenEven) return Pairs{xg, co, ce, go, yg, yo};
                return Pairs{ce, xg, go, co, yo, yg};
            }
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
            // BILINEAR: the green sites' X and Y, the other sites' G and Y
            const Sites& g = GreenEven ? e : o;
            const Sites& k = GreenEven ? o : e;
            const __m256i xg = Avg2(g.W, g.E), yg = Avg2(g.N, g.S);
            const __m256i go = Avg4(Add(Add(k.W, k.E), Add(k.N, k.S))), yo = Avg4(k.D);
            // the three colours at even and at odd columns
            if (GreenEven) return Pairs{xg, o.C, e.C, go, yg, yo};
            return Pairs{e.C, xg, go, o.C, yo, yg};
        }

        template <Layout L, bool RedRow> CORV_AVX2_INLINE void PutValues(const Masks& mk, uint8_t* out, const Pairs& v)
        {
            PutPairs<L, RedRow>(mk, out, v.Xe, v.Xo, v.Ge, v.Go, v.Ye, v.Yo);
        }

        /** One block of 32 pixels at even column x of a BILINEAR or HQ_LINEAR row, written from `out` on. */
        template <Layout L, bool Hq, bool GreenEven, bool RedRow>
        CORV_AVX2_INLINE void LinearBlock(const Masks& mk, const uint8_t* const p[5], int64_t x, uint8_t* out)
        {
            PutValues<L, RedRow>(mk, out, LinearValues<Hq, GreenEven>(p, x));
        }

        /**
         * The blocks at even column x of two rows, the second one source row down
         * (q[0 .. 4] and q[1 .. 5] the rows around them): both are made before either is
         * written, so that the four source rows they share are loaded and split once.
         */
        template <Layout L, bool Hq, int K0, int K1>
        CORV_AVX2_INLINE void LinearBlockPair(const Masks& mk, const uint8_t* const q[6], int64_t x, uint8_t* out0,
                                              uint8_t* out1)
        {
            const Pairs a = LinearValues<Hq, (K0 & 2) != 0>(q, x);
            const Pairs b = LinearValues<Hq, (K1 & 2) != 0>(q + 1, x);
            PutValues<L, (K0 & 1) != 0>(mk, out0, a);
            PutValues<L, (K1 & 1) != 0>(mk, out1, b);
        }

        // Columns a padded copy of a source row holds before its first and after its last
        // (mirrored), and the bytes it runs on past them, which blocks load but never use.
        // A copy's first column lies kLead bytes into its slot: 32-byte aligned, so that
        // the copy's whole moves never straddle a cache line.
        const int64_t kPadLeft = 2, kPadRight = 3, kPadSlack = 32, kLead = 32;
        static_assert(kLead >= kPadLeft && kLead % 32 == 0, "the mirrored columns lie in the lead");

        /**
         * Row `row` of w >= kMinWidth bytes into `to`, its first column at to[0]: the
         * columns beyond either edge mirrored without repeating the edge.  Inline
         * 32-byte moves (the last one may overlap the one before): at the widths of
         * small frames a call into the C library costs as much as the copy.
         */
        CORV_AVX2_INLINE void PadRow(const uint8_t* row, int64_t w, uint8_t* to)
        {
            int64_t c = 0;
            for (; c + 32 <= w; c += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + c), Ld(row + c));
            if (c < w) _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + w - 32), Ld(row + w - 32));
            static_assert(kPadLeft == 2 && kPadRight == 3, "the mirrored columns below");
            to[-1] = row[1];
            to[-2] = row[2];
            to[w] = row[w - 2];
            to[w + 1] = row[w - 3];
            to[w + 2] = row[w - 4];
        }

        // Source rows a band keeps padded copies of: the five around an output row and
        // the one below them, for two output rows made together.
        const int kWindow = 6;

        /**
         * The last column of a row of odd width, x = w - 1 (even), of up to six source
         * rows q[0 .. 5]: loaded once for the one or two output rows made from them.
         * Beyond x the padded rows mirror the columns before it (x + 1 holds x - 1, and
         * x + 2 holds x - 2), so only the columns x - 2 .. x are read.
         */
        struct TailColumn
        {
            int c[kWindow], l1[kWindow], l2[kWindow]; // columns x, x - 1 and x - 2

            TailColumn(const uint8_t* const q[], int rows, int64_t x, bool hq)
            {
                for (int k = 0; k < rows; ++k)
                {
                    c[k] = q[k][x];
                    l1[k] = q[k][x - 1];
                    l2[k] = hq ? q[k][x - 2] : 0;
                }
            }
        };

        /**
         * The pixel in the last column of the output row centred on source row k + 2 of
         * `t`: the block's formulas on plain integers with the mirrored columns folded
         * in (every term fits, as in the 16-bit lanes; the shifts of negative sums round
         * down as the lanes' do, and the results are clipped as the packing clips them),
         * written at `out`.
         */
        template <Layout L, bool Hq, bool GreenEven, bool RedRow>
        inline void TailPixel(const TailColumn& t, int k, uint8_t* out)
        {
            const int C = t.c[k + 2];
            const int we = 2 * t.l1[k + 2], ns = t.c[k + 1] + t.c[k + 3];
            const int D = 2 * (t.l1[k + 1] + t.l1[k + 3]);
            int X, G, Y; // the row's colour, green, the other colour
            if (Hq)
            {
                const int h2 = 2 * t.l2[k + 2], v2 = t.c[k] + t.c[k + 4];
                if (GreenEven)
                {
                    const int base = 10 * C - 2 * D + 8;
                    X = (base + 8 * we - 2 * h2 + v2) >> 4;
                    Y = (base + 8 * ns - 2 * v2 + h2) >> 4;
                    G = C;
                }
                else
                {
                    const int far = h2 + v2;
                    G = (4 * C + 2 * (we + ns) - far + 4) >> 3;
                    Y = (12 * C + 4 * D - 3 * far + 8) >> 4;
                    X = C;
                }
                const auto clip = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
                X = clip(X), G = clip(G), Y = clip(Y);
            }
            else if (GreenEven)
                X = (we + 1) >> 1, Y = (ns + 1) >> 1, G = C;
            else
                G = (we + ns + 2) >> 2, Y = (D + 2) >> 2, X = C;
            const int R = RedRow ? X : Y, B = RedRow ? Y : X;
            if (L == OUT_MONO)
            {
                out[0] = static_cast<uint8_t>(Luma(static_cast<uint32_t>(R), static_cast<uint32_t>(G), static_cast<uint32_t>(B)));
                return;
            }
            // The pixel's bytes as one 32-bit word (x86: its low byte first), written whole
            // (four-byte layouts) or as its low 16 bits and its third byte.  Written byte
            // by byte, the compiler merged the stores and, short of registers, kept a
            // colour in a byte of the stack that it read back as 16 bits: a load wider
            // than the store before it waits for that store to retire.
            const bool rgbOrder = L == OUT_RGB || L == OUT_RGBA;
            const uint32_t px = static_cast<uint32_t>(rgbOrder ? R : B) | static_cast<uint32_t>(G) << 8 |
                                static_cast<uint32_t>(rgbOrder ? B : R) << 16 | 0xFF000000u;
            if (L == OUT_RGBA || L == OUT_BGRA)
                std::memcpy(out, &px, 4);
            else
            {
                const uint16_t lo = static_cast<uint16_t>(px);
                std::memcpy(out, &lo, 2);
                out[2] = static_cast<uint8_t>(px >> 16);
            }
        }

        /**
         * A row of kind K (2 * GreenEven + RedRow of its Job) over the padded copies
         * of the five source rows around it: blocks at even columns 32 apart, the
         * last one moved left to end at the row's end (it writes again some pixels of
         * the one before, with the same values).  In a row of odd width the blocks end
         * one pixel short of the row's end, at an even column: that last pixel is made
         * on its own (a third block for it alone would cost a small frame a third
         * more).
         */
        template <Layout L, bool Hq, int K>
        CORV_AVX2_INLINE void LinearRow(const Masks& mk, const uint8_t* const p[5], int64_t w, uint8_t* out)
        {
            constexpr bool GreenEven = (K & 2) != 0, RedRow = (K & 1) != 0;
            constexpr int n = L == OUT_MONO ? 1 : (L == OUT_RGB || L == OUT_BGR ? 3 : 4);
            const int64_t whole = (w & 1) ? w - 1 : w; // pixels the blocks write
            for (int64_t x = 0; x + 32 <= whole; x += 32)
                LinearBlock<L, Hq, GreenEven, RedRow>(mk, p, x, out + n * x);
            if (whole % 32) LinearBlock<L, Hq, GreenEven, RedRow>(mk, p, whole - 32, out + n * (whole - 32));
            if (w & 1) TailPixel<L, Hq, GreenEven, RedRow>(TailColumn(p, 5, w - 1, Hq), 0, out + n * (w - 1));
        }

        /** Two rows, the second one source row down, of kinds K0 and K1 (see LinearRow) over q[0 .. 5]. */
        template <Layout L, bool Hq, int K0, int K1>
        CORV_AVX2_INLINE void LinearRowPair(const Masks& mk, const uint8_t* const q[6], int64_t w, uint8_t* out0,
                                            uint8_t* out1)
        {
            constexpr int n = L == OUT_MONO ? 1 : (L == OUT_RGB || L == OUT_BGR ? 3 : 4);
            const int64_t whole = (w & 1) ? w - 1 : w;
            for (int64_t x = 0; x + 32 <= whole; x += 32)
                LinearBlockPair<L, Hq, K0, K1>(mk, q, x, out0 + n * x, out1 + n * x);
            if (whole % 32)
                LinearBlockPair<L, Hq, K0, K1>(mk, q, whole - 32, out0 + n * (whole - 32), out1 + n * (whole - 32));
            if (w & 1)
            {
                // both pixels' samples are read before either is written
                const TailColumn t(q, kWindow, w - 1, Hq);
                TailPixel<L, Hq, (K0 & 2) != 0, (K0 & 1) != 0>(t, 0, out0 + n * (w - 1));
                TailPixel<L, Hq, (K1 & 2) != 0, (K1 & 1) != 0>(t, 1, out1 + n * (w - 1));
            }
        }

        /**
         * Rows [y0, y1) of a BILINEAR or HQ_LINEAR job, K0 the kind of the image's even
         * rows and K1 that of its odd ones: two rows at a time from an even row on (a
         * band's first row alone when it is odd, and its last one when it is even).
         * `base` holds kWindow padded rows of `len` bytes: copies of the source rows,
         * each made once.  The rows around a pair are mirrored rows of the image: at
         * most six distinct rows, of consecutive indices, so each keeps its own slot
         * (its index modulo 6).  From one pair to the next inside the image the window
         * moves down by two source rows: the pointers move up and only the two new rows
         * are copied, into the slots of the rows that left; near the top and the bottom
         * edges, and at the band's first rows, the slots are looked up by row index.
         */
        template <Layout L, bool Hq, int K0, int K1>
        CORV_AVX2_INLINE void LinearRowsOf(const Job& j, uint32_t y0, uint32_t y1, uint8_t* base, size_t len)
        {
            const Masks mk(PairMasks());
            const int64_t w = j.w, h = j.h;
            int64_t have[kWindow] = {-1, -1, -1, -1, -1, -1};
            const uint8_t* q[kWindow];
            bool looked = false; // q holds the rows around the pair before this one
            for (int64_t y = y0; y < static_cast<int64_t>(y1);)
            {
                if (looked && y >= 2 && y + 3 < h)
                {
                    // rows y - 2 .. y + 3, all inside: those above y + 2 were the last pair's
                    q[0] = q[2], q[1] = q[3], q[2] = q[4], q[3] = q[5];
                    for (int k = 4; k < kWindow; ++k)
                    {
                        const int64_t r = y - 2 + k, s = r % kWindow;
                        uint8_t* at = base + s * len + kLead;
                        PadRow(j.Row(r), w, at);
                        have[s] = r;
                        q[k] = at;
                    }
                }
                else
                    for (int k = 0; k < kWindow; ++k)
                    {
                        const uint32_t r = Mirror(y - 2 + k, j.h);
                        const uint32_t s = r % kWindow;
                        uint8_t* at = base + s * len + kLead;
                        if (have[s] != r)
                        {
                            PadRow(j.Row(r), w, at);
                            have[s] = r;
                        }
                        q[k] = at;
                    }
                uint8_t* out = j.Out(static_cast<uint32_t>(y));
                if (y & 1)
                {
                    LinearRow<L, Hq, K1>(mk, q, w, out); // the band's first row
                    y += 1;
                    continue; // the next pair's window is looked up
                }
                looked = true;
                if (y + 1 < static_cast<int64_t>(y1))
                    LinearRowPair<L, Hq, K0, K1>(mk, q, w, out, out + j.ds);
                else
                    LinearRow<L, Hq, K0>(mk, q, w, out);
                y += 2;
            }
        }

        /** Rows [y0, y1) of a BILINEAR or HQ_LINEAR job (see LinearRowsOf). */
        template <Layout L, bool Hq>
        CORV_AVX2 void LinearRows(const Job& j, uint32_t y0, uint32_t y1, uint8_t* base, size_t len)
        {
            // the row's colours: the pattern's two kinds of rows alternate, and in every
            // pattern the second is the first with both of its choices turned
            const int k0 = 2 * j.GreenEven(0) + j.RedRow(0);
            switch (k0)
            {
            case 0: LinearRowsOf<L, Hq, 0, 3>(j, y0, y1, base, len); break;
            case 1: LinearRowsOf<L, Hq, 1, 2>(j, y0, y1, base, len); break;
            case 2: LinearRowsOf<L, Hq, 2, 1>(j, y0, y1, base, len); break;
            default: LinearRowsOf<L, Hq, 3, 0>(j, y0, y1, base, len); break;
            }
        }

        template <Layout L> void LinearBand(const Job& j, uint32_t y0, uint32_t y1)
        {
            const size_t len = (static_cast<size_t>(j.w) + kLead + kPadRight + kPadSlack + 31) & ~size_t(31);
            alignas(32) uint8_t local[kWindow * 1024];
            std::vector<uint8_t> heap;
            uint8_t* base = local;
            if (kWindow * len > sizeof local)
            {
                // (aligned as the local slots are)
                heap.resize(kWindow * len + 31);
                base = heap.data() + (-reinterpret_cast<uintptr_t>(heap.data()) & 31);
            }
            if (j.alg == BILINEAR)
                LinearRows<L, false>(j, y0, y1, base, len);
            else
                LinearRows<L, true>(j, y0, y1, base, len);
        }

        // ---- EDGE_SENSING and DIRECTIONAL_FILTER ----------------------------------
        //
        // A row's differences raw - green are kept at its red or blue sites only (at
        // green sites they are 0, and no output pixel reads them there), as 16-bit
        // values biased by 256 so that they are never negative: the halves and
        // quarters the colours take of their sums are then unsigned averages and
        // shifts, and the bias drops out exactly (512 and 1024 divide by 2 and 4).
        // Entry i of the row is column 2i + q, q the parity of its red or blue sites.

        CORV_AVX2_INLINE __m256i Bias16() { return _mm256_set1_epi16(256); }

        /** Biased differences of the 16 red or blue sites of the block at even column x of the row p[2]. */
        template <bool Directional, bool GreenEven>
        CORV_AVX2_INLINE __m256i GreenDiffBlock(const uint8_t* const p[5], int64_t x)
        {
            const __m256i c_m = Ld(p[2] + x - 2), c_0 = Ld(p[2] + x), c_p = Ld(p[2] + x + 2);
            const __m256i u_0 = Ld(p[1] + x), d_0 = Ld(p[3] + x);
            __m256i C, W, E, N, S, W2, E2, N2, S2;
            if (GreenEven) // the sites are the odd columns 2i + 1
            {
                C = Od(c_0), W = Ev(c_0), E = Ev(c_p), N = Od(u_0), S = Od(d_0);
                if (Directional) W2 = Od(c_m), E2 = Od(c_p), N2 = Od(Ld(p[0] + x)), S2 = Od(Ld(p[4] + x));
            }
            else // the even columns 2i
            {
                C = Ev(c_0), W = Od(c_m), E = Od(c_0), N = Ev(u_0), S = Ev(d_0);
                if (Directional) W2 = Ev(c_m), E2 = Ev(c_p), N2 = Ev(Ld(p[0] + x)), S2 = Ev(Ld(p[4] + x));
            }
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
            return Add(Sub(C, est), Bias16());
        }

        CORV_AVX2_INLINE __m256i ld(const int16_t* q) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)); }
        CORV_AVX2_INLINE void put(int16_t* at, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }

        /** Entries a difference row holds beyond each end (mirrored columns, blocks that end past the row). */
        const int64_t kMargin = 4;

        /**
         * The biased differences of the source row rows[2] (rows[k]: the row k - 2
         * away) into d, entries -kMargin .. (width + 1) / 2 + kMargin.
         */
        template <bool Directional, bool GreenEven>
        CORV_AVX2 void DiffRowT(const uint8_t* const rows[5], uint32_t width, int16_t* d)
        {
            const int64_t w = width;
            const uint8_t* const p[5] = {rows[0], rows[1], rows[2], rows[3], rows[4]};
            const int kFirst = Directional ? 0 : 1, kLast = Directional ? 4 : 3;
            // blocks whose columns all lie in the row, then one at each edge over mirrored copies
            const int64_t last = (w - 34) & ~int64_t(1);
            for (int64_t x = 2;; x += 32)
            {
                const int64_t at = std::min(x, last);
                put(d + at / 2, GreenDiffBlock<Directional, GreenEven>(p, at));
                if (at == last) break;
            }
            const int64_t right = (w - 31) & ~int64_t(1);
            const EdgeColumns<36> l(p, kFirst, kLast, w, 0), r(p, kFirst, kLast, w, right);
            put(d, GreenDiffBlock<Directional, GreenEven>(l.p, 2));
            put(d + right / 2, GreenDiffBlock<Directional, GreenEven>(r.p, 2));
            // the two entries beyond each end, read by the colour blocks: column c = 2i + q
            // mirrored to -c or 2 (w - 1) - c, which keeps its parity
            const int64_t q = GreenEven ? 1 : 0, n = (w - q + 1) / 2;
            for (int64_t i = -2; i < 0; ++i) d[i] = d[-i - q];
            for (int64_t i = n; i < n + 2; ++i) d[i] = d[w - 1 - i - q];
        }

        /**
         * The colours of the green sites (samples C) and of the red or blue sites
         * (samples K) of 16 pixel pairs from the biased differences around them.
         * h0 and h1 are the row's own differences on either side of each green
         * site, h1 the one at the pair's red or blue site; v0 and v1 those of the
         * rows above and below at the green site's column, v0n and v1n at the
         * other column beside the red or blue site.  At green sites: X, the row's
         * colour, from h0 and h1, and Y, the other colour, from v0 and v1; at red
         * or blue sites: green Gk from h1 and the other colour Yk from the four
         * diagonal differences.
         */
        CORV_AVX2_INLINE void FromDifferences(__m256i C, __m256i K, __m256i h0, __m256i h1, __m256i v0, __m256i v1,
                                              __m256i v0n, __m256i v1n, __m256i& X, __m256i& Y, __m256i& Gk, __m256i& Yk)
        {
            const __m256i bias = Bias16();
            X = Sub(Add(C, Avg2(h0, h1)), bias);
            Y = Sub(Add(C, Avg2(v0, v1)), bias);
            Gk = Sub(Add(K, bias), h1);
            const __m256i diag = Add(Add(v0, v0n), Add(v1, v1n));
            Yk = Add(Gk, Sub(_mm256_srli_epi16(Add(diag, _mm256_set1_epi16(2)), 2), bias));
        }

        /**
         * 32 output pixels at even column x of row y from its raw samples there
         * (`raw`) and the difference rows of y - 1, y and y + 1, written from `out` on.
         */
        template <Layout L, bool GreenEven, bool RedRow>
        CORV_AVX2_INLINE void DiffColourBlock(const Masks& mk, const uint8_t* raw, const int16_t* up, const int16_t* own,
                                              const int16_t* down, int64_t x, uint8_t* out)
        {
            const int64_t i = x / 2;
            const __m256i c = Ld(raw), Ce = Ev(c), Co = Od(c);
            // X: the row's colour, G green, Y the other colour; e even columns, o odd
            __m256i Xe, Xo, Ge, Go, Ye, Yo;
            if (GreenEven) // own differences at odd columns, those of the rows above and below at even ones
            {
                const __m256i o0 = ld(own + i), u0 = ld(up + i), d0 = ld(down + i);
                FromDifferences(Ce, Co, ld(own + i - 1), o0, u0, d0, ld(up + i + 1), ld(down + i + 1), Xe, Ye, Go, Yo);
                Ge = Ce, Xo = Co;
            }
            else // own differences at even columns, those of the rows above and below at odd ones
            {
                const __m256i o0 = ld(own + i), u0 = ld(up + i), d0 = ld(down + i);
                FromDifferences(Co, Ce, ld(own + i + 1), o0, u0, d0, ld(up + i - 1), ld(down + i - 1), Xo, Yo, Ge, Ye);
                Go = Co, Xe = Ce;
            }
            PutPairs<L, RedRow>(mk, out, Xe, Xo, Ge, Go, Ye, Yo);
        }

        template <Layout L, bool GreenEven, bool RedRow>
        CORV_AVX2 void DiffColourRowT(const uint8_t* raw, uint32_t width, const int16_t* up, const int16_t* own,
                                      const int16_t* down, uint8_t* out)
        {
            const int64_t w = width;
            const int n = BytesPer(L);
            const Masks mk(PairMasks());
            const int64_t last = (w - 32) & ~int64_t(1);
            for (int64_t x = 0;; x += 32)
            {
                const int64_t at = std::min(x, last);
                DiffColourBlock<L, GreenEven, RedRow>(mk, raw + at, up, own, down, at, out + n * at);
                if (at == last) break;
            }
            if (w & 1)
            {
                // the last pixel of an odd row: a block one column beyond the row, over a copy
                alignas(32) uint8_t cols[32], tmp[32 * 4];
                CopyColumns(raw, w, w - 31, 32, cols);
                DiffColourBlock<L, GreenEven, RedRow>(mk, cols, up, own, down, w - 31, tmp);
                for (int k = 0; k < n; ++k) out[n * (w - 1) + k] = tmp[n * 30 + k];
            }
        }

        template <Layout L> void DifferenceBand(const Job& j, uint32_t y0, uint32_t y1)
        {
            // the difference rows of y - 1, y and y + 1, kept by row index
            const size_t len = (j.w + 1) / 2 + 2 * kMargin;
            Buffer<int16_t> mem;
            int16_t* base = mem.Get(3 * len);
            std::memset(base, 0, 3 * len * sizeof(int16_t));
            int64_t have[3] = {-1, -1, -1};
            using DiffFn = void (*)(const uint8_t* const*, uint32_t, int16_t*);
            static const DiffFn diffFns[2][2] = {{DiffRowT<false, false>, DiffRowT<false, true>},
                                                 {DiffRowT<true, false>, DiffRowT<true, true>}};
            const bool directional = j.alg == DIRECTIONAL_FILTER;
            auto diff = [&](int64_t r) -> const int16_t* {
                const uint32_t row = Mirror(r, j.h);
                int16_t* d = base + (row % 3) * len + kMargin;
                if (have[row % 3] != row)
                {
                    const uint8_t* p[5];
                    for (int k = 0; k < 5; ++k) p[k] = j.Row(static_cast<int64_t>(row) - 2 + k);
                    diffFns[directional][j.GreenEven(row)](p, j.w, d);
                    have[row % 3] = row;
                }
                return d;
            };
            using RowFn = void (*)(const uint8_t*, uint32_t, const int16_t*, const int16_t*, const int16_t*, uint8_t*);
            static const RowFn rowFns[2][2] = {{DiffColourRowT<L, false, false>, DiffColourRowT<L, false, true>},
                                               {DiffColourRowT<L, true, false>, DiffColourRowT<L, true, true>}};
            for (uint32_t y = y0; y < y1; ++y)
            {
                const int16_t* up = diff(static_cast<int64_t>(y) - 1);
                const int16_t* down = diff(static_cast<int64_t>(y) + 1);
                const int16_t* own = diff(y);
                rowFns[j.GreenEven(y)][j.RedRow(y)](j.Row(y), j.w, up, own, down, j.Out(y));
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
        // a single row is its own mirror image: the rows above and below it hold green at the
        // same columns, where the difference rows keep nothing
        if ((algorithm == EDGE_SENSING || algorithm == DIRECTIONAL_FILTER) && src.height < 2) return false;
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
