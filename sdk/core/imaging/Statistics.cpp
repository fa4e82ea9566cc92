// Channel statistics: histogram, value range, minimum, maximum and mean.
//
// GREY is the samples of mono and Bayer images and the luma of colour images;
// RED, GREEN and BLUE the colour components (the samples at that colour's sites
// for Bayer images, the grey samples for mono images).  Their range is
// 0 .. 2^bits - 1 of the image's component depth.  HUE (degrees 0..359),
// SATURATION and LIGHTNESS (percent 0..100) are the HSL model of the colour
// image (Bayer images demosaiced with the HQ_LINEAR kernel).
//
// The common formats (Mono, Bayer and colour, any packing) are counted in row
// bands on the pool into one histogram per band, added up at the end; the
// minimum, maximum and mean follow from the histogram, exactly as a running
// count gives them.  Other formats take the generic path through the working
// plane, which tests use as the reference.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "imaging/Internal.h"
#include "imaging/KernelRows.h"
#include "imaging/Parallel.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Counts pixel values into histograms and derives the channel results from them along two
        // routes. CalculateStatistics checks the format and the view, then offers the image to
        // CalculateDirect, which counts whole rows and lets FromHistogram derive the results. If
        // that declines, or the direct kernels are switched off, the image is decoded into a Plane
        // and fed value by value to an Accumulator, whose Finish fills the result. Both routes
        // share Hsl and must agree, so a change to the rounding, the bin counts or the empty case
        // in one has to be made in the other.
        struct Accumulator
        {
            std::vector<int32_t> hist;
            uint64_t count = 0;
            double sum = 0;
            // Start values that the first Add replaces; Finish reports 0 instead of them when
            // nothing was counted.
            uint32_t minv = 0xFFFFFFFFu, maxv = 0;

            explicit Accumulator(uint32_t bins) : hist(bins, 0) {}

            // The value indexes the histogram unchecked, so v must be below the number of bins
            // given to the constructor.
            void Add(uint32_t v)
            {
                ++hist[v];
                ++count;
                sum += v;
                if (v < minv) minv = v;
                if (v > maxv) maxv = v;
            }

            // Hands the histogram over by swapping, which leaves the accumulator without its bins:
            // call it once, after the last Add. With a count of 0 the minimum, maximum and mean
            // are 0, which also avoids a division by zero.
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

        // Scales the components to 0..1 by maxv, so the result does not depend on the bit depth.
        // For example (255, 0, 128) with maxv 255 gives d = 1 and L = 0.5, hence S = 1; red is
        // highest, so H = 60 * fmod(-0.502 + 6, 6), about 329.9. The outcome is hue 329,
        // saturation 100, lightness 50: hue is truncated, the other two are rounded.
        void Hsl(uint32_t r, uint32_t g, uint32_t b, double maxv, uint32_t& h, uint32_t& s, uint32_t& l)
        {
            const double R = r / maxv, G = g / maxv, B = b / maxv;
            const double hi = std::max(R, std::max(G, B)), lo = std::min(R, std::min(G, B));
            const double d = hi - lo;
            const double L = (hi + lo) / 2.0;
            double S = 0.0, H = 0.0;
            // Greys keep hue and saturation 0. With d above 0, L lies strictly between 0 and 1, so
            // the divisor below is not zero.
            if (d > 0.0)
            {
                S = d / (1.0 - std::fabs(2.0 * L - 1.0));
                // (G - B) / d lies in -1..1; adding 6 before the fmod keeps the hue from going
                // negative when blue exceeds green.
                if (hi == R)
                    H = 60.0 * std::fmod((G - B) / d + 6.0, 6.0);
                else if (hi == G)
                    H = 60.0 * ((B - R) / d + 2.0);
                else
                    H = 60.0 * ((R - G) / d + 4.0);
            }
            // The modulo and the two caps keep the values inside histograms of 360, 101 and 101
            // bins even if floating-point rounding reaches the upper end. Multiplying by 1.0 turns
            // the long from lround into the double that std::min needs.
            h = static_cast<uint32_t>(H) % 360u;
            s = static_cast<uint32_t>(std::min(100.0, std::lround(S * 100.0) * 1.0));
            l = static_cast<uint32_t>(std::min(100.0, std::lround(L * 100.0) * 1.0));
        }
        // ---- the direct path ------------------------------------------------------

        /** The result of a finished histogram, as Accumulator::Finish gives it. */
        void FromHistogram(std::vector<int32_t>& hist, uint32_t rangeMax, ChannelStatisticsResult& r)
        {
            uint64_t count = 0, sum = 0; // exact: a double running sum of these integers is exact too
            uint32_t lo = 0xFFFFFFFFu, hi = 0;
            for (uint32_t v = 0; v < hist.size(); ++v)
            {
                const uint64_t c = static_cast<uint32_t>(hist[v]);
                if (!c) continue;
                count += c;
                sum += c * v;
                if (v < lo) lo = v;
                // The values ascend, so the last bin that is not empty is the maximum.
                hi = v;
            }
            r.rangeMin = 0;
            r.rangeMax = rangeMax;
            r.numPixelValues = rangeMax + 1;
            r.pixelValueMin = count ? lo : 0;
            r.pixelValueMax = count ? hi : 0;
            r.pixelValueMean =
                count ? static_cast<float>(static_cast<double>(sum) / static_cast<double>(count)) : 0.0f;
            r.histogram.swap(hist);
        }

        // Counts v[0], v[step], v[2 * step] and so on below n. A step of 2 picks one colour's
        // sites out of a mosaic row.
        CORV_KERNEL void CountRow(const uint16_t* v, size_t n, size_t step, int32_t* h)
        {
            for (size_t i = 0; i < n; i += step) ++h[v[i]];
        }

        // These indices are used directly on enabled and results, so they must match the values of
        // the public channels. Red, green and blue must stay consecutive, and the HSL channels
        // must stay last for the c >= kHue test.
        enum
        {
            kGrey,
            kRed,
            kGreen,
            kBlue,
            kHue,
            kSat,
            kLight,
            kChannels
        };

        // Returns false before touching results when the format family is not one it handles, so
        // the caller can still take the generic path.
        bool CalculateDirect(const ConstView& img, const bool enabled[NUM_STATISTICS_CHANNELS],
                             ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS])
        {
            using namespace Rows;
            const PixelFormatInfo& f = GetPixelFormatInfo(img.format);
            const bool single = f.family == Family::Mono || f.family == Family::Bayer;
            const bool colour = f.family == Family::RGB || f.family == Family::BGR || f.family == Family::RGBa ||
                                f.family == Family::BGRa;
            if (!single && !colour) return false;
            const bool mosaic = f.family == Family::Bayer;
            const uint32_t w = img.width, h = img.height, bits = f.bitsPerComponent;
            const uint32_t maxv = MaxOf(bits);
            const bool hsl = enabled[HUE] || enabled[SATURATION] || enabled[LIGHTNESS];
            // HSL of a mosaic: of its HQ_LINEAR colours, at the mosaic's depth
            ConstView colourView = img;
            std::unique_ptr<uint8_t[]> demosaiced;
            if (hsl && mosaic && w && h)
            {
                // Indexed by depth: 8 bits gives entry 0, 12 bits entry 2, 16 bits entry 4.
                // Keeping the mosaic's depth lets maxv serve the demosaiced colours too.
                const PixelFormatEnums rgb[] = {PixelFormat_RGB8, PixelFormat_RGB10, PixelFormat_RGB12, PixelFormat_RGB14,
                                                PixelFormat_RGB16};
                const Geometry g = MakeGeometry(rgb[(bits - 8) / 2], w, h);
                // colourView points into this buffer, so it has to outlive the row bands below.
                demosaiced.reset(new uint8_t[g.ImageSize()]);
                Convert(img, MakeMutableView(g, demosaiced.get(), g.ImageSize()), HQ_LINEAR);
                colourView = MakeConstView(g, demosaiced.get(), g.ImageSize());
            }
            const PixelFormatInfo& cf = GetPixelFormatInfo(colourView.format);
            const size_t bins[kChannels] = {maxv + 1u, maxv + 1u, maxv + 1u, maxv + 1u, 360, 101, 101};
            std::vector<int32_t> total[kChannels];
            // An empty vector marks a channel that is not counted. One enabled HSL channel
            // allocates all three, because the pixel loop writes the three together.
            for (int c = 0; c < kChannels; ++c)
                if (enabled[c] || (c >= kHue && hsl)) total[c].assign(bins[c], 0);
            std::mutex lock;
            const size_t ss = img.Stride(), cs = colourView.Stride();
            // The factors 24 and 3 weigh the cost of a pixel with and without HSL; they influence
            // how the rows are split, not the result.
            ParallelRows(h, static_cast<uint64_t>(w) * (hsl ? 24 : 3), [&](uint32_t y0, uint32_t y1) {
                // Each band counts into its own histograms and row buffers, so no lock is needed
                // per pixel.
                std::vector<int32_t> hist[kChannels];
                for (int c = 0; c < kChannels; ++c)
                    if (!total[c].empty()) hist[c].assign(bins[c], 0);
                Planes p;
                p.Size(w);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    const uint8_t* row = img.data + y * ss;
                    if (single)
                    {
                        ReadSamples(row, f, w, p.r);
                        if (!hist[kGrey].empty()) CountRow(p.r, w, 1, hist[kGrey].data());
                        for (int c = 0; c < 3; ++c)
                        {
                            if (hist[kRed + c].empty()) continue;
                            // A mosaic repeats every two columns, so the colour at column 0 or 1
                            // holds for every second site after it. With w = 5 and x0 = 1, n is 4
                            // and columns 1 and 3 are counted. A colour missing from this row
                            // matches neither start; x0 < w covers images one pixel wide.
                            if (!mosaic)
                                CountRow(p.r, w, 1, hist[kRed + c].data());
                            else
                                for (uint32_t x0 = 0; x0 < 2 && x0 < w; ++x0)
                                    if (BayerColor(f.bayer, x0, y) == c)
                                        CountRow(p.r + x0, w - x0, 2, hist[kRed + c].data());
                        }
                    }
                    else
                    {
                        ReadColor(row, f, w, p);
                        if (!hist[kGrey].empty())
                        {
                            // Luma goes to the spare buffer because the three colour planes are
                            // still needed for their own counts and for HSL.
                            LumaRow16(p.r, p.g, p.b, w, p.tmp);
                            CountRow(p.tmp, w, 1, hist[kGrey].data());
                        }
                        const uint16_t* planes[3] = {p.r, p.g, p.b};
                        for (int c = 0; c < 3; ++c)
                            if (!hist[kRed + c].empty()) CountRow(planes[c], w, 1, hist[kRed + c].data());
                    }
                    if (!hsl) continue;
                    const uint16_t *r, *g, *b;
                    if (mosaic)
                    {
                        // Reuses the planes that held the mosaic samples, so it must come after
                        // those have been counted.
                        ReadColor(colourView.data + y * cs, cf, w, p);
                        r = p.r, g = p.g, b = p.b;
                    }
                    else if (single)
                        r = g = b = p.r;
                    else
                        r = p.r, g = p.g, b = p.b;
                    for (uint32_t x = 0; x < w; ++x)
                    {
                        uint32_t hh, sat, light;
                        Hsl(r[x], g[x], b[x], maxv, hh, sat, light);
                        ++hist[kHue][hh];
                        ++hist[kSat][sat];
                        ++hist[kLight][light];
                    }
                }
                // Taken once per band, for the merge. Addition makes the order in which bands
                // finish irrelevant.
                std::lock_guard<std::mutex> g(lock);
                for (int c = 0; c < kChannels; ++c)
                    for (size_t i = 0; i < hist[c].size(); ++i) total[c][i] += hist[c][i];
            });
            const uint32_t rangeMax[kChannels] = {maxv, maxv, maxv, maxv, 359, 100, 100};
            // HSL channels counted merely because a sibling was enabled are dropped here; the
            // results of disabled channels stay untouched.
            for (int c = 0; c < kChannels; ++c)
                if (enabled[c]) FromHistogram(total[c], rangeMax[c], results[c]);
            return true;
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
            CheckView(img, img.data, img.size);
            if (Testing::DirectKernels() && CalculateDirect(img, enabled, results)) return;
            Plane p;
            Decode(img, p);
            const uint32_t maxv = p.MaxValue();
            // Widened before multiplying, so the pixel count is not cut to 32 bits.
            const size_t n = static_cast<size_t>(p.width) * p.height;
            const bool mosaic = p.channels == 1 && p.bayer != BayerPattern::None;

            if (enabled[GREY])
            {
                Accumulator a(maxv + 1);
                // A plane holds either one sample per pixel or four interleaved ones, hence the
                // index 4 * i for colour.
                for (size_t i = 0; i < n; ++i)
                    a.Add(p.channels == 1 ? p.px[i] : Luma(p.px[4 * i], p.px[4 * i + 1], p.px[4 * i + 2]));
                a.Finish(results[GREY], maxv);
            }
            for (int c = 0; c < 3; ++c)
            {
                const StatisticsChannel ch = static_cast<StatisticsChannel>(RED + c);
                if (!enabled[ch]) continue;
                Accumulator a(maxv + 1);
                // Goes by row and column rather than by a flat index because BayerColor needs the
                // position of the site.
                for (uint32_t y = 0; y < p.height; ++y)
                {
                    const uint16_t* row = p.Row(y);
                    for (uint32_t x = 0; x < p.width; ++x)
                    {
                        // Colour pixels give component c, mosaics just the sites of that colour,
                        // and mono images each sample for all three channels.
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
                // Uses the same HQ_LINEAR method as the direct path, so the HSL values of a mosaic
                // can be compared between the two.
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

    // Runs CalculateStatistics with a single channel enabled. The range check comes first because
    // channel indexes both local arrays.
    ChannelStatisticsResult CalculateChannelStatistics(const ConstView& img, int channel)
    {
        if (channel < 0 || channel >= NUM_STATISTICS_CHANNELS)
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Unknown statistics channel " + std::to_string(channel) + ".");
        bool enabled[NUM_STATISTICS_CHANNELS] = {};
        enabled[channel] = true;
        ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS];
        CalculateStatistics(img, enabled, results);
        // An array element is not moved implicitly on return; without std::move the histogram
        // would be copied.
        return std::move(results[channel]);
    }
} // namespace Imaging
} // namespace Corvantis
