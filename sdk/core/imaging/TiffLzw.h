// The strips of LZW-compressed TIFF files, coded here rather than by libtiff:
// horizontal differencing (predictor 2) of each row and the TIFF flavour of
// LZW (codes of 9 to 12 bits written high bit first, the width growing one
// code early, Clear 256 and EndOfInformation 257).  The code is the one
// libtiff writes, byte for byte: the same strings, the same points where the
// table is cleared (when full, and when the compression ratio stops
// improving), the same padding; only faster, as its dictionary is a table
// looked up directly, without hashing or probing.
#ifndef CORV_IMAGING_TIFF_LZW_H
#define CORV_IMAGING_TIFF_LZW_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Corvantis
{
namespace Imaging
{
    /**
     * Horizontal differencing of one row of `samples` samples of `channels`
     * interleaved channels, 8 bits (`wide` false) or 16 bits in native order:
     * each sample less the one of its channel in the pixel before; the first
     * pixel as it is.  `dst` and `src` do not overlap.
     */
    void TiffDifferenceRow(const uint8_t* src, uint8_t* dst, size_t samples, uint32_t channels, bool wide);

    /** One strip after another coded into memory the caller gives. */
    class TiffLzwEncoder
    {
      public:
        TiffLzwEncoder();
        ~TiffLzwEncoder();
        TiffLzwEncoder(const TiffLzwEncoder&) = delete;
        TiffLzwEncoder& operator=(const TiffLzwEncoder&) = delete;

        /** Gives a coder back to the few kept for the next taker (or ends it), its table cleared. */
        struct Giver
        {
            void operator()(TiffLzwEncoder* coder) const;
        };
        using Kept = std::unique_ptr<TiffLzwEncoder, Giver>;
        /**
         * A coder kept from an earlier use, or a new one: its table (2 MiB) is
         * made and zeroed once, not for every band of every file.
         */
        static Kept Take();

        /** The most bytes a strip of `bytes` bytes codes to, with the 8 bytes past them the coder may touch. */
        static size_t Bound(size_t bytes);

        /** Starts a strip coded at `out`, which has room for Bound() of the strip's bytes. */
        void Begin(uint8_t* out);
        /** Codes the next `n` bytes of the strip. */
        void Feed(const uint8_t* p, size_t n);
        /** Ends the strip; the number of bytes it was coded to. */
        size_t End();

      private:
        void Put(uint32_t code);
        void Reset();
        void Clear();
        void Slow();

        uint16_t* m_next;  // [byte << 12 | prefix code]: the code of the string extended by the byte, 0 none
        uint32_t* m_keys;  // [code]: where in m_next the code is recorded, to clear it
        uint8_t* m_start = nullptr;
        uint8_t* m_out = nullptr;
        uint64_t m_acc = 0; // bits not yet written, from the top
        uint32_t m_bits = 0;
        uint32_t m_nbits = 9, m_maxcode = 511, m_limit = 511, m_free = 258;
        uint32_t m_ent = 0;
        bool m_started = false;
        int64_t m_incount = 0, m_outcount = 0, m_checkpoint = 0, m_ratio = 0;
    };
} // namespace Imaging
} // namespace Corvantis

#endif
