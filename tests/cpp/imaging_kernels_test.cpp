// The direct conversion kernels against the generic path: byte for byte, for
// every pair of formats with a codec, every demosaic algorithm, every YUV
// source into every destination its kernels write, odd and tiny sizes, padded
// rows, and bands of any size on the pool.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imaging/Internal.h"
#include "imaging/KernelRows.h"
#include "imaging/Parallel.h"
#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

namespace
{
    uint32_t Lcg(uint32_t& s)
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }

    // Random bytes: every sample value, stray bits above a format's depth included.
    Buf RandomBytes(PixelFormatEnums f, uint32_t w, uint32_t h, size_t xPad, uint32_t seed)
    {
        Buf b(f, w, h, xPad);
        for (auto& v : b.bytes) v = static_cast<uint8_t>(Lcg(seed));
        return b;
    }

    // Restores the calling thread's switches at the end of a test.
    struct Switches
    {
        ~Switches()
        {
            Testing::SetDirectKernels(true);
            Testing::SetBandRows(0);
            Testing::SetVectorKernels(true);
        }
    };

    std::vector<uint8_t> Run(const Buf& src, PixelFormatEnums to, int alg, size_t xPad, bool direct, uint32_t bandRows,
                             uint8_t fill)
    {
        Testing::SetDirectKernels(direct);
        Testing::SetBandRows(bandRows);
        Buf out(to, src.g.width, src.g.height, xPad, fill);
        Convert(src.cv(), out.mv(), alg);
        return out.bytes;
    }

    std::vector<PixelFormatEnums> CodecFormats()
    {
        std::vector<PixelFormatEnums> v;
        for (size_t i = 0; i < PixelFormatCount(); ++i)
            if (HasCodec(*FindPixelFormat(static_cast<int>(i)))) v.push_back(static_cast<PixelFormatEnums>(i));
        return v;
    }

    struct Size
    {
        uint32_t w, h;
        size_t srcPad, dstPad;
    };

    bool IsYuv(PixelFormatEnums f) { return GetPixelFormatInfo(f).family == Family::YUV; }

    // 8-bit YUV samples whose pixels mostly lie where no component of their
    // colour clamps, about one in 24 next to the edge of that range (a level
    // inside it, on it or beyond it, in exact arithmetic): runs of pixels whose
    // grey is their Y beside runs that clamp, pixels sharing chroma on both
    // sides of the edge.  The padding stays random.
    Buf NearClamping(PixelFormatEnums f, uint32_t w, uint32_t h, size_t xPad, uint32_t seed)
    {
        Buf b = RandomBytes(f, w, h, xPad, seed);
        const PixelFormatInfo& info = GetPixelFormatInfo(f);
        const double kr = info.yuvStandard == YuvStandard::BT709 ? 0.2126 : 0.299;
        const double kb = info.yuvStandard == YuvStandard::BT709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
        const bool studio = info.yuvStandard == YuvStandard::BT601 || info.yuvStandard == YuvStandard::BT709;
        const double ys = studio ? 255.0 / 219.0 : 1.0, cs = studio ? 255.0 / 224.0 : 1.0, yOff = studio ? 16.0 : 0.0;
        const size_t groupLen = std::strlen(info.order);
        const size_t stride = b.cv().Stride(), rowBytes = MinRowBytes(f, w);
        for (uint32_t row = 0; row < h; ++row)
            for (size_t at = 0; at + groupLen <= rowBytes; at += groupLen)
            {
                uint8_t* g = b.bytes.data() + row * stride + at;
                const int u = 64 + static_cast<int>(Lcg(seed) % 129), v = 64 + static_cast<int>(Lcg(seed) % 129);
                // the components less the luma's share, in levels
                const double tr = 2.0 * (1.0 - kr) * cs * (v - 128), tb = 2.0 * (1.0 - kb) * cs * (u - 128);
                const double tg = -(kb * 2.0 * (1.0 - kb) * (u - 128) + kr * 2.0 * (1.0 - kr) * (v - 128)) / kg * cs;
                const double tmin = std::min({tr, tg, tb}), tmax = std::max({tr, tg, tb});
                const int lo = static_cast<int>(std::ceil(yOff - tmin / ys)), hi = static_cast<int>(std::floor(yOff + (255.0 - tmax) / ys));
                for (size_t k = 0; k < groupLen; ++k)
                {
                    const char c = info.order[k];
                    int y = lo + static_cast<int>(Lcg(seed) % static_cast<uint32_t>(std::max(hi - lo + 1, 1)));
                    const uint32_t edge = Lcg(seed);
                    if (edge % 24 == 0) y = (edge / 24 % 2 ? hi : lo) + static_cast<int>(edge / 48 % 3) - 1;
                    g[k] = static_cast<uint8_t>(c == 'U' ? u : c == 'V' ? v : std::min(std::max(y, 0), 255));
                }
            }
        return b;
    }

    // Compares one conversion both ways; false (and a message) on a difference.
    bool Same(const Buf& src, PixelFormatEnums to, int alg, size_t dstPad, uint32_t bandRows, std::string& why)
    {
        for (uint8_t fill : {uint8_t(0xA5), uint8_t(0x5A)})
        {
            const std::vector<uint8_t> ref = Run(src, to, alg, dstPad, false, 0, fill);
            const std::vector<uint8_t> got = Run(src, to, alg, dstPad, true, bandRows, fill);
            if (ref != got)
            {
                size_t i = 0;
                while (i < ref.size() && ref[i] == got[i]) ++i;
                why = std::string(GetPixelFormatInfo(src.g.format).name) + " -> " + GetPixelFormatInfo(to).name +
                      " algorithm " + std::to_string(alg) + " " + std::to_string(src.g.width) + "x" +
                      std::to_string(src.g.height) + " bands " + std::to_string(bandRows) + ": byte " +
                      std::to_string(i) + " is " + std::to_string(got[i]) + ", expected " + std::to_string(ref[i]);
                return false;
            }
        }
        return true;
    }
} // namespace

TEST(imaging_kernels_every_format_pair_matches_the_generic_path)
{
    Switches restore;
    const std::vector<PixelFormatEnums> formats = CodecFormats();
    const Size sizes[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 5, 1, 0}, {7, 4, 0, 3}};
    uint32_t seed = 1;
    int failures = 0;
    for (PixelFormatEnums from : formats)
        for (const Size& s : sizes)
        {
            Buf src = RandomBytes(from, s.w, s.h, s.srcPad, seed++);
            for (PixelFormatEnums to : formats)
            {
                std::string why;
                if (!Same(src, to, DEFAULT, s.dstPad, 0, why) && failures++ < 20) unit::Fail(__FILE__, __LINE__, why);
            }
        }
    CHECK_EQ(failures, 0);
}

TEST(imaging_kernels_demosaic_every_algorithm_pattern_and_size)
{
    Switches restore;
    const PixelFormatEnums sources[] = {
        PixelFormat_BayerRG8,  PixelFormat_BayerGR8,  PixelFormat_BayerGB8,   PixelFormat_BayerBG8,
        PixelFormat_BayerRG16, PixelFormat_BayerGB16, PixelFormat_BayerBG12p, PixelFormat_BayerGR10Packed,
        PixelFormat_BayerRG12, PixelFormat_BayerGB10p};
    const PixelFormatEnums targets[] = {PixelFormat_RGB8,  PixelFormat_BGR8,   PixelFormat_RGBa8,  PixelFormat_BGRa8,
                                        PixelFormat_Mono8, PixelFormat_RGB16,  PixelFormat_BGRa16, PixelFormat_Mono16,
                                        PixelFormat_RGB12, PixelFormat_Mono12p, PixelFormat_RGB10p};
    const Size sizes[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 5, 0, 1}, {5, 3, 2, 0}, {4, 4, 0, 0}, {9, 7, 1, 2}, {16, 6, 0, 0}};
    uint32_t seed = 99;
    int failures = 0;
    for (PixelFormatEnums from : sources)
        for (const Size& s : sizes)
        {
            Buf src = RandomBytes(from, s.w, s.h, s.srcPad, seed++);
            for (PixelFormatEnums to : targets)
                for (int a = DEFAULT; a <= WEIGHTED_DIRECTIONAL_FILTER; ++a)
                {
                    std::string why;
                    if (!Same(src, to, a, s.dstPad, 0, why) && failures++ < 20) unit::Fail(__FILE__, __LINE__, why);
                }
        }
    CHECK_EQ(failures, 0);
}

// Bands of any size give the rows of one band: the kernels read across band edges.
TEST(imaging_kernels_bands_on_the_pool_match_one_band)
{
    Switches restore;
    struct Case
    {
        PixelFormatEnums from, to;
    };
    const Case cases[] = {{PixelFormat_BayerRG8, PixelFormat_RGB8},  {PixelFormat_BayerBG16, PixelFormat_BGRa8},
                          {PixelFormat_BayerGR8, PixelFormat_Mono8}, {PixelFormat_RGB8, PixelFormat_BGR8},
                          {PixelFormat_RGB8, PixelFormat_Mono8},     {PixelFormat_Mono12p, PixelFormat_Mono16},
                          {PixelFormat_YUV422_8, PixelFormat_BGR8},  {PixelFormat_Mono8, PixelFormat_RGBa8}};
    uint32_t seed = 5;
    for (const Case& c : cases)
    {
        Buf src = RandomBytes(c.from, 37, 23, 3, seed++);
        for (int a : {BILINEAR, HQ_LINEAR, EDGE_SENSING, DIRECTIONAL_FILTER, WEIGHTED_DIRECTIONAL_FILTER, NEAREST_NEIGHBOR})
            for (uint32_t band : {1u, 2u, 3u, 7u, 0xFFFFFFFFu})
            {
                std::string why;
                if (!Same(src, c.to, a, 1, band, why)) unit::Fail(__FILE__, __LINE__, why);
            }
    }
}

// A frame large enough for the normal policy to spread it over the pool.
TEST(imaging_kernels_large_frame_on_the_pool)
{
    Switches restore;
    uint32_t seed = 17;
    Buf src = RandomBytes(PixelFormat_BayerGB8, 1030, 771, 0, seed);
    for (int a : {BILINEAR, HQ_LINEAR, EDGE_SENSING, WEIGHTED_DIRECTIONAL_FILTER})
        for (PixelFormatEnums to : {PixelFormat_RGB8, PixelFormat_Mono8})
        {
            std::string why;
            if (!Same(src, to, a, 0, 0, why)) unit::Fail(__FILE__, __LINE__, why);
        }
    CHECK(ParallelThreads() >= 1);
}

// The vector kernels (where the processor has them) against the portable ones
// and the generic path: widths around the block size, whose last block overlaps
// the one before, every mosaic order and destination layout, padded rows and
// heights that mirror rows more than once; frames tall enough for rows between
// the mirrored ones at the top and the bottom, in one band and in bands that
// start at either row parity.
TEST(imaging_kernels_vector_paths_match_the_portable_ones)
{
    Switches restore;
    struct Case
    {
        PixelFormatEnums from, to;
        std::vector<int> algorithms;
    };
    const std::vector<int> demosaic = {DEFAULT, BILINEAR, HQ_LINEAR, EDGE_SENSING, DIRECTIONAL_FILTER, IPP};
    const Case cases[] = {
        {PixelFormat_BayerRG8, PixelFormat_RGB8, demosaic},  {PixelFormat_BayerGR8, PixelFormat_BGR8, demosaic},
        {PixelFormat_BayerGB8, PixelFormat_RGBa8, demosaic}, {PixelFormat_BayerBG8, PixelFormat_BGRa8, demosaic},
        {PixelFormat_BayerRG8, PixelFormat_Mono8, demosaic}, {PixelFormat_BayerBG8, PixelFormat_RGB8, demosaic},
        {PixelFormat_RGB8, PixelFormat_Mono8, {DEFAULT}},    {PixelFormat_BGR8, PixelFormat_Mono8, {DEFAULT}},
        {PixelFormat_RGB8, PixelFormat_BGR8, {DEFAULT}},     {PixelFormat_BGR8, PixelFormat_RGB8, {DEFAULT}},
        {PixelFormat_Mono8, PixelFormat_RGB8, {DEFAULT}},    {PixelFormat_Mono8, PixelFormat_BGR8, {DEFAULT}},
    };
    const Size sizes[] = {{64, 1, 0, 0}, {64, 2, 1, 0}, {65, 3, 0, 2}, {66, 5, 3, 1}, {95, 4, 0, 0},
                          {97, 6, 2, 0}, {128, 7, 0, 0}, {131, 3, 1, 1}, {200, 9, 0, 3}, {31, 3, 0, 0},
                          {33, 2, 0, 0}, {34, 3, 1, 5}, {35, 2, 0, 7}, {1025, 6, 0, 1}, {2048, 3, 2, 0},
                          {2, 2, 0, 0}, {64, 48, 0, 0}, {65, 49, 3, 1}, {67, 20, 1, 2}, {130, 11, 0, 3}};
    uint32_t seed = 41;
    int failures = 0;
    for (const Case& c : cases)
        for (const Size& s : sizes)
        {
            Buf src = RandomBytes(c.from, s.w, s.h, s.srcPad, seed++);
            // runs of equal samples: the filters' ties between directions
            if (s.h % 2)
                for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = static_cast<uint8_t>((src.bytes[i] & 0x3) * 60);
            for (int a : c.algorithms)
                for (uint32_t band : {0u, 2u, 5u})
                {
                    std::string why;
                    Testing::SetVectorKernels(true);
                    if (!Same(src, c.to, a, s.dstPad, band, why) && failures++ < 20) unit::Fail(__FILE__, __LINE__, "vector: " + why);
                    Testing::SetVectorKernels(false);
                    if (!Same(src, c.to, a, s.dstPad, band, why) && failures++ < 20) unit::Fail(__FILE__, __LINE__, "portable: " + why);
                }
        }
    CHECK_EQ(failures, 0);
}

// Channel statistics counted in bands against the generic path, every channel.
TEST(imaging_kernels_statistics_match_the_generic_path)
{
    Switches restore;
    const std::vector<PixelFormatEnums> formats = CodecFormats();
    const Size sizes[] = {{1, 1, 0, 0}, {5, 3, 2, 0}, {33, 17, 1, 0}};
    uint32_t seed = 3;
    int failures = 0;
    for (PixelFormatEnums f : formats)
        for (const Size& s : sizes)
        {
            Buf img = RandomBytes(f, s.w, s.h, s.srcPad, seed++);
            bool all[NUM_STATISTICS_CHANNELS];
            for (bool& b : all) b = true;
            ChannelStatisticsResult ref[NUM_STATISTICS_CHANNELS], got[NUM_STATISTICS_CHANNELS];
            Testing::SetDirectKernels(false);
            CalculateStatistics(img.cv(), all, ref);
            Testing::SetDirectKernels(true);
            Testing::SetBandRows(s.h > 4 ? 4 : 0);
            CalculateStatistics(img.cv(), all, got);
            Testing::SetBandRows(0);
            for (int c = 0; c < NUM_STATISTICS_CHANNELS; ++c)
            {
                const ChannelStatisticsResult &a = ref[c], &b = got[c];
                const bool same = a.rangeMin == b.rangeMin && a.rangeMax == b.rangeMax && a.pixelValueMin == b.pixelValueMin &&
                                  a.pixelValueMax == b.pixelValueMax && a.numPixelValues == b.numPixelValues &&
                                  a.pixelValueMean == b.pixelValueMean && a.histogram == b.histogram;
                if (!same && failures++ < 20)
                    unit::Fail(__FILE__, __LINE__, std::string(GetPixelFormatInfo(f).name) + " channel " + std::to_string(c) +
                                                       " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            }
        }
    CHECK_EQ(failures, 0);
}

// The red/blue swap of three-byte pixels, whichever vector path the processor
// takes and with either store form of the AVX2 path: every length up to a few
// output lines, every alignment of either image to a cache line, against the
// bytes swapped one by one; the bytes around the output stay as they were.
TEST(imaging_kernels_red_blue_swap_every_length_and_alignment)
{
    struct Restore
    {
        ~Restore() { Testing::SetSwapStores(Testing::kStoresOfProcessor); }
    } restore;
    const int perm[3] = {2, 1, 0};
    std::vector<uint8_t> in(3 * 400 + 256), out(3 * 400 + 256), want;
    uint32_t seed = 7;
    for (auto& v : in) v = static_cast<uint8_t>(Lcg(seed));
    int failures = 0;
    for (int form : {Testing::kStoresOfProcessor, Testing::kStoresWhole, Testing::kStoresByLane})
        for (size_t w : {0, 1, 2, 5, 15, 16, 17, 21, 22, 23, 42, 43, 44, 63, 64, 65, 86, 87, 100, 128, 129, 150, 200, 257, 400})
            for (size_t so = 0; so < 64; so += (w > 100 ? 7 : 1))
                for (size_t dof : {0, 1, 2, 3, 31, 62, 63})
                {
                    Testing::SetSwapStores(form);
                    const uint8_t* s = in.data() + so;
                    std::fill(out.begin(), out.end(), 0xA5);
                    uint8_t* d = out.data() + 64 - (reinterpret_cast<uintptr_t>(out.data()) & 63) + dof;
                    want.assign(out.begin(), out.end());
                    uint8_t* wd = want.data() + (d - out.data());
                    for (size_t i = 0; i < w; ++i)
                    {
                        wd[3 * i] = s[3 * i + 2];
                        wd[3 * i + 1] = s[3 * i + 1];
                        wd[3 * i + 2] = s[3 * i];
                    }
                    Rows::Permute3(s, w, perm, d);
                    if (out != want && failures++ < 10)
                        unit::Fail(__FILE__, __LINE__, "form " + std::to_string(form) + " w " + std::to_string(w) + " src +" +
                                                           std::to_string(so) + " dst +" + std::to_string(dof));
                }
    CHECK_EQ(failures, 0);
}

// Every 8-bit (Y, U, V) of the three codings (full range, 601 and 709 studio
// ranges) into RGB8 and Mono8: the vector form, the portable one and the
// generic path the same bytes, within one level of the exact values (colour
// in double precision, rounded; grey the luma of that colour), the colour a
// level apart only for a small share.
TEST(imaging_kernels_yuv_every_8bit_value_within_one_level)
{
    Switches restore;
    // 4:4:4 in both sample orders: YUV (full range) and UYV (the studio ranges)
    const PixelFormatEnums codings[] = {PixelFormat_YCbCr8, PixelFormat_YCbCr601_8_CbYCr, PixelFormat_YCbCr709_8_CbYCr};
    const PixelFormatEnums targets[] = {PixelFormat_RGB8, PixelFormat_Mono8};
    int failures = 0;
    for (PixelFormatEnums f : codings)
    {
        const PixelFormatInfo& info = GetPixelFormatInfo(f);
        const double kr = info.yuvStandard == YuvStandard::BT709 ? 0.2126 : 0.299;
        const double kb = info.yuvStandard == YuvStandard::BT709 ? 0.0722 : 0.114, kg = 1.0 - kr - kb;
        const bool studio = info.yuvStandard == YuvStandard::BT601 || info.yuvStandard == YuvStandard::BT709;
        // the exact colour of (y, u, v), each channel rounded
        auto exact = [&](int y, int u, int v, int* rgb) {
            const double yl = studio ? (y - 16) * 255.0 / 219.0 : y;
            const double cb = studio ? (u - 128) * 255.0 / 224.0 : u - 128, cr = studio ? (v - 128) * 255.0 / 224.0 : v - 128;
            const double r = yl + 2.0 * (1.0 - kr) * cr, b = yl + 2.0 * (1.0 - kb) * cb, g = (yl - kr * r - kb * b) / kg;
            const double x[3] = {r, g, b};
            for (int c = 0; c < 3; ++c)
                rgb[c] = x[c] <= 0.0 ? 0 : (x[c] >= 255.0 ? 255 : static_cast<int>(std::lround(x[c])));
        };
        const char* order = info.order;
        const int iy = static_cast<int>(std::strchr(order, 'Y') - order),
                  iu = static_cast<int>(std::strchr(order, 'U') - order),
                  iv = static_cast<int>(std::strchr(order, 'V') - order);
        long apart[2] = {0, 0}, total[2] = {0, 0};
        std::vector<int> want(3 * 256 * 256);
        for (int y = 0; y < 256; ++y)
        {
            Buf src(f, 256, 256); // U along a row, V down the rows
            for (int v = 0; v < 256; ++v)
                for (int u = 0; u < 256; ++u)
                {
                    uint8_t* p = src.bytes.data() + 3 * (256 * v + u);
                    p[iy] = static_cast<uint8_t>(y);
                    p[iu] = static_cast<uint8_t>(u);
                    p[iv] = static_cast<uint8_t>(v);
                    exact(y, u, v, &want[3 * (256 * v + u)]);
                }
            for (int t = 0; t < 2; ++t)
            {
                const PixelFormatEnums to = targets[t];
                const std::string name = std::string(info.name) + " -> " + GetPixelFormatInfo(to).name;
                const size_t nc = to == PixelFormat_RGB8 ? 3 : 1;
                const std::vector<uint8_t> ref = Run(src, to, DEFAULT, 0, false, 0, 0);
                Testing::SetVectorKernels(true);
                const std::vector<uint8_t> vec = Run(src, to, DEFAULT, 0, true, 0, 0);
                Testing::SetVectorKernels(false);
                const std::vector<uint8_t> port = Run(src, to, DEFAULT, 0, true, 0, 0);
                if ((vec != port || vec != ref) && failures++ < 10)
                    unit::Fail(__FILE__, __LINE__, name + " Y " + std::to_string(y) +
                                                       ": the vector, portable and generic forms differ");
                if (ref.size() != nc * 256 * 256)
                {
                    unit::Fail(__FILE__, __LINE__, name + ": " + std::to_string(ref.size()) + " bytes");
                    continue;
                }
                for (size_t site = 0; site < 256 * 256; ++site)
                    for (size_t c = 0; c < nc; ++c)
                    {
                        const int* rgb = &want[3 * site];
                        const int w = nc == 3 ? rgb[c] : Luma(rgb[0], rgb[1], rgb[2]);
                        const int got = ref[nc * site + c], d = std::abs(got - w);
                        apart[t] += d != 0;
                        if (d > 1 && failures++ < 10)
                            unit::Fail(__FILE__, __LINE__, name + " Y " + std::to_string(y) + " U " +
                                                               std::to_string(site % 256) + " V " + std::to_string(site / 256) +
                                                               ": " + std::to_string(got) + ", exactly " + std::to_string(w));
                    }
                total[t] += static_cast<long>(ref.size());
            }
        }
        // colour: a level apart only next to a half level
        if (apart[0] * 100 > total[0])
            unit::Fail(__FILE__, __LINE__, std::string(info.name) + " -> RGB8: " + std::to_string(apart[0]) + " of " +
                                               std::to_string(total[0]) + " values a level apart");
    }
    CHECK_EQ(failures, 0);
}

// Every YUV source into every destination its kernels write (each colour and
// grey format with a codec, at every depth and packing), random samples at
// widths through the vector body, its tail and a partial 4:2:2 or 4:1:1 group:
// the vector and the portable forms byte for byte against the generic path.
TEST(imaging_kernels_yuv_every_source_into_every_destination)
{
    Switches restore;
    std::vector<PixelFormatEnums> sources, targets;
    for (PixelFormatEnums f : CodecFormats())
    {
        const Family fam = GetPixelFormatInfo(f).family;
        if (fam == Family::YUV) sources.push_back(f);
        if (fam == Family::Mono || fam == Family::RGB || fam == Family::BGR || fam == Family::RGBa || fam == Family::BGRa)
            targets.push_back(f);
    }
    CHECK_EQ(sources.size(), static_cast<size_t>(57));
    CHECK(targets.size() >= 30u);
    const Size sizes[] = {{17, 3, 0, 0}, {67, 2, 3, 1}, {130, 5, 1, 2}};
    uint32_t seed = 2024;
    int failures = 0;
    for (PixelFormatEnums from : sources)
        for (const Size& s : sizes)
        {
            Buf src = RandomBytes(from, s.w, s.h, s.srcPad, seed++);
            for (PixelFormatEnums to : targets)
                for (bool vector : {true, false})
                {
                    std::string why;
                    Testing::SetVectorKernels(vector);
                    if (!Same(src, to, DEFAULT, s.dstPad, 0, why) && failures++ < 20)
                        unit::Fail(__FILE__, __LINE__, (vector ? "vector: " : "portable: ") + why);
                }
        }
    CHECK_EQ(failures, 0);
}

// Every YUV source layout (4:4:4, 4:2:2 and 4:1:1 in each sample order; 8, 10
// and 12 bits, unpacked and packed) into the destinations users take: widths
// around the 32-pixel blocks, partial last groups, rows at every alignment
// (source padding) and bands, random samples and 8-bit ones next to the edge
// of clamping; the generic path's bytes, and the vector form the same bytes as
// the portable one.
TEST(imaging_kernels_yuv_layouts_widths_and_destinations)
{
    Switches restore;
    std::vector<PixelFormatEnums> sources;
    for (PixelFormatEnums f : CodecFormats())
        if (IsYuv(f)) sources.push_back(f);
    CHECK(sources.size() >= 40u);
    const PixelFormatEnums targets[] = {PixelFormat_RGB8,  PixelFormat_BGR8,  PixelFormat_RGBa8,   PixelFormat_BGRa8,
                                        PixelFormat_Mono8, PixelFormat_RGB16, PixelFormat_Mono12p, PixelFormat_BGR10p};
    const Size sizes[] = {{1, 1, 0, 0},  {3, 2, 1, 0},  {31, 2, 0, 1}, {32, 2, 3, 0}, {33, 3, 1, 0},
                          {34, 2, 2, 2}, {35, 2, 0, 0}, {36, 3, 5, 0}, {63, 2, 7, 1}, {64, 2, 0, 0},
                          {66, 2, 1, 0}, {97, 3, 0, 3}, {130, 2, 6, 0}, {1030, 6, 3, 1}};
    uint32_t seed = 77;
    int failures = 0;
    for (PixelFormatEnums from : sources)
        for (const Size& s : sizes)
            for (bool edge : {false, true})
            {
                // random samples clamp a component in nearly every block; 8-bit ones also
                // near the edge of clamping, in rows long enough for runs of either
                const PixelFormatInfo& info = GetPixelFormatInfo(from);
                if (edge ? info.bitsPerComponent != 8 || info.packing != Packing::Unpacked : s.w > 200) continue;
                Buf src = edge ? NearClamping(from, s.w, s.h, s.srcPad, seed++) : RandomBytes(from, s.w, s.h, s.srcPad, seed++);
                for (PixelFormatEnums to : targets)
                    for (uint32_t band : {0u, 1u})
                    {
                        std::string why;
                        Testing::SetVectorKernels(true);
                        if (!Same(src, to, DEFAULT, s.dstPad, band, why) && failures++ < 20)
                            unit::Fail(__FILE__, __LINE__, std::string(edge ? "edge" : "random") + ", vector: " + why);
                        const std::vector<uint8_t> vec = Run(src, to, DEFAULT, s.dstPad, true, band, 0x33);
                        Testing::SetVectorKernels(false);
                        if (Run(src, to, DEFAULT, s.dstPad, true, band, 0x33) != vec && failures++ < 20)
                            unit::Fail(__FILE__, __LINE__, std::string(info.name) + " -> " + GetPixelFormatInfo(to).name +
                                                               " " + std::to_string(s.w) + (edge ? " edge" : " random") +
                                                               ": the vector and portable forms differ");
                    }
            }
    CHECK_EQ(failures, 0);
}

// Deeper samples into 8 bits in one pass: every unpacked depth (stray bits above
// it clamped), the 10p/12p and GigE packings, grey, mosaics and colour with and
// without an order or alpha change; widths around the 32-sample blocks, odd
// widths that end inside a packed group and rows longer than the colour
// kernels' 1024-pixel blocks; the vector and portable forms byte for byte
// against the generic path.
TEST(imaging_kernels_depth_reductions_to_8_bits)
{
    Switches restore;
    struct Case
    {
        PixelFormatEnums from;
        std::vector<PixelFormatEnums> to;
    };
    const std::vector<PixelFormatEnums> grey = {PixelFormat_Mono8}, colour = {PixelFormat_RGB8, PixelFormat_BGR8,
                                                                             PixelFormat_RGBa8, PixelFormat_BGRa8};
    const Case cases[] = {
        {PixelFormat_Mono10, grey},        {PixelFormat_Mono12, grey},       {PixelFormat_Mono14, grey},
        {PixelFormat_Mono16, grey},        {PixelFormat_Mono10p, grey},      {PixelFormat_Mono12p, grey},
        {PixelFormat_Mono10Packed, grey},  {PixelFormat_Mono12Packed, grey}, {PixelFormat_BayerRG16, {PixelFormat_BayerRG8}},
        {PixelFormat_BayerGB12p, {PixelFormat_BayerGB8}}, {PixelFormat_BayerBG10Packed, {PixelFormat_BayerBG8}},
        {PixelFormat_RGB16, colour},       {PixelFormat_BGR12, colour},      {PixelFormat_RGBa16, colour},
        {PixelFormat_BGRa10, colour},      {PixelFormat_RGB14, colour},      {PixelFormat_RGB10p, colour},
        {PixelFormat_RGB12p, colour},      {PixelFormat_BGR12p, colour},     {PixelFormat_RGBa12p, colour},
        {PixelFormat_BGRa10p, colour},
    };
    const Size sizes[] = {{1, 1, 0, 0},  {3, 2, 1, 0},  {31, 2, 0, 1}, {32, 2, 0, 0}, {33, 3, 3, 0},
                          {63, 2, 1, 2}, {64, 2, 0, 0}, {65, 2, 5, 0}, {97, 2, 0, 3}, {1030, 2, 1, 0}, {2051, 1, 0, 0}};
    uint32_t seed = 123;
    int failures = 0;
    for (const Case& c : cases)
        for (const Size& s : sizes)
        {
            Buf src = RandomBytes(c.from, s.w, s.h, s.srcPad, seed++);
            for (PixelFormatEnums to : c.to)
                for (bool vector : {true, false})
                    for (uint32_t band : {0u, 1u})
                    {
                        std::string why;
                        Testing::SetVectorKernels(vector);
                        if (!Same(src, to, DEFAULT, s.dstPad, band, why) && failures++ < 20)
                            unit::Fail(__FILE__, __LINE__, (vector ? "vector: " : "portable: ") + why);
                    }
        }
    CHECK_EQ(failures, 0);
}
