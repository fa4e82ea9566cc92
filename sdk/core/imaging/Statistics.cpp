// Channel statistics: histogram, value range, minimum, maximum and mean.
//
// GREY is the samples of mono and Bayer images and the luma of colour images;
// RED, GREEN and BLUE the colour components (the samples at that colour's sites
// for Bayer images, the grey samples for mono images).  Their range is
// 0 .. 2^bits - 1 of the image's component depth.  HUE (degrees 0..359),
// SATURATION and LIGHTNESS (percent 0..100) are the HSL model of the colour
// image (Bayer images demosaiced with the HQ_LINEAR kernel).
#include <algorithm>
#include <cmath>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        struct Accumulator
        {
            std::vector<int32_t> hist;
            uint64_t count = 0;
            double sum = 0;
            uint32_t minv = 0xFFFFFFFFu, maxv = 0;

            explicit Accumulator(uint32_t bins) : hist(bins, 0) {}

            void Add(uint32_t v)
            {
                ++hist[v];
                ++count;
                sum += v;
                if (v < minv) minv = v;
                if (v > maxv) maxv = v;
            }

            void Finish(ChannelStatisticsResult& r, uint32_t rangeMax)
            {
                r.rangeMin = 0;
                r.rangeMax = rangeMax;
                r.numPixelValues = rangeMax + 1;
                r.pixelValueMin = count ? minv : 0;
                r.pixelValueMax = count ? maxv : 0;
                r.pixelValueMean = count ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
                r.histogram.swap(hist);
            }
        };

        void Hsl(uint32_t r, uint32_t g, uint32_t b, double maxv, uint32_t& h, uint32_t& s, uint32_t& l)
        {
            const double R = r / maxv, G = g / maxv, B = b / maxv;
            const double hi = std::max(R, std::max(G, B)), lo = std::min(R, std::min(G, B));
            const double d = hi - lo;
            const double L = (hi + lo) / 2.0;
            double S = 0.0, H = 0.0;
            if (d > 0.0)
            {
                S = d / (1.0 - std::fabs(2.0 * L - 1.0));
                if (hi == R)
                    H = 60.0 * std::fmod((G - B) / d + 6.0, 6.0);
                else if (hi == G)
                    H = 60.0 * ((B - R) / d + 2.0);
                else
                    H = 60.0 * ((R - G) / d + 4.0);
            }
            h = static_cast<uint32_t>(H) % 360u;
            s = static_cast<uint32_t>(std::min(100.0, std::lround(S * 100.0) * 1.0));
            l = static_cast<uint32_t>(std::min(100.0, std::lround(L * 100.0) * 1.0));
        }
    } // namespace

    void CalculateStatistics(const ConstView& img, const bool enabled[NUM_STATISTICS_CHANNELS],
                             ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS])
    {
        Guarded(__FUNCTION__, [&] {
            const PixelFormatInfo& f = GetPixelFormatInfo(img.format);
            if (!HasCodec(f))
                IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED,
                          std::string("Statistics of pixel format ") + f.name + " are not supported.");
            Plane p;
            Decode(img, p);
            const uint32_t maxv = p.MaxValue();
            const size_t n = static_cast<size_t>(p.width) * p.height;
            const bool mosaic = p.channels == 1 && p.bayer != BayerPattern::None;

            if (enabled[GREY])
            {
                Accumulator a(maxv + 1);
                for (size_t i = 0; i < n; ++i)
                    a.Add(p.channels == 1 ? p.px[i] : Luma(p.px[4 * i], p.px[4 * i + 1], p.px[4 * i + 2]));
                a.Finish(results[GREY], maxv);
            }
            for (int c = 0; c < 3; ++c)
            {
                const StatisticsChannel ch = static_cast<StatisticsChannel>(RED + c);
                if (!enabled[ch]) continue;
                Accumulator a(maxv + 1);
                for (uint32_t y = 0; y < p.height; ++y)
                {
                    const uint16_t* row = p.Row(y);
                    for (uint32_t x = 0; x < p.width; ++x)
                    {
                        if (p.channels == 4)
                            a.Add(row[4 * x + c]);
                        else if (!mosaic || BayerColor(p.bayer, x, y) == c)
                            a.Add(row[x]);
                    }
                }
                a.Finish(results[ch], maxv);
            }
            if (enabled[HUE] || enabled[SATURATION] || enabled[LIGHTNESS])
            {
                Plane rgba;
                ToRGBA(p, HQ_LINEAR, rgba);
                Accumulator hue(360), sat(101), light(101);
                for (size_t i = 0; i < n; ++i)
                {
                    uint32_t h, s, l;
                    Hsl(rgba.px[4 * i], rgba.px[4 * i + 1], rgba.px[4 * i + 2], maxv, h, s, l);
                    hue.Add(h);
                    sat.Add(s);
                    light.Add(l);
                }
                if (enabled[HUE]) hue.Finish(results[HUE], 359);
                if (enabled[SATURATION]) sat.Finish(results[SATURATION], 100);
                if (enabled[LIGHTNESS]) light.Finish(results[LIGHTNESS], 100);
            }
        });
    }

    ChannelStatisticsResult CalculateChannelStatistics(const ConstView& img, int channel)
    {
        if (channel < 0 || channel >= NUM_STATISTICS_CHANNELS)
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Unknown statistics channel " + std::to_string(channel) + ".");
        bool enabled[NUM_STATISTICS_CHANNELS] = {};
        enabled[channel] = true;
        ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS];
        CalculateStatistics(img, enabled, results);
        return std::move(results[channel]);
    }
} // namespace Imaging
} // namespace Corvantis
