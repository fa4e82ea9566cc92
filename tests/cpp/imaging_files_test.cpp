// Image files: every format written, read back and compared.
#include <cstdlib>

#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

namespace
{
    // 7 x 5 RGB8 image with smooth colours (JPEG-friendly), odd width for row padding.
    Buf ColourImage()
    {
        Buf b(PixelFormat_RGB8, 7, 5);
        for (uint32_t y = 0; y < 5; ++y)
            for (uint32_t x = 0; x < 7; ++x)
            {
                // Rows are 7 * 3 = 21 bytes, not a multiple of four, so BMP has to pad them to 24.
                // The channels stay between 40 and 160, so the casts do not wrap.
                uint8_t* p = &b.bytes[(y * 7 + x) * 3];
                p[0] = static_cast<uint8_t>(40 + 20 * x);
                p[1] = static_cast<uint8_t>(60 + 25 * y);
                p[2] = static_cast<uint8_t>(150 - 5 * x - 5 * y);
            }
        return b;
    }

    // Starts from a 16-bit ramp so that deeper formats get meaningful low bits. The last sample is
    // 34 * 1871 + 300 = 63914, still below 0xFFFF, which becomes 249 in Mono8 and 3994 in Mono12.
    Buf GreyImage(PixelFormatEnums f = PixelFormat_Mono8)
    {
        Buf b(PixelFormat_Mono16, 7, 5);
        for (uint32_t i = 0; i < 35; ++i) b.set16(i, static_cast<uint16_t>((i * 1871u + 300u) & 0xFFFF));
        return Converted(b, f);
    }

    // Samples of an image as a file would hold them at `channels` per pixel and `bits`.
    std::vector<uint16_t> Expected(const Buf& b, PixelFormatEnums as, uint32_t shiftTo = 0)
    {
        Buf c = Converted(b, as);
        const PixelFormatInfo& f = GetPixelFormatInfo(as);
        std::vector<uint16_t> out;
        const size_t n = static_cast<size_t>(c.g.width) * c.g.height * f.numChannels;
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t v = f.bitsPerComponent > 8 ? c.u16(i) : c.bytes[i];
            // A nonzero shiftTo moves samples to the top of a wider file depth: the 12-bit 0xF9A
            // with shiftTo 16 gives 0xF9A0. It must not be smaller than the format's own depth, or
            // the shift count would be invalid.
            out.push_back(static_cast<uint16_t>(shiftTo ? v << (shiftTo - f.bitsPerComponent) : v));
        }
        return out;
    }

    int MaxDiff(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
    {
        // 16-bit samples differ by at most 65535, so this value makes a wrong sample count fail at
        // any tolerance in use.
        if (a.size() != b.size()) return 1 << 30;
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return worst;
    }

    // The size 7 x 5 is built in, so this serves images of that size alone. The shape is checked
    // first, and a mismatch returns early because comparing samples would then say nothing more.
    void CheckRead(const std::string& path, uint32_t channels, uint32_t bits, const std::vector<uint16_t>& want, int tolerance,
                   const char* what)
    {
        DecodedImage d = ReadImageFile(path.c_str());
        if (d.width != 7 || d.height != 5 || d.channels != channels || d.bitsPerSample != bits)
        {
            unit::Fail(__FILE__, __LINE__,
                       std::string(what) + ": read " + std::to_string(d.width) + "x" + std::to_string(d.height) + "x" +
                           std::to_string(d.channels) + " at " + std::to_string(d.bitsPerSample) + " bits");
            return;
        }
        int diff = MaxDiff(d.samples, want);
        if (diff > tolerance) unit::Fail(__FILE__, __LINE__, std::string(what) + ": off by " + std::to_string(diff));
    }
} // namespace

TEST(imaging_files_netpbm_bmp_png_round_trips)
{
    TempDir dir;
    const Buf rgb = ColourImage(), grey = GreyImage(), grey12 = GreyImage(PixelFormat_Mono12);
    Buf rgba = Converted(rgb, PixelFormat_RGBa8);
    // The conversion filled alpha with 255. Values from 0 to 238 tell a channel that was kept from
    // one written as opaque.
    for (size_t i = 0; i < 35; ++i) rgba.bytes[4 * i + 3] = static_cast<uint8_t>(i * 7);

    PgmOptions ascii;
    ascii.binaryFile = false;
    PpmOptions asciiPpm;
    asciiPpm.binaryFile = false;
    SaveImageFile(grey.cv(), (dir / "g.pgm").c_str(), PGM);
    CheckRead(dir / "g.pgm", 1, 8, Expected(grey, PixelFormat_Mono8), 0, "PGM");
    // PGM records its own maximum value, here 4095, so 12-bit samples are expected unshifted
    // although the reader reports 16 bits.
    SaveImageFile(grey12.cv(), (dir / "g12.pgm").c_str(), ascii);
    CheckRead(dir / "g12.pgm", 1, 16, Expected(grey12, PixelFormat_Mono12), 0, "ASCII PGM, 12 bits");
    CHECK_EQ(ReadImageFile((dir / "g12.pgm").c_str()).maxValue, 4095u);
    CHECK_EQ(int(Slurp(dir / "g12.pgm")[1]), int('2')); // P2
    SaveImageFile(rgb.cv(), (dir / "c.ppm").c_str(), PpmOptions());
    CheckRead(dir / "c.ppm", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "PPM");
    SaveImageFile(grey.cv(), (dir / "g.ppm").c_str(), asciiPpm);
    CheckRead(dir / "g.ppm", 3, 8, Expected(grey, PixelFormat_RGB8), 0, "ASCII PPM of grey");

    SaveImageFile(grey.cv(), (dir / "g.bmp").c_str(), FROM_FILE_EXT);
    CheckRead(dir / "g.bmp", 1, 8, Expected(grey, PixelFormat_Mono8), 0, "BMP grey");
    SaveImageFile(rgb.cv(), (dir / "c.bmp").c_str(), BmpOptions());
    CheckRead(dir / "c.bmp", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "BMP colour");
    BmpOptions indexed;
    indexed.indexedColor_8bit = true;
    SaveImageFile(rgb.cv(), (dir / "i.bmp").c_str(), indexed);
    // Two bits of blue give four levels; spread evenly over 0 to 255 they lie 85 apart, so the
    // nearest is at most 42.5 away, which the tolerance of 43 allows.
    CheckRead(dir / "i.bmp", 3, 8, Expected(rgb, PixelFormat_RGB8), 43, "BMP 3-3-2 palette");
    // The bit count follows the 14-byte file header and 14 bytes of the info header, at offset 28.
    CHECK_EQ(int(Slurp(dir / "i.bmp")[28]), 8); // 8 bits per pixel

    SaveImageFile(grey.cv(), (dir / "g.png").c_str(), PNG);
    CheckRead(dir / "g.png", 1, 8, Expected(grey, PixelFormat_Mono8), 0, "PNG grey");
    SaveImageFile(grey12.cv(), (dir / "g12.png").c_str(), PNG);
    // PNG has no 12-bit depth, so the samples are expected shifted up to 16 bits, unlike in the
    // PGM above.
    CheckRead(dir / "g12.png", 1, 16, Expected(grey12, PixelFormat_Mono12, 16), 0, "PNG 12 bits");
    SaveImageFile(rgba.cv(), (dir / "a.png").c_str(), PngOptions());
    CheckRead(dir / "a.png", 4, 8, Expected(rgba, PixelFormat_RGBa8), 0, "PNG with alpha");
    PngOptions png;
    png.interlaced = true;
    png.compressionLevel = 0;
    SaveImageFile(rgb.cv(), (dir / "i.png").c_str(), png);
    CheckRead(dir / "i.png", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "PNG interlaced, level 0");
    // The 8-byte signature, the chunk's length and type, the two dimensions and four single-byte
    // fields come first: 8 + 8 + 8 + 4 = 28.
    CHECK_EQ(int(Slurp(dir / "i.png")[28]), 1); // interlace method in IHDR
    png.interlaced = false;
    png.compressionLevel = 4000; // acts as 9
    SaveImageFile(rgb.cv(), (dir / "n.png").c_str(), png);
    CheckRead(dir / "n.png", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "PNG level 9");
    // Level 0 stores the data uncompressed, so a smaller file shows that the out-of-range level
    // still compressed.
    CHECK(Slurp(dir / "n.png").size() < Slurp(dir / "i.png").size());
}

TEST(imaging_files_jpeg_tiff_jpeg2000_round_trips)
{
    TempDir dir;
    const Buf rgb = ColourImage(), grey = GreyImage(), grey12 = GreyImage(PixelFormat_Mono12);

    JpegOptions jpeg;
    jpeg.quality = 100;
    SaveImageFile(rgb.cv(), (dir / "c.jpg").c_str(), jpeg);
    CheckRead(dir / "c.jpg", 3, 8, Expected(rgb, PixelFormat_RGB8), 6, "JPEG quality 100");
    jpeg.progressive = true;
    jpeg.quality = 0; // acts as 1
    SaveImageFile(rgb.cv(), (dir / "p.jpg").c_str(), jpeg);
    // A tolerance of 255 accepts any 8-bit samples, so this checks the shape; the size comparison
    // below shows that the low quality took effect.
    CheckRead(dir / "p.jpg", 3, 8, Expected(rgb, PixelFormat_RGB8), 255, "JPEG progressive");
    CHECK(Slurp(dir / "p.jpg").size() < Slurp(dir / "c.jpg").size());
    std::vector<uint8_t> prog = Slurp(dir / "p.jpg");
    bool sof2 = false;
    // 0xFF 0xC2 marks a progressive frame. Within scan data 0xFF is followed by a stuffed zero or
    // a restart marker, so the scans cannot produce the pair. Writing i + 1 < size() avoids an
    // underflow on an empty file.
    for (size_t i = 0; i + 1 < prog.size(); ++i) sof2 = sof2 || (prog[i] == 0xFF && prog[i + 1] == 0xC2);
    CHECK(sof2);
    SaveImageFile(grey.cv(), (dir / "g.jpeg").c_str(), FROM_FILE_EXT);
    CheckRead(dir / "g.jpeg", 1, 8, Expected(grey, PixelFormat_Mono8), 40, "JPEG grey, quality 75");

    struct TiffCase
    {
        int compression;
        // False for lossy compression, where the colour samples may be off by up to 12.
        bool exact;
    };
    const TiffCase tiffs[] = {{TIFFOption::NONE, true},          {TIFFOption::PACKBITS, true},
                              {TIFFOption::DEFLATE, true},       {TIFFOption::ADOBE_DEFLATE, true},
                              {TIFFOption::LZW, true},           {TIFFOption::JPEG, false}};
    for (const TiffCase& t : tiffs)
    {
        TiffOptions o;
        o.compression = t.compression;
        std::string p = dir / ("c" + std::to_string(t.compression) + ".tif");
        SaveImageFile(rgb.cv(), p.c_str(), o);
        CheckRead(p, 3, 8, Expected(rgb, PixelFormat_RGB8), t.exact ? 0 : 12,
                  ("TIFF compression " + std::to_string(t.compression)).c_str());
        std::string p12 = dir / ("g" + std::to_string(t.compression) + ".tiff");
        // The 12-bit image is written with each compression in the table, but read back for the
        // exact ones alone; with JPEG the save just has to succeed.
        SaveImageFile(grey12.cv(), p12.c_str(), o);
        if (t.exact) CheckRead(p12, 1, 16, Expected(grey12, PixelFormat_Mono12, 16), 0, "TIFF 12 bits");
    }
    for (int fax : {int(TIFFOption::CCITTFAX3), int(TIFFOption::CCITTFAX4)})
    {
        TiffOptions o;
        o.compression = fax;
        std::string p = dir / ("f" + std::to_string(fax) + ".tif");
        SaveImageFile(grey.cv(), p.c_str(), o);
        std::vector<uint16_t> want = Expected(grey, PixelFormat_Mono8);
        // Fax compression stores one bit per pixel, so grey is split at the middle: 127 becomes 0
        // and 128 becomes 1.
        for (auto& v : want) v = v >= 128 ? 1 : 0;
        CheckRead(p, 1, 1, want, 0, "TIFF fax");
    }
    SaveImageFile(rgb.cv(), (dir / "default.tif").c_str(), TIFF);
    CheckRead(dir / "default.tif", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "TIFF default (LZW)");

    Jpeg2Options lossless;
    lossless.quality = 1;
    SaveImageFile(grey12.cv(), (dir / "g12.jp2").c_str(), lossless);
    // JPEG 2000 can hold 12 bits as they are, so the depth is expected as 12 and the samples
    // unshifted.
    CheckRead(dir / "g12.jp2", 1, 12, Expected(grey12, PixelFormat_Mono12), 0, "JPEG 2000 lossless, 12 bits");
    SaveImageFile(rgb.cv(), (dir / "c.j2k").c_str(), lossless);
    CheckRead(dir / "c.j2k", 3, 8, Expected(rgb, PixelFormat_RGB8), 0, "JPEG 2000 codestream");
    // A bare codestream opens with a marker, whose first byte is 0xFF; a JP2 file opens with a box
    // length instead.
    CHECK_EQ(int(Slurp(dir / "c.j2k")[0]), 0xFF);
    SaveImageFile(rgb.cv(), (dir / "c.jp2").c_str(), JPEG2000); // quality 16: ratio 16
    CheckRead(dir / "c.jp2", 3, 8, Expected(rgb, PixelFormat_RGB8), 40, "JPEG 2000 default");
}

TEST(imaging_files_raw_bayer_and_content_rules)
{
    TempDir dir;
    // raw: rows without padding, whatever the format
    Buf packed(PixelFormat_Mono12p, 3, 2, 4, 0x5A);
    // Three 12-bit pixels take 36 bits, rounded up to 5 bytes, so two rows make 10. With the 4
    // padding bytes per row the file would have 18.
    SaveImageFile(packed.cv(), (dir / "p.raw").c_str(), FROM_FILE_EXT);
    CHECK(Slurp(dir / "p.raw") == std::vector<uint8_t>(10, 0x5A));
    Buf f32(PixelFormat_Mono32f, 2, 1, 0, 0x41);
    SaveImageFile(f32.cv(), (dir / "f.raw").c_str(), RAW);
    CHECK_EQ(Slurp(dir / "f.raw").size(), static_cast<size_t>(8));

    // Bayer: PGM keeps the mosaic, PNG gets colour
    Buf bayer(PixelFormat_BayerRG8, 7, 5);
    for (size_t i = 0; i < bayer.bytes.size(); ++i) bayer.bytes[i] = static_cast<uint8_t>(i * 5);
    SaveImageFile(bayer.cv(), (dir / "b.pgm").c_str(), PGM);
    std::vector<uint16_t> raw(bayer.bytes.begin(), bayer.bytes.end());
    CheckRead(dir / "b.pgm", 1, 8, raw, 0, "Bayer PGM");
    SaveImageFile(bayer.cv(), (dir / "b.png").c_str(), PNG, BILINEAR);
    // The expected colours use the algorithm that was passed to the save, so a different kernel
    // inside the writer would show.
    CheckRead(dir / "b.png", 3, 8, Expected(Converted(bayer, PixelFormat_RGB8, BILINEAR), PixelFormat_RGB8), 0, "Bayer PNG");
    // colour to PGM is its luma; YUV files are written as colour
    Buf rgb = ColourImage();
    SaveImageFile(rgb.cv(), (dir / "l.pgm").c_str(), PGM);
    CheckRead(dir / "l.pgm", 1, 8, Expected(rgb, PixelFormat_Mono8), 0, "colour PGM");
    Buf yuv = Converted(rgb, PixelFormat_YCbCr8);
    SaveImageFile(yuv.cv(), (dir / "y.ppm").c_str(), PPM);
    // The reference is made from the YUV image, not the RGB one: the first conversion already
    // rounded the colours, and the tolerance is 0.
    CheckRead(dir / "y.ppm", 3, 8, Expected(yuv, PixelFormat_RGB8), 0, "YUV PPM");
}

TEST(imaging_files_errors_and_paths)
{
    using namespace Corvantis;
    TempDir dir;
    Buf grey = GreyImage();
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "x.jpg").c_str(), JPEG12_C), CORVANTIS_ERR_NOT_AVAILABLE);
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "x.gif").c_str(), FROM_FILE_EXT), CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "noext").c_str(), FROM_FILE_EXT), CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "x.png").c_str(), static_cast<ImageFileFormat>(42)),
                      CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), nullptr, PNG), CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), "", PNG), CORVANTIS_ERR_INVALID_PARAMETER);
    TiffOptions bad;
    bad.compression = 0;
    CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "x.tif").c_str(), bad), CORVANTIS_ERR_INVALID_PARAMETER);
    // A refused option must not leave an empty or partial file behind.
    CHECK(!FileExists(dir / "x.tif"));
    // The directory does not exist, so each format's writer has to report the failed open with the
    // same code.
    for (ImageFileFormat f : {PGM, PPM, BMP, JPEG, JPEG2000, TIFF, PNG, RAW})
        CHECK_THROWS_CODE(SaveImageFile(grey.cv(), (dir / "missing/x.img").c_str(), f), CORVANTIS_ERR_IO);
    Buf f32(PixelFormat_Mono32f, 2, 2);
    // Floating-point pixels have no PNG form, though RAW accepted them above, since it copies
    // bytes without converting.
    CHECK_THROWS_CODE(SaveImageFile(f32.cv(), (dir / "f.png").c_str(), PNG), CORVANTIS_ERR_IM_NOT_SUPPORTED);
    ConstView shortView = grey.cv();
    // The image needs 35 bytes. Both the converting path (PNG) and the copying path (RAW) must
    // notice the short view.
    shortView.size = 10;
    CHECK_THROWS_CODE(SaveImageFile(shortView, (dir / "s.png").c_str(), PNG), CORVANTIS_ERR_BUFFER_TOO_SMALL);
    CHECK_THROWS_CODE(SaveImageFile(shortView, (dir / "s.raw").c_str(), RAW), CORVANTIS_ERR_BUFFER_TOO_SMALL);
    CHECK(!FileExists(dir / "s.raw"));

    // the name is a path and nothing else
    const std::string odd = dir / "a b;$(touch pwned)|%s%n.png";
    // The name holds shell syntax and printf conversions; it has to reach the file system
    // unchanged.
    SaveImageFile(grey.cv(), odd.c_str(), FROM_FILE_EXT);
    CHECK(FileExists(odd));
    // A command run through a shell would create its file in the working directory, so that place
    // is checked as well.
    CHECK(!FileExists(dir / "pwned") && !FileExists("pwned"));
    const std::string tiffOdd = dir / "r+w%s.tif";
    SaveImageFile(grey.cv(), tiffOdd.c_str(), TIFF);
    // Reading it back by the same name shows that neither "r+w" nor "%s" was taken as an open mode
    // or a format.
    CHECK_EQ(ReadImageFile(tiffOdd.c_str()).width, 7u);
}
