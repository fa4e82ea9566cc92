// Shared internals of the imaging core: error helper, the working plane every
// conversion goes through, and the row codecs.
#ifndef CORV_IMAGING_INTERNAL_H
#define CORV_IMAGING_INTERNAL_H

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Exception.h"
#include "imaging/Imaging.h"

namespace Corvantis
{
namespace Imaging
{
    [[noreturn]] void Fail(Error code, const std::string& msg, const char* file, int line, const char* func);

#define IMG_THROW(code, msg) ::Corvantis::Imaging::Fail((code), (msg), __FILE__, __LINE__, __FUNCTION__)

    /** Runs `fn`, turning allocation and standard-library failures into SDK exceptions. */
    template <typename Fn> auto Guarded(const char* func, Fn&& fn) -> decltype(fn());

    /**
     * A decoded image: `channels` components per pixel (1: grey or raw Bayer samples,
     * 4: R, G, B, alpha), each an integer of `bits` significant bits.
     */
    struct Plane
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t channels = 0;
        uint32_t bits = 0;
        BayerPattern bayer = BayerPattern::None; // set when the samples are a raw mosaic
        std::vector<uint16_t> px;

        void Reset(uint32_t w, uint32_t h, uint32_t ch, uint32_t b)
        {
            width = w;
            height = h;
            channels = ch;
            bits = b;
            px.assign(static_cast<size_t>(w) * h * ch, 0);
        }
        uint16_t* Row(uint32_t y) { return px.data() + static_cast<size_t>(y) * width * channels; }
        const uint16_t* Row(uint32_t y) const { return px.data() + static_cast<size_t>(y) * width * channels; }
        uint32_t MaxValue() const { return bits >= 16 ? 0xFFFFu : ((1u << bits) - 1u); }
    };

    /** True when the row codecs read (and write) this format. */
    bool HasCodec(const PixelFormatInfo& f);

    /** Decodes a checked view: Mono/Bayer into 1 channel, colour and YUV into RGBA. */
    void Decode(const ConstView& src, Plane& out);

    /**
     * The grey of a YUV/YCbCr image at its depth (YuvCoding.h), into 1 channel:
     * what a grey destination of a YUV source is made from.
     */
    void DecodeYuvGrey(const ConstView& src, Plane& out);

    /** Encodes a plane (1 channel of the right kind, or RGBA) into a checked view. */
    void Encode(const Plane& in, const MutableView& dst);

    /** Colour (RGBA) from a plane: demosaic, replicate grey, or copy. */
    void ToRGBA(const Plane& in, int algorithm, Plane& out);

    /** One grey channel from a plane (luma of colour, demosaiced luma of Bayer). */
    void ToGrey(const Plane& in, int algorithm, Plane& out);

    /** Changes the bit depth of every component by shifting. */
    void Rescale(Plane& p, uint32_t bits);

    /** Demosaics a raw Bayer plane into RGBA of the same depth (Demosaic.cpp). */
    void Demosaic(const Plane& raw, int algorithm, Plane& rgba);

    /** Colour of the mosaic site (x, y): 0 red, 1 green, 2 blue. */
    inline int BayerColor(BayerPattern p, uint32_t x, uint32_t y)
    {
        // colours of (0,0), (1,0), (0,1), (1,1)
        static const int kSites[5][4] = {{1, 1, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}, {2, 1, 1, 0}};
        return kSites[static_cast<int>(p)][(x & 1u) + 2u * (y & 1u)];
    }

    /** BT.601 luma with 16-bit fixed-point weights (sum 65536), rounded. */
    inline uint16_t Luma(uint32_t r, uint32_t g, uint32_t b)
    {
        return static_cast<uint16_t>((19595ull * r + 38470ull * g + 7471ull * b + 32768ull) >> 16);
    }

    inline uint32_t ShiftBits(uint32_t v, uint32_t from, uint32_t to)
    {
        return to >= from ? (v << (to - from)) : (v >> (from - to));
    }

    // ---- Guarded -----------------------------------------------------------
    [[noreturn]] void FailOutOfMemory(const char* func);
    [[noreturn]] void FailForeign(const char* func, const char* what);

    template <typename Fn> auto Guarded(const char* func, Fn&& fn) -> decltype(fn())
    {
        try
        {
            return fn();
        }
        catch (const ::Corvantis::Exception&)
        {
            throw;
        }
        catch (const std::bad_alloc&)
        {
            FailOutOfMemory(func);
        }
        catch (const std::exception& e)
        {
            FailForeign(func, e.what());
        }
    }
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_INTERNAL_H
