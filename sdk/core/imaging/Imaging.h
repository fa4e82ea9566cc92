// Imaging core of the SDK: the pixel format table, conversions between pixel
// formats (demosaicing included), image files, channel statistics and the test
// pattern of the simulated cameras.
//
// Every image buffer is described by a view: data pointer, size of the buffer in
// bytes, width, height, row stride, padding and pixel format.  Every operation
// checks the rows it touches against the given size before it reads or writes,
// and reports every failure as Corvantis::Exception.
#ifndef CORV_IMAGING_IMAGING_H
#define CORV_IMAGING_IMAGING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CameraDefs.h"
#include "CorvantisDefs.h"

namespace Corvantis
{
namespace Imaging
{
    // ---------------------------------------------------------------------
    // Pixel formats
    // ---------------------------------------------------------------------

    /** What the components of a pixel format mean. */
    enum class Family : uint8_t
    {
        Mono,           // one grey component
        Bayer,          // one sample of a colour filter mosaic
        RGB,            // R, G, B
        BGR,            // B, G, R
        RGBa,           // R, G, B, alpha
        BGRa,           // B, G, R, alpha
        Red,            // single colour plane
        Green,
        Blue,
        YUV,            // luma and two colour differences, see `order`
        Coord3D,        // 3D coordinates
        Confidence,
        BiColor,
        SparseColor,
        Polarized,
        BayerPolarized,
        Compressed,     // compressed payload (JPEG, lossless compression)
        Raw             // bytes without pixel structure
    };

    /** How the components are laid out in memory. */
    enum class Packing : uint8_t
    {
        Unpacked,   // each component in 8 bits (depth 8) or a little-endian 16-bit word
        Signed,     // like Unpacked, two's complement
        Float,      // IEEE 32-bit float per component
        GigEPacked, // the "Packed" layouts: two 10/12-bit pixels in three bytes
        BitPacked,  // the "p" layouts: components as one LSB-first bit stream
        Packed32,   // three 10-bit components in one 32-bit word
        Packed565,  // 5-6-5 bits in one 16-bit word
        Planar      // one plane per component
    };

    enum class BayerPattern : uint8_t
    {
        None,
        GR, // first row G R, second row B G
        RG, // first row R G, second row G B
        GB, // first row G B, second row R G
        BG  // first row B G, second row G R
    };

    /** Colour-difference coding of the YUV/YCbCr formats. */
    enum class YuvStandard : uint8_t
    {
        None,
        Full,  // BT.601 coefficients, full range (YCbCr without a standard, all YUV formats)
        BT601, // BT.601, studio range (Y 16..235, Cb/Cr 16..240 at 8 bits)
        BT709  // BT.709, studio range
    };

    struct PixelFormatInfo
    {
        PixelFormatEnums format;
        const char* name;            // the standard feature name ("Mono8")
        uint32_t bitsPerPixel;       // average bits per pixel in memory
        uint32_t numChannels;        // components per pixel (3 for every YUV format)
        PixelFormatIntType intType;
        Family family;
        Packing packing;
        BayerPattern bayer;
        uint32_t bitsPerComponent;   // significant bits of one component
        bool hasAlpha;
        const char* order;           // RGB family: "RGB", "BGRA", ...; YUV family: the samples of
                                     // one group, 'Y' luma, 'U' Cb, 'V' Cr ("UYVY", "YYUYYV")
        uint32_t pixelsPerGroup;     // YUV: pixels sharing one chroma pair (1, 2 or 4)
        YuvStandard yuvStandard;
        bool compressed;
    };

    /** The row of `format`, or null for a value outside 0..250. */
    const PixelFormatInfo* FindPixelFormat(int format);

    /** The row of `format`; throws CORVANTIS_ERR_INVALID_PARAMETER for a value outside 0..250. */
    const PixelFormatInfo& GetPixelFormatInfo(int format);

    /** The row whose name is `name` (without the "PixelFormat_" prefix), or null. */
    const PixelFormatInfo* FindPixelFormatByName(const char* name);

    /** Number of pixel formats in the table (251). */
    size_t PixelFormatCount();

    /** Bytes of one row of `width` pixels without padding. */
    size_t MinRowBytes(PixelFormatEnums format, uint32_t width);

    // ---------------------------------------------------------------------
    // Image buffers
    // ---------------------------------------------------------------------

    /** Size, layout and format of the pixels in an image buffer. */
    struct Geometry
    {
        uint32_t width = 0;
        uint32_t height = 0;
        PixelFormatEnums format = PixelFormat_Mono8;
        size_t stride = 0;   // bytes from one row to the next; 0: MinRowBytes + xPadding
        size_t xPadding = 0; // bytes after each row (used when stride is 0)
        size_t yPadding = 0; // bytes after the last row

        size_t Stride() const;
        /** Bytes the image occupies: Stride() * height + yPadding. */
        size_t ImageSize() const;
    };

    Geometry MakeGeometry(PixelFormatEnums format, uint32_t width, uint32_t height, size_t xPadding = 0,
                          size_t yPadding = 0);

    struct ConstView : Geometry
    {
        const uint8_t* data = nullptr;
        size_t size = 0; // bytes available at data
    };

    struct MutableView : Geometry
    {
        uint8_t* data = nullptr;
        size_t size = 0;
    };

    ConstView MakeConstView(const Geometry& g, const void* data, size_t size);
    MutableView MakeMutableView(const Geometry& g, void* data, size_t size);

    /**
     * Checks that the view's rows lie inside its buffer (stride at least one row,
     * the last row ends inside `size`); throws CORVANTIS_ERR_INVALID_PARAMETER or
     * CORVANTIS_ERR_BUFFER_TOO_SMALL otherwise.
     */
    void CheckView(const Geometry& g, const void* data, size_t size);

    // ---------------------------------------------------------------------
    // Large blocks
    // ---------------------------------------------------------------------

    /**
     * Image-sized memory comes from a bounded pool of recently freed blocks, so that
     * a loop taking a frame-sized block per frame reuses pages already mapped instead
     * of mapping (and faulting in) fresh ones.  Blocks are 64-byte aligned and go back
     * through GiveBlock only.  TakeBlock gives a block of exactly `size` bytes (an unused one
     * of that size if the pool holds one), null when memory is out; GiveBlock keeps it
     * for the next taker of that size, or frees it (small blocks, and the oldest ones
     * once the pool is over its bound).
     */
    void* TakeBlock(size_t size);
    void GiveBlock(void* block, size_t size);
    /** Frees every block the pool keeps (the system is released). */
    void ReleasePooledBlocks();
    /** What the pool keeps now: blocks and bytes. */
    void PooledBlocks(size_t& blocks, size_t& bytes);

    // ---------------------------------------------------------------------
    // Conversion
    // ---------------------------------------------------------------------

    /** True when Convert accepts this pair of formats. */
    bool CanConvert(PixelFormatEnums from, PixelFormatEnums to);

    /**
     * Converts `src` into `dst`, which must have the same width and height.
     * Bayer sources are demosaiced with `algorithm`, a ColorProcessingAlgorithm
     * value carried as an integer (DEFAULT means HQ_LINEAR here; the image class
     * resolves its own default first).  Depth changes shift the
     * components (12 -> 8 bits: v >> 4; 8 -> 16 bits: v << 8).  An unsupported pair
     * throws CORVANTIS_ERR_IM_CONVERT, an unknown algorithm
     * CORVANTIS_ERR_IM_COLOR_CONVERSION.
     */
    void Convert(const ConstView& src, const MutableView& dst, int algorithm);

    /** Converts into a new buffer with minimal rows; returns it and its geometry in `out`. */
    std::vector<uint8_t> ConvertToBuffer(const ConstView& src, PixelFormatEnums to, int algorithm,
                                         Geometry& out);

    // ---------------------------------------------------------------------
    // Image files
    // ---------------------------------------------------------------------

    struct PngOptions
    {
        bool interlaced = false;
        unsigned int compressionLevel = 6; // zlib level 0..9 (larger values act as 9)
    };

    struct PpmOptions
    {
        bool binaryFile = true; // false: the ASCII form (P3)
    };

    struct PgmOptions
    {
        bool binaryFile = true; // false: the ASCII form (P2)
    };

    struct TiffOptions
    {
        int compression = TIFFOption::LZW; // a TIFFOption::CompressionMethod value
    };

    struct JpegOptions
    {
        bool progressive = false;
        unsigned int quality = 75; // 1..100 (0 acts as 1, larger values as 100)
    };

    struct Jpeg2Options
    {
        unsigned int quality = 16; // compression ratio; 0 or 1: lossless
    };

    struct BmpOptions
    {
        bool indexedColor_8bit = false; // colour images as 8-bit palette images
    };

    /** The format that the file name's extension names; CORVANTIS_ERR_INVALID_PARAMETER if none. */
    ImageFileFormat FileFormatFromName(const char* path);

    /**
     * Writes `img` to the file `path` (used as a path only) in `format` with that
     * format's default options; FROM_FILE_EXT takes the format from the extension.
     * Bayer images are demosaiced with `algorithm` for every format but PGM and RAW,
     * which keep the raw samples.  JPEG12_C throws CORVANTIS_ERR_NOT_AVAILABLE.
     */
    void SaveImageFile(const ConstView& img, const char* path, ImageFileFormat format,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const PngOptions& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const PpmOptions& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const PgmOptions& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const TiffOptions& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const JpegOptions& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const Jpeg2Options& opt,
                       int algorithm = DEFAULT);
    void SaveImageFile(const ConstView& img, const char* path, const BmpOptions& opt,
                       int algorithm = DEFAULT);

    /** A decoded image file: interleaved samples, 1 (grey), 3 (RGB) or 4 (RGBA) per pixel. */
    struct DecodedImage
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t channels = 0;
        uint32_t bitsPerSample = 0; // 1, 8 or 16 as stored (JPEG 2000: the codestream precision)
        uint32_t maxValue = 0;      // PGM/PPM maxval; otherwise 2^bits - 1
        std::vector<uint16_t> samples;
    };

    /** Reads a PGM, PPM, BMP, PNG, JPEG, TIFF or JPEG 2000 file. */
    DecodedImage ReadImageFile(const char* path, ImageFileFormat format = FROM_FILE_EXT);

    // ---------------------------------------------------------------------
    // Channel statistics
    // ---------------------------------------------------------------------

    struct ChannelStatisticsResult
    {
        uint32_t rangeMin = 0;       // smallest value the channel can take
        uint32_t rangeMax = 0;       // largest value the channel can take
        uint32_t pixelValueMin = 0;  // smallest value in the image
        uint32_t pixelValueMax = 0;  // largest value in the image
        uint32_t numPixelValues = 0; // histogram entries: rangeMax - rangeMin + 1
        float pixelValueMean = 0.0f;
        std::vector<int32_t> histogram;
    };

    /**
     * Statistics of the enabled channels (enabled[c] for each StatisticsChannel c).
     * GREY: the grey samples (luma of colour images); RED/GREEN/BLUE: the colour
     * components (the raw samples of that colour's sites for Bayer images); range
     * 0 .. 2^bits - 1 of the image's component depth.  HUE in degrees 0..359,
     * SATURATION and LIGHTNESS in percent 0..100 (HSL).
     */
    void CalculateStatistics(const ConstView& img, const bool enabled[NUM_STATISTICS_CHANNELS],
                             ChannelStatisticsResult results[NUM_STATISTICS_CHANNELS]);

    /** The statistics of one channel; CORVANTIS_ERR_INVALID_PARAMETER for an unknown channel. */
    ChannelStatisticsResult CalculateChannelStatistics(const ConstView& img, int channel);

    // ---------------------------------------------------------------------
    // Test pattern of the simulated cameras
    // ---------------------------------------------------------------------

    /** True when RenderTestPattern can render `format`. */
    bool CanRenderTestPattern(PixelFormatEnums format);

    /**
     * Renders frame `frameId` of the moving test pattern: the region of interest
     * (offsetX, offsetY, width, height) of the sensor, in `format`, into `dst` with
     * rows of `stride` bytes (0: MinRowBytes).  The same arguments always give the
     * same bytes.  Mono, Bayer, RGB/BGR(a) and YUV formats; others throw
     * CORVANTIS_ERR_IM_NOT_SUPPORTED, a short buffer CORVANTIS_ERR_BUFFER_TOO_SMALL.
     */
    void RenderTestPattern(uint64_t frameId, PixelFormatEnums format, uint32_t width, uint32_t height,
                           uint32_t offsetX, uint32_t offsetY, uint8_t* dst, size_t dstSize, size_t stride = 0);
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_IMAGING_H
