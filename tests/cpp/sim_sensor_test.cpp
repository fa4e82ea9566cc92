// The sensor model of the simulated cameras: every format each model offers,
// every read-out mode, the noise and the buffer checks, rendered into buffers of
// exactly the image's size (the sanitizer build sees any stray write).
#include <cstring>
#include <vector>

#include "device/Sensor.h"
#include "imaging/Imaging.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::sim;

namespace
{
    size_t ImageBytes(int format, uint32_t w, uint32_t h)
    {
        return Imaging::MakeGeometry(static_cast<PixelFormatEnums>(format), w, h).ImageSize();
    }

    std::vector<uint8_t> Render(Sensor& s, SensorFrame f, uint64_t frame = 0, SensorStatistics* stats = nullptr)
    {
        std::vector<uint8_t> out(ImageBytes(f.pixelFormat, f.width, f.height));
        s.Render(f, frame, out.data(), out.size(), stats);
        return out;
    }

    SensorFrame Frame(int format, uint32_t w = 64, uint32_t h = 32)
    {
        SensorFrame f;
        f.pixelFormat = format;
        f.width = w;
        f.height = h;
        return f;
    }

    const int mono[] = {PixelFormat_Mono8, PixelFormat_Mono10, PixelFormat_Mono12, PixelFormat_Mono16,
                        PixelFormat_Mono10p, PixelFormat_Mono12p, PixelFormat_Mono10Packed, PixelFormat_Mono12Packed};
    const int colour[] = {PixelFormat_BayerRG8, PixelFormat_BayerRG10, PixelFormat_BayerRG12, PixelFormat_BayerRG16,
                          PixelFormat_BayerRG10p, PixelFormat_BayerRG12p, PixelFormat_BayerRG10Packed,
                          PixelFormat_BayerRG12Packed, PixelFormat_RGB8, PixelFormat_BGR8, PixelFormat_RGBa8,
                          PixelFormat_BGRa8, PixelFormat_RGB8Packed, PixelFormat_YUV422_8, PixelFormat_YUV422_8_UYVY,
                          PixelFormat_YCbCr422_8, PixelFormat_YUV422Packed};
} // namespace

TEST(sim_sensor_every_format_of_each_model)
{
    Sensor m(false), c(true);
    for (int f : mono)
    {
        CHECK(m.Supports(f) && !c.Supports(f));
        for (bool reverse : {false, true})
            for (uint32_t bin : {1u, 2u, 4u})
            {
                SensorFrame fr = Frame(f, 48, 30);
                fr.reverseX = fr.reverseY = reverse;
                fr.binH = fr.binV = bin;
                fr.decV = bin == 4 ? 2 : 1;
                std::vector<uint8_t> a = Render(m, fr, 3), b = Render(m, fr, 3);
                CHECK(a == b); // the same frame, the same bytes
            }
    }
    for (int f : colour)
    {
        CHECK(c.Supports(f) && !m.Supports(f));
        SensorFrame fr = Frame(f, 48, 30);
        fr.binH = 2;
        fr.reverseX = true;
        CHECK(Render(c, fr, 5) == Render(c, fr, 5));
    }
    CHECK(!m.Supports(PixelFormat_BayerGR8) && !c.Supports(PixelFormat_BayerGR8));
}

TEST(sim_sensor_chain_is_linear_and_saturates)
{
    Sensor s(false);
    SensorFrame f = Frame(PixelFormat_Mono12, 64, 16);
    std::vector<uint8_t> ref = Render(s, f);
    f.exposureUs = 2 * kReferenceExposureUs;
    std::vector<uint8_t> twice = Render(s, f);
    for (size_t i = 0; i < ref.size(); i += 2)
    {
        uint16_t r, t;
        std::memcpy(&r, &ref[i], 2);
        std::memcpy(&t, &twice[i], 2);
        CHECK(t == (2u * r > (uint32_t)kSensorMax ? (uint32_t)kSensorMax : 2u * r));
    }
}

TEST(sim_sensor_noise_and_statistics)
{
    Sensor s(false);
    SensorFrame f = Frame(PixelFormat_Mono12, 128, 64);
    SensorStatistics quiet;
    std::vector<uint8_t> clean = Render(s, f, 0, &quiet);
    f.noise.on = true;
    f.noise.seed = 3;
    SensorStatistics noisy;
    std::vector<uint8_t> a = Render(s, f, 0, &noisy), b = Render(s, f, 0);
    CHECK(a == b && a != clean);
    CHECK(quiet.valid && noisy.valid && quiet.mean[0] > 100 && quiet.mean[0] < kSensorMax);
    f.meterRoi = true;
    f.meterX = 1000; // outside the image: nothing to measure
    SensorStatistics none;
    Render(s, f, 0, &none);
    CHECK(!none.valid);
}

TEST(sim_sensor_refuses_what_does_not_fit)
{
    Sensor s(false);
    SensorFrame f = Frame(PixelFormat_Mono8, 64, 16);
    std::vector<uint8_t> small(64 * 16 - 1);
    CHECK_THROWS_CODE(s.Render(f, 0, small.data(), small.size(), nullptr), CORVANTIS_ERR_BUFFER_TOO_SMALL);
    std::vector<uint8_t> buf(64 * 16);
    f.offX = 1280; // beyond the sensor
    CHECK_THROWS_CODE(s.Render(f, 0, buf.data(), buf.size(), nullptr), CORVANTIS_ERR_INVALID_PARAMETER);
    f = Frame(PixelFormat_RGB8, 64, 16);
    CHECK_THROWS_CODE(s.Render(f, 0, buf.data(), buf.size(), nullptr), CORVANTIS_ERR_IM_NOT_SUPPORTED);
}

TEST(sim_sensor_large_frames_cut_from_the_mapped_scene_are_the_frames_rendered_from_it)
{
    // A large frame whose settings stay is copied from the scene mapped once through the
    // tables; it must hold the bytes a sensor rendering that frame first (straight from
    // the scene) writes: rows wider than the scene (they wrap), the first column on and
    // off the whole bytes of packed and YUV formats, both mosaic parities, a setting
    // changed between frames.
    struct Case
    {
        uint32_t offX, offY;
        uint64_t frame;
    };
    const Case cases[] = {{0, 0, 1}, {1, 1, 301}, {2, 0, 7}, {4, 3, 511}};
    for (bool color : {false, true})
        for (int format : color ? std::vector<int>(std::begin(colour), std::end(colour))
                                : std::vector<int>(std::begin(mono), std::end(mono)))
            for (const Case& k : cases)
            {
                SensorFrame f = Frame(format, 2100, 520); // over half the scene's sites
                f.sensorWidth = 2448;
                f.sensorHeight = 2048;
                f.offX = k.offX;
                f.offY = k.offY;
                Sensor kept(color);
                Render(kept, f, k.frame - 1);
                std::vector<uint8_t> got = Render(kept, f, k.frame);
                Sensor fresh(color);
                CHECK(got == Render(fresh, f, k.frame));
                // new tables: the mapped scene follows them
                f.gainDb = 3;
                Render(kept, f, k.frame + 1);
                got = Render(kept, f, k.frame + 2);
                Sensor fresh2(color);
                CHECK(got == Render(fresh2, f, k.frame + 2));
            }
}
