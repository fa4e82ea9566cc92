// Direct kernels for the conversions without demosaicing: sample copies with
// depth and packing changes (Mono and Bayer, packed 10/12-bit formats), grey
// into colour, colour orders and alpha, colour into grey (luma); the YUV/YCbCr
// sources are KernelsYuv.cpp's.  Every kernel reproduces the generic path:
// samples deeper than their format's bits are clamped on reading, depths change
// by shifting, alpha is the source's own or the largest value of its depth.
#include "imaging/Kernels.h"

#include <algorithm>

#include "imaging/KernelRows.h"
#include "imaging/KernelsAvx2.h"
#include "imaging/Parallel.h"

#ifdef CORV_HAVE_AVX2_PATH
// The 16-byte shuffles further down build their masks from the same ShuffleMasks as the 32-byte
// ones and hand the bulk of a row to them first, so they are compiled under the same condition.
#define CORV_HAVE_SSSE3_PATH 1
#endif

namespace Corvantis
{
namespace Imaging
{
namespace Rows
{
    namespace
    {
        // The generic bit-stream reader and writer (any depth), as Codec.cpp has them.
        void ReadBits(const uint8_t* row, uint32_t bits, size_t first, size_t count, uint16_t* out)
        {
            // `count` is the index where reading ends, not a number of samples from `first`, and
            // `out` is indexed from the start of the row as well. That lets a fast loop fill the
            // front of `out` and this function finish the same array.
            const uint32_t maxv = MaxOf(bits);
            uint64_t bitPos = static_cast<uint64_t>(first) * bits;
            for (size_t i = first; i < count; ++i, bitPos += bits)
            {
                const size_t byte = static_cast<size_t>(bitPos >> 3);
                const uint32_t shift = static_cast<uint32_t>(bitPos & 7);
                // The bytes that the sample touches, and no more, so the last sample of a row does
                // not read past it. At 10 bits, sample 3 starts at bit 30: byte 3, shift 6, need
                // (6 + 10 + 7) / 8 = 2. The worst case, 16 bits at shift 7, needs 3 bytes, which
                // still fit the 32-bit `v`.
                const uint32_t need = (shift + bits + 7) / 8;
                uint32_t v = 0;
                for (uint32_t k = 0; k < need; ++k) v |= static_cast<uint32_t>(row[byte + k]) << (8 * k);
                out[i] = static_cast<uint16_t>((v >> shift) & maxv);
            }
        }

        // `row` holds zeros from the first sample's byte on.
        void WriteBits(uint8_t* row, uint32_t bits, size_t first, size_t count, const uint16_t* in)
        {
            // Samples are merged with OR, so stale bits in the row would survive; hence the demand
            // for zeros. The mask keeps a value that is too large from spilling into the bits of
            // the next sample.
            const uint32_t maxv = MaxOf(bits);
            uint64_t bitPos = static_cast<uint64_t>(first) * bits;
            for (size_t i = first; i < count; ++i, bitPos += bits)
            {
                const size_t byte = static_cast<size_t>(bitPos >> 3);
                const uint32_t shift = static_cast<uint32_t>(bitPos & 7);
                const uint32_t v = (static_cast<uint32_t>(in[i]) & maxv) << shift;
                const uint32_t need = (shift + bits + 7) / 8;
                for (uint32_t k = 0; k < need; ++k) row[byte + k] |= static_cast<uint8_t>(v >> (8 * k));
            }
        }

        CORV_KERNEL void Read8(const uint8_t* row, size_t n, uint16_t* out)
        {
            for (size_t i = 0; i < n; ++i) out[i] = row[i];
        }

        CORV_KERNEL void Read16(const uint8_t* row, size_t n, uint16_t maxv, uint16_t* out)
        {
            for (size_t i = 0; i < n; ++i)
            {
                // The word is put together from two bytes, so the row needs no 16-bit alignment
                // and the result does not depend on the byte order of the processor. Values above
                // the depth are clamped rather than masked: at 12 bits 0x1234 reads as 0xFFF, not
                // 0x234.
                const uint16_t v = static_cast<uint16_t>(row[2 * i] | (row[2 * i + 1] << 8));
                out[i] = v > maxv ? maxv : v;
            }
        }

        // Two 12-bit samples per three bytes, low bits first; the middle byte is shared. Bytes 21
        // 43 65 (hex) give 0x321 and 0x654. No clamp is needed because the masks leave 12 bits. An
        // odd last sample is not covered here; ReadSamples reads it with ReadBits.
        CORV_KERNEL void Read12p(const uint8_t* row, size_t pairs, uint16_t* out)
        {
            for (size_t i = 0; i < pairs; ++i)
            {
                const uint32_t b0 = row[3 * i], b1 = row[3 * i + 1], b2 = row[3 * i + 2];
                out[2 * i] = static_cast<uint16_t>(b0 | ((b1 & 0x0F) << 8));
                out[2 * i + 1] = static_cast<uint16_t>((b1 >> 4) | (b2 << 4));
            }
        }

        // Four 10-bit samples per five bytes. Sample k starts at bit 2k of byte k, so its low part
        // is byte k shifted right by 2k and its high part is the low 2k + 2 bits of byte k + 1,
        // shifted left by 8 - 2k. Counts that are no multiple of four leave a rest for ReadBits.
        CORV_KERNEL void Read10p(const uint8_t* row, size_t quads, uint16_t* out)
        {
            for (size_t i = 0; i < quads; ++i)
            {
                const uint32_t b0 = row[5 * i], b1 = row[5 * i + 1], b2 = row[5 * i + 2], b3 = row[5 * i + 3],
                               b4 = row[5 * i + 4];
                out[4 * i] = static_cast<uint16_t>(b0 | ((b1 & 0x03) << 8));
                out[4 * i + 1] = static_cast<uint16_t>((b1 >> 2) | ((b2 & 0x0F) << 6));
                out[4 * i + 2] = static_cast<uint16_t>((b2 >> 4) | ((b3 & 0x3F) << 4));
                out[4 * i + 3] = static_cast<uint16_t>((b3 >> 6) | (b4 << 2));
            }
        }

        // The cast keeps the low byte without clamping: 256 would become 0. Callers therefore
        // bring the samples to 8 bits with ShiftRow before they get here.
        CORV_KERNEL void Write8(uint8_t* row, size_t n, const uint16_t* in)
        {
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(in[i]);
        }

        CORV_KERNEL void Write16(uint8_t* row, size_t n, const uint16_t* in)
        {
            for (size_t i = 0; i < n; ++i)
            {
                row[2 * i] = static_cast<uint8_t>(in[i] & 0xFF);
                row[2 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
            }
        }

        // The inverse of Read12p: 0x321 and 0x654 become the bytes 21 43 65 (hex). Both samples
        // are masked first, since a thirteenth bit of `a` would otherwise land in the nibble that
        // belongs to `b`. Bytes are assigned, not merged, so the row needs no clearing for these
        // pairs.
        CORV_KERNEL void Write12p(uint8_t* row, size_t pairs, const uint16_t* in)
        {
            for (size_t i = 0; i < pairs; ++i)
            {
                const uint32_t a = in[2 * i] & 0xFFFu, b = in[2 * i + 1] & 0xFFFu;
                row[3 * i] = static_cast<uint8_t>(a);
                row[3 * i + 1] = static_cast<uint8_t>((a >> 8) | (b << 4));
                row[3 * i + 2] = static_cast<uint8_t>(b >> 4);
            }
        }

        // The inverse of Read10p. Each cast to a byte drops the high bits of a sample, and the
        // following byte picks them up again with the matching right shift: `b` puts its low 6
        // bits in byte 1 and its top 4 in byte 2.
        CORV_KERNEL void Write10p(uint8_t* row, size_t quads, const uint16_t* in)
        {
            for (size_t i = 0; i < quads; ++i)
            {
                const uint32_t a = in[4 * i] & 0x3FFu, b = in[4 * i + 1] & 0x3FFu, c = in[4 * i + 2] & 0x3FFu,
                               d = in[4 * i + 3] & 0x3FFu;
                row[5 * i] = static_cast<uint8_t>(a);
                row[5 * i + 1] = static_cast<uint8_t>((a >> 8) | (b << 2));
                row[5 * i + 2] = static_cast<uint8_t>((b >> 6) | (c << 4));
                row[5 * i + 3] = static_cast<uint8_t>((c >> 4) | (d << 6));
                row[5 * i + 4] = static_cast<uint8_t>(d >> 2);
            }
        }

        // Bits pushed beyond bit 15 are lost in the cast. They cannot occur for samples that fit
        // their source depth and a target of at most 16 bits: 0xFFF shifted by 4 is 0xFFF0.
        CORV_KERNEL void ShiftLeft(uint16_t* v, size_t n, uint32_t s)
        {
            for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint16_t>(v[i] << s);
        }

        CORV_KERNEL void ShiftRight(uint16_t* v, size_t n, uint32_t s)
        {
            for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint16_t>(v[i] >> s);
        }
    } // namespace

    // Picks the reader by the layout of the format and leaves values within its depth in `out`,
    // which must have room for `count` of them. `count` means components, so a colour row passes
    // width times channels. Layouts without a case here, such as Signed or Float, throw.
    void ReadSamples(const uint8_t* row, const PixelFormatInfo& f, size_t count, uint16_t* out)
    {
        const uint32_t bits = f.bitsPerComponent;
        switch (f.packing)
        {
        case Packing::Unpacked:
            if (bits <= 8)
                Read8(row, count, out);
            else
                Read16(row, count, static_cast<uint16_t>(MaxOf(bits)), out);
            return;
        case Packing::BitPacked:
            if (bits == 12)
            {
                Read12p(row, count / 2, out);
                // The pair loop has done the even part; this reads the odd last sample, if there
                // is one. For 7 samples, Read12p fills 0 to 5 and ReadBits starts at 6. For an
                // even count the start equals the end and nothing runs.
                ReadBits(row, bits, count & ~static_cast<size_t>(1), count, out);
            }
            else if (bits == 10)
            {
                Read10p(row, count / 4, out);
                // The same split with groups of four: of 7 samples, Read10p gives 0 to 3 and
                // ReadBits gives 4 to 6.
                ReadBits(row, bits, count & ~static_cast<size_t>(3), count, out);
            }
            else
                ReadBits(row, bits, 0, count, out);
            return;
        case Packing::GigEPacked:
            for (size_t i = 0; i < count; i += 2)
            {
                // In this layout the outer bytes hold the top 8 bits of the two samples and the
                // middle byte the low bits of both. With 12 bits, AB CD EF (hex) reads as 0xABD
                // and 0xEFC: the low nibble of the middle byte belongs to the first sample, the
                // high nibble to the second.
                const uint8_t* p = row + (i / 2) * 3;
                if (bits == 12)
                {
                    out[i] = static_cast<uint16_t>((p[0] << 4) | (p[1] & 0x0F));
                    // With an odd count the last group has one sample, and its third byte is not
                    // read because the row may end before it.
                    if (i + 1 < count) out[i + 1] = static_cast<uint16_t>((p[2] << 4) | (p[1] >> 4));
                }
                else
                {
                    out[i] = static_cast<uint16_t>((p[0] << 2) | (p[1] & 0x03));
                    // At 10 bits the second sample's two low bits sit in bits 4 and 5 of the
                    // middle byte, so they are shifted down by 4 and masked; bits 2, 3, 6 and 7
                    // are ignored.
                    if (i + 1 < count) out[i + 1] = static_cast<uint16_t>((p[2] << 2) | ((p[1] >> 4) & 0x03));
                }
            }
            return;
        default:
            IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("No codec for ") + f.name + ".");
        }
    }

    // The counterpart of ReadSamples. It changes the packing but not the depth: the samples must
    // already be at the depth of `f`, or high bits are cut off. `rowBytes` is the extent of the
    // row that the packed layouts may clear.
    void WriteSamples(uint8_t* row, size_t rowBytes, const PixelFormatInfo& f, size_t count, const uint16_t* in)
    {
        const uint32_t bits = f.bitsPerComponent;
        switch (f.packing)
        {
        case Packing::Unpacked:
            if (bits <= 8)
                Write8(row, count, in);
            else
                Write16(row, count, in);
            return;
        case Packing::BitPacked:
        {
            size_t done = 0;
            if (bits == 12)
            {
                Write12p(row, count / 2, in);
                done = count & ~static_cast<size_t>(1);
            }
            else if (bits == 10)
            {
                Write10p(row, count / 4, in);
                done = count & ~static_cast<size_t>(3);
            }
            // The first byte after the groups already written. `done` is a multiple of 2 or 4, so
            // it ends on a whole byte and the clearing cannot erase a finished sample. For 7
            // samples of 10 bits, `done` is 4 and `from` is 5. At other depths both are 0 and the
            // entire row is cleared. WriteBits needs these zeros, and they also become the unused
            // bits at the end of the row.
            const size_t from = static_cast<size_t>(static_cast<uint64_t>(done) * bits / 8);
            if (from < rowBytes) std::memset(row + from, 0, rowBytes - from);
            WriteBits(row, bits, done, count, in);
            return;
        }
        case Packing::GigEPacked:
            // Clearing first gives fixed contents to bytes that the loop leaves out, such as the
            // third byte of a group holding one sample.
            std::memset(row, 0, rowBytes);
            for (size_t i = 0; i < count; i += 2)
            {
                uint8_t* p = row + (i / 2) * 3;
                // A missing second sample counts as 0, so its share of the middle byte is zero: a
                // lone 12-bit 0xABC is stored as AB 0C (hex).
                const uint32_t a = in[i], b = i + 1 < count ? in[i + 1] : 0;
                if (bits == 12)
                {
                    p[0] = static_cast<uint8_t>(a >> 4);
                    p[1] = static_cast<uint8_t>((a & 0x0F) | ((b & 0x0F) << 4));
                    if (i + 1 < count) p[2] = static_cast<uint8_t>(b >> 4);
                }
                else
                {
                    p[0] = static_cast<uint8_t>(a >> 2);
                    p[1] = static_cast<uint8_t>((a & 0x03) | ((b & 0x03) << 4));
                    if (i + 1 < count) p[2] = static_cast<uint8_t>(b >> 2);
                }
            }
            return;
        default:
            IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("No codec for ") + f.name + ".");
        }
    }

    void ShiftRow(uint16_t* v, size_t n, uint32_t from, uint32_t to)
    {
        // The larger depth is found first because both are unsigned: a negative difference would
        // wrap to a huge shift count. Equal depths leave the row untouched.
        if (to > from)
            ShiftLeft(v, n, to - from);
        else if (from > to)
            ShiftRight(v, n, from - to);
    }

    namespace
    {
        // ---- planar colour rows ---------------------------------------------

        template <int NC, int IR, int IB, typename S>
        CORV_INLINE void Split(const S* s, size_t w, uint16_t* r, uint16_t* g, uint16_t* b, uint16_t* a)
        {
            // NC is the number of components per pixel, IR and IB the places of red and blue;
            // green is component 1 in all four orders. They are template constants, so the loop
            // body has fixed strides and no run-time choice.
            for (size_t i = 0; i < w; ++i)
            {
                r[i] = s[NC * i + IR];
                g[i] = s[NC * i + 1];
                b[i] = s[NC * i + IB];
                // For three-component pixels the alpha plane is left as it was; ReadColor fills it
                // afterwards.
                if (NC == 4) a[i] = s[NC * i + 3];
            }
        }

        template <int NC, int IR, int IB> CORV_INLINE void Join16(const uint16_t* r, const uint16_t* g, const uint16_t* b,
                                                                const uint16_t* a, size_t w, uint16_t* s)
        {
            for (size_t i = 0; i < w; ++i)
            {
                s[NC * i + IR] = r[i];
                s[NC * i + 1] = g[i];
                s[NC * i + IB] = b[i];
                if (NC == 4) s[NC * i + 3] = a[i];
            }
        }

        // Chooses the order once per row instead of once per pixel. The order numbers are those of
        // OrderOf, with 3 (BGRA) as the default case. The function is forced inline so that its
        // loops are compiled inside SplitColor8 and SplitColor16, for each processor variant of
        // those two.
        template <typename S> CORV_INLINE void SplitColor(int order, const S* s, size_t w, uint16_t* r, uint16_t* g,
                                                         uint16_t* b, uint16_t* a)
        {
            switch (order)
            {
            case 0: Split<3, 0, 2>(s, w, r, g, b, a); break;
            case 1: Split<3, 2, 0>(s, w, r, g, b, a); break;
            case 2: Split<4, 0, 2>(s, w, r, g, b, a); break;
            default: Split<4, 2, 0>(s, w, r, g, b, a); break;
            }
        }

        CORV_KERNEL void SplitColor8(int order, const uint8_t* s, size_t w, uint16_t* r, uint16_t* g, uint16_t* b,
                                     uint16_t* a)
        {
            SplitColor(order, s, w, r, g, b, a);
        }

        CORV_KERNEL void SplitColor16(int order, const uint16_t* s, size_t w, uint16_t* r, uint16_t* g, uint16_t* b,
                                      uint16_t* a)
        {
            SplitColor(order, s, w, r, g, b, a);
        }

        // The reverse of SplitColor16, with the same order numbers. For orders 0 and 1 the alpha
        // plane is ignored, which is how a conversion to a format without alpha drops it.
        CORV_KERNEL void JoinColor16(int order, const uint16_t* r, const uint16_t* g, const uint16_t* b,
                                     const uint16_t* a, size_t w, uint16_t* s)
        {
            switch (order)
            {
            case 0: Join16<3, 0, 2>(r, g, b, a, w, s); break;
            case 1: Join16<3, 2, 0>(r, g, b, a, w, s); break;
            case 2: Join16<4, 0, 2>(r, g, b, a, w, s); break;
            default: Join16<4, 2, 0>(r, g, b, a, w, s); break;
            }
        }

        CORV_KERNEL void Fill16Row(uint16_t* v, size_t n, uint16_t value)
        {
            for (size_t i = 0; i < n; ++i) v[i] = value;
        }

        // The weights add up to 65536, so equal components come back unchanged. With all three at
        // 65535 the sum including the rounding term is 4294934528, just under 2^32, which is why
        // 32-bit arithmetic is enough here; larger weights or a larger rounding term could
        // overflow.
        CORV_KERNEL void Luma16(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t w, uint16_t* out)
        {
            // 16-bit components: the sum stays below 2^32
            for (size_t i = 0; i < w; ++i)
                out[i] = static_cast<uint16_t>((19595u * r[i] + 38470u * g[i] + 7471u * b[i] + 32768u) >> 16);
        }
    } // namespace

    // Alpha adds 2 and a leading 'B' adds 1, so BGRA gives 3. Callers rely on this coding: a
    // result below 2 means three components per pixel. The order string is read without a null
    // check, so the format must belong to a family that has one.
    int OrderOf(const PixelFormatInfo& f)
    {
        const bool bgr = f.order[0] == 'B';
        return (f.hasAlpha ? 2 : 0) + (bgr ? 1 : 0);
    }

    void Fill16(uint16_t* v, size_t n, uint16_t value) { Fill16Row(v, n, value); }

    void LumaRow16(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t w, uint16_t* out)
    {
        Luma16(r, g, b, w, out);
    }

    namespace
    {
#ifdef CORV_HAVE_SSSE3_PATH
        // set while the library loads: the processor model is read first, whatever the
        // order in which the loader runs the initialisers
        const bool g_ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
        const bool g_avx2 = HaveAvx2();
        // Placed after g_ssse3 on purpose: initialisers within one source file run in the order of
        // declaration, so __builtin_cpu_init has run before the model is asked for.
        // SwapStoresWhole reads this value.
        const bool g_intel = __builtin_cpu_is("intel");

        // Handles whole blocks of 32 pixels and returns how many pixels are done; the caller must
        // finish the rest. For a row of 100 pixels it returns 96.
        __attribute__((target("avx2"))) size_t Interleave3Avx2(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2,
                                                               size_t w, uint8_t* out)
        {
            const Masks k(InterleaveMasks());
            size_t i = 0;
            for (; i + 32 <= w; i += 32)
                Shuffle96(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p0 + i)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p1 + i)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p2 + i)), out + 3 * i);
            return i;
        }

        // Any order of three-byte pixels, described by `masks`, in whole blocks of 32 pixels (96
        // bytes in, 96 bytes out). Like Interleave3Avx2 it returns the pixels done and leaves
        // fewer than 32.
        __attribute__((target("avx2"))) size_t Permute3Avx2(const uint8_t* s, size_t w, const ShuffleMasks& masks, uint8_t* d)
        {
            const Masks k(masks);
            size_t i = 0;
            for (; i + 32 <= w; i += 32)
            {
                __m256i a, b, c;
                Load96(s + 3 * i, a, b, c);
                Shuffle96(k, a, b, c, d + 3 * i);
            }
            return i;
        }

        /**
         * Whether the red-blue swap stores whole 256-bit vectors, each made by a
         * lane-crossing permute of two shuffled ones, or each 128-bit lane on its own
         * as the other kernels do.
         *
         * The swap does little beside moving its bytes, and on Intel's processors it
         * moves them faster whole: their store buffer commits two stores a cycle only
         * to one cache line, and the lanes' 16-byte stores, alternating between two
         * lines, take it twice as many entries and cycles, so that fewer lines of a
         * large frame are on their way from memory at once.  Measured on a Xeon
         * (AVX-512, 8 cores): the swap of a 2448x2048 frame on one core 5 to 10%
         * faster whole, 40% when other work loads the memory, and of a 640x480 frame
         * in the core's cache 25%.  The kernels that compute more (demosaicing, YUV,
         * luma) are 2 to 5% slower there with whole vectors: their permutes take the
         * port of their shuffles.  Other processors (AMD's) keep the lanes the swap
         * was tuned with there: those that split 256-bit operations in two cross
         * lanes through a slow path.
         */
        bool SwapStoresWhole()
        {
            // A test can force either form through Testing::SwapStores; the processor decides only
            // when that is set to kStoresOfProcessor. Both forms write the same bytes, so the
            // choice affects speed alone.
            const int form = Testing::SwapStores();
            return form == Testing::kStoresOfProcessor ? g_intel : form == Testing::kStoresWhole;
        }

        /**
         * Red and blue of three-byte pixels exchanged, 32 pixels (96 bytes) at a
         * time; the pixels done.  The bytes of each 16-byte output vector come from
         * their own input vector and a byte or two of its neighbours, so the swap
         * takes seven shuffles where the generic permutation takes nine.  Every
         * block is read whole before it is written.  A row of 32 pixels or more
         * whose width is no multiple of 32 ends with the block of its last 32
         * pixels, when the rows do not overlap (that block writes some pixels
         * again; in place they would be swapped twice).  `Whole`: the stores of
         * SwapStoresWhole().
         */
        template <bool Whole> CORV_AVX2 size_t SwapRedBlueAvx2(const uint8_t* s, size_t w, uint8_t* d)
        {
            // The function maps an output byte to the input byte it comes from: within each pixel
            // 0, 1, 2 become 2, 1, 0, so output byte 3 comes from input byte 5. The masks are made
            // on the first call and kept.
            static const ShuffleMasks swap([](int b) { return 3 * (b / 3) + 2 - b % 3; });
            const Masks k(swap);
            const size_t n = 3 * w;
            const uintptr_t from = reinterpret_cast<uintptr_t>(s), to = reinterpret_cast<uintptr_t>(d);
            // True when the two ranges of 3w bytes share no byte; ranges that merely touch count
            // as apart. The addresses are compared as integers because ordering pointers into
            // different buffers is not defined by the language.
            const bool apart = to >= from + n || from >= to + n;
            size_t i = 0;
            for (;; i += 32)
            {
                // Fewer than 32 pixels are left. With w = 70 the blocks start at 0 and 32, then at
                // 38 instead of 64, so pixels 38 to 63 are written twice with the same result. The
                // step after that makes i equal to w and the loop ends. If the last block is not
                // allowed, i stays a multiple of 32 and the caller does the rest.
                if (i + 32 > w)
                {
                    if (i == w || w < 32 || !apart) break;
                    i = w - 32;
                }
                __m256i a, b, c;
                Load96(s + 3 * i, a, b, c);
                // output vector 0 needs nothing of input vector 2, output vector 2 nothing of input vector 0
                const __m256i o0 = _mm256_or_si256(_mm256_shuffle_epi8(a, k.m[0][0]), _mm256_shuffle_epi8(b, k.m[0][1]));
                const __m256i o1 = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, k.m[1][0]), _mm256_shuffle_epi8(b, k.m[1][1])),
                                                   _mm256_shuffle_epi8(c, k.m[1][2]));
                const __m256i o2 = _mm256_or_si256(_mm256_shuffle_epi8(b, k.m[2][1]), _mm256_shuffle_epi8(c, k.m[2][2]));
                uint8_t* out = d + 3 * i;
                if (Whole)
                {
                    // lane 0 of (o0, o1, o2) holds bytes 0..47, lane 1 bytes 48..95
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(o0, o1, 0x20));
                    // The selector takes the low lane of o2 (bytes 32 to 47) and the high lane of
                    // o0 (bytes 48 to 63). The first store joins the low lanes of o0 and o1, the
                    // last one the high lanes of o1 and o2, so the three stores cover the 96 bytes
                    // in order.
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(o2, o0, 0x30));
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(o1, o2, 0x31));
                }
                else
                {
                    // The two lanes of each vector belong 48 bytes apart, since a lane works on 16
                    // pixels of its own. The six 16-byte pieces fill the same 96 bytes as the
                    // three whole stores above.
                    StoreLanes(o0, out, out + 48);
                    StoreLanes(o1, out + 16, out + 64);
                    StoreLanes(o2, out + 32, out + 80);
                }
            }
            return i;
        }

        __attribute__((target("ssse3"))) size_t Interleave3Vector(const uint8_t* p0, const uint8_t* p1,
                                                                 const uint8_t* p2, size_t w, uint8_t* out)
        {
            // The 32-pixel blocks go first where AVX2 exists, and the 16-pixel loop carries on
            // from there. Without AVX2 it starts at 0.
            size_t i = g_avx2 ? Interleave3Avx2(p0, p1, p2, w, out) : 0;
            // the planes laid side by side: plane c is input vector c
            const ShuffleMasks& k = InterleaveMasks();
            __m128i m[3][3];
            // m[v][u] tells which bytes output vector v takes from input vector u. Only the first
            // 16 bytes of each mask are loaded, as this loop works on single 128-bit vectors. The
            // load is the aligned one, so the masks must stay aligned to 16 bytes.
            for (int v = 0; v < 3; ++v)
                for (int u = 0; u < 3; ++u) m[v][u] = _mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][u]));
            for (; i + 16 <= w; i += 16)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + i));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + i));
                for (int v = 0; v < 3; ++v)
                {
                    // A shuffle writes zero wherever the mask byte has its top bit set. Each
                    // output byte has its source in one of the three inputs, so OR joins the three
                    // partial results without mixing them.
                    const __m128i o = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, m[v][0]), _mm_shuffle_epi8(b, m[v][1])),
                                                   _mm_shuffle_epi8(c, m[v][2]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i + 16 * v), o);
                }
            }
            return i;
        }

        __attribute__((target("ssse3"))) size_t Permute3Vector(const uint8_t* s, size_t w, const int perm[3], uint8_t* d)
        {
            const int p0 = perm[0], p1 = perm[1], p2 = perm[2];
            auto masks = [](int q0, int q1, int q2) {
                // Maps output byte b to an input byte of the same pixel. With the order {1, 2, 0},
                // output byte 4 is component 1 of pixel 1 and comes from input byte 3 + 2 = 5.
                return ShuffleMasks([=](int b) { return 3 * (b / 3) + (b % 3 == 0 ? q0 : (b % 3 == 1 ? q1 : q2)); });
            };
            // RGB <-> BGR, the order every caller asks for, made once
            static const ShuffleMasks swap = masks(2, 1, 0);
            const bool isSwap = p0 == 2 && p1 == 1 && p2 == 0;
            // For the swap this copies the ready masks instead of computing a set that would not
            // be used; other orders build theirs on every call, which costs more on short rows.
            const ShuffleMasks other = isSwap ? swap : masks(p0, p1, p2);
            const ShuffleMasks& k = isSwap ? swap : other;
            size_t done = 0;
            if (g_avx2)
            {
                done = Permute3Avx2(s, w, k, d);
                // From here the pointers and the width describe the rest of the row, so the loop
                // below counts from 0 and the result has to be done + i, not i.
                s += 3 * done, d += 3 * done, w -= done;
            }
            __m128i m[3][3];
            for (int v = 0; v < 3; ++v)
                for (int u = 0; u < 3; ++u) m[v][u] = _mm_load_si128(reinterpret_cast<const __m128i*>(k.m[v][u]));
            size_t i = 0;
            for (; i + 16 <= w; i += 16)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i + 16));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i + 32));
                for (int v = 0; v < 3; ++v)
                {
                    const __m128i o = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, m[v][0]), _mm_shuffle_epi8(b, m[v][1])),
                                                   _mm_shuffle_epi8(c, m[v][2]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * i + 16 * v), o);
                }
            }
            return done + i;
        }
#endif
    } // namespace

    // The vector code does as many whole blocks as fit, and the plain loop takes over at pixel i.
    // It does the entire row when the processor has no SSSE3 or the row is shorter than 16 pixels.
    void Interleave3(const uint8_t* p0, const uint8_t* p1, const uint8_t* p2, size_t w, uint8_t* out)
    {
        size_t i = 0;
#ifdef CORV_HAVE_SSSE3_PATH
        if (g_ssse3) i = Interleave3Vector(p0, p1, p2, w, out);
#endif
        for (; i < w; ++i)
        {
            out[3 * i] = p0[i];
            out[3 * i + 1] = p1[i];
            out[3 * i + 2] = p2[i];
        }
    }

    void Permute3(const uint8_t* s, size_t w, const int perm[3], uint8_t* d)
    {
        size_t i = 0;
#ifdef CORV_HAVE_SSSE3_PATH
        // The red-blue swap has a faster AVX2 form. It returns the full width for separate rows of
        // at least 32 pixels; otherwise fewer than 32 pixels remain, which the code below treats
        // as a shorter row.
        if (perm[0] == 2 && perm[1] == 1 && perm[2] == 0 && g_avx2)
        {
            // RGB <-> BGR, the order every caller asks for
            i = SwapStoresWhole() ? SwapRedBlueAvx2<true>(s, w, d) : SwapRedBlueAvx2<false>(s, w, d);
            if (i == w) return;
            // The pointers move past the finished pixels and i goes back to 0, because both
            // Permute3Vector and the last loop count from the start of the row they are given.
            s += 3 * i, d += 3 * i, w -= i;
            i = 0;
        }
        if (g_ssse3) i = Permute3Vector(s, w, perm, d);
#endif
        for (; i < w; ++i)
        {
            // All three bytes are read before the first is written. Storing them one by one would
            // lose a component if the output pixel lay on its own source.
            const uint8_t a = s[3 * i + perm[0]], b = s[3 * i + perm[1]], c = s[3 * i + perm[2]];
            d[3 * i] = a;
            d[3 * i + 1] = b;
            d[3 * i + 2] = c;
        }
    }

    // Needs planes already sized for at least `w` pixels. Plain 8-bit rows are split straight from
    // memory; other layouts are first unpacked into p.tmp, whose 4w values hold up to four
    // components per pixel. Values stay at the depth of the source format.
    void ReadColor(const uint8_t* row, const PixelFormatInfo& f, uint32_t w, Planes& p)
    {
        const int order = OrderOf(f);
        if (f.packing == Packing::Unpacked && f.bitsPerComponent <= 8)
            SplitColor8(order, row, w, p.r, p.g, p.b, p.a);
        else
        {
            ReadSamples(row, f, static_cast<size_t>(w) * f.numChannels, p.tmp);
            SplitColor16(order, p.tmp, w, p.r, p.g, p.b, p.a);
        }
        // The largest value means opaque: 4095 for 12-bit components. It is set at the source
        // depth so that a later depth change treats it like the other components.
        if (!f.hasAlpha) Fill16(p.a, w, static_cast<uint16_t>(MaxOf(f.bitsPerComponent)));
    }

    // Interleaves the planes into p.tmp and packs that into the row. What p.tmp held before is
    // lost, while the four planes are left unchanged.
    void WriteColor(uint8_t* row, size_t rowBytes, const PixelFormatInfo& f, uint32_t w, Planes& p)
    {
        JoinColor16(OrderOf(f), p.r, p.g, p.b, p.a, w, p.tmp);
        WriteSamples(row, rowBytes, f, static_cast<size_t>(w) * f.numChannels, p.tmp);
    }
} // namespace Rows

    namespace
    {
        using namespace Rows;

        bool IsColor(Family f) { return f == Family::RGB || f == Family::BGR || f == Family::RGBa || f == Family::BGRa; }
        // The single colour planes (Red, Green, Blue) and the 3D or confidence families are not
        // counted here, so ConvertDirect returns false for them.
        bool IsSingle(Family f) { return f == Family::Mono || f == Family::Bayer; }
        uint16_t Shifted(uint32_t v, uint32_t from, uint32_t to) { return static_cast<uint16_t>(ShiftBits(v, from, to)); }


        // ---- 8-bit fast paths -------------------------------------------------

        template <int SN, int SR, int SB, int DN, int DR, int DB>
        CORV_INLINE void Color8(const uint8_t* s, uint8_t* d, size_t w)
        {
            for (size_t i = 0; i < w; ++i)
            {
                const uint8_t r = s[SN * i + SR], g = s[SN * i + 1], b = s[SN * i + SB];
                d[DN * i + DR] = r;
                d[DN * i + 1] = g;
                d[DN * i + DB] = b;
                // Alpha is copied when both sides have it and set to 255 when only the target
                // does. With a three-byte target the source alpha is dropped.
                if (DN == 4) d[DN * i + 3] = SN == 4 ? s[SN * i + 3] : 255;
            }
        }

        template <int SN, int SR, int SB> CORV_INLINE void Color8To(int dorder, const uint8_t* s, uint8_t* d, size_t w)
        {
            switch (dorder)
            {
            case 0: Color8<SN, SR, SB, 3, 0, 2>(s, d, w); break;
            case 1: Color8<SN, SR, SB, 3, 2, 0>(s, d, w); break;
            case 2: Color8<SN, SR, SB, 4, 0, 2>(s, d, w); break;
            default: Color8<SN, SR, SB, 4, 2, 0>(s, d, w); break;
            }
        }

        // Turns two run-time orders into one of 16 loops with constant offsets: the source order
        // is resolved here, the target order in Color8To. Both switches run once per row.
        CORV_KERNEL void ColorRow8(int sorder, int dorder, const uint8_t* s, uint8_t* d, size_t w)
        {
            switch (sorder)
            {
            case 0: Color8To<3, 0, 2>(dorder, s, d, w); break;
            case 1: Color8To<3, 2, 0>(dorder, s, d, w); break;
            case 2: Color8To<4, 0, 2>(dorder, s, d, w); break;
            default: Color8To<4, 2, 0>(dorder, s, d, w); break;
            }
        }

        template <int SN, int SR, int SB> CORV_INLINE void Luma8(const uint8_t* s, uint8_t* d, size_t w)
        {
            // The sum is rounded by adding half of 65536 before the shift. Pure red (255, 0, 0)
            // gives 19595 * 255 + 32768 = 5029493, and shifted right by 16 that is 76. White gives
            // 255, so the byte cannot overflow.
            for (size_t i = 0; i < w; ++i)
                d[i] = static_cast<uint8_t>(
                    (19595u * s[SN * i + SR] + 38470u * s[SN * i + 1] + 7471u * s[SN * i + SB] + 32768u) >> 16);
        }

#ifdef CORV_HAVE_AVX2_PATH
        /**
         * Luma of three-byte pixels (order 0 RGB, 1 BGR), 32 at a time, the last
         * block ending at the row's end; the rows of fewer than 32 pixels are left.
         */
        CORV_AVX2 size_t LumaRow8Avx2(int sorder, const uint8_t* s, uint8_t* d, size_t w)
        {
            if (w < 32) return 0;
            const Masks k(SplitMasks());
            for (size_t i = 0;; i += 32)
            {
                // The last block is pulled back to end at the row's end. With w = 70 the blocks
                // start at 0, 32 and 38; pixels 38 to 63 are computed twice with the same result.
                // Without the clamp the last load and store would pass the row.
                const size_t at = std::min(i, w - 32);
                __m256i a, b, c, p[3];
                Load96(s + 3 * at, a, b, c);
                Shuffle3(k, a, b, c, p);
                // The split gives the components in memory order. For BGR the first plane is blue,
                // so the planes are handed over in reverse to keep each weight with its colour.
                const __m256i l = sorder == 1 ? Luma32(p[2], p[1], p[0]) : Luma32(p[0], p[1], p[2]);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at), l);
                if (at == w - 32) return w;
            }
        }
#endif

        // Covers all four orders and any width. When the AVX2 form is in use it still serves the
        // rows shorter than 32 pixels, and four-byte pixels come here in any case.
        CORV_KERNEL void LumaRow8(int sorder, const uint8_t* s, uint8_t* d, size_t w)
        {
            switch (sorder)
            {
            case 0: Luma8<3, 0, 2>(s, d, w); break;
            case 1: Luma8<3, 2, 0>(s, d, w); break;
            case 2: Luma8<4, 0, 2>(s, d, w); break;
            default: Luma8<4, 2, 0>(s, d, w); break;
            }
        }

        template <int DN> CORV_INLINE void Grey8(const uint8_t* s, uint8_t* d, size_t w)
        {
            for (size_t i = 0; i < w; ++i)
            {
                d[DN * i] = d[DN * i + 1] = d[DN * i + 2] = s[i];
                if (DN == 4) d[DN * i + 3] = 255;
            }
        }

#ifdef CORV_HAVE_AVX2_PATH
        /**
         * Grey bytes into three-byte pixels, 32 at a time, the last block ending at
         * the row's end; rows of fewer than 32 pixels are left.  Output byte k of a
         * block is grey byte k / 3: the first 32 output bytes come from pixels 0-10,
         * the next from 10-15 and 16-21, the last from 21-31, so each is one shuffle
         * of the 16 pixels of a lane (the low lane doubled, the block, the high lane
         * doubled).
         */
        CORV_AVX2 size_t GreyRow8Avx2(const uint8_t* s, uint8_t* d, size_t w)
        {
            if (w < 32) return 0;
            struct Spread
            {
                alignas(32) uint8_t m[3][32];
                Spread()
                {
                    // The pixel number modulo 16, because a shuffle picks within its own lane.
                    // Byte 32 needs pixel 10, index 10 of the low half; byte 48 needs pixel 16,
                    // which is index 0 of the high half.
                    for (int k = 0; k < 96; ++k) m[k / 32][k % 32] = static_cast<uint8_t>((k / 3) % 16);
                }
            };
            static const Spread spread;
            const __m256i m0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread.m[0]));
            const __m256i m1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread.m[1]));
            const __m256i m2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread.m[2]));
            for (size_t i = 0;; i += 32)
            {
                const size_t at = std::min(i, w - 32);
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + at));
                uint8_t* o = d + 3 * at;
                // each half of the 32 source bytes read again into both lanes: a load, where a
                // lane-crossing permute is slow on processors that split 256-bit operations
                const __m256i lo = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)));
                const __m256i hi = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 16)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_shuffle_epi8(lo, m0));
                // The middle vector takes pixels 10 to 15 in its low lane and 16 to 21 in its high
                // lane. Each already lies in the matching lane of x, so no doubled half is needed.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_shuffle_epi8(x, m1));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), _mm256_shuffle_epi8(hi, m2));
                if (at == w - 32) return w;
            }
        }
#endif

        CORV_KERNEL void GreyRow8(bool alpha, const uint8_t* s, uint8_t* d, size_t w)
        {
            if (alpha)
                Grey8<4>(s, d, w);
            else
                Grey8<3>(s, d, w);
        }

        // ---- 9- to 16-bit samples into bytes, in one pass --------------------------

        /** Sample i of a row (clamped to the format's depth), as ReadSamples gives it. */
        uint16_t SampleAt(const uint8_t* row, const PixelFormatInfo& f, size_t i)
        {
            // Reads one sample at any position, for the few at a row's end that the group loops of
            // NarrowRow leave over. The unpacked branch takes two bytes per sample, so the
            // function is meant for formats that pass Narrows, which are deeper than 8 bits.
            const uint32_t bits = f.bitsPerComponent, maxv = MaxOf(bits);
            if (f.packing == Packing::Unpacked)
            {
                const uint32_t v = row[2 * i] | (static_cast<uint32_t>(row[2 * i + 1]) << 8);
                return static_cast<uint16_t>(v > maxv ? maxv : v);
            }
            if (f.packing == Packing::BitPacked)
            {
                const uint64_t bitPos = static_cast<uint64_t>(i) * bits;
                const size_t byte = static_cast<size_t>(bitPos >> 3);
                const uint32_t shift = static_cast<uint32_t>(bitPos & 7), need = (shift + bits + 7) / 8;
                uint32_t v = 0;
                for (uint32_t k = 0; k < need; ++k) v |= static_cast<uint32_t>(row[byte + k]) << (8 * k);
                return static_cast<uint16_t>((v >> shift) & maxv);
            }
            const uint8_t* p = row + (i / 2) * 3; // GigE packing, 10 or 12 bits
            // Both packed depths share this form: the low bits are 4 at 12 bits and 2 at 10 bits,
            // taken from the low nibble of the middle byte for even samples and from the high
            // nibble for odd ones. AB CD EF (hex) at 12 bits gives 0xABD for an even i and 0xEFC
            // for an odd one.
            const uint32_t lowBits = bits - 8, low = i % 2 ? p[1] >> 4 : p[1];
            return static_cast<uint16_t>((p[i % 2 ? 2 : 0] << lowBits) | (low & ((1u << lowBits) - 1)));
        }

        CORV_KERNEL void Narrow16(const uint8_t* row, size_t n, uint16_t maxv, uint32_t s, uint8_t* out)
        {
            for (size_t i = 0; i < n; ++i)
            {
                const uint16_t v = static_cast<uint16_t>(row[2 * i] | (row[2 * i + 1] << 8));
                // Clamping has to come before the shift. A 12-bit format holding 0x1234 gives
                // 0xFFF >> 4 = 0xFF; shifted first it would be 0x123, and the cast would leave
                // 0x23.
                out[i] = static_cast<uint8_t>((v > maxv ? maxv : v) >> s);
            }
        }

        // The bytes of packed samples: the top 8 bits of each sample only.
        CORV_KERNEL void Narrow12p(const uint8_t* row, size_t pairs, uint8_t* out)
        {
            for (size_t i = 0; i < pairs; ++i)
            {
                // Skips the 16-bit step of Read12p and the shift. Bytes 21 43 65 (hex) hold 0x321
                // and 0x654, and the results are 0x32 and 0x65: the first is put together from two
                // nibbles, the second is the third byte as it stands.
                out[2 * i] = static_cast<uint8_t>((row[3 * i] >> 4) | (row[3 * i + 1] << 4));
                out[2 * i + 1] = row[3 * i + 2];
            }
        }

        // The top 8 bits of sample k are bits 10k + 2 to 10k + 9 of the group. They straddle two
        // bytes for the first three samples; for the last they are bits 32 to 39, which is exactly
        // byte 4.
        CORV_KERNEL void Narrow10p(const uint8_t* row, size_t quads, uint8_t* out)
        {
            for (size_t i = 0; i < quads; ++i)
            {
                const uint8_t* q = row + 5 * i;
                out[4 * i] = static_cast<uint8_t>((q[0] >> 2) | (q[1] << 6));
                out[4 * i + 1] = static_cast<uint8_t>((q[1] >> 4) | (q[2] << 4));
                out[4 * i + 2] = static_cast<uint8_t>((q[2] >> 6) | (q[3] << 2));
                out[4 * i + 3] = q[4];
            }
        }

        // The outer bytes of a group are already the top 8 bits of its two samples, at 10 and at
        // 12 bits alike. The middle byte holds only low bits and is passed over.
        CORV_KERNEL void NarrowGigE(const uint8_t* row, size_t pairs, uint8_t* out)
        {
            for (size_t i = 0; i < pairs; ++i)
            {
                out[2 * i] = row[3 * i];
                out[2 * i + 1] = row[3 * i + 2];
            }
        }

#ifdef CORV_HAVE_AVX2_PATH
        /** 16-bit samples into bytes, 32 at a time; the samples done. */
        CORV_AVX2 size_t Narrow16Avx2(const uint8_t* row, size_t n, uint16_t maxv, uint32_t s, uint8_t* out)
        {
            const __m256i m = _mm256_set1_epi16(static_cast<short>(maxv));
            const __m128i c = _mm_cvtsi32_si128(static_cast<int>(s));
            size_t i = 0;
            for (; i + 32 <= n; i += 32)
            {
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * i));
                const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * i + 32));
                // Each step mirrors Narrow16: an unsigned minimum for the clamp, then the shift.
                // The results are at most 255, so the saturating pack changes no value.
                const __m256i p = _mm256_packus_epi16(_mm256_srl_epi16(_mm256_min_epu16(a, m), c),
                                                      _mm256_srl_epi16(_mm256_min_epu16(b, m), c));
                // The pack works lane by lane and leaves the 64-bit quarters in the order a low, b
                // low, a high, b high. The permute swaps the middle two so that the 32 bytes
                // follow the order of the samples.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(p, 0xD8));
            }
            return i;
        }

        /**
         * The top bytes of packed samples (10p, 12p, GigE), 32 at a time.  A lane holds
         * the `laneBytes` bytes of 8 samples; the second lane of each vector is read
         * from 16 - laneBytes bytes before its first sample, so no load passes the
         * block.  Each sample is gathered as a 16-bit word (its low byte, its high
         * byte), multiplied so that its top 8 bits make the word's high byte.
         */
        struct PackedNarrow
        {
            alignas(32) uint8_t gather[32];
            // Powers of two that act as a separate left shift for each 16-bit word; AVX2 has no
            // such shift for words, but it has the multiplication.
            alignas(32) uint16_t mul[16];
            size_t laneBytes;

            // byte `lo` (-1: none) and `hi` of sample j of a lane, and the shift that lifts its top bits
            template <typename Of> PackedNarrow(size_t bytes, Of of)
            {
                laneBytes = bytes;
                for (int lane = 0; lane < 2; ++lane)
                    for (int j = 0; j < 8; ++j)
                    {
                        int lo, hi, up;
                        of(j, lo, hi, up);
                        // The second lane is loaded 16 - bytes earlier than its first sample, so
                        // its indices move up by the same amount: 4 for lanes of 12 bytes, 6 for
                        // lanes of 10.
                        const int skew = lane ? static_cast<int>(16 - bytes) : 0;
                        // An index byte with its top bit set makes the shuffle write zero. That is
                        // used for samples whose top 8 bits already fill one byte and need no low
                        // byte.
                        gather[16 * lane + 2 * j] = lo < 0 ? 0x80 : static_cast<uint8_t>(lo + skew);
                        gather[16 * lane + 2 * j + 1] = static_cast<uint8_t>(hi + skew);
                        mul[8 * lane + j] = static_cast<uint16_t>(1u << up);
                    }
            }
        };

        /** The top bytes of the samples of two lanes (the second read `skew` bytes early), as words. */
        CORV_AVX2_INLINE __m256i NarrowLanes(const uint8_t* q0, const uint8_t* q1, __m256i g, __m256i mul)
        {
            const __m256i v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q0))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(q1)), 1);
            // The multiplication keeps the low 16 bits, so whatever lies above the sample falls
            // off the top. The right shift then leaves the top 8 bits of the sample as a word from
            // 0 to 255, ready for the pack.
            return _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(v, g), mul), 8);
        }

        CORV_AVX2 size_t NarrowPackedAvx2(const PackedNarrow& k, const uint8_t* row, size_t n, uint8_t* out)
        {
            const __m256i g = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.gather));
            const __m256i mul = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.mul));
            const size_t lb = k.laneBytes, skew = 16 - lb;
            size_t i = 0;
            // 32 samples are four lanes of 8, so the input advances by 4 * lb bytes: 48 for lanes
            // of 12, 40 for lanes of 10. The furthest load starts at 3 * lb - skew and ends
            // exactly at 4 * lb, the end of the block.
            for (const uint8_t* q = row; i + 32 <= n; i += 32, q += 4 * lb)
            {
                // lanes (0-7 | 16-23) and (8-15 | 24-31): the pack gives the samples in order
                const __m256i a = NarrowLanes(q, q + 2 * lb - skew, g, mul);
                const __m256i b = NarrowLanes(q + lb, q + 3 * lb - skew, g, mul);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(a, b));
            }
            return i;
        }

        const PackedNarrow& Narrow12pMasks()
        {
            // Pairs of three bytes, `t` being the first byte of the pair. An even sample spans
            // bytes t and t + 1, and lifting that word by 4 puts its top 8 bits into the high
            // byte. An odd one has them alone in byte t + 2. These are the two expressions of
            // Narrow12p.
            static const PackedNarrow k(12, [](int j, int& lo, int& hi, int& up) {
                const int t = 3 * (j / 2);
                lo = j % 2 ? -1 : t;
                hi = j % 2 ? t + 2 : t + 1;
                up = j % 2 ? 0 : 4;
            });
            return k;
        }

        const PackedNarrow& Narrow10pMasks()
        {
            // Groups of five bytes, m being the place in the group. In the word made of bytes m
            // and m + 1 the top 8 bits start at bit 2m + 2, so lifting by 6 - 2m brings them to
            // bit 8. For m = 3 they are byte 4 alone. A lane of 10 bytes holds two such groups.
            static const PackedNarrow k(10, [](int j, int& lo, int& hi, int& up) {
                const int t = 5 * (j / 4), m = j % 4;
                lo = m == 3 ? -1 : t + m;
                hi = t + m + 1;
                up = m == 3 ? 0 : 6 - 2 * m;
            });
            return k;
        }

        const PackedNarrow& NarrowGigEMasks()
        {
            // One table serves 10 and 12 bits, because both use three bytes per pair with the top
            // 8 bits in the outer two. The low byte of each word stays zero and no shift is
            // needed.
            static const PackedNarrow k(12, [](int j, int& lo, int& hi, int& up) {
                lo = -1;
                hi = 3 * (j / 2) + (j % 2 ? 2 : 0);
                up = 0;
            });
            return k;
        }
#endif

        /** Whether NarrowRow takes samples of this layout. */
        bool Narrows(const PixelFormatInfo& f)
        {
            // Depths up to 8 bits are refused because NarrowRow shifts by bits - 8 and reads
            // multi-byte samples. For the packed layouts the depth must be 10 or 12, the two for
            // which group loops exist.
            const uint32_t b = f.bitsPerComponent;
            return b > 8 && b <= 16 &&
                   (f.packing == Packing::Unpacked ||
                    ((f.packing == Packing::BitPacked || f.packing == Packing::GigEPacked) && (b == 10 || b == 12)));
        }

        /** Bytes of the first `samples` samples of a row (Narrows(f)), for counts that end at a whole byte. */
        size_t SampleBytes(const PixelFormatInfo& f, size_t samples)
        {
            // Gives the offset at which sample number `samples` starts. ColorToColor asks for it
            // at block borders: 3072 samples of 10 bits are 3840 bytes in the bit-packed layout. A
            // count that ends inside a byte would be rounded down to a wrong start.
            if (f.packing == Packing::Unpacked) return 2 * samples;
            if (f.packing == Packing::BitPacked) return samples * f.bitsPerComponent / 8;
            return samples / 2 * 3;
        }

        /** `n` samples of a row (Narrows(f)) into their top 8 bits, as ReadSamples and a shift give them. */
        void NarrowRow(const uint8_t* row, const PixelFormatInfo& f, size_t n, uint8_t* out)
        {
            // Works in up to three stages that share the index i: 32-sample vectors where allowed,
            // the plain group loop for the remaining whole groups, and SampleAt for what is left.
            // All stages give the same bytes, so where one hands over to the next does not show in
            // the image.
            const uint32_t bits = f.bitsPerComponent;
            size_t i = 0;
#ifdef CORV_HAVE_AVX2_PATH
            const bool vec = HaveAvx2() && Testing::VectorKernels();
#endif
            switch (f.packing)
            {
            case Packing::Unpacked:
            {
                const uint16_t maxv = static_cast<uint16_t>(MaxOf(bits));
#ifdef CORV_HAVE_AVX2_PATH
                if (vec) i = Narrow16Avx2(row, n, maxv, bits - 8, out);
#endif
                Narrow16(row + 2 * i, n - i, maxv, bits - 8, out + i);
                return;
            }
            case Packing::BitPacked:
                if (bits == 12)
                {
#ifdef CORV_HAVE_AVX2_PATH
                    if (vec) i = NarrowPackedAvx2(Narrow12pMasks(), row, n, out);
#endif
                    // The vector stage ends at a multiple of 32, which is also a whole number of
                    // pairs, so i / 2 * 3 is an exact byte offset.
                    Narrow12p(row + i / 2 * 3, (n - i) / 2, out + i);
                    // Counts the samples in whole pairs, whichever stage did them. For n = 67 the
                    // vectors do 64, the pair loop 2, i becomes 66 and the last loop reads sample
                    // 66.
                    i = n & ~static_cast<size_t>(1);
                }
                else
                {
#ifdef CORV_HAVE_AVX2_PATH
                    if (vec) i = NarrowPackedAvx2(Narrow10pMasks(), row, n, out);
#endif
                    Narrow10p(row + i / 4 * 5, (n - i) / 4, out + i);
                    // Likewise for groups of four: with n = 67 the vectors do 64, no whole group
                    // is left, and i stays at 64 for the last loop to do three samples.
                    i = n & ~static_cast<size_t>(3);
                }
                break;
            default: // GigE
#ifdef CORV_HAVE_AVX2_PATH
                if (vec) i = NarrowPackedAvx2(NarrowGigEMasks(), row, n, out);
#endif
                NarrowGigE(row + i / 2 * 3, (n - i) / 2, out + i);
                i = n & ~static_cast<size_t>(1);
                break;
            }
            for (; i < n; ++i) out[i] = static_cast<uint8_t>(SampleAt(row, f, i) >> (bits - 8));
        }

        // ---- the jobs -----------------------------------------------------------

        struct Job
        {
            // The job keeps references, not copies, so both views must outlive it. ConvertDirect
            // creates it on its stack and the job functions finish before it returns.
            const ConstView& src;
            const MutableView& dst;
            const PixelFormatInfo& sf;
            const PixelFormatInfo& df;
            size_t ss, ds, rowBytes;

            // Looks up both formats and works out the strides once for all rows.
            // GetPixelFormatInfo throws for a format value outside the table. rowBytes is the row
            // of the target without its padding, so writers bounded by it leave the padding alone.
            Job(const ConstView& s, const MutableView& d)
                : src(s), dst(d), sf(GetPixelFormatInfo(s.format)), df(GetPixelFormatInfo(d.format)), ss(s.Stride()),
                  ds(d.Stride()), rowBytes(MinRowBytes(d.format, d.width))
            {
            }
            const uint8_t* In(uint32_t y) const { return src.data + static_cast<size_t>(y) * ss; }
            uint8_t* Out(uint32_t y) const { return dst.data + static_cast<size_t>(y) * ds; }
            // True for plain bytes, where a row can be handled without unpacking. Signed 8-bit
            // formats have a packing of their own and do not pass.
            bool Plain8(const PixelFormatInfo& f) const { return f.packing == Packing::Unpacked && f.bitsPerComponent == 8; }

            // The callback gets a band of rows, from y0 up to but not including y1. Scratch
            // buffers are declared inside the callbacks, so each band works on its own memory and
            // bands share nothing that they write except separate rows of the target.
            template <typename Fn> void Rows(uint64_t workPerRow, Fn&& fn) const
            {
                ParallelRows(src.height, workPerRow, std::forward<Fn>(fn));
            }
        };

        // Mono or Bayer samples into Mono or Bayer samples: depth and packing only.
        void SampleCopy(const Job& j)
        {
            // Tries the cheapest way first: a plain copy of bytes, then the one-pass narrowing to
            // bytes, then unpack, shift and pack through 16-bit values. The pixel meaning is not
            // looked at, so it serves Mono and Bayer in any combination that ConvertDirect allows.
            const uint32_t w = j.src.width, sb = j.sf.bitsPerComponent, db = j.df.bitsPerComponent;
            if (j.Plain8(j.sf) && j.Plain8(j.df))
            {
                j.Rows(w / 8 + 1, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y) std::memcpy(j.Out(y), j.In(y), w);
                });
                return;
            }
            if (db == 8 && j.Plain8(j.df) && Narrows(j.sf))
            {
                j.Rows(w / 2 + 1, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y) NarrowRow(j.In(y), j.sf, w, j.Out(y));
                });
                return;
            }
            j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                Buffer<uint16_t> buf;
                uint16_t* v = buf.Get(w + 8);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    ReadSamples(j.In(y), j.sf, w, v);
                    // The shift must come between reading and writing: ReadSamples gives values at
                    // the source depth and WriteSamples expects them at the target depth.
                    ShiftRow(v, w, sb, db);
                    WriteSamples(j.Out(y), j.rowBytes, j.df, w, v);
                }
            });
        }

        // Grey into colour: the grey value in R, G and B, alpha the largest value of the source depth.
        void GreyToColor(const Job& j)
        {
            const uint32_t w = j.src.width, sb = j.sf.bitsPerComponent, db = j.df.bitsPerComponent;
            if (j.Plain8(j.sf) && j.Plain8(j.df))
            {
                const bool alpha = j.df.hasAlpha;
#ifdef CORV_HAVE_AVX2_PATH
                if (!alpha && HaveAvx2() && Testing::VectorKernels())
                {
                    j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                        // GreyRow8Avx2 does a row completely or, below 32 pixels, not at all, so
                        // the plain loop repeats nothing when it steps in.
                        for (uint32_t y = y0; y < y1; ++y)
                            if (GreyRow8Avx2(j.In(y), j.Out(y), w) < w) GreyRow8(false, j.In(y), j.Out(y), w);
                    });
                    return;
                }
#endif
                j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y) GreyRow8(alpha, j.In(y), j.Out(y), w);
                });
                return;
            }
            // The shifted maximum, which is not always the maximum of the target: from 8 to 16
            // bits it is 255 << 8 = 65280, not 65535. From 12 to 8 bits it is 255.
            const uint16_t alpha = Shifted(MaxOf(sb), sb, db);
            j.Rows(w * 2, [&](uint32_t y0, uint32_t y1) {
                Planes p;
                p.Size(w);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    ReadSamples(j.In(y), j.sf, w, p.r);
                    // The grey is shifted once, before it is copied to the other two planes. Alpha
                    // was brought to the target depth beforehand, so it is filled in as it is.
                    ShiftRow(p.r, w, sb, db);
                    std::memcpy(p.g, p.r, w * sizeof(uint16_t));
                    std::memcpy(p.b, p.r, w * sizeof(uint16_t));
                    Fill16(p.a, w, alpha);
                    WriteColor(j.Out(y), j.rowBytes, j.df, w, p);
                }
            });
        }

        // Colour into colour: order, alpha, depth, packing.
        void ColorToColor(const Job& j)
        {
            const uint32_t w = j.src.width, sb = j.sf.bitsPerComponent, db = j.df.bitsPerComponent;
            if (j.Plain8(j.sf) && j.Plain8(j.df))
            {
                const int so = OrderOf(j.sf), dor = OrderOf(j.df);
                if (so == dor) // RGB8 and RGB8Packed: the same bytes
                {
                    j.Rows(w / 8 + 1, [&](uint32_t y0, uint32_t y1) {
                        for (uint32_t y = y0; y < y1; ++y) std::memcpy(j.Out(y), j.In(y), j.rowBytes);
                    });
                    return;
                }
                if (so < 2 && dor < 2) // RGB <-> BGR: a byte shuffle
                {
                    const int perm[3] = {2, 1, 0};
                    // rows that follow each other without padding, in both images: a band is one long row
                    const bool dense = j.ss == 3 * static_cast<size_t>(w) && j.ds == j.ss;
                    j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                        // Treating a band as one row avoids a short rest at the end of every row.
                        // It is allowed only when both strides equal 3w, since padding bytes would
                        // otherwise be swapped as if they were pixels.
                        if (dense)
                            Permute3(j.In(y0), static_cast<size_t>(w) * (y1 - y0), perm, j.Out(y0));
                        else
                            for (uint32_t y = y0; y < y1; ++y) Permute3(j.In(y), w, perm, j.Out(y));
                    });
                    return;
                }
                // What is left are pairs with alpha on at least one side: adding it, dropping it,
                // or swapping red and blue in four-byte pixels.
                j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y) ColorRow8(so, dor, j.In(y), j.Out(y), w);
                });
                return;
            }
            if (db == 8 && j.Plain8(j.df) && Narrows(j.sf))
            {
                // the samples' top bytes, then the order and alpha in blocks that stay in the cache
                const int so = OrderOf(j.sf), dor = OrderOf(j.df);
                const size_t sn = j.sf.numChannels, dn = j.df.numChannels;
                j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                    if (so == dor)
                    {
                        // With equal orders the components keep their places, so a row is simply
                        // sn * w samples and alpha is narrowed like any other component.
                        for (uint32_t y = y0; y < y1; ++y) NarrowRow(j.In(y), j.sf, sn * w, j.Out(y));
                        return;
                    }
                    const int perm[3] = {2, 1, 0};
                    const size_t block = 1024; // pixels: the samples before a block fill whole bytes in every packing
                    Buffer<uint8_t> buf;
                    uint8_t* t = buf.Get(sn * block);
                    for (uint32_t y = y0; y < y1; ++y)
                        for (size_t x = 0; x < w; x += block)
                        {
                            const size_t n = std::min<size_t>(block, w - x);
                            // x is a multiple of 1024, so the samples before it fill whole bytes
                            // and SampleBytes gives an exact start. With 12-bit packed RGB, the
                            // second block starts at 3072 * 12 / 8 = 4608 bytes.
                            NarrowRow(j.In(y) + SampleBytes(j.sf, sn * x), j.sf, sn * n, t);
                            // Three-byte orders can only differ here by the swap, as equal orders
                            // returned above. For the rest, ColorRow8 sets a missing alpha to 255,
                            // which matches the general way below: the largest source value
                            // shifted to 8 bits, such as 4095 >> 4.
                            if (so < 2 && dor < 2)
                                Permute3(t, n, perm, j.Out(y) + dn * x);
                            else
                                ColorRow8(so, dor, t, j.Out(y) + dn * x, n);
                        }
                });
                return;
            }
            j.Rows(w * 3, [&](uint32_t y0, uint32_t y1) {
                Planes p;
                p.Size(w);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    ReadColor(j.In(y), j.sf, w, p);
                    // One call covers R, G, B and alpha, which relies on Planes::Size placing them
                    // without gaps. Alpha has to be included because ReadColor leaves it at the
                    // source depth.
                    ShiftRow(p.r, 4 * static_cast<size_t>(w), sb, db); // the four planes lie one after the other
                    WriteColor(j.Out(y), j.rowBytes, j.df, w, p);
                }
            });
        }

        // Colour into grey: BT.601 luma at the source depth, then the depth change.
        void ColorToGrey(const Job& j)
        {
            // Alpha plays no part in the grey. The AVX2 form is used for the three-byte orders;
            // four-byte pixels and all other depths take the loops below.
            const uint32_t w = j.src.width, sb = j.sf.bitsPerComponent, db = j.df.bitsPerComponent;
            if (j.Plain8(j.sf) && j.Plain8(j.df))
            {
                const int so = OrderOf(j.sf);
#ifdef CORV_HAVE_AVX2_PATH
                if (so < 2 && HaveAvx2() && Testing::VectorKernels())
                {
                    j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                        for (uint32_t y = y0; y < y1; ++y)
                            if (LumaRow8Avx2(so, j.In(y), j.Out(y), w) < w) LumaRow8(so, j.In(y), j.Out(y), w);
                    });
                    return;
                }
#endif
                j.Rows(w, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t y = y0; y < y1; ++y) LumaRow8(so, j.In(y), j.Out(y), w);
                });
                return;
            }
            j.Rows(w * 3, [&](uint32_t y0, uint32_t y1) {
                Planes p;
                p.Size(w);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    ReadColor(j.In(y), j.sf, w, p);
                    // The luma is taken before the depth change, so it is rounded from the full
                    // source values; shifting the components first could give another grey. p.tmp
                    // is free to take the result, as ReadColor has finished with it by then.
                    LumaRow16(p.r, p.g, p.b, w, p.tmp);
                    ShiftRow(p.tmp, w, sb, db);
                    WriteSamples(j.Out(y), j.rowBytes, j.df, w, p.tmp);
                }
            });
        }
    } // namespace

    // Returns true when `dst` has been written and false when this pair has no direct kernel, in
    // which case the caller has to convert another way. The sizes of the two views are not
    // compared here: rows and columns are counted from `src`, so `dst` must have the same ones.
    bool ConvertDirect(const ConstView& src, const MutableView& dst, int algorithm)
    {
        // Empty images are turned away before the formats are looked up. The row kernels can
        // therefore count on at least one pixel and one row.
        if (src.width == 0 || src.height == 0) return false;
        const Job j(src, dst);
        const PixelFormatInfo &sf = j.sf, &df = j.df;
        if (!HasCodec(sf) || !HasCodec(df)) return false;
        if (IsSingle(sf.family))
        {
            const bool mosaic = sf.bayer != BayerPattern::None;
            if (df.family == Family::Mono)
            {
                // With NO_COLOR_PROCESSING the raw mosaic samples are taken as grey values. Any
                // other algorithm means that a Bayer source must be demosaiced first, and a
                // refusal by DemosaicDirect is passed on to the caller.
                if (!mosaic || algorithm == NO_COLOR_PROCESSING)
                    SampleCopy(j);
                else if (!DemosaicDirect(src, dst, algorithm))
                    return false;
                return true;
            }
            if (df.family == Family::Bayer)
            {
                if (mosaic && sf.bayer != df.bayer) return false; // another mosaic order: through colour
                // Reached for the same mosaic order, and also for a Mono source, whose grey values
                // are then stored as if they were mosaic samples.
                SampleCopy(j);
                return true;
            }
            if (IsColor(df.family))
            {
                if (!mosaic)
                {
                    GreyToColor(j);
                    return true;
                }
                return DemosaicDirect(src, dst, algorithm);
            }
            return false;
        }
        if (IsColor(sf.family))
        {
            if (IsColor(df.family))
            {
                ColorToColor(j);
                return true;
            }
            if (df.family == Family::Mono)
            {
                ColorToGrey(j);
                return true;
            }
            return false;
        }
        // YUV sources have kernels of their own, and their answer is passed on unchanged. Other
        // families end in false.
        if (sf.family == Family::YUV) return YuvDirect(src, dst);
        return false;
    }
} // namespace Imaging
} // namespace Corvantis
