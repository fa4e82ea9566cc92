// Reading image files back: PGM/PPM and BMP parsed directly, PNG, JPEG, TIFF and
// JPEG 2000 through their libraries.  Used to check written files.
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <openjpeg.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genapi/Parse.h"
#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Reads an image file into a DecodedImage whose samples are interleaved 16-bit values in
        // the file's own range, with maxValue giving full scale. ReadImageFile picks the format
        // from its argument or the file name and hands over to one reader per format. Except for
        // TIFF, which libtiff opens by path, the file is first loaded whole into memory. Each
        // reader checks the header, calls Allocate to size the samples, then fills them from the
        // top row down. Malformed input ends in an exception, so a reader that holds a library
        // handle or malloc'ed memory releases it before the exception leaves.
        std::vector<uint8_t> ReadAll(const char* path)
        {
            FILE* fp = std::fopen(path, "rb");
            if (!fp) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the file '") + path + "': " + std::strerror(errno));
            std::vector<uint8_t> data;
            uint8_t buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) data.insert(data.end(), buf, buf + n);
            std::fclose(fp);
            return data;
        }

        // Does not return, so callers use it as a plain statement after a test and go on as if the
        // test had held.
        [[noreturn]] void Bad(const char* what)
        {
            IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, std::string("Malformed image file: ") + what + ".");
        }

        // Readers call this before storing any sample, since it sets the vector's length as well
        // as the dimensions. bitsPerSample and maxValue are left to the caller.
        void Allocate(DecodedImage& im, uint32_t w, uint32_t h, uint32_t ch)
        {
            uint64_t n = static_cast<uint64_t>(w) * h * ch;
            // The limit counts samples, not bytes: 65536 x 65536 grey is exactly 2^32 and still
            // passes, while the same size with three channels is refused. At two bytes a sample
            // the limit is 8 GiB of memory.
            if (n > (1ull << 32)) Bad("image too large");
            im.width = w;
            im.height = h;
            im.channels = ch;
            im.samples.assign(static_cast<size_t>(n), 0);
        }

        // ---- PGM / PPM --------------------------------------------------------
        DecodedImage ReadNetpbm(const std::vector<uint8_t>& d)
        {
            // Parsing starts behind the two magic bytes. The lambda captures pos by reference, so
            // each call carries on where the last one stopped.
            size_t pos = 2;
            auto token = [&]() -> uint32_t {
                while (pos < d.size())
                {
                    // A comment is skipped up to its newline, which the next turn of the loop then
                    // takes as white space. Comments are therefore accepted before any number,
                    // ASCII samples included.
                    if (d[pos] == '#')
                        while (pos < d.size() && d[pos] != '\n') ++pos;
                    else if (Ascii::IsSpace(static_cast<char>(d[pos])))
                        ++pos;
                    else
                        break;
                }
                // Running out of data and meeting a non-digit are the same error, so a minus sign
                // or a truncated ASCII file ends here.
                if (pos >= d.size() || !Ascii::IsDigit(static_cast<char>(d[pos]))) Bad("netpbm number");
                uint64_t v = 0;
                while (pos < d.size() && Ascii::IsDigit(static_cast<char>(d[pos])))
                {
                    v = v * 10 + (d[pos++] - '0');
                    // Tested after every digit, so v stays far below the 64-bit limit however long
                    // the run of digits is.
                    if (v > 0xFFFFFFFFull) Bad("netpbm number");
                }
                return static_cast<uint32_t>(v);
            };
            if (d.size() < 2 || d[0] != 'P') Bad("netpbm magic");
            const char kind = static_cast<char>(d[1]);
            // The magic decides the layout: 2 and 3 are ASCII grey and colour, 5 and 6 the binary
            // forms. The bitmap kinds 1 and 4 are refused.
            if (kind != '2' && kind != '3' && kind != '5' && kind != '6') Bad("netpbm kind");
            DecodedImage im;
            // Declarators in one declaration are evaluated from left to right, so the three calls
            // take width, height and maxval in file order.
            uint32_t w = token(), h = token(), maxv = token();
            if (maxv == 0 || maxv > 65535) Bad("netpbm maxval");
            Allocate(im, w, h, (kind == '3' || kind == '6') ? 3 : 1);
            im.maxValue = maxv;
            // Describes the storage width, not the depth: a maxval of 4095 gives 16 bits per
            // sample with maxValue 4095.
            im.bitsPerSample = maxv > 255 ? 16 : 8;
            if (kind == '2' || kind == '3')
            {
                for (auto& s : im.samples) s = static_cast<uint16_t>(token());
                return im;
            }
            // Exactly one byte is skipped, because the next one may be a sample that happens to
            // look like white space.
            ++pos; // the single white-space character after maxval
            const size_t bytes = im.samples.size() * (maxv > 255 ? 2 : 1);
            // When the file ends right after maxval, pos is one past the size. That test comes
            // first so that the unsigned subtraction cannot wrap.
            if (pos > d.size() || d.size() - pos < bytes) Bad("netpbm data");
            // Two-byte samples are stored high byte first: 0x01 0x2C becomes 256 + 44 = 300.
            for (size_t i = 0; i < im.samples.size(); ++i)
                im.samples[i] = maxv > 255 ? static_cast<uint16_t>((d[pos + 2 * i] << 8) | d[pos + 2 * i + 1]) : d[pos + i];
            return im;
        }

        // ---- BMP --------------------------------------------------------------
        uint32_t Get32(const std::vector<uint8_t>& d, size_t at)
        {
            // The bytes are combined low byte first, as BMP stores them, whatever the byte order
            // of the host. The top byte is widened to unsigned before its shift so that it cannot
            // reach a sign bit.
            if (at + 4 > d.size()) Bad("BMP header");
            return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
        }
        uint32_t Get16(const std::vector<uint8_t>& d, size_t at)
        {
            if (at + 2 > d.size()) Bad("BMP header");
            return d[at] | (d[at + 1] << 8);
        }

        // Handles uncompressed 8-bit palette and 24-bit files. Palette files come out as one
        // channel when every palette entry is grey, otherwise as RGB.
        DecodedImage ReadBmp(const std::vector<uint8_t>& d)
        {
            // 54 bytes are the 14-byte file header and the 40-byte info header, which hold all the
            // fields read below.
            if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') Bad("BMP magic");
            const uint32_t offset = Get32(d, 10);
            const int32_t w = static_cast<int32_t>(Get32(d, 18));
            const int32_t hRaw = static_cast<int32_t>(Get32(d, 22));
            const uint32_t bpp = Get16(d, 28);
            if (Get32(d, 30) != 0 || w <= 0 || hRaw == 0 || (bpp != 8 && bpp != 24)) Bad("BMP layout");
            const bool bottomUp = hRaw > 0;
            // A negative height marks rows stored top-down. It is negated in 64 bits because the
            // most negative 32-bit value has no positive 32-bit counterpart.
            const uint32_t h = static_cast<uint32_t>(bottomUp ? hRaw : -static_cast<int64_t>(hRaw));
            uint32_t colours = Get32(d, 46);
            // A count of 0 stands for the full palette of an 8-bit file.
            if (bpp == 8 && colours == 0) colours = 256;
            // The palette follows the info header, whose own length is stored at offset 14. A
            // longer header therefore moves the palette along with it.
            const size_t palAt = 14 + Get32(d, 14);
            bool greyPalette = true;
            for (uint32_t i = 0; bpp == 8 && i < colours; ++i)
            {
                // Checks the three colour bytes of each entry that are read; the fourth is not
                // used. This covers every index below colours, which the pixel loop relies on.
                if (palAt + 4 * i + 3 > d.size()) Bad("BMP palette");
                const uint8_t* p = &d[palAt + 4 * i];
                if (p[0] != p[1] || p[1] != p[2]) greyPalette = false;
            }
            DecodedImage im;
            Allocate(im, static_cast<uint32_t>(w), h, (bpp == 8 && greyPalette) ? 1 : 3);
            im.bitsPerSample = 8;
            im.maxValue = 255;
            // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, and
            // (15 + 3) & ~3 gives 16.
            const uint64_t rowBytes = ((static_cast<uint64_t>(w) * bpp / 8) + 3) & ~3ull;
            // Dividing the bytes left by the row size avoids a product that could overflow.
            // rowBytes cannot be zero because w is at least 1. Padding counts, so the last row
            // must be complete too.
            if (offset > d.size() || (d.size() - offset) / rowBytes < h) Bad("BMP data");
            for (uint32_t y = 0; y < h; ++y)
            {
                // Output runs top-down, so in a bottom-up file of 10 rows output row 0 comes from
                // stored row 9.
                const uint8_t* row = &d[offset + rowBytes * (bottomUp ? h - 1 - y : y)];
                uint16_t* o = im.samples.data() + static_cast<size_t>(y) * w * im.channels;
                for (int32_t x = 0; x < w; ++x)
                {
                    if (bpp == 24)
                    {
                        // The file stores B, G, R; the samples are R, G, B.
                        o[3 * x] = row[3 * x + 2];
                        o[3 * x + 1] = row[3 * x + 1];
                        o[3 * x + 2] = row[3 * x];
                    }
                    else
                    {
                        const uint32_t idx = row[x];
                        // A pixel byte can be as high as 255 while the palette holds fewer
                        // entries, and only the first colours entries were checked against the
                        // file size.
                        if (idx >= colours) Bad("BMP palette index");
                        const uint8_t* p = &d[palAt + 4 * idx];
                        // The sample is the palette's grey value, not the index, so a grey palette
                        // that is not a plain ramp still reads correctly.
                        if (im.channels == 1)
                            o[x] = p[0];
                        else
                        {
                            o[3 * x] = p[2];
                            o[3 * x + 1] = p[1];
                            o[3 * x + 2] = p[0];
                        }
                    }
                }
            }
            return im;
        }

        // ---- PNG --------------------------------------------------------------
        struct PngRead
        {
            // Borrowed from the caller's vector, which must outlive the job.
            const uint8_t* data;
            size_t size, pos;
            uint32_t width, height, channels, bits;
            unsigned char* pixels; // malloc'ed, rows of width * channels * bits / 8
            png_bytep* rows;       // malloc'ed; kept here so a long jump finds them
            char error[256];
        };

        // libpng does not allow its error handler to return. The message is copied into the job
        // first, because the jump abandons the frames that lead here.
        void PngReadError(png_structp png, png_const_charp msg)
        {
            PngRead* job = static_cast<PngRead*>(png_get_error_ptr(png));
            std::snprintf(job->error, sizeof job->error, "%s", msg ? msg : "libpng error");
            png_longjmp(png, 1);
        }
        void PngReadWarning(png_structp, png_const_charp) {}
        void PngReadData(png_structp png, png_bytep out, png_size_t n)
        {
            PngRead* job = static_cast<PngRead*>(png_get_io_ptr(png));
            // pos never passes size, so the subtraction cannot wrap. png_error does not return, so
            // the copy below runs only when n bytes are left.
            if (job->size - job->pos < n) png_error(png, "truncated file");
            std::memcpy(out, job->data + job->pos, n);
            job->pos += n;
        }

        // Keeps only plain pointers and numbers in its frame, as a long jump would skip C++
        // destructors. On success job->pixels passes to the caller, who must free it; on failure
        // both buffers are freed and null.
        bool RunPngRead(PngRead* job)
        {
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngReadError, PngReadWarning);
            if (!png) return false;
            png_infop info = png_create_info_struct(png);
            // A failed info struct and any later libpng error share this cleanup. The buffers are
            // reached through job because locals changed after setjmp have indeterminate values
            // after the jump. Freeing a buffer not yet allocated is harmless, as ReadPng zeroes
            // the job.
            if (!info || setjmp(png_jmpbuf(png)))
            {
                std::free(job->rows);
                job->rows = nullptr;
                std::free(job->pixels);
                job->pixels = nullptr;
                png_destroy_read_struct(&png, &info, nullptr);
                return false;
            }
            png_set_read_fn(png, job, PngReadData);
            png_read_info(png, info);
            png_set_expand(png); // palette and low-bit grey to 8 bits
            // Has to come before the queries below, so that channels, depth and row size describe
            // the expanded output and not the file. A palette image then reports 3 channels, or 4
            // with transparency, at 8 bits.
            png_read_update_info(png, info);
            job->width = png_get_image_width(png, info);
            job->height = png_get_image_height(png, info);
            job->channels = png_get_channels(png, info);
            job->bits = png_get_bit_depth(png, info);
            const size_t rowBytes = png_get_rowbytes(png, info);
            // The extra byte keeps the request above zero, so a null result can only mean that
            // memory ran out.
            job->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * job->height + 1));
            job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (job->height + 1)));
            // Jumps to the cleanup above, which frees whichever of the two allocations succeeded.
            if (!job->pixels || !job->rows) png_error(png, "out of memory");
            for (uint32_t y = 0; y < job->height; ++y) job->rows[y] = job->pixels + y * rowBytes;
            png_read_image(png, job->rows);
            // Reads on to the end of the file's chunks, so a file cut off after its pixel data is
            // still reported as an error.
            png_read_end(png, nullptr);
            std::free(job->rows);
            job->rows = nullptr;
            png_destroy_read_struct(&png, &info, nullptr);
            return true;
        }

        DecodedImage ReadPng(const std::vector<uint8_t>& d)
        {
            PngRead job;
            // The cleanup in RunPngRead needs null buffers, and the message must be an empty
            // string in case libpng fails before it reports anything.
            std::memset(&job, 0, sizeof job);
            job.data = d.data();
            job.size = d.size();
            if (!RunPngRead(&job)) IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, std::string("Unable to read the PNG file: ") + job.error);
            DecodedImage im;
            // Allocate can throw, and job.pixels is malloc'ed memory that no destructor would
            // free.
            try
            {
                Allocate(im, job.width, job.height, job.channels);
            }
            catch (...)
            {
                std::free(job.pixels);
                throw;
            }
            im.bitsPerSample = job.bits;
            im.maxValue = (1u << job.bits) - 1u;
            // 16-bit PNG samples are big-endian and are combined by hand, so the result does not
            // depend on the host's byte order.
            for (size_t i = 0; i < im.samples.size(); ++i)
                im.samples[i] = job.bits == 16 ? static_cast<uint16_t>((job.pixels[2 * i] << 8) | job.pixels[2 * i + 1])
                                               : job.pixels[i];
            std::free(job.pixels);
            return im;
        }

        // ---- JPEG -------------------------------------------------------------
        DecodedImage ReadJpeg(const std::vector<uint8_t>& d)
        {
            tjhandle tj = tjInitDecompress();
            if (!tj) IMG_THROW(CORVANTIS_ERR_ERROR, "TurboJPEG could not start.");
            int w = 0, h = 0, sub = 0, cs = 0;
            if (tjDecompressHeader3(tj, d.data(), static_cast<unsigned long>(d.size()), &w, &h, &sub, &cs) != 0 || w <= 0 || h <= 0)
            {
                // The message is copied before tjDestroy because it belongs to the handle.
                std::string err = tjGetErrorStr2(tj);
                tjDestroy(tj);
                IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, "Unable to read the JPEG file: " + err);
            }
            // Only the file's subsampling tells grey from colour; every other kind is decoded to
            // RGB.
            const bool grey = sub == TJSAMP_GRAY;
            DecodedImage im;
            std::vector<uint8_t> px;
            try
            {
                Allocate(im, static_cast<uint32_t>(w), static_cast<uint32_t>(h), grey ? 1 : 3);
                px.resize(im.samples.size());
            }
            catch (...)
            {
                tjDestroy(tj);
                throw;
            }
            // The pitch of 0 means tightly packed rows, which matches px holding exactly width x
            // height x channels bytes.
            int rc = tjDecompress2(tj, d.data(), static_cast<unsigned long>(d.size()), px.data(), w, 0, h,
                                   grey ? TJPF_GRAY : TJPF_RGB, 0);
            std::string err = rc ? tjGetErrorStr2(tj) : "";
            tjDestroy(tj);
            if (rc) IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, "Unable to read the JPEG file: " + err);
            im.bitsPerSample = 8;
            im.maxValue = 255;
            // TurboJPEG writes bytes, so they go through px and are widened to the 16-bit samples
            // here.
            for (size_t i = 0; i < px.size(); ++i) im.samples[i] = px[i];
            return im;
        }

        // ---- TIFF -------------------------------------------------------------
        int TiffReadError(::TIFF*, void* user, const char*, const char* fmt, va_list ap)
        {
            std::string* err = static_cast<std::string*>(user);
            char buf[512];
            std::vsnprintf(buf, sizeof buf, fmt, ap);
            // Only the first message is kept, since later ones tend to be consequences of it.
            if (err->empty()) *err = buf;
            // A non-zero result tells libtiff that the message was handled, so its global handler
            // does not print it as well.
            return 1;
        }
        int TiffReadWarning(::TIFF*, void*, const char*, const char*, va_list) { return 1; }

        DecodedImage ReadTiff(const char* path)
        {
            std::string err;
            TIFFOpenOptions* oo = TIFFOpenOptionsAlloc();
            if (!oo) FailOutOfMemory(__FUNCTION__);
            // libtiff keeps the address of err for as long as the file is open. err is declared
            // before closer, so it is destroyed only after the file is closed.
            TIFFOpenOptionsSetErrorHandlerExtR(oo, TiffReadError, &err);
            TIFFOpenOptionsSetWarningHandlerExtR(oo, TiffReadWarning, nullptr);
            ::TIFF* tif = TIFFOpenExt(path, "r", oo);
            TIFFOpenOptionsFree(oo);
            if (!tif) IMG_THROW(CORVANTIS_ERR_IO, std::string("Unable to open the TIFF file '") + path + "': " + err);
            // Closes the file on every way out, including the exceptions thrown by Bad, Allocate
            // and the row loop.
            struct Closer
            {
                ::TIFF* t;
                ~Closer() { TIFFClose(t); }
            } closer{tif};
            uint32_t w = 0, h = 0;
            uint16_t spp = 1, bps = 1, planar = PLANARCONFIG_CONTIG;
            TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
            TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
            TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
            TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
            // Only interleaved samples are unpacked below; separate planes and other depths are
            // refused here.
            if (planar != PLANARCONFIG_CONTIG || (bps != 1 && bps != 8 && bps != 16) || spp < 1 || spp > 4)
                Bad("TIFF layout");
            DecodedImage im;
            Allocate(im, w, h, spp);
            im.bitsPerSample = bps;
            im.maxValue = bps == 16 ? 0xFFFF : (bps == 8 ? 0xFF : 1);
            const tmsize_t sl = TIFFScanlineSize(tif);
            const size_t n = static_cast<size_t>(w) * spp;
            // Bilevel rows are rounded up to whole bytes: 10 samples need (10 + 7) / 8 = 2 bytes.
            const size_t need = bps == 1 ? (n + 7) / 8 : n * (bps / 8);
            // The unpacking loop indexes row by sample number, so libtiff's line must hold at
            // least the bytes computed from the tags.
            if (sl <= 0 || static_cast<size_t>(sl) < need) Bad("TIFF scanline");
            std::vector<uint8_t> row(static_cast<size_t>(sl));
            for (uint32_t y = 0; y < h; ++y)
            {
                // Rows are requested in increasing order, which compressed strips need because
                // they can only be decoded forwards.
                if (TIFFReadScanline(tif, row.data(), y, 0) != 1)
                    IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, "Unable to read the TIFF file: " + err);
                uint16_t* o = im.samples.data() + static_cast<size_t>(y) * n;
                for (size_t i = 0; i < n; ++i)
                {
                    if (bps == 1)
                        o[i] = (row[i / 8] >> (7 - i % 8)) & 1;
                    else if (bps == 8)
                        o[i] = row[i];
                    else
                        std::memcpy(&o[i], &row[2 * i], 2);
                }
            }
            return im;
        }

        // ---- JPEG 2000 --------------------------------------------------------
        void OpjReadMessage(const char* msg, void* user)
        {
            std::string* err = static_cast<std::string*>(user);
            if (err && err->empty() && msg) *err = msg;
        }
        void OpjReadQuiet(const char*, void*) {}

        // Uses d only to tell the container from a bare codestream; OpenJPEG opens path again and
        // reads the file itself.
        DecodedImage ReadJpeg2000(const char* path, const std::vector<uint8_t>& d)
        {
            static const uint8_t kJp2[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
            // The content decides, not the extension, so a JP2 file named .j2k still gets the
            // right codec.
            const bool jp2 = d.size() >= 8 && std::memcmp(d.data(), kJp2, 8) == 0;
            std::string err;
            opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
            if (!codec) IMG_THROW(CORVANTIS_ERR_ERROR, "OpenJPEG could not start.");
            opj_set_error_handler(codec, OpjReadMessage, &err);
            opj_set_warning_handler(codec, OpjReadQuiet, nullptr);
            opj_set_info_handler(codec, OpjReadQuiet, nullptr);
            opj_dparameters_t dp;
            opj_set_default_decoder_parameters(&dp);
            opj_image_t* image = nullptr;
            opj_stream_t* stream = opj_stream_create_default_file_stream(path, OPJ_TRUE);
            // The chain stops at the first failure, so no step runs on a stream or header that was
            // not set up. image may already exist when a later step fails, hence its release in
            // the error branch.
            bool ok = stream && opj_setup_decoder(codec, &dp) && opj_read_header(stream, codec, &image) &&
                      opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
            if (stream) opj_stream_destroy(stream);
            opj_destroy_codec(codec);
            if (!ok || !image || image->numcomps < 1 || image->numcomps > 4)
            {
                if (image) opj_image_destroy(image);
                IMG_THROW(CORVANTIS_ERR_IM_DECOMPRESSION, "Unable to read the JPEG 2000 file: " + err);
            }
            DecodedImage im;
            try
            {
                const uint32_t w = image->comps[0].w, h = image->comps[0].h;
                // Subsampled components have fewer samples than the first one, and the copy below
                // reads n values from each.
                for (uint32_t c = 1; c < image->numcomps; ++c)
                    if (image->comps[c].w != w || image->comps[c].h != h) Bad("JPEG 2000 components");
                Allocate(im, w, h, image->numcomps);
                im.bitsPerSample = image->comps[0].prec;
                // The branch also keeps the shift count below 16: a precision of 12 gives 4095,
                // and 16 or more gives 65535.
                im.maxValue = im.bitsPerSample >= 16 ? 0xFFFF : (1u << im.bitsPerSample) - 1u;
                const size_t n = static_cast<size_t>(w) * h;
                for (uint32_t c = 0; c < image->numcomps; ++c)
                    for (size_t i = 0; i < n; ++i)
                    {
                        int v = image->comps[c].data[i];
                        // OpenJPEG keeps each component in a plane of its own, and this
                        // interleaves them: pixel 2 of component 1 in a three-component image goes
                        // to 2 * 3 + 1 = 7. Negative values become 0 and larger ones stop at 65535
                        // instead of wrapping.
                        im.samples[i * image->numcomps + c] = static_cast<uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
                    }
            }
            catch (...)
            {
                opj_image_destroy(image);
                throw;
            }
            opj_image_destroy(image);
            return im;
        }
    } // namespace

    DecodedImage ReadImageFile(const char* path, ImageFileFormat format)
    {
        if (!path) IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The file name is null.");
        return Guarded(__FUNCTION__, [&] {
            ImageFileFormat fmt = format == FROM_FILE_EXT ? FileFormatFromName(path) : format;
            // Leaves before ReadAll, because libtiff reads the file itself and a second copy in
            // memory would serve nothing.
            if (fmt == TIFF) return ReadTiff(path);
            std::vector<uint8_t> d = ReadAll(path);
            switch (fmt)
            {
            // Both names share a reader, as the magic in the file and not the requested format
            // sets the number of channels.
            case PGM:
            case PPM: return ReadNetpbm(d);
            case BMP: return ReadBmp(d);
            case PNG: return ReadPng(d);
            case JPEG: return ReadJpeg(d);
            case JPEG2000: return ReadJpeg2000(path, d);
            // RAW ends up here: such a file holds only rows, with no width, height or pixel format
            // to read them by.
            default:
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "This file format cannot be read.");
            }
        });
    }
} // namespace Imaging
} // namespace Corvantis
