// The image-file writers: every file format and option from images of every
// kind gives the same bytes as the writers it replaced (their files' digests
// are the table below), on the direct path, on the generic path, and with the
// work spread over bands.  PNG files that are not interlaced are deflated here
// rather than by libpng: for them the same image (decoded) and one sound zlib
// stream, and the same bytes whatever the bands.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "imaging/Parallel.h"
#include "imaging/TiffLzw.h"
#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

namespace
{
    // Mixes in one byte at a time, the exclusive or before the multiplication, so the order of the
    // bytes matters as well as their values. The digests in the table below hold only for this
    // start value and this multiplier. Changing either means making the whole table again.
    uint64_t Fnv1a(const std::vector<uint8_t>& d)
    {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : d) h = (h ^ b) * 1099511628211ull;
        return h;
    }

    // PNG stores its lengths and checksums with the high byte first, whatever the processor's own
    // order.
    uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

    /**
     * The image data of a PNG file, inflated, after checking that every chunk's
     * CRC holds and that its IDAT chunks hold exactly one zlib stream with a
     * sound Adler-32; a message in `error` otherwise.
     */
    std::vector<uint8_t> PngImageData(const std::vector<uint8_t>& f, std::string& error)
    {
        std::vector<uint8_t> z, out;
        // The first chunk follows the 8-byte signature.
        size_t at = 8;
        // A chunk takes 12 bytes besides its data: length, type and CRC of four bytes each. Fewer
        // bytes than that left over end the loop, and the comparison of at with the file size
        // below then reports them.
        while (at + 12 <= f.size())
        {
            const uint32_t n = BE32(&f[at]);
            // The subtraction cannot wrap, because the loop condition guarantees 12 bytes from
            // here on. Adding n to the position instead would have to reckon with lengths near the
            // top of 32 bits.
            if (n > f.size() - at - 12)
            {
                error = "a chunk runs past the end";
                return out;
            }
            // The CRC covers the type and the data but not the length, hence n + 4 bytes from
            // offset 4. It is stored right after the data, at offset 8 + n.
            if (crc32(crc32(0, nullptr, 0), &f[at + 4], n + 4) != BE32(&f[at + 8 + n]))
            {
                error = "a chunk's CRC is wrong";
                return out;
            }
            // The compressed stream may be cut between chunks at any byte, so the pieces are
            // joined before inflating and not inflated one by one.
            if (std::memcmp(&f[at + 4], "IDAT", 4) == 0) z.insert(z.end(), f.begin() + at + 8, f.begin() + at + 8 + n);
            at += 12 + n;
        }
        // A zlib stream has a 2-byte header and a 4-byte Adler-32, so fewer than 6 bytes cannot be
        // one.
        if (at != f.size() || z.size() < 6)
        {
            error = "the chunks do not end with the file";
            return out;
        }
        z_stream s;
        std::memset(&s, 0, sizeof s);
        inflateInit(&s);
        out.resize(64);
        s.next_in = z.data();
        s.avail_in = static_cast<uInt>(z.size());
        int ret = Z_OK;
        // Inflates into a buffer that doubles whenever it is full: 64 bytes, then 128, 256 and so
        // on. Resizing may move the buffer, so next_out is set anew from total_out in each round.
        // Input that stops early ends the loop too, since inflate then makes no progress and
        // returns something other than Z_OK.
        while (ret == Z_OK)
        {
            if (s.total_out == out.size()) out.resize(out.size() * 2);
            s.next_out = out.data() + s.total_out;
            s.avail_out = static_cast<uInt>(out.size() - s.total_out);
            ret = inflate(&s, Z_NO_FLUSH);
        }
        out.resize(s.total_out);
        // Z_STREAM_END is returned only after zlib has compared the Adler-32, so this test covers
        // the checksum as well. On success `error` is left untouched, and a message from an
        // earlier call stays in it.
        if (ret != Z_STREAM_END)
            error = std::string("zlib: ") + (s.msg ? s.msg : std::to_string(ret));
        else if (s.avail_in != 0)
            error = "bytes after the zlib stream";
        inflateEnd(&s);
        return out;
    }

    /** The digest of a file's decoded image: its size, channels, depth and samples. */
    uint64_t DecodedDigest(const std::string& path)
    {
        const DecodedImage d = ReadImageFile(path.c_str());
        std::vector<uint8_t> b;
        // The shape goes in ahead of the samples, each number as four bytes with the low one
        // first. Without it a 2 by 3 image and a 3 by 2 image of equal samples would share a
        // digest.
        for (uint32_t v : {d.width, d.height, d.channels, d.bitsPerSample, d.maxValue})
            for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
        // Both bytes of each sample are pushed in one statement joined by a comma, low byte first,
        // so the digest does not depend on the processor's byte order.
        for (uint16_t v : d.samples) b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
        return Fnv1a(b);
    }

    // Deterministic content with every kind of sample: smooth ramps, edges and
    // (in 16-bit containers) stray bits above the format's depth.
    Buf Pattern(PixelFormatEnums f, uint32_t w, uint32_t h, size_t xPad)
    {
        // Only the first MinRowBytes bytes of each row are overwritten below. The padding keeps
        // 0xEE, which makes padding bytes that slip into the pixels change a digest.
        Buf b(f, w, h, xPad, 0xEE);
        // The seed depends only on the format, so an image comes out the same in every run and in
        // each mode of the test, while different formats get different content.
        uint32_t s = static_cast<uint32_t>(f) * 2654435761u + 12345u;
        const size_t row = MinRowBytes(f, w);
        for (uint32_t y = 0; y < h; ++y)
            for (size_t i = 0; i < row; ++i)
            {
                s = s * 1664525u + 1013904223u;
                const uint32_t smooth = (i * 37 + y * 23) & 0xFF;
                // The top byte of the generator decides: for 40 of its 256 values, about one byte
                // in six, the sample byte is taken from the bits below it, otherwise from the
                // ramp. Bytes are filled without regard to sample size, which is how the high
                // bytes of 16-bit containers get their stray bits.
                b.bytes[y * b.g.Stride() + i] = static_cast<uint8_t>((s >> 24) < 40 ? (s >> 16) : smooth);
            }
        return b;
    }

    // Rows of kinds that favour each PNG filter in turn: noise, ramps along the row,
    // rows repeating the one above, averages of left and above, diagonals, and runs
    // of zeros where every filter ties.
    Buf FilterMix(PixelFormatEnums f, uint32_t w, uint32_t h, size_t xPad)
    {
        Buf b(f, w, h, xPad, 0xEE);
        uint32_t s = static_cast<uint32_t>(f) * 7919u + 17u;
        const size_t row = MinRowBytes(f, w), stride = b.g.Stride();
        for (uint32_t y = 0; y < h; ++y)
        {
            uint8_t* r = &b.bytes[y * stride];
            // The first row has nothing above it. The bytes above then count as zero, which is
            // also what PNG's filters assume.
            const uint8_t* up = y ? r - stride : nullptr;
            // The kind changes every three rows and repeats after eighteen: rows 0 to 2 are noise,
            // 3 to 5 ramps, 12 to 14 zeros, and row 18 is noise again. Three rows of a kind give
            // the filters that look upwards a row above of the same kind to work with.
            const int kind = static_cast<int>((y / 3) % 6);
            for (size_t i = 0; i < row; ++i)
            {
                // The generator moves on for every byte, even in kinds that do not use the noise.
                // Skipping it there would change the content of the rows that follow.
                s = s * 1664525u + 1013904223u;
                const uint8_t noise = static_cast<uint8_t>(s >> 24);
                // The left neighbour is always three bytes back, whatever the format's pixel size.
                // It matches the neighbour a PNG filter uses only for pixels of three bytes.
                const uint8_t above = up ? up[i] : 0, left = i >= 3 ? r[i - 3] : 0;
                switch (kind)
                {
                case 0: r[i] = noise; break;
                case 1: r[i] = static_cast<uint8_t>(i * 3 + y); break;
                // The lowest bit is noise, so the row differs from the one above by 0 or 1 in each
                // byte rather than repeating it exactly.
                case 2: r[i] = static_cast<uint8_t>(above + (noise & 1)); break;
                case 3: r[i] = static_cast<uint8_t>(((left + above) >> 1) + (noise & 1)); break;
                case 4: r[i] = 0; break;
                default: r[i] = static_cast<uint8_t>(i + 2 * y + (noise & 3)); break;
                }
            }
        }
        return b;
    }

    // The name becomes the first part of the keys in the digest table, so it must be unique among
    // the images. The padding is in bytes per row.
    struct Image
    {
        const char* name;
        PixelFormatEnums format;
        uint32_t w, h;
        size_t pad;
    };

    // Small images, several of them with odd sizes and padded rows, of one-byte, two-byte and
    // bit-packed samples. Changing a format, a size or a padding here changes the content or shape
    // of that image, and its entries in the table no longer hold.
    const Image kImages[] = {
        {"mono8", PixelFormat_Mono8, 13, 7, 3},        {"mono12", PixelFormat_Mono12, 9, 5, 0},
        {"mono16", PixelFormat_Mono16, 6, 4, 2},       {"rgb8", PixelFormat_RGB8, 13, 7, 1},
        {"bgr8", PixelFormat_BGR8, 5, 6, 0},           {"rgba8", PixelFormat_RGBa8, 7, 3, 0},
        {"bgra8", PixelFormat_BGRa8, 4, 5, 4},         {"rgb12", PixelFormat_RGB12, 5, 3, 0},
        {"rgb16", PixelFormat_RGB16, 4, 4, 0},         {"bayerrg8", PixelFormat_BayerRG8, 12, 8, 0},
        {"bayergb16", PixelFormat_BayerGB16, 7, 6, 2}, {"yuv422", PixelFormat_YUV422_8, 10, 4, 0},
        {"mono12p", PixelFormat_Mono12p, 7, 3, 0},     {"rgb10p", PixelFormat_RGB10p, 5, 2, 1},
        {"bgra12", PixelFormat_BGRa12, 3, 3, 0},
    };

    // Saves img in every file format and option set; returns file name -> digest.
    std::map<std::string, uint64_t> SaveAll(const TempDir& dir, const char* name, const Buf& img)
    {
        std::map<std::string, uint64_t> out;
        // Takes the digest of the file just saved under the key image.file and then deletes it.
        // The deletion matters because the same names are used for every image: a save that wrote
        // nothing would otherwise be judged by the file of the image before.
        auto keep = [&](const std::string& file) {
            const std::string path = dir / file;
            // These three are the PNG files saved without interlacing. The interlaced 9i.png is
            // absent on purpose and is compared byte for byte like the other formats.
            if (file == "6.png" || file == "1.png" || file == "bilinear.png")
            {
                // deflated here: the decoded image, from one sound stream
                std::string error;
                // Called for its checks only. The inflated rows are dropped, and the digest comes
                // from reading the file again as an image.
                PngImageData(Slurp(path), error);
                if (!error.empty()) unit::Fail(__FILE__, __LINE__, std::string(name) + "." + file + ": " + error);
                out[std::string(name) + "." + file] = DecodedDigest(path);
            }
            else
                out[std::string(name) + "." + file] = Fnv1a(Slurp(path));
            std::remove(path.c_str());
        };
        const ConstView v = img.cv();
        PgmOptions pgm;
        SaveImageFile(v, (dir / "bin.pgm").c_str(), pgm);
        keep("bin.pgm");
        // The option objects are changed and used again, so a setting stays in force for the later
        // saves with the same object. The order of these blocks is therefore part of what each
        // file name stands for.
        pgm.binaryFile = false;
        SaveImageFile(v, (dir / "ascii.pgm").c_str(), pgm);
        keep("ascii.pgm");
        PpmOptions ppm;
        SaveImageFile(v, (dir / "bin.ppm").c_str(), ppm);
        keep("bin.ppm");
        ppm.binaryFile = false;
        SaveImageFile(v, (dir / "ascii.ppm").c_str(), ppm);
        keep("ascii.ppm");
        BmpOptions bmp;
        SaveImageFile(v, (dir / "plain.bmp").c_str(), bmp);
        keep("plain.bmp");
        bmp.indexedColor_8bit = true;
        SaveImageFile(v, (dir / "indexed.bmp").c_str(), bmp);
        keep("indexed.bmp");
        PngOptions png;
        SaveImageFile(v, (dir / "6.png").c_str(), png);
        keep("6.png");
        png.compressionLevel = 1;
        SaveImageFile(v, (dir / "1.png").c_str(), png);
        keep("1.png");
        png.interlaced = true;
        // With interlacing switched on as well, this is the one PNG of the set whose compressed
        // bytes themselves are compared, so a different level would change its digest.
        png.compressionLevel = 9;
        SaveImageFile(v, (dir / "9i.png").c_str(), png);
        keep("9i.png");
        // Walks the compression values as consecutive integers and puts the number into the file
        // name, so the table's keys c1.tif to c8.tif depend on the enumerators' values.
        for (int c = TIFFOption::NONE; c <= TIFFOption::JPEG; ++c)
        {
            TiffOptions tiff;
            tiff.compression = c;
            const std::string file = "c" + std::to_string(c) + ".tif";
            SaveImageFile(v, (dir / file).c_str(), tiff);
            keep(file);
        }
        JpegOptions jpeg;
        SaveImageFile(v, (dir / "75.jpg").c_str(), jpeg);
        keep("75.jpg");
        jpeg.quality = 90;
        jpeg.progressive = true;
        SaveImageFile(v, (dir / "90p.jpg").c_str(), jpeg);
        keep("90p.jpg");
        Jpeg2Options j2;
        SaveImageFile(v, (dir / "16.jp2").c_str(), j2);
        keep("16.jp2");
        j2.quality = 1;
        SaveImageFile(v, (dir / "1.j2k").c_str(), j2);
        keep("1.j2k");
        // Chooses the file format by enumerator instead of by an options object.
        SaveImageFile(v, (dir / "x.raw").c_str(), RAW);
        keep("x.raw");
        // The same default PNG options as for 6.png, with another colour algorithm. In the table
        // the two digests differ for the two Bayer images and are equal for the other images,
        // where there is no mosaic to interpolate.
        SaveImageFile(v, (dir / "bilinear.png").c_str(), PngOptions(), BILINEAR);
        keep("bilinear.png");
        return out;
    }

    // Digests of the files the previous writers made (file -> FNV-1a of its bytes;
    // of the decoded image for PNG files that are not interlaced).
    const std::map<std::string, uint64_t>& Expected()
    {
        // Built once, at the first call, and shared by the modes of the test. Its 345 entries are
        // the 15 images times the 23 files SaveAll writes for each. The entries 1.png and 6.png of
        // an image are equal, since the compression level does not change the decoded picture.
        static const std::map<std::string, uint64_t> table = {
            {"bayergb16.1.j2k", 0xaef9cfbe4a5d93caull},
            {"bayergb16.1.png", 0x026e2000d8ac092aull},
            {"bayergb16.16.jp2", 0x888b1a95373b3e4dull},
            {"bayergb16.6.png", 0x026e2000d8ac092aull},
            {"bayergb16.75.jpg", 0x88b19d124c960618ull},
            {"bayergb16.90p.jpg", 0xfcdf06bad574cc9aull},
            {"bayergb16.9i.png", 0x8b5f8c9dcf7323c6ull},
            {"bayergb16.ascii.pgm", 0x40787d2e29e7bf40ull},
            {"bayergb16.ascii.ppm", 0x42121a7af26fd9bdull},
            {"bayergb16.bilinear.png", 0x771674697e07c2bcull},
            {"bayergb16.bin.pgm", 0x7d2b7ce3160ca466ull},
            {"bayergb16.bin.ppm", 0xcf6261bf42ec5eebull},
            {"bayergb16.c1.tif", 0x45814f7c95d5a278ull},
            {"bayergb16.c2.tif", 0x09cbe75f6f8bb5eaull},
            {"bayergb16.c3.tif", 0xe1c5515ef5ec01b8ull},
            {"bayergb16.c4.tif", 0x4b49c9f17e95a1faull},
            {"bayergb16.c5.tif", 0x9f0c492626f25126ull},
            {"bayergb16.c6.tif", 0x0b08958286787771ull},
            {"bayergb16.c7.tif", 0x2e64c9de623d0800ull},
            {"bayergb16.c8.tif", 0x8f01bba341db47f3ull},
            {"bayergb16.indexed.bmp", 0xb2fe0680f0030035ull},
            {"bayergb16.plain.bmp", 0x1a85a95831c89d9cull},
            {"bayergb16.x.raw", 0x392a59d20a154c3cull},
            {"bayerrg8.1.j2k", 0x4e5b796691bc2e87ull},
            {"bayerrg8.1.png", 0xe7e1c52abfd7fbf4ull},
            {"bayerrg8.16.jp2", 0x0717dd7f7c146632ull},
            {"bayerrg8.6.png", 0xe7e1c52abfd7fbf4ull},
            {"bayerrg8.75.jpg", 0x6ea7e2fbb4f5f568ull},
            {"bayerrg8.90p.jpg", 0x7e77398d2b666340ull},
            {"bayerrg8.9i.png", 0xed6988a1f1964d30ull},
            {"bayerrg8.ascii.pgm", 0x8707df0a99f318aaull},
            {"bayerrg8.ascii.ppm", 0x7d41136143857114ull},
            {"bayerrg8.bilinear.png", 0x5d678e92c95af182ull},
            {"bayerrg8.bin.pgm", 0xfa8682ac9d49704cull},
            {"bayerrg8.bin.ppm", 0xc4fe5940c152b8c1ull},
            {"bayerrg8.c1.tif", 0x74e0886235a33144ull},
            {"bayerrg8.c2.tif", 0xeb8e7b323484b85full},
            {"bayerrg8.c3.tif", 0x4aa82ebe1deae82dull},
            {"bayerrg8.c4.tif", 0x0840467501e6da17ull},
            {"bayerrg8.c5.tif", 0x22c40bc9fea3f13full},
            {"bayerrg8.c6.tif", 0xefbd2ff36927745eull},
            {"bayerrg8.c7.tif", 0xb1c30b5d1c15fa57ull},
            {"bayerrg8.c8.tif", 0xd1c6a28b6ae525f6ull},
            {"bayerrg8.indexed.bmp", 0xe272d1195bf01b0eull},
            {"bayerrg8.plain.bmp", 0x275e7ec703c8fb24ull},
            {"bayerrg8.x.raw", 0xee4218040f9b31fcull},
            {"bgr8.1.j2k", 0x66931e703cc2575aull},
            {"bgr8.1.png", 0x50ff31bdaa85c1b8ull},
            {"bgr8.16.jp2", 0x8bde38a1c9c024bbull},
            {"bgr8.6.png", 0x50ff31bdaa85c1b8ull},
            {"bgr8.75.jpg", 0x6040cbc6ad0019b7ull},
            {"bgr8.90p.jpg", 0xbc81c613a4975461ull},
            {"bgr8.9i.png", 0x799299a2481cf752ull},
            {"bgr8.ascii.pgm", 0xd4d4ac57c1484a46ull},
            {"bgr8.ascii.ppm", 0xfdf453e4d903f58dull},
            {"bgr8.bilinear.png", 0x50ff31bdaa85c1b8ull},
            {"bgr8.bin.pgm", 0x2c8f3cf1567e49a7ull},
            {"bgr8.bin.ppm", 0xe4235def25b86c64ull},
            {"bgr8.c1.tif", 0xe2ebfc9c5ab16dc8ull},
            {"bgr8.c2.tif", 0x102cf3c0cf180b0cull},
            {"bgr8.c3.tif", 0x1659935ce348ef0eull},
            {"bgr8.c4.tif", 0xd6cbd0b9784b12d0ull},
            {"bgr8.c5.tif", 0x940393169a4d056aull},
            {"bgr8.c6.tif", 0x2b71809ff434a74eull},
            {"bgr8.c7.tif", 0xd2ac3f88ca3c2a7dull},
            {"bgr8.c8.tif", 0x18b3574471b1751full},
            {"bgr8.indexed.bmp", 0x779194a3990c71ecull},
            {"bgr8.plain.bmp", 0xe70e0fb9828c421aull},
            {"bgr8.x.raw", 0x283250fa72028a8dull},
            {"bgra12.1.j2k", 0x7fb978ea844d4987ull},
            {"bgra12.1.png", 0x4ee486789b7919a5ull},
            {"bgra12.16.jp2", 0x2a196b9ae06eebecull},
            {"bgra12.6.png", 0x4ee486789b7919a5ull},
            {"bgra12.75.jpg", 0xa74166603d75de95ull},
            {"bgra12.90p.jpg", 0x4885a8b9ccbf0c3dull},
            {"bgra12.9i.png", 0x4c56d8cc1db73c25ull},
            {"bgra12.ascii.pgm", 0x021fc769bf36d832ull},
            {"bgra12.ascii.ppm", 0x6e0cfcbac444923eull},
            {"bgra12.bilinear.png", 0x4ee486789b7919a5ull},
            {"bgra12.bin.pgm", 0x77fa9dccb4ced124ull},
            {"bgra12.bin.ppm", 0xc01b9c6a0aeab31bull},
            {"bgra12.c1.tif", 0xfae3dde7bb0aafa1ull},
            {"bgra12.c2.tif", 0xeb1c1b5f104865c6ull},
            {"bgra12.c3.tif", 0x084605600b32b792ull},
            {"bgra12.c4.tif", 0x6b85f5c4c197b138ull},
            {"bgra12.c5.tif", 0xcd9b2f3d1b99ff20ull},
            {"bgra12.c6.tif", 0x0a037a2ca8592f21ull},
            {"bgra12.c7.tif", 0xbd3e0e9245c15ba5ull},
            {"bgra12.c8.tif", 0x7109cb7cae2248b6ull},
            {"bgra12.indexed.bmp", 0xc2f9fcbd3d705073ull},
            {"bgra12.plain.bmp", 0x8d0c7cd63ac82018ull},
            {"bgra12.x.raw", 0x21d525f9b8db688eull},
            {"bgra8.1.j2k", 0xf2bef8a9bf5d252eull},
            {"bgra8.1.png", 0x6226c290f43afd41ull},
            {"bgra8.16.jp2", 0xb3ef4645a6d3f8b2ull},
            {"bgra8.6.png", 0x6226c290f43afd41ull},
            {"bgra8.75.jpg", 0xcec35018174f6eadull},
            {"bgra8.90p.jpg", 0xbf8262f5ffb84c1cull},
            {"bgra8.9i.png", 0xb3c900124717de60ull},
            {"bgra8.ascii.pgm", 0x9c60089dc583c695ull},
            {"bgra8.ascii.ppm", 0x0b65ec67ef12e570ull},
            {"bgra8.bilinear.png", 0x6226c290f43afd41ull},
            {"bgra8.bin.pgm", 0x89627194f382ecb5ull},
            {"bgra8.bin.ppm", 0xe22f9bde102d122cull},
            {"bgra8.c1.tif", 0xd153e6a239d5437eull},
            {"bgra8.c2.tif", 0x1db38596c5f24c35ull},
            {"bgra8.c3.tif", 0xfaf6001bcd5bfa4dull},
            {"bgra8.c4.tif", 0x1470ad4da2350517ull},
            {"bgra8.c5.tif", 0x8abbe511d173912bull},
            {"bgra8.c6.tif", 0x1fa9801d3c3c18b0ull},
            {"bgra8.c7.tif", 0x226f2b6fc3085961ull},
            {"bgra8.c8.tif", 0x6ce99fb918365940ull},
            {"bgra8.indexed.bmp", 0x526a727fed7ba11eull},
            {"bgra8.plain.bmp", 0x28d241b9177381eaull},
            {"bgra8.x.raw", 0xeeac874128e037f5ull},
            {"mono12.1.j2k", 0xdda4507b2b2238f3ull},
            {"mono12.1.png", 0x10e94a6b766f6bd1ull},
            {"mono12.16.jp2", 0x1f88e2d2cf4ed690ull},
            {"mono12.6.png", 0x10e94a6b766f6bd1ull},
            {"mono12.75.jpg", 0x0911b2779574a158ull},
            {"mono12.90p.jpg", 0x9fa91c648d64a66cull},
            {"mono12.9i.png", 0xad12980e81f1bbebull},
            {"mono12.ascii.pgm", 0x19cbad7694a06ab6ull},
            {"mono12.ascii.ppm", 0x896b887bd7767befull},
            {"mono12.bilinear.png", 0x10e94a6b766f6bd1ull},
            {"mono12.bin.pgm", 0x02c67c897ef978fcull},
            {"mono12.bin.ppm", 0xa7330723dcccf601ull},
            {"mono12.c1.tif", 0x936970653aca30e7ull},
            {"mono12.c2.tif", 0xc9a3f494cf35f48aull},
            {"mono12.c3.tif", 0x42f927fea89fb36aull},
            {"mono12.c4.tif", 0x0c750c390e66d49cull},
            {"mono12.c5.tif", 0x10ea564e7404aafbull},
            {"mono12.c6.tif", 0x60d2b2196671aa0eull},
            {"mono12.c7.tif", 0xe24d636773e93687ull},
            {"mono12.c8.tif", 0x25a44be1a8826110ull},
            {"mono12.indexed.bmp", 0x347851e45c577c0full},
            {"mono12.plain.bmp", 0x347851e45c577c0full},
            {"mono12.x.raw", 0x2a0f7b085e82893eull},
            {"mono12p.1.j2k", 0xfa2f4b4165a0a42bull},
            {"mono12p.1.png", 0xfcfaa3f925e698d8ull},
            {"mono12p.16.jp2", 0xc6b3cc384013bf37ull},
            {"mono12p.6.png", 0xfcfaa3f925e698d8ull},
            {"mono12p.75.jpg", 0x24a6076a4decd955ull},
            {"mono12p.90p.jpg", 0xd97fc7eaeff2886full},
            {"mono12p.9i.png", 0x7d54a0b2921a994bull},
            {"mono12p.ascii.pgm", 0xd2503cec2e1e0672ull},
            {"mono12p.ascii.ppm", 0x2c84a754a558d57full},
            {"mono12p.bilinear.png", 0xfcfaa3f925e698d8ull},
            {"mono12p.bin.pgm", 0xeb57c930693f8a7eull},
            {"mono12p.bin.ppm", 0x982ecbcbab24d0cbull},
            {"mono12p.c1.tif", 0x542d460e07f0e749ull},
            {"mono12p.c2.tif", 0x4599fd438e642017ull},
            {"mono12p.c3.tif", 0x634b910975570f78ull},
            {"mono12p.c4.tif", 0x5afecd2f156eaed6ull},
            {"mono12p.c5.tif", 0x59ac5817fafccec1ull},
            {"mono12p.c6.tif", 0x3e37dd80779d03b8ull},
            {"mono12p.c7.tif", 0xa95b67ba71ba781full},
            {"mono12p.c8.tif", 0x310b240ad9fed9bbull},
            {"mono12p.indexed.bmp", 0x6c5233ec903a406eull},
            {"mono12p.plain.bmp", 0x6c5233ec903a406eull},
            {"mono12p.x.raw", 0x98e3dfb5f3f21905ull},
            {"mono16.1.j2k", 0x226c3bd8a25ff828ull},
            {"mono16.1.png", 0xa7322082ab3ee46aull},
            {"mono16.16.jp2", 0xa4a76d40138e2f93ull},
            {"mono16.6.png", 0xa7322082ab3ee46aull},
            {"mono16.75.jpg", 0x741250a7ec123ec2ull},
            {"mono16.90p.jpg", 0xeb3c18cda46f4ecbull},
            {"mono16.9i.png", 0x43ec94af1da406ebull},
            {"mono16.ascii.pgm", 0x9088ecc008a591b2ull},
            {"mono16.ascii.ppm", 0xc3a8e52599e42e6dull},
            {"mono16.bilinear.png", 0xa7322082ab3ee46aull},
            {"mono16.bin.pgm", 0xbd865501ca1bb140ull},
            {"mono16.bin.ppm", 0x80f1f4ff22ccc46bull},
            {"mono16.c1.tif", 0x6ffb94f9dec9b11cull},
            {"mono16.c2.tif", 0xeb313e68fa9619dcull},
            {"mono16.c3.tif", 0x99f90621f3002e79ull},
            {"mono16.c4.tif", 0x1514e9114979a047ull},
            {"mono16.c5.tif", 0x530ead3980d11138ull},
            {"mono16.c6.tif", 0x211a8d19099c88f9ull},
            {"mono16.c7.tif", 0xe24507740002282cull},
            {"mono16.c8.tif", 0xa824bf0f39da18c4ull},
            {"mono16.indexed.bmp", 0xbb99d2f2c17a3219ull},
            {"mono16.plain.bmp", 0xbb99d2f2c17a3219ull},
            {"mono16.x.raw", 0xe018d763c3c6cb13ull},
            {"mono8.1.j2k", 0xc10cd51afb7e109bull},
            {"mono8.1.png", 0xa86451a6d84b7cd6ull},
            {"mono8.16.jp2", 0x68283d95f72c5f80ull},
            {"mono8.6.png", 0xa86451a6d84b7cd6ull},
            {"mono8.75.jpg", 0xc20ea9060f23f4b7ull},
            {"mono8.90p.jpg", 0x0884e779c68c4242ull},
            {"mono8.9i.png", 0x8dd438f9b428867full},
            {"mono8.ascii.pgm", 0xa916443f243a2c1dull},
            {"mono8.ascii.ppm", 0x1796b8ab901a94e6ull},
            {"mono8.bilinear.png", 0xa86451a6d84b7cd6ull},
            {"mono8.bin.pgm", 0x52c1488807a7bdfcull},
            {"mono8.bin.ppm", 0xdb675ad4cc453055ull},
            {"mono8.c1.tif", 0x90b16aa9a10a1e8eull},
            {"mono8.c2.tif", 0x55b0e91f4727643cull},
            {"mono8.c3.tif", 0x186ce95f06025787ull},
            {"mono8.c4.tif", 0xdb80ebf4b90c0059ull},
            {"mono8.c5.tif", 0x03df9bbabe63129cull},
            {"mono8.c6.tif", 0xf892ec63624fd0d9ull},
            {"mono8.c7.tif", 0xabcf453cb02cce6full},
            {"mono8.c8.tif", 0x79767b2d90aab5dbull},
            {"mono8.indexed.bmp", 0xad70a930f0466c9bull},
            {"mono8.plain.bmp", 0xad70a930f0466c9bull},
            {"mono8.x.raw", 0xe5f241300cab0ed2ull},
            {"rgb10p.1.j2k", 0xbffe5bdf4bb301d6ull},
            {"rgb10p.1.png", 0x7a1848e8facc0fbfull},
            {"rgb10p.16.jp2", 0x19bb29881f10c94cull},
            {"rgb10p.6.png", 0x7a1848e8facc0fbfull},
            {"rgb10p.75.jpg", 0xdc216eca42eba743ull},
            {"rgb10p.90p.jpg", 0x8586c62094872304ull},
            {"rgb10p.9i.png", 0x2933ad6fc1cfbd64ull},
            {"rgb10p.ascii.pgm", 0xb9e9855bc3921773ull},
            {"rgb10p.ascii.ppm", 0x7d4a7729007e6f0cull},
            {"rgb10p.bilinear.png", 0x7a1848e8facc0fbfull},
            {"rgb10p.bin.pgm", 0xeba400a7c24b57efull},
            {"rgb10p.bin.ppm", 0x96b748516c071309ull},
            {"rgb10p.c1.tif", 0x8091ae32b64bde78ull},
            {"rgb10p.c2.tif", 0x24ad755fc49e81b0ull},
            {"rgb10p.c3.tif", 0x840275e1fa72a4e8ull},
            {"rgb10p.c4.tif", 0xa43623848c04ba1eull},
            {"rgb10p.c5.tif", 0xfa382a83cd78ef5dull},
            {"rgb10p.c6.tif", 0x35e2a396e0a68642ull},
            {"rgb10p.c7.tif", 0x0312f2fdd8d935b8ull},
            {"rgb10p.c8.tif", 0x41052c6b65dffed0ull},
            {"rgb10p.indexed.bmp", 0x65956bdf92f19c6bull},
            {"rgb10p.plain.bmp", 0x9753c436b4f14b30ull},
            {"rgb10p.x.raw", 0x85a37985e5c1f623ull},
            {"rgb12.1.j2k", 0xb8d40b43e5c16e44ull},
            {"rgb12.1.png", 0x000f31e7a565ba58ull},
            {"rgb12.16.jp2", 0x4e7a03596c96cb23ull},
            {"rgb12.6.png", 0x000f31e7a565ba58ull},
            {"rgb12.75.jpg", 0xa3acee23b52c56f6ull},
            {"rgb12.90p.jpg", 0x60aa7233d88ae811ull},
            {"rgb12.9i.png", 0x92fcce7faab488c1ull},
            {"rgb12.ascii.pgm", 0xc57372ccbfdd7287ull},
            {"rgb12.ascii.ppm", 0x6be212dce390e591ull},
            {"rgb12.bilinear.png", 0x000f31e7a565ba58ull},
            {"rgb12.bin.pgm", 0x919fb125caa41d9dull},
            {"rgb12.bin.ppm", 0x542760017837a8e1ull},
            {"rgb12.c1.tif", 0x2c870dc17d1d64e5ull},
            {"rgb12.c2.tif", 0x2f4be8c326df7646ull},
            {"rgb12.c3.tif", 0x2aec244223001656ull},
            {"rgb12.c4.tif", 0x4fb1a7863d2ab470ull},
            {"rgb12.c5.tif", 0x7efe07f018d72872ull},
            {"rgb12.c6.tif", 0x572d20ea19851125ull},
            {"rgb12.c7.tif", 0x6aeb42c61c555708ull},
            {"rgb12.c8.tif", 0x1a323c01ce95e400ull},
            {"rgb12.indexed.bmp", 0xa58c788a0acf6dcdull},
            {"rgb12.plain.bmp", 0x919de3c94022bab3ull},
            {"rgb12.x.raw", 0x7947bc0d88fe51eaull},
            {"rgb16.1.j2k", 0x06a2c6b3baba95d2ull},
            {"rgb16.1.png", 0x66f1f79527a5a66cull},
            {"rgb16.16.jp2", 0x287cc7b7d10ffbd3ull},
            {"rgb16.6.png", 0x66f1f79527a5a66cull},
            {"rgb16.75.jpg", 0xfdabbdb2b6e34bfcull},
            {"rgb16.90p.jpg", 0x1faaa69202220e39ull},
            {"rgb16.9i.png", 0xfc2168f7be825f26ull},
            {"rgb16.ascii.pgm", 0xb5370206abb2e164ull},
            {"rgb16.ascii.ppm", 0xdf8426c9fbc51974ull},
            {"rgb16.bilinear.png", 0x66f1f79527a5a66cull},
            {"rgb16.bin.pgm", 0x22085e914b3be31dull},
            {"rgb16.bin.ppm", 0x37cd482c8ee015a3ull},
            {"rgb16.c1.tif", 0x501f3e2967eb08c3ull},
            {"rgb16.c2.tif", 0xa6f2e28a68aae5e9ull},
            {"rgb16.c3.tif", 0x8382604c1b445526ull},
            {"rgb16.c4.tif", 0xb16c114f7a4e0eb8ull},
            {"rgb16.c5.tif", 0xde59134cc72d528bull},
            {"rgb16.c6.tif", 0xacdb1e776f2d6d2bull},
            {"rgb16.c7.tif", 0xe273b17e3781db8full},
            {"rgb16.c8.tif", 0x698a2045836d19a0ull},
            {"rgb16.indexed.bmp", 0x4e15cc05cb8f82b2ull},
            {"rgb16.plain.bmp", 0x887ca94c73c5f325ull},
            {"rgb16.x.raw", 0xcef48767930e2cd9ull},
            {"rgb8.1.j2k", 0xfa863ec228b32efcull},
            {"rgb8.1.png", 0x73d49c8ff6a14dd6ull},
            {"rgb8.16.jp2", 0x9f0533140aefa08full},
            {"rgb8.6.png", 0x73d49c8ff6a14dd6ull},
            {"rgb8.75.jpg", 0x4b895e8d4ecd7377ull},
            {"rgb8.90p.jpg", 0xe5615025d4a9521cull},
            {"rgb8.9i.png", 0x7039f13bf62d4cdaull},
            {"rgb8.ascii.pgm", 0xe477f216056052b0ull},
            {"rgb8.ascii.ppm", 0xcbaea0f660557a1aull},
            {"rgb8.bilinear.png", 0x73d49c8ff6a14dd6ull},
            {"rgb8.bin.pgm", 0x3694c9ef9d71ab4full},
            {"rgb8.bin.ppm", 0xb6ea90472bd81015ull},
            {"rgb8.c1.tif", 0x15edcb1f2059cef2ull},
            {"rgb8.c2.tif", 0x81801452d1558c54ull},
            {"rgb8.c3.tif", 0x5ef82360b17455b2ull},
            {"rgb8.c4.tif", 0x08c7f6566b0033e4ull},
            {"rgb8.c5.tif", 0xb57fa05e5a03739bull},
            {"rgb8.c6.tif", 0x9a15cc82c0c190dcull},
            {"rgb8.c7.tif", 0x228ffa50a99eb322ull},
            {"rgb8.c8.tif", 0x9389172f0f1c241eull},
            {"rgb8.indexed.bmp", 0xba651daa5bcf89fcull},
            {"rgb8.plain.bmp", 0xeb00ea9bc18bd4c0ull},
            {"rgb8.x.raw", 0x894c4d216fffea90ull},
            {"rgba8.1.j2k", 0xe20e8745061a669eull},
            {"rgba8.1.png", 0x7c61d2062879ce6eull},
            {"rgba8.16.jp2", 0x71567b8ff8a2bbbbull},
            {"rgba8.6.png", 0x7c61d2062879ce6eull},
            {"rgba8.75.jpg", 0x3e8ff9d6bd3190f2ull},
            {"rgba8.90p.jpg", 0x1c7ddbd5ca332b9cull},
            {"rgba8.9i.png", 0x88b69e795f9a3c1dull},
            {"rgba8.ascii.pgm", 0xd16a4aa91c4ff23eull},
            {"rgba8.ascii.ppm", 0x359fceedee40d6c0ull},
            {"rgba8.bilinear.png", 0x7c61d2062879ce6eull},
            {"rgba8.bin.pgm", 0xe39942f7ea870fe6ull},
            {"rgba8.bin.ppm", 0x30bf63b6352f6af7ull},
            {"rgba8.c1.tif", 0x1d2766fdbe6b95c8ull},
            {"rgba8.c2.tif", 0xfeea85cff8612b12ull},
            {"rgba8.c3.tif", 0x684333834d081160ull},
            {"rgba8.c4.tif", 0x7ff954d0bddf5252ull},
            {"rgba8.c5.tif", 0xc24c89c097a0094full},
            {"rgba8.c6.tif", 0xef4c5fcb6846cc7bull},
            {"rgba8.c7.tif", 0x9b10e16018e4ef15ull},
            {"rgba8.c8.tif", 0xad0879d6af88bfbdull},
            {"rgba8.indexed.bmp", 0xc6e33a7fc9e09c7bull},
            {"rgba8.plain.bmp", 0x468eebe66aec671bull},
            {"rgba8.x.raw", 0x35b7a422120a0453ull},
            {"yuv422.1.j2k", 0x87600c578f08e72eull},
            {"yuv422.1.png", 0x06936e443dfb88b9ull},
            {"yuv422.16.jp2", 0xdb8a249784f686f8ull},
            {"yuv422.6.png", 0x06936e443dfb88b9ull},
            {"yuv422.75.jpg", 0x382ff509d161ad76ull},
            {"yuv422.90p.jpg", 0xc4aed2f4beaa260eull},
            {"yuv422.9i.png", 0x590b2dc056ee9742ull},
            {"yuv422.ascii.pgm", 0xa78379ba7eff7e18ull},
            {"yuv422.ascii.ppm", 0x71ae78c52000fb0eull},
            {"yuv422.bilinear.png", 0x06936e443dfb88b9ull},
            {"yuv422.bin.pgm", 0x98b10c9ffa7926bcull},
            {"yuv422.bin.ppm", 0x941855274a4d9d8eull},
            {"yuv422.c1.tif", 0x62e3d4a56b68ef61ull},
            {"yuv422.c2.tif", 0xe7c7736844a264c4ull},
            {"yuv422.c3.tif", 0xee4bdfaaf871171full},
            {"yuv422.c4.tif", 0x38a530ba33ecaa31ull},
            {"yuv422.c5.tif", 0x761c01ad78708563ull},
            {"yuv422.c6.tif", 0x44cb2de2d0937761ull},
            {"yuv422.c7.tif", 0xf98e58026691e9f8ull},
            {"yuv422.c8.tif", 0xa8d7ca3cb44d20d6ull},
            {"yuv422.indexed.bmp", 0xeac5d2a62404bac7ull},
            {"yuv422.plain.bmp", 0x5f213f44c0350ac3ull},
            {"yuv422.x.raw", 0xb41757af3db61d88ull},
        };
        return table;
    }
} // namespace

TEST(imaging_writers_match_the_previous_files)
{
    struct Mode
    {
        const char* name;
        bool direct;
        uint32_t bandRows;
    };
    // Zero band rows leaves the splitting to the normal policy. The last mode makes every row a
    // band of its own, so anything carried from one row to the next across a band border has to be
    // right for the digests to hold.
    const Mode modes[] = {{"direct", true, 0}, {"generic", false, 0}, {"direct, bands of 1 row", true, 1}};
    TempDir dir;
    for (const Mode& mode : modes)
    {
        // The two switches are global to the process. They are set before any file of the mode is
        // written and put back once all are saved, so that later tests run with the defaults.
        Testing::SetDirectKernels(mode.direct);
        Testing::SetBandRows(mode.bandRows);
        std::map<std::string, uint64_t> got;
        for (const Image& im : kImages)
        {
            const Buf img = Pattern(im.format, im.w, im.h, im.pad);
            std::map<std::string, uint64_t> one = SaveAll(dir, im.name, img);
            // No key can collide here, because each begins with the image's name. An insert that
            // met an existing key would silently keep the older digest.
            got.insert(one.begin(), one.end());
        }
        Testing::SetDirectKernels(true);
        Testing::SetBandRows(0);
        // With the variable set, the digests are printed as lines of the table above, in the map's
        // sorted order. Each mode prints its own full set.
        if (std::getenv("CORV_PRINT_WRITER_DIGESTS"))
            for (const auto& kv : got)
                std::printf("            {\"%s\", 0x%016llxull},\n", kv.first.c_str(), (unsigned long long)kv.second);
        const auto& expected = Expected();
        // The loop below only looks up the files that were written. Equal sizes together with
        // every lookup succeeding mean that no entry of the table went without its file.
        CHECK_EQ(got.size(), expected.size());
        int failures = 0;
        for (const auto& kv : got)
        {
            auto it = expected.find(kv.first);
            // The counter goes up only for a file that is missing from the table or differs,
            // because the && is not evaluated further otherwise. It limits the messages to 20 per
            // mode, so a change that touches everything stays readable.
            if ((it == expected.end() || it->second != kv.second) && failures++ < 20)
                unit::Fail(__FILE__, __LINE__, std::string(mode.name) + ": file " + kv.first + " differs from the previous writers'");
        }
    }
}

// Larger images on the direct path against the generic one (which writes PNG and
// TIFF files through libpng's and libtiff's own file calls): every PNG filter in
// play, PNG data deflated in one piece and in many, rows filtered in several
// parts, rows longer than a piece; TIFF strips referenced from the rows or
// copied, and more data than is gathered before a write.  PNG files: the same
// filtered rows as libpng's (so the same filters chosen), one sound stream, and
// the same bytes whatever the bands.  The generic path's files are written from
// where their pieces lie, the direct path's in each form of the writes (large
// pieces at another offset in a cache line than in the file copied there first:
// a PGM's or PPM's rows after their header, in one part of the copy buffer or in
// several and a rest, TIFF strips written at their offsets).
TEST(imaging_writers_larger_images_match_the_generic_path)
{
    // Puts the form of the writes back when the test is left, also when a save throws in the
    // middle of a form.
    struct Restore
    {
        ~Restore() { Testing::SetRealignedWrites(Testing::kWritesOfProcessor); }
    } restore;
    struct Case
    {
        const char* name;
        PixelFormatEnums format;
        uint32_t w, h;
        size_t pad;
    };
    // Sizes around the borders of a deflate piece. A filtered PNG row has one filter byte ahead of
    // its pixels, so 127 pixels of Mono8 make 128 bytes: 128 rows are exactly 16384 bytes, and the
    // "+ 1" case is one row more. In the last case one row alone is 140000 bytes.
    const Case cases[] = {
        {"mono8", PixelFormat_Mono8, 331, 217, 0},   {"mono8 padded", PixelFormat_Mono8, 250, 90, 5},
        {"rgb8", PixelFormat_RGB8, 301, 263, 0},     {"bgr8", PixelFormat_BGR8, 129, 101, 3},
        {"rgba8", PixelFormat_RGBa8, 97, 83, 0},     {"mono16", PixelFormat_Mono16, 160, 120, 2},
        {"rgb12", PixelFormat_RGB12, 90, 70, 0},     {"bgra8", PixelFormat_BGRa8, 40, 33, 0},
        {"mono8 16 KiB", PixelFormat_Mono8, 127, 128, 0}, {"mono8 16 KiB + 1", PixelFormat_Mono8, 127, 129, 0},
        {"mono8 8 KiB", PixelFormat_Mono8, 63, 129, 0},   {"rgb16 large", PixelFormat_RGB16, 1030, 700, 0},
        {"mono8 large", PixelFormat_Mono8, 2100, 2050, 0}, {"bgr8 large", PixelFormat_BGR8, 1400, 1100, 0},
        {"mono16 rows longer than a piece", PixelFormat_Mono16, 70000, 5, 0},
    };
    TempDir dir;
    int failures = 0;
    for (const Case& c : cases)
    {
        const Buf img = FilterMix(c.format, c.w, c.h, c.pad);
        // Large images are saved at PNG level 1 only, to keep the running time down. The widest
        // image has 350000 pixels and is not large, so it gets all four levels, but its width of
        // 70000 does not fit the 16 bits a JPEG frame has for it, so it is saved as PNG only.
        const bool large = c.w * c.h > 500000, pngOnly = c.w * c.h > 1000000 || c.w > 65535;
        // Each entry is a readable name and a function that saves the image to a given path. The
        // name is more than text for messages: its first three letters decide below how the files
        // are compared.
        std::vector<std::pair<std::string, std::function<void(const char*)>>> files;
        // The level is captured by value because the function runs after this loop has ended. The
        // image is captured by reference and outlives the list, which is used up within the same
        // case.
        for (unsigned level : {0u, 1u, 6u, 9u})
            if (!large || level == 1)
                files.push_back({"png level " + std::to_string(level), [&, level](const char* p) {
                                     PngOptions o;
                                     o.compressionLevel = level;
                                     SaveImageFile(img.cv(), p, o);
                                 }});
        // As with the levels, the compression is captured by value. The five listed here are
        // compared with the generic path's files byte for byte.
        if (!pngOnly)
            for (int t : {int(TIFFOption::NONE), int(TIFFOption::LZW), int(TIFFOption::DEFLATE), int(TIFFOption::PACKBITS),
                          int(TIFFOption::JPEG)})
                files.push_back({"tiff " + std::to_string(t), [&, t](const char* p) {
                                     TiffOptions o;
                                     o.compression = t;
                                     SaveImageFile(img.cv(), p, o);
                                 }});
        if (!pngOnly)
        {
            files.push_back({"bmp", [&](const char* p) { SaveImageFile(img.cv(), p, BmpOptions()); }});
            files.push_back({"ppm", [&](const char* p) { SaveImageFile(img.cv(), p, PpmOptions()); }});
            files.push_back({"pgm", [&](const char* p) { SaveImageFile(img.cv(), p, PgmOptions()); }});
        }
        for (const auto& f : files)
        {
            const std::string path = dir / "x";
            // The reference is written once for each entry, on the generic path and in the plain
            // form of the writes. The six files that follow are all measured against it.
            Testing::SetDirectKernels(false);
            Testing::SetRealignedWrites(Testing::kWritesAsTheyLie);
            f.second(path.c_str());
            const std::vector<uint8_t> ref = Slurp(path);
            const bool png = f.first.compare(0, 3, "png") == 0;
            // One message string serves the reference and the files after it. A fault found in the
            // reference's stream stays in it and is reported with the first comparison below.
            std::string error;
            const std::vector<uint8_t> refData = png ? PngImageData(ref, error) : std::vector<uint8_t>();
            std::vector<uint8_t> first;
            Testing::SetDirectKernels(true);
            // Three forms of the writes times two band settings give six files for each entry. The
            // same path is overwritten every time, and its content is read back before the next
            // save.
            for (int form : {Testing::kWritesOfProcessor, Testing::kWritesRealigned, Testing::kWritesAsTheyLie})
                for (uint32_t band : {0u, 3u})
                {
                    Testing::SetRealignedWrites(form);
                    Testing::SetBandRows(band);
                    f.second(path.c_str());
                    // Both settings go back to normal right after the save, so the reading and
                    // comparing below do not run under forced bands.
                    Testing::SetBandRows(0);
                    Testing::SetRealignedWrites(Testing::kWritesOfProcessor);
                    const std::vector<uint8_t> got = Slurp(path);
                    const std::string what = std::string(c.name) + ", " + f.first + ", writes of form " + std::to_string(form) +
                                             ", bands of " + std::to_string(band);
                    if (!png)
                    {
                        if (got != ref && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": the file differs from the generic path's");
                        continue;
                    }
                    // the header chunks as libpng's, the same filtered rows, and bytes that do not depend on the bands
                    const std::vector<uint8_t> data = PngImageData(got, error);
                    if (!error.empty() && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": " + error);
                    // The first 33 bytes are the 8-byte signature and the IHDR chunk: 4 bytes of
                    // length, 4 of type, 13 of data and 4 of CRC. The compressed bytes may differ
                    // from libpng's, so beyond this header the inflated rows are compared and not
                    // the file.
                    if ((data != refData || !std::equal(ref.begin(), ref.begin() + 33, got.begin())) && failures++ < 20)
                        unit::Fail(__FILE__, __LINE__, what + ": the image data differs from the generic path's");
                    // The first of the six files becomes the measure for the other five. Equal
                    // inflated data would not be enough for them: the compressed bytes must agree
                    // as well.
                    if (first.empty())
                        first = got;
                    else if (got != first && failures++ < 20)
                        unit::Fail(__FILE__, __LINE__, what + ": the file depends on the bands or the form of the writes");
                }
            std::remove(path.c_str());
        }
    }
    CHECK_EQ(failures, 0);
}

namespace
{
    /**
     * A TIFF LZW strip decoded the plain way (every string kept whole), checking
     * what every reader relies on: a Clear code first, codes of 9 to 12 bits high
     * bit first growing one code early, no code beyond the next one, an
     * EndOfInformation code and nothing but zero bits after it.  Counts the Clear
     * codes sent before the table was full.
     */
    std::vector<uint8_t> LzwDecode(const std::vector<uint8_t>& in, std::string& error, int& earlyClears)
    {
        // Entry k is the whole string that code k stands for. It is empty until the first Clear
        // code, which is why a strip starting with any other code is refused before the table is
        // looked at.
        std::vector<std::vector<uint8_t>> table;
        std::vector<uint8_t> out;
        size_t at = 0; // bits read
        uint32_t nbits = 9;
        // The code before the current one, or -1 right after a Clear code, when there is no string
        // to extend yet.
        long prev = -1;
        earlyClears = 0;
        // Reads nbits bits, the highest bit of each byte first, and returns -1 without moving when
        // fewer are left. A Clear code of nine bits, 100000000, is thus the byte 0x80 and the top
        // bit of the next one.
        auto get = [&]() -> long {
            if (at + nbits > in.size() * 8) return -1;
            uint32_t v = 0;
            for (uint32_t k = 0; k < nbits; ++k, ++at) v = v << 1 | ((in[at / 8] >> (7 - at % 8)) & 1);
            return v;
        };
        for (bool first = true;; first = false)
        {
            const long code = get();
            if (code < 0)
            {
                error = "no EndOfInformation code";
                return out;
            }
            if (first && code != 256)
            {
                error = "the strip does not start with a Clear code";
                return out;
            }
            if (code == 257) break;
            if (code == 256)
            {
                // The Clear that opens the strip is not counted. A later one is early when it
                // comes with fewer than 4094 entries, which means the coder gave up the table
                // before it was full.
                if (!first && table.size() < 4094) ++earlyClears;
                // Entries 256 and 257 stay empty and only hold the places of the two control
                // codes, so that the first string added gets code 258.
                table.assign(258, {});
                for (int b = 0; b < 256; ++b) table[b].assign(1, static_cast<uint8_t>(b));
                nbits = 9;
                prev = -1;
                continue;
            }
            std::vector<uint8_t> str;
            // The control codes were dealt with above, so what is left is a single byte or a
            // string already in the table.
            if (code < 256 || (code >= 258 && static_cast<size_t>(code) < table.size()))
                str = table[code];
            else if (static_cast<size_t>(code) == table.size() && prev >= 0)
            {
                // The coder may use a string in the very step that creates it, one code before the
                // decoder can add it. Such a string is the previous one followed by its own first
                // byte. For the input "aaa" the codes are 97 and 258: at 258 the table still has
                // 258 entries, and the string is "a" plus "a".
                str = table[prev];
                str.push_back(str[0]);
            }
            else
            {
                error = "code " + std::to_string(code) + " is not in the table";
                return out;
            }
            out.insert(out.end(), str.begin(), str.end());
            // The first code after a Clear adds nothing. Each later one adds the previous string
            // extended by the first byte of the current string, so the table here runs one entry
            // behind the coder's.
            if (prev >= 0)
            {
                // Codes have at most 12 bits, so entry 4095 is the last that could ever be named.
                if (table.size() >= 4096)
                {
                    error = "the table overflows";
                    return out;
                }
                std::vector<uint8_t> entry = table[prev];
                entry.push_back(str[0]);
                table.push_back(std::move(entry));
            }
            prev = code;
            // The width grows one code early, as TIFF's LZW does: with 511 entries in the table
            // the next code is already read with 10 bits, not at 512. At 12 bits it stops growing.
            // Moving this test ahead of the push above would shift every change of width by one
            // code and garble the rest.
            if (table.size() + 1 >= (1u << nbits) && nbits < 12) ++nbits;
        }
        // The bits read, rounded up to whole bytes, must be the entire strip. After 18 bits, for
        // example, the strip must be 3 bytes long, and the low 6 bits of the third must be zero.
        if ((at + 7) / 8 != in.size())
            error = "bytes after the EndOfInformation code";
        else if (at % 8 && (in.back() & ((1u << (8 - at % 8)) - 1)))
            error = "the last byte is not padded with zeros";
        return out;
    }
} // namespace

// The LZW coder and the differencing before it, against plain references: rows
// of 8 or 16-bit samples of 1, 3 or 4 channels and of odd widths, differenced as
// sample less sample a pixel before; strips of smooth, random, constant and
// mixed content (the table filled, and cleared early when the ratio stops
// improving) decode to those rows, whether fed in one piece or row by row, and
// one coder codes strip after strip as a fresh one does.  (That the code is
// libtiff's, byte for byte, the files of the tests above show.)
TEST(imaging_tiff_lzw_strips_decode_to_the_differenced_rows)
{
    struct Case
    {
        uint32_t width, rows, channels;
        bool wide;
        int content; // 0 smooth, 1 random, 2 constant, 3 smooth then random, 4 random then constant
    };
    // From a single pixel up to rows of several thousand bytes, with odd widths among them, so
    // that rows end in the middle of whatever block size the differencing works in.
    const Case cases[] = {
        {1, 1, 1, false, 0},    {1, 7, 3, false, 1},     {2, 3, 4, true, 0},      {7, 5, 3, false, 0},
        {33, 17, 1, false, 1},  {33, 17, 4, false, 0},   {301, 40, 3, false, 0},  {301, 40, 3, true, 1},
        {1280, 17, 3, false, 0}, {1280, 17, 3, false, 1}, {1031, 31, 1, true, 0}, {640, 25, 4, true, 2},
        {4099, 16, 1, false, 2}, {2000, 12, 3, false, 3}, {2000, 12, 3, false, 4}, {999, 21, 1, true, 3},
    };
    // The generator is not started again for each case. The content is the same in every run, but
    // inserting or moving a case changes the random content of those after it.
    uint32_t seed = 12345;
    auto random = [&]() {
        // Only the upper 16 bits are used, since the low bits of such a generator repeat with
        // short periods.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    int earlyTotal = 0, failures = 0;
    // This coder lives across all the cases, while the other two ways start with a new one each
    // time. Anything Begin failed to reset from the strip before would make its code differ.
    TiffLzwEncoder reused;
    for (const Case& c : cases)
    {
        const size_t samples = size_t(c.width) * c.channels, rowBytes = samples * (c.wide ? 2 : 1);
        std::vector<uint8_t> image(rowBytes * c.rows), differenced(image.size());
        for (uint32_t y = 0; y < c.rows; ++y)
            for (size_t i = 0; i < samples; ++i)
            {
                // The mixed contents change at half the rows. Data that stops resembling what the
                // table was built from makes the ratio fall, which is what leads to an early
                // Clear.
                const bool late = y >= c.rows / 2;
                const int kind = c.content == 3 ? (late ? 1 : 0) : c.content == 4 ? (late ? 2 : 1) : c.content;
                // The smooth value stays between 10000 and 50299, so it fits 16 bits without
                // wrapping. For 8-bit samples its high byte is stored, where the slow change is.
                // Random and constant samples use the low byte, which makes the constant 0x21.
                uint32_t v = kind == 0 ? uint32_t(30000 + int(20000 * std::sin(i / 23.0) * std::cos(y / 7.0))) + random() % 300
                             : kind == 1 ? random()
                                         : 0x4321;
                if (c.wide)
                    std::memcpy(&image[y * rowBytes + 2 * i], &v, 2); // the low 16 bits, native order
                else
                    image[y * rowBytes + i] = static_cast<uint8_t>(c.content == 0 || kind == 0 ? v >> 8 : v);
            }
        // the reference difference, sample by sample
        for (uint32_t y = 0; y < c.rows; ++y)
            for (size_t i = 0; i < samples; ++i)
            {
                const uint8_t* row = &image[y * rowBytes];
                if (c.wide)
                {
                    // The subtrahend stays 0 for the first pixel of a row, which is therefore
                    // stored as it is. Elsewhere the difference wraps within the sample: 5 less 7
                    // gives 65534 here and 254 for 8 bits.
                    uint16_t a, b = 0;
                    std::memcpy(&a, row + 2 * i, 2);
                    if (i >= c.channels) std::memcpy(&b, row + 2 * (i - c.channels), 2);
                    const uint16_t d = static_cast<uint16_t>(a - b);
                    std::memcpy(&differenced[y * rowBytes + 2 * i], &d, 2);
                }
                else
                    differenced[y * rowBytes + i] = static_cast<uint8_t>(row[i] - (i >= c.channels ? row[i - c.channels] : 0));
            }
        const std::string what = "width " + std::to_string(c.width) + ", " + std::to_string(c.rows) + " rows, " +
                                 std::to_string(c.channels) + " channels, " + (c.wide ? "16" : "8") + " bits, content " +
                                 std::to_string(c.content);
        // The function under test writes to a separate buffer and is called row by row, so every
        // row starts again without a left neighbour.
        std::vector<uint8_t> rows(image.size());
        for (uint32_t y = 0; y < c.rows; ++y)
            TiffDifferenceRow(&image[y * rowBytes], &rows[y * rowBytes], samples, c.channels, c.wide);
        if (rows != differenced && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": the differenced rows are wrong");

        // The bound is computed from the number of input bytes alone, and the output buffer is
        // made exactly that large.
        const size_t bound = TiffLzwEncoder::Bound(differenced.size());
        std::vector<std::vector<uint8_t>> codes;
        // The third way feeds 1 byte, then 2, 3 and so on up to 64, and starts again at 1. The
        // last piece is cut to what is left. Codes are thereby interrupted at many different
        // places within a string.
        for (int way = 0; way < 3; ++way) // in one piece, row by row on the reused coder, in pieces of 1 to 64 bytes
        {
            TiffLzwEncoder fresh;
            TiffLzwEncoder& coder = way == 1 ? reused : fresh;
            std::vector<uint8_t> out(bound);
            // Begin, any number of Feed calls and End form one strip. The coder writes straight
            // into the buffer given here, so it has to stay in place until End has returned.
            coder.Begin(out.data());
            if (way == 0)
                coder.Feed(differenced.data(), differenced.size());
            else if (way == 1)
                for (uint32_t y = 0; y < c.rows; ++y) coder.Feed(&differenced[y * rowBytes], rowBytes);
            else
                for (size_t at = 0, k = 1; at < differenced.size(); at += k, k = k % 64 + 1)
                    coder.Feed(&differenced[at], std::min(k, differenced.size() - at));
            const size_t size = coder.End();
            // At least 8 bytes of the bound must remain unused by the finished strip, not merely
            // none be exceeded.
            if (size + 8 > bound && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": the strip runs past its bound");
            // The smaller of the two sizes keeps a wrong result from lengthening the buffer with
            // zeros.
            out.resize(std::min(size, out.size()));
            codes.push_back(out);
        }
        // This comparison comes before the decoding, which then needs to be done for the first way
        // only.
        if ((codes[1] != codes[0] || codes[2] != codes[0]) && failures++ < 20)
            unit::Fail(__FILE__, __LINE__, what + ": the code depends on how the bytes are fed");
        std::string error;
        int early = 0;
        const std::vector<uint8_t> decoded = LzwDecode(codes[0], error, early);
        earlyTotal += early;
        if (!error.empty() && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": " + error);
        // Compared with the reference differences and not with the coder's input rows, although
        // the two are equal when the check above has passed.
        if (decoded != differenced && failures++ < 20) unit::Fail(__FILE__, __LINE__, what + ": the strip decodes to other bytes");
    }
    CHECK_EQ(failures, 0);
    // Guards the test itself: if no strip in the list led to an early Clear, that part of the
    // coder would have gone unchecked without any failure.
    CHECK(earlyTotal > 0); // the table cleared when the ratio stopped improving
}

// LZW files saved on several threads at once, each file's strips spread over the
// pool: coders are taken and given back by many threads together, and every
// file is the one saved alone.
TEST(imaging_tiff_lzw_files_saved_on_several_threads_at_once)
{
    TempDir dir;
    // The images are made once and only read afterwards, so the threads can share them without
    // locking.
    const Buf images[] = {FilterMix(PixelFormat_RGB8, 640, 480, 0), FilterMix(PixelFormat_Mono8, 1001, 333, 0),
                          FilterMix(PixelFormat_Mono16, 300, 200, 2), FilterMix(PixelFormat_BGR8, 129, 101, 3)};
    const size_t kinds = sizeof images / sizeof images[0];
    std::vector<std::vector<uint8_t>> alone;
    for (size_t i = 0; i < kinds; ++i)
    {
        const std::string path = dir / ("alone" + std::to_string(i));
        // These saves happen before any of the test's own threads exist. Their bytes are the
        // expected result for every save that follows.
        SaveImageFile(images[i].cv(), path.c_str(), TiffOptions());
        alone.push_back(Slurp(path));
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 12; ++k)
            {
                // Threads 0 to 3 start on different images and threads 4 and 5 on the same ones as
                // 0 and 1. Strips of unlike size and content are thus coded at the same moment,
                // and so are strips of the same picture.
                const size_t i = static_cast<size_t>(t + k) % kinds;
                // The thread and round numbers make each path unique, so no two saves ever write
                // to one file.
                const std::string path = dir / ("t" + std::to_string(t) + "-" + std::to_string(k));
                // An exception that left the thread's function would end the whole process. It is
                // counted as a failure instead, and the thread carries on with its next file.
                try
                {
                    SaveImageFile(images[i].cv(), path.c_str(), TiffOptions());
                    if (Slurp(path) != alone[i]) ++failures;
                }
                catch (...)
                {
                    ++failures;
                }
                std::remove(path.c_str());
            }
        });
    // All threads have to end before the counter is read, and before the images, the expected
    // bytes and the directory they use are destroyed.
    for (std::thread& t : threads) t.join();
    CHECK_EQ(failures.load(), 0);
}
