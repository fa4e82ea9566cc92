// Image files: PGM, PPM, BMP and raw written directly; PNG through libpng and
// libdeflate, JPEG through TurboJPEG, TIFF through libtiff, JPEG 2000 through OpenJPEG.
//
// What each file holds:
//   PGM       grey: mono samples, Bayer raw samples, luma of colour images; 8 bits,
//             or 16 bits with maxval 2^depth - 1 for deeper images
//   PPM       colour (grey replicated); depth as PGM
//   BMP       8 bits: grey with a grey palette, colour as 24-bit BGR, or with
//             indexedColor_8bit a 3-3-2 palette
//   PNG, TIFF grey, colour or colour with alpha; 8 bits or 16 bits (deeper
//             samples shifted to the top; PNG records the significant bits)
//   JPEG      8-bit grey or colour (4:4:4); quality 1..100
//   JPEG 2000 grey, colour or colour with alpha at the image's own depth;
//             quality is the compression ratio, 0 or 1 lossless (.j2k/.j2c/.jpc
//             write a bare codestream, anything else a JP2 file)
//   RAW       the image rows exactly as in memory, without padding
// Bayer images are demosaiced for every format but PGM and RAW.  The file name
// is only ever opened as a path.  A failed write removes the partial file (a
// regular file only: a device or pipe given as the path is left alone).
// Each file is written from the image's own rows where their layout fits, or
// from one copy made by the conversion kernels, in a single pass over the rows.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <tiffio.h>
#include <unistd.h>
#include <turbojpeg.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <openjpeg.h>
#include <zlib.h>
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "genapi/Parse.h"
#include "imaging/Internal.h"
#include "imaging/KernelRows.h"
#include "imaging/Parallel.h"
#include "imaging/TiffLzw.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // A write copies its bytes into the file's pages with the processor's string copy,
        // which AMD's processors run at 60% of its speed when the destination lies 1 to 31
        // bytes past the source within a 4 KiB page (as if the two overlapped): on an EPYC
        // (Zen 3) a 5 MB piece written at file offset 15 (a PGM's rows after their header)
        // from a page-aligned image took 4.1 ms, at any offset outside that window 2.4 ms,
        // and copied 128 KiB at a time into a buffer at offset 15 within its cache line
        // and written from there 2.8 ms.  On those processors a large piece that would
        // land in that window is written that way (Intel's write every piece where it
        // lies).
        const size_t kRealignFrom = 64u << 10;
        const size_t kRealignBytes = 128u << 10; // a multiple of 64

#if defined(__x86_64__) && defined(__GNUC__)
        const bool g_amd = (__builtin_cpu_init(), __builtin_cpu_is("amd"));
#else
        const bool g_amd = false;
#endif

        /** Whether a piece of n bytes at address `from`, written at file offset `pos`, is copied to pos's offset in a line first. */
        bool Realign(size_t n, const void* from, uint64_t pos)
        {
            if (n < kRealignFrom) return false;
            const uint64_t past = (pos - reinterpret_cast<uintptr_t>(from)) & 4095; // bytes the destination lies past the source
            switch (Testing::RealignedWrites())
            {
            case Testing::kWritesOfProcessor: return g_amd && past >= 1 && past < 32;
            case Testing::kWritesRealigned: return past % 64 != 0;
            default: return false;
            }
        }

        /**
         * n bytes from s to d (not overlapping) with 16-byte loads and stores: the C
         * library's copy of a piece this size may take the string copy that is slow
         * for these offsets.
         */
        void CopyBytes(uint8_t* d, const uint8_t* s, size_t n)
        {
            size_t i = 0;
#ifdef __SSE2__
            for (; i + 64 <= n; i += 64)
            {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
                const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 16), b);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 32), c);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 48), e);
            }
#endif
            std::memcpy(d + i, s + i, n - i);
        }

        // Bytes gathered for writev: pieces referenced where their memory stays
        // valid until they are sent, copied otherwise (into chunks of 64 KiB).
        class Gather
        {
          public:
            bool Empty() const { return m_pieces.empty(); }
            /** Bytes copied and pieces held: callers send before these grow large. */
            bool Full() const { return m_copied >= (4u << 20) || m_pieces.size() >= 1024; }

            void Copy(const void* p, size_t n)
            {
                if (!n) return;
                if (m_chunkSize - m_chunkUsed < n)
                {
                    m_chunkSize = std::max<size_t>(64u << 10, n);
                    m_chunks.emplace_back(new uint8_t[m_chunkSize]);
                    m_chunkUsed = 0;
                }
                uint8_t* at = m_chunks.back().get() + m_chunkUsed;
                std::memcpy(at, p, n);
                m_chunkUsed += n;
                m_copied += n;
                Add(at, n);
            }
            void Ref(const void* p, size_t n)
            {
                if (n) Add(const_cast<void*>(p), n);
            }

            /** Writes all that is gathered at *at (advanced), or at the file's position when at is null; false on an error. */
            bool Send(int fd, uint64_t* at)
            {
                // where the next byte goes (without a position, the file holds what was sent before)
                uint64_t pos = at ? *at : m_sent;
                size_t i = 0;
                bool ok = true;
                while (ok && i < m_pieces.size())
                {
                    if (Realign(m_pieces[i].iov_len, m_pieces[i].iov_base, pos))
                    {
                        ok = SendRealigned(fd, m_pieces[i++], at, pos);
                        continue;
                    }
                    // the pieces up to the next one that is realigned, 512 at most
                    size_t j = i + 1;
                    for (uint64_t q = pos + m_pieces[i].iov_len; j < m_pieces.size() && j - i < 512; q += m_pieces[j++].iov_len)
                        if (Realign(m_pieces[j].iov_len, m_pieces[j].iov_base, q)) break;
                    ok = SendAll(fd, i, j, at, pos);
                    i = j;
                }
                m_sent = pos;
                m_pieces.clear();
                m_chunks.clear();
                m_chunkUsed = m_chunkSize = m_copied = 0;
                return ok;
            }

          private:
            std::vector<iovec> m_pieces;
            std::vector<std::unique_ptr<uint8_t[]>> m_chunks;
            size_t m_chunkUsed = 0, m_chunkSize = 0, m_copied = 0;
            uint64_t m_sent = 0; // bytes written by Send without a position
            std::unique_ptr<uint8_t[]> m_bounce; // kRealignBytes + 64 bytes, once a piece is realigned

            /**
             * Writes the pieces [i, j) whole, at *at when at is given (advanced), or at the
             * file's position; `pos` (advanced) is where they go either way.  A write that
             * takes part of the pieces is followed by one with the rest.
             */
            bool SendAll(int fd, size_t i, size_t j, uint64_t* at, uint64_t& pos)
            {
                while (i < j)
                {
                    const int n = static_cast<int>(j - i);
                    const ssize_t done = at ? ::pwritev(fd, m_pieces.data() + i, n, static_cast<off_t>(*at))
                                            : ::writev(fd, m_pieces.data() + i, n);
                    if (done <= 0)
                    {
                        if (done < 0 && errno == EINTR) continue; // nothing written and no error: not retried
                        return false;
                    }
                    if (at) *at += static_cast<uint64_t>(done);
                    pos += static_cast<uint64_t>(done);
                    // whole pieces written are dropped, a piece written in part is shortened
                    size_t left = static_cast<size_t>(done);
                    while (i < j && left >= m_pieces[i].iov_len) left -= m_pieces[i++].iov_len;
                    if (left)
                    {
                        m_pieces[i].iov_base = static_cast<uint8_t*>(m_pieces[i].iov_base) + left;
                        m_pieces[i].iov_len -= left;
                    }
                }
                return true;
            }

            /**
             * Piece v written at `pos` (advanced), at *at when at is given (advanced) or at the
             * file's position, through a buffer at pos's offset within a cache line, which it
             * is copied into kRealignBytes at a time.
             */
            bool SendRealigned(int fd, const iovec& v, uint64_t* at, uint64_t& pos)
            {
                if (!m_bounce) m_bounce.reset(new uint8_t[kRealignBytes + 64]);
                // kRealignBytes is a multiple of 64: every part lands at the same offset in its line
                uint8_t* const buf = m_bounce.get() + ((pos - reinterpret_cast<uintptr_t>(m_bounce.get())) & 63);
                const uint8_t* p = static_cast<const uint8_t*>(v.iov_base);
                for (size_t left = v.iov_len; left > 0;)
                {
                    const size_t n = std::min(left, kRealignBytes);
                    CopyBytes(buf, p, n);
                    for (size_t done = 0; done < n;)
                    {
                        const ssize_t k = at ? ::pwrite(fd, buf + done, n - done, static_cast<off_t>(*at))
                                             : ::write(fd, buf + done, n - done);
                        if (k <= 0)
                        {
                            if (k < 0 && errno == EINTR) continue;
                            return false;
                        }
                        if (at) *at += static_cast<uint64_t>(k);
                        pos += static_cast<uint64_t>(k);
                        done += static_cast<size_t>(k);
                    }
                    p += n;
                    left -= n;
                }
                return true;
            }

            // joined to the piece before when they lie one after the other
            void Add(void* p, size_t n)
            {
                if (!m_pieces.empty() && static_cast<uint8_t*>(m_pieces.back().iov_base) + m_pieces.back().iov_len == p)
                    m_pieces.back().iov_len += n;
                else
                    m_pieces.push_back({p, n});
            }
        };

        // A file left by a failed write is removed: only a regular file, never a
        // device or pipe that was given as the path.
        void RemovePartial(const char* path)
        {
            struct stat st;
            if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) std::remove(path);
        }

        // Open file that is removed again unless Commit() is called.  What is
        // written is gathered and sent with few writev calls: Keep() references
        // memory that stays valid until the next Send() or Commit(), Write()
        // copies.  Get() hands the file to a library as a stream instead.
        class OutFile
        {
          public:
            explicit OutFile(const char* path) : m_path(path)
            {
                m_fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                if (m_fd < 0)
                    IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "' for writing: " +
                                                    std::strerror(errno));
            }
            ~OutFile()
            {
                if (m_fp)
                    std::fclose(m_fp);
                else if (m_fd >= 0)
                    ::close(m_fd);
                if (m_fp || m_fd >= 0) RemovePartial(m_path);
            }
            /** The file as a stream, for a library that writes it all (nothing else is written then). */
            FILE* Get()
            {
                if (!m_fp)
                {
                    m_fp = ::fdopen(m_fd, "wb");
                    if (!m_fp) FailWrite();
                    m_fd = -1;
                    m_buf.reset(new (std::nothrow) char[kBuffer]);
                    if (m_buf) std::setvbuf(m_fp, m_buf.get(), _IOFBF, kBuffer);
                }
                return m_fp;
            }
            void Write(const void* p, size_t n)
            {
                m_gather.Copy(p, n);
                if (m_gather.Full()) Send();
            }
            void Keep(const void* p, size_t n)
            {
                m_gather.Ref(p, n);
                if (m_gather.Full()) Send();
            }
            void Send()
            {
                if (!m_gather.Send(m_fd, nullptr)) FailWrite();
            }
            void Commit()
            {
                if (m_fp)
                {
                    FILE* fp = m_fp;
                    m_fp = nullptr;
                    if (std::fclose(fp) != 0)
                    {
                        RemovePartial(m_path);
                        FailWrite();
                    }
                    return;
                }
                Send();
                const int fd = m_fd;
                m_fd = -1;
                if (::close(fd) != 0)
                {
                    RemovePartial(m_path);
                    FailWrite();
                }
            }

          private:
            static constexpr size_t kBuffer = 1 << 20;
            const char* m_path;
            int m_fd = -1;
            FILE* m_fp = nullptr;
            Gather m_gather;
            std::unique_ptr<char[]> m_buf; // the stream's buffer, freed after the stream is closed

            [[noreturn]] void FailWrite() { IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the file '") + m_path + "'."); }
        };

        // A file written by a library through its own open call: removed unless committed.
        struct RemoveOnFailure
        {
            const char* path;
            bool committed = false;
            ~RemoveOnFailure()
            {
                if (!committed) RemovePartial(path);
            }
        };

        void CheckPath(const char* path)
        {
            if (!path) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The file name is null.");
            if (!*path) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The file name is empty.");
        }

        // ---- rows to write ----------------------------------------------------

        /**
         * The samples a file is written from: 1 (grey), 3 (colour) or 4 (colour
         * and alpha) components per pixel of `bits` significant bits, in bytes
         * or in 16-bit little-endian words, rows `stride` bytes apart.  They are
         * the image's own rows where its layout fits, or one converted copy.
         * Colour rows may be in the order B, G, R and may carry an unused fourth
         * component (`step` 4 with 3 channels).  Words may hold stray bits above
         * `bits`; every writer reads them clamped, as the row codecs do.
         */
        struct FileRows
        {
            uint32_t width = 0, height = 0, channels = 0, bits = 0;
            uint32_t step = 0; // components per pixel in memory
            bool wide = false; // 16-bit words
            bool bgr = false;
            const uint8_t* data = nullptr;
            size_t stride = 0;
            std::unique_ptr<uint8_t[]> copy;

            const uint8_t* Row(uint32_t y) const { return data + static_cast<size_t>(y) * stride; }
            uint32_t MaxValue() const { return bits >= 16 ? 0xFFFFu : (1u << bits) - 1u; }
            bool Packed() const { return step == channels && !bgr; } // components in file order
            size_t Samples() const { return static_cast<size_t>(width) * channels; }

            /** The samples of row y in the order R, G, B(, A), clamped. */
            void Read(uint32_t y, uint16_t* out) const
            {
                const uint8_t* r = Row(y);
                const uint32_t maxv = MaxValue();
                const uint32_t c = channels;
                for (uint32_t x = 0; x < width; ++x)
                    for (uint32_t k = 0; k < c; ++k)
                    {
                        uint32_t idx = k;
                        if (bgr && k < 3) idx = 2 - k;
                        const size_t i = static_cast<size_t>(x) * step + idx;
                        uint32_t v = wide ? static_cast<uint32_t>(r[2 * i] | (r[2 * i + 1] << 8)) : r[i];
                        out[static_cast<size_t>(x) * c + k] = static_cast<uint16_t>(v > maxv ? maxv : v);
                    }
            }
        };

        enum class Content
        {
            Grey,        // one channel
            Color,       // three channels
            GreyOrColor, // one channel for grey images, three otherwise
            Any          // one, three, or four with alpha
        };

        bool ValidAlgorithm(int a) { return a >= DEFAULT && a <= WEIGHTED_DIRECTIONAL_FILTER; }

        // The generic path: the working plane of the row codecs.
        FileRows PrepareGeneric(const ConstView& img, Content content, int algorithm)
        {
            const PixelFormatInfo& f = GetPixelFormatInfo(img.format);
            Plane p, q;
            // the grey of a YUV image is its own, as in a conversion to a grey format
            if (content == Content::Grey && f.family == Family::YUV)
                DecodeYuvGrey(img, p);
            else
                Decode(img, p);
            const bool grey = p.channels == 1 && p.bayer == BayerPattern::None;
            FileRows out;
            out.width = p.width;
            out.height = p.height;
            out.bits = p.bits;
            const Plane* src = &q;
            if (content == Content::Grey || (grey && (content == Content::GreyOrColor || content == Content::Any)))
            {
                ToGrey(p, NO_COLOR_PROCESSING, q);
                out.channels = 1;
            }
            else
            {
                if (p.channels == 1 && p.bayer != BayerPattern::None && !ValidAlgorithm(algorithm))
                    IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION,
                              "Unknown colour processing algorithm " + std::to_string(algorithm) + ".");
                ToRGBA(p, algorithm, q);
                out.channels = content == Content::Any && f.hasAlpha ? 4 : 3;
            }
            out.step = out.channels;
            out.wide = out.bits > 8;
            out.stride = out.Samples() * (out.wide ? 2 : 1);
            out.copy.reset(new uint8_t[out.stride * out.height + 1]);
            out.data = out.copy.get();
            const size_t n = static_cast<size_t>(out.width) * out.height;
            for (size_t i = 0; i < n; ++i)
                for (uint32_t c = 0; c < out.channels; ++c)
                {
                    const uint16_t v = src->channels == 1 ? src->px[i] : src->px[4 * i + c];
                    const size_t o = i * out.channels + c;
                    if (out.wide)
                    {
                        out.copy[2 * o] = static_cast<uint8_t>(v);
                        out.copy[2 * o + 1] = static_cast<uint8_t>(v >> 8);
                    }
                    else
                        out.copy[o] = static_cast<uint8_t>(v);
                }
            return out;
        }

        PixelFormatEnums FileFormatFor(uint32_t channels, uint32_t bits)
        {
            static const PixelFormatEnums grey[] = {PixelFormat_Mono8, PixelFormat_Mono10, PixelFormat_Mono12,
                                                    PixelFormat_Mono14, PixelFormat_Mono16};
            static const PixelFormatEnums colour[] = {PixelFormat_RGB8, PixelFormat_RGB10, PixelFormat_RGB12,
                                                      PixelFormat_RGB14, PixelFormat_RGB16};
            static const PixelFormatEnums alpha[] = {PixelFormat_RGBa8, PixelFormat_RGBa10, PixelFormat_RGBa12,
                                                     PixelFormat_RGBa14, PixelFormat_RGBa16};
            const uint32_t i = (bits - 8) / 2;
            return channels == 1 ? grey[i] : (channels == 3 ? colour[i] : alpha[i]);
        }

        /**
         * The rows a file of `content` is written from: the image's own, or one
         * copy converted by the conversion kernels (to 8 bits when `eightBit`).
         * The same samples as the generic path, which tests use as the reference.
         */
        FileRows Prepare(const ConstView& img, Content content, int algorithm, bool eightBit)
        {
            const PixelFormatInfo& f = GetPixelFormatInfo(img.format);
            if (!HasCodec(f))
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED,
                          std::string("Images of pixel format ") + f.name + " cannot be saved in this file format.");
            CheckView(img, img.data, img.size);
            if (!Testing::DirectKernels()) return PrepareGeneric(img, content, algorithm);
            const bool grey = f.family == Family::Mono;
            const bool single = grey || f.family == Family::Bayer;
            FileRows out;
            out.width = img.width;
            out.height = img.height;
            out.channels = content == Content::Grey || (grey && content != Content::Color)
                               ? 1
                               : (content == Content::Any && f.hasAlpha ? 4 : 3);
            if (out.channels != 1 && f.family == Family::Bayer && !ValidAlgorithm(algorithm))
                IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION,
                          "Unknown colour processing algorithm " + std::to_string(algorithm) + ".");
            const uint32_t bits = f.bitsPerComponent;
            const bool colour = f.family == Family::RGB || f.family == Family::BGR || f.family == Family::RGBa ||
                                f.family == Family::BGRa;
            // the image's own rows
            if (f.packing == Packing::Unpacked && (bits == 8 || (bits == 16 && !eightBit)) &&
                ((out.channels == 1 && single) || (out.channels == 3 && colour) || (out.channels == 4 && f.hasAlpha)))
            {
                out.bits = bits;
                out.wide = bits == 16;
                out.step = f.numChannels;
                out.bgr = colour && f.order[0] == 'B';
                out.data = img.data;
                out.stride = img.Stride();
                return out;
            }
            // one converted copy
            out.bits = eightBit ? 8 : bits;
            out.step = out.channels;
            out.wide = out.bits > 8;
            const Geometry g = MakeGeometry(FileFormatFor(out.channels, out.bits), img.width, img.height);
            const size_t size = g.ImageSize();
            out.copy.reset(new uint8_t[size ? size : 1]);
            out.data = out.copy.get();
            out.stride = g.Stride();
            // a mosaic written as grey keeps its raw samples
            Convert(img, MakeMutableView(g, out.copy.get(), size),
                    out.channels == 1 && f.family == Family::Bayer ? NO_COLOR_PROCESSING : algorithm);
            return out;
        }

        /** Bytes (one per sample, file order) of 8-bit or deeper rows, `bits` shifted to 8. */
        const uint8_t* Row8(const FileRows& im, uint32_t y, std::vector<uint16_t>& tmp, std::vector<uint8_t>& buf)
        {
            const size_t n = im.Samples();
            if (!im.wide && im.Packed()) return im.Row(y);
            tmp.resize(n);
            buf.resize(n);
            im.Read(y, tmp.data());
            const uint32_t shift = im.bits - 8;
            for (size_t i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(tmp[i] >> shift);
            return buf.data();
        }

        // Light rows (bytes copied or reordered) are made while the file is written
        // once there are at least this many bytes of them; below, waking a worker
        // costs about what the overlap saves.
        const uint64_t kOverlapFrom = uint64_t(1) << 20;
        // Chunks of light rows: small enough to stay in the processor's cache
        // between being made and being written.
        const size_t kChunkBytes = 256u << 10;
        // How long the thread making rows ahead waits for the writer to free a
        // buffer before it leaves the rest to the writer (a slow disk).
        const std::chrono::microseconds kMakerPatience{1000};

        /**
         * Makes the file rows [first, first + n) into out, one after the other:
         * in file order, or from the last to the first when the file runs
         * bottom-up (`upward`: row i is made from source row rows - 1 - i), so
         * that the source is read in the order it lies in memory.
         */
        template <typename Make>
        void MakeRows(Make& make, uint32_t first, uint32_t n, size_t rowBytes, uint8_t* out, bool upward)
        {
            if (upward)
                for (uint32_t i = n; i-- > 0;) make(first + i, out + static_cast<size_t>(i) * rowBytes);
            else
                for (uint32_t i = 0; i < n; ++i) make(first + i, out + static_cast<size_t>(i) * rowBytes);
        }

        /**
         * Writes `rows` light rows that make(i, out) fills, in chunks of
         * `part` rows through two buffers: the writer (band 0 of a two-band job,
         * the calling thread as a rule) writes chunk c while a worker (band 1)
         * makes chunk c + 1.  Each chunk is claimed once, by the worker ahead or
         * by the writer when it finds its next chunk unclaimed, so the writer
         * never waits for a worker that has not started (with no worker free it
         * makes and writes every chunk itself).  The worker only waits for a
         * buffer the writer is still writing from, and gives up after
         * kMakerPatience.  Nothing is written after a failed write or a failed
         * make; the first exception is rethrown once both bands have ended.
         */
        template <typename Make>
        void WriteOverlapped(OutFile& file, uint32_t rows, size_t rowBytes, uint32_t part, Make& make, bool upward)
        {
            const uint32_t chunks = (rows + part - 1) / part;
            const size_t partBytes = static_cast<size_t>(part) * rowBytes;
            std::unique_ptr<uint8_t[]> mem(new uint8_t[2 * partBytes]);
            struct alignas(64) Line
            {
                std::atomic<uint32_t> value{0};
            };
            Line claimed;     // chunks handed out to be made
            Line made[2];     // per buffer: 1 + the chunk last made into it
            Line written;     // chunks written
            Line over;        // 1: the writer has ended (done or failed); 2: a make failed
            auto makeChunk = [&](uint32_t c) {
                const uint32_t first = c * part, n = std::min(part, rows - first);
                MakeRows(make, first, n, rowBytes, mem.get() + (c & 1) * partBytes, upward);
            };
            auto writer = [&] {
                struct Ended
                {
                    Line& over;
                    ~Ended() { over.value.fetch_or(1, std::memory_order_release); }
                } ended{over};
                for (uint32_t c = 0; c < chunks; ++c)
                {
                    if (made[c & 1].value.load(std::memory_order_acquire) != c + 1)
                    {
                        uint32_t expected = c;
                        if (claimed.value.compare_exchange_strong(expected, c + 1, std::memory_order_acq_rel))
                            makeChunk(c);
                        else // the worker is making it
                            while (made[c & 1].value.load(std::memory_order_acquire) != c + 1)
                            {
                                if (over.value.load(std::memory_order_acquire) & 2) return; // its make failed
                                SpinPause();
                            }
                    }
                    const uint32_t n = std::min(part, rows - c * part);
                    file.Keep(mem.get() + (c & 1) * partBytes, static_cast<size_t>(n) * rowBytes);
                    file.Send();
                    written.value.store(c + 1, std::memory_order_release);
                }
            };
            auto ahead = [&] {
                for (;;)
                {
                    uint32_t c = claimed.value.load(std::memory_order_acquire);
                    if (c >= chunks) return;
                    // the buffer of chunk c is free once chunk c - 2 is written
                    if (c >= 2 && written.value.load(std::memory_order_acquire) < c - 1)
                    {
                        const auto until = std::chrono::steady_clock::now() + kMakerPatience;
                        for (unsigned i = 1; written.value.load(std::memory_order_acquire) < c - 1; ++i)
                        {
                            if (over.value.load(std::memory_order_acquire)) return;
                            if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) return;
                            SpinPause();
                        }
                    }
                    if (!claimed.value.compare_exchange_strong(c, c + 1, std::memory_order_acq_rel)) continue;
                    try
                    {
                        makeChunk(c);
                    }
                    catch (...)
                    {
                        over.value.fetch_or(2, std::memory_order_release);
                        throw;
                    }
                    made[c & 1].value.store(c + 1, std::memory_order_release);
                }
            };
            ParallelRows(2, uint64_t(rows) * rowBytes, [&](uint32_t a, uint32_t b) {
                for (uint32_t band = a; band < b; ++band)
                {
                    if (band == 0)
                        writer();
                    else
                        ahead();
                }
            });
        }

        /**
         * Writes `rows` file rows of `rowBytes` bytes that make(i, out) fills.  When
         * making a row only copies or reorders bytes (`light`), the rows are made
         * a chunk at a time, small enough to stay in the processor's cache: from
         * kOverlapFrom bytes on, a worker makes the next chunk while one is
         * written (WriteOverlapped); below that, and with no pool to spread work
         * over, the calling thread makes each chunk and writes it before the next.
         * Heavier rows are made a few megabytes at a time, each part in bands on
         * the pool.  `upward`: the file runs bottom-up, file row i made from
         * source row rows - 1 - i (see MakeRows).
         */
        template <typename Make>
        void WriteMadeRows(OutFile& file, uint32_t rows, size_t rowBytes, bool light, bool upward, Make&& make)
        {
            if (rows == 0 || rowBytes == 0) return;
            const bool oneThread = Testing::BandRows() == 0xFFFFFFFFu || ParallelThreads() <= 1;
            const size_t partBytes = oneThread || light ? kChunkBytes : (4u << 20);
            const uint32_t part = static_cast<uint32_t>(std::max<size_t>(1, std::min<size_t>(rows, partBytes / rowBytes)));
            if (light && !oneThread && part < rows && uint64_t(rows) * rowBytes >= kOverlapFrom)
                return WriteOverlapped(file, rows, rowBytes, part, make, upward);
            std::unique_ptr<uint8_t[]> buf(new uint8_t[part * rowBytes]);
            for (uint32_t first = 0; first < rows; first += part)
            {
                const uint32_t n = std::min(part, rows - first);
                if (oneThread || light)
                    MakeRows(make, first, n, rowBytes, buf.get(), upward);
                else
                    ParallelRows(n, rowBytes, [&](uint32_t a, uint32_t b) {
                        MakeRows(make, first + a, b - a, rowBytes, buf.get() + static_cast<size_t>(a) * rowBytes, upward);
                    });
                file.Keep(buf.get(), n * rowBytes);
                file.Send(); // before the buffer is made again
            }
        }

        // ---- PGM / PPM --------------------------------------------------------
        void WriteNetpbm(const FileRows& im, const char* path, bool binary)
        {
            const uint32_t maxv = (1u << im.bits) - 1u;
            const bool grey = im.channels == 1;
            char magic = grey ? (binary ? '5' : '2') : (binary ? '6' : '3');
            std::string head = std::string("P") + magic + "\n" + std::to_string(im.width) + " " + std::to_string(im.height) +
                               "\n" + std::to_string(maxv) + "\n";
            OutFile file(path);
            file.Write(head.data(), head.size());
            const size_t n = im.Samples();
            if (binary)
            {
                const bool wide = maxv > 255;
                if (!wide && im.Packed())
                {
                    if (im.stride == n)
                        file.Keep(im.data, n * im.height); // the rows lie one after the other
                    else
                        for (uint32_t y = 0; y < im.height; ++y) file.Keep(im.Row(y), n);
                }
                else
                {
                    const int swap[3] = {2, 1, 0};
                    const bool light = !wide && im.bgr && im.step == 3;
                    WriteMadeRows(file, im.height, n * (wide ? 2 : 1), light, false, [&](uint32_t y, uint8_t* o) {
                        if (!wide && im.bgr && im.step == 3)
                        {
                            Rows::Permute3(im.Row(y), im.width, swap, o);
                            return;
                        }
                        thread_local std::vector<uint16_t> t;
                        t.resize(n);
                        im.Read(y, t.data());
                        if (wide)
                            for (size_t i = 0; i < n; ++i)
                            {
                                o[2 * i] = static_cast<uint8_t>(t[i] >> 8);
                                o[2 * i + 1] = static_cast<uint8_t>(t[i] & 0xFF);
                            }
                        else
                            for (size_t i = 0; i < n; ++i) o[i] = static_cast<uint8_t>(t[i]);
                    });
                }
            }
            else
            {
                std::string line;
                std::vector<uint16_t> tmp(n);
                for (uint32_t y = 0; y < im.height; ++y)
                {
                    im.Read(y, tmp.data());
                    for (size_t i = 0; i < n; ++i)
                    {
                        std::string v = std::to_string(tmp[i]);
                        if (!line.empty() && line.size() + 1 + v.size() > 70)
                        {
                            line += '\n';
                            file.Write(line.data(), line.size());
                            line.clear();
                        }
                        if (!line.empty()) line += ' ';
                        line += v;
                    }
                    line += '\n';
                    file.Write(line.data(), line.size());
                    line.clear();
                }
            }
            file.Commit();
        }

        // ---- BMP --------------------------------------------------------------
        void Put16(std::vector<uint8_t>& b, uint32_t v)
        {
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        }
        void Put32(std::vector<uint8_t>& b, uint32_t v)
        {
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }

        void WriteBmp(const FileRows& im, const char* path, bool indexed)
        {
            const bool palette = im.channels == 1 || indexed;
            const uint32_t bpp = palette ? 8 : 24;
            const uint64_t rowBytes = ((static_cast<uint64_t>(im.width) * bpp / 8) + 3) & ~3ull;
            const uint64_t paletteBytes = palette ? 256 * 4 : 0;
            const uint64_t pixelBytes = rowBytes * im.height;
            const uint64_t fileSize = 14 + 40 + paletteBytes + pixelBytes;
            if (fileSize > 0xFFFFFFFFull || im.width > 0x7FFFFFFFu || im.height > 0x7FFFFFFFu)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "The image is too large for a BMP file.");
            std::vector<uint8_t> h;
            h.push_back('B');
            h.push_back('M');
            Put32(h, static_cast<uint32_t>(fileSize));
            Put32(h, 0);
            Put32(h, static_cast<uint32_t>(14 + 40 + paletteBytes));
            Put32(h, 40);
            Put32(h, im.width);
            Put32(h, im.height); // bottom-up
            Put16(h, 1);
            Put16(h, bpp);
            Put32(h, 0); // BI_RGB
            Put32(h, static_cast<uint32_t>(pixelBytes));
            Put32(h, 2835); // 72 dpi
            Put32(h, 2835);
            Put32(h, palette ? 256 : 0);
            Put32(h, 0);
            if (palette)
            {
                for (uint32_t i = 0; i < 256; ++i)
                {
                    uint32_t r = i, g = i, b = i;
                    if (im.channels != 1)
                    {
                        r = ((i >> 5) & 7) * 255 / 7;
                        g = ((i >> 2) & 7) * 255 / 7;
                        b = (i & 3) * 255 / 3;
                    }
                    h.push_back(static_cast<uint8_t>(b));
                    h.push_back(static_cast<uint8_t>(g));
                    h.push_back(static_cast<uint8_t>(r));
                    h.push_back(0);
                }
            }
            OutFile file(path);
            file.Write(h.data(), h.size());
            const int blue[3] = {2, 1, 0};
            const size_t used = static_cast<size_t>(im.width) * bpp / 8;
            // file rows run bottom-up
            const bool light = !im.wide && (im.channels == 1 ? im.Packed() : !indexed && im.step == 3);
            WriteMadeRows(file, im.height, static_cast<size_t>(rowBytes), light, true, [&](uint32_t i, uint8_t* row) {
                const uint32_t yy = im.height - 1 - i;
                std::memset(row + used, 0, static_cast<size_t>(rowBytes) - used);
                thread_local std::vector<uint16_t> tmp;
                thread_local std::vector<uint8_t> buf;
                if (im.channels == 1)
                    std::memcpy(row, Row8(im, yy, tmp, buf), im.width);
                else if (!indexed && !im.wide && im.bgr && im.step == 3)
                    std::memcpy(row, im.Row(yy), used); // already B, G, R
                else if (!indexed && !im.wide && im.step == 3)
                    Rows::Permute3(im.Row(yy), im.width, blue, row);
                else
                {
                    const uint8_t* p = Row8(im, yy, tmp, buf);
                    for (uint32_t x = 0; x < im.width; ++x, p += 3)
                    {
                        if (indexed)
                        {
                            uint32_t r = (p[0] * 7 + 127) / 255, g = (p[1] * 7 + 127) / 255, b = (p[2] * 3 + 127) / 255;
                            row[x] = static_cast<uint8_t>((r << 5) | (g << 2) | b);
                        }
                        else
                        {
                            row[3 * x] = p[2];
                            row[3 * x + 1] = p[1];
                            row[3 * x + 2] = p[0];
                        }
                    }
                }
            });
            file.Commit();
        }

        // ---- PNG --------------------------------------------------------------
        // What libpng writes: the whole file into `fp`, or without a stream only the
        // signature and the chunks before the image data, into `head`.
        struct PngJob
        {
            FILE* fp;
            uint32_t width, height, channels, bits, sigBits;
            bool interlaced, bgr, swap;
            int level;
            png_bytep* rows;
            char error[256];
            uint8_t head[256];
            size_t headSize;
            bool headOverflow;
        };

        void PngHeadWrite(png_structp png, png_bytep data, size_t n)
        {
            PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
            if (n > sizeof job->head - job->headSize)
            {
                job->headOverflow = true;
                return;
            }
            std::memcpy(job->head + job->headSize, data, n);
            job->headSize += n;
        }
        void PngHeadFlush(png_structp) {}

        void PngError(png_structp png, png_const_charp msg)
        {
            PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
            std::snprintf(job->error, sizeof job->error, "%s", msg ? msg : "libpng error");
            png_longjmp(png, 1);
        }
        void PngWarning(png_structp, png_const_charp) {}

        // No C++ objects live in this frame, so the library's long jump is safe.
        bool RunPngWrite(PngJob* job)
        {
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
            if (!png)
            {
                std::snprintf(job->error, sizeof job->error, "libpng could not start");
                return false;
            }
            png_infop info = png_create_info_struct(png);
            if (!info || setjmp(png_jmpbuf(png)))
            {
                png_destroy_write_struct(&png, &info);
                if (!job->error[0]) std::snprintf(job->error, sizeof job->error, "libpng could not start");
                return false;
            }
            if (job->fp)
                png_init_io(png, job->fp);
            else
                png_set_write_fn(png, job, PngHeadWrite, PngHeadFlush);
            png_set_compression_level(png, job->level);
            int type = job->channels == 1 ? PNG_COLOR_TYPE_GRAY
                                          : (job->channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
            png_set_IHDR(png, info, job->width, job->height, static_cast<int>(job->bits), type,
                         job->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            if (job->sigBits != job->bits)
            {
                png_color_8 sig;
                std::memset(&sig, 0, sizeof sig);
                sig.gray = sig.red = sig.green = sig.blue = static_cast<png_byte>(job->sigBits);
                if (job->channels == 4) sig.alpha = static_cast<png_byte>(job->sigBits);
                png_set_sBIT(png, info, &sig);
            }
            png_write_info(png, info);
            if (job->fp)
            {
                // the rows are given as they lie: components in B, G, R order, words little-endian
                if (job->bgr) png_set_bgr(png);
                if (job->swap) png_set_swap(png);
                png_write_image(png, job->rows);
                png_write_end(png, info);
            }
            png_destroy_write_struct(&png, &info);
            if (job->headOverflow) std::snprintf(job->error, sizeof job->error, "the header chunks are too long");
            return !job->headOverflow;
        }

        /** Row y of a PNG file in file order (R, G, B, A) at `bits` per sample, 16-bit ones big-endian. */
        void PngFileRow(const FileRows& im, uint32_t y, uint32_t bits, uint16_t* tmp, uint8_t* o)
        {
            im.Read(y, tmp);
            const size_t n = im.Samples();
            for (size_t i = 0; i < n; ++i)
            {
                const uint32_t v = ShiftBits(tmp[i], im.bits, bits);
                if (bits == 8)
                    o[i] = static_cast<uint8_t>(v);
                else
                {
                    o[2 * i] = static_cast<uint8_t>(v >> 8);
                    o[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
                }
            }
        }

        // ---- PNG written here --------------------------------------------------
        //
        // Files that are not interlaced are written here: libpng's signature and
        // header chunks (made by libpng), the rows filtered as libpng's heuristic
        // chooses (the filter whose output has the least sum of magnitudes, bytes
        // of 128 and above counting as negative; ties go to the first of None, Sub,
        // Up, Average, Paeth), one zlib stream of them, and IEND.  The rows are
        // filtered in bands on the pool.  The stream is made in pieces at the same
        // time: the filtered rows are cut into pieces of whole rows of about
        // 128 KiB (the same cut whatever the threads, so a file's bytes do not
        // depend on them), each deflated on its own by libdeflate at the file's
        // level; every piece but the last has the final mark of its last block
        // cleared and ends with an empty stored block, which brings it to a byte
        // boundary, so that the pieces joined in order are one deflate stream.
        // Its Adler-32 is the pieces' ones combined.  Each piece is one IDAT chunk.

        const size_t kPngPiece = 128u << 10; // filtered bytes deflated as one piece, at most (whole rows)
        const size_t kPngPart = 4u << 20;    // filtered bytes held at once, at least one piece

        // The weight of a filtered byte in libpng's choice: its distance from zero, modulo 256.
        CORV_INLINE uint32_t PngCost(uint8_t v) { return v < 128 ? v : 256u - v; }

        CORV_INLINE uint8_t Paeth(int a, int b, int c)
        {
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(b - c + a - c);
            return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
        }

        /**
         * The sums of the five filters' outputs for n bytes of a row r from byte
         * `from` on (p: the row above, zeros above the first; bytes before the
         * first pixel count as zeros).
         */
        CORV_KERNEL void PngSums(const uint8_t* r, const uint8_t* p, size_t from, size_t n, size_t bpp, uint64_t sums[5])
        {
            uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
            size_t i = from;
            for (; i < n && i < bpp; ++i)
            {
                const uint8_t x = r[i], b = p[i];
                s0 += PngCost(x), s1 += PngCost(x), s2 += PngCost(static_cast<uint8_t>(x - b));
                s3 += PngCost(static_cast<uint8_t>(x - (b >> 1))), s4 += PngCost(static_cast<uint8_t>(x - b));
            }
            for (; i < n; ++i)
            {
                const uint8_t x = r[i], a = r[i - bpp], b = p[i], c = p[i - bpp];
                s0 += PngCost(x);
                s1 += PngCost(static_cast<uint8_t>(x - a));
                s2 += PngCost(static_cast<uint8_t>(x - b));
                s3 += PngCost(static_cast<uint8_t>(x - ((a + b) >> 1)));
                s4 += PngCost(static_cast<uint8_t>(x - Paeth(a, b, c)));
            }
            sums[0] += s0, sums[1] += s1, sums[2] += s2, sums[3] += s3, sums[4] += s4;
        }

        /** Row r filtered with filter `type` (1 Sub, 2 Up, 3 Average, 4 Paeth; 0 a copy). */
        CORV_KERNEL void PngFilter(int type, const uint8_t* r, const uint8_t* p, size_t n, size_t bpp, uint8_t* out)
        {
            const size_t head = std::min(n, bpp);
            switch (type)
            {
            case 1:
                for (size_t i = 0; i < head; ++i) out[i] = r[i];
                for (size_t i = head; i < n; ++i) out[i] = static_cast<uint8_t>(r[i] - r[i - bpp]);
                break;
            case 2:
                for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(r[i] - p[i]);
                break;
            case 3:
                for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(r[i] - (p[i] >> 1));
                for (size_t i = head; i < n; ++i) out[i] = static_cast<uint8_t>(r[i] - ((r[i - bpp] + p[i]) >> 1));
                break;
            case 4:
                for (size_t i = 0; i < head; ++i) out[i] = static_cast<uint8_t>(r[i] - p[i]);
                for (size_t i = head; i < n; ++i) out[i] = static_cast<uint8_t>(r[i] - Paeth(r[i - bpp], p[i], p[i - bpp]));
                break;
            default: std::memcpy(out, r, n);
            }
        }

        /** libpng's choice of filter for row r under row p (zeros above the first row). */
        int PngChoose(const uint8_t* r, const uint8_t* p, size_t n, size_t bpp)
        {
            uint64_t sums[5] = {0, 0, 0, 0, 0};
            // parts short enough that the 32-bit sums of a part cannot wrap
            for (size_t from = 0; from < n; from += size_t(1) << 24)
                PngSums(r, p, from, std::min(n, from + (size_t(1) << 24)), bpp, sums);
            int best = 0;
            for (int k = 1; k < 5; ++k)
                if (sums[k] < sums[best]) best = k;
            return best;
        }

        void PutBE32(uint8_t* b, uint32_t v)
        {
            b[0] = static_cast<uint8_t>(v >> 24), b[1] = static_cast<uint8_t>(v >> 16);
            b[2] = static_cast<uint8_t>(v >> 8), b[3] = static_cast<uint8_t>(v);
        }

        void WritePngChunk(OutFile& file, const char type[4], const uint8_t* data, size_t n)
        {
            uint8_t head[8], tail[4];
            PutBE32(head, static_cast<uint32_t>(n));
            std::memcpy(head + 4, type, 4);
            uLong crc = crc32(0L, head + 4, 4);
            if (n) crc = crc32(crc, data, static_cast<uInt>(n));
            PutBE32(tail, static_cast<uint32_t>(crc));
            file.Write(head, 8);
            file.Write(data, n);
            file.Write(tail, 4);
        }

        /**
         * The rows of a PNG file filtered, a part of the image at a time (the
         * caller's number of rows), each part in bands on the pool: rows in file order (samples
         * R, G, B, A; 16-bit ones big-endian), made from the image's rows where
         * those are not already so, each behind the byte of its filter.
         */
        class PngLines
        {
          public:
            PngLines(const FileRows& im, uint32_t bits, uint32_t partRows)
                : m_im(im), m_bits(bits), m_n(im.Samples() * (bits / 8)), m_bpp(im.channels * (bits / 8)),
                  m_make(bits != 8 || im.bgr || im.step != im.channels), m_part(std::max(1u, std::min(im.height, partRows)))
            {
                m_lines.reset(new uint8_t[(m_n + 1) * m_part]);
                m_zeros.reset(new uint8_t[m_n]());
                // made rows: the last one of the part before, then the part's
                if (m_make) m_made.reset(new uint8_t[m_n * (m_part + 1)]);
            }
            size_t LineBytes() const { return m_n + 1; }
            uint32_t PartRows() const { return m_part; }

            /** Filters rows first .. first + count - 1 (count <= PartRows()); parts go in order. */
            const uint8_t* Filter(uint32_t first, uint32_t count)
            {
                if (m_make)
                {
                    // the row above the part: the last of the part before, which was a whole one
                    if (first) std::memcpy(m_made.get(), m_made.get() + m_n * m_part, m_n);
                    ParallelRows(count, m_im.Samples(), [&](uint32_t y0, uint32_t y1) {
                        std::vector<uint16_t> tmp(m_im.Samples());
                        const int swap[3] = {2, 1, 0};
                        for (uint32_t i = y0; i < y1; ++i)
                        {
                            uint8_t* o = m_made.get() + m_n * (1 + i);
                            if (m_bits == 8 && m_im.bgr && m_im.step == 3 && m_im.channels == 3)
                                Rows::Permute3(m_im.Row(first + i), m_im.width, swap, o);
                            else
                                PngFileRow(m_im, first + i, m_bits, tmp.data(), o);
                        }
                    });
                }
                ParallelRows(count, 6 * m_n, [&](uint32_t y0, uint32_t y1) {
                    for (uint32_t i = y0; i < y1; ++i)
                    {
                        const uint32_t y = first + i;
                        const uint8_t* r = Row(first, y);
                        const uint8_t* p = y ? Row(first, y - 1) : m_zeros.get();
                        const int type = PngChoose(r, p, m_n, m_bpp);
                        uint8_t* line = m_lines.get() + (m_n + 1) * i;
                        line[0] = static_cast<uint8_t>(type);
                        PngFilter(type, r, p, m_n, m_bpp, line + 1);
                    }
                });
                return m_lines.get();
            }

          private:
            const FileRows& m_im;
            const uint32_t m_bits;
            const size_t m_n, m_bpp;
            const bool m_make;
            const uint32_t m_part;
            std::unique_ptr<uint8_t[]> m_lines, m_zeros, m_made;

            /** Row y in file order: one of the part from `first` on, or the row just above it. */
            const uint8_t* Row(uint32_t first, uint32_t y) const
            {
                return m_make ? m_made.get() + m_n * (y + 1 - first) : m_im.Row(y);
            }
        };

        /**
         * Where a raw deflate stream of `size` bytes at `data` (its blocks made by
         * libdeflate) has the header of its last block and where it ends, in bits
         * from its start, found by inflating it (block by block) into `scratch` of
         * `n` bytes, the length it must inflate to; false for a stream that does not
         * (or that has bytes after its end).
         */
        bool PngPieceBlocks(z_stream* inf, const uint8_t* data, size_t size, uint8_t* scratch, size_t n, uint64_t* lastHeader,
                            uint64_t* end)
        {
            if (inflateReset(inf) != Z_OK) return false;
            inf->next_in = const_cast<uint8_t*>(data);
            inf->avail_in = static_cast<uInt>(size);
            inf->next_out = scratch;
            inf->avail_out = static_cast<uInt>(n);
            *lastHeader = 0;
            for (;;)
            {
                const int ret = inflate(inf, Z_BLOCK);
                if (ret != Z_OK) return false; // the end of the stream is never reached: inflate stops before it
                // data_type: the bits of the last byte taken not used yet, +128 at the end of a block,
                // +64 when that block is the last
                const uint64_t at = static_cast<uint64_t>(size - inf->avail_in) * 8 - (inf->data_type & 7);
                if (!(inf->data_type & 128)) continue;
                if (!(inf->data_type & 64))
                {
                    *lastHeader = at;
                    continue;
                }
                *end = at;
                return inf->avail_in == 0 && inf->total_out == n;
            }
        }

        /** One piece of a PNG file's image data: its IDAT chunk, made on the pool. */
        struct PngPiece
        {
            uint8_t* chunk;  // the chunk from its length on, in the part's output
            size_t dataSize; // bytes of its data (the zlib header in the first piece included)
            uint32_t crc;    // of its type and data
            uint32_t adler;  // of the filtered bytes it holds
            size_t inBytes;  // filtered bytes it holds
        };

        /**
         * Writes a file that is not interlaced; false (nothing written) for rows so
         * long that a piece of one row could outgrow a chunk's length (2^31 - 1).
         */
        bool WritePngHere(const FileRows& im, const char* path, const PngOptions& opt)
        {
            const uint32_t bits = im.bits <= 8 ? 8 : 16;
            const size_t n = im.Samples() * (bits / 8);
            if (n + 1 > (1u << 30)) return false;
            const size_t lineBytes = n + 1;
            const uint32_t pieceRows = static_cast<uint32_t>(std::max<size_t>(1, std::min<size_t>(im.height, kPngPiece / lineBytes)));
            const size_t pieceBytes = pieceRows * lineBytes;
            const uint32_t partPieces = static_cast<uint32_t>(std::max<size_t>(1, kPngPart / pieceBytes));
            const uint32_t pieces = (im.height - 1) / pieceRows + 1;
            PngLines lines(im, bits, static_cast<uint32_t>(std::min<uint64_t>(im.height, uint64_t(pieceRows) * partPieces)));

            PngJob head;
            std::memset(&head, 0, sizeof head);
            head.width = im.width;
            head.height = im.height;
            head.channels = im.channels;
            head.bits = bits;
            head.sigBits = im.bits;
            head.level = static_cast<int>(std::min(opt.compressionLevel, 9u));
            if (!RunPngWrite(&head))
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the PNG file '") + path + "': " + head.error);
            const std::string failure = std::string("Unable to write the PNG file '") + path + "': ";

            // a piece's room: the chunk's length and type, the zlib header, the deflated
            // bytes and the empty stored block after them, the Adler-32 and the CRC
            size_t bound;
            {
                libdeflate_compressor* c = libdeflate_alloc_compressor(head.level);
                if (!c) IMG_THROW(CORVANTIS_ERR_IO, failure + "libdeflate could not start");
                bound = libdeflate_deflate_compress_bound(c, pieceBytes);
                libdeflate_free_compressor(c);
            }
            const size_t slot = 10 + bound + 8 + 8;
            const uint32_t held = std::min(partPieces, pieces);
            std::unique_ptr<uint8_t[]> out(new uint8_t[slot * held]);
            std::vector<PngPiece> part(held);

            OutFile file(path);
            file.Write(head.head, head.headSize);
            uint32_t adler = 1;
            for (uint32_t first = 0; first < pieces; first += partPieces)
            {
                const uint32_t count = std::min(partPieces, pieces - first);
                const uint32_t y0 = first * pieceRows;
                const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(count) * pieceRows, im.height - y0));
                const uint8_t* filtered = lines.Filter(y0, rows);
                // deflating costs some hundred times a pixel step per byte: the pieces always spread
                ParallelRows(count, uint64_t(pieceBytes) * 64, [&](uint32_t k0, uint32_t k1) {
                    struct Tools
                    {
                        libdeflate_compressor* c = nullptr;
                        z_stream inf;
                        bool inflating = false;
                        std::unique_ptr<uint8_t[]> scratch;
                        ~Tools()
                        {
                            if (c) libdeflate_free_compressor(c);
                            if (inflating) inflateEnd(&inf);
                        }
                    } t;
                    t.c = libdeflate_alloc_compressor(head.level);
                    if (!t.c) IMG_THROW(CORVANTIS_ERR_IO, failure + "libdeflate could not start");
                    for (uint32_t k = k0; k < k1; ++k)
                    {
                        const uint32_t index = first + k;
                        const bool isFirst = index == 0, isLast = index == pieces - 1;
                        const uint8_t* in = filtered + size_t(k) * pieceBytes;
                        const size_t inBytes = std::min<uint64_t>(pieceBytes, uint64_t(rows - k * pieceRows) * lineBytes);
                        uint8_t* chunk = out.get() + slot * k + (isFirst ? 0 : 2);
                        uint8_t* data = out.get() + slot * k + 10;
                        size_t size = libdeflate_deflate_compress(t.c, in, inBytes, data, bound);
                        if (!size) IMG_THROW(CORVANTIS_ERR_IO, failure + "libdeflate could not compress the image data");
                        if (!isLast)
                        {
                            if (!t.inflating)
                            {
                                std::memset(&t.inf, 0, sizeof t.inf);
                                if (inflateInit2(&t.inf, -15) != Z_OK) IMG_THROW(CORVANTIS_ERR_IO, failure + "zlib could not start");
                                t.inflating = true;
                                t.scratch.reset(new uint8_t[pieceBytes]);
                            }
                            uint64_t lastHeader, end;
                            if (!PngPieceBlocks(&t.inf, data, size, t.scratch.get(), inBytes, &lastHeader, &end))
                                IMG_THROW(CORVANTIS_ERR_IO, failure + "the image data did not deflate to a sound stream");
                            data[lastHeader >> 3] &= static_cast<uint8_t>(~(1u << (lastHeader & 7)));
                            // an empty stored block (not final): three zero bits, zeros to the byte's end, LEN 0, NLEN 0xFFFF
                            const size_t at = static_cast<size_t>(end >> 3), used = static_cast<size_t>(end & 7);
                            if (used) data[at] &= static_cast<uint8_t>((1u << used) - 1);
                            const size_t aligned = static_cast<size_t>((end + 3 + 7) >> 3);
                            for (size_t i = used ? at + 1 : at; i < aligned; ++i) data[i] = 0;
                            data[aligned] = 0, data[aligned + 1] = 0, data[aligned + 2] = 0xFF, data[aligned + 3] = 0xFF;
                            size = aligned + 4;
                        }
                        if (isFirst)
                        {
                            // CMF: deflate with a 32 KiB window; FLG: zlib's mark of the level, then the check bits
                            const unsigned flevel = head.level < 2 ? 0 : (head.level < 6 ? 1 : (head.level == 6 ? 2 : 3));
                            unsigned flg = flevel << 6;
                            flg += 31 - (0x78 * 256 + flg) % 31;
                            data[-2] = 0x78, data[-1] = static_cast<uint8_t>(flg);
                        }
                        const size_t dataSize = size + (isFirst ? 2 : 0);
                        PutBE32(chunk, static_cast<uint32_t>(dataSize + (isLast ? 4 : 0)));
                        std::memcpy(chunk + 4, "IDAT", 4);
                        PngPiece& piece = part[k];
                        piece.chunk = chunk;
                        piece.dataSize = dataSize;
                        piece.crc = libdeflate_crc32(0, chunk + 4, 4 + dataSize);
                        piece.adler = libdeflate_adler32(1, in, inBytes);
                        piece.inBytes = inBytes;
                    }
                });
                for (uint32_t k = 0; k < count; ++k)
                {
                    PngPiece& piece = part[k];
                    adler = static_cast<uint32_t>(adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inBytes)));
                    uint8_t* tail = piece.chunk + 8 + piece.dataSize;
                    uint32_t crc = piece.crc;
                    if (first + k == pieces - 1)
                    {
                        PutBE32(tail, adler);
                        crc = libdeflate_crc32(crc, tail, 4);
                        tail += 4;
                    }
                    PutBE32(tail, crc);
                    file.Keep(piece.chunk, static_cast<size_t>(tail + 4 - piece.chunk));
                }
                file.Send(); // before the part's output is made again
            }
            WritePngChunk(file, "IEND", nullptr, 0);
            file.Commit();
            return true;
        }

        void WritePng(const FileRows& im, const char* path, const PngOptions& opt)
        {
            if (im.width > 0x7FFFFFFFu || im.height > 0x7FFFFFFFu || im.width == 0 || im.height == 0)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "PNG files need a width and a height of at least 1.");
            // libpng writes interlaced files, and all of them on the generic path
            if (!opt.interlaced && Testing::DirectKernels() && WritePngHere(im, path, opt)) return;
            const uint32_t bits = im.bits <= 8 ? 8 : 16;
            std::vector<png_bytep> rows(im.height);
            std::unique_ptr<uint8_t[]> ready;
            // the image's rows serve as they are when libpng only has to swap bytes or components
            const bool direct = im.step == im.channels && (!im.wide || im.bits == 16);
            if (direct)
                for (uint32_t y = 0; y < im.height; ++y) rows[y] = const_cast<png_bytep>(im.Row(y));
            else
            {
                // samples in file order, 16-bit ones shifted to the top and big-endian
                const size_t n = im.Samples(), rowBytes = n * (bits / 8);
                ready.reset(new uint8_t[rowBytes * im.height]);
                std::vector<uint16_t> tmp(n);
                for (uint32_t y = 0; y < im.height; ++y)
                {
                    uint8_t* o = ready.get() + y * rowBytes;
                    rows[y] = o;
                    PngFileRow(im, y, bits, tmp.data(), o);
                }
            }
            OutFile out(path);
            PngJob job;
            std::memset(&job, 0, sizeof job);
            job.fp = out.Get();
            job.width = im.width;
            job.height = im.height;
            job.channels = im.channels;
            job.bits = bits;
            job.sigBits = im.bits;
            job.interlaced = opt.interlaced;
            job.bgr = direct && im.bgr;
            job.swap = direct && im.wide;
            job.level = static_cast<int>(std::min(opt.compressionLevel, 9u));
            job.rows = rows.data();
            if (!RunPngWrite(&job))
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the PNG file '") + path + "': " + job.error);
            out.Commit();
        }

        // ---- JPEG -------------------------------------------------------------
        //
        // Files that are not progressive are compressed in strips at the same time:
        // bands of whole MCU rows (a number of rows fixed by the width, whatever the
        // threads), each compressed by TurboJPEG as an image of its own, then joined
        // behind the first one's headers (its frame given the whole height, and a
        // restart interval of one strip) with restart markers between them.  Every
        // strip starts with its DC predictions reset, as a restart marker does, and
        // the blocks are the same as the whole image's, so the file decodes to the
        // same pixels as one compressed whole.  Images of one strip are compressed whole.

        const uint64_t kJpegStripPixels = 64u << 10; // pixels of a strip, about (whole MCU rows)

        /** A strip compressed by TurboJPEG: its memory, freed with it. */
        struct JpegStrip
        {
            unsigned char* jpeg = nullptr;
            unsigned long size = 0;
            size_t sof = 0, sos = 0, data = 0; // offsets: the frame header, the scan header, the scan's data
            ~JpegStrip()
            {
                if (jpeg) tjFree(jpeg);
            }
        };

        /** Finds a compressed strip's frame header, scan header and scan data; false for any other layout. */
        bool JpegStripLayout(JpegStrip& s)
        {
            const unsigned char* j = s.jpeg;
            const size_t size = s.size;
            if (size < 4 || j[0] != 0xFF || j[1] != 0xD8 || j[size - 2] != 0xFF || j[size - 1] != 0xD9) return false;
            for (size_t at = 2; at + 4 <= size;)
            {
                const size_t len = (size_t(j[at + 2]) << 8) | j[at + 3];
                if (j[at] != 0xFF || len < 2 || len > size - at - 2) return false;
                const unsigned char marker = j[at + 1];
                if (marker == 0xDD) return false; // a restart interval of its own
                if (marker == 0xC0 && len >= 8) s.sof = at;
                if (marker == 0xDA)
                {
                    s.sos = at;
                    s.data = at + 2 + len;
                    return s.sof && s.data <= size - 2;
                }
                at += 2 + len;
            }
            return false;
        }

        void WriteJpegStrips(const char* path, const uint8_t* px, size_t pitch, uint32_t width, uint32_t height, int format,
                             int samp, int quality, uint32_t stripRows)
        {
            const uint32_t strips = (height - 1) / stripRows + 1;
            std::vector<JpegStrip> out(strips);
            ParallelRows(strips, uint64_t(width) * stripRows * 16, [&](uint32_t k0, uint32_t k1) {
                tjhandle tj = tjInitCompress();
                if (!tj) IMG_THROW(CORVANTIS_ERR_ERROR, "TurboJPEG could not start.");
                for (uint32_t k = k0; k < k1; ++k)
                {
                    const uint32_t y0 = k * stripRows, rows = std::min(stripRows, height - y0);
                    JpegStrip& s = out[k];
                    std::string err;
                    if (tjCompress2(tj, px + size_t(y0) * pitch, static_cast<int>(width), static_cast<int>(pitch), static_cast<int>(rows),
                                    format, &s.jpeg, &s.size, samp, quality, 0) != 0)
                        err = tjGetErrorStr2(tj);
                    else if (!JpegStripLayout(s))
                        err = "a strip has headers of an unexpected kind";
                    if (!err.empty())
                    {
                        tjDestroy(tj);
                        IMG_THROW(CORVANTIS_ERR_IO, "Unable to compress the JPEG file: " + err);
                    }
                }
                tjDestroy(tj);
            });
            // the first strip's headers up to its scan: the frame of the whole height, then the restart interval
            JpegStrip& first = out[0];
            std::vector<uint8_t> head(first.jpeg, first.jpeg + first.sos);
            head[first.sof + 5] = static_cast<uint8_t>(height >> 8);
            head[first.sof + 6] = static_cast<uint8_t>(height);
            const uint32_t interval = ((width + 7) / 8) * (stripRows / 8);
            const uint8_t dri[6] = {0xFF, 0xDD, 0x00, 0x04, static_cast<uint8_t>(interval >> 8), static_cast<uint8_t>(interval)};
            head.insert(head.end(), dri, dri + 6);
            head.insert(head.end(), first.jpeg + first.sos, first.jpeg + first.data);
            OutFile file(path);
            file.Write(head.data(), head.size());
            for (uint32_t k = 0; k < strips; ++k)
            {
                if (k)
                {
                    const uint8_t rst[2] = {0xFF, static_cast<uint8_t>(0xD0 + ((k - 1) & 7))};
                    file.Write(rst, 2);
                }
                file.Keep(out[k].jpeg + out[k].data, out[k].size - 2 - out[k].data);
            }
            const uint8_t eoi[2] = {0xFF, 0xD9};
            file.Write(eoi, 2);
            file.Commit();
        }

        void WriteJpeg(const FileRows& im, const char* path, const JpegOptions& opt)
        {
            if (im.width == 0 || im.height == 0 || im.width > 65535 || im.height > 65535)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "JPEG files hold 1 to 65535 pixels in each direction.");
            const bool grey = im.channels == 1;
            // 8-bit rows go to the compressor as they lie, in their own component order
            const uint8_t* px = im.data;
            size_t pitch = im.stride;
            int format = grey ? TJPF_GRAY : TJPF_RGB;
            std::unique_ptr<uint8_t[]> copy;
            if (!im.wide && (grey || im.step == 3 || im.step == 4))
            {
                if (!grey) format = im.step == 3 ? (im.bgr ? TJPF_BGR : TJPF_RGB) : (im.bgr ? TJPF_BGRX : TJPF_RGBX);
            }
            else
            {
                const size_t n = im.Samples();
                copy.reset(new uint8_t[n * im.height]);
                std::vector<uint16_t> tmp;
                std::vector<uint8_t> buf;
                for (uint32_t y = 0; y < im.height; ++y) std::memcpy(copy.get() + y * n, Row8(im, y, tmp, buf), n);
                px = copy.get();
                pitch = n;
            }
            if (pitch > 0x7FFFFFFFu) IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "The image rows are too long for a JPEG file.");
            const int quality = static_cast<int>(std::max(1u, std::min(opt.quality, 100u)));
            // whole MCU rows (8 rows for grey and 4:4:4); a restart interval of one strip fits in its 16 bits
            const uint32_t stripRows = 8 * static_cast<uint32_t>(std::max<uint64_t>(1, kJpegStripPixels / (8ull * im.width)));
            if (!opt.progressive && Testing::DirectKernels() && im.height > stripRows)
            {
                WriteJpegStrips(path, px, pitch, im.width, im.height, format, grey ? TJSAMP_GRAY : TJSAMP_444, quality, stripRows);
                return;
            }
            tjhandle tj = tjInitCompress();
            if (!tj) IMG_THROW(CORVANTIS_ERR_ERROR, "TurboJPEG could not start.");
            unsigned char* jpeg = nullptr;
            unsigned long jpegSize = 0;
            const int flags = opt.progressive ? TJFLAG_PROGRESSIVE : 0;
            int rc = tjCompress2(tj, px, static_cast<int>(im.width), static_cast<int>(pitch), static_cast<int>(im.height),
                                 format, &jpeg, &jpegSize, grey ? TJSAMP_GRAY : TJSAMP_444, quality, flags);
            if (rc != 0)
            {
                std::string err = tjGetErrorStr2(tj);
                tjFree(jpeg);
                tjDestroy(tj);
                IMG_THROW(CORVANTIS_ERR_IO, "Unable to compress the JPEG file: " + err);
            }
            tjDestroy(tj);
            try
            {
                OutFile out(path);
                out.Keep(jpeg, jpegSize);
                out.Commit();
            }
            catch (...)
            {
                tjFree(jpeg);
                throw;
            }
            tjFree(jpeg);
        }

        // ---- TIFF -------------------------------------------------------------
        int TiffError(::TIFF*, void* user, const char* module, const char* fmt, va_list ap)
        {
            std::string* err = static_cast<std::string*>(user);
            char buf[512];
            std::vsnprintf(buf, sizeof buf, fmt, ap);
            if (err->empty()) *err = buf;
            return 1;
        }
        int TiffWarning(::TIFF*, void*, const char*, const char*, va_list) { return 1; }

        // The file libtiff writes.  Appended data is gathered and written with one
        // writev: pieces that lie in memory that outlives the write (the rows being
        // saved, which uncompressed strips are written from as they are) are only
        // referenced, the others copied.  libtiff's seeks move a position kept
        // here; a write before the end (the header's directory offset, rewritten
        // last) sends what is gathered and then writes in place.
        struct TiffSink
        {
            int fd = -1;
            bool failed = false;
            const uint8_t* keepLo = nullptr; // memory that stays valid until Finish
            const uint8_t* keepHi = nullptr;
            bool keepAll = false; // while set, every piece written stays valid until Finish
            uint64_t pos = 0, end = 0; // the position libtiff writes at, the file's size
            uint64_t pendingAt = 0;     // where the gathered bytes go: they end at `end`
            Gather pending;

            ~TiffSink() { Finish(); }
            bool Finish()
            {
                if (fd >= 0)
                {
                    Send();
                    if (::close(fd) != 0) failed = true;
                    fd = -1;
                }
                return !failed;
            }

            /** Writes what is gathered. */
            void Send()
            {
                if (!failed && !pending.Send(fd, &pendingAt)) failed = true;
            }

            void Append(const uint8_t* p, size_t n)
            {
                if (pending.Empty()) pendingAt = end;
                if (n >= 256 && (keepAll || (p >= keepLo && p + n <= keepHi)))
                    pending.Ref(p, n);
                else
                    pending.Copy(p, n);
                end += n;
                if (pending.Full()) Send();
            }

            static TiffSink& Of(thandle_t h) { return *static_cast<TiffSink*>(h); }
            static tmsize_t Read(thandle_t, void*, tmsize_t) { return -1; }
            static tmsize_t Write(thandle_t h, void* p, tmsize_t n)
            {
                TiffSink& s = Of(h);
                if (n <= 0) return 0;
                if (s.failed) return -1;
                const uint8_t* data = static_cast<const uint8_t*>(p);
                const size_t size = static_cast<size_t>(n);
                if (s.pos == s.end)
                    s.Append(data, size);
                else
                {
                    // in place: what is gathered goes first
                    s.Send();
                    size_t done = 0;
                    while (!s.failed && done < size)
                    {
                        const ssize_t k = ::pwrite(s.fd, data + done, size - done, static_cast<off_t>(s.pos + done));
                        if (k > 0)
                            done += static_cast<size_t>(k);
                        else if (k == 0 || errno != EINTR)
                            s.failed = true;
                    }
                    if (s.failed) return -1;
                    s.end = std::max(s.end, s.pos + size);
                }
                s.pos += size;
                return n;
            }
            static toff_t Seek(thandle_t h, toff_t off, int whence)
            {
                TiffSink& s = Of(h);
                const uint64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? s.pos : s.end);
                if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return static_cast<toff_t>(-1);
                const uint64_t to = base + off; // libtiff passes offsets from the start or forward ones
                if (to > static_cast<uint64_t>(INT64_MAX)) return static_cast<toff_t>(-1);
                s.pos = to;
                return static_cast<toff_t>(to);
            }
            static int Close(thandle_t) { return 0; }
            static toff_t Size(thandle_t h) { return static_cast<toff_t>(Of(h).end); }
            static int Map(thandle_t, void**, toff_t*) { return 0; }
            static void Unmap(thandle_t, void*, toff_t) {}
        };

        // A TIFF file in memory: the strips of one band, coded by libtiff there and
        // then copied raw into the file being saved.  Its memory is a block of the
        // image pool, of the same size for the same band of the next frame.
        struct TiffMemory
        {
            uint8_t* data = nullptr;
            size_t capacity = 0, size = 0;
            uint64_t pos = 0;

            explicit TiffMemory(size_t bytes) { Grow(bytes); }
            ~TiffMemory() { GiveBlock(data, capacity); }
            TiffMemory(const TiffMemory&) = delete;
            TiffMemory& operator=(const TiffMemory&) = delete;

            void Grow(size_t bytes)
            {
                uint8_t* more = static_cast<uint8_t*>(TakeBlock(bytes));
                if (!more) throw std::bad_alloc();
                if (size) std::memcpy(more, data, size);
                GiveBlock(data, capacity);
                data = more;
                capacity = bytes;
            }

            static TiffMemory& Of(thandle_t h) { return *static_cast<TiffMemory*>(h); }
            static tmsize_t Read(thandle_t, void*, tmsize_t) { return -1; }
            static tmsize_t Write(thandle_t h, void* p, tmsize_t n)
            {
                TiffMemory& m = Of(h);
                if (n <= 0) return 0;
                const size_t bytes = static_cast<size_t>(n);
                const size_t end = static_cast<size_t>(m.pos) + bytes;
                if (end > m.capacity)
                {
                    try
                    {
                        m.Grow(std::max(end, 2 * m.capacity));
                    }
                    catch (const std::bad_alloc&)
                    {
                        return -1; // libtiff reports the failed write
                    }
                }
                if (m.pos > m.size) std::memset(m.data + m.size, 0, static_cast<size_t>(m.pos) - m.size);
                std::memcpy(m.data + m.pos, p, bytes);
                m.pos = end;
                m.size = std::max(m.size, end);
                return n;
            }
            static toff_t Seek(thandle_t h, toff_t off, int whence)
            {
                TiffMemory& m = Of(h);
                if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return static_cast<toff_t>(-1);
                const uint64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? m.pos : m.size);
                const uint64_t to = base + off;
                if (to > (uint64_t(1) << 40)) return static_cast<toff_t>(-1);
                m.pos = to;
                return static_cast<toff_t>(to);
            }
            static int Close(thandle_t) { return 0; }
            static toff_t Size(thandle_t h) { return static_cast<toff_t>(Of(h).size); }
            static int Map(thandle_t, void**, toff_t*) { return 0; }
            static void Unmap(thandle_t, void*, toff_t) {}
        };

        /** The fields that describe the samples of a TIFF file, its strips and how they are coded. */
        bool SetTiffLayout(::TIFF* tif, uint32_t width, uint32_t height, uint32_t channels, uint32_t bits,
                           uint16_t compression, uint16_t predictor, uint32_t stripRows)
        {
            bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height) &&
                      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels)) &&
                      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits)) &&
                      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) &&
                      TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
            if (ok && predictor != PREDICTOR_NONE) ok = TIFFSetField(tif, TIFFTAG_PREDICTOR, predictor);
            if (ok)
                ok = TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                                  stripRows ? stripRows : TIFFDefaultStripSize(tif, compression == COMPRESSION_JPEG ? 16 : 0));
            if (ok && channels == 4)
            {
                uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
            }
            return ok;
        }

        // Rows of the strips that the pool codes: some 64 KiB of samples each, few
        // enough that the per-strip cost stays small, many enough to spread a frame
        // over the threads.
        const size_t kTiffStripBytes = 64 * 1024;

        void WriteTiff(const FileRows& im, const char* path, const TiffOptions& opt)
        {
            uint16_t compression;
            bool bilevel = false;
            switch (opt.compression)
            {
            case TIFFOption::NONE: compression = COMPRESSION_NONE; break;
            case TIFFOption::PACKBITS: compression = COMPRESSION_PACKBITS; break;
            case TIFFOption::DEFLATE: compression = COMPRESSION_DEFLATE; break;
            case TIFFOption::ADOBE_DEFLATE: compression = COMPRESSION_ADOBE_DEFLATE; break;
            case TIFFOption::CCITTFAX3: compression = COMPRESSION_CCITTFAX3; bilevel = true; break;
            case TIFFOption::CCITTFAX4: compression = COMPRESSION_CCITTFAX4; bilevel = true; break;
            case TIFFOption::LZW: compression = COMPRESSION_LZW; break;
            case TIFFOption::JPEG: compression = COMPRESSION_JPEG; break;
            default:
                IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                          "Unknown TIFF compression method " + std::to_string(opt.compression) + ".");
            }
            if (!TIFFIsCODECConfigured(compression))
                IMG_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "This TIFF compression method is not available.");
            if (im.width == 0 || im.height == 0)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "TIFF files need a width and a height of at least 1.");

            // The fax methods code bilevel images: grey at or above half range is white.
            const uint32_t channels = bilevel ? 1 : im.channels;
            const uint32_t bits = bilevel ? 1 : (im.bits <= 8 || compression == COMPRESSION_JPEG ? 8 : 16);
            const size_t rowBytes = bits == 1 ? (im.width + 7) / 8 : static_cast<size_t>(im.width) * channels * (bits / 8);
            // Horizontal differencing before the dictionary and deflate codes: neighbouring
            // samples of a camera image differ by little, which these codes then pack tightly.
            const bool dictionary = compression == COMPRESSION_LZW || compression == COMPRESSION_DEFLATE ||
                                    compression == COMPRESSION_ADOBE_DEFLATE;
            const uint16_t predictor = dictionary && bits >= 8 ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE;
            // Strips that code on their own (not JPEG's shared tables, not the bilevel
            // codes) are coded in bands on the pool and written raw in order.
            const bool pooled = (dictionary || compression == COMPRESSION_PACKBITS) && Testing::DirectKernels();
            const uint32_t poolStripRows =
                static_cast<uint32_t>(std::min<size_t>(im.height, std::max<size_t>(1, kTiffStripBytes / rowBytes)));

            std::string err;
            RemoveOnFailure guard{path};
            TIFFOpenOptions* oo = TIFFOpenOptionsAlloc();
            if (!oo) FailOutOfMemory(__FUNCTION__);
            TIFFOpenOptionsSetErrorHandlerExtR(oo, TiffError, &err);
            TIFFOpenOptionsSetWarningHandlerExtR(oo, TiffWarning, nullptr);
            TiffSink stream;
            stream.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (stream.fd < 0)
            {
                TIFFOpenOptionsFree(oo);
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "' for writing: " +
                                                std::strerror(errno));
            }
            stream.keepLo = im.data;
            stream.keepHi = im.data + (im.height ? (im.height - 1) * im.stride + im.Samples() * (im.wide ? 2 : 1) : 0);
            ::TIFF* tif;
            if (Testing::DirectKernels())
                tif = TIFFClientOpenExt(path, "w", &stream, TiffSink::Read, TiffSink::Write, TiffSink::Seek, TiffSink::Close,
                                        TiffSink::Size, TiffSink::Map, TiffSink::Unmap, oo);
            else
            {
                // the reference: libtiff's own file calls (it closes the file)
                tif = TIFFFdOpenExt(stream.fd, path, "w", oo);
                if (tif) stream.fd = -1;
            }
            TIFFOpenOptionsFree(oo);
            if (!tif) stream.Finish();
            if (!tif)
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "' for writing: " + err);
            bool ok = SetTiffLayout(tif, im.width, im.height, channels, bits, compression, predictor,
                                    dictionary || compression == COMPRESSION_PACKBITS ? poolStripRows : 0);
            const size_t n = im.Samples();
            const uint32_t half = 1u << (im.bits - 1);
            auto make = [&](uint32_t y, uint8_t* row, std::vector<uint16_t>& tmp) {
                if (bits == 8 && !im.wide && im.Packed())
                {
                    std::memcpy(row, im.Row(y), rowBytes);
                    return;
                }
                tmp.resize(n);
                im.Read(y, tmp.data());
                if (bits == 1)
                {
                    std::memset(row, 0, rowBytes);
                    for (uint32_t x = 0; x < im.width; ++x)
                    {
                        const uint16_t* p = tmp.data() + static_cast<size_t>(x) * im.channels;
                        const uint32_t g = im.channels == 1 ? p[0] : Luma(p[0], p[1], p[2]);
                        if (g >= half) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    }
                }
                else if (bits == 8)
                    for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(ShiftBits(tmp[i], im.bits, 8));
                else
                    for (size_t i = 0; i < n; ++i)
                    {
                        uint16_t v = static_cast<uint16_t>(ShiftBits(tmp[i], im.bits, 16));
                        std::memcpy(row + 2 * i, &v, 2); // native order; libtiff records it
                    }
            };
            uint32_t stripRows = 0;
            if (ok && compression == COMPRESSION_NONE && TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &stripRows) == 1 &&
                stripRows > 0)
            {
                // uncompressed strips hold the rows as they are: written whole, from the
                // image's rows where they lie one after the other
                const bool asIs = bits == 8 && !im.wide && im.Packed() && im.stride == rowBytes;
                std::unique_ptr<uint8_t[]> strip;
                std::vector<uint16_t> tmp;
                if (!asIs) strip.reset(new uint8_t[static_cast<size_t>(std::min(stripRows, im.height)) * rowBytes]);
                for (uint32_t first = 0, s = 0; ok && first < im.height; first += stripRows, ++s)
                {
                    const uint32_t rows = std::min(stripRows, im.height - first);
                    const uint8_t* data = asIs ? im.Row(first) : strip.get();
                    if (!asIs)
                        for (uint32_t i = 0; i < rows; ++i) make(first + i, strip.get() + i * rowBytes, tmp);
                    ok = TIFFWriteRawStrip(tif, s, const_cast<uint8_t*>(data), static_cast<tmsize_t>(rows * rowBytes)) ==
                         static_cast<tmsize_t>(rows * rowBytes);
                }
            }
            else if (ok && pooled)
            {
                // Each band of strips is coded into memory of its own: LZW strips by our
                // coder (the code libtiff writes), the others by libtiff in a file of the
                // band's own; a strip's code depends on its rows alone, so the file is
                // the same whatever the bands.
                const uint32_t strips = (im.height + poolStripRows - 1) / poolStripRows;
                struct Band
                {
                    explicit Band(size_t capacity) : file(capacity) {}
                    TiffMemory file;
                    std::vector<std::pair<uint64_t, uint64_t>> coded; // offset and size of each strip in `file`
                    std::string err;
                };
                std::vector<std::unique_ptr<Band>> bands(strips);
                std::vector<std::pair<Band*, uint32_t>> at(strips); // the band holding each strip, and its index there
                // LZW strips are coded here, the rows differenced one at a time as they are fed
                // to the coder, into memory that holds the band's strips at their largest
                auto lzw = [&](uint32_t first, uint32_t last) {
                    const uint32_t y0 = first * poolStripRows;
                    const uint32_t y1 = static_cast<uint32_t>(std::min<uint64_t>(im.height, uint64_t(last) * poolStripRows));
                    const size_t fullStrips = (y1 - y0) / poolStripRows, lastRows = (y1 - y0) % poolStripRows;
                    size_t capacity = fullStrips * TiffLzwEncoder::Bound(poolStripRows * rowBytes);
                    if (lastRows) capacity += TiffLzwEncoder::Bound(lastRows * rowBytes);
                    std::unique_ptr<Band> band(new Band(capacity));
                    const TiffLzwEncoder::Kept coder = TiffLzwEncoder::Take();
                    const bool asIs = bits == 8 && !im.wide && im.Packed(); // the rows as they are in the image
                    std::unique_ptr<uint8_t[]> row(new uint8_t[asIs ? rowBytes : 2 * rowBytes]);
                    uint8_t* const made = row.get() + (asIs ? 0 : rowBytes);
                    std::vector<uint16_t> tmp;
                    size_t size = 0;
                    for (uint32_t s = first; s < last; ++s)
                    {
                        const uint32_t y = s * poolStripRows, rows = std::min(poolStripRows, im.height - y);
                        coder->Begin(band->file.data + size);
                        for (uint32_t i = 0; i < rows; ++i)
                        {
                            const uint8_t* samples = im.Row(y + i);
                            if (!asIs)
                            {
                                make(y + i, made, tmp);
                                samples = made;
                            }
                            TiffDifferenceRow(samples, row.get(), n, channels, bits == 16);
                            coder->Feed(row.get(), rowBytes);
                        }
                        const size_t count = coder->End();
                        band->coded.emplace_back(size, count);
                        size += count;
                    }
                    band->file.size = size;
                    for (uint32_t s = first; s < last; ++s) at[s] = {band.get(), s - first};
                    bands[first] = std::move(band);
                };
                auto code = [&](uint32_t first, uint32_t last) {
                    if (compression == COMPRESSION_LZW && predictor == PREDICTOR_HORIZONTAL) return lzw(first, last);
                    const uint32_t y0 = first * poolStripRows;
                    const uint32_t y1 = static_cast<uint32_t>(std::min<uint64_t>(im.height, uint64_t(last) * poolStripRows));
                    // coded strips are at most half as large again as their samples (twelve bits a byte)
                    const size_t samples = static_cast<size_t>(y1 - y0) * rowBytes;
                    std::unique_ptr<Band> band(new Band(samples + samples / 2 + 16384));
                    // a copy of the rows: the codec changes the buffer it is given
                    std::unique_ptr<uint8_t[]> strip(new uint8_t[static_cast<size_t>(poolStripRows) * rowBytes]);
                    std::vector<uint16_t> tmp;
                    TIFFOpenOptions* bo = TIFFOpenOptionsAlloc();
                    if (!bo) throw std::bad_alloc();
                    TIFFOpenOptionsSetErrorHandlerExtR(bo, TiffError, &band->err);
                    TIFFOpenOptionsSetWarningHandlerExtR(bo, TiffWarning, nullptr);
                    ::TIFF* part = TIFFClientOpenExt("strips", "w", &band->file, TiffMemory::Read, TiffMemory::Write,
                                                     TiffMemory::Seek, TiffMemory::Close, TiffMemory::Size,
                                                     TiffMemory::Map, TiffMemory::Unmap, bo);
                    TIFFOpenOptionsFree(bo);
                    bool good = part && SetTiffLayout(part, im.width, y1 - y0, channels, bits, compression, predictor,
                                                      poolStripRows);
                    for (uint32_t s = first; good && s < last; ++s)
                    {
                        const uint32_t y = s * poolStripRows, rows = std::min(poolStripRows, im.height - y);
                        for (uint32_t i = 0; i < rows; ++i) make(y + i, strip.get() + i * rowBytes, tmp);
                        const tmsize_t size = static_cast<tmsize_t>(rows * rowBytes);
                        good = TIFFWriteEncodedStrip(part, s - first, strip.get(), size) == size;
                        if (!good) break;
                        const uint64_t offset = TIFFGetStrileOffset(part, s - first);
                        const uint64_t count = TIFFGetStrileByteCount(part, s - first);
                        good = offset <= band->file.size && count <= band->file.size - offset;
                        band->coded.emplace_back(offset, count);
                    }
                    if (part) TIFFCleanup(part); // its directory is never written
                    if (!good && band->err.empty()) band->err = "a strip could not be coded";
                    for (uint32_t s = first; s < last; ++s) at[s] = {band.get(), s - first};
                    bands[first] = std::move(band);
                };
                try
                {
                    // the coding costs some ten steps a byte
                    ParallelRows(strips, static_cast<uint64_t>(poolStripRows) * rowBytes * 10, code);
                }
                catch (...)
                {
                    TIFFClose(tif);
                    throw;
                }
                // the coded strips stay until the file is finished: libtiff writes each
                // from the buffer it is given, which is referenced, not copied
                stream.keepAll = true;
                for (uint32_t s = 0; ok && s < strips; ++s)
                {
                    Band& band = *at[s].first;
                    if (!band.err.empty())
                    {
                        err = band.err;
                        ok = false;
                        break;
                    }
                    const auto& c = band.coded[at[s].second];
                    ok = TIFFWriteRawStrip(tif, s, band.file.data + c.first, static_cast<tmsize_t>(c.second)) ==
                         static_cast<tmsize_t>(c.second);
                }
                stream.keepAll = false; // the directory comes from libtiff's own passing buffers
                if (ok) ok = TIFFWriteDirectory(tif) == 1;
                TIFFClose(tif);
                if (!stream.Finish()) ok = false;
                if (!ok) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the TIFF file '") + path + "': " + err);
                guard.committed = true;
                return;
            }
            else if (ok && (dictionary || compression == COMPRESSION_PACKBITS))
            {
                // the same strips, coded one after the other by libtiff's own file
                std::unique_ptr<uint8_t[]> strip(new uint8_t[static_cast<size_t>(poolStripRows) * rowBytes]);
                std::vector<uint16_t> tmp;
                for (uint32_t y = 0, s = 0; ok && y < im.height; y += poolStripRows, ++s)
                {
                    const uint32_t rows = std::min(poolStripRows, im.height - y);
                    for (uint32_t i = 0; i < rows; ++i) make(y + i, strip.get() + i * rowBytes, tmp);
                    const tmsize_t size = static_cast<tmsize_t>(rows * rowBytes);
                    ok = TIFFWriteEncodedStrip(tif, s, strip.get(), size) == size;
                }
            }
            else
            {
                // a copy of each row: a codec may change the buffer it is given
                std::vector<uint8_t> row(rowBytes);
                std::vector<uint16_t> tmp;
                for (uint32_t y = 0; ok && y < im.height; ++y)
                {
                    make(y, row.data(), tmp);
                    ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
                }
            }
            if (ok) ok = TIFFWriteDirectory(tif) == 1;
            TIFFClose(tif);
            if (!stream.Finish()) ok = false;
            if (!ok) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the TIFF file '") + path + "': " + err);
            guard.committed = true;
        }

        // ---- JPEG 2000 --------------------------------------------------------
        void OpjMessage(const char* msg, void* user)
        {
            std::string* err = static_cast<std::string*>(user);
            if (err && err->empty() && msg) *err = msg;
            while (err && !err->empty() && (err->back() == '\n' || err->back() == '\r')) err->pop_back();
        }
        void OpjQuiet(const char*, void*) {}

        bool IsCodestreamName(const char* path)
        {
            const char* dot = std::strrchr(path, '.');
            if (!dot) return false;
            std::string ext(dot + 1);
            for (auto& c : ext) c = Ascii::Lower(c);
            return ext == "j2k" || ext == "j2c" || ext == "jpc";
        }

        void WriteJpeg2000(const FileRows& im, const char* path, const Jpeg2Options& opt)
        {
            if (im.width == 0 || im.height == 0)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "JPEG 2000 files need a width and a height of at least 1.");
            opj_image_cmptparm_t parms[4];
            std::memset(parms, 0, sizeof parms);
            for (uint32_t c = 0; c < im.channels; ++c)
            {
                parms[c].dx = parms[c].dy = 1;
                parms[c].w = im.width;
                parms[c].h = im.height;
                parms[c].prec = im.bits;
                parms[c].sgnd = 0;
            }
            opj_image_t* image =
                opj_image_create(im.channels, parms, im.channels == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
            if (!image) FailOutOfMemory(__FUNCTION__);
            image->x0 = image->y0 = 0;
            image->x1 = im.width;
            image->y1 = im.height;
            if (im.channels == 4) image->comps[3].alpha = 1;
            std::vector<uint16_t> tmp(im.Samples());
            for (uint32_t y = 0; y < im.height; ++y)
            {
                im.Read(y, tmp.data());
                const size_t base = static_cast<size_t>(y) * im.width;
                for (uint32_t c = 0; c < im.channels; ++c)
                    for (uint32_t x = 0; x < im.width; ++x)
                        image->comps[c].data[base + x] = tmp[static_cast<size_t>(x) * im.channels + c];
            }

            opj_cparameters_t cp;
            opj_set_default_encoder_parameters(&cp);
            cp.tcp_numlayers = 1;
            cp.cp_disto_alloc = 1;
            cp.tcp_rates[0] = opt.quality > 1 ? static_cast<float>(opt.quality) : 0.0f;
            cp.irreversible = opt.quality > 1 ? 1 : 0;
            int res = 1;
            while (res < 6 && (im.width >> res) > 0 && (im.height >> res) > 0) ++res;
            cp.numresolution = res;

            std::string err;
            RemoveOnFailure guard{path};
            opj_codec_t* codec = opj_create_compress(IsCodestreamName(path) ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
            opj_stream_t* stream = nullptr;
            bool ok = codec != nullptr;
            if (ok)
            {
                opj_set_error_handler(codec, OpjMessage, &err);
                opj_set_warning_handler(codec, OpjQuiet, nullptr);
                opj_set_info_handler(codec, OpjQuiet, nullptr);
                ok = opj_setup_encoder(codec, &cp, image);
            }
            if (ok)
            {
                stream = opj_stream_create_default_file_stream(path, OPJ_FALSE);
                if (!stream) err = std::string("unable to open the file: ") + std::strerror(errno);
                ok = stream != nullptr;
            }
            ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
            if (stream) opj_stream_destroy(stream);
            if (codec) opj_destroy_codec(codec);
            opj_image_destroy(image);
            if (!ok) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the JPEG 2000 file '") + path + "': " + err);
            guard.committed = true;
        }

        // ---- RAW --------------------------------------------------------------
        void WriteRaw(const ConstView& img, const char* path)
        {
            CheckView(img, img.data, img.size);
            const size_t row = MinRowBytes(img.format, img.width);
            const size_t stride = img.Stride();
            OutFile out(path);
            if (stride == row)
                out.Keep(img.data, row * img.height);
            else
                for (uint32_t y = 0; y < img.height; ++y) out.Keep(img.data + y * stride, row);
            out.Commit();
        }

        template <typename Fn> void Run(const char* path, Fn&& fn)
        {
            CheckPath(path);
            Guarded("SaveImageFile", fn);
        }
    } // namespace

    ImageFileFormat FileFormatFromName(const char* path)
    {
        CheckPath(path);
        const char* slash = std::strrchr(path, '/');
        const char* dot = std::strrchr(slash ? slash : path, '.');
        std::string ext = dot ? dot + 1 : "";
        for (auto& c : ext) c = Ascii::Lower(c);
        if (ext == "pgm") return PGM;
        if (ext == "ppm") return PPM;
        if (ext == "bmp") return BMP;
        if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return JPEG;
        if (ext == "jp2" || ext == "j2k" || ext == "j2c" || ext == "jpc") return JPEG2000;
        if (ext == "tif" || ext == "tiff") return TIFF;
        if (ext == "png") return PNG;
        if (ext == "raw") return RAW;
        IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                  std::string("The file name '") + path + "' has no extension of a known image file format.");
    }

    void SaveImageFile(const ConstView& img, const char* path, ImageFileFormat format, int algorithm)
    {
        CheckPath(path);
        if (format == FROM_FILE_EXT) format = FileFormatFromName(path);
        switch (format)
        {
        case PGM: return SaveImageFile(img, path, PgmOptions(), algorithm);
        case PPM: return SaveImageFile(img, path, PpmOptions(), algorithm);
        case BMP: return SaveImageFile(img, path, BmpOptions(), algorithm);
        case JPEG: return SaveImageFile(img, path, JpegOptions(), algorithm);
        case JPEG2000: return SaveImageFile(img, path, Jpeg2Options(), algorithm);
        case TIFF: return SaveImageFile(img, path, TiffOptions(), algorithm);
        case PNG: return SaveImageFile(img, path, PngOptions(), algorithm);
        case RAW: return Run(path, [&] { WriteRaw(img, path); });
        case JPEG12_C:
            IMG_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "12-bit JPEG files are not available in this build.");
        default:
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Unknown image file format " + std::to_string(static_cast<int>(format)) + ".");
        }
    }

    void SaveImageFile(const ConstView& img, const char* path, const PngOptions& opt, int algorithm)
    {
        Run(path, [&] { WritePng(Prepare(img, Content::Any, algorithm, false), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const PpmOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteNetpbm(Prepare(img, Content::Color, algorithm, false), path, opt.binaryFile); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const PgmOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteNetpbm(Prepare(img, Content::Grey, algorithm, false), path, opt.binaryFile); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const TiffOptions& opt, int algorithm)
    {
        Run(path, [&] {
            WriteTiff(Prepare(img, Content::Any, algorithm, opt.compression == TIFFOption::JPEG), path, opt);
        });
    }

    void SaveImageFile(const ConstView& img, const char* path, const JpegOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteJpeg(Prepare(img, Content::GreyOrColor, algorithm, true), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const Jpeg2Options& opt, int algorithm)
    {
        Run(path, [&] { WriteJpeg2000(Prepare(img, Content::Any, algorithm, false), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const BmpOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteBmp(Prepare(img, Content::GreyOrColor, algorithm, true), path, opt.indexedColor_8bit); });
    }
} // namespace Imaging
} // namespace Corvantis
