//=============================================================================
// The sensor model of the simulated cameras (see Sensor.h).
//=============================================================================
#include "device/Sensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>

#include "genapi/Engine.h"
#include "imaging/Internal.h"
#include "imaging/Parallel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Corvantis
{
namespace sim
{
    namespace
    {
        // ---- the scene -----------------------------------------------------------
        // A tile of kSceneW x kSceneH sites that repeats in both directions; frame n
        // shows it shifted by n * (kScrollX, kScrollY) sites.  Even steps keep the
        // mosaic of a Bayer read-out on the same colours from frame to frame.
        constexpr uint32_t kSceneW = 2048, kSceneH = 1024;
        constexpr uint32_t kScrollX = 4, kScrollY = 2;

        struct Scene
        {
            std::vector<uint16_t> plane[3]; // grey scene: plane 0 only
        };

        inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t k)
        {
            uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ k * 0xCB1AB31Fu;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            h *= 0x297A2D39u;
            h ^= h >> 15;
            return h;
        }

        inline double Smooth(double t) { return t * t * (3 - 2 * t); }

        /** One octave of value noise: the hashed value (0..1) of every corner of its cells. */
        struct Lattice
        {
            uint32_t cell = 0, cw = 0, ch = 0;
            std::vector<double> v;

            Lattice(uint32_t cell_, uint32_t k) : cell(cell_), cw(kSceneW / cell_), ch(kSceneH / cell_), v((size_t)cw * ch)
            {
                for (uint32_t j = 0; j < ch; ++j)
                    for (uint32_t i = 0; i < cw; ++i)
                        v[(size_t)j * cw + i] = (Hash(i, j, k) & 0xFFFF) / 65535.0;
            }

            /** Adds weight times the octave at every site of scene row y (tiling over the
             *  scene; 0..1) to row[0..kSceneW): the cells' corners and the site's place in
             *  its cell along x are the same on every row, so they are looked up once. */
            void AddRow(uint32_t y, double weight, double* row) const
            {
                const uint32_t cy = y / cell, cy1 = (cy + 1) % ch;
                const double fy = Smooth((y % cell + 0.5) / cell);
                const double* r0 = &v[(size_t)cy * cw];
                const double* r1 = &v[(size_t)cy1 * cw];
                for (uint32_t x0 = 0, cx = 0; x0 < kSceneW; x0 += cell, ++cx)
                {
                    const uint32_t cx1 = (cx + 1) % cw;
                    const double a = r0[cx], b = r0[cx1], c = r1[cx], d = r1[cx1];
                    const double* fx = &along[0];
                    double* out = row + x0;
                    for (uint32_t i = 0; i < cell; ++i)
                        out[i] += weight * ((a + (b - a) * fx[i]) * (1 - fy) + (c + (d - c) * fx[i]) * fy);
                }
            }

          private:
            std::vector<double> along = MakeAlong(cell); // a site's place in its cell, smoothed

            static std::vector<double> MakeAlong(uint32_t cell)
            {
                std::vector<double> f(cell);
                for (uint32_t i = 0; i < cell; ++i)
                    f[i] = Smooth((i + 0.5) / cell);
                return f;
            }
        };

        /** Fractal value noise: five octaves from cells of 128 sites down to 8, each half as strong. */
        class Landscape
        {
          public:
            explicit Landscape(uint32_t salt)
            {
                for (uint32_t k = 0, cell = 128; k < kOctaves; ++k, cell /= 2)
                    m_octaves.emplace_back(cell, k + salt);
            }

            /** Scene row y: row[0..kSceneW) takes the landscape's value (0..1) at each site. */
            void Row(uint32_t y, double* row) const
            {
                std::fill(row, row + kSceneW, 0.0);
                double a = 0.5, sum = 0;
                for (const Lattice& o : m_octaves)
                {
                    o.AddRow(y, a, row);
                    sum += a;
                    a *= 0.5;
                }
                for (uint32_t x = 0; x < kSceneW; ++x)
                    row[x] /= sum;
            }

          private:
            static constexpr uint32_t kOctaves = 5;
            std::vector<Lattice> m_octaves;
        };

        Scene* MakeScene(bool color)
        {
            std::unique_ptr<Scene> s(new Scene);
            const Landscape light(0);
            std::unique_ptr<Landscape> hue;
            if (color)
                hue.reset(new Landscape(17));
            for (int c = 0; c < (color ? 3 : 1); ++c)
                s->plane[c].resize((size_t)kSceneW * kSceneH);
            // every site is a function of its position alone: rows in bands on the SDK's workers
            Imaging::ParallelRows(kSceneH, (uint64_t)kSceneW * (color ? 16 : 8), [&](uint32_t first, uint32_t last) {
                // (on the stack: a worker that allocated would get a heap arena of its own)
                double lightRow[kSceneW], hueRow[kSceneW];
                for (uint32_t y = first; y < last; ++y)
                {
                    light.Row(y, lightRow);
                    if (color)
                        hue->Row(y, hueRow);
                    for (uint32_t x = 0; x < kSceneW; ++x)
                    {
                        const size_t i = (size_t)y * kSceneW + x;
                        double v = lightRow[x];
                        // sharp shapes: a dark grid of thin lines, bright discs, a ramp band
                        if (x % 256 < 3 || y % 256 < 3)
                            v *= 0.25;
                        const double dx = (double)(x % 512) - 300, dy = (double)(y % 512) - 180;
                        if (dx * dx + dy * dy < 60.0 * 60.0)
                            v = 0.92;
                        if (y % 512 >= 400 && y % 512 < 432)
                            v = (x % 512) / 511.0;
                        v = std::min(1.0, std::max(0.0, v));
                        const double dn = 250.0 + 3300.0 * v;
                        if (!color)
                        {
                            s->plane[0][i] = (uint16_t)std::lround(dn);
                            continue;
                        }
                        const double h = hueRow[x] * 6.283185307179586 * 1.5;
                        const double w[3] = {0.70 + 0.30 * std::cos(h), 0.70 + 0.30 * std::cos(h - 2.0943951023931953),
                                             0.70 + 0.30 * std::cos(h + 2.0943951023931953)};
                        for (int c = 0; c < 3; ++c)
                            s->plane[c][i] = (uint16_t)std::min<long>(kSensorMax, std::lround(dn * w[c]));
                    }
                }
            });
            return s.release();
        }

        const Scene& TheScene(bool color)
        {
            // made once per process, on first use; never destroyed: stream threads may
            // render while the process exits
            if (!color)
            {
                static const Scene* grey = MakeScene(false);
                return *grey;
            }
            static const Scene* colour = MakeScene(true);
            return *colour;
        }

        // ---- formats -------------------------------------------------------------
        const int kMonoFormats[] = {PixelFormat_Mono8, PixelFormat_Mono16, PixelFormat_Mono12Packed, PixelFormat_Mono12p,
                                    PixelFormat_Mono10Packed, PixelFormat_Mono10p, PixelFormat_Mono10, PixelFormat_Mono12};
        const int kColorFormats[] = {PixelFormat_BayerRG8, PixelFormat_BayerRG16, PixelFormat_BayerRG12Packed,
                                     PixelFormat_BayerRG12p, PixelFormat_BayerRG10Packed, PixelFormat_BayerRG10p,
                                     PixelFormat_BayerRG10, PixelFormat_BayerRG12, PixelFormat_RGB8Packed,
                                     PixelFormat_YUV422Packed, PixelFormat_YCbCr422_8, PixelFormat_BGR8, PixelFormat_BGRa8,
                                     PixelFormat_RGBa8, PixelFormat_RGB8, PixelFormat_YUV422_8, PixelFormat_YUV422_8_UYVY};

        // ---- noise ---------------------------------------------------------------
        inline uint64_t Mix(uint64_t z)
        {
            z += 0x9E3779B97F4A7C15ull;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }

        /** 4096 samples of the standard normal distribution (fixed; indexed by random bits). */
        const float* Gauss()
        {
            static const float* table = [] {
                float* t = new float[4096];
                for (int i = 0; i < 4096; ++i)
                {
                    // the normal quantile at (i + 0.5) / 4096 (Acklam's approximation)
                    const double p = (i + 0.5) / 4096.0;
                    const double a[] = {-39.69683028665376, 220.9460984245205, -275.9285104469687, 138.357751867269,
                                        -30.66479806614716, 2.506628277459239};
                    const double b[] = {-54.47609879822406, 161.5858368580409, -155.6989798598866, 66.80131188771972,
                                        -13.28068155288572};
                    const double c[] = {-0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                        -2.549732539343734, 4.374664141464968, 2.938163982698783};
                    const double d[] = {0.007784695709041462, 0.3224671290700398, 2.445134137142996, 3.754408661907416};
                    double q, r, x;
                    if (p < 0.02425)
                    {
                        q = std::sqrt(-2 * std::log(p));
                        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
                    }
                    else if (p > 1 - 0.02425)
                    {
                        q = std::sqrt(-2 * std::log(1 - p));
                        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
                    }
                    else
                    {
                        q = p - 0.5;
                        r = q * q;
                        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
                            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
                    }
                    t[i] = (float)x;
                }
                return t;
            }();
            return table;
        }
    } // namespace

    // ---- tables ----------------------------------------------------------------------
    //
    // post: DN (0..4095) -> output value (LUT, gamma, white clip, scaled to the format's depth)
    // main[c]: binned signal sum -> output value, for colour c (gain, balance, black level, ADC, post)

    struct Sensor::Tables
    {
        struct PostKey
        {
            bool lutEnable = false;
            const std::vector<uint16_t>* lut = nullptr;
            bool gammaEnable = false;
            double gamma = 1, whiteClip = 1;
            int bits = 8;
            bool operator==(const PostKey& o) const
            {
                return lutEnable == o.lutEnable && (!lutEnable || lut == o.lut) && gammaEnable == o.gammaEnable &&
                       (!gammaEnable || gamma == o.gamma) && whiteClip == o.whiteClip && bits == o.bits;
            }
        };
        struct MainKey
        {
            double k[3] = {0, 0, 0};
            double black = 0;
            uint32_t sites = 0, divisor = 0;
            bool operator==(const MainKey& o) const
            {
                return std::equal(k, k + 3, o.k) && black == o.black && sites == o.sites && divisor == o.divisor;
            }
        };

        bool havePost = false, haveMain = false;
        PostKey postKey;
        MainKey mainKey;
        std::shared_ptr<const std::vector<uint16_t>> lutHeld; // keeps the keyed LUT alive
        std::vector<uint16_t> post;            // kSensorMax + 1
        std::vector<uint16_t> main16[3];
        std::vector<uint8_t> main8[3];
        std::vector<uint32_t> cols, rows;      // scene column / row of each read site
        std::vector<uint32_t> sums[3];         // one row's binned signal per colour
        std::vector<uint16_t> line16;          // one row's samples before they are packed
        std::vector<uint8_t> line8;            // one row's colours before they are coded as YUV
        Imaging::Plane plane;                  // the image for the encoder (packed and YUV formats)
        uint64_t built = 0;                    // how often the main tables were made

        // The whole scene in the output format through the main tables made `built`-th,
        // one or two variants of every scene row (see Sensor::Render): at most 8 MB,
        // kept with the camera.  Empty until a large frame needs it.
        struct MappedKey
        {
            int format = -1;
            uint64_t built = 0;
            uint32_t parity = 0; // of the first image column's scene column (mosaics)
            bool operator==(const MappedKey& o) const
            {
                return format == o.format && built == o.built && parity == o.parity;
            }
        };
        MappedKey mappedKey;
        bool haveMapped = false;
        std::vector<uint8_t> mapped;
    };

    uint64_t SensorIdentity(const std::string& serial)
    {
        // FNV-1a over the serial number's bytes, then mixed: serial numbers that differ in
        // one digit give unrelated identities
        uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char ch : serial)
            h = (h ^ ch) * 0x100000001B3ull;
        return Mix(h);
    }

    Sensor::Sensor(bool color) : m_color(color), m_tables(new Tables)
    {
        // The lock is held around fork (genapi/Engine.h), as a leaf: its holder renders a
        // frame and waits for no other lock.  A child forked while the camera's thread
        // rendered found it taken by a thread it does not have, and its own acquisition
        // never made a frame.  Where that thread kept it for the whole of the fork's
        // patience, the child gets a new lock and new tables (the thread may have left
        // them half made; they are the lock's, left to the child, never freed).
        namespace E = GenApi::Engine;
        static const E::ForkLockOps ops = {
            [](void* p) { return static_cast<Sensor*>(p)->m_lock.try_lock(); },
            [](void* p) { static_cast<Sensor*>(p)->m_lock.unlock(); },
            [](void* p) { static_cast<Sensor*>(p)->m_lock.unlock(); },
            [](void* p) {
                Sensor& s = *static_cast<Sensor*>(p);
                new (&s.m_lock) std::mutex;
                if (Tables* fresh = new (std::nothrow) Tables)
                {
                    (void)s.m_tables.release();
                    s.m_tables.reset(fresh);
                }
            },
            nullptr};
        E::TrackForFork(this, E::kForkLeaf, ops);
    }

    Sensor::~Sensor()
    {
        GenApi::Engine::UntrackForFork(this, GenApi::Engine::kForkLeaf);
    }

    void Sensor::Prepare() const
    {
        Imaging::Guarded(__FUNCTION__, [&] { TheScene(m_color); });
    }

    bool Sensor::Supports(int pf) const
    {
        if (m_color)
            return std::find(std::begin(kColorFormats), std::end(kColorFormats), pf) != std::end(kColorFormats);
        return std::find(std::begin(kMonoFormats), std::end(kMonoFormats), pf) != std::end(kMonoFormats);
    }

    namespace
    {
        inline uint32_t ClampDn(double v)
        {
            if (!(v > 0))
                return 0;
            if (v >= kSensorMax)
                return kSensorMax;
            return (uint32_t)(v + 0.5);
        }

        /**
         * Runs fn(x, tx, n) over the pieces of an image row that reads consecutive scene
         * columns from column tx on: a new piece where the row wraps around the scene.
         */
        template <typename Fn> inline void ScenePieces(uint32_t width, uint32_t tx, Fn&& fn)
        {
            for (uint32_t x = 0; x < width;)
            {
                const uint32_t n = std::min(width - x, kSceneW - tx);
                fn(x, tx, n);
                x += n;
                tx = 0;
            }
        }

        /**
         * One row of a single-colour read-out (monochrome or a mosaic): the table value of
         * every site.  Even image columns read scene row s0 through table m0, odd ones s1
         * through m1 (the same for monochrome sensors and same-colour rows).  The row
         * functions stay out of line: inside Render the loops would run short of registers.
         */
        template <typename T>
        __attribute__((noinline)) void MosaicRow(const uint16_t* s0, const uint16_t* s1, const T* m0, const T* m1, uint32_t width, uint32_t tx, T* out)
        {
            ScenePieces(width, tx, [&](uint32_t x, uint32_t t, uint32_t n) {
                T* o = out + x;
                const uint16_t* a = s0 + t;
                const uint16_t* b = s1 + t;
                if (m0 == m1 && s0 == s1)
                {
                    for (size_t i = 0; i < n; ++i)
                        o[i] = m0[a[i]];
                    return;
                }
                size_t i = 0; // a 64-bit index: one induction variable for both loads
                if (x & 1)
                {
                    o[0] = m1[b[0]];
                    i = 1;
                }
                // x + i is even from here on
                for (; i + 1 < n; i += 2)
                {
                    o[i] = m0[a[i]];
                    o[i + 1] = m1[b[i + 1]];
                }
                if (i < n)
                    o[i] = m0[a[i]];
            });
        }

        /** One row of three colours per site, 8 bits each, at byte positions at[] of pixels of BPP bytes. */
        template <uint32_t BPP>
        __attribute__((noinline)) void ColourRow(const uint16_t* const s[3], const uint8_t* const m[3], const int at[3], uint32_t width, uint32_t tx,
                       uint8_t* out)
        {
            const uint8_t *mr = m[0], *mg = m[1], *mb = m[2];
            const int ar = at[0], ag = at[1], ab = at[2];
            ScenePieces(width, tx, [&](uint32_t x, uint32_t t, uint32_t n) {
                uint8_t* px = out + (size_t)x * BPP;
                const uint16_t *r = s[0] + t, *g = s[1] + t, *b = s[2] + t;
                for (uint32_t i = 0; i < n; ++i, px += BPP)
                {
                    px[ar] = mr[r[i]];
                    px[ag] = mg[g[i]];
                    px[ab] = mb[b[i]];
                    if (BPP == 4)
                        px[3] = 0xFF;
                }
            });
        }

        /** One row of one colour, 8 bits per site (the planes a YUV row is coded from). */
        __attribute__((noinline)) void PlaneRow(const uint16_t* s, const uint8_t* m, uint32_t width, uint32_t tx, uint8_t* out)
        {
            ScenePieces(width, tx, [&](uint32_t x, uint32_t t, uint32_t n) {
                const uint16_t* a = s + t;
                uint8_t* o = out + x;
                for (uint32_t i = 0; i < n; ++i)
                    o[i] = m[a[i]];
            });
        }

        /**
         * 8-bit YUV 4:2:2 at full range with BT.601 weights, as the imaging library codes
         * it, in integers: the luma of each pixel, the mean colour differences of each pair
         * (a last pixel alone pairs with itself).  The weights carry 15 fraction bits (16-bit
         * products for the vector units); each set sums to exactly one (luma) or zero
         * (colour differences), so greys stay exact.
         */
        struct YuvWeights
        {
            static constexpr int kShift = 15;
            int32_t y[3], u[3], v[3];

            YuvWeights()
            {
                const double kr = 0.299, kb = 0.114, one = (double)(1 << kShift);
                y[0] = (int32_t)std::lround(kr * one);
                y[2] = (int32_t)std::lround(kb * one);
                y[1] = (1 << kShift) - y[0] - y[2];
                u[0] = (int32_t)std::lround(-kr / (2 * (1 - kb)) * one);
                u[2] = 1 << (kShift - 1);
                u[1] = -u[0] - u[2];
                v[0] = 1 << (kShift - 1);
                v[2] = (int32_t)std::lround(-kb / (2 * (1 - kr)) * one);
                v[1] = -v[0] - v[2];
            }
        };

        /**
         * Codes a row held as 8-bit R, G and B planes as YUV 4:2:2 (see YuvWeights), the
         * samples of each pair as Y0 U Y1 V (uyvy false) or U Y0 V Y1.  The vector form
         * computes exactly what the scalar one does.
         */
        void YuvRow(const YuvWeights& k, bool uyvy, const uint8_t* R, const uint8_t* G, const uint8_t* B,
                    uint32_t width, uint8_t* out)
        {
            constexpr int S = YuvWeights::kShift;
            constexpr int32_t kRound = 1 << (S - 1), kBias = 257 << S; // (sum + 2 * 128 + 1) / 2 for the pair's mean
            uint32_t x = 0;
#if defined(__SSE2__)
            {
                const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
                auto pair16 = [](int32_t lo, int32_t hi) { return _mm_set1_epi32((int32_t)((uint32_t)(uint16_t)lo | (uint32_t)hi << 16)); };
                const __m128i yRG = pair16(k.y[0], k.y[1]), yB1 = pair16(k.y[2], kRound);
                const __m128i uRG = pair16(k.u[0], k.u[1]), uB = pair16(k.u[2], 0);
                const __m128i vRG = pair16(k.v[0], k.v[1]), vB = pair16(k.v[2], 0);
                const __m128i bias = _mm_set1_epi32(kBias);
                // eight pixels (four pairs) as 16-bit R, G, B: sixteen bytes of output
                auto eight = [&](__m128i r, __m128i g, __m128i b, uint8_t* o) {
                    const __m128i y0 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r, g), yRG),
                                                                    _mm_madd_epi16(_mm_unpacklo_epi16(b, ones), yB1)), S);
                    const __m128i y1 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r, g), yRG),
                                                                    _mm_madd_epi16(_mm_unpackhi_epi16(b, ones), yB1)), S);
                    const __m128i y = _mm_packs_epi32(y0, y1);
                    // sums of each pair, R and G side by side in 16-bit halves
                    const __m128i rs = _mm_madd_epi16(r, ones), gs = _mm_madd_epi16(g, ones), bs = _mm_madd_epi16(b, ones);
                    const __m128i rg = _mm_or_si128(rs, _mm_slli_epi32(gs, 16));
                    const __m128i u = _mm_srai_epi32(
                        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, uRG), _mm_madd_epi16(bs, uB)), bias), S + 1);
                    const __m128i v = _mm_srai_epi32(
                        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, vRG), _mm_madd_epi16(bs, vB)), bias), S + 1);
                    const __m128i uv4 = _mm_packs_epi32(u, v);                        // U0..U3 V0..V3
                    const __m128i uv = _mm_unpacklo_epi16(uv4, _mm_srli_si128(uv4, 8)); // U0 V0 U1 V1 ...
                    const __m128i lo = uyvy ? _mm_unpacklo_epi16(uv, y) : _mm_unpacklo_epi16(y, uv);
                    const __m128i hi = uyvy ? _mm_unpackhi_epi16(uv, y) : _mm_unpackhi_epi16(y, uv);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(lo, hi)); // clamps at 255
                };
                for (; x + 16 <= width; x += 16)
                {
                    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(R + x));
                    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + x));
                    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + x));
                    eight(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(b, zero), out + 2 * (size_t)x);
                    eight(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(b, zero), out + 2 * (size_t)x + 16);
                }
            }
#endif
            const int pY0 = uyvy ? 1 : 0, pU = uyvy ? 0 : 1, pY1 = uyvy ? 3 : 2, pV = uyvy ? 2 : 3;
            auto clamp8 = [](int32_t v) -> uint8_t { return (uint8_t)(v > 255 ? 255 : v); };
            for (; x < width; x += 2)
            {
                // a last pixel alone pairs with itself
                const uint32_t x1 = x + 1 < width ? x + 1 : x;
                const int32_t r0 = R[x], g0 = G[x], b0 = B[x], r1 = R[x1], g1 = G[x1], b1 = B[x1];
                uint8_t* o = out + 2 * (size_t)x;
                o[pY0] = clamp8((k.y[0] * r0 + k.y[1] * g0 + k.y[2] * b0 + kRound) >> S);
                o[pY1] = clamp8((k.y[0] * r1 + k.y[1] * g1 + k.y[2] * b1 + kRound) >> S);
                o[pU] = clamp8((k.u[0] * (r0 + r1) + k.u[1] * (g0 + g1) + k.u[2] * (b0 + b1) + kBias) >> (S + 1));
                o[pV] = clamp8((k.v[0] * (r0 + r1) + k.v[1] * (g0 + g1) + k.v[2] * (b0 + b1) + kBias) >> (S + 1));
            }
        }

        /** Writes `count` samples of `bits` (10 or 12) in a packed layout: rowBytes bytes of the row. */
        void PackRow(Imaging::Packing packing, uint32_t bits, const uint16_t* in, uint32_t count, uint8_t* row,
                     size_t rowBytes)
        {
            uint32_t done = 0;
            uint8_t* o = row;
            if (packing == Imaging::Packing::GigEPacked)
            {
                // two samples in three bytes: their high bits in bytes 0 and 2, the low bits in byte 1
                const uint32_t lo = bits - 8, mask = (1u << lo) - 1u;
                for (; done + 1 < count; done += 2, o += 3)
                {
                    const uint32_t a = in[done], b = in[done + 1];
                    o[0] = (uint8_t)(a >> lo);
                    o[1] = (uint8_t)((a & mask) | ((b & mask) << 4));
                    o[2] = (uint8_t)(b >> lo);
                }
                std::memset(o, 0, rowBytes - (size_t)(o - row));
                if (done < count)
                {
                    o[0] = (uint8_t)(in[done] >> lo);
                    o[1] = (uint8_t)(in[done] & mask);
                }
                return;
            }
            // bit-packed, least significant bit first: 2 samples in 3 bytes (12 bits), 4 in 5 (10 bits)
            if (bits == 12)
                for (; done + 1 < count; done += 2, o += 3)
                {
                    const uint32_t v = in[done] | (uint32_t)in[done + 1] << 12;
                    o[0] = (uint8_t)v;
                    o[1] = (uint8_t)(v >> 8);
                    o[2] = (uint8_t)(v >> 16);
                }
            else
                for (; done + 3 < count; done += 4, o += 5)
                {
                    const uint64_t v = in[done] | (uint64_t)in[done + 1] << 10 | (uint64_t)in[done + 2] << 20 |
                                       (uint64_t)in[done + 3] << 30;
                    o[0] = (uint8_t)v;
                    o[1] = (uint8_t)(v >> 8);
                    o[2] = (uint8_t)(v >> 16);
                    o[3] = (uint8_t)(v >> 24);
                    o[4] = (uint8_t)(v >> 32);
                }
            std::memset(o, 0, rowBytes - (size_t)(o - row));
            for (uint64_t bit = 0; done < count; ++done, bit += bits)
            {
                const uint32_t v = (uint32_t)in[done] << (bit & 7);
                for (uint32_t k = 0; k < ((bit & 7) + bits + 7) / 8; ++k)
                    o[(bit >> 3) + k] |= (uint8_t)(v >> (8 * k));
            }
        }
    } // namespace

    void Sensor::Render(const SensorFrame& f, uint64_t frameId, uint8_t* dst, size_t size, SensorStatistics* stats)
    {
        using namespace Imaging;
        if (stats)
            *stats = SensorStatistics();
        const PixelFormatInfo* info = FindPixelFormat(f.pixelFormat);
        if (!info || !Supports(f.pixelFormat))
            IMG_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "The camera's sensor does not deliver this pixel format.");
        if (f.testPattern != 0)
        {
            // test patterns come from the read-out electronics: no scene, no chain
            RenderTestPattern(f.testPattern == 2 ? 0 : frameId, static_cast<PixelFormatEnums>(f.pixelFormat), f.width,
                              f.height, f.offX, f.offY, dst, size);
            return;
        }
        Guarded(__FUNCTION__, [&] {
            const Geometry g = MakeGeometry(static_cast<PixelFormatEnums>(f.pixelFormat), f.width, f.height);
            if (!dst || size < g.ImageSize())
                IMG_THROW(CORVANTIS_ERR_BUFFER_TOO_SMALL, "The image buffer is smaller than the image.");
            const uint32_t bh = std::max(1u, f.binH), bv = std::max(1u, f.binV);
            const uint32_t dh = std::max(1u, f.decH), dv = std::max(1u, f.decV);
            const uint32_t readW = f.sensorWidth / (bh * dh), readH = f.sensorHeight / (bv * dv);
            if (f.width == 0 || f.height == 0 || f.offX + f.width > readW || f.offY + f.height > readH)
                IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format does not fit the sensor.");

            std::lock_guard<std::mutex> guard(m_lock);
            Tables& t = *m_tables;
            const Scene& scene = TheScene(m_color);
            const bool mosaic = info->family == Family::Bayer;
            const bool colorOut = m_color && !mosaic; // RGB and YUV: three colours per site
            const bool unpacked = info->packing == Packing::Unpacked;
            const bool single = info->family == Family::Mono || mosaic;
            // how the samples reach the buffer: straight into 8- or 16-bit words, or through the encoder
            const bool direct8 = unpacked && single && info->bitsPerComponent == 8;
            const bool direct16 = unpacked && single && info->bitsPerComponent > 8 && info->bitsPerComponent <= 16;
            const bool color8 = unpacked && info->bitsPerComponent == 8 &&
                                (info->family == Family::RGB || info->family == Family::BGR ||
                                 info->family == Family::RGBa || info->family == Family::BGRa);
            // 4:2:2 YUV in 8 bits, and mosaic or monochrome samples packed into 10 or 12 bits
            const bool yuv8 = info->family == Family::YUV && unpacked && info->bitsPerComponent == 8 &&
                              info->pixelsPerGroup == 2 &&
                              (std::strcmp(info->order, "YUYV") == 0 || std::strcmp(info->order, "UYVY") == 0);
            const bool packed = single && (info->packing == Packing::BitPacked || info->packing == Packing::GigEPacked) &&
                                (info->bitsPerComponent == 10 || info->bitsPerComponent == 12);
            // every format carries the values at its own depth: a packed format the same values
            // as the unpacked one of its depth, a YUV format those of the 8-bit colour formats
            const int outBits = (int)info->bitsPerComponent;

            // post table
            Tables::PostKey pk;
            pk.lutEnable = f.lutEnable && f.lut && f.lut->size() > (size_t)kSensorMax;
            pk.lut = pk.lutEnable ? f.lut.get() : nullptr;
            pk.gammaEnable = f.gammaEnable;
            pk.gamma = f.gamma > 0 ? f.gamma : 1;
            pk.whiteClip = std::min(1.0, std::max(0.0, f.whiteClip));
            pk.bits = outBits;
            if (!t.havePost || !(pk == t.postKey))
            {
                t.post.resize(kSensorMax + 1);
                const double top = (double)((1u << outBits) - 1u);
                const double clip = pk.whiteClip * top;
                for (int dn = 0; dn <= kSensorMax; ++dn)
                {
                    double v = pk.lutEnable ? std::min<int>((*pk.lut)[(size_t)dn], kSensorMax) : dn;
                    v /= kSensorMax;
                    if (pk.gammaEnable)
                        v = std::pow(v, pk.gamma);
                    v = std::min(v * top, clip);
                    t.post[(size_t)dn] = (uint16_t)std::lround(v);
                }
                t.postKey = pk;
                t.lutHeld = pk.lutEnable ? f.lut : nullptr;
                t.havePost = true;
                t.haveMain = false;
            }

            // main tables, over the binned sum of scene values
            const double scale = f.exposureUs / kReferenceExposureUs * std::pow(10.0, f.gainDb / 20.0);
            Tables::MainKey mk;
            mk.k[0] = scale * (m_color ? f.balanceRed : 1.0);
            mk.k[1] = scale;
            mk.k[2] = scale * (m_color ? f.balanceBlue : 1.0);
            mk.black = f.blackLevelPercent / 100.0 * kSensorMax;
            mk.sites = bh * bv;
            mk.divisor = (f.binHAverage ? bh : 1) * (f.binVAverage ? bv : 1);
            const int colours = m_color ? 3 : 1;
            const uint64_t builtBefore = t.built;
            if (!t.haveMain || !(mk == t.mainKey))
            {
                const size_t n = (size_t)kSensorMax * mk.sites + 1;
                for (int c = 0; c < colours; ++c)
                {
                    const double k = (m_color ? mk.k[c] : mk.k[1]) / mk.divisor;
                    if (outBits == 8)
                    {
                        t.main8[c].resize(n);
                        for (size_t s = 0; s < n; ++s)
                            t.main8[c][s] = (uint8_t)t.post[ClampDn(s * k + mk.black)];
                    }
                    else
                    {
                        t.main16[c].resize(n);
                        for (size_t s = 0; s < n; ++s)
                            t.main16[c][s] = t.post[ClampDn(s * k + mk.black)];
                    }
                }
                t.mainKey = mk;
                t.haveMain = true;
                ++t.built;
            }
            const bool tablesKept = t.built == builtBefore;

            // where each read site looks in the scene
            const uint32_t sx = (uint32_t)((frameId * kScrollX) % kSceneW), sy = (uint32_t)((frameId * kScrollY) % kSceneH);
            t.cols.resize((size_t)f.width * bh);
            for (uint32_t x = 0; x < f.width; ++x)
            {
                uint32_t c = f.offX + x;
                if (f.reverseX)
                    c = readW - 1 - c;
                for (uint32_t i = 0; i < bh; ++i)
                    t.cols[(size_t)x * bh + i] = (c * bh * dh + i + sx) % kSceneW;
            }
            t.rows.resize((size_t)f.height * bv);
            for (uint32_t y = 0; y < f.height; ++y)
            {
                uint32_t r = f.offY + y;
                if (f.reverseY)
                    r = readH - 1 - r;
                for (uint32_t j = 0; j < bv; ++j)
                    t.rows[(size_t)y * bv + j] = (r * bv * dv + j + sy) % kSceneH;
            }

            const BayerPattern pattern = mosaic ? info->bayer : BayerPattern::None;
            auto colourAt = [&](uint32_t x, uint32_t y) -> int {
                return m_color ? BayerColor(pattern, x, y) : 0;
            };
            const size_t stride = g.Stride();
            const bool plain = bh == 1 && bv == 1 && dh == 1 && !f.reverseX && !f.noise.on;

            if (plain && (direct8 || direct16 || packed || color8 || yuv8))
            {
                // one table look-up per sample; each scene row runs in at most two pieces
                const uint32_t lineSites = std::max(f.width, kSceneW);
                if (packed && t.line16.size() < lineSites)
                    t.line16.resize(lineSites);
                if (yuv8 && t.line8.size() < (size_t)lineSites * 3)
                    t.line8.resize((size_t)lineSites * 3);
                const YuvWeights yuv;
                const bool uyvy = yuv8 && info->order[0] == 'U';
                int at[3] = {0, 1, 2};
                if (color8)
                    for (int c = 0; c < 3; ++c)
                        at[c] = (int)(std::strchr(info->order, "RGB"[c]) - info->order);
                // One row: `width` sites from scene row `rowOff` (an offset into the planes),
                // column tx on; even positions of the row take colour c0, odd ones c1 (mosaics).
                auto row = [&](uint8_t* out, size_t rowOff, uint32_t width, uint32_t tx, int c0, int c1) {
                    if (colorOut)
                    {
                        const uint16_t* const sr[3] = {scene.plane[0].data() + rowOff, scene.plane[1].data() + rowOff,
                                                       scene.plane[2].data() + rowOff};
                        const uint8_t* const m[3] = {t.main8[0].data(), t.main8[1].data(), t.main8[2].data()};
                        if (yuv8)
                        {
                            uint8_t* planes[3];
                            for (int c = 0; c < 3; ++c)
                            {
                                planes[c] = t.line8.data() + (size_t)c * width;
                                PlaneRow(sr[c], m[c], width, tx, planes[c]);
                            }
                            YuvRow(yuv, uyvy, planes[0], planes[1], planes[2], width, out);
                        }
                        else if (info->bitsPerPixel == 32)
                            ColourRow<4>(sr, m, at, width, tx, out);
                        else
                            ColourRow<3>(sr, m, at, width, tx, out);
                        return;
                    }
                    const uint16_t* s0 = scene.plane[c0].data() + rowOff;
                    const uint16_t* s1 = scene.plane[c1].data() + rowOff;
                    if (direct8)
                        MosaicRow(s0, s1, t.main8[c0].data(), t.main8[c1].data(), width, tx, out);
                    else if (direct16)
                        MosaicRow(s0, s1, t.main16[c0].data(), t.main16[c1].data(), width, tx,
                                  reinterpret_cast<uint16_t*>(out));
                    else
                    {
                        MosaicRow(s0, s1, t.main16[c0].data(), t.main16[c1].data(), width, tx, t.line16.data());
                        PackRow(info->packing, info->bitsPerComponent, t.line16.data(), width, out,
                                MinRowBytes(static_cast<PixelFormatEnums>(f.pixelFormat), width));
                    }
                };

                // A large frame whose tables are those of the frame before is cut from the
                // scene mapped once through them into the output format: every image row is
                // one or two pieces of a mapped scene row, copied, a fraction of the work of
                // the look-ups (and of packing or coding the samples).  The pieces start on
                // whole bytes (and whole YUV pairs): `unit` sites take a whole number of
                // bytes, and the first image column and the width are multiples of it (the
                // scroll steps are).  A mosaic maps each scene row twice, with the colours of
                // even image rows and with those of odd ones, for the parity of the first
                // image column.  Mapping the scene costs about a frame of kSceneW x kSceneH
                // sites, so smaller frames, and frames whose tables changed (the auto
                // functions at work), render straight from the scene.
                static_assert(kScrollX % 4 == 0 && kSceneW % 4 == 0, "the pieces of every frame start on whole bytes");
                const uint32_t bpp = info->bitsPerPixel;
                uint32_t unit = 8 / std::gcd(bpp, 8u);
                if (yuv8)
                    unit = std::max(unit, 2u);
                const uint32_t tx0 = t.cols[0];
                const bool large = (uint64_t)f.width * f.height * 2 >= (uint64_t)kSceneW * kSceneH;
                if (large && tablesKept && f.width % unit == 0 && tx0 % unit == 0)
                {
                    const uint32_t variants = m_color && !colorOut ? 2 : 1;
                    const size_t mappedRow = (size_t)kSceneW * bpp / 8;
                    Tables::MappedKey key;
                    key.format = f.pixelFormat;
                    key.built = t.built;
                    key.parity = variants == 2 ? tx0 & 1 : 0;
                    if (!t.haveMapped || !(key == t.mappedKey))
                    {
                        t.haveMapped = false;
                        t.mapped.resize(mappedRow * kSceneH * variants);
                        for (uint32_t v = 0; v < variants; ++v)
                        {
                            // scene column c shows at image columns of parity c ^ key.parity
                            const int c0 = colourAt(key.parity, v), c1 = colourAt(key.parity ^ 1, v);
                            for (uint32_t r = 0; r < kSceneH; ++r)
                                row(t.mapped.data() + ((size_t)v * kSceneH + r) * mappedRow, (size_t)r * kSceneW,
                                    kSceneW, 0, c0, c1);
                        }
                        t.mappedKey = key;
                        t.haveMapped = true;
                    }
                    for (uint32_t y = 0; y < f.height; ++y)
                    {
                        const uint8_t* src = t.mapped.data() + ((size_t)(y % variants) * kSceneH + t.rows[y]) * mappedRow;
                        uint8_t* out = dst + (size_t)y * stride;
                        ScenePieces(f.width, tx0, [&](uint32_t x, uint32_t tx, uint32_t n) {
                            std::memcpy(out + (size_t)x * bpp / 8, src + (size_t)tx * bpp / 8, (size_t)n * bpp / 8);
                        });
                    }
                }
                else
                    for (uint32_t y = 0; y < f.height; ++y)
                        row(dst + (size_t)y * stride, (size_t)t.rows[y] * kSceneW, f.width, tx0, colourAt(0, y),
                            colourAt(1, y));
            }
            else
            {
                // Row by row: the binned sum of every site for each colour the row needs,
                // noise (the sum becomes a DN), then the table into the buffer or the encoder.
                const uint32_t ch = colorOut ? 4 : 1;
                const bool encode = !direct8 && !direct16 && !color8;
                if (encode)
                {
                    t.plane.Reset(f.width, f.height, ch, (uint32_t)outBits);
                    t.plane.bayer = pattern;
                }
                for (int c = 0; c < 3; ++c)
                    t.sums[c].resize(f.width);
                const float* gauss = Gauss();
                const double gainLin = std::pow(10.0, f.gainDb / 20.0);
                // the exposure the noise is drawn for: the camera, the acquisition since the
                // seeding and the frame's ID in it (a lost frame takes its ID with it, and no
                // other)
                const uint64_t exposure = Mix(Mix(Mix(f.camera) + f.acquisition) + frameId);
                // RGB-family byte order: where red, green and blue go in a pixel
                int at[3] = {0, 1, 2};
                if (color8)
                    for (int c = 0; c < 3; ++c)
                        at[c] = (int)(std::strchr(info->order, "RGB"[c]) - info->order);
                const uint32_t bytesPerPixel = info->bitsPerPixel / 8;
                for (uint32_t y = 0; y < f.height; ++y)
                {
                    const uint32_t* rows = &t.rows[(size_t)y * bv];
                    // the colours this row reads
                    bool need[3] = {!m_color, false, false};
                    if (m_color)
                    {
                        if (colorOut)
                            need[0] = need[1] = need[2] = true;
                        else
                            need[colourAt(0, y)] = need[colourAt(1, y)] = true;
                    }
                    for (int c = 0; c < 3; ++c)
                    {
                        if (!need[c])
                            continue;
                        uint32_t* sum = t.sums[c].data();
                        const uint16_t* p = scene.plane[c].data();
                        if (bh == 1 && bv == 1 && dh == 1 && !f.reverseX)
                        {
                            // consecutive scene columns: at most two pieces
                            const uint16_t* r = p + (size_t)rows[0] * kSceneW;
                            uint32_t x = 0, tx = t.cols[0];
                            while (x < f.width)
                            {
                                const uint32_t n = std::min(f.width - x, kSceneW - tx);
                                for (uint32_t i = 0; i < n; ++i)
                                    sum[x + i] = r[tx + i];
                                x += n;
                                tx = 0;
                            }
                        }
                        else if (bh == 1 && bv == 1)
                        {
                            const uint16_t* r = p + (size_t)rows[0] * kSceneW;
                            for (uint32_t x = 0; x < f.width; ++x)
                                sum[x] = r[t.cols[x]];
                        }
                        else
                        {
                            std::fill(sum, sum + f.width, 0u);
                            for (uint32_t j = 0; j < bv; ++j)
                            {
                                const uint16_t* r = p + (size_t)rows[j] * kSceneW;
                                for (uint32_t x = 0; x < f.width; ++x)
                                {
                                    const uint32_t* cols = &t.cols[(size_t)x * bh];
                                    uint32_t s = 0;
                                    for (uint32_t i = 0; i < bh; ++i)
                                        s += r[cols[i]];
                                    sum[x] += s;
                                }
                            }
                        }
                        if (f.noise.on)
                        {
                            // shot noise grows with the signal, read noise does not; both with the gain
                            const double k2 = mk.k[m_color ? c : 1] / mk.divisor;
                            // a stream per exposure, row and colour: the same seed gives the same
                            // sequence of frames, and no two exposures (of one camera or of two)
                            // carry the same noise
                            uint64_t rng = Mix(f.noise.seed ^ Mix(exposure * 0x100000001B3ull + y * 3u + (uint32_t)c));
                            const double read2 = f.noise.read * f.noise.read * gainLin * gainLin;
                            for (uint32_t x = 0; x < f.width; ++x)
                            {
                                const double sig = sum[x] * k2;
                                rng = Mix(rng);
                                const double sigma = std::sqrt(std::max(0.0, f.noise.shot * sig * gainLin) + read2);
                                sum[x] = ClampDn(sig + sigma * gauss[rng & 4095] + mk.black);
                            }
                        }
                    }
                    // the table of each colour (with noise the sums are DNs already: the post table)
                    uint8_t* row = dst + (size_t)y * stride;
                    const int c0 = colorOut ? 0 : colourAt(0, y), c1 = colorOut ? 0 : colourAt(1, y);
                    auto emit = [&](auto table) {
                        if (colorOut)
                        {
                            const auto* r = table(0);
                            const auto* gr = table(1);
                            const auto* b = table(2);
                            const uint32_t *sr = t.sums[0].data(), *sg = t.sums[1].data(), *sb = t.sums[2].data();
                            if (color8)
                            {
                                for (uint32_t x = 0; x < f.width; ++x)
                                {
                                    uint8_t* px = row + (size_t)x * bytesPerPixel;
                                    px[at[0]] = (uint8_t)r[sr[x]];
                                    px[at[1]] = (uint8_t)gr[sg[x]];
                                    px[at[2]] = (uint8_t)b[sb[x]];
                                    if (bytesPerPixel == 4)
                                        px[3] = 0xFF;
                                }
                            }
                            else
                            {
                                uint16_t* line = t.plane.Row(y);
                                for (uint32_t x = 0; x < f.width; ++x)
                                {
                                    line[4 * (size_t)x] = (uint16_t)r[sr[x]];
                                    line[4 * (size_t)x + 1] = (uint16_t)gr[sg[x]];
                                    line[4 * (size_t)x + 2] = (uint16_t)b[sb[x]];
                                    line[4 * (size_t)x + 3] = 0xFFFF;
                                }
                            }
                            return;
                        }
                        const auto* m0 = table(c0);
                        const auto* m1 = table(c1);
                        const uint32_t* s0 = t.sums[c0].data();
                        const uint32_t* s1 = t.sums[c1].data();
                        const uint32_t pairs = f.width & ~1u;
                        if (direct8)
                        {
                            for (uint32_t x = 0; x < pairs; x += 2)
                            {
                                row[x] = (uint8_t)m0[s0[x]];
                                row[x + 1] = (uint8_t)m1[s1[x + 1]];
                            }
                            if (pairs < f.width)
                                row[pairs] = (uint8_t)m0[s0[pairs]];
                            return;
                        }
                        uint16_t* line = direct16 ? reinterpret_cast<uint16_t*>(row) : t.plane.Row(y);
                        for (uint32_t x = 0; x < pairs; x += 2)
                        {
                            line[x] = (uint16_t)m0[s0[x]];
                            line[x + 1] = (uint16_t)m1[s1[x + 1]];
                        }
                        if (pairs < f.width)
                            line[pairs] = (uint16_t)m0[s0[pairs]];
                    };
                    if (f.noise.on)
                        emit([&](int) { return t.post.data(); });
                    else if (outBits == 8)
                        emit([&](int c) { return t.main8[c].data(); });
                    else
                        emit([&](int c) { return t.main16[c].data(); });
                }
                if (encode)
                    Encode(t.plane, MakeMutableView(g, dst, size));
            }

            if (stats)
            {
                // mean linear signal over the metering region, from every 8th site
                uint32_t x0 = 0, y0 = 0, x1 = f.width, y1 = f.height;
                if (f.meterRoi)
                {
                    x0 = std::min(f.meterX, f.width);
                    y0 = std::min(f.meterY, f.height);
                    x1 = std::min(f.width, f.meterX + f.meterW);
                    y1 = std::min(f.height, f.meterY + f.meterH);
                }
                double acc[3] = {0, 0, 0};
                size_t count = 0;
                for (uint32_t y = y0; y < y1; y += 8)
                    for (uint32_t x = x0; x < x1; x += 8)
                    {
                        ++count;
                        for (int c = 0; c < colours; ++c)
                        {
                            uint32_t sum = 0;
                            for (uint32_t j = 0; j < bv; ++j)
                                for (uint32_t i = 0; i < bh; ++i)
                                    sum += scene.plane[c][(size_t)t.rows[(size_t)y * bv + j] * kSceneW +
                                                          t.cols[(size_t)x * bh + i]];
                            acc[c] += ClampDn(sum * (m_color ? mk.k[c] : mk.k[1]) / mk.divisor + mk.black);
                        }
                    }
                if (count)
                {
                    stats->valid = true;
                    for (int c = 0; c < 3; ++c)
                        stats->mean[c] = acc[m_color ? c : 0] / (double)count;
                }
            }
        });
    }
} // namespace sim
} // namespace Corvantis
