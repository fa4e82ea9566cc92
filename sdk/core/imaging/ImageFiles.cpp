// Image files: PGM, PPM, BMP and raw written directly; PNG through libpng, JPEG
// through TurboJPEG, TIFF through libtiff, JPEG 2000 through OpenJPEG.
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
// is only ever opened as a path.  A failed write removes the partial file.
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <openjpeg.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Interleaved samples to write.
        struct FileImage
        {
            uint32_t width = 0, height = 0, channels = 0, bits = 0;
            std::vector<uint16_t> s;
        };

        enum class Content
        {
            Grey,        // one channel
            Color,       // three channels
            GreyOrColor, // one channel for grey images, three otherwise
            Any          // one, three, or four with alpha
        };

        FileImage Prepare(const ConstView& img, Content content, int algorithm)
        {
            const PixelFormatInfo& f = GetPixelFormatInfo(img.format);
            if (!HasCodec(f))
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED,
                          std::string("Images of pixel format ") + f.name + " cannot be saved in this file format.");
            Plane p, q;
            Decode(img, p);
            const bool grey = p.channels == 1 && p.bayer == BayerPattern::None;
            FileImage out;
            out.width = p.width;
            out.height = p.height;
            out.bits = p.bits;
            if (content == Content::Grey || (grey && (content == Content::GreyOrColor || content == Content::Any)))
            {
                ToGrey(p, NO_COLOR_PROCESSING, q);
                out.channels = 1;
                out.s.swap(q.px);
                return out;
            }
            if (p.channels == 1 && p.bayer != BayerPattern::None &&
                !(algorithm >= DEFAULT && algorithm <= WEIGHTED_DIRECTIONAL_FILTER))
                IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION,
                          "Unknown colour processing algorithm " + std::to_string(algorithm) + ".");
            ToRGBA(p, algorithm, q);
            const bool alpha = content == Content::Any && f.hasAlpha;
            out.channels = alpha ? 4 : 3;
            const size_t n = static_cast<size_t>(p.width) * p.height;
            out.s.resize(n * out.channels);
            for (size_t i = 0; i < n; ++i)
                for (uint32_t c = 0; c < out.channels; ++c) out.s[i * out.channels + c] = q.px[4 * i + c];
            return out;
        }

        void To8Bits(FileImage& im)
        {
            if (im.bits == 8) return;
            for (auto& v : im.s) v = static_cast<uint16_t>(ShiftBits(v, im.bits, 8));
            im.bits = 8;
        }

        // Open file that is removed again unless Commit() is called.
        class OutFile
        {
          public:
            explicit OutFile(const char* path) : m_path(path)
            {
                m_fp = std::fopen(path, "wb");
                if (!m_fp)
                    IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "' for writing: " +
                                                    std::strerror(errno));
            }
            ~OutFile()
            {
                if (m_fp)
                {
                    std::fclose(m_fp);
                    std::remove(m_path);
                }
            }
            FILE* Get() { return m_fp; }
            void Write(const void* p, size_t n)
            {
                if (n && std::fwrite(p, 1, n, m_fp) != n) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the file '") + m_path + "'.");
            }
            void Commit()
            {
                FILE* fp = m_fp;
                m_fp = nullptr;
                if (std::fclose(fp) != 0)
                {
                    std::remove(m_path);
                    IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the file '") + m_path + "'.");
                }
            }

          private:
            const char* m_path;
            FILE* m_fp = nullptr;
        };

        // A file written by a library through its own open call: removed unless committed.
        struct RemoveOnFailure
        {
            const char* path;
            bool committed = false;
            ~RemoveOnFailure()
            {
                if (!committed) std::remove(path);
            }
        };

        void CheckPath(const char* path)
        {
            if (!path) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The file name is null.");
            if (!*path) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The file name is empty.");
        }

        // ---- PGM / PPM --------------------------------------------------------
        void WriteNetpbm(const FileImage& im, const char* path, bool binary)
        {
            const uint32_t maxv = (1u << im.bits) - 1u;
            const bool grey = im.channels == 1;
            char magic = grey ? (binary ? '5' : '2') : (binary ? '6' : '3');
            std::string head = std::string("P") + magic + "\n" + std::to_string(im.width) + " " + std::to_string(im.height) +
                               "\n" + std::to_string(maxv) + "\n";
            OutFile out(path);
            out.Write(head.data(), head.size());
            if (binary)
            {
                const bool wide = maxv > 255;
                std::vector<uint8_t> buf(im.s.size() * (wide ? 2 : 1));
                for (size_t i = 0; i < im.s.size(); ++i)
                {
                    if (wide)
                    {
                        buf[2 * i] = static_cast<uint8_t>(im.s[i] >> 8);
                        buf[2 * i + 1] = static_cast<uint8_t>(im.s[i] & 0xFF);
                    }
                    else
                        buf[i] = static_cast<uint8_t>(im.s[i]);
                }
                out.Write(buf.data(), buf.size());
            }
            else
            {
                std::string line;
                const size_t perRow = static_cast<size_t>(im.width) * im.channels;
                for (size_t i = 0; i < im.s.size(); ++i)
                {
                    std::string v = std::to_string(im.s[i]);
                    if (!line.empty() && line.size() + 1 + v.size() > 70)
                    {
                        line += '\n';
                        out.Write(line.data(), line.size());
                        line.clear();
                    }
                    if (!line.empty()) line += ' ';
                    line += v;
                    if ((i + 1) % perRow == 0)
                    {
                        line += '\n';
                        out.Write(line.data(), line.size());
                        line.clear();
                    }
                }
            }
            out.Commit();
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

        void WriteBmp(FileImage im, const char* path, bool indexed)
        {
            To8Bits(im);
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
            OutFile out(path);
            out.Write(h.data(), h.size());
            std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
            for (uint32_t yy = im.height; yy-- > 0;)
            {
                const uint16_t* s = im.s.data() + static_cast<size_t>(yy) * im.width * im.channels;
                for (uint32_t x = 0; x < im.width; ++x)
                {
                    const uint16_t* p = s + static_cast<size_t>(x) * im.channels;
                    if (im.channels == 1)
                        row[x] = static_cast<uint8_t>(p[0]);
                    else if (indexed)
                    {
                        uint32_t r = (p[0] * 7 + 127) / 255, g = (p[1] * 7 + 127) / 255, b = (p[2] * 3 + 127) / 255;
                        row[x] = static_cast<uint8_t>((r << 5) | (g << 2) | b);
                    }
                    else
                    {
                        row[3 * x] = static_cast<uint8_t>(p[2]);
                        row[3 * x + 1] = static_cast<uint8_t>(p[1]);
                        row[3 * x + 2] = static_cast<uint8_t>(p[0]);
                    }
                }
                out.Write(row.data(), row.size());
            }
            out.Commit();
        }

        // ---- PNG --------------------------------------------------------------
        struct PngJob
        {
            FILE* fp;
            uint32_t width, height, channels, bits, sigBits;
            bool interlaced;
            int level;
            png_bytep* rows;
            char error[256];
        };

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
            png_init_io(png, job->fp);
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
            png_write_image(png, job->rows);
            png_write_end(png, info);
            png_destroy_write_struct(&png, &info);
            return true;
        }

        void WritePng(const FileImage& im, const char* path, const PngOptions& opt)
        {
            if (im.width > 0x7FFFFFFFu || im.height > 0x7FFFFFFFu || im.width == 0 || im.height == 0)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "PNG files need a width and a height of at least 1.");
            const uint32_t bits = im.bits <= 8 ? 8 : 16;
            const size_t rowBytes = static_cast<size_t>(im.width) * im.channels * (bits / 8);
            std::vector<uint8_t> data(rowBytes * im.height);
            for (size_t i = 0; i < im.s.size(); ++i)
            {
                uint32_t v = ShiftBits(im.s[i], im.bits, bits);
                if (bits == 8)
                    data[i] = static_cast<uint8_t>(v);
                else
                {
                    data[2 * i] = static_cast<uint8_t>(v >> 8);
                    data[2 * i + 1] = static_cast<uint8_t>(v & 0xFF);
                }
            }
            std::vector<png_bytep> rows(im.height);
            for (uint32_t y = 0; y < im.height; ++y) rows[y] = data.data() + y * rowBytes;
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
            job.level = static_cast<int>(std::min(opt.compressionLevel, 9u));
            job.rows = rows.data();
            if (!RunPngWrite(&job))
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to write the PNG file '") + path + "': " + job.error);
            out.Commit();
        }

        // ---- JPEG -------------------------------------------------------------
        void WriteJpeg(FileImage im, const char* path, const JpegOptions& opt)
        {
            To8Bits(im);
            if (im.width == 0 || im.height == 0 || im.width > 65535 || im.height > 65535)
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "JPEG files hold 1 to 65535 pixels in each direction.");
            std::vector<uint8_t> px(im.s.size());
            for (size_t i = 0; i < im.s.size(); ++i) px[i] = static_cast<uint8_t>(im.s[i]);
            tjhandle tj = tjInitCompress();
            if (!tj) IMG_THROW(CORVANTIS_ERR_ERROR, "TurboJPEG could not start.");
            unsigned char* jpeg = nullptr;
            unsigned long jpegSize = 0;
            const int quality = static_cast<int>(std::max(1u, std::min(opt.quality, 100u)));
            const int flags = opt.progressive ? TJFLAG_PROGRESSIVE : 0;
            const bool grey = im.channels == 1;
            int rc = tjCompress2(tj, px.data(), static_cast<int>(im.width), 0, static_cast<int>(im.height),
                                 grey ? TJPF_GRAY : TJPF_RGB, &jpeg, &jpegSize, grey ? TJSAMP_GRAY : TJSAMP_444, quality,
                                 flags);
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
                out.Write(jpeg, jpegSize);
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

        void WriteTiff(FileImage im, const char* path, const TiffOptions& opt)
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
            if (bilevel)
            {
                FileImage b;
                b.width = im.width;
                b.height = im.height;
                b.channels = 1;
                b.bits = 1;
                const size_t n = static_cast<size_t>(im.width) * im.height;
                b.s.resize(n);
                const uint32_t half = 1u << (im.bits - 1);
                for (size_t i = 0; i < n; ++i)
                {
                    const uint16_t* p = im.s.data() + i * im.channels;
                    uint32_t g = im.channels == 1 ? p[0] : Luma(p[0], p[1], p[2]);
                    b.s[i] = g >= half ? 1 : 0;
                }
                im = std::move(b);
            }
            else if (compression == COMPRESSION_JPEG)
                To8Bits(im);
            const uint32_t bits = im.bits == 1 ? 1 : (im.bits <= 8 ? 8 : 16);
            const size_t rowBytes = bits == 1 ? (im.width + 7) / 8 : static_cast<size_t>(im.width) * im.channels * (bits / 8);

            std::string err;
            RemoveOnFailure guard{path};
            TIFFOpenOptions* oo = TIFFOpenOptionsAlloc();
            if (!oo) FailOutOfMemory(__FUNCTION__);
            TIFFOpenOptionsSetErrorHandlerExtR(oo, TiffError, &err);
            TIFFOpenOptionsSetWarningHandlerExtR(oo, TiffWarning, nullptr);
            ::TIFF* tif = TIFFOpenExt(path, "w", oo);
            TIFFOpenOptionsFree(oo);
            if (!tif)
                IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "' for writing: " + err);
            bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, im.width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, im.height) &&
                      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(im.channels)) &&
                      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits)) &&
                      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, im.channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) &&
                      TIFFSetField(tif, TIFFTAG_COMPRESSION, compression) &&
                      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, compression == COMPRESSION_JPEG ? 16 : 0));
            if (ok && im.channels == 4)
            {
                uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
            }
            std::vector<uint8_t> row(rowBytes);
            for (uint32_t y = 0; ok && y < im.height; ++y)
            {
                const uint16_t* s = im.s.data() + static_cast<size_t>(y) * im.width * im.channels;
                const size_t n = static_cast<size_t>(im.width) * im.channels;
                if (bits == 1)
                {
                    std::fill(row.begin(), row.end(), 0);
                    for (size_t i = 0; i < n; ++i)
                        if (s[i]) row[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
                }
                else if (bits == 8)
                    for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(s[i]);
                else
                    for (size_t i = 0; i < n; ++i)
                    {
                        uint16_t v = static_cast<uint16_t>(ShiftBits(s[i], im.bits, 16));
                        std::memcpy(&row[2 * i], &v, 2); // native order; libtiff records it
                    }
                ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
            }
            if (ok) ok = TIFFWriteDirectory(tif) == 1;
            TIFFClose(tif);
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
            for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return ext == "j2k" || ext == "j2c" || ext == "jpc";
        }

        void WriteJpeg2000(const FileImage& im, const char* path, const Jpeg2Options& opt)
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
            const size_t n = static_cast<size_t>(im.width) * im.height;
            for (uint32_t c = 0; c < im.channels; ++c)
                for (size_t i = 0; i < n; ++i) image->comps[c].data[i] = im.s[i * im.channels + c];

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
            for (uint32_t y = 0; y < img.height; ++y) out.Write(img.data + y * stride, row);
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
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
        Run(path, [&] { WritePng(Prepare(img, Content::Any, algorithm), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const PpmOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteNetpbm(Prepare(img, Content::Color, algorithm), path, opt.binaryFile); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const PgmOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteNetpbm(Prepare(img, Content::Grey, algorithm), path, opt.binaryFile); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const TiffOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteTiff(Prepare(img, Content::Any, algorithm), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const JpegOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteJpeg(Prepare(img, Content::GreyOrColor, algorithm), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const Jpeg2Options& opt, int algorithm)
    {
        Run(path, [&] { WriteJpeg2000(Prepare(img, Content::Any, algorithm), path, opt); });
    }

    void SaveImageFile(const ConstView& img, const char* path, const BmpOptions& opt, int algorithm)
    {
        Run(path, [&] { WriteBmp(Prepare(img, Content::GreyOrColor, algorithm), path, opt.indexedColor_8bit); });
    }
} // namespace Imaging
} // namespace Corvantis
