// TIFF LZW strips: see TiffLzw.h.
#include "imaging/TiffLzw.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        const uint32_t kClear = 256, kEndOfInformation = 257, kFirst = 258;
        const uint32_t kFull = 4094;     // the table is cleared when this code would be next
        const int64_t kCheckGap = 10000; // bytes between checks of the compression ratio
        const uint32_t kBitsMin = 9, kBitsMax = 12;
        const size_t kTableEntries = size_t(256) << 12;

        // Coders kept between uses, at most one a slot: taken and given back by
        // exchanging a slot's pointer, so that no lock is held (nor met by a forked child).
        const size_t kKeptCoders = 8;
        std::atomic<TiffLzwEncoder*> g_kept[kKeptCoders];

        inline void StoreBigEndian64(uint8_t* p, uint64_t v)
        {
            v = __builtin_bswap64(v);
            std::memcpy(p, &v, 8);
        }

        /**
         * Code `code` of `nbits` bits after the `bits` bits waiting in `acc` (from its top);
         * the whole bytes go to `out`, the rest waits.
         */
        inline void PutCode(uint8_t*& out, uint64_t& acc, uint32_t& bits, int64_t& outcount, uint32_t code,
                            uint32_t nbits)
        {
            acc |= static_cast<uint64_t>(code) << (64 - bits - nbits);
            bits += nbits;
            outcount += nbits;
            StoreBigEndian64(out, acc);
            out += bits >> 3;
            acc <<= bits & ~7u;
            bits &= 7;
        }

        /** The codes above `maxcode` of this width that the table takes before its next step. */
        inline uint32_t Limit(uint32_t nbits, uint32_t maxcode) { return nbits < kBitsMax ? maxcode : kFull - 1; }
    } // namespace

    void TiffDifferenceRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t samples, uint32_t channels,
                           bool wide)
    {
        const size_t first = channels < samples ? channels : samples;
        if (!wide)
        {
            std::memcpy(dst, src, first);
            for (size_t i = first; i < samples; ++i) dst[i] = static_cast<uint8_t>(src[i] - src[i - channels]);
            return;
        }
        std::memcpy(dst, src, 2 * first);
        for (size_t i = first; i < samples; ++i)
        {
            uint16_t a, b;
            std::memcpy(&a, src + 2 * i, 2);
            std::memcpy(&b, src + 2 * (i - channels), 2);
            const uint16_t d = static_cast<uint16_t>(a - b);
            std::memcpy(dst + 2 * i, &d, 2);
        }
    }

    TiffLzwEncoder::TiffLzwEncoder()
    {
        // zero pages, and kept zero between strips: only the entries a strip made are cleared
        m_next = static_cast<uint16_t*>(std::calloc(kTableEntries, sizeof(uint16_t)));
        m_keys = static_cast<uint32_t*>(std::malloc(4096 * sizeof(uint32_t)));
        if (!m_next || !m_keys)
        {
            std::free(m_next);
            std::free(m_keys);
            throw std::bad_alloc();
        }
    }

    TiffLzwEncoder::~TiffLzwEncoder()
    {
        std::free(m_next);
        std::free(m_keys);
    }

    TiffLzwEncoder::Kept TiffLzwEncoder::Take()
    {
        for (std::atomic<TiffLzwEncoder*>& slot : g_kept)
            if (slot.load(std::memory_order_relaxed))
                if (TiffLzwEncoder* coder = slot.exchange(nullptr, std::memory_order_acquire)) return Kept(coder);
        return Kept(new TiffLzwEncoder);
    }

    void TiffLzwEncoder::Giver::operator()(TiffLzwEncoder* coder) const
    {
        if (coder->m_free != kFirst) coder->Clear(); // a strip left unfinished
        for (std::atomic<TiffLzwEncoder*>& slot : g_kept)
        {
            TiffLzwEncoder* empty = nullptr;
            if (slot.compare_exchange_strong(empty, coder, std::memory_order_release, std::memory_order_relaxed)) return;
        }
        delete coder;
    }

    size_t TiffLzwEncoder::Bound(size_t bytes)
    {
        // a code of at most 12 bits a byte, a Clear code at most every 3836 codes
        // and every 10000 bytes, the first Clear, the last string, EndOfInformation,
        // and 8 bytes that a code's store reaches past its last byte
        return bytes + bytes / 2 + bytes / 1024 + 32;
    }

    void TiffLzwEncoder::Put(uint32_t code) { PutCode(m_out, m_acc, m_bits, m_outcount, code, m_nbits); }

    void TiffLzwEncoder::Clear()
    {
        for (uint32_t c = kFirst; c < m_free; ++c) m_next[m_keys[c]] = 0;
        m_free = kFirst;
    }

    void TiffLzwEncoder::Reset()
    {
        // the Clear code goes out at the width of the codes before it
        Clear();
        m_ratio = 0;
        m_incount = 0;
        m_outcount = 0;
        Put(kClear);
        m_nbits = kBitsMin;
        m_maxcode = (1u << kBitsMin) - 1;
        m_limit = Limit(m_nbits, m_maxcode);
    }

    void TiffLzwEncoder::Slow()
    {
        // after a new string, in this order: a full table is cleared, else the codes
        // grow wider, else every kCheckGap bytes the table is cleared if the ratio
        // of bytes in to bits out (24.8 fixed point) has not grown since the last check
        if (m_free == kFull)
            Reset();
        else if (m_free > m_maxcode)
        {
            ++m_nbits;
            m_maxcode = (1u << m_nbits) - 1;
            m_limit = Limit(m_nbits, m_maxcode);
        }
        else if (m_incount >= m_checkpoint)
        {
            m_checkpoint = m_incount + kCheckGap;
            int64_t ratio;
            if (m_incount > 0x007fffff)
            {
                ratio = m_outcount >> 8;
                ratio = ratio == 0 ? 0x7fffffff : m_incount / ratio;
            }
            else
                ratio = (m_incount << 8) / m_outcount;
            if (ratio <= m_ratio)
                Reset();
            else
                m_ratio = ratio;
        }
    }

    void TiffLzwEncoder::Begin(uint8_t* out)
    {
        if (m_free != kFirst) Clear(); // a strip left unfinished
        m_start = m_out = out;
        m_acc = 0;
        m_bits = 0;
        m_nbits = kBitsMin;
        m_maxcode = (1u << kBitsMin) - 1;
        m_limit = Limit(m_nbits, m_maxcode);
        m_started = false;
        m_incount = m_outcount = m_ratio = 0;
        m_checkpoint = kCheckGap;
    }

    void TiffLzwEncoder::Feed(const uint8_t* p, size_t n)
    {
        if (n == 0) return;
        if (!m_started)
        {
            Put(kClear);
            m_ent = *p++;
            --n;
            ++m_incount;
            m_started = true;
        }
        uint16_t* const next = m_next;
        uint32_t* const keys = m_keys;
        uint8_t* out = m_out;
        uint64_t acc = m_acc;
        uint32_t bits = m_bits, nbits = m_nbits, limit = m_limit, free = m_free, ent = m_ent;
        int64_t incount = m_incount, outcount = m_outcount, checkpoint = m_checkpoint;
        for (size_t i = 0; i < n; ++i)
        {
            // The longest string in the table and the byte after it: a longer string
            // in the table (most bytes, the branch is predicted so), or the string's
            // code goes out, the longer string is entered and the byte starts the next.
            const uint32_t c = p[i];
            ++incount;
            const uint32_t key = c << 12 | ent;
            const uint32_t found = next[key];
            if (__builtin_expect(found != 0, 1))
            {
                ent = found;
                continue;
            }
            PutCode(out, acc, bits, outcount, ent, nbits);
            next[key] = static_cast<uint16_t>(free);
            keys[free] = key;
            ++free;
            ent = c;
            if (__builtin_expect(free > limit || incount >= checkpoint, 0))
            {
                m_out = out;
                m_acc = acc;
                m_bits = bits;
                m_free = free;
                m_incount = incount;
                m_outcount = outcount;
                Slow();
                out = m_out;
                acc = m_acc;
                bits = m_bits;
                nbits = m_nbits;
                limit = m_limit;
                free = m_free;
                incount = m_incount;
                outcount = m_outcount;
                checkpoint = m_checkpoint;
            }
        }
        m_out = out;
        m_acc = acc;
        m_bits = bits;
        m_free = free;
        m_ent = ent;
        m_incount = incount;
        m_outcount = outcount;
    }

    size_t TiffLzwEncoder::End()
    {
        if (m_started)
        {
            // the last string, and the width that its entry would have made
            Put(m_ent);
            const uint32_t free = m_free + 1;
            if (free == kFull)
            {
                Put(kClear);
                m_nbits = kBitsMin;
            }
            else if (free > m_maxcode)
                ++m_nbits;
            m_started = false;
        }
        Put(kEndOfInformation);
        // the bits of a last partial byte are stored already, zeros after them
        if (m_bits > 0) ++m_out;
        Clear();
        return static_cast<size_t>(m_out - m_start);
    }
} // namespace Imaging
} // namespace Corvantis
