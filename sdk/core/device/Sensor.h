//=============================================================================
// The sensor model of the simulated cameras.
//
// With the test pattern off, as a camera powers up, it images a scene of its
// own: a textured landscape (fractal value noise with a few sharp shapes) that
// scrolls by a fixed step per frame, so frame n always shows the same picture.
// The scene is made once per process, when Init first opens a camera of its
// kind, so that the first frames are not late.  The scene
// gives each photosite a signal of 0..4095 DN (12 bits) at the reference
// exposure (10 ms, 0 dB); the imaging chain then applies, in this order:
//
//   binning        sum or average of BinningHorizontal x BinningVertical sites
//   decimation     every DecimationHorizontal/Vertical-th binned site is read
//   ReverseX/Y     the read-out is mirrored inside the sensor's binned area;
//                  the region of interest (OffsetX/Y, Width, Height) is cut after
//   exposure       signal * ExposureTime / 10000 us (colour models: times the
//                  red or blue BalanceRatio)
//   noise          optional shot and read noise from a seeded generator, new in
//                  every exposure and its own in every camera: drawn from the
//                  seed, the camera's identity (its serial number), the
//                  acquisition's number since the seeding and the frame's ID in
//                  it, so that how long the host took between its calls changes
//                  none of it
//   gain           * 10^(Gain / 20 dB), the noise with the signal: shot noise of
//                  variance shot * signal * gain, read noise of read * gain rms
//                  (signal after the gain, in DN)
//   black level    + BlackLevel percent of 4095 DN
//   ADC            rounded and clamped to 0..4095 DN (saturates at the top)
//   LUT            LUTValue[DN] when LUTEnable (12 bits in, 12 bits out)
//   gamma          4095 * (DN / 4095) ^ Gamma when GammaEnable
//   white clip     at most WhiteClip of the full scale
//   pixel format   scaled to the format's depth; Bayer formats sample the
//                  mosaic of their pattern at each image position, colour and
//                  YUV formats take the three colours of every site
//
// Without noise every step is a function of the binned signal alone, so one
// table per colour maps it straight to the output value and the inner loops
// are a table look-up per pixel; a large frame at the tables of the frame before
// is copied from the scene mapped through them once.  Test patterns bypass the
// chain.
//=============================================================================
#ifndef CORV_SIM_SENSOR_H
#define CORV_SIM_SENSOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvantis
{
namespace sim
{
    /** Bits of the sensor's ADC and of its look-up table. */
    constexpr int kSensorBits = 12;
    constexpr int kSensorMax = (1 << kSensorBits) - 1;
    /** The exposure at which the scene gives its nominal signal, in microseconds. */
    constexpr double kReferenceExposureUs = 10000.0;

    /** Noise of the sensor: off unless configured (CORV_SIM_NOISE or the test controls). */
    struct SensorNoise
    {
        bool on = false;
        double shot = 1.0;  // variance per DN of signal (before gain)
        double read = 2.0;  // read noise, DN rms (before gain)
        uint64_t seed = 1;
    };

    /** Everything the chain needs for one frame. */
    struct SensorFrame
    {
        uint32_t width = 0, height = 0, offX = 0, offY = 0;
        int pixelFormat = 0;
        uint32_t binH = 1, binV = 1, decH = 1, decV = 1;
        bool binHAverage = false, binVAverage = false;
        bool reverseX = false, reverseY = false;
        uint32_t sensorWidth = 1280, sensorHeight = 1024;
        double exposureUs = kReferenceExposureUs;
        double gainDb = 0;
        double balanceRed = 1, balanceBlue = 1; // colour models
        double blackLevelPercent = 0;
        double whiteClip = 1;
        bool lutEnable = false;
        std::shared_ptr<const std::vector<uint16_t>> lut; // kSensorMax + 1 entries
        bool gammaEnable = false;
        double gamma = 1;
        int testPattern = 0; // 0 off (the scene), 1 moving pattern, 2 still pattern
        SensorNoise noise;
        // the number of the acquisition since the camera's noise was seeded (1 for the
        // first begun after it, 0 for one already running then): what the noise of this
        // frame is drawn from, with the seed, the camera and the frame's ID
        uint64_t acquisition = 0;
        // the camera's identity in the draw (SensorIdentity of its serial number): no two
        // cameras carry the same noise, whatever their seeds
        uint64_t camera = 0;
        // metering region for the auto functions, in image coordinates
        bool meterRoi = false;
        uint32_t meterX = 0, meterY = 0, meterW = 0, meterH = 0;
    };

    /** What a frame measured: mean linear signal per colour (0..4095 DN, black level included). */
    struct SensorStatistics
    {
        bool valid = false;
        double mean[3] = {0, 0, 0}; // red, green, blue (grey: all three the same)
    };

    /** The identity a camera's noise is drawn with, from its serial number. */
    uint64_t SensorIdentity(const std::string& serial);

    class Sensor
    {
      public:
        explicit Sensor(bool color);
        ~Sensor();

        bool Color() const { return m_color; }

        /**
         * Makes the scene the sensor images (once per process; later calls return at
         * once), so that the first exposure need not wait for it.  Throws the SDK's
         * error when there is no memory for it.
         */
        void Prepare() const;

        /** True when the sensor can deliver this pixel format. */
        bool Supports(int pixelFormat) const;

        /**
         * Renders frame frameId into dst (rows without padding); throws the SDK's error
         * when the format or the buffer does not fit.  Fills stats for the auto functions.
         */
        void Render(const SensorFrame& f, uint64_t frameId, uint8_t* dst, size_t size, SensorStatistics* stats);

      private:
        struct Tables;
        bool m_color;
        std::mutex m_lock; // one frame at a time per camera
        std::unique_ptr<Tables> m_tables;
    };
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_SENSOR_H
