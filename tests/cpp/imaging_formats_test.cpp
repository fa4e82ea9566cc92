// Pixel format table and buffer geometry.
#include <cstring>

#include "imaging_util.h"
#include "unit.h"

using namespace imgtest;

// Checks the pixel format table and the buffer arithmetic built on it. The first test ties each
// table index to its enum value and name, and the later ones look rows up through that link by
// number, enum or name. Spot values then pin selected rows, and a list of array formats is held to
// the rule that a pixel's size follows from its channels and element size. The last test works row
// sizes, strides and view limits through by hand. The tests share no state and can run in any
// order.
TEST(imaging_table_covers_every_format_in_order)
{
    CHECK_EQ(PixelFormatCount(), static_cast<size_t>(251));
    for (int i = 0; i < 251; ++i)
    {
        const PixelFormatInfo* f = FindPixelFormat(i);
        CHECK(f != nullptr);
        if (!f) continue;
        CHECK_EQ(static_cast<int>(f->format), i);
        // Comparing pointers also proves names unique: two rows sharing a name would resolve to
        // one pointer, and the other row would fail here.
        CHECK_EQ(FindPixelFormatByName(f->name), f);
        CHECK(f->bitsPerPixel > 0);
        CHECK(f->numChannels > 0);
    }
    CHECK(FindPixelFormat(UNKNOWN_PIXELFORMAT) == nullptr);
    CHECK(FindPixelFormat(-1) == nullptr);
    // The two lookups differ on a bad number: FindPixelFormat returns null, GetPixelFormatInfo
    // throws.
    CHECK_THROWS_CODE(GetPixelFormatInfo(NUM_PIXELFORMAT), Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
}

TEST(imaging_table_spot_values)
{
    // bpp is storage, not sample depth: Mono14 takes 16 bits, and Mono10Packed takes 12 where
    // Mono10p takes 10. With shared chroma it is an average, so 4:1:1 has 12 bits despite 3
    // channels.
    struct Row
    {
        const char* name;
        int number;
        uint32_t bpp, channels;
        PixelFormatIntType type;
    };
    const Row rows[] = {
        {"Mono8", 0, 8, 1, IntType_UINT8},         {"Mono16", 1, 16, 1, IntType_UINT16},
        {"RGB8Packed", 2, 24, 3, IntType_UINT8},   {"BayerBG16", 10, 16, 1, IntType_UINT16},
        {"Mono12Packed", 11, 12, 1, IntType_UINT12P}, {"Mono12p", 19, 12, 1, IntType_UINT12p},
        {"YUV422Packed", 17, 16, 3, IntType_UINT8}, {"BGRa8", 28, 32, 4, IntType_UINT8},
        {"Mono10Packed", 29, 12, 1, IntType_UINT10P}, {"Mono10p", 34, 10, 1, IntType_UINT10p},
        {"Mono8s", 42, 8, 1, IntType_INT8},        {"Mono14", 45, 16, 1, IntType_UINT14},
        {"Mono16s", 46, 16, 1, IntType_INT16},     {"Mono32f", 47, 32, 1, IntType_FLOAT32},
        {"BayerRG12", 55, 16, 1, IntType_UINT12},  {"RGBa10", 57, 64, 4, IntType_UINT10},
        {"RGB10p", 67, 30, 3, IntType_UINT10p},    {"RGB16_Planar", 76, 48, 3, IntType_UINT16},
        {"BGRa16", 83, 64, 4, IntType_UINT16},     {"RGBa32f", 84, 128, 4, IntType_FLOAT32},
        {"Coord3D_ABC32f", 112, 96, 3, IntType_FLOAT32}, {"YCbCr411_8_CbYYCrYY", 187, 12, 3, IntType_UINT8},
        {"YCbCr709_10_CbYCr", 214, 48, 3, IntType_UINT10}, {"YUV422_8_UYVY", 232, 16, 3, IntType_UINT8},
        {"Raw16", 245, 16, 1, IntType_UINT16},     {"Raw8", 246, 8, 1, IntType_UINT8},
        {"B12_Jpeg", 250, 12, 1, IntType_UNKNOWN},
    };
    for (const Row& r : rows)
    {
        const PixelFormatInfo* f = FindPixelFormatByName(r.name);
        CHECK(f != nullptr);
        if (!f) continue;
        CHECK_EQ(static_cast<int>(f->format), r.number);
        CHECK_EQ(f->bitsPerPixel, r.bpp);
        CHECK_EQ(f->numChannels, r.channels);
        CHECK_EQ(static_cast<int>(f->intType), static_cast<int>(r.type));
    }
    CHECK(FindPixelFormat(PixelFormat_BayerGB8)->bayer == BayerPattern::GB);
    CHECK(FindPixelFormat(PixelFormat_BayerBG10)->bayer == BayerPattern::BG);
    CHECK(FindPixelFormat(PixelFormat_BGRa8)->hasAlpha);
    CHECK(std::strcmp(FindPixelFormat(PixelFormat_YUV422_8)->order, "YUYV") == 0);
    CHECK(FindPixelFormat(PixelFormat_YCbCr601_8_CbYCr)->yuvStandard == YuvStandard::BT601);
    CHECK(FindPixelFormat(PixelFormat_JPEGColor8)->compressed);
}

// The 68 formats exported as typed arrays all carry an unpacked integer type.
TEST(imaging_table_array_formats_have_unpacked_types)
{
    const int accepted[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  18,  24,  27,  28,  42,  43,
                            44,  45,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  59,  61,  62,  63,  65,
                            69,  72,  73,  78,  80,  82,  83,  85,  87,  89,  90,  92,  93,  94,  95,  96,  97,
                            98,  99,  100, 101, 102, 103, 182, 183, 185, 197, 198, 213, 214, 216, 229, 245, 246};
    CHECK_EQ(sizeof(accepted) / sizeof(accepted[0]), static_cast<size_t>(68));
    for (int v : accepted)
    {
        PixelFormatIntType t = GetPixelFormatInfo(v).intType;
        // Floats, INT16, unknown and the packed P/p types are left out, so adding a format such as
        // Mono16s to the list fails here.
        bool unpacked = t == IntType_UINT8 || t == IntType_INT8 || t == IntType_UINT10 || t == IntType_UINT12 ||
                        t == IntType_UINT14 || t == IntType_UINT16;
        if (!unpacked) unit::Fail(__FILE__, __LINE__, std::string("packed type for ") + GetPixelFormatInfo(v).name);
        // numChannels x element size is the pixel's size in memory
        const PixelFormatInfo& f = GetPixelFormatInfo(v);
        // Samples of 10, 12 and 14 bits occupy a 16-bit element: RGBa10 gives 4 x 16 = 64. A 4:2:2
        // format would fail, as 3 x 8 is 24 against its 16 bits per pixel.
        uint32_t item = (t == IntType_UINT8 || t == IntType_INT8) ? 8 : 16;
        if (f.numChannels * item != f.bitsPerPixel) unit::Fail(__FILE__, __LINE__, std::string("size of ") + f.name);
    }
}

TEST(imaging_row_bytes_and_view_bounds)
{
    // Packed rows round up to whole bytes: 3 x 12 = 36 bits need 5 bytes, and 5 x 10 = 50 bits
    // need 7.
    CHECK_EQ(MinRowBytes(PixelFormat_Mono12Packed, 3), static_cast<size_t>(5));
    CHECK_EQ(MinRowBytes(PixelFormat_Mono12p, 3), static_cast<size_t>(5));
    CHECK_EQ(MinRowBytes(PixelFormat_Mono10p, 4), static_cast<size_t>(5));
    CHECK_EQ(MinRowBytes(PixelFormat_Mono10p, 5), static_cast<size_t>(7));
    // A partial group is stored whole, so bits per pixel alone would fall short: 3 x 16 bits is
    // only 6 bytes.
    CHECK_EQ(MinRowBytes(PixelFormat_YUV422_8, 3), static_cast<size_t>(8));   // two groups of 4 bytes
    CHECK_EQ(MinRowBytes(PixelFormat_YCbCr411_8, 5), static_cast<size_t>(12)); // two groups of 6 bytes
    CHECK_EQ(MinRowBytes(PixelFormat_RGB16, 2), static_cast<size_t>(12));

    Geometry g = MakeGeometry(PixelFormat_Mono8, 10, 4, 6, 3);
    CHECK_EQ(g.Stride(), static_cast<size_t>(16));
    // 16 x 4 + 3: the last argument adds bytes once after the image, not per row.
    CHECK_EQ(g.ImageSize(), static_cast<size_t>(67));
    // 3 x 16 + 10 = 58, so a view may omit the last row's padding and the trailing bytes that
    // ImageSize counts.
    std::vector<uint8_t> b(58);
    CheckView(g, b.data(), 58); // 3 full strides and the last row's pixels
    CHECK_THROWS_CODE(CheckView(g, b.data(), 57), Corvantis::CORVANTIS_ERR_BUFFER_TOO_SMALL);
    CHECK_THROWS_CODE(CheckView(g, nullptr, 100), Corvantis::CORVANTIS_ERR_INVALID_BUFFER);
    // One byte less than the 10 a row needs, so rows would overlap. The buffer is long enough for
    // this stride, which leaves the stride as the only reason to refuse.
    g.stride = 9;
    CHECK_THROWS_CODE(CheckView(g, b.data(), b.size()), Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
    // Times 4 rows this wraps to 0 in 64 bits, so an unchecked product would make the small buffer
    // seem sufficient.
    g.stride = static_cast<size_t>(1) << 63; // stride x rows overflows
    CHECK_THROWS_CODE(CheckView(g, b.data(), b.size()), Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
    // An image without pixels needs no bytes, so a null pointer is accepted here, unlike above.
    Geometry empty = MakeGeometry(PixelFormat_Mono8, 0, 0);
    CheckView(empty, nullptr, 0);
}
