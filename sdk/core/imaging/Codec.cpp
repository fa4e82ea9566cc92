// Row codecs: unpacking every supported pixel layout into a working plane and
// packing a plane back.  Components deeper than their declared bits are clamped,
// so every later step (histograms included) stays inside its value range.
//
// YUV/YCbCr coding (see YuvStandard): the formats without a standard in their
// name and all YUV formats use BT.601 coefficients at full range; "601" and "709"
// formats use their coefficients at studio range.  Subsampled formats store the
// mean chroma of the pixels of a group; decoding repeats it for each pixel.
// Encoding computes in double precision; decoding is YuvCoding.h's fixed-point
// definition, which the direct kernels share.
#include <cmath>
#include <cstring>

#include "imaging/Internal.h"
#include "imaging/YuvCoding.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Decode turns a view's rows into a Plane of 16-bit samples, and Encode turns a plane back
        // into rows. Both work a row at a time through ReadSamples and WriteSamples, which know
        // only how bits are laid out; colour order, chroma groups and Bayer positions are handled
        // by their callers. A plane has one channel (grey or a Bayer mosaic) or four in the order
        // R, G, B, A. HasCodec and CheckView must pass before a row is touched, because the row
        // functions test no bounds. Rescale, ToRGBA and ToGrey convert planes between those two
        // steps.
        bool DepthSupported(uint32_t bits) { return bits >= 8 && bits <= 16; }

        // Samples of one row: `count` components, laid out as the format says.
        void ReadSamples(const uint8_t* row, const PixelFormatInfo& f, size_t count, uint16_t* out)
        {
            const uint32_t bits = f.bitsPerComponent;
            // The largest value of the declared depth: 4095 for 12 bits.
            const uint32_t maxv = bits >= 16 ? 0xFFFFu : (1u << bits) - 1u;
            switch (f.packing)
            {
            case Packing::Unpacked:
                if (bits <= 8)
                    for (size_t i = 0; i < count; ++i) out[i] = row[i];
                else
                    for (size_t i = 0; i < count; ++i)
                    {
                        // Two bytes, low one first. Stray bits above the depth clamp the value
                        // rather than being cut off: 0x1FFF in a 12-bit format becomes 4095, not a
                        // value taken from its low bits.
                        uint32_t v = row[2 * i] | (static_cast<uint32_t>(row[2 * i + 1]) << 8);
                        out[i] = static_cast<uint16_t>(v > maxv ? maxv : v);
                    }
                return;
            case Packing::BitPacked:
            {
                // Samples follow each other without gaps, lowest bit first. At 10 bits, sample 1
                // starts at bit 10: byte 1, shift 2, and it spans two bytes.
                uint64_t bitPos = 0;
                for (size_t i = 0; i < count; ++i, bitPos += bits)
                {
                    size_t byte = static_cast<size_t>(bitPos >> 3);
                    uint32_t shift = static_cast<uint32_t>(bitPos & 7);
                    // Only the bytes the sample touches are loaded; a fixed three-byte load would
                    // run past the row's end at the last sample. The worst case is shift 7 with 16
                    // bits, 23 bits in all.
                    uint32_t need = (shift + bits + 7) / 8; // bytes spanned, at most 3
                    uint32_t v = 0;
                    for (uint32_t k = 0; k < need; ++k) v |= static_cast<uint32_t>(row[byte + k]) << (8 * k);
                    out[i] = static_cast<uint16_t>((v >> shift) & maxv);
                }
                return;
            }
            case Packing::GigEPacked:
                // Two pixels in three bytes: byte 0 and byte 2 hold the high bits of
                // pixel 0 and pixel 1, byte 1 their low bits (pixel 0 in the low nibble).
                for (size_t i = 0; i < count; i += 2)
                {
                    const uint8_t* p = row + (i / 2) * 3;
                    if (bits == 12)
                    {
                        // The bytes AB CD EF give 0xABD for pixel 0 and 0xEFC for pixel 1.
                        out[i] = static_cast<uint16_t>((p[0] << 4) | (p[1] & 0x0F));
                        // With an odd count the last pixel has no partner, and the row may end
                        // before a third byte: one 12-bit pixel takes only two.
                        if (i + 1 < count) out[i + 1] = static_cast<uint16_t>((p[2] << 4) | (p[1] >> 4));
                    }
                    else
                    {
                        // At 10 bits the low parts are two bits each, in bits 0-1 and 4-5 of byte
                        // 1. The bytes FF 21 80 give 1021 and 514.
                        out[i] = static_cast<uint16_t>((p[0] << 2) | (p[1] & 0x03));
                        if (i + 1 < count) out[i + 1] = static_cast<uint16_t>((p[2] << 2) | ((p[1] >> 4) & 0x03));
                    }
                }
                return;
            default:
                IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("No codec for ") + f.name + ".");
            }
        }

        // `rowBytes` bytes of the row are written (packed layouts fill whole bytes).
        void WriteSamples(uint8_t* row, size_t rowBytes, const PixelFormatInfo& f, size_t count, const uint16_t* in)
        {
            const uint32_t bits = f.bitsPerComponent;
            switch (f.packing)
            {
            case Packing::Unpacked:
                // The unpacked cases write samples without masking, so the caller must have
                // brought them to the format's depth.
                if (bits <= 8)
                    for (size_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(in[i]);
                else
                    for (size_t i = 0; i < count; ++i)
                    {
                        row[2 * i] = static_cast<uint8_t>(in[i] & 0xFF);
                        row[2 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
                    }
                return;
            case Packing::BitPacked:
            {
                // Samples are ORed in below, so old contents must go first. This also leaves the
                // unused bits of the last byte zero; padding after rowBytes is not touched.
                std::memset(row, 0, rowBytes);
                const uint32_t maxv = bits >= 16 ? 0xFFFFu : (1u << bits) - 1u;
                uint64_t bitPos = 0;
                for (size_t i = 0; i < count; ++i, bitPos += bits)
                {
                    size_t byte = static_cast<size_t>(bitPos >> 3);
                    uint32_t shift = static_cast<uint32_t>(bitPos & 7);
                    // The mask keeps a sample that is too large from spilling into the bits of the
                    // next one.
                    uint32_t v = (static_cast<uint32_t>(in[i]) & maxv) << shift;
                    uint32_t need = (shift + bits + 7) / 8;
                    for (uint32_t k = 0; k < need; ++k) row[byte + k] |= static_cast<uint8_t>(v >> (8 * k));
                }
                return;
            }
            case Packing::GigEPacked:
                std::memset(row, 0, rowBytes);
                for (size_t i = 0; i < count; i += 2)
                {
                    uint8_t* p = row + (i / 2) * 3;
                    // A missing partner counts as zero in the shared middle byte.
                    uint32_t a = in[i], b = i + 1 < count ? in[i + 1] : 0;
                    if (bits == 12)
                    {
                        p[0] = static_cast<uint8_t>(a >> 4);
                        p[1] = static_cast<uint8_t>((a & 0x0F) | ((b & 0x0F) << 4));
                        // The third byte belongs to the second pixel alone; without that pixel it
                        // may lie outside the row.
                        if (i + 1 < count) p[2] = static_cast<uint8_t>(b >> 4);
                    }
                    else
                    {
                        p[0] = static_cast<uint8_t>(a >> 2);
                        p[1] = static_cast<uint8_t>((a & 0x03) | ((b & 0x03) << 4));
                        if (i + 1 < count) p[2] = static_cast<uint8_t>(b >> 2);
                    }
                }
                return;
            default:
                IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("No codec for ") + f.name + ".");
            }
        }

        bool IsColorFamily(Family fam)
        {
            return fam == Family::RGB || fam == Family::BGR || fam == Family::RGBa || fam == Family::BGRa;
        }

        // Index of R, G, B, A in the format's component order (-1: absent).
        void OrderIndex(const PixelFormatInfo& f, int idx[4])
        {
            // Entries not found in the order stay -1, which callers test for alpha. "BGR" gives 2,
            // 1, 0, -1.
            idx[0] = idx[1] = idx[2] = idx[3] = -1;
            for (int i = 0; f.order[i]; ++i)
            {
                switch (f.order[i])
                {
                case 'R': idx[0] = i; break;
                case 'G': idx[1] = i; break;
                case 'B': idx[2] = i; break;
                case 'A': idx[3] = i; break;
                default: break;
                }
            }
        }

        // The constants Encode needs for one format, in double precision; decoding takes its own
        // from the Yuv namespace.
        struct YuvCoding
        {
            double kr, kb, kg;
            bool studio;
            double maxv, half, scale; // scale = 2^(bits-8)
        };

        YuvCoding MakeCoding(const PixelFormatInfo& f)
        {
            YuvCoding c;
            c.kr = f.yuvStandard == YuvStandard::BT709 ? 0.2126 : 0.299;
            c.kb = f.yuvStandard == YuvStandard::BT709 ? 0.0722 : 0.114;
            // The three weights add up to 1, so a grey pixel (R = G = B) keeps its value as luma
            // and has colour differences of zero.
            c.kg = 1.0 - c.kr - c.kb;
            c.studio = f.yuvStandard == YuvStandard::BT601 || f.yuvStandard == YuvStandard::BT709;
            // At 10 bits maxv is 1023, half is 512 and scale is 4.
            c.maxv = std::ldexp(1.0, static_cast<int>(f.bitsPerComponent)) - 1.0;
            c.half = std::ldexp(1.0, static_cast<int>(f.bitsPerComponent) - 1);
            c.scale = std::ldexp(1.0, static_cast<int>(f.bitsPerComponent) - 8);
            return c;
        }

        inline uint16_t Clamp(double v, double maxv)
        {
            // Written as a negation so that a NaN also ends up as 0.
            if (!(v > 0.0)) return 0;
            // Tested before rounding; a value below maxv, which is whole, cannot round to more
            // than maxv.
            if (v >= maxv) return static_cast<uint16_t>(maxv);
            return static_cast<uint16_t>(std::lround(v));
        }

        // Luma and colour differences of R, G, B (all at the format's depth).
        void RgbToYuv(const YuvCoding& c, double r, double g, double b, double& y, double& cb, double& cr)
        {
            double yl = c.kr * r + c.kg * g + c.kb * b;
            // The divisors bring both differences into -maxv/2 to maxv/2. For pure blue, b - yl is
            // (1 - kb) * maxv, which gives exactly maxv/2.
            cb = (b - yl) / (2.0 * (1.0 - c.kb));
            cr = (r - yl) / (2.0 * (1.0 - c.kr));
            if (c.studio)
            {
                // Studio range at 8 bits puts black at 16 and white at 16 + 219 = 235; at 10 bits,
                // scale 4 makes white 940. Chroma is centred on 128 * scale and reaches 112 *
                // scale to either side.
                y = 16.0 * c.scale + yl * 219.0 * c.scale / c.maxv;
                cb = 128.0 * c.scale + cb * 224.0 * c.scale / c.maxv;
                cr = 128.0 * c.scale + cr * 224.0 * c.scale / c.maxv;
            }
            else
            {
                y = yl;
                // At 8 bits this moves -127.5 to 127.5 onto 0.5 to 255.5; Clamp brings the top
                // back to 255.
                cb += c.half;
                cr += c.half;
            }
        }

        // Rounds up to whole groups just as MinRowBytes does, so reading or writing this many
        // samples stays inside a checked row. Width 5 with order "UYVY" and groups of 2 gives 12.
        size_t YuvSamplesPerRow(const PixelFormatInfo& f, uint32_t width)
        {
            size_t groups = (static_cast<size_t>(width) + f.pixelsPerGroup - 1) / f.pixelsPerGroup;
            return groups * std::strlen(f.order);
        }

        /**
         * Calls pixel(x, y, u, v) for every pixel of the YUV image, row by row: its
         * samples, the chroma of its group repeated for each of the group's pixels.
         */
        template <typename Fn> void ForEachYuvPixel(const ConstView& src, const PixelFormatInfo& f, uint32_t row, Fn&& pixel)
        {
            // One call handles the single row `row`; callers loop over the rows themselves.
            const uint32_t w = src.width;
            const size_t perRow = YuvSamplesPerRow(f, w);
            const size_t groupLen = std::strlen(f.order);
            std::vector<uint16_t> tmp(perRow);
            ReadSamples(src.data + row * src.Stride(), f, perRow, tmp.data());
            uint32_t x = 0;
            for (size_t g = 0; g * groupLen < perRow; ++g)
            {
                const uint16_t* s = tmp.data() + g * groupLen;
                // The whole group is gathered before any pixel is passed on, since a chroma sample
                // may come after the luma it belongs to, as V does in "YUYV".
                int32_t ys[4] = {0, 0, 0, 0}, u = 0, v = 0;
                int ny = 0;
                for (size_t k = 0; k < groupLen; ++k)
                {
                    if (f.order[k] == 'Y' && ny < 4) ys[ny++] = s[k];
                    else if (f.order[k] == 'U') u = s[k];
                    else if (f.order[k] == 'V') v = s[k];
                }
                // Stops at the image width, so the surplus pixels of a partial last group are
                // dropped: at width 5 in groups of 2, the sixth luma sample is not passed on.
                for (int k = 0; k < ny && x < w; ++k, ++x) pixel(x, ys[k], u, v);
            }
        }
    } // namespace

    // The gate for Decode, DecodeYuvGrey and Encode. It has to stay in step with the row
    // functions: a layout accepted here without a case there would only throw in the middle of the
    // work.
    bool HasCodec(const PixelFormatInfo& f)
    {
        if (f.compressed) return false;
        const uint32_t b = f.bitsPerComponent;
        // The GigE-packed code treats a depth other than 12 as 10, so other depths must not get
        // through.
        bool layout = f.packing == Packing::Unpacked || f.packing == Packing::BitPacked ||
                      (f.packing == Packing::GigEPacked && (b == 10 || b == 12));
        if (!layout || !DepthSupported(b)) return false;
        if (f.packing == Packing::Unpacked && f.family == Family::YUV && b > 8 && b != 10 && b != 12) return false;
        return f.family == Family::Mono || f.family == Family::Bayer || IsColorFamily(f.family) || f.family == Family::YUV;
    }

    // Mono and Bayer formats become one channel, all others four, at the format's own depth. The
    // shape, depth and pattern of `out` are set anew, whatever it held before.
    void Decode(const ConstView& src, Plane& out)
    {
        const PixelFormatInfo& f = GetPixelFormatInfo(src.format);
        if (!HasCodec(f)) IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("Pixel format ") + f.name + " cannot be decoded.");
        CheckView(src, src.data, src.size);
        const uint32_t w = src.width, h = src.height;
        const size_t stride = src.Stride();
        const uint32_t bits = f.bitsPerComponent;
        if (f.family == Family::Mono || f.family == Family::Bayer)
        {
            out.Reset(w, h, 1, bits);
            // The mosaic stays as it is; the pattern travels with the plane so that ToRGBA and
            // ToGrey know it still needs demosaicing.
            out.bayer = f.bayer;
            for (uint32_t y = 0; y < h; ++y) ReadSamples(src.data + y * stride, f, w, out.Row(y));
            return;
        }
        out.Reset(w, h, 4, bits);
        out.bayer = BayerPattern::None;
        // YUV pixels, and RGB ones without an alpha component, are given this value as alpha.
        const uint16_t maxv = static_cast<uint16_t>(out.MaxValue());
        if (f.family == Family::YUV)
        {
            // Worked out once per image, as the constants depend only on the format.
            const Yuv::Fixed k = Yuv::MakeFixed(f);
            for (uint32_t y = 0; y < h; ++y)
            {
                uint16_t* o = out.Row(y);
                ForEachYuvPixel(src, f, y, [&](uint32_t x, int32_t yy, int32_t u, int32_t v) {
                    int32_t r, g, b;
                    Yuv::Pixel(k, yy, u, v, r, g, b);
                    o[4 * x] = static_cast<uint16_t>(r);
                    o[4 * x + 1] = static_cast<uint16_t>(g);
                    o[4 * x + 2] = static_cast<uint16_t>(b);
                    o[4 * x + 3] = maxv;
                });
            }
            return;
        }
        // RGB family
        int idx[4];
        OrderIndex(f, idx);
        const uint32_t nc = f.numChannels;
        // Holds one row in the format's component order; it is reused for each row.
        std::vector<uint16_t> tmp(static_cast<size_t>(w) * nc);
        for (uint32_t y = 0; y < h; ++y)
        {
            ReadSamples(src.data + y * stride, f, tmp.size(), tmp.data());
            uint16_t* o = out.Row(y);
            for (uint32_t x = 0; x < w; ++x)
            {
                const uint16_t* s = tmp.data() + static_cast<size_t>(x) * nc;
                // R, G and B are looked up without a test, so a colour format has to name all
                // three in its order; only alpha may be absent.
                o[4 * x + 0] = s[idx[0]];
                o[4 * x + 1] = s[idx[1]];
                o[4 * x + 2] = s[idx[2]];
                o[4 * x + 3] = idx[3] >= 0 ? s[idx[3]] : maxv;
            }
        }
    }

    // Gives one grey channel directly, without building a four-channel plane first. Chroma is
    // passed along with luma, so the result need not be the stored Y.
    void DecodeYuvGrey(const ConstView& src, Plane& out)
    {
        const PixelFormatInfo& f = GetPixelFormatInfo(src.format);
        if (f.family != Family::YUV || !HasCodec(f))
            IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("Pixel format ") + f.name + " cannot be decoded as YUV.");
        CheckView(src, src.data, src.size);
        out.Reset(src.width, src.height, 1, f.bitsPerComponent);
        out.bayer = BayerPattern::None;
        const Yuv::Coding c(f);
        for (uint32_t y = 0; y < src.height; ++y)
        {
            uint16_t* o = out.Row(y);
            ForEachYuvPixel(src, f, y, [&](uint32_t x, int32_t yy, int32_t u, int32_t v) { o[x] = Yuv::Grey(c, yy, u, v); });
        }
    }

    // The plane may have another depth than the format, as samples are converted on the way, but
    // its size must match.
    void Encode(const Plane& in, const MutableView& dst)
    {
        const PixelFormatInfo& f = GetPixelFormatInfo(dst.format);
        if (!HasCodec(f)) IMG_THROW(CORVANTIS_ERR_IM_CONVERT, std::string("Pixel format ") + f.name + " cannot be encoded.");
        CheckView(dst, dst.data, dst.size);
        // Rows and columns below run to the destination's size, so a smaller plane would be read
        // past its end.
        if (in.width != dst.width || in.height != dst.height)
            IMG_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Source and destination differ in size.");
        const uint32_t w = dst.width, h = dst.height;
        const size_t stride = dst.Stride();
        // Without padding, so the bytes between rows keep their contents.
        const size_t rowBytes = MinRowBytes(dst.format, w);
        const uint32_t bits = f.bitsPerComponent;
        // Brings a sample from the plane's depth to the format's, which the unpacked writers rely
        // on.
        auto sc = [&](uint32_t v) { return static_cast<uint16_t>(ShiftBits(v, in.bits, bits)); };

        if (f.family == Family::Mono || f.family == Family::Bayer)
        {
            std::vector<uint16_t> tmp(w);
            for (uint32_t y = 0; y < h; ++y)
            {
                const uint16_t* s = in.Row(y);
                for (uint32_t x = 0; x < w; ++x)
                {
                    // A one-channel source goes through sample by sample, with no demosaicing.
                    // From a colour source, a Bayer target takes at each position the one channel
                    // its pattern has there, and a Mono target takes the luma.
                    if (in.channels == 1)
                        tmp[x] = sc(s[x]);
                    else if (f.family == Family::Bayer)
                        tmp[x] = sc(s[4 * x + BayerColor(f.bayer, x, y)]);
                    else
                        tmp[x] = sc(Luma(s[4 * x], s[4 * x + 1], s[4 * x + 2]));
                }
                WriteSamples(dst.data + y * stride, rowBytes, f, w, tmp.data());
            }
            return;
        }
        // Tested only here because the Mono and Bayer targets above accept one channel too.
        if (in.channels != 4) IMG_THROW(CORVANTIS_ERR_IM_CONVERT, "A colour format needs a colour source.");
        if (f.family == Family::YUV)
        {
            const size_t perRow = YuvSamplesPerRow(f, w);
            const size_t groupLen = std::strlen(f.order);
            const uint32_t ppg = f.pixelsPerGroup;
            std::vector<uint16_t> tmp(perRow);
            YuvCoding c = MakeCoding(f);
            for (uint32_t y = 0; y < h; ++y)
            {
                const uint16_t* s = in.Row(y);
                for (size_t g = 0; g * groupLen < perRow; ++g)
                {
                    // Luma is kept for each pixel of the group, chroma only as a sum.
                    double ys[4] = {0, 0, 0, 0}, cbSum = 0, crSum = 0;
                    for (uint32_t k = 0; k < ppg; ++k)
                    {
                        uint32_t x = static_cast<uint32_t>(g * ppg + k);
                        // At width 5 in groups of 2, group 2 asks for column 5 and gets column 4
                        // again.
                        if (x >= w) x = w - 1; // a partial last group repeats the last pixel
                        double yy, cb, cr;
                        // Samples are converted to the format's depth first, because the constants
                        // in c are for that depth.
                        RgbToYuv(c, sc(s[4 * x]), sc(s[4 * x + 1]), sc(s[4 * x + 2]), yy, cb, cr);
                        ys[k] = yy;
                        // Repeated pixels are summed as well, so ppg is the right divisor for a
                        // partial group too. The mean is taken from unrounded values and rounded
                        // once, in Clamp.
                        cbSum += cb;
                        crSum += cr;
                    }
                    uint16_t* o = tmp.data() + g * groupLen;
                    int ny = 0;
                    for (size_t k = 0; k < groupLen; ++k)
                    {
                        // The n-th Y in the order takes the group's n-th pixel: "UYVY" is written
                        // as U, Y0, V, Y1. A letter that is neither Y nor U gets the V mean.
                        if (f.order[k] == 'Y') o[k] = Clamp(ys[ny++], c.maxv);
                        else if (f.order[k] == 'U') o[k] = Clamp(cbSum / ppg, c.maxv);
                        else o[k] = Clamp(crSum / ppg, c.maxv);
                    }
                }
                WriteSamples(dst.data + y * stride, rowBytes, f, perRow, tmp.data());
            }
            return;
        }
        int idx[4];
        OrderIndex(f, idx);
        const uint32_t nc = f.numChannels;
        std::vector<uint16_t> tmp(static_cast<size_t>(w) * nc);
        for (uint32_t y = 0; y < h; ++y)
        {
            const uint16_t* s = in.Row(y);
            for (uint32_t x = 0; x < w; ++x)
            {
                uint16_t* o = tmp.data() + static_cast<size_t>(x) * nc;
                // Alpha is left out when the format has no place for it.
                for (int k = 0; k < 4; ++k)
                    if (idx[k] >= 0) o[idx[k]] = sc(s[4 * x + k]);
            }
            WriteSamples(dst.data + y * stride, rowBytes, f, tmp.size(), tmp.data());
        }
    }

    void Rescale(Plane& p, uint32_t bits)
    {
        if (p.bits == bits) return;
        for (auto& v : p.px) v = static_cast<uint16_t>(ShiftBits(v, p.bits, bits));
        // Set after the loop, which still needs the old depth for each shift.
        p.bits = bits;
    }

    // Gives a four-channel plane at the source's depth: a colour plane is copied, a mosaic is
    // demosaiced with `algorithm`, and a grey plane is repeated into R, G and B.
    void ToRGBA(const Plane& in, int algorithm, Plane& out)
    {
        if (in.channels == 4)
        {
            out = in;
            return;
        }
        // Must come before the grey case, which would spread raw mosaic samples as if they were
        // grey.
        if (in.bayer != BayerPattern::None)
        {
            Demosaic(in, algorithm, out);
            return;
        }
        // `out` gets its new shape before `in` is read, so the two must be different planes.
        out.Reset(in.width, in.height, 4, in.bits);
        const uint16_t maxv = static_cast<uint16_t>(in.MaxValue());
        // Pixels are addressed by one running index, which relies on the plane's rows lying
        // directly after one another.
        const size_t n = static_cast<size_t>(in.width) * in.height;
        for (size_t i = 0; i < n; ++i)
        {
            uint16_t v = in.px[i];
            out.px[4 * i] = out.px[4 * i + 1] = out.px[4 * i + 2] = v;
            out.px[4 * i + 3] = maxv;
        }
    }

    void ToGrey(const Plane& in, int algorithm, Plane& out)
    {
        // With NO_COLOR_PROCESSING the raw mosaic samples themselves serve as grey values.
        if (in.channels == 1 && (in.bayer == BayerPattern::None || algorithm == NO_COLOR_PROCESSING))
        {
            out = in;
            // Clears the pattern copied from a mosaic, so that later steps do not demosaic a plane
            // that now counts as grey.
            out.bayer = BayerPattern::None;
            return;
        }
        Plane rgba;
        const Plane* c = &in;
        // One channel at this point means a mosaic with an algorithm chosen, the other cases
        // having returned above. It is demosaiced into rgba; a colour source is read in place,
        // without a copy.
        if (in.channels == 1)
        {
            ToRGBA(in, algorithm, rgba);
            c = &rgba;
        }
        // Here too `in` may still be read after this, so `out` must be another plane.
        out.Reset(in.width, in.height, 1, in.bits);
        const size_t n = static_cast<size_t>(in.width) * in.height;
        // Alpha plays no part in the grey value.
        for (size_t i = 0; i < n; ++i) out.px[i] = Luma(c->px[4 * i], c->px[4 * i + 1], c->px[4 * i + 2]);
    }
} // namespace Imaging
} // namespace Corvantis
