// Row helpers of the direct kernels: reading and writing rows of samples in
// every layout the row codecs know, mirrored padding and the parity split of
// mosaic rows.  Each helper gives exactly what the generic path (Codec.cpp)
// gives for the same samples; the loops are written so that the compiler
// vectorises them.
#ifndef CORV_IMAGING_KERNEL_ROWS_H
#define CORV_IMAGING_KERNEL_ROWS_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/Internal.h"

// The functions that run per row are compiled for AVX2 and for the baseline,
// and the loader picks one for the processor at hand.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(CORV_NO_KERNEL_CLONES)
#define CORV_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define CORV_KERNEL
#endif
#define CORV_INLINE inline __attribute__((always_inline))

namespace Corvantis
{
namespace Imaging
{
namespace Rows
{
    /** Index of x in [-n .. 2n) mirrored into [0, n) without repeating the edge (period 2n - 2). */
    inline uint32_t Mirror(int64_t i, uint32_t n)
    {
        if (i >= 0 && i < static_cast<int64_t>(n)) return static_cast<uint32_t>(i);
        if (n == 1) return 0;
        const int64_t period = 2 * static_cast<int64_t>(n) - 2;
        i %= period;
        if (i < 0) i += period;
        return static_cast<uint32_t>(i >= static_cast<int64_t>(n) ? period - i : i);
    }

    inline uint32_t MaxOf(uint32_t bits) { return bits >= 16 ? 0xFFFFu : (1u << bits) - 1u; }

    /** Scratch memory of a band, reused from row to row. */
    template <typename T> struct Buffer
    {
        std::vector<T> v;
        T* Get(size_t n)
        {
            if (v.size() < n) v.resize(n);
            return v.data();
        }
    };

    // ---- single-channel rows ------------------------------------------------

    /** `count` samples of one row of a single-channel (or any) layout into 16-bit values. */
    void ReadSamples(const uint8_t* row, const PixelFormatInfo& f, size_t count, uint16_t* out);

    /** Writes `count` samples into one row of `rowBytes` bytes (packed layouts fill whole bytes). */
    void WriteSamples(uint8_t* row, size_t rowBytes, const PixelFormatInfo& f, size_t count, const uint16_t* in);

    /** v << (to - from) or v >> (from - to) for a whole row. */
    void ShiftRow(uint16_t* v, size_t n, uint32_t from, uint32_t to);

    void Fill16(uint16_t* v, size_t n, uint16_t value);

    /** BT.601 luma of 16-bit (or shallower) components, rounded (Luma of Internal.h). */
    void LumaRow16(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t w, uint16_t* out);

    // ---- colour rows --------------------------------------------------------

    /** Planar colour rows: R, G, B and A, `w` values each, and a scratch row of 4w. */
    struct Planes
    {
        Buffer<uint16_t> mem;
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr, *a = nullptr, *tmp = nullptr;
        void Size(size_t w)
        {
            uint16_t* p = mem.Get(8 * w + 8);
            r = p;
            g = p + w;
            b = p + 2 * w;
            a = p + 3 * w;
            tmp = p + 4 * w;
        }
    };

    /** One row of a colour format into planes (alpha: the source's, or the largest value). */
    void ReadColor(const uint8_t* row, const PixelFormatInfo& f, uint32_t w, Planes& p);

    /** Planes (already at the format's depth) into one row of a colour format. */
    void WriteColor(uint8_t* row, size_t rowBytes, const PixelFormatInfo& f, uint32_t w, Planes& p);

    /** Component order of a colour format: 0 RGB, 1 BGR, 2 RGBA, 3 BGRA. */
    int OrderOf(const PixelFormatInfo& f);

    // ---- byte shuffles (with a vector form where the processor has one) ------

    /** out[3i + c] = plane c [i] for three planes of bytes. */
    void Interleave3(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, size_t w, uint8_t* out);

    /** d[3i + k] = s[3i + perm[k]] for pixels of three bytes (s and d do not overlap). */
    void Permute3(const uint8_t* s, size_t w, const int perm[3], uint8_t* d);
} // namespace Rows
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_KERNEL_ROWS_H
