// AVX2 building blocks of the direct kernels: byte shuffles between planes and
// three- or four-byte pixels, and the fixed-point luma of Internal.h, 32 pixels
// at a time.  Every function here is compiled for AVX2 whatever the flags of
// the file that includes it; callers check HaveAvx2() first and keep a
// portable path that gives the same bytes.
#ifndef CORV_IMAGING_KERNELS_AVX2_H
#define CORV_IMAGING_KERNELS_AVX2_H

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define CORV_HAVE_AVX2_PATH 1
#define CORV_AVX2 __attribute__((target("avx2")))
// the building blocks of the inner loops: always inlined, so that vectors stay in registers
#define CORV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#endif

namespace Corvantis
{
namespace Imaging
{
namespace Rows
{
#ifdef CORV_HAVE_AVX2_PATH
    /** True when the processor runs AVX2 (the model is read on first use). */
    inline bool HaveAvx2()
    {
        static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
        return avx2;
    }

    /**
     * Byte masks that gather three 16-byte output vectors from three 16-byte
     * input vectors: output byte k (0..47) is input byte src(k), or zero.
     */
    struct ShuffleMasks
    {
        alignas(16) uint8_t m[3][3][16]; // [output vector][input vector][byte]
        template <typename Src> explicit ShuffleMasks(Src src)
        {
            for (int v = 0; v < 3; ++v)
                for (int u = 0; u < 3; ++u)
                    for (int i = 0; i < 16; ++i)
                    {
                        const int j = src(16 * v + i);
                        m[v][u][i] = j / 16 == u ? static_cast<uint8_t>(j % 16) : 0x80;
                    }
        }
    };

    /** The masks of `k` in registers, for loops that keep them. */
    struct Masks
    {
        __m256i m[3][3];
        CORV_AVX2 explicit Masks(const ShuffleMasks& k)
        {
            for (int v = 0; v < 3; ++v)
                for (int u = 0; u < 3; ++u)
                    m[v][u] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][u])));
        }
    };

    /** The three outputs of `k`, each 128-bit lane of (a, b, c) shuffled on its own. */
    CORV_AVX2_INLINE void Shuffle3(const Masks& k, __m256i a, __m256i b, __m256i c, __m256i o[3])
    {
        for (int v = 0; v < 3; ++v)
            o[v] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, k.m[v][0]), _mm256_shuffle_epi8(b, k.m[v][1])),
                                   _mm256_shuffle_epi8(c, k.m[v][2]));
    }

    /** The low and the high 128-bit lane of v stored 16 bytes each, at lo and at hi. */
    CORV_AVX2_INLINE void StoreLanes(__m256i v, uint8_t* lo, uint8_t* hi)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lo), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hi), _mm256_extracti128_si256(v, 1));
    }

    /** Two 16-byte loads, from lo into the low 128-bit lane and from hi into the high one. */
    CORV_AVX2_INLINE __m256i LoadLanes(const uint8_t* lo, const uint8_t* hi)
    {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
    }

    // The loads and stores below move whole 128-bit lanes from and to memory: no shuffle
    // crosses a lane, which processors that split 256-bit operations in two (and cross
    // lanes through a slow path) would pay for several times over.

    /**
     * 48 bytes in each 128-bit lane of (a, b, c) shuffled by the masks k into
     * the lanes of three vectors, then stored as 96 consecutive bytes (lane 0
     * gives bytes 0..47, lane 1 bytes 48..95).
     */
    CORV_AVX2_INLINE void Shuffle96(const Masks& k, __m256i a, __m256i b, __m256i c, uint8_t* out)
    {
        __m256i o[3];
        Shuffle3(k, a, b, c, o);
        StoreLanes(o[0], out, out + 48);
        StoreLanes(o[1], out + 16, out + 64);
        StoreLanes(o[2], out + 32, out + 80);
    }

    /** 96 bytes from `s` regrouped so that bytes 0..47 lie in lane 0 of (a, b, c), bytes 48..95 in lane 1. */
    CORV_AVX2_INLINE void Load96(const uint8_t* s, __m256i& a, __m256i& b, __m256i& c)
    {
        a = LoadLanes(s, s + 48);
        b = LoadLanes(s + 16, s + 64);
        c = LoadLanes(s + 32, s + 80);
    }

    /** Masks that interleave three planes into three-byte pixels (plane c is component c). */
    inline const ShuffleMasks& InterleaveMasks()
    {
        static const ShuffleMasks k([](int b) { return 16 * (b % 3) + b / 3; });
        return k;
    }

    /** Masks that split three-byte pixels into three planes (Load96 order in, plane c out). */
    inline const ShuffleMasks& SplitMasks()
    {
        static const ShuffleMasks k([](int b) { return 3 * (b % 16) + b / 16; });
        return k;
    }

    /** 32 pixels of four planes stored as 128 bytes: p0, p1, p2, p3 per pixel. */
    CORV_AVX2_INLINE void Store4(__m256i p0, __m256i p1, __m256i p2, __m256i p3, uint8_t* out)
    {
        const __m256i a = _mm256_unpacklo_epi8(p0, p1), b = _mm256_unpackhi_epi8(p0, p1); // pixels 0-7 | 16-23, 8-15 | 24-31
        const __m256i c = _mm256_unpacklo_epi8(p2, p3), d = _mm256_unpackhi_epi8(p2, p3);
        const __m256i q0 = _mm256_unpacklo_epi16(a, c); // pixels 0-3 | 16-19
        const __m256i q1 = _mm256_unpackhi_epi16(a, c); // 4-7 | 20-23
        const __m256i q2 = _mm256_unpacklo_epi16(b, d); // 8-11 | 24-27
        const __m256i q3 = _mm256_unpackhi_epi16(b, d); // 12-15 | 28-31
        StoreLanes(q0, out, out + 64);
        StoreLanes(q1, out + 16, out + 80);
        StoreLanes(q2, out + 32, out + 96);
        StoreLanes(q3, out + 48, out + 112);
    }

    /** (19595 r + 38470 g + 7471 b + 32768) >> 16 of four pixels' pairs (r, g) and (g, b) in 32-bit lanes. */
    CORV_AVX2_INLINE __m256i LumaPairs(__m256i rg, __m256i gb)
    {
        // 38470 g does not fit a signed 16-bit weight: g is weighted twice by 19235
        const __m256i kRG = _mm256_set1_epi32((19235 << 16) | 19595);
        const __m256i kGB = _mm256_set1_epi32((7471 << 16) | 19235);
        const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(rg, kRG), _mm256_madd_epi16(gb, kGB));
        return _mm256_srli_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(32768)), 16);
    }

    /** Luma (Internal.h's Luma) of 32 pixels given as planes of bytes. */
    CORV_AVX2_INLINE __m256i Luma32(__m256i r, __m256i g, __m256i b)
    {
        const __m256i z = _mm256_setzero_si256();
        const __m256i r0 = _mm256_unpacklo_epi8(r, z), r1 = _mm256_unpackhi_epi8(r, z);
        const __m256i g0 = _mm256_unpacklo_epi8(g, z), g1 = _mm256_unpackhi_epi8(g, z);
        const __m256i b0 = _mm256_unpacklo_epi8(b, z), b1 = _mm256_unpackhi_epi8(b, z);
        const __m256i s0 = LumaPairs(_mm256_unpacklo_epi16(r0, g0), _mm256_unpacklo_epi16(g0, b0));
        const __m256i s1 = LumaPairs(_mm256_unpackhi_epi16(r0, g0), _mm256_unpackhi_epi16(g0, b0));
        const __m256i s2 = LumaPairs(_mm256_unpacklo_epi16(r1, g1), _mm256_unpacklo_epi16(g1, b1));
        const __m256i s3 = LumaPairs(_mm256_unpackhi_epi16(r1, g1), _mm256_unpackhi_epi16(g1, b1));
        // the unpacks undone in the same lanes: the bytes come back in pixel order
        return _mm256_packus_epi16(_mm256_packus_epi32(s0, s1), _mm256_packus_epi32(s2, s3));
    }
#else
    inline bool HaveAvx2() { return false; }
#endif
} // namespace Rows
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_KERNELS_AVX2_H
