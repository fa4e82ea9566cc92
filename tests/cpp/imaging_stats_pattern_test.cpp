// Channel statistics and the simulated cameras' test pattern.
#include <cmath>
#include <string>

#include "imaging/Internal.h"
#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

namespace
{
    // The macro has to expand to a string literal. Wrapping it in std::string first lets the +
    // operators build the whole path.
    std::string Fixture(const char* name)
    {
        return std::string(CORV_FIXTURE_DIR) + "/imaging/" + name;
    }

    // Copies the decoder's 16-bit samples into a Mono8 buffer and keeps the low byte of each. It
    // therefore suits images of one channel and at most 8 bits. The buffer holds width times
    // height bytes, so d.samples must not hold more values than that.
    Buf FromDecoded(const DecodedImage& d)
    {
        Buf b(PixelFormat_Mono8, d.width, d.height);
        for (size_t i = 0; i < d.samples.size(); ++i) b.bytes[i] = static_cast<uint8_t>(d.samples[i]);
        return b;
    }
} // namespace

TEST(imaging_stats_grey_fixture)
{
    Buf img = FromDecoded(ReadImageFile(Fixture("stats_mono8.pgm").c_str()));
    CHECK_EQ(img.g.width, 4u);
    ChannelStatisticsResult r = CalculateChannelStatistics(img.cv(), GREY);
    CHECK_EQ(r.rangeMin, 0u);
    CHECK_EQ(r.rangeMax, 255u);
    CHECK_EQ(r.numPixelValues, 256u);
    CHECK_EQ(r.histogram.size(), static_cast<size_t>(256));
    CHECK_EQ(r.pixelValueMin, 0u);
    CHECK_EQ(r.pixelValueMax, 255u);
    // The sum over the twelve pixels is 1*0 + 3*10 + 2*20 + 5*200 + 1*255 = 1325, as the bins
    // checked below show.
    CHECK(std::fabs(r.pixelValueMean - 1325.0f / 12.0f) < 1e-4f);
    CHECK_EQ(r.histogram[0], 1);
    CHECK_EQ(r.histogram[10], 3);
    CHECK_EQ(r.histogram[20], 2);
    CHECK_EQ(r.histogram[200], 5);
    CHECK_EQ(r.histogram[255], 1);
    int total = 0;
    for (int v : r.histogram) total += v;
    // The five bins checked above hold 1 + 3 + 2 + 5 + 1 = 12 pixels, so a total of 12 leaves
    // nothing in the other bins.
    CHECK_EQ(total, 12);
    // a grey image has the same red, green and blue statistics
    ChannelStatisticsResult red = CalculateChannelStatistics(img.cv(), RED);
    CHECK(red.histogram == r.histogram);
}

TEST(imaging_stats_colour_hsl_and_bayer)
{
    // One pure red, one pure green, one pure blue and one mid grey pixel. Each channel's expected
    // numbers below can be worked out by hand from these four.
    Buf rgb(PixelFormat_RGB8, 4, 1, std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128});
    bool all[NUM_STATISTICS_CHANNELS] = {true, true, true, true, true, true, true};
    ChannelStatisticsResult r[NUM_STATISTICS_CHANNELS];
    CalculateStatistics(rgb.cv(), all, r);
    // The red samples are 255, 0, 0 and 128, and 383 / 4 = 95.75.
    CHECK(std::fabs(r[RED].pixelValueMean - 95.75f) < 1e-4f);
    // The usual luma weights give 0.299 * 255 = 76, 0.587 * 255 = 150 and 0.114 * 255 = 29 after
    // rounding, and the grey pixel stays 128. The sum is 4 when no pixel falls in a neighbouring
    // bin through different rounding.
    CHECK_EQ(r[GREY].histogram[76] + r[GREY].histogram[150] + r[GREY].histogram[29] + r[GREY].histogram[128], 4);
    CHECK_EQ(r[HUE].numPixelValues, 360u);
    CHECK_EQ(r[HUE].rangeMax, 359u);
    CHECK_EQ(r[HUE].histogram[0], 2); // red, and grey which has no hue
    CHECK_EQ(r[HUE].histogram[120], 1);
    CHECK_EQ(r[HUE].histogram[240], 1);
    CHECK_EQ(r[SATURATION].numPixelValues, 101u);
    // Saturation is counted in percent, 0 to 100, hence 101 bins. The three pure colours are fully
    // saturated and the grey pixel is not.
    CHECK_EQ(r[SATURATION].histogram[100], 3);
    CHECK_EQ(r[SATURATION].histogram[0], 1);
    // Lightness is the middle of the largest and smallest component: (255 + 0) / 2 is 50 % for the
    // pure colours, and 128 / 255 also lands in bin 50.
    CHECK_EQ(r[LIGHTNESS].histogram[50], 4);
    CHECK_EQ(r[LIGHTNESS].pixelValueMax, 50u);

    // Bayer: each colour from its own sites
    Buf bayer(PixelFormat_BayerRG8, 2, 2, std::vector<uint8_t>{100, 50, 70, 30});
    // The mosaic starts red, green over green, blue. Red is therefore the single site 100, green
    // the mean of 50 and 70, and blue the single site 30.
    CHECK_EQ(CalculateChannelStatistics(bayer.cv(), RED).pixelValueMean, 100.0f);
    CHECK_EQ(CalculateChannelStatistics(bayer.cv(), GREEN).pixelValueMean, 60.0f);
    // the histogram of a kept result: an element of a temporary's vector dies with it
    const ChannelStatisticsResult blue = CalculateChannelStatistics(bayer.cv(), BLUE);
    CHECK_EQ(blue.histogram[30], 1);
    // Grey takes the four raw sites as they are: (100 + 50 + 70 + 30) / 4 = 62.5.
    CHECK_EQ(CalculateChannelStatistics(bayer.cv(), GREY).pixelValueMean, 62.5f);
}

TEST(imaging_stats_depth_bounds_and_errors)
{
    using namespace Corvantis;
    Buf m12(PixelFormat_Mono12, 2, 1);
    m12.set16(0, 4000);
    m12.set16(1, 0xFFFF); // stray high bits: counted as the largest value, never past the histogram
    ChannelStatisticsResult r = CalculateChannelStatistics(m12.cv(), GREY);
    CHECK_EQ(r.numPixelValues, 4096u);
    CHECK_EQ(r.histogram.size(), static_cast<size_t>(4096));
    CHECK_EQ(r.pixelValueMax, 4095u);
    CHECK_EQ(r.histogram[4095], 1);
    // With no pixels the ranges still come from the format, and the mean is 0 rather than the
    // result of a division by zero.
    Buf empty(PixelFormat_Mono8, 0, 0);
    ChannelStatisticsResult e = CalculateChannelStatistics(empty.cv(), GREY);
    CHECK_EQ(e.numPixelValues, 256u);
    CHECK_EQ(e.pixelValueMean, 0.0f);
    // The channel count is the first index past the valid ones and -1 the last before them, so
    // both ends of the range check are covered.
    CHECK_THROWS_CODE(CalculateChannelStatistics(m12.cv(), NUM_STATISTICS_CHANNELS), CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(CalculateChannelStatistics(m12.cv(), -1), CORVANTIS_ERR_INVALID_PARAMETER);
    Buf f32(PixelFormat_Mono32f, 2, 2);
    CHECK_THROWS_CODE(CalculateChannelStatistics(f32.cv(), GREY), CORVANTIS_ERR_IM_NOT_SUPPORTED);
    ConstView shortView = m12.cv();
    // Two Mono12 pixels take two bytes each, so 3 is one byte less than the view needs.
    shortView.size = 3;
    CHECK_THROWS_CODE(CalculateChannelStatistics(shortView, GREY), CORVANTIS_ERR_BUFFER_TOO_SMALL);
}

TEST(imaging_test_pattern_values_motion_and_offsets)
{
    const uint32_t w = 9, h = 5;
    Buf a(PixelFormat_Mono8, w, h), b(PixelFormat_Mono8, w, h);
    RenderTestPattern(3, PixelFormat_Mono8, w, h, 0, 0, a.bytes.data(), a.bytes.size());
    RenderTestPattern(3, PixelFormat_Mono8, w, h, 0, 0, b.bytes.data(), b.bytes.size());
    CHECK(a.bytes == b.bytes);
    // Row 2, column 4 of frame 3 without offsets: 4 + 2 + 3 = 9.
    CHECK_EQ(int(a.bytes[2 * w + 4]), (4 + 2 + 3) & 0xFF);
    RenderTestPattern(4, PixelFormat_Mono8, w, h, 0, 0, b.bytes.data(), b.bytes.size());
    CHECK(a.bytes != b.bytes);
    // an offset region shows the same sensor pixels
    Buf roi(PixelFormat_Mono8, 4, 2);
    RenderTestPattern(3, PixelFormat_Mono8, 4, 2, 5, 3, roi.bytes.data(), roi.bytes.size());
    // With offset (5, 3), the region's first pixel is sensor pixel (5, 3). Its byte 7 is column 3
    // of row 1, which is sensor pixel (8, 4).
    CHECK_EQ(roi.bytes[0], a.bytes[3 * w + 5]);
    CHECK_EQ(roi.bytes[7], a.bytes[4 * w + 8]);

    // every renderable format agrees with Mono8/RGB8 after conversion
    Buf rgb(PixelFormat_RGB8, w, h);
    RenderTestPattern(7, PixelFormat_RGB8, w, h, 2, 1, rgb.bytes.data(), rgb.bytes.size());
    // Frame 7 at sensor pixel (2, 1): red moves by two per frame, giving 16, green by one, giving
    // 8, and blue by three, giving 3 / 2 + 21 = 22 with the half rounded down.
    CHECK_EQ(int(rgb.bytes[0]), (2 + 14) & 0xFF);
    CHECK_EQ(int(rgb.bytes[1]), (1 + 7) & 0xFF);
    CHECK_EQ(int(rgb.bytes[2]), ((2 + 1) / 2 + 21) & 0xFF);
    Buf grey(PixelFormat_Mono8, w, h);
    RenderTestPattern(7, PixelFormat_Mono8, w, h, 2, 1, grey.bytes.data(), grey.bytes.size());
    int renderable = 0;
    for (int v = 0; v < 251; ++v)
    {
        PixelFormatEnums f = static_cast<PixelFormatEnums>(v);
        const PixelFormatInfo& fi = GetPixelFormatInfo(v);
        if (!CanRenderTestPattern(f)) continue;
        ++renderable;
        // Three padding bytes per row make the stride differ from the packed row, so a renderer or
        // converter that ignores the stride shows up as a difference.
        Buf out(f, w, h, 3);
        RenderTestPattern(7, f, w, h, 2, 1, out.bytes.data(), out.bytes.size(), out.g.Stride());
        if (fi.family == Family::Mono)
        {
            if (Converted(out, PixelFormat_Mono8).bytes != grey.bytes)
                unit::Fail(__FILE__, __LINE__, std::string("pattern in ") + fi.name);
        }
        else if (fi.family == Family::Bayer)
        {
            // the colour of each site, as RGB8 sampled into the 8-bit mosaic of the same order
            const PixelFormatEnums eight[] = {PixelFormat_Mono8, PixelFormat_BayerGR8, PixelFormat_BayerRG8,
                                              PixelFormat_BayerGB8, PixelFormat_BayerBG8};
            // Indexed by the format's Bayer order. Entry 0 only fills the slot before the first
            // order and is not meant for a Bayer format.
            PixelFormatEnums e8 = eight[static_cast<int>(fi.bayer)];
            if (Converted(out, e8).bytes != Converted(rgb, e8).bytes)
                unit::Fail(__FILE__, __LINE__, std::string("pattern in ") + fi.name);
        }
        else if (fi.family != Family::YUV)
        {
            if (Converted(out, PixelFormat_RGB8).bytes != rgb.bytes)
                unit::Fail(__FILE__, __LINE__, std::string("pattern in ") + fi.name);
        }
    }
    // YUV formats count here although no branch above compares their pixels. The bound keeps the
    // loop from passing by skipping nearly every format.
    CHECK(renderable > 60);

    using namespace Corvantis;
    // The packed image needs w * h = 45 bytes, and the call offers 44.
    CHECK_THROWS_CODE(RenderTestPattern(0, PixelFormat_Mono8, w, h, 0, 0, a.bytes.data(), w * h - 1),
                      CORVANTIS_ERR_BUFFER_TOO_SMALL);
    CHECK_THROWS_CODE(RenderTestPattern(0, PixelFormat_Mono8, w, h, 0, 0, a.bytes.data(), a.bytes.size(), w - 1),
                      CORVANTIS_ERR_INVALID_PARAMETER);
    CHECK_THROWS_CODE(RenderTestPattern(0, PixelFormat_Mono32f, 2, 2, 0, 0, a.bytes.data(), a.bytes.size()),
                      CORVANTIS_ERR_IM_NOT_SUPPORTED);
    CHECK_THROWS_CODE(RenderTestPattern(0, UNKNOWN_PIXELFORMAT, 2, 2, 0, 0, a.bytes.data(), a.bytes.size()),
                      CORVANTIS_ERR_INVALID_PARAMETER);
}

// The 8-bit formats against the pattern's formulas, at large offsets and frame numbers.
TEST(imaging_test_pattern_8bit_formulas)
{
    const PixelFormatEnums formats[] = {PixelFormat_Mono8, PixelFormat_BayerRG8, PixelFormat_BayerGB8, PixelFormat_RGB8,
                                        PixelFormat_BGR8,  PixelFormat_RGBa8,    PixelFormat_BGRa8};
    const uint32_t w = 37, h = 6;
    for (PixelFormatEnums f : formats)
        for (uint64_t t : {0ull, 1ull, 300ull, (1ull << 40) + 77})
            for (uint32_t ox : {0u, 3u, 4294967000u})
            {
                // At the largest offset oy is 1431655666, so X + Y below is more than 32 bits can
                // hold. The expected values are therefore computed in 64 bits.
                const uint32_t oy = ox / 3;
                const PixelFormatInfo& fi = GetPixelFormatInfo(f);
                Buf out(f, w, h);
                RenderTestPattern(t, f, w, h, ox, oy, out.bytes.data(), out.bytes.size());
                bool ok = true;
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x)
                    {
                        const uint64_t X = uint64_t(x) + ox, Y = uint64_t(y) + oy;
                        // Red, green and blue in that order, as BayerColor's result indexes them.
                        // The colour values follow the sensor coordinates X and Y, while the
                        // mosaic order is looked up with the image's own x and y, so an odd offset
                        // changes the values and not the order of the sites.
                        const uint32_t c3[3] = {uint32_t((X + 2 * t) & 0xFF), uint32_t((Y + t) & 0xFF),
                                                uint32_t(((X + Y) / 2 + 3 * t) & 0xFF)};
                        const uint8_t* p = out.bytes.data() + y * out.g.Stride() + x * fi.numChannels;
                        if (fi.family == Family::Mono)
                            ok = ok && p[0] == ((X + Y + t) & 0xFF);
                        else if (fi.family == Family::Bayer)
                            ok = ok && p[0] == c3[BayerColor(fi.bayer, x, y)];
                        else
                        {
                            // The format's channel order tells where red and blue lie. A fourth
                            // channel must be opaque, 0xFF.
                            const bool bgr = fi.order[0] == 'B';
                            ok = ok && p[bgr ? 2 : 0] == c3[0] && p[1] == c3[1] && p[bgr ? 0 : 2] == c3[2] &&
                                 (fi.numChannels == 3 || p[3] == 0xFF);
                        }
                    }
                if (!ok)
                    unit::Fail(__FILE__, __LINE__, std::string(fi.name) + " frame " + std::to_string(t) + " offset " +
                                                       std::to_string(ox));
            }
}
