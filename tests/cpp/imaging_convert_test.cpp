// Pixel format conversion: packing, depth, colour order, YUV and demosaicing.
#include <cstdlib>
#include <cstring>

#include "Image.h"
#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

namespace
{
    // The state is passed by reference and moves on with each call, so one start value gives one
    // fixed sequence and a failing image can be made again.
    uint32_t Lcg(uint32_t& s)
    {
        s = s * 1664525u + 1013904223u;
        // With arithmetic modulo 2^32 the low bits of the state repeat after a few steps, the
        // lowest one simply alternating, so they are dropped. The 24 bits left still cover a
        // 16-bit sample.
        return s >> 8;
    }

    // An image of random components of its format's depth, in its unpacked form.
    Buf RandomUnpacked(PixelFormatEnums f, uint32_t w, uint32_t h, uint32_t seed)
    {
        // seed is a copy here, so the caller's variable does not move; tests that want several
        // different images pass seed++.
        const PixelFormatInfo& fi = GetPixelFormatInfo(f);
        Buf b(f, w, h);
        const size_t n = static_cast<size_t>(w) * h * fi.numChannels;
        for (size_t i = 0; i < n; ++i)
        {
            // For 10 bits the mask is (1 << 10) - 1 = 0x3FF. Samples must stay within their depth:
            // excess bits would be clamped by a conversion, and a round trip could not give them
            // back.
            uint32_t v = Lcg(seed) & ((1u << fi.bitsPerComponent) - 1u);
            if (fi.bitsPerComponent > 8)
                b.set16(i, static_cast<uint16_t>(v));
            else
                b.bytes[i] = static_cast<uint8_t>(v);
        }
        return b;
    }

    // Copies MinRowBytes of each row and steps by the stride, which leaves the padding out, so
    // images with different strides can be compared. A 3-pixel RGB8 row padded by 4 bytes has a
    // stride of 13, of which 9 bytes are taken.
    std::vector<uint8_t> Pixels(const Buf& b)
    {
        std::vector<uint8_t> out;
        const size_t row = MinRowBytes(b.g.format, b.g.width);
        for (uint32_t y = 0; y < b.g.height; ++y)
            out.insert(out.end(), b.bytes.begin() + y * b.g.Stride(), b.bytes.begin() + y * b.g.Stride() + row);
        return out;
    }

    // A Bayer image whose red, green and blue sites hold one value each.
    Buf FlatMosaic(PixelFormatEnums f, uint32_t w, uint32_t h, uint16_t r, uint16_t g, uint16_t b)
    {
        // Works for unpacked formats: one byte or one 16-bit word is written per site at index y *
        // w + x, which also relies on rows without padding. A packed mosaic is made by converting
        // the result.
        const PixelFormatInfo& fi = GetPixelFormatInfo(f);
        Buf m(f, w, h);
        const uint16_t v[3] = {r, g, b};
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                // For the RG order the colour index follows from the parities: both even is red
                // (0), both odd is blue (2), mixed is green (1). The -1 sends the other orders to
                // the tables below.
                int c = Corvantis::Imaging::FindPixelFormat(f)->bayer == BayerPattern::RG
                            ? ((x & 1) + (y & 1) == 0 ? 0 : ((x & 1) && (y & 1) ? 2 : 1))
                            : -1;
                if (c < 0)
                {
                    // colour of the site from the pattern's first row
                    static const int first[5][2] = {{1, 1}, {1, 0}, {0, 1}, {1, 2}, {2, 1}};
                    // Both tables are indexed by the numeric value of the pattern, then by the
                    // parity of x. Entries 1 to 4 read GR, RG, GB, BG, so they depend on the
                    // enumerators having that order. Entry 3, for example, gives green, blue on
                    // even rows and red, green on odd ones.
                    static const int second[5][2] = {{1, 1}, {2, 1}, {1, 2}, {0, 1}, {1, 0}};
                    int p = static_cast<int>(fi.bayer);
                    c = (y & 1) ? second[p][x & 1] : first[p][x & 1];
                }
                size_t i = static_cast<size_t>(y) * w + x;
                if (fi.bitsPerComponent > 8)
                    m.set16(i, v[c]);
                else
                    m.bytes[i] = static_cast<uint8_t>(v[c]);
            }
        return m;
    }
} // namespace

// Pins the bit layouts to values worked out by hand. A round trip alone would also pass if packing
// and unpacking shared the same wrong layout.
TEST(imaging_convert_packed_layouts_hand_values)
{
    Buf m12(PixelFormat_Mono12, 2, 1);
    // Mono12p fills bits from the lowest up: 0x123 gives 0x23 and leaves its 0x1 for the next
    // byte, where the 0x6 of 0x456 joins it as 0x61. Mono12Packed puts the top eight bits in the
    // outer bytes, 0x12 and 0x45, and both low nibbles in the middle one, 0x63.
    m12.set16(0, 0x123);
    m12.set16(1, 0x456);
    CHECK(Pixels(Converted(m12, PixelFormat_Mono12p)) == (std::vector<uint8_t>{0x23, 0x61, 0x45}));
    CHECK(Pixels(Converted(m12, PixelFormat_Mono12Packed)) == (std::vector<uint8_t>{0x12, 0x63, 0x45}));

    Buf m10(PixelFormat_Mono10, 4, 1);
    const uint16_t v10[4] = {0x3FF, 0x001, 0x155, 0x2AA};
    // Four samples fill five bytes. The second byte joins the top two bits of 0x3FF (3) with 0x001
    // << 2 (4) to 0x07; the fourth joins 0x155 >> 4 = 0x15 with the low two bits of 0x2AA, placed
    // at the top (0x80), to 0x95.
    for (int i = 0; i < 4; ++i) m10.set16(i, v10[i]);
    CHECK(Pixels(Converted(m10, PixelFormat_Mono10p)) == (std::vector<uint8_t>{0xFF, 0x07, 0x50, 0x95, 0xAA}));
    Buf two(PixelFormat_Mono10, 2, 1);
    // The outer bytes carry the top eight bits, 0xFF and 0x00. The middle one holds the low two
    // bits of the first sample in bits 0-1 and those of the second in bits 4-5: 0x03 + 0x10 =
    // 0x13.
    two.set16(0, 0x3FF);
    two.set16(1, 0x001);
    CHECK(Pixels(Converted(two, PixelFormat_Mono10Packed)) == (std::vector<uint8_t>{0xFF, 0x13, 0x00}));
}

TEST(imaging_convert_packed_round_trips)
{
    const PixelFormatEnums pairs[][2] = {
        {PixelFormat_Mono12, PixelFormat_Mono12p},       {PixelFormat_Mono12, PixelFormat_Mono12Packed},
        {PixelFormat_Mono10, PixelFormat_Mono10p},       {PixelFormat_Mono10, PixelFormat_Mono10Packed},
        {PixelFormat_BayerRG12, PixelFormat_BayerRG12p}, {PixelFormat_BayerGR12, PixelFormat_BayerGR12Packed},
        {PixelFormat_BayerBG10, PixelFormat_BayerBG10p}, {PixelFormat_BayerGB10, PixelFormat_BayerGB10Packed},
        {PixelFormat_RGB10, PixelFormat_RGB10p},         {PixelFormat_BGRa12, PixelFormat_BGRa12p},
    };
    uint32_t seed = 7;
    // The widths include rows that end inside a packing group: one 12-bit sample takes a byte and
    // a half, and five 10-bit samples take 50 bits, so the last byte is partly used.
    for (auto& p : pairs)
        for (uint32_t w : {1u, 2u, 5u, 8u})
        {
            Buf a = RandomUnpacked(p[0], w, 3, seed++);
            Buf packed = Converted(a, p[1], DEFAULT, 3); // padded rows
            // Unpacking has to step over the three padding bytes; a stride mistake would shift the
            // second and third rows.
            Buf back = Converted(packed, p[0]);
            if (Pixels(back) != Pixels(a))
                unit::Fail(__FILE__, __LINE__, std::string("round trip through ") + GetPixelFormatInfo(p[1]).name +
                                                    " width " + std::to_string(w));
        }
}

// Depth changes behave as shifts: going down keeps the top bits, going up fills with zeros, so
// 0xAB becomes 0xAB0 and not the bit-repeating 0xABA.
TEST(imaging_convert_depth_and_clamping)
{
    Buf m16(PixelFormat_Mono16, 1, 1);
    m16.set16(0, 0x1234);
    CHECK_EQ(int(Converted(m16, PixelFormat_Mono8).bytes[0]), 0x12);
    CHECK_EQ(Converted(m16, PixelFormat_Mono12).u16(0), 0x123);
    Buf m8(PixelFormat_Mono8, 1, 1, 0, 0xAB);
    CHECK_EQ(Converted(m8, PixelFormat_Mono12).u16(0), 0xAB0);
    CHECK_EQ(Converted(m8, PixelFormat_Mono16).u16(0), 0xAB00);
    // bits above a 12-bit sample's depth are clamped, never carried into the result
    Buf dirty(PixelFormat_Mono12, 1, 1);
    // 0xF123 is above 0xFFF, so it becomes 0xFFF and then 0xFFF0 at 16 bits; masking the high
    // nibble off would give 0x1230. In Mono12p the single sample fills a byte and a half and the
    // spare nibble is zero.
    dirty.set16(0, 0xF123);
    CHECK_EQ(Converted(dirty, PixelFormat_Mono16).u16(0), 0xFFF0);
    CHECK(Pixels(Converted(dirty, PixelFormat_Mono12p)) == (std::vector<uint8_t>{0xFF, 0x0F}));
}

TEST(imaging_convert_colour_orders_alpha_and_grey)
{
    // The second pixel's luma is 0.299 * 10 + 0.587 * 200 + 0.114 * 30 = 123.81 and is expected as
    // 124, so luma is rounded, not cut off.
    Buf rgb(PixelFormat_RGB8, 2, 1, std::vector<uint8_t>{255, 0, 0, 10, 200, 30});
    CHECK(Pixels(Converted(rgb, PixelFormat_BGR8)) == (std::vector<uint8_t>{0, 0, 255, 30, 200, 10}));
    CHECK(Pixels(Converted(rgb, PixelFormat_BGRa8)) == (std::vector<uint8_t>{0, 0, 255, 255, 30, 200, 10, 255}));
    CHECK(Pixels(Converted(rgb, PixelFormat_Mono8)) == (std::vector<uint8_t>{76, 124})); // BT.601 luma
    Buf rgb16 = Converted(rgb, PixelFormat_RGB16);
    CHECK_EQ(rgb16.u16(0), 0xFF00);
    // Index 4 is the green of the second pixel: 200 is 0xC8, shifted up to 0xC800.
    CHECK_EQ(rgb16.u16(4), 0xC800);

    // Alpha depends on both formats: it is filled with 255 when the source has none, as above,
    // carried over when both have it, and dropped when the target has none.
    Buf rgba(PixelFormat_RGBa8, 1, 1, std::vector<uint8_t>{1, 2, 3, 9});
    CHECK(Pixels(Converted(rgba, PixelFormat_BGRa8)) == (std::vector<uint8_t>{3, 2, 1, 9}));
    CHECK(Pixels(Converted(rgba, PixelFormat_RGB8)) == (std::vector<uint8_t>{1, 2, 3}));
    Buf rgba10 = Converted(rgba, PixelFormat_RGBa10);
    // Alpha changes depth like a colour sample: 9 becomes 36 at 10 bits.
    CHECK_EQ(rgba10.u16(3), 9 << 2);

    Buf grey(PixelFormat_Mono8, 2, 1, std::vector<uint8_t>{7, 250});
    CHECK(Pixels(Converted(grey, PixelFormat_RGB8Packed)) == (std::vector<uint8_t>{7, 7, 7, 250, 250, 250}));
}

TEST(imaging_convert_yuv_values_orders_and_round_trips)
{
    // For red in full range, Cb is 128 - 0.564 * 76.2 = 85, and Cr comes to 255.5, which has to be
    // held at 255; as a wrapped byte it would turn into 0.
    Buf rgb(PixelFormat_RGB8, 2, 1, std::vector<uint8_t>{255, 0, 0, 10, 200, 30});
    CHECK(Pixels(Converted(rgb, PixelFormat_YCbCr8)) == (std::vector<uint8_t>{76, 85, 255, 124, 75, 47}));
    CHECK(Pixels(Converted(rgb, PixelFormat_YCbCr8_CbYCr)) == (std::vector<uint8_t>{85, 76, 255, 75, 124, 47}));
    CHECK(Pixels(Converted(rgb, PixelFormat_YUV8_UYV)) == (std::vector<uint8_t>{85, 76, 255, 75, 124, 47}));
    Buf red(PixelFormat_RGB8, 1, 1, std::vector<uint8_t>{255, 0, 0});
    // This format uses the limited range: red gives a luma of 16 + 219 * 0.2126 = 62.6, expected
    // as 63, while Cr reaches its upper end, 240.
    CHECK(Pixels(Converted(red, PixelFormat_YCbCr709_8_CbYCr)) == (std::vector<uint8_t>{102, 63, 240}));
    // White and black mark the two ends of the limited luma range, 235 and 16; both have the
    // neutral chroma 128.
    Buf bw(PixelFormat_RGB8, 2, 1, std::vector<uint8_t>{255, 255, 255, 0, 0, 0});
    CHECK(Pixels(Converted(bw, PixelFormat_YCbCr601_8_CbYCr)) == (std::vector<uint8_t>{128, 235, 128, 128, 16, 128}));

    // sample orders of the subsampled formats
    Buf grey(PixelFormat_Mono8, 4, 1, std::vector<uint8_t>{100, 100, 50, 50});
    // Grey makes the chroma bytes 128, so the places of the luma samples stand out: YUV422_8
    // starts with luma, the UYVY order with chroma, and the 4:1:1 formats put four pixels into six
    // bytes.
    CHECK(Pixels(Converted(grey, PixelFormat_YUV422_8)) == (std::vector<uint8_t>{100, 128, 100, 128, 50, 128, 50, 128}));
    CHECK(Pixels(Converted(grey, PixelFormat_YUV422_8_UYVY)) == (std::vector<uint8_t>{128, 100, 128, 100, 128, 50, 128, 50}));
    CHECK(Pixels(Converted(grey, PixelFormat_YCbCr411_8)) == (std::vector<uint8_t>{100, 100, 128, 50, 50, 128}));
    CHECK(Pixels(Converted(grey, PixelFormat_YUV411Packed)) == (std::vector<uint8_t>{128, 100, 100, 128, 50, 50}));
    // a partial last group repeats the last pixel
    Buf odd(PixelFormat_Mono8, 3, 1, std::vector<uint8_t>{10, 20, 30});
    CHECK(Pixels(Converted(odd, PixelFormat_YCbCr422_8)) == (std::vector<uint8_t>{10, 128, 20, 128, 30, 128, 30, 128}));
    // The width stays 3 through both conversions, so the repeated 30 that completes the second
    // pair must not come back as a fourth pixel.
    CHECK(Pixels(Converted(Converted(odd, PixelFormat_YCbCr422_8), PixelFormat_Mono8)) == (std::vector<uint8_t>{10, 20, 30}));

    // decoding: chroma shared by a pair, colours back within rounding
    const PixelFormatEnums yuv[] = {PixelFormat_YCbCr8,          PixelFormat_YCbCr422_8,      PixelFormat_YUV422Packed,
                                    PixelFormat_YCbCr601_8_CbYCr, PixelFormat_YCbCr709_8_CbYCr, PixelFormat_YCbCr10_CbYCr,
                                    PixelFormat_YCbCr422_10,     PixelFormat_YCbCr411_8_CbYYCrYY, PixelFormat_YCbCr601_422_10p};
    // Each colour covers four neighbouring pixels starting at x = 0 or x = 4, in line with the
    // groups of two or four pixels that share chroma. Subsampling therefore loses nothing, and
    // what remains to measure is rounding.
    std::vector<uint8_t> px;
    for (int i = 0; i < 8; ++i) // four colours, each on four neighbouring pixels
        for (int k = 0; k < 4; ++k)
        {
            // Red runs from 30 to 180, green from 200 down to 80 and blue from 90 to 130, away
            // from 0 and 255, so clamping does not hide an error.
            px.push_back(static_cast<uint8_t>(30 + 50 * (i % 4)));
            px.push_back(static_cast<uint8_t>(200 - 40 * (i % 4)));
            px.push_back(static_cast<uint8_t>(90 + 20 * (i % 3)));
        }
    Buf src(PixelFormat_RGB8, 8, 4, px);
    for (PixelFormatEnums f : yuv)
    {
        std::vector<uint8_t> back = Pixels(Converted(Converted(src, f), PixelFormat_RGB8));
        int worst = 0;
        // The bytes are promoted to int before the subtraction, so a negative difference reaches
        // std::abs intact.
        for (size_t i = 0; i < back.size(); ++i) worst = std::max(worst, std::abs(back[i] - px[i]));
        // Two levels allow for rounding on the way into YUV and again on the way back;
        // limited-range luma has 219 steps for 255, so an exact return cannot be asked for.
        if (worst > 2) unit::Fail(__FILE__, __LINE__, std::string("round trip through ") + GetPixelFormatInfo(f).name +
                                                          " off by " + std::to_string(worst));
    }
}

// 2x2 BayerRG8:  R=100 G=50 / G=70 B=30
TEST(imaging_demosaic_2x2_hand_values)
{
    // With one red and one blue site, the colour algorithms give red 100 and blue 30 at each pixel
    // and can differ in green alone. NEAREST_NEIGHBOR takes the green of the pixel's own row, 50
    // or 70; the other two average both at the red and blue sites, (50 + 70) / 2 = 60.
    Buf m(PixelFormat_BayerRG8, 2, 2, std::vector<uint8_t>{100, 50, 70, 30});
    struct Case
    {
        ColorProcessingAlgorithm alg;
        std::vector<uint8_t> rgb;
    };
    const Case cases[] = {
        {NO_COLOR_PROCESSING, {100, 100, 100, 50, 50, 50, 70, 70, 70, 30, 30, 30}},
        {NEAREST_NEIGHBOR, {100, 50, 30, 100, 50, 30, 100, 70, 30, 100, 70, 30}},
        {NEAREST_NEIGHBOR_AVG, {100, 60, 30, 100, 50, 30, 100, 70, 30, 100, 60, 30}},
        {BILINEAR, {100, 60, 30, 100, 50, 30, 100, 70, 30, 100, 60, 30}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> got = Pixels(Converted(m, PixelFormat_RGB8, c.alg));
        if (got != c.rgb) unit::Fail(__FILE__, __LINE__, "2x2 demosaic, algorithm " + std::to_string(c.alg));
    }
    // Bayer to grey without colour processing keeps the raw samples
    CHECK(Pixels(Converted(m, PixelFormat_Mono8, NO_COLOR_PROCESSING)) == (std::vector<uint8_t>{100, 50, 70, 30}));
}

// Where each channel is constant, interpolation must return that constant whatever its weights, so
// a sample taken from a site of the wrong colour or a bad read at the border shows. The odd width
// of 7 ends the rows in half a Bayer tile.
TEST(imaging_demosaic_flat_colour_is_exact_for_every_kernel_and_pattern)
{
    const PixelFormatEnums formats[] = {PixelFormat_BayerGR8,  PixelFormat_BayerRG8,  PixelFormat_BayerGB8,
                                        PixelFormat_BayerBG8,  PixelFormat_BayerGR16, PixelFormat_BayerRG16,
                                        PixelFormat_BayerGB16, PixelFormat_BayerBG16, PixelFormat_BayerRG12p};
    for (PixelFormatEnums f : formats)
        for (int a = DEFAULT; a <= WEIGHTED_DIRECTIONAL_FILTER; ++a)
        {
            // Without colour processing each pixel repeats its raw sample, 200, 100 or 50 by site,
            // so the result cannot be flat.
            if (a == NO_COLOR_PROCESSING) continue;
            const bool deep = GetPixelFormatInfo(f).bitsPerComponent > 8;
            // Scales the colours so that the shift to 8 bits restores them: 200 * 16 = 3200 at 12
            // bits, 200 * 256 = 51200 at 16 bits.
            const uint32_t s = deep ? (GetPixelFormatInfo(f).bitsPerComponent == 16 ? 256 : 16) : 1;
            // FlatMosaic cannot fill packed rows, so the packed format starts as BayerRG12 and is
            // packed on the next line. A packed format of another order or depth added to the list
            // would need its own unpacked partner here.
            Buf m = FlatMosaic(deep && GetPixelFormatInfo(f).packing != Packing::Unpacked ? PixelFormat_BayerRG12 : f, 7, 6,
                               200 * s, 100 * s, 50 * s);
            if (m.g.format != f) m = Converted(m, f);
            std::vector<uint8_t> rgb = Pixels(Converted(m, PixelFormat_RGB8, a));
            bool ok = true;
            for (size_t i = 0; i < rgb.size(); i += 3) ok = ok && rgb[i] == 200 && rgb[i + 1] == 100 && rgb[i + 2] == 50;
            if (!ok)
                unit::Fail(__FILE__, __LINE__,
                           std::string(GetPixelFormatInfo(f).name) + " algorithm " + std::to_string(a) + " not flat");
        }
}

// Each algorithm named as its own kernel gives its own result; the shared ones agree.
TEST(imaging_demosaic_kernels_distinct_and_shared)
{
    // Random content is needed: on a flat mosaic the colour kernels agree, as the test above
    // demands.
    Buf m = RandomUnpacked(PixelFormat_BayerGB8, 12, 10, 99);
    // The algorithm's value is the index, hence one entry more than the highest value.
    std::vector<std::vector<uint8_t>> out(WEIGHTED_DIRECTIONAL_FILTER + 1);
    for (int a = DEFAULT; a <= WEIGHTED_DIRECTIONAL_FILTER; ++a)
        out[a] = Pixels(Converted(m, PixelFormat_RGB8, a));
    CHECK(out[IPP] == out[HQ_LINEAR]);
    CHECK(out[RIGOROUS] == out[WEIGHTED_DIRECTIONAL_FILTER]);
    CHECK(out[DEFAULT] == out[HQ_LINEAR]);
    // IPP, RIGOROUS and DEFAULT are left out because each equals a kernel listed here. The i < j
    // test compares each of the 28 pairs once.
    const int own[] = {NO_COLOR_PROCESSING, NEAREST_NEIGHBOR, NEAREST_NEIGHBOR_AVG, BILINEAR, EDGE_SENSING,
                       HQ_LINEAR,           DIRECTIONAL_FILTER, WEIGHTED_DIRECTIONAL_FILTER};
    for (int i : own)
        for (int j : own)
            if (i < j && out[i] == out[j])
                unit::Fail(__FILE__, __LINE__, "algorithms " + std::to_string(i) + " and " + std::to_string(j) + " agree");
}

TEST(imaging_convert_bayer_to_bayer_and_mono_to_bayer)
{
    // Within one mosaic order a change of depth just shifts the samples, 0x1200 to 0x12, and needs
    // no demosaicing.
    Buf m16 = FlatMosaic(PixelFormat_BayerBG16, 4, 4, 0x1200, 0x3400, 0x5600);
    Buf m8 = Converted(m16, PixelFormat_BayerBG8);
    CHECK(Pixels(m8) == Pixels(FlatMosaic(PixelFormat_BayerBG8, 4, 4, 0x12, 0x34, 0x56)));
    // another mosaic order goes through colour
    CHECK(Pixels(Converted(m8, PixelFormat_BayerGR8)) == Pixels(FlatMosaic(PixelFormat_BayerGR8, 4, 4, 0x12, 0x34, 0x56)));
    // A grey pixel has equal red, green and blue, so whichever colour a site takes, it receives
    // the sample itself.
    Buf grey(PixelFormat_Mono8, 2, 2, std::vector<uint8_t>{1, 2, 3, 4});
    CHECK(Pixels(Converted(grey, PixelFormat_BayerRG8)) == (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(imaging_convert_padding_strides_and_copies)
{
    // The stride is 3 + 2 = 5, so the second row starts at bytes[5]. Bytes 3 and 4 keep 0xEE,
    // which would turn up in the result if the stride were ignored.
    Buf src(PixelFormat_Mono8, 3, 2, 2, 0xEE);
    src.bytes[0] = 1, src.bytes[1] = 2, src.bytes[2] = 3, src.bytes[5] = 4, src.bytes[6] = 5, src.bytes[7] = 6;
    Buf dst(PixelFormat_RGB8, 3, 2, 4, 0xCC);
    Convert(src.cv(), dst.mv(), DEFAULT);
    CHECK_EQ(dst.g.Stride(), static_cast<size_t>(13));
    // The first row's pixels take bytes 0 to 8 and its padding 9 to 12; the second row starts at
    // 13 and its last pixel ends at 13 + 8 = 21.
    CHECK_EQ(dst.bytes[9], 0xCC); // padding untouched
    CHECK_EQ(dst.bytes[12], 0xCC);
    CHECK_EQ(dst.bytes[13], 4);
    CHECK_EQ(dst.bytes[21], 6);
    // same format: the rows are copied, strides may differ
    Buf copy(PixelFormat_Mono8, 3, 2, 0, 0);
    Convert(src.cv(), copy.mv(), DEFAULT);
    CHECK(copy.bytes == (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // also for formats without a codec
    Buf f32(PixelFormat_Mono32f, 2, 1, 0, 0x3F);
    Buf f32b(PixelFormat_Mono32f, 2, 1);
    Convert(f32.cv(), f32b.mv(), DEFAULT);
    CHECK(f32b.bytes == f32.bytes);
}

TEST(imaging_convert_errors)
{
    using namespace Corvantis;
    // The source needs 16 bytes and the destination 4 * 4 * 3 = 48. Each view is later cut by a
    // single byte, which tests the exact limit.
    Buf src(PixelFormat_Mono8, 4, 4);
    Buf dst(PixelFormat_RGB8, 4, 4);
    ConstView shortSrc = src.cv();
    shortSrc.size -= 1;
    CHECK_THROWS_CODE(Convert(shortSrc, dst.mv(), DEFAULT), CORVANTIS_ERR_BUFFER_TOO_SMALL);
    MutableView shortDst = dst.mv();
    shortDst.size = 47;
    CHECK_THROWS_CODE(Convert(src.cv(), shortDst, DEFAULT), CORVANTIS_ERR_BUFFER_TOO_SMALL);
    Buf other(PixelFormat_RGB8, 4, 3);
    CHECK_THROWS_CODE(Convert(src.cv(), other.mv(), DEFAULT), CORVANTIS_ERR_INVALID_PARAMETER);
    ConstView noData = src.cv();
    noData.data = nullptr;
    CHECK_THROWS_CODE(Convert(noData, dst.mv(), DEFAULT), CORVANTIS_ERR_INVALID_BUFFER);

    const PixelFormatEnums pairs[][2] = {{PixelFormat_Mono32f, PixelFormat_Mono8},
                                        {PixelFormat_JPEGMono8, PixelFormat_Mono8},
                                        {PixelFormat_Mono8, PixelFormat_Coord3D_A8},
                                        {PixelFormat_Mono8s, PixelFormat_Mono8},
                                        {PixelFormat_RGB8, PixelFormat_RGB8_Planar}};
    // CanConvert and Convert have to agree: a pair reported as impossible must also throw when it
    // is tried.
    for (auto& p : pairs)
    {
        Buf a(p[0], 2, 2), b(p[1], 2, 2);
        CHECK(!CanConvert(p[0], p[1]));
        CHECK_THROWS_CODE(Convert(a.cv(), b.mv(), DEFAULT), CORVANTIS_ERR_IM_CONVERT);
    }
    Buf bayer(PixelFormat_BayerRG8, 2, 2);
    CHECK_THROWS_CODE(Convert(bayer.cv(), dst.mv(), 99),
                      CORVANTIS_ERR_INVALID_PARAMETER); // size differs: checked first
    // Now that the sizes match, the check of the algorithm is reached and 99 is reported with a
    // code of its own.
    Buf rgb2(PixelFormat_RGB8, 2, 2);
    CHECK_THROWS_CODE(Convert(bayer.cv(), rgb2.mv(), 99),
                      CORVANTIS_ERR_IM_COLOR_CONVERSION);
    Buf grey(PixelFormat_Mono8, 2, 2);
    Convert(grey.cv(), rgb2.mv(), 99); // no demosaicing: not looked at
}

// Images made by Image::Convert, small (pixels and their count in one heap block)
// and large (a block of the pool): 64-byte aligned pixels of the image's size with
// the kernels' values, an image that outlives its source and every other handle,
// a second conversion into it that reuses its buffer, and one into itself.
TEST(image_convert_results_small_and_large)
{
    struct Case
    {
        uint32_t w, h;
    };
    // The RGB8 results run from 12 bytes to 360000. Widths 64 and 65 give rows of 192 and 195
    // bytes, one a multiple of 64 and one not.
    const Case cases[] = {{2, 2}, {3, 5}, {64, 48}, {65, 49}, {400, 300}};
    uint32_t seed = 71;
    for (const Case& c : cases)
    {
        Buf raw = RandomUnpacked(PixelFormat_BayerRG8, c.w, c.h, seed++);
        // The buffer-level Convert supplies the reference, so the image-level call is measured
        // against the same kernel.
        Buf ref(PixelFormat_RGB8, c.w, c.h);
        Convert(raw.cv(), ref.mv(), HQ_LINEAR);
        Corvantis::ImagePtr src =
            Corvantis::Image::Create(c.w, c.h, 0, 0, PixelFormat_BayerRG8, raw.bytes.data());
        Corvantis::ImagePtr out = src->Convert(PixelFormat_RGB8, HQ_LINEAR);
        Corvantis::ImagePtr copy = out;
        // The source and the second handle go before the pixels are read, so out has to keep them
        // alive alone.
        src = nullptr;
        copy = nullptr;
        const size_t size = static_cast<size_t>(c.w) * c.h * 3;
        CHECK_EQ(out->GetImageSize(), size);
        CHECK_EQ(reinterpret_cast<uintptr_t>(out->GetData()) % 64, uintptr_t(0));
        CHECK(std::memcmp(out->GetData(), ref.bytes.data(), size) == 0);
        CHECK_EQ(out->GetColorProcessing(), HQ_LINEAR);
        out->Release(); // nothing to give back: it never held a stream's buffer, and keeps its pixels
        CHECK(std::memcmp(out->GetData(), ref.bytes.data(), size) == 0);

        // into the converted image: same size, its own buffer written in place
        Buf raw2 = RandomUnpacked(PixelFormat_BayerRG8, c.w, c.h, seed++);
        Buf ref2(PixelFormat_RGB8, c.w, c.h);
        // New random content and another algorithm make pixels left over from the first conversion
        // fail the comparison.
        Convert(raw2.cv(), ref2.mv(), BILINEAR);
        Corvantis::ImagePtr src2 =
            Corvantis::Image::Create(c.w, c.h, 0, 0, PixelFormat_BayerRG8, raw2.bytes.data());
        const void* before = out->GetData();
        src2->Convert(out, PixelFormat_RGB8, BILINEAR);
        CHECK(out->GetData() == before);
        CHECK(std::memcmp(out->GetData(), ref2.bytes.data(), size) == 0);
        // into itself: RGB8 to BGR8 swaps each pixel's red and blue
        out->Convert(out, PixelFormat_BGR8, DEFAULT);
        // The pointer is fetched again because a conversion into itself is not required here to
        // keep the address, just the alignment and the values.
        const uint8_t* bgr = static_cast<const uint8_t*>(out->GetData());
        CHECK_EQ(reinterpret_cast<uintptr_t>(bgr) % 64, uintptr_t(0));
        CHECK(bgr[0] == ref2.bytes[2] && bgr[1] == ref2.bytes[1] && bgr[2] == ref2.bytes[0]);
        // In the last pixel, size - 3 is blue in BGR order and matches size - 1 in RGB order.
        CHECK(bgr[size - 3] == ref2.bytes[size - 1] && bgr[size - 1] == ref2.bytes[size - 3]);
    }
}
