// Direct demosaic kernels: a Bayer mosaic into colour (RGB, BGR, RGBa, BGRa)
// or grey, one output row at a time, with the same results as the generic
// kernels of Demosaic.cpp.
//
// Each source row is read once per band into two halves by column parity,
// padded by mirroring (without repeating the edge, as Demosaic.cpp does), so
// that the inner loops run over pairs of pixels without a border test and read
// their neighbours from plain arrays.  For a site of parity P in the row, S is
// the half of its own parity and L the other half shifted so that L[j] and
// L[j + 1] are the site's left and right neighbours.  A row holds green at one
// parity and one other colour X (red or blue) at the other; the kernels write
// the planes X, G and Y (Y: the colour of the neighbouring rows), which the
// writer maps to red and blue.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "imaging/KernelRows.h"
#include "imaging/Kernels.h"
#include "imaging/Parallel.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        using namespace Rows;

        // The rows around a site: index 2 is the site's own row, 0 and 4 two rows away.
        template <typename T> struct Site
        {
            // S[2][j] is the site itself, S[2][j - 1] and S[2][j + 1] are the samples two columns
            // away, and S[1][j] and S[3][j] lie straight above and below it. At the ends of a row
            // these reads reach index -1 and n, which is why the split halves carry margins.
            const T* S[5];
            // Rows 1 and 3 of L give the four diagonal neighbours, and row 2 gives the left and
            // right ones.
            const T* L[5];
        };

        // Takes an int so that filter sums below 0 or above maxv are limited before they are cast
        // to T, where they would wrap.
        template <typename T> CORV_INLINE int Clip(int v, int maxv) { return std::min(std::max(v, 0), maxv); }

        // ---- splitting rows ----------------------------------------------------

        template <typename U, typename T> CORV_INLINE void SplitPairs(const U* u, size_t pairs, T* e, T* o)
        {
            // Handles whole pairs only. The last column of an odd width is left to SplitRow, which
            // also fills the margins.
            for (size_t j = 0; j < pairs; ++j)
            {
                e[j] = static_cast<T>(u[2 * j]);
                o[j] = static_cast<T>(u[2 * j + 1]);
            }
        }

        // These two plain functions cover the cases where source and destination types agree.
        // SplitRow runs the template directly for a 16-bit source going into 8-bit halves.
        CORV_KERNEL void SplitPairs8(const uint8_t* u, size_t pairs, uint8_t* e, uint8_t* o) { SplitPairs(u, pairs, e, o); }
        CORV_KERNEL void SplitPairs16(const uint16_t* u, size_t pairs, uint16_t* e, uint16_t* o)
        {
            SplitPairs(u, pairs, e, o);
        }

        /** Column x (from -2 on) of a split row. */
        template <typename T> CORV_INLINE T& Column(T* e, T* o, int64_t x)
        {
            // no shift of a negative value: GCC 12 miscompiles (x & 1 ? o : e)[x >> 1] under -fsanitize=undefined
            const int64_t odd = x & 1;
            // Column 5 is o[2], column -1 is o[-1] and column -2 is e[-1]. Taking off the odd bit
            // first makes the division exact for negative columns too.
            T* half = odd ? o : e;
            return half[(x - odd) / 2];
        }

        /**
         * e[j] = p[2j], o[j] = p[2j + 1] for j in [-1, n], where p[x] = u[Mirror(x, w)]
         * and n = (w + 1) / 2: every column a kernel of radius 2 reads.
         */
        template <typename T, typename U> void SplitRow(const U* u, uint32_t w, uint32_t n, T* e, T* o)
        {
            // For w = 5, n is 3 and pairs is 2: the pair loop fills columns 0 to 3, and the put
            // calls fill -2, -1 and 4 to 7. Column 4 is a real sample there, while 5, 6 and 7
            // mirror columns 3, 2 and 1.
            const uint32_t pairs = w / 2;
            // An ordinary if, so each branch is compiled for every T and U. The casts let the
            // branches not taken compile, and change nothing in the one that runs.
            if (std::is_same<T, uint8_t>::value && std::is_same<U, uint8_t>::value)
                SplitPairs8(reinterpret_cast<const uint8_t*>(u), pairs, reinterpret_cast<uint8_t*>(e),
                            reinterpret_cast<uint8_t*>(o));
            else if (std::is_same<T, uint16_t>::value && std::is_same<U, uint16_t>::value)
                SplitPairs16(reinterpret_cast<const uint16_t*>(u), pairs, reinterpret_cast<uint16_t*>(e),
                             reinterpret_cast<uint16_t*>(o));
            else
                SplitPairs(u, pairs, e, o);
            // A mirror that does not repeat the edge moves a column by an even distance, so a
            // margin sample has the Bayer colour that its position would have.
            auto put = [&](int64_t x) { Column(e, o, x) = static_cast<T>(u[Mirror(x, w)]); };
            put(-2);
            put(-1);
            // Starts after the last whole pair, not at w, so that the last real column of an odd
            // width is copied as well. It ends at column 2n + 1, which is index n of the odd half.
            for (int64_t x = 2 * static_cast<int64_t>(pairs); x < 2 * static_cast<int64_t>(n) + 2; ++x) put(x);
        }

        /** Replaces the columns outside [0, w) of a split row by their mirror images. */
        template <typename T> void MirrorMargins(uint32_t w, uint32_t n, T* e, T* o)
        {
            // Needed for the green rows: their estimates are calculated only for indices 0 to n -
            // 1, while the difference rows made from them are read from -1 to n.
            auto at = [&](int64_t x) -> T& { return Column(e, o, x); };
            at(-2) = at(Mirror(-2, w));
            at(-1) = at(Mirror(-1, w));
            // Starts at w. With an odd width the odd half has one calculated entry, column w, that
            // lies outside the image; it is replaced by a mirrored one here.
            for (int64_t x = w; x < 2 * static_cast<int64_t>(n) + 2; ++x) at(x) = at(Mirror(x, w));
        }

        // ---- one-pass kernels --------------------------------------------------------

        // NO_COLOR_PROCESSING: the raw sample as red, green and blue.
        template <typename T>
        CORV_INLINE void NoProcessingRow(const Site<T>& ev, const Site<T>& od, size_t n, T* __restrict X,
                                         T* __restrict G, T* __restrict Y)
        {
            // Only the site's own row is used. The three planes get the same sample, so it makes
            // no difference that the caller may swap X and Y when writing.
            const T* const se = ev.S[2];
            const T* const so = od.S[2];
            // Writes 2n columns, which is w + 1 for an odd width. The planes passed in must have
            // room for that extra column, as in the other row kernels.
            for (size_t j = 0; j < n; ++j)
            {
                const T a = se[j], b = so[j];
                X[2 * j] = G[2 * j] = Y[2 * j] = a;
                X[2 * j + 1] = G[2 * j + 1] = Y[2 * j + 1] = b;
            }
        }

        // BILINEAR at a green site and at an X site.
        template <typename T> CORV_INLINE void BilinearGreen(const Site<T>& s, size_t j, T& x, T& g, T& y)
        {
            // Beside a green site the X samples are left and right and the Y samples above and
            // below, so each missing colour is the mean of two. Halves round up: 10 and 13 give
            // (23 + 1) >> 1 = 12.
            g = s.S[2][j];
            x = static_cast<T>((s.L[2][j] + s.L[2][j + 1] + 1) >> 1);
            y = static_cast<T>((s.S[1][j] + s.S[3][j] + 1) >> 1);
        }

        // At an X site the four nearest neighbours are green and the four diagonal ones are Y.
        // Each group is averaged with 2 added before the shift, so 10, 11, 12 and 14 give (47 + 2)
        // >> 2 = 12.
        template <typename T> CORV_INLINE void BilinearOther(const Site<T>& s, size_t j, T& x, T& g, T& y)
        {
            x = s.S[2][j];
            g = static_cast<T>((s.L[2][j] + s.L[2][j + 1] + s.S[1][j] + s.S[3][j] + 2) >> 2);
            y = static_cast<T>((s.L[1][j] + s.L[1][j + 1] + s.L[3][j] + s.L[3][j + 1] + 2) >> 2);
        }

        // GreenEven is a template parameter, so the choice between the two site kinds is constant
        // in the loop. The caller picks the instance once per row.
        template <typename T, bool GreenEven>
        CORV_INLINE void BilinearRow(const Site<T>& ev, const Site<T>& od, size_t n, T* __restrict X, T* __restrict G,
                                     T* __restrict Y)
        {
            const Site<T> e = ev, o = od; // local: the loop sees the pointers cannot change
            for (size_t j = 0; j < n; ++j)
            {
                T x0, g0, y0, x1, g1, y1;
                if (GreenEven)
                {
                    BilinearGreen(e, j, x0, g0, y0);
                    BilinearOther(o, j, x1, g1, y1);
                }
                else
                {
                    BilinearOther(e, j, x0, g0, y0);
                    BilinearGreen(o, j, x1, g1, y1);
                }
                // Entry j of the even half is column 2j and entry j of the odd half is column 2j +
                // 1, so every step of the loop finishes two neighbouring pixels.
                X[2 * j] = x0, G[2 * j] = g0, Y[2 * j] = y0;
                X[2 * j + 1] = x1, G[2 * j + 1] = g1, Y[2 * j + 1] = y1;
            }
        }

        // HQ_LINEAR: the 5x5 gradient-corrected filter, in sixteenths.
        template <typename T> CORV_INLINE void HqGreen(const Site<T>& s, size_t j, int maxv, T& x, T& g, T& y)
        {
            // Rows 0 and 4 and the columns two away are used besides the nearest neighbours, so
            // all five rows of the Site must be filled.
            const int C = s.S[2][j];
            const int N = s.S[1][j], S = s.S[3][j], W = s.L[2][j], E = s.L[2][j + 1];
            const int N2 = s.S[0][j], S2 = s.S[4][j], W2 = s.S[2][j - 1], E2 = s.S[2][j + 1];
            const int D = s.L[1][j] + s.L[1][j + 1] + s.L[3][j] + s.L[3][j + 1];
            // The weights add up to 16 (10 + 16 - 4 - 8 + 2), so a flat area keeps its value: at
            // 100 everywhere this is (1600 + 8) >> 4 = 100. The negative weights can push the sum
            // out of range near edges, hence the clip below.
            const int rowEst = (10 * C + 8 * (W + E) - 2 * (W2 + E2) - 2 * D + (N2 + S2) + 8) >> 4;
            // The same filter turned by 90 degrees: N, S and N2, S2 change places with W, E and
            // W2, E2. It gives Y, whose nearest samples are above and below a green site.
            const int colEst = (10 * C + 8 * (N + S) - 2 * (N2 + S2) - 2 * D + (W2 + E2) + 8) >> 4;
            g = static_cast<T>(C);
            x = static_cast<T>(Clip<T>(rowEst, maxv));
            y = static_cast<T>(Clip<T>(colEst, maxv));
        }

        template <typename T> CORV_INLINE void HqOther(const Site<T>& s, size_t j, int maxv, T& x, T& g, T& y)
        {
            // The site's own sample is kept for X. Green comes from the four nearest neighbours
            // and Y from the four diagonal ones, both corrected by how far C differs from the
            // samples of its own colour two steps away.
            const int C = s.S[2][j];
            const int N = s.S[1][j], S = s.S[3][j], W = s.L[2][j], E = s.L[2][j + 1];
            const int N2 = s.S[0][j], S2 = s.S[4][j], W2 = s.S[2][j - 1], E2 = s.S[2][j + 1];
            const int D = s.L[1][j] + s.L[1][j + 1] + s.L[3][j] + s.L[3][j + 1];
            const int far = N2 + S2 + W2 + E2;
            // Weights 8 + 16 - 8 make 16. With C = 100, the four greens at 50 and the far samples
            // at 80 it is (800 + 800 - 640 + 8) >> 4 = 60: the centre is 20 brighter than its own
            // colour around it, which lifts green by 10.
            const int gEst = (8 * C + 4 * (N + S + W + E) - 2 * far + 8) >> 4;
            // Weights 12 + 16 - 12 also make 16, so this estimate too leaves a flat area
            // unchanged.
            const int other = (12 * C + 4 * D - 3 * far + 8) >> 4;
            x = static_cast<T>(C);
            g = static_cast<T>(Clip<T>(gEst, maxv));
            y = static_cast<T>(Clip<T>(other, maxv));
        }

        // The same pairing as BilinearRow, with maxv passed on because these filters can leave the
        // sample range.
        template <typename T, bool GreenEven>
        CORV_INLINE void HqRow(const Site<T>& ev, const Site<T>& od, size_t n, int maxv, T* __restrict X,
                               T* __restrict G, T* __restrict Y)
        {
            const Site<T> e = ev, o = od; // local: the loop sees the pointers cannot change
            for (size_t j = 0; j < n; ++j)
            {
                T x0, g0, y0, x1, g1, y1;
                if (GreenEven)
                {
                    HqGreen(e, j, maxv, x0, g0, y0);
                    HqOther(o, j, maxv, x1, g1, y1);
                }
                else
                {
                    HqOther(e, j, maxv, x0, g0, y0);
                    HqGreen(o, j, maxv, x1, g1, y1);
                }
                X[2 * j] = x0, G[2 * j] = g0, Y[2 * j] = y0;
                X[2 * j + 1] = x1, G[2 * j + 1] = g1, Y[2 * j + 1] = y1;
            }
        }

        // NEAREST_NEIGHBOR(_AVG): red and blue from the pixel's 2x2 cell (rows a: the
        // cell's first row, b: its second), green the pixel's own, or the horizontal
        // neighbour in the cell, or that averaged with the vertical one.
        struct Cell
        {
            // Each value is 0 or 1, counted from the cell's top left site. With red at the top
            // left and blue at the bottom right, rRow and rOdd are 0 and bRow and bOdd are 1.
            int rRow, rOdd, bRow, bOdd; // where the cell's red and blue sites are
        };

        // greenEven describes the row being written, not the first row of the cell. The other row
        // of the cell has its green at the opposite parity.
        template <typename T>
        CORV_INLINE void NearestRow(const T* const ae, const T* const ao, const T* const be, const T* const bo,
                                    const Cell& cell, bool rowB, bool greenEven, bool average, size_t n,
                                    T* __restrict R, T* __restrict G, T* __restrict B)
        {
            // Red and blue sit at the same place in every cell, so the half that holds each is
            // chosen once and the loop reads entry j of it for cell j.
            const T* const rs = cell.rRow ? (cell.rOdd ? bo : be) : (cell.rOdd ? ao : ae);
            const T* const bs = cell.bRow ? (cell.bOdd ? bo : be) : (cell.bOdd ? ao : ae);
            // The halves are regrouped into the row being written (own) and its partner in the
            // cell (oth), so that the green code below need not know which of the two rows it is
            // on.
            const T* const ownE = rowB ? be : ae;
            const T* const ownO = rowB ? bo : ao;
            const T* const othE = rowB ? ae : be;
            const T* const othO = rowB ? ao : bo;
            for (size_t j = 0; j < n; ++j)
            {
                // Both pixels of the pair get the cell's one red and one blue sample. The partner
                // row gets the same values, as it is built from the same cell.
                const T r = rs[j], b = bs[j];
                R[2 * j] = R[2 * j + 1] = r;
                B[2 * j] = B[2 * j + 1] = b;
                if (greenEven)
                {
                    G[2 * j] = ownE[j];
                    // The pixel at the odd column has green beside it at ownE[j] and in its own
                    // column in the partner row at othO[j]. An average rounds halves up: 10 and 13
                    // give 12.
                    G[2 * j + 1] = average ? static_cast<T>((ownE[j] + othO[j] + 1) / 2) : ownE[j];
                }
                else
                {
                    // The mirrored case: green is at the odd column, so the even pixel takes
                    // ownO[j] and, when averaging, othE[j] from its own column.
                    G[2 * j] = average ? static_cast<T>((ownO[j] + othE[j] + 1) / 2) : ownO[j];
                    G[2 * j + 1] = ownO[j];
                }
            }
        }

        // ---- green plane, then colour differences --------------------------------------

        // The green estimate at a red or blue site (EDGE_SENSING, DIRECTIONAL_FILTER,
        // WEIGHTED_DIRECTIONAL_FILTER); green sites keep their sample.
        template <typename T> CORV_INLINE int EdgeGreen(const Site<T>& s, size_t j)
        {
            // 16-bit lanes for 8-bit samples: every term fits
            using W16 = typename std::conditional<sizeof(T) == 1, int16_t, int>::type;
            const W16 N = s.S[1][j], S = s.S[3][j], W = s.L[2][j], E = s.L[2][j + 1];
            // dh and dv measure how much green changes across the site in each direction. For
            // 8-bit samples the largest sum formed below is 4 * 255 + 2 = 1022.
            const W16 dh = static_cast<W16>(W > E ? W - E : E - W), dv = static_cast<W16>(N > S ? N - S : S - N);
            const W16 h = static_cast<W16>((W + E + 1) >> 1), v = static_cast<W16>((N + S + 1) >> 1);
            const W16 both = static_cast<W16>((N + S + W + E + 2) >> 2);
            // Interpolates along the direction of smaller change, so as not to average across an
            // edge, and takes all four neighbours on a tie. With W = 100, E = 104, N = 50 and S =
            // 90, dh = 4 is below dv = 40 and the result is 102.
            return dh < dv ? h : (dv < dh ? v : both);
        }

        // Like EdgeGreen, but the second difference of the site's own colour takes part both in
        // the choice of direction and in the estimate. The result can therefore leave the sample
        // range and is clipped.
        template <typename T> CORV_INLINE int DirectionalGreen(const Site<T>& s, size_t j, int maxv)
        {
            // 16-bit lanes for 8-bit samples: every term fits
            using W16 = typename std::conditional<sizeof(T) == 1, int16_t, int>::type;
            auto absd = [](W16 a, W16 b) { return static_cast<W16>(a > b ? a - b : b - a); };
            const W16 C = s.S[2][j];
            const W16 N = s.S[1][j], S = s.S[3][j], W = s.L[2][j], E = s.L[2][j + 1];
            const W16 N2 = s.S[0][j], S2 = s.S[4][j], W2 = s.S[2][j - 1], E2 = s.S[2][j + 1];
            // The second term is the bend of the site's own colour along the row. It catches
            // detail that leaves W and E equal, such as a thin line through the site.
            const W16 gh = static_cast<W16>(absd(W, E) + absd(static_cast<W16>(2 * C), static_cast<W16>(W2 + E2)));
            const W16 gv = static_cast<W16>(absd(N, S) + absd(static_cast<W16>(2 * C), static_cast<W16>(N2 + S2)));
            // Four times the estimate: the mean of W and E plus a quarter of 2C - W2 - E2. With W
            // = E = 100, C = 120 and W2 = E2 = 110 it is 420, and (420 + 2) >> 2 = 105. For 8-bit
            // samples it stays between -510 and 1530.
            const W16 eh = static_cast<W16>(2 * (W + E) + 2 * C - W2 - E2);
            const W16 ev = static_cast<W16>(2 * (N + S) + 2 * C - N2 - S2);
            // On a tie both estimates are averaged. eh + ev is then eight times the value, hence
            // the shift by 3 with 4 added for rounding.
            const W16 v = static_cast<W16>(gh < gv ? (eh + 2) >> 2 : gv < gh ? (ev + 2) >> 2 : (eh + ev + 4) >> 3);
            return std::min<W16>(std::max<W16>(v, 0), static_cast<W16>(maxv));
        }

        // std::lround for the values met here (|v| < 2^31): halves away from zero.  The
        // integer part and twice the exact remainder, both truncated: no comparison of
        // doubles, so that the loop vectorises.
        CORV_INLINE int RoundHalfAway(double v)
        {
            // For 2.5, t is 2 and twice the remainder is 1, giving 3; for -2.5 the same steps give
            // -2 - 1 = -3. For 2.4 twice the remainder is 0.8, which truncates to 0, so the result
            // stays 2.
            const int t = static_cast<int>(v);
            return t + static_cast<int>(2.0 * (v - t));
        }

        // Blends four estimates, one per direction, each weighted by the inverse of the change
        // along it, where the other two kinds choose a direction.
        template <typename T> CORV_INLINE int WeightedGreen(const Site<T>& s, size_t j, int maxv)
        {
            // the same operations in the same order as Demosaic.cpp, so the same doubles
            const int C = s.S[2][j];
            const int N = s.S[1][j], S = s.S[3][j], W = s.L[2][j], E = s.L[2][j + 1];
            const int N2 = s.S[0][j], S2 = s.S[4][j], W2 = s.S[2][j - 1], E2 = s.S[2][j + 1];
            // Each estimate is the green neighbour on that side plus half the change of the site's
            // own colour between that side and the centre.
            const double e0 = N + (C - N2) / 2.0, e1 = S + (C - S2) / 2.0, e2 = W + (C - W2) / 2.0,
                         e3 = E + (C - E2) / 2.0;
            // The added 1.0 keeps the divisors above zero in flat areas, where every difference is
            // 0.
            const double g0 = std::abs(N - S) + std::abs(C - N2) + 1.0, g1 = std::abs(N - S) + std::abs(C - S2) + 1.0,
                         g2 = std::abs(W - E) + std::abs(C - W2) + 1.0, g3 = std::abs(W - E) + std::abs(C - E2) + 1.0;
            // With N = S = 100, W = 60, E = 160 and the site's own colour at 80 throughout, the
            // divisors are 1, 1, 101 and 101. The blend is about 100.1 and rounds to 100, where a
            // plain mean of the four would give 105.
            double sum = 0, wsum = 0;
            // Floating-point sums depend on their order. Merging the two divisions or regrouping
            // the additions could change the last bit, and with it the rounding of a value close
            // to a half.
            sum += e0 / g0;
            wsum += 1.0 / g0;
            sum += e1 / g1;
            wsum += 1.0 / g1;
            sum += e2 / g2;
            wsum += 1.0 / g2;
            sum += e3 / g3;
            wsum += 1.0 / g3;
            return Clip<T>(RoundHalfAway(sum / wsum), maxv);
        }

        // Used both as a run-time argument of the Green row functions and as a template argument
        // of GreenHalf, so that the kind is settled before the loop starts.
        enum GreenKind
        {
            GREEN_EDGE,
            GREEN_DIRECTIONAL,
            GREEN_WEIGHTED
        };

        // Green of one row at the sites of one parity: `other` true for red/blue sites.
        template <typename T, int Kind>
        CORV_INLINE void GreenHalf(const Site<T>& site, size_t n, int maxv, T* __restrict out)
        {
            const Site<T> s = site;
            for (size_t j = 0; j < n; ++j)
            {
                int v;
                // Kind is constant in each instance, so only one of the three estimates remains in
                // the loop.
                if (Kind == GREEN_EDGE)
                    v = EdgeGreen(s, j);
                else if (Kind == GREEN_DIRECTIONAL)
                    v = DirectionalGreen(s, j, maxv);
                else
                    v = WeightedGreen(s, j, maxv);
                out[j] = static_cast<T>(v);
            }
        }

        // Stores raw minus green, which needs a signed type wider than the sample: -255 to 255 for
        // 8-bit samples, -65535 to 65535 for 16-bit ones. At green sites the result is 0, because
        // the green row holds the raw sample there.
        template <typename T, typename D>
        CORV_INLINE void DiffHalf(const T* raw, const T* green, size_t n, D* __restrict out)
        {
            for (size_t j = 0; j < n; ++j) out[j] = static_cast<D>(static_cast<int>(raw[j]) - static_cast<int>(green[j]));
        }

        // Colour differences of a row: the raw rows (Site), the green rows gr[k] (own
        // parity halves: gS, other: gL) and the difference rows dS/dL for the rows
        // above (1), own (2) and below (3).
        template <typename T, typename D> struct DiffSite
        {
            // DiffGreen takes the site's green from here, and DiffOther its X sample.
            const T* raw;  // own row, own parity
            // The completed green row. Only DiffOther reads it, as a green site finds the same
            // value in raw.
            const T* green; // own row, own parity
            // Indexed by row as in Site, but DiffGreen and DiffOther read rows 1 to 3 only.
            const D* dS[5];
            const D* dL[5];
        };

        // For 8-bit samples every term fits 16-bit lanes (D is int16_t then).
        template <typename T, typename D>
        CORV_INLINE void DiffGreen(const DiffSite<T, D>& s, size_t j, int maxv, T& x, T& g, T& y)
        {
            // At a green site the raw sample is the green value. Interpolating colour minus green
            // and adding green back lets red and blue follow the detail in the green plane.
            const D gv = s.raw[j];
            const D hor = static_cast<D>(s.dL[2][j] + s.dL[2][j + 1]);
            const D ver = static_cast<D>(s.dS[1][j] + s.dS[3][j]);
            // With green 100 and differences of 20 and 31 to the left and right, hor is 51 and xv
            // is 100 + (52 >> 1) = 126. For 8-bit samples the result lies between -155 and 355 at
            // this green value, so it has to be clipped.
            const D xv = static_cast<D>(gv + ((hor + 1) >> 1)), yv = static_cast<D>(gv + ((ver + 1) >> 1));
            g = static_cast<T>(gv);
            x = static_cast<T>(std::min<D>(std::max<D>(xv, 0), static_cast<D>(maxv)));
            y = static_cast<T>(std::min<D>(std::max<D>(yv, 0), static_cast<D>(maxv)));
        }

        // An X site keeps its own sample, takes the green estimate as it is, and gets Y from the
        // mean of the four diagonal differences, which are the nearest Y sites.
        template <typename T, typename D>
        CORV_INLINE void DiffOther(const DiffSite<T, D>& s, size_t j, int maxv, T& x, T& g, T& y)
        {
            const D gv = s.green[j];
            const D diag = static_cast<D>(s.dL[1][j] + s.dL[1][j + 1] + s.dL[3][j] + s.dL[3][j + 1]);
            const D yv = static_cast<D>(gv + ((diag + 2) >> 2));
            x = s.raw[j];
            g = static_cast<T>(gv);
            y = static_cast<T>(std::min<D>(std::max<D>(yv, 0), static_cast<D>(maxv)));
        }

        // Pairs the two site kinds like BilinearRow, but reads the difference rows, so the green
        // rows above, on and below this one must be complete first.
        template <typename T, typename D, bool GreenEven>
        CORV_INLINE void DiffRow(const DiffSite<T, D>& ev, const DiffSite<T, D>& od, size_t n, int maxv,
                                 T* __restrict X, T* __restrict G, T* __restrict Y)
        {
            const DiffSite<T, D> e = ev, o = od;
            for (size_t j = 0; j < n; ++j)
            {
                T x0, g0, y0, x1, g1, y1;
                if (GreenEven)
                {
                    DiffGreen(e, j, maxv, x0, g0, y0);
                    DiffOther(o, j, maxv, x1, g1, y1);
                }
                else
                {
                    DiffOther(e, j, maxv, x0, g0, y0);
                    DiffGreen(o, j, maxv, x1, g1, y1);
                }
                X[2 * j] = x0, G[2 * j] = g0, Y[2 * j] = y0;
                X[2 * j + 1] = x1, G[2 * j + 1] = g1, Y[2 * j + 1] = y1;
            }
        }

        // ---- the row functions, compiled per processor -------------------------------------

#define CORV_ROW_KERNELS(T, D, SUFFIX, MAXV)                                                                             \
    CORV_KERNEL void NoProcessing##SUFFIX(const Site<T>& ev, const Site<T>& od, size_t n, T* X, T* G, T* Y)         \
    {                                                                                                                \
        NoProcessingRow(ev, od, n, X, G, Y);                                                                          \
    }                                                                                                                \
    CORV_KERNEL void Bilinear##SUFFIX(bool greenEven, const Site<T>& ev, const Site<T>& od, size_t n, T* X, T* G,   \
                                      T* Y)                                                                          \
    {                                                                                                                \
        if (greenEven)                                                                                               \
            BilinearRow<T, true>(ev, od, n, X, G, Y);                                                                 \
        else                                                                                                         \
            BilinearRow<T, false>(ev, od, n, X, G, Y);                                                                \
    }                                                                                                                \
    CORV_KERNEL void Hq##SUFFIX(bool greenEven, const Site<T>& ev, const Site<T>& od, size_t n, int maxv, T* X,     \
                                T* G, T* Y)                                                                          \
    {                                                                                                                \
        if (greenEven)                                                                                               \
            HqRow<T, true>(ev, od, n, MAXV, X, G, Y);                                                                 \
        else                                                                                                         \
            HqRow<T, false>(ev, od, n, MAXV, X, G, Y);                                                                \
    }                                                                                                                \
    CORV_KERNEL void Nearest##SUFFIX(const T* ae, const T* ao, const T* be, const T* bo, const Cell& cell,          \
                                     bool rowB, bool greenEven, bool average, size_t n, T* R, T* G, T* B)            \
    {                                                                                                                \
        NearestRow(ae, ao, be, bo, cell, rowB, greenEven, average, n, R, G, B);                                      \
    }                                                                                                                \
    CORV_KERNEL void Green##SUFFIX(int kind, const Site<T>& s, size_t n, int maxv, T* out)                          \
    {                                                                                                                \
        if (kind == GREEN_EDGE)                                                                                      \
            GreenHalf<T, GREEN_EDGE>(s, n, MAXV, out);                                                               \
        else if (kind == GREEN_DIRECTIONAL)                                                                          \
            GreenHalf<T, GREEN_DIRECTIONAL>(s, n, MAXV, out);                                                        \
        else                                                                                                         \
            GreenHalf<T, GREEN_WEIGHTED>(s, n, MAXV, out);                                                           \
    }                                                                                                                \
    CORV_KERNEL void Diff##SUFFIX(const T* raw, const T* green, size_t n, D* out) { DiffHalf(raw, green, n, out); } \
    CORV_KERNEL void ColorDiff##SUFFIX(bool greenEven, const DiffSite<T, D>& ev, const DiffSite<T, D>& od, size_t n, \
                                       int maxv, T* X, T* G, T* Y)                                                   \
    {                                                                                                                \
        if (greenEven)                                                                                               \
            DiffRow<T, D, true>(ev, od, n, MAXV, X, G, Y);                                                            \
        else                                                                                                         \
            DiffRow<T, D, false>(ev, od, n, MAXV, X, G, Y);                                                           \
    }

        // MAXV is pasted into the function bodies. The 8-bit set therefore clips at the constant
        // 255 whatever maxv it is passed, while the 16-bit set names the function's own maxv
        // argument, the limit of the source depth.
        CORV_ROW_KERNELS(uint8_t, int16_t, 8, 255)
        CORV_ROW_KERNELS(uint16_t, int32_t, 16, maxv)
#undef CORV_ROW_KERNELS

        // Overloads by sample type, so that the band code below is one template.
        struct K8
        {
            using T = uint8_t;
            using D = int16_t;
            static void NoProcessing(const Site<T>& e, const Site<T>& o, size_t n, T* X, T* G, T* Y) { NoProcessing8(e, o, n, X, G, Y); }
            static void Bilinear(bool ge, const Site<T>& e, const Site<T>& o, size_t n, T* X, T* G, T* Y) { Bilinear8(ge, e, o, n, X, G, Y); }
            static void Hq(bool ge, const Site<T>& e, const Site<T>& o, size_t n, int m, T* X, T* G, T* Y) { Hq8(ge, e, o, n, m, X, G, Y); }
            static void Nearest(const T* ae, const T* ao, const T* be, const T* bo, const Cell& c, bool rb, bool ge, bool av, size_t n, T* R, T* G, T* B) { Nearest8(ae, ao, be, bo, c, rb, ge, av, n, R, G, B); }
            static void Green(int k, const Site<T>& s, size_t n, int m, T* out) { Green8(k, s, n, m, out); }
            static void Diff(const T* r, const T* g, size_t n, D* out) { Diff8(r, g, n, out); }
            static void ColorDiff(bool ge, const DiffSite<T, D>& e, const DiffSite<T, D>& o, size_t n, int m, T* X, T* G, T* Y) { ColorDiff8(ge, e, o, n, m, X, G, Y); }
        };

        // The same member names for samples of more than 8 bits. Differences need 17 bits with the
        // sign, hence int32_t for D.
        struct K16
        {
            using T = uint16_t;
            using D = int32_t;
            static void NoProcessing(const Site<T>& e, const Site<T>& o, size_t n, T* X, T* G, T* Y) { NoProcessing16(e, o, n, X, G, Y); }
            static void Bilinear(bool ge, const Site<T>& e, const Site<T>& o, size_t n, T* X, T* G, T* Y) { Bilinear16(ge, e, o, n, X, G, Y); }
            static void Hq(bool ge, const Site<T>& e, const Site<T>& o, size_t n, int m, T* X, T* G, T* Y) { Hq16(ge, e, o, n, m, X, G, Y); }
            static void Nearest(const T* ae, const T* ao, const T* be, const T* bo, const Cell& c, bool rb, bool ge, bool av, size_t n, T* R, T* G, T* B) { Nearest16(ae, ao, be, bo, c, rb, ge, av, n, R, G, B); }
            static void Green(int k, const Site<T>& s, size_t n, int m, T* out) { Green16(k, s, n, m, out); }
            static void Diff(const T* r, const T* g, size_t n, D* out) { Diff16(r, g, n, out); }
            static void ColorDiff(bool ge, const DiffSite<T, D>& e, const DiffSite<T, D>& o, size_t n, int m, T* X, T* G, T* Y) { ColorDiff16(ge, e, o, n, m, X, G, Y); }
        };

        // ---- writers ---------------------------------------------------------------------

        template <int DN, int DR, int DB> CORV_INLINE void Interleave8(const uint8_t* r, const uint8_t* g,
                                                                     const uint8_t* b, size_t w, uint8_t* __restrict d)
        {
            // DN is the number of bytes per pixel, and DR and DB are the positions of red and blue
            // in it. Green is the second byte in all four layouts, and a fourth byte is filled
            // with 255, fully opaque.
            for (size_t i = 0; i < w; ++i)
            {
                d[DN * i + DR] = r[i];
                d[DN * i + 1] = g[i];
                d[DN * i + DB] = b[i];
                if (DN == 4) d[DN * i + 3] = 255;
            }
        }

        // Each case turns the layout into template constants, so that the loop has fixed offsets.
        // Write uses this for the four-byte orders only and sends orders 0 and 1 to Interleave3.
        CORV_KERNEL void WriteColor8(int order, const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t w,
                                     uint8_t* d)
        {
            switch (order)
            {
            case 0: Interleave8<3, 0, 2>(r, g, b, w, d); break;
            case 1: Interleave8<3, 2, 0>(r, g, b, w, d); break;
            case 2: Interleave8<4, 0, 2>(r, g, b, w, d); break;
            default: Interleave8<4, 2, 0>(r, g, b, w, d); break;
            }
        }

        CORV_KERNEL void WriteLuma8(const uint8_t* r, const uint8_t* g, const uint8_t* b, size_t w, uint8_t* __restrict d)
        {
            // The weights add up to 65536, so equal inputs come back unchanged: 255, 255, 255
            // gives 255. Pure red gives (19595 * 255 + 32768) >> 16 = 76. The sum stays below 2^24
            // and fits unsigned int.
            for (size_t i = 0; i < w; ++i)
                d[i] = static_cast<uint8_t>((19595u * r[i] + 38470u * g[i] + 7471u * b[i] + 32768u) >> 16);
        }

        // Changes the type, not the scale. Write adapts the bit depth afterwards with ShiftRow.
        CORV_KERNEL void Widen(const uint8_t* s, size_t n, uint16_t* __restrict d)
        {
            for (size_t i = 0; i < n; ++i) d[i] = s[i];
        }

        bool IsColor(Family f) { return f == Family::RGB || f == Family::BGR || f == Family::RGBa || f == Family::BGRa; }

        // ---- the job -----------------------------------------------------------------------

        template <typename K> class Demosaicer
        {
            using T = typename K::T;
            using D = typename K::D;

          public:
            // The views are kept by reference and must outlive the object; DemosaicDirect builds
            // it and runs it within one statement. m_n rounds up, so a width of 5 gives halves of
            // 3 entries.
            Demosaicer(const ConstView& src, const MutableView& dst, int algorithm)
                : m_src(src), m_dst(dst), m_sf(GetPixelFormatInfo(src.format)), m_df(GetPixelFormatInfo(dst.format)),
                  m_alg(algorithm == DEFAULT ? HQ_LINEAR : algorithm), m_w(src.width), m_h(src.height),
                  m_n((src.width + 1) / 2), m_sb(m_sf.bitsPerComponent), m_maxv(static_cast<int>(MaxOf(m_sb))),
                  m_ss(src.Stride()), m_ds(dst.Stride()), m_rowBytes(MinRowBytes(dst.format, dst.width))
            {
                // These two have no kernel of their own here. Replacing them now means that the
                // comparisons in Run, Green and Band meet only algorithms that have one.
                if (m_alg == IPP) m_alg = HQ_LINEAR;
                if (m_alg == RIGOROUS) m_alg = WEIGHTED_DIRECTIONAL_FILTER;
            }

            void Run()
            {
                // A relative cost per pixel, so that a weighted row of 1000 pixels counts as
                // 12000. The 64-bit type keeps the product with the width from overflowing. The
                // test with >= relies on the order of the algorithm constants, as in Band.
                const uint64_t cost = m_alg == WEIGHTED_DIRECTIONAL_FILTER ? 12 : (m_alg >= EDGE_SENSING ? 4 : 2);
                // The object is only read while the bands run. All changing state is in the
                // Scratch that each Band call creates, and a band writes only its own destination
                // rows.
                ParallelRows(m_h, cost * m_w, [this](uint32_t y0, uint32_t y1) { Band(y0, y1); });
            }

          private:
            const ConstView& m_src;
            const MutableView& m_dst;
            const PixelFormatInfo& m_sf;
            const PixelFormatInfo& m_df;
            int m_alg;
            // Members are initialised in the order they are declared. m_sb reads m_sf and m_maxv
            // reads m_sb, so moving these declarations could make one use a value that is not set
            // yet.
            uint32_t m_w, m_h, m_n, m_sb;
            int m_maxv;
            size_t m_ss, m_ds, m_rowBytes;

            // Split rows kept by row index, `slots` of them (rows within slots / 2 of the one at work).
            template <typename V> struct Ring
            {
                // One block holds all the halves, and e and o point into it.
                Buffer<V> mem;
                // The image row held in each slot, or -1 while the slot is empty. The arrays have
                // room for 8 slots, and Band asks for 7 at most.
                int64_t row[8];
                V* e[8];
                V* o[8];
                unsigned slots = 0;
                size_t len = 0;
                void Size(unsigned k, size_t n)
                {
                    slots = k;
                    // Two more than n, for the indices -1 and n. With n = 3 each half takes 5
                    // entries: e[0] starts at p + 1 and o[0] at p + 6, so o[0][-1] comes right
                    // after e[0][3].
                    len = n + 2;
                    V* p = mem.Get(2 * k * len + 8);
                    for (unsigned i = 0; i < k; ++i)
                    {
                        // No image row has the index -1, so the first request for a slot fills it.
                        row[i] = -1;
                        e[i] = p + 2 * i * len + 1; // index -1 valid
                        o[i] = e[i] + len;
                    }
                }
                // Rows share a slot only when their indices differ by a multiple of slots, so that
                // many consecutive rows can be held at once. Going down the image, each new row
                // replaces the oldest.
                unsigned Slot(int64_t r) const { return static_cast<unsigned>(r % slots); }
            };

            struct Scratch
            {
                // green and diff have the same number of slots and use the same slot number.
                // green.row answers for both, so the two must be filled together, as Green does.
                Ring<T> raw, green;
                Ring<D> diff;
                Buffer<uint16_t> u16;
                Buffer<T> planes;
                Planes wide;
            };

            // Mirroring without repeating the edge keeps the parity of the row, so rows taken from
            // inside the image have the Bayer colours expected above and below it.
            uint32_t Row(int64_t y) const { return Mirror(y, m_h); }

            /** The split source row r (a row index inside the image). */
            unsigned Raw(Scratch& s, uint32_t r) const
            {
                // Returns the slot at once when the row is already there. A row is then unpacked
                // and split only once while the band moves past it.
                const unsigned k = s.raw.Slot(r);
                if (s.raw.row[k] == r) return k;
                const uint8_t* in = m_src.data + static_cast<size_t>(r) * m_ss;
                // Bytes that hold one sample each are split straight from the source. Other
                // layouts go through 16-bit samples first, and SplitRow narrows them again when T
                // is 8 bits wide.
                if (sizeof(T) == 1 && m_sf.packing == Packing::Unpacked)
                    SplitRow(reinterpret_cast<const T*>(in), m_w, m_n, s.raw.e[k], s.raw.o[k]);
                else
                {
                    uint16_t* u = s.u16.Get(m_w + 8);
                    ReadSamples(in, m_sf, m_w, u);
                    SplitRow(u, m_w, m_n, s.raw.e[k], s.raw.o[k]);
                }
                // Set after the halves are filled, because a matching index is all that later
                // calls check.
                s.raw.row[k] = r;
                return k;
            }

            /** Parity halves of the rows y - 2 .. y + 2 around a site of the given parity. */
            void MakeSite(const Scratch& s, const unsigned k[5], bool odd, Site<T>& site) const
            {
                for (int i = 0; i < 5; ++i)
                {
                    site.S[i] = odd ? s.raw.o[k[i]] : s.raw.e[k[i]];
                    // For an even site at column 2j, L is o - 1, so L[j] is column 2j - 1 and L[j
                    // + 1] is column 2j + 1. For an odd site at column 2j + 1, L is e, which gives
                    // columns 2j and 2j + 2.
                    site.L[i] = odd ? s.raw.e[k[i]] : s.raw.o[k[i]] - 1;
                }
            }

            void RawRows(Scratch& s, int64_t y, unsigned k[5]) const
            {
                // At y = 0 the rows asked for are 2, 1, 0, 1, 2, so several entries of k can name
                // the same slot.
                for (int i = 0; i < 5; ++i) k[i] = Raw(s, Row(y - 2 + i));
            }

            /** The green row r, split and mirrored, with its colour-difference row. */
            unsigned Green(Scratch& s, uint32_t r) const
            {
                // Band asks for the rows y - 1 to y + 1, so going down one row calculates just one
                // new green row. At the top edge row -1 mirrors to row 1, which is then used
                // twice.
                const unsigned g = s.green.Slot(r);
                if (s.green.row[g] == r) return g;
                unsigned k[5];
                RawRows(s, r, k);
                const int kind = m_alg == EDGE_SENSING ? GREEN_EDGE
                                                       : (m_alg == DIRECTIONAL_FILTER ? GREEN_DIRECTIONAL : GREEN_WEIGHTED);
                // BayerColor takes the column, then the row, and gives 0 for red, 1 for green and
                // 2 for blue as it is used here.
                const bool greenEven = BayerColor(m_sf.bayer, 0, r) == 1;
                T* ge = s.green.e[g];
                T* go = s.green.o[g];
                Site<T> site;
                // green sites keep their samples, the others are estimated
                MakeSite(s, k, greenEven, site);
                K::Green(kind, site, m_n, m_maxv, greenEven ? go : ge);
                // k[2] is the slot of row r itself. Copying the samples unchanged keeps measured
                // green exact and makes the differences 0 at those sites.
                std::memcpy(greenEven ? ge : go, greenEven ? s.raw.e[k[2]] : s.raw.o[k[2]], m_n * sizeof(T));
                // Must come before the differences are taken, as those cover the margins too.
                MirrorMargins(m_w, m_n, ge, go);
                // Starts at index -1 and runs for n + 2 entries, so the margins of the difference
                // rows are filled as well. DiffGreen and DiffOther read them at the first and last
                // columns.
                K::Diff(s.raw.e[k[2]] - 1, ge - 1, m_n + 2, s.diff.e[g] - 1);
                K::Diff(s.raw.o[k[2]] - 1, go - 1, m_n + 2, s.diff.o[g] - 1);
                s.green.row[g] = r;
                return g;
            }

            void Band(uint32_t y0, uint32_t y1) const
            {
                // Created anew for each band, so a band's first row fills all the rows it needs,
                // including ones that belong to the band above.
                Scratch s;
                // These algorithms need complete green rows around a row before its red and blue
                // can be found. The others work from the raw rows alone.
                const bool twoPass = m_alg >= EDGE_SENSING && m_alg != HQ_LINEAR;
                // One-pass kernels read rows y - 2 to y + 2. With two passes the green rows y - 1
                // to y + 1 each need two raw rows on either side, so y - 3 to y + 3 are held.
                s.raw.Size(twoPass ? 7 : 5, m_n);
                if (twoPass)
                {
                    s.green.Size(3, m_n);
                    s.diff.Size(3, m_n);
                }
                // The row kernels write whole pairs, up to 2n samples, which can be one more than
                // the width.
                const size_t len = 2 * static_cast<size_t>(m_n) + 8;
                T* planes = s.planes.Get(3 * len);
                for (uint32_t y = y0; y < y1; ++y)
                {
                    const bool greenEven = BayerColor(m_sf.bayer, 0, y) == 1;
                    // Looks at the column that is not green. With red at the top left and green
                    // beside it, row 0 has greenEven false and X red; row 1 starts with green and
                    // has blue at column 1, so X is blue.
                    const bool xRed = BayerColor(m_sf.bayer, greenEven ? 1 : 0, y) == 0;
                    T* X = planes;
                    T* G = planes + len;
                    T* Y = planes + 2 * len;
                    if (m_alg == NEAREST_NEIGHBOR || m_alg == NEAREST_NEIGHBOR_AVG)
                    {
                        // Cells start at even rows, so an odd y uses the row above as the first
                        // row, even at the start of a band. If the last row is even, its partner
                        // is mirrored: with 5 rows, row 4 pairs with row 3, which has the same
                        // colours as row 5 would.
                        const uint32_t ya = y & ~1u;
                        const unsigned a = Raw(s, ya), b = Raw(s, Row(static_cast<int64_t>(ya) + 1));
                        Cell cell{0, 0, 0, 0};
                        // Bit 0 of site is the column in the cell and bit 1 the row. The two green
                        // sites match neither test.
                        for (int site = 0; site < 4; ++site)
                        {
                            const int c = BayerColor(m_sf.bayer, site & 1, site >> 1);
                            if (c == 0) cell.rRow = site >> 1, cell.rOdd = site & 1;
                            if (c == 2) cell.bRow = site >> 1, cell.bOdd = site & 1;
                        }
                        // X holds red, Y blue here
                        K::Nearest(s.raw.e[a], s.raw.o[a], s.raw.e[b], s.raw.o[b], cell, (y & 1) != 0, greenEven,
                                   m_alg == NEAREST_NEIGHBOR_AVG, m_n, X, G, Y);
                        // The planes already hold red and blue in order here, so this path skips
                        // the exchange at the end of the loop.
                        Write(s, y, X, G, Y);
                        continue;
                    }
                    if (twoPass)
                    {
                        unsigned g[3];
                        // g[0], g[1] and g[2] are the slots of the rows above, on and below y. All
                        // three must be there before ColorDiff runs.
                        for (int i = 0; i < 3; ++i) g[i] = Green(s, Row(static_cast<int64_t>(y) - 1 + i));
                        const unsigned own = Raw(s, y);
                        DiffSite<T, D> ev, od;
                        ev.raw = s.raw.e[own];
                        od.raw = s.raw.o[own];
                        ev.green = s.green.e[g[1]];
                        od.green = s.green.o[g[1]];
                        for (int i = 0; i < 5; ++i)
                        {
                            // Maps the row index to one of the three slots: 1, 2 and 3 give g[0],
                            // g[1] and g[2]. Indices 0 and 4, which the kernels do not read,
                            // repeat the nearest one so that every pointer is set.
                            const unsigned gi = g[i < 1 ? 0 : (i > 3 ? 2 : i - 1)];
                            ev.dS[i] = s.diff.e[gi];
                            // The same shift by one as in MakeSite: the left neighbour of an even
                            // column 2j is entry j - 1 of the odd half.
                            ev.dL[i] = s.diff.o[gi] - 1;
                            od.dS[i] = s.diff.o[gi];
                            od.dL[i] = s.diff.e[gi];
                        }
                        K::ColorDiff(greenEven, ev, od, m_n, m_maxv, X, G, Y);
                    }
                    else
                    {
                        unsigned k[5];
                        RawRows(s, y, k);
                        Site<T> ev, od;
                        // Both sites share the five slots and differ only in which half is S and
                        // which is L.
                        MakeSite(s, k, false, ev);
                        MakeSite(s, k, true, od);
                        if (m_alg == NO_COLOR_PROCESSING)
                            K::NoProcessing(ev, od, m_n, X, G, Y);
                        else if (m_alg == BILINEAR)
                            K::Bilinear(greenEven, ev, od, m_n, X, G, Y);
                        else
                            K::Hq(greenEven, ev, od, m_n, m_maxv, X, G, Y);
                    }
                    // Rows alternate between red and blue as their own colour X. The exchange of
                    // pointers here lets the kernels ignore which one it is.
                    if (xRed)
                        Write(s, y, X, G, Y);
                    else
                        Write(s, y, Y, G, X);
                }
            }

            void Write(Scratch& s, uint32_t y, const T* R, const T* G, const T* B) const
            {
                uint8_t* out = m_dst.data + static_cast<size_t>(y) * m_ds;
                const bool mono = m_df.family == Family::Mono;
                const uint32_t db = m_df.bitsPerComponent;
                // With 8-bit samples on both sides no depth change is needed, so the planes go
                // straight to the destination bytes.
                if (sizeof(T) == 1 && m_df.packing == Packing::Unpacked && db == 8)
                {
                    const uint8_t* r = reinterpret_cast<const uint8_t*>(R);
                    const uint8_t* g = reinterpret_cast<const uint8_t*>(G);
                    const uint8_t* b = reinterpret_cast<const uint8_t*>(B);
                    const int order = OrderOf(m_df);
                    if (mono)
                        WriteLuma8(r, g, b, m_w, out);
                    else if (order == 0)
                        Interleave3(r, g, b, m_w, out);
                    else if (order == 1)
                        Interleave3(b, g, r, m_w, out);
                    else
                        WriteColor8(order, r, g, b, m_w, out);
                    return;
                }
                // All other destinations pass through 16-bit planes: first the depth is adapted,
                // then the samples are packed.
                Planes& p = s.wide;
                p.Size(m_w);
                uint16_t* planes[3] = {p.r, p.g, p.b};
                const T* in[3] = {R, G, B};
                for (int c = 0; c < 3; ++c)
                {
                    if (sizeof(T) == 1)
                        Widen(reinterpret_cast<const uint8_t*>(in[c]), m_w, planes[c]);
                    else
                        std::memcpy(planes[c], in[c], m_w * sizeof(uint16_t));
                }
                if (mono)
                {
                    // Luma is taken at the source depth and shifted afterwards, so its rounding
                    // uses all the source bits. Shifting the colours first could give other
                    // values.
                    LumaRow16(p.r, p.g, p.b, m_w, p.tmp);
                    ShiftRow(p.tmp, m_w, m_sb, db);
                    WriteSamples(out, m_rowBytes, m_df, m_w, p.tmp);
                    return;
                }
                // One call covers red, green and blue, which relies on Planes keeping the three
                // planes one after the other with m_w samples each.
                ShiftRow(p.r, 3 * static_cast<size_t>(m_w), m_sb, db);
                // Alpha is the source's full scale put through the same depth change as the
                // colours, so an opaque pixel has the same value as a saturated colour sample.
                Fill16(p.a, m_w, static_cast<uint16_t>(ShiftBits(static_cast<uint32_t>(m_maxv), m_sb, db)));
                WriteColor(out, m_rowBytes, m_df, m_w, p);
            }
        };
    } // namespace

    // Makes all its checks before anything is written, so that after a false result the caller can
    // still use another path for the whole image.
    bool DemosaicDirect(const ConstView& src, const MutableView& dst, int algorithm)
    {
        const PixelFormatInfo& sf = GetPixelFormatInfo(src.format);
        const PixelFormatInfo& df = GetPixelFormatInfo(dst.format);
        if (sf.family != Family::Bayer || sf.bayer == BayerPattern::None || !HasCodec(sf) || !HasCodec(df)) return false;
        if (!IsColor(df.family) && df.family != Family::Mono) return false;
        // Accepts the constants from DEFAULT to WEIGHTED_DIRECTIONAL_FILTER as one range. A new
        // algorithm numbered inside it would reach the kernels here, and Band would treat it as
        // one of the existing ones.
        if (algorithm < DEFAULT || algorithm > WEIGHTED_DIRECTIONAL_FILTER) return false;
        if (src.width == 0 || src.height == 0) return false;
        // The vector kernels are tried first. When they decline, the same job runs on the row
        // kernels above.
        if (Demosaic8Vector(src, dst, algorithm)) return true;
        // Chosen by the source depth alone; the destination may have another depth, which Write
        // handles.
        if (sf.bitsPerComponent <= 8)
            Demosaicer<K8>(src, dst, algorithm).Run();
        else
            Demosaicer<K16>(src, dst, algorithm).Run();
        return true;
    }
} // namespace Imaging
} // namespace Corvantis
