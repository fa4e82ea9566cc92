// Demosaicing kernels: a raw Bayer plane into RGBA of the same depth.
//
// One kernel per colour processing algorithm, except where noted:
//   NO_COLOR_PROCESSING          no interpolation: each pixel's raw sample as R = G = B
//   NEAREST_NEIGHBOR             copies the samples of the pixel's 2x2 cell (green from its own row)
//   NEAREST_NEIGHBOR_AVG         as NEAREST_NEIGHBOR, green at red/blue sites the mean of the cell's greens
//   BILINEAR                     mean of the nearest samples of each colour (3x3)
//   EDGE_SENSING                 green along the smaller green gradient, red/blue by colour differences
//   HQ_LINEAR                    5x5 gradient-corrected linear filter
//   IPP                          shares the HQ_LINEAR kernel
//   DIRECTIONAL_FILTER           green along the smaller gradient with a Laplacian correction, red/blue by
//                                colour differences
//   WEIGHTED_DIRECTIONAL_FILTER  green from four directional estimates weighted by their gradients,
//                                red/blue by colour differences
//   RIGOROUS                     shares the WEIGHTED_DIRECTIONAL_FILTER kernel
//   DEFAULT                      HQ_LINEAR, when it reaches this code unresolved
// Pixels beyond the border are mirrored without repeating the edge, which keeps
// the mosaic's colour order.
#include <cmath>
#include <cstdlib>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Reflects an out-of-range index back into 0..n-1. The pattern repeats every 2n - 2 steps,
        // an even number, so the result has the same parity as i when n > 1. With n = 5 the period
        // is 8: index 5 becomes 3, and index -1 becomes 7 and then 8 - 7 = 1.
        inline int Mirror(int i, int n)
        {
            if (i >= 0 && i < n) return i;
            // With one row or column the period would be 0 and the modulo below would divide by
            // zero. Here a neighbour is the pixel itself.
            if (n == 1) return 0;
            const int period = 2 * n - 2;
            i %= period;
            // The remainder of a negative int is zero or negative in C++, so it is lifted into
            // 0..period-1 before folding.
            if (i < 0) i += period;
            return i >= n ? period - i : i;
        }

        // A view of the raw samples that the kernels share. It borrows p without owning it, so the
        // source plane must stay alive and unchanged while a kernel runs.
        struct Mosaic
        {
            const uint16_t* p;
            int w, h;
            BayerPattern pat;
            int maxv;

            // Accepts coordinates outside the image, which lets the kernels read neighbours
            // without border cases. Samples are addressed as tightly packed rows of w values.
            int At(int x, int y) const { return p[static_cast<size_t>(Mirror(y, h)) * w + Mirror(x, w)]; }
            // Returns 0 for red, 1 for green and 2 for blue. Coordinates are not mirrored here: x
            // = -1 wraps to 4294967295, which is still odd, so parity survives the cast.
            int Color(int x, int y) const { return BayerColor(pat, static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }
            uint16_t Clip(int v) const { return static_cast<uint16_t>(v < 0 ? 0 : (v > maxv ? maxv : v)); }
        };

        // Writes one pixel as four interleaved values, with alpha at full scale. Colours are
        // clipped here because the filters can overshoot at edges, and an unclipped negative value
        // would wrap to a large one in 16 bits.
        inline void Put(Plane& out, int x, int y, int r, int g, int b, const Mosaic& m)
        {
            uint16_t* o = out.Row(static_cast<uint32_t>(y)) + 4 * x;
            o[0] = m.Clip(r);
            o[1] = m.Clip(g);
            o[2] = m.Clip(b);
            o[3] = static_cast<uint16_t>(m.maxv);
        }

        void NoProcessing(const Mosaic& m, Plane& out)
        {
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    int v = m.At(x, y);
                    Put(out, x, y, v, v, v, m);
                }
        }

        void Nearest(const Mosaic& m, Plane& out, bool averageGreen)
        {
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    // Clearing the low bit gives the top left corner of the pixel's 2x2 cell. In
                    // an image 5 wide, column 4 has its cell partner at column 5, which At mirrors
                    // to column 3, a column of the same colour layout.
                    const int x0 = x & ~1, y0 = y & ~1;
                    int rgb[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k)
                    {
                        int sx = x0 + (k & 1), sy = y0 + (k >> 1);
                        int c = m.Color(sx, sy);
                        // Green is skipped because the cell holds two of them; which one to use
                        // depends on the pixel and is decided below.
                        if (c != 1) rgb[c] = m.At(sx, sy);
                    }
                    if (m.Color(x, y) == 1)
                        rgb[1] = m.At(x, y);
                    else if (averageGreen)
                        rgb[1] = (m.At(x ^ 1, y) + m.At(x, y ^ 1) + 1) / 2;
                    else
                        rgb[1] = m.At(x ^ 1, y);
                    Put(out, x, y, rgb[0], rgb[1], rgb[2], m);
                }
        }

        void Bilinear(const Mosaic& m, Plane& out)
        {
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    const int c = m.Color(x, y);
                    const int C = m.At(x, y);
                    // The added half divisor rounds to nearest: neighbours 100 and 103 give (203 +
                    // 1) / 2 = 102.
                    const int hor = (m.At(x - 1, y) + m.At(x + 1, y) + 1) / 2;
                    const int ver = (m.At(x, y - 1) + m.At(x, y + 1) + 1) / 2;
                    const int cross = (m.At(x - 1, y) + m.At(x + 1, y) + m.At(x, y - 1) + m.At(x, y + 1) + 2) / 4;
                    const int diag =
                        (m.At(x - 1, y - 1) + m.At(x + 1, y - 1) + m.At(x - 1, y + 1) + m.At(x + 1, y + 1) + 2) / 4;
                    if (c == 1)
                    {
                        // A green site has red on one axis and blue on the other. This test tells
                        // which, so that hor and ver go to the right channels.
                        bool redInRow = m.Color(x + 1, y) == 0 || m.Color(x - 1, y) == 0;
                        Put(out, x, y, redInRow ? hor : ver, C, redInRow ? ver : hor, m);
                    }
                    else if (c == 0)
                        Put(out, x, y, C, cross, diag, m);
                    else
                        Put(out, x, y, diag, cross, C, m);
                }
        }

        // Each missing colour is an average of its neighbours corrected by how much the
        // surrounding samples differ from the wider ones. Weights are in sixteenths and each
        // formula's weights add up to 16, so a flat area keeps its value. Any changed weight must
        // keep that sum, or brightness shifts.
        void HqLinear(const Mosaic& m, Plane& out)
        {
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    const int c = m.Color(x, y);
                    const int C = m.At(x, y);
                    const int N = m.At(x, y - 1), S = m.At(x, y + 1), W = m.At(x - 1, y), E = m.At(x + 1, y);
                    const int N2 = m.At(x, y - 2), S2 = m.At(x, y + 2), W2 = m.At(x - 2, y), E2 = m.At(x + 2, y);
                    const int D = m.At(x - 1, y - 1) + m.At(x + 1, y - 1) + m.At(x - 1, y + 1) + m.At(x + 1, y + 1);
                    // Divides by 16 with rounding. The input can be negative near strong edges;
                    // Put clips the result.
                    auto q = [](int v16) { return (v16 + 8) >> 4; };
                    if (c == 1)
                    {
                        // Estimates the colour lying left and right of a green site. colEst is the
                        // same filter turned by 90 degrees, with the roles of the row and column
                        // samples exchanged.
                        const int rowEst = q(10 * C + 8 * (W + E) - 2 * (W2 + E2) - 2 * D + (N2 + S2));
                        const int colEst = q(10 * C + 8 * (N + S) - 2 * (N2 + S2) - 2 * D + (W2 + E2));
                        bool redInRow = m.Color(x + 1, y) == 0 || m.Color(x - 1, y) == 0;
                        Put(out, x, y, redInRow ? rowEst : colEst, C, redInRow ? colEst : rowEst, m);
                    }
                    else
                    {
                        // With C = 200 and all the other samples at 100 this gives q(1600 + 1600 -
                        // 800) = 150: green rises by half of the centre's excess over its own
                        // colour's neighbours.
                        const int g = q(8 * C + 4 * (N + S + W + E) - 2 * (N2 + S2 + W2 + E2));
                        // The colour opposite to the centre's, blue at a red site and red at a
                        // blue one, is found only on the diagonals, hence D.
                        const int other = q(12 * C + 4 * D - 3 * (N2 + S2 + W2 + E2));
                        if (c == 0)
                            Put(out, x, y, C, g, other, m);
                        else
                            Put(out, x, y, other, g, C, m);
                    }
                }
        }

        // Selects how Green fills red and blue sites; green sites are handled alike for all three.
        enum class GreenMethod
        {
            EdgeSensing,
            Directional,
            Weighted
        };

        // Full green plane: raw at green sites, interpolated elsewhere.
        std::vector<int> Green(const Mosaic& m, GreenMethod method)
        {
            std::vector<int> g(static_cast<size_t>(m.w) * m.h);
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    const int C = m.At(x, y);
                    int v;
                    if (m.Color(x, y) == 1)
                        v = C;
                    else
                    {
                        const int N = m.At(x, y - 1), S = m.At(x, y + 1), W = m.At(x - 1, y), E = m.At(x + 1, y);
                        if (method == GreenMethod::EdgeSensing)
                        {
                            const int dh = std::abs(W - E), dv = std::abs(N - S);
                            // The direction with the smaller difference runs along an edge rather
                            // than across it. W = 100, E = 102, N = 50, S = 90 gives dh = 2 and dv
                            // = 40, so v = (202 + 1) / 2 = 101. A tie averages all four.
                            v = dh < dv ? (W + E + 1) / 2 : dv < dh ? (N + S + 1) / 2 : (N + S + W + E + 2) / 4;
                        }
                        else
                        {
                            const int N2 = m.At(x, y - 2), S2 = m.At(x, y + 2), W2 = m.At(x - 2, y), E2 = m.At(x + 2, y);
                            if (method == GreenMethod::Directional)
                            {
                                // The second term adds the curvature of the centre's own colour,
                                // so detail that the two greens alone would miss still counts
                                // against a direction.
                                const int gh = std::abs(W - E) + std::abs(2 * C - W2 - E2);
                                const int gv = std::abs(N - S) + std::abs(2 * C - N2 - S2);
                                // Four times the mean of the two greens plus a quarter of the
                                // curvature. W = E = 100, C = 120, W2 = E2 = 100 gives 440, then
                                // (440 + 2) >> 2 = 110. On a tie the sum of both is eight times
                                // the value, hence the shift by 3.
                                const int eh = 2 * (W + E) + 2 * C - W2 - E2; // x4
                                const int ev = 2 * (N + S) + 2 * C - N2 - S2; // x4
                                v = gh < gv ? (eh + 2) >> 2 : gv < gh ? (ev + 2) >> 2 : (eh + ev + 4) >> 3;
                            }
                            else
                            {
                                // Each estimate takes the green on one side and adds half the
                                // change of the centre's own colour from that side to the centre.
                                const double est[4] = {N + (C - N2) / 2.0, S + (C - S2) / 2.0, W + (C - W2) / 2.0,
                                                       E + (C - E2) / 2.0};
                                // The added 1.0 keeps the divisions below defined in flat areas,
                                // where all four weights become equal and the result is the plain
                                // mean of the estimates.
                                const double grad[4] = {
                                    std::abs(N - S) + std::abs(C - N2) + 1.0, std::abs(N - S) + std::abs(C - S2) + 1.0,
                                    std::abs(W - E) + std::abs(C - W2) + 1.0, std::abs(W - E) + std::abs(C - E2) + 1.0};
                                double sum = 0, wsum = 0;
                                for (int k = 0; k < 4; ++k)
                                {
                                    sum += est[k] / grad[k];
                                    wsum += 1.0 / grad[k];
                                }
                                v = static_cast<int>(std::lround(sum / wsum));
                            }
                        }
                        // Clipped before storing, since ColorDifferences builds red and blue on
                        // this plane and an overshoot would spread into them.
                        v = m.Clip(v);
                    }
                    g[static_cast<size_t>(y) * m.w + x] = v;
                }
            return g;
        }

        // Red and blue from the green plane by interpolating colour differences.
        void ColorDifferences(const Mosaic& m, const std::vector<int>& g, Plane& out)
        {
            // Mirrors exactly as At does, so diff always subtracts the green of the very sample it
            // reads. The green plane must be complete beforehand, because pixels below and to the
            // right are read too.
            auto G = [&](int x, int y) { return g[static_cast<size_t>(Mirror(y, m.h)) * m.w + Mirror(x, m.w)]; };
            auto diff = [&](int x, int y) { return m.At(x, y) - G(x, y); };
            for (int y = 0; y < m.h; ++y)
                for (int x = 0; x < m.w; ++x)
                {
                    const int c = m.Color(x, y);
                    const int gv = G(x, y);
                    // These are sums, not means; half and quarter divide them later, so rounding
                    // happens once.
                    const int hor = (diff(x - 1, y) + diff(x + 1, y));
                    const int ver = (diff(x, y - 1) + diff(x, y + 1));
                    const int diag = diff(x - 1, y - 1) + diff(x + 1, y - 1) + diff(x - 1, y + 1) + diff(x + 1, y + 1);
                    // Differences can be negative, and integer division would truncate towards
                    // zero. Flooring rounds both signs the same way: quarter(-3) is floor(-0.25) =
                    // -1, whereas (-3 + 2) / 4 would give 0.
                    auto half = [](int v) { return static_cast<int>(std::floor(v / 2.0 + 0.5)); };
                    auto quarter = [](int v) { return static_cast<int>(std::floor(v / 4.0 + 0.5)); };
                    if (c == 1)
                    {
                        bool redInRow = m.Color(x + 1, y) == 0 || m.Color(x - 1, y) == 0;
                        // With green 100 and red differences of 20 and 30 on the two sides, red
                        // becomes 100 + half(50) = 125.
                        int r = gv + half(redInRow ? hor : ver), b = gv + half(redInRow ? ver : hor);
                        Put(out, x, y, r, gv, b, m);
                    }
                    else if (c == 0)
                        Put(out, x, y, m.At(x, y), gv, gv + quarter(diag), m);
                    else
                        Put(out, x, y, gv + quarter(diag), gv, m.At(x, y), m);
                }
        }
    } // namespace

    // Checks the input, shapes the output and runs one kernel. rgba must be a different plane from
    // raw, because the kernels read neighbouring raw samples while writing output.
    void Demosaic(const Plane& raw, int algorithm, Plane& rgba)
    {
        if (raw.channels != 1 || raw.bayer == BayerPattern::None)
            IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION, "Demosaicing needs a Bayer image.");
        Mosaic m{raw.px.data(), static_cast<int>(raw.width), static_cast<int>(raw.height), raw.bayer,
                 static_cast<int>(raw.MaxValue())};
        // Done before the empty check, so an empty image still yields a four-channel plane of the
        // right size and depth. In that case the algorithm value is not examined.
        rgba.Reset(raw.width, raw.height, 4, raw.bits);
        if (raw.width == 0 || raw.height == 0) return;
        switch (algorithm)
        {
        case NO_COLOR_PROCESSING: NoProcessing(m, rgba); break;
        case NEAREST_NEIGHBOR: Nearest(m, rgba, false); break;
        case NEAREST_NEIGHBOR_AVG: Nearest(m, rgba, true); break;
        case BILINEAR: Bilinear(m, rgba); break;
        case DEFAULT:
        case HQ_LINEAR:
        case IPP: HqLinear(m, rgba); break;
        // Green runs to completion first, and its temporary plane lives until ColorDifferences
        // returns.
        case EDGE_SENSING: ColorDifferences(m, Green(m, GreenMethod::EdgeSensing), rgba); break;
        case DIRECTIONAL_FILTER: ColorDifferences(m, Green(m, GreenMethod::Directional), rgba); break;
        case WEIGHTED_DIRECTIONAL_FILTER:
        case RIGOROUS: ColorDifferences(m, Green(m, GreenMethod::Weighted), rgba); break;
        default:
            IMG_THROW(CORVANTIS_ERR_IM_COLOR_CONVERSION,
                      "Unknown colour processing algorithm " + std::to_string(algorithm) + ".");
        }
    }
} // namespace Imaging
} // namespace Corvantis
