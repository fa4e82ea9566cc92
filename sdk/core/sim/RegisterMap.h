//=============================================================================
// Corvantis SDK stand-in - register map of the simulated devices
//
// The layout the GenICam descriptions in xml/ follow; each feature's address
// (RegisterAddresses.h) and slot table are generated from them by the build,
// so a description is the one place that says where a feature lives.  Every
// feature node of a description reads and writes its value through the port
// named "Device" of its node map.  The device layer owns the
// register space behind that port and uses the addresses below to see what
// the node map wrote and to publish what the device reports.
//
// Layout rules (all values little endian):
//  - camera: feature member n (0-based, declaration order of the camera's
//    feature table) owns the 8-byte slot kFeatureBase + 8 * n.  Integer,
//    boolean (0/1), enumeration (the entry's value) and command features hold
//    a signed 64-bit integer there, float features an IEEE-754 double.
//    String features live in 256-byte slots from kStringBase (the string is
//    NUL padded to the length given by <Feature>_Length), register features in
//    64 KiB slots from kBlockBase; their 8-byte slot stays reserved.
//  - transport-layer modules: the same rule with kFeatureBase and kStringBase
//    of their namespace; member n is the 0-based position in the module's
//    feature list.
//  - commands are write-only: executing one writes 1 to its slot; the device
//    layer acts on that write.
//  - a few camera features are computed by the node map from other registers
//    and never read their slot: WidthMax, HeightMax, PixelSize,
//    PixelColorFilter, PayloadSize and AcquisitionResultingFrameRate (see
//    the formulas noted beside them).
//  - the camera's private registers (not features; Custom nodes named Sim*_Reg)
//    live from kPrivateBase, 8 bytes each: what the device tells its own
//    description (kSensorColor: 1 for a colour sensor).
//  - a feature driven by a selector has one slot only: when the selector is
//    written, the device layer refreshes the selected features' slots (the
//    node map invalidates its cache of them on that write).
//=============================================================================
#ifndef CORVANTIS_SIM_REGISTERMAP_H
#define CORVANTIS_SIM_REGISTERMAP_H

#include <cstdint>
#include <vector>

namespace Corvantis
{
namespace Sim
{
    /** What a register slot holds. */
    enum class RegisterKind
    {
        Integer,  //!< signed 64-bit integer (also booleans and enumerations)
        Float,    //!< IEEE-754 double
        String,   //!< NUL-padded text of the slot's length
        Bytes,    //!< raw bytes of the slot's length
        Command,  //!< written with 1 when the command runs
        Computed  //!< reserved; the node map computes the feature
    };

    /** One feature's register slot and its power-up value. */
    struct RegisterSlot
    {
        const char* feature;
        uint64_t address;
        uint32_t length;
        RegisterKind kind;
        int64_t intValue;      //!< power-up value of Integer slots
        double floatValue;     //!< power-up value of Float slots
        const char* textValue; //!< power-up value of String slots
    };

    /** Every feature slot of each description, in feature order. */
    const std::vector<RegisterSlot>& CameraRegisterSlots();
    const std::vector<RegisterSlot>& SystemRegisterSlots();
    const std::vector<RegisterSlot>& InterfaceRegisterSlots();
    const std::vector<RegisterSlot>& DeviceRegisterSlots();
    const std::vector<RegisterSlot>& StreamRegisterSlots();

    /** Registers of the simulated camera (Camera.xml). */
    namespace CameraRegisters
    {
        constexpr uint64_t kFeatureBase = 0x10000;
        constexpr uint64_t kStringBase = 0x20000;
        constexpr uint64_t kStringSlotSize = 0x100;
        constexpr uint64_t kPrivateBase = 0x30000;
        constexpr uint64_t kSensorColor = kPrivateBase; // SimSensorColor_Reg
        constexpr uint64_t kBlockBase = 0x40000;
        constexpr uint64_t kBlockSlotSize = 0x10000;
        /** Bytes of chunk data appended to each image while ChunkModeActive is set. */
        constexpr int64_t kChunkDataSize = 256;
        /** Sensor size reported by SensorWidth and SensorHeight at power-up. */
        constexpr int64_t kSensorWidth = 1280;
        constexpr int64_t kSensorHeight = 1024;
        /** Highest frame rate the simulated sensor reaches, in hertz. */
        constexpr double kMaxFrameRate = 200.0;
    } // namespace CameraRegisters

    /** Registers of the transport layer's system module (TLSystem.xml). */
    namespace SystemRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;
        /** Highest valid InterfaceSelector value (interface count - 1), kept by the transport layer. */
        constexpr uint64_t InterfaceSelectorMax = 0x100;
    } // namespace SystemRegisters

    /** Registers of an interface module (TLInterface.xml). */
    namespace InterfaceRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;
    } // namespace InterfaceRegisters

    /** Registers of a device module (TLDevice.xml). */
    namespace DeviceRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;
    } // namespace DeviceRegisters

    /** Registers of a stream module (TLStream.xml). */
    namespace StreamRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;
    } // namespace StreamRegisters

    /**
     * Formulas of the computed camera features, as the description states them:
     *   WidthMax  = SensorWidth / BinningHorizontal / DecimationHorizontal, rounded down to a multiple of 4
     *   HeightMax = SensorHeight / BinningVertical / DecimationVertical, rounded down to a multiple of 2
     *   Width <= WidthMax - OffsetX, Height <= HeightMax - OffsetY
     *   PayloadSize = (Width * Height * BitsPerPixel(PixelFormat) + 7) / 8
     *                 + (ChunkModeActive ? kChunkDataSize : 0)
     *   AcquisitionFrameRate <= FrameRateMax(PixelFormat, Width, Height)
     *   AcquisitionResultingFrameRate = min(AcquisitionFrameRate if AcquisitionFrameRateEnable,
     *                                       1e6 / ExposureTime, FrameRateMax(PixelFormat, Width, Height))
     * The camera implements the pixel formats listed by SimPixelFormats(); the
     * other PixelFormat entries exist but are not implemented.
     */
    struct SimPixelFormat
    {
        const char* name;     //!< symbolic name of the PixelFormat entry
        int64_t value;        //!< the entry's value
        int64_t bitsPerPixel; //!< bits per pixel in the payload
        /**
         * Pixels per second the camera makes in this format, as a link's bandwidth
         * limits a camera (the description's PixelFormat_PixelRate); 0: no limit below
         * kMaxFrameRate.  The formats that cost more to make than a period at
         * kMaxFrameRate on a full frame have one.
         */
        int64_t pixelRate;
    };
    const std::vector<SimPixelFormat>& SimPixelFormats();

    /**
     * The highest frame rate of a width x height image in this pixel format:
     * kMaxFrameRate, or the format's pixel rate over the image's pixels when that is
     * less (the description's AcquisitionFrameRate_Max).
     */
    double FrameRateMax(int64_t pixelFormat, int64_t width, int64_t height);
} // namespace Sim
} // namespace Corvantis

// Each feature's address, <Namespace>Registers::<Feature> (and <Feature>_Length
// of string and register features), as the descriptions give them.
#include "sim/RegisterAddresses.h"

#endif // CORVANTIS_SIM_REGISTERMAP_H
