// The XML description inside ZIP data. The archive is walked from its first
// byte, so nothing past the end of the archive's own directory is read, and
// every read is checked against the size the caller gave.
#include <cstring>

#include <zlib.h>

#include "Engine.h"
#include "Parse.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    namespace
    {
        // 256 MiB, or 268435456 bytes. It is compared with the unpacked size an entry declares,
        // before any memory is reserved for the output.
        const uint64_t kMaxXmlSize = 256u * 1024u * 1024u;

        // Throws in every case. XmlFromZip relies on the noreturn mark: its last statement is a
        // call to this function and no return follows.
        [[noreturn]] void BadZip(const std::string& msg) { GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Invalid ZIP data: " + msg); }

        struct Reader
        {
            // Borrowed from the caller, not copied or freed; it has to stay valid while the Reader
            // is in use.
            const uint8_t* data;
            size_t size;
            // Compares n with size - pos rather than pos + n with size, because the sum could wrap
            // round. With size 100, pos 98 and n 4, only 2 bytes remain, so it throws. Asking for
            // 0 bytes at pos == size passes.
            void Need(size_t pos, size_t n) const
            {
                if (pos > size || n > size - pos) BadZip("truncated at offset " + std::to_string(pos));
            }
            // Built byte by byte, low byte first, so neither the alignment of pos nor the byte
            // order of the host matters. The bytes 50 4b 03 04 give 0x04034b50.
            uint32_t U32(size_t pos) const
            {
                Need(pos, 4);
                return uint32_t(data[pos]) | (uint32_t(data[pos + 1]) << 8) | (uint32_t(data[pos + 2]) << 16) | (uint32_t(data[pos + 3]) << 24);
            }
            uint16_t U16(size_t pos) const
            {
                Need(pos, 2);
                return static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
            }
        };

        struct Entry
        {
            std::string name;
            uint16_t method = 0;
            // Offset of the entry's data from the start of the archive, past its header, name and
            // extra field.
            size_t start = 0;
            uint64_t csize = 0, usize = 0;
        };

        // Inflates raw deflate data from [start, size); returns the bytes consumed.
        size_t Inflate(const Reader& r, size_t start, uint64_t limit, std::string* out)
        {
            z_stream zs;
            // zlib reads the allocator fields and next_in during inflateInit2; zeroed, they select
            // its default allocator and say that there is no input yet.
            std::memset(&zs, 0, sizeof zs);
            // Negative window bits tell zlib to expect raw deflate data, which is how ZIP stores
            // it, without a zlib header or trailer.
            if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) BadZip("cannot start decompression");
            zs.next_in = const_cast<Bytef*>(r.data + start);
            size_t avail = r.size - start;
            // avail_in is narrower than size_t on 64-bit platforms, so the length is capped before
            // the cast instead of being cut to its low bits.
            zs.avail_in = static_cast<uInt>(avail > 0x7FFFFFFF ? 0x7FFFFFFF : avail);
            char buf[16384];
            int rc;
            do
            {
                zs.next_out = reinterpret_cast<Bytef*>(buf);
                zs.avail_out = sizeof buf;
                rc = inflate(&zs, Z_NO_FLUSH);
                // This also catches Z_BUF_ERROR, which zlib returns when it can make no progress,
                // so the loop cannot spin on exhausted input.
                if (rc != Z_OK && rc != Z_STREAM_END)
                {
                    // BadZip throws and z_stream has no destructor, so the zlib state has to be
                    // freed first on these error paths.
                    inflateEnd(&zs);
                    BadZip("compressed data is corrupt");
                }
                size_t got = sizeof buf - zs.avail_out;
                // Without an output string the data is unpacked only to find where the stream
                // ends, and limit is not used.
                if (out)
                {
                    // Tested before the append, so the output never grows beyond limit. With a
                    // limit of 20000, a first block of 16384 bytes leaves room for 3616 more.
                    if (out->size() + got > limit)
                    {
                        inflateEnd(&zs);
                        BadZip("an entry is larger than its directory says");
                    }
                    out->append(buf, got);
                }
                if (rc != Z_STREAM_END && zs.avail_in == 0 && got == 0)
                {
                    inflateEnd(&zs);
                    BadZip("compressed data is truncated");
                }
            } while (rc != Z_STREAM_END);
            size_t used = static_cast<size_t>(zs.total_in);
            inflateEnd(&zs);
            return used;
        }
    } // namespace

    // Walks the whole archive and checks its structure first, then unpacks the first entry in
    // archive order whose name ends in .xml. The result is a copy, independent of data.
    std::string XmlFromZip(const uint8_t* data, size_t size)
    {
        if (!data) BadZip("no data");
        // 22 bytes is the fixed size of the end record, which is all that an empty archive holds.
        if (size < 22) BadZip("too short (" + std::to_string(size) + " bytes)");
        Reader r{data, size};
        std::vector<Entry> entries;
        size_t pos = 0, cdStart = 0;
        bool inCd = false;
        for (;;)
        {
            // The branches below either move pos past a complete record, leave the loop or throw,
            // so the walk always ends.
            uint32_t sig = r.U32(pos);
            if (sig == 0x04034b50 && !inCd)
            {
                r.Need(pos, 30);
                uint16_t flags = r.U16(pos + 6);
                Entry e;
                e.method = r.U16(pos + 8);
                e.csize = r.U32(pos + 18);
                e.usize = r.U32(pos + 22);
                uint16_t nlen = r.U16(pos + 26), xlen = r.U16(pos + 28);
                r.Need(pos + 30, size_t(nlen) + xlen);
                e.name.assign(reinterpret_cast<const char*>(data + pos + 30), nlen);
                // With a header at offset 0, a 10-byte name and no extra field, the data starts at
                // 40.
                e.start = pos + 30 + nlen + xlen;
                if (flags & 1) BadZip("encrypted entries are not supported");
                if (e.csize == 0xFFFFFFFFu || e.usize == 0xFFFFFFFFu) BadZip("ZIP64 archives are not supported");
                if (flags & 8)
                {
                    // Sizes follow the data; find its end by decompressing.
                    if (e.method != 8) BadZip("stored entry without sizes");
                    // The sizes read from the header are replaced here: the packed size is
                    // measured, and the unpacked size comes from the descriptor behind the data.
                    e.csize = Inflate(r, e.start, 0, nullptr);
                    size_t d = e.start + static_cast<size_t>(e.csize);
                    // The descriptor's signature is optional, so it is skipped only if present.
                    // The 12 bytes after it are the checksum, the packed size and the unpacked
                    // size.
                    if (r.U32(d) == 0x08074b50) d += 4;
                    r.Need(d, 12);
                    e.usize = r.U32(d + 8);
                    pos = d + 12;
                }
                else
                {
                    r.Need(e.start, static_cast<size_t>(e.csize));
                    pos = e.start + static_cast<size_t>(e.csize);
                }
                entries.push_back(e);
            }
            else if (sig == 0x02014b50)
            {
                if (!inCd) cdStart = pos;
                // From here on a local file header counts as an unexpected record.
                inCd = true;
                r.Need(pos, 46);
                size_t skip = size_t(r.U16(pos + 28)) + r.U16(pos + 30) + r.U16(pos + 32);
                r.Need(pos + 46, skip);
                pos += 46 + skip;
            }
            else if (sig == 0x06054b50)
            {
                r.Need(pos, 22);
                uint32_t cdSize = r.U32(pos + 12), cdOffset = r.U32(pos + 16);
                uint16_t commentLen = r.U16(pos + 20);
                // An archive without directory records has its directory start, with size 0, at
                // the end record itself.
                if (!inCd) cdStart = pos;
                // The recorded place must match the place found by walking. A directory from 500
                // up to an end record at 600 needs offset 500 and size 100. The sum is taken in 64
                // bits so that it cannot wrap.
                if (cdOffset != cdStart || uint64_t(cdOffset) + cdSize != pos) BadZip("the central directory does not match the archive");
                if (uint64_t(pos) + 22 + commentLen > size)
                    BadZip("the archive needs " + std::to_string(pos + 22 + commentLen) + " bytes but only " + std::to_string(size) + " were given");
                break;
            }
            else if (sig == 0x06064b50 || sig == 0x07064b50)
                BadZip("ZIP64 archives are not supported");
            else
                BadZip("unexpected record at offset " + std::to_string(pos));
        }
        for (const Entry& e : entries)
        {
            const std::string lower = Ascii::Lower(e.name);
            if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".xml") != 0) continue;
            if (e.usize > kMaxXmlSize) BadZip("the XML entry is too large");
            if (e.method == 0)
            {
                if (e.csize != e.usize) BadZip("stored entry sizes differ");
                return std::string(reinterpret_cast<const char*>(data + e.start), static_cast<size_t>(e.csize));
            }
            if (e.method != 8) BadZip("compression method " + std::to_string(e.method) + " is not supported");
            std::string out;
            out.reserve(static_cast<size_t>(e.usize));
            // Ends the input at the entry's last packed byte, so decompression cannot run on into
            // the next record. Data at 40 with 100 packed bytes gives a reader of size 140.
            Reader bounded{data, e.start + static_cast<size_t>(e.csize)};
            Inflate(bounded, e.start, e.usize, &out);
            // Inflate has already refused a longer result, so after this test the length is
            // exactly the declared one.
            if (out.size() != e.usize) BadZip("an entry is shorter than its directory says");
            return out;
        }
        BadZip("the archive holds no .xml file");
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
