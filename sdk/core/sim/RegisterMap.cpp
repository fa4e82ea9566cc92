//=============================================================================
// Register slots of the simulated devices and their power-up values.
//
// The slots (address, length, what each holds) are read from the descriptions
// by the build (RegisterSlots.cpp, generated from xml/); what a device holds
// at power-up is its own and is listed here, by feature: every slot not named
// below powers up as zero (an empty string).
//=============================================================================
#include "RegisterMap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Exception.h"

namespace Corvantis
{
namespace Sim
{
    // The slot tables as the descriptions lay them out (generated).
    const std::vector<RegisterSlot>& CameraLayoutSlots();
    // Each kind of module has a layout table of its own, and a power-up list is matched against
    // just one of them. So DeviceID can stand in the camera, interface and device lists without
    // the entries meeting.
    const std::vector<RegisterSlot>& SystemLayoutSlots();
    const std::vector<RegisterSlot>& InterfaceLayoutSlots();
    const std::vector<RegisterSlot>& DeviceLayoutSlots();
    const std::vector<RegisterSlot>& StreamLayoutSlots();

    namespace
    {
        /** A feature's power-up value: the integer, float or text its slot holds. */
        struct PowerUpValue
        {
            // Compared with the slot's feature name by strcmp, so case and spelling must match the
            // description exactly.
            const char* feature;
            // 64 bits wide because some camera values do not fit a signed 32-bit integer:
            // 4294967040 for GevCurrentSubnetMask is above 2147483647.
            int64_t intValue;
            // Stays 0.0 in entries for integer or text slots. WithPowerUp checks the name alone,
            // so a number written in the wrong column is copied as it stands and raises no error.
            double floatValue;
            // Null for integer and float entries. The texts are string literals, which live as
            // long as the program, so a pointer to one stays valid in slots that are never
            // destroyed.
            const char* textValue;
        };

        // Several entries have to agree with each other, and nothing here checks that they do.
        // Width, SensorWidth and AasRoiWidth are all 1280 and the three heights 1024, so the
        // camera starts at full frame. ExposureTime (10000) lies between the auto exposure limits
        // of 100 and 100000, the grey target of 50 between 5 and 95, and BalanceRatio (1.0)
        // between 0.125 and 8. The order of the entries has no effect as long as a feature is
        // listed once; of two entries for one feature the later would win.
        const PowerUpValue kCameraPowerUp[] = {
            {"ExposureTime", 0LL, 10000.0, nullptr},
            {"AcquisitionLineRate", 0LL, 1000.0, nullptr},
            {"AcquisitionFrameCount", 1LL, 0.0, nullptr},
            {"TriggerActivation", 3LL, 0.0, nullptr},
            {"TriggerOverlap", 2LL, 0.0, nullptr}, // PreviousFrame: triggers during a frame are kept
            {"AcquisitionFrameRate", 0LL, 30.0, nullptr},
            {"TriggerSelector", 1LL, 0.0, nullptr},
            {"AcquisitionFrameRateEnable", 1LL, 0.0, nullptr},
            {"AcquisitionBurstFrameCount", 1LL, 0.0, nullptr},
            {"EventSelector", 1LL, 0.0, nullptr}, // ExposureEnd
            {"EventNotification", 1LL, 0.0, nullptr},
            {"Saturation", 0LL, 1.0, nullptr},
            {"DeviceTemperature", 0LL, 40.0, nullptr},
            {"MaxDeviceResetTime", 1000LL, 0.0, nullptr},
            {"DeviceSerialNumber", 0LL, 0.0, "00000000"},
            {"DeviceVendorName", 0LL, 0.0, "Corvantis"},
            {"DeviceManufacturerInfo", 0LL, 0.0, "Simulated camera"},
            {"DeviceLinkSpeed", 125000000LL, 0.0, nullptr},
            {"DeviceEventChannelCount", 1LL, 0.0, nullptr},
            {"DeviceLinkThroughputLimit", 125000000LL, 0.0, nullptr},
            {"DeviceFirmwareVersion", 0LL, 0.0, "1.0.0"},
            {"DeviceStreamChannelCount", 1LL, 0.0, nullptr},
            {"DeviceVersion", 0LL, 0.0, "1.0"},
            {"SensorDescription", 0LL, 0.0, "Simulated sensor"},
            {"DeviceModelName", 0LL, 0.0, "Corvantis Sim-1"},
            {"DeviceTLVersionMajor", 1LL, 0.0, nullptr},
            {"PowerSupplyCurrent", 0LL, 0.25, nullptr},
            {"DeviceID", 0LL, 0.0, "00000000"},
            {"DeviceMaxThroughput", 125000000LL, 0.0, nullptr},
            {"PowerSupplyVoltage", 0LL, 12.0, nullptr},
            {"DeviceIndicatorMode", 1LL, 0.0, nullptr},
            {"DeviceLinkBandwidthReserve", 0LL, 10.0, nullptr},
            {"AasRoiHeight", 1024LL, 0.0, nullptr},
            {"AasRoiWidth", 1280LL, 0.0, nullptr},
            {"GevCurrentIPConfigurationDHCP", 1LL, 0.0, nullptr},
            {"GevTimestampTickFrequency", 1000000000LL, 0.0, nullptr},
            {"GevSCPSPacketSize", 1500LL, 0.0, nullptr},
            {"GevCurrentDefaultGateway", 3232235777LL, 0.0, nullptr},
            {"GevMCTT", 300LL, 0.0, nullptr},
            {"GevCurrentSubnetMask", 4294967040LL, 0.0, nullptr},
            {"GevCurrentIPAddress", 3232235876LL, 0.0, nullptr},
            {"GevGVCPPendingTimeout", 500LL, 0.0, nullptr},
            {"GevFirstURL", 0LL, 0.0, "Local:Camera.xml"},
            {"GevMACAddress", 207551594497LL, 0.0, nullptr},
            {"GevCurrentIPConfigurationLLA", 1LL, 0.0, nullptr},
            {"GevHeartbeatTimeout", 3000LL, 0.0, nullptr},
            {"GevMCRC", 3LL, 0.0, nullptr},
            {"GevNumberOfInterfaces", 1LL, 0.0, nullptr},
            {"BalanceRatio", 0LL, 1.0, nullptr},
            {"Gamma", 0LL, 1.0, nullptr},
            {"SerialPortDataBits", 8LL, 0.0, nullptr},
            {"PixelDynamicRangeMax", 255LL, 0.0, nullptr},
            {"BinningHorizontal", 1LL, 0.0, nullptr},
            {"Width", 1280LL, 0.0, nullptr},
            {"CompressionRatio", 0LL, 1.0, nullptr},
            {"BinningVertical", 1LL, 0.0, nullptr},
            {"DecimationHorizontal", 1LL, 0.0, nullptr},
            {"SensorHeight", 1024LL, 0.0, nullptr},
            {"DecimationVertical", 1LL, 0.0, nullptr},
            {"Height", 1024LL, 0.0, nullptr},
            {"SensorWidth", 1280LL, 0.0, nullptr},
            {"DeviceFamilyName", 0LL, 0.0, "Sim"},
            {"DeviceSFNCVersionMajor", 2LL, 0.0, nullptr},
            {"DeviceSFNCVersionMinor", 7LL, 0.0, nullptr},
            {"DeviceManifestEntrySelector", 1LL, 0.0, nullptr},
            {"DeviceManifestXMLMajorVersion", 1LL, 0.0, nullptr},
            {"DeviceManifestSchemaMajorVersion", 1LL, 0.0, nullptr},
            {"DeviceManifestSchemaMinorVersion", 1LL, 0.0, nullptr},
            {"DeviceManifestPrimaryURL", 0LL, 0.0, "Local:Camera.xml"},
            {"DeviceLinkHeartbeatTimeout", 0LL, 3000000.0, nullptr},
            {"DeviceLinkCommandTimeout", 0LL, 200000.0, nullptr},
            {"DeviceStreamChannelEndianness", 1LL, 0.0, nullptr},
            {"DeviceStreamChannelPacketSize", 1500LL, 0.0, nullptr},
            {"DeviceClockFrequency", 0LL, 1000000000.0, nullptr},
            {"ImageCompressionQuality", 90LL, 0.0, nullptr},
            {"TriggerDivider", 1LL, 0.0, nullptr},
            {"TriggerMultiplier", 1LL, 0.0, nullptr},
            {"WhiteClip", 0LL, 1.0, nullptr},
            {"ActionQueueSize", 2LL, 0.0, nullptr},
            {"AdcBitDepth", 2LL, 0.0, nullptr},
            {"UserSetFeatureEnable", 1LL, 0.0, nullptr},
            {"AutoExposureTargetGreyValue", 0LL, 50.0, nullptr},
            {"AutoExposureExposureTimeLowerLimit", 0LL, 100.0, nullptr},
            {"AutoExposureExposureTimeUpperLimit", 0LL, 100000.0, nullptr},
            {"AutoExposureGainLowerLimit", 0LL, 0.0, nullptr},
            {"AutoExposureGainUpperLimit", 0LL, 24.0, nullptr},
            {"AutoExposureControlLoopDamping", 0LL, 0.5, nullptr},
            {"AutoExposureControlPriority", 1LL, 0.0, nullptr},
            {"AutoExposureGreyValueLowerLimit", 0LL, 5.0, nullptr},
            {"AutoExposureGreyValueUpperLimit", 0LL, 95.0, nullptr},
            {"BalanceWhiteAutoDamping", 0LL, 0.5, nullptr},
            {"BalanceWhiteAutoLowerLimit", 0LL, 0.125, nullptr},
            {"BalanceWhiteAutoUpperLimit", 0LL, 8.0, nullptr},
        };

        // The 5 of TLType is written again as InterfaceType, DeviceType and StreamType in the next
        // three lists. They are separate entries, so changing one leaves the others as they were.
        const PowerUpValue kSystemPowerUp[] = {
            {"EnumerateGEVInterfaces", 1LL, 0.0, nullptr},
            {"TLID", 0LL, 0.0, "CorvSimTL"},
            {"TLVendorName", 0LL, 0.0, "Corvantis"},
            {"TLModelName", 0LL, 0.0, "Simulated transport layer"},
            {"TLVersion", 0LL, 0.0, "1.0.0"},
            {"TLFileName", 0LL, 0.0, "libCorvantis.so.2"},
            {"TLDisplayName", 0LL, 0.0, "Corvantis simulated transport layer"},
            {"TLType", 5LL, 0.0, nullptr},
            {"GenTLVersionMajor", 1LL, 0.0, nullptr},
            {"GenTLVersionMinor", 5LL, 0.0, nullptr},
            {"GenTLSFNCVersionMajor", 1LL, 0.0, nullptr},
            {"GenTLSFNCVersionMinor", 1LL, 0.0, nullptr},
            {"GevVersionMajor", 2LL, 0.0, nullptr},
        };

        // DeviceID, DeviceVendorName, DeviceModelName and DeviceSerialNumber repeat the camera's
        // own values, so that the interface reports the same device the camera describes. Nothing
        // derives one from the other: a new model name has to be entered in the camera, interface
        // and device lists alike.
        const PowerUpValue kInterfacePowerUp[] = {
            {"InterfaceType", 5LL, 0.0, nullptr},
            {"GevInterfaceTransmitLinkSpeed", 1000LL, 0.0, nullptr},
            {"GevInterfaceReceiveLinkSpeed", 1000LL, 0.0, nullptr},
            {"GevInterfaceMTU", 1500LL, 0.0, nullptr},
            {"DeviceCount", 1LL, 0.0, nullptr},
            {"DeviceID", 0LL, 0.0, "00000000"},
            {"DeviceVendorName", 0LL, 0.0, "Corvantis"},
            {"DeviceModelName", 0LL, 0.0, "Corvantis Sim-1"},
            {"DeviceSerialNumber", 0LL, 0.0, "00000000"},
            {"DeviceAccessStatus", 1LL, 0.0, nullptr},
            {"HostAdapterName", 0LL, 0.0, "Simulated adapter"},
            {"HostAdapterVendor", 0LL, 0.0, "Corvantis"},
            {"HostAdapterDriverVersion", 0LL, 0.0, "1.0.0"},
        };

        // Seen from the host's side, the same camera once more: identity, DeviceVersion and
        // DeviceLinkSpeed equal those in kCameraPowerUp, and GevDeviceMaximumPacketSize equals its
        // GevSCPSPacketSize of 1500.
        const PowerUpValue kDevicePowerUp[] = {
            {"DeviceID", 0LL, 0.0, "00000000"},
            {"DeviceSerialNumber", 0LL, 0.0, "00000000"},
            {"DeviceVendorName", 0LL, 0.0, "Corvantis"},
            {"DeviceModelName", 0LL, 0.0, "Corvantis Sim-1"},
            {"DeviceType", 5LL, 0.0, nullptr},
            {"DeviceDisplayName", 0LL, 0.0, "Corvantis Sim-1"},
            {"DeviceAccessStatus", 1LL, 0.0, nullptr},
            {"DeviceVersion", 0LL, 0.0, "1.0"},
            {"DeviceDriverVersion", 0LL, 0.0, "1.0.0"},
            {"DeviceLinkSpeed", 125000000LL, 0.0, nullptr},
            {"GevVersionMajor", 2LL, 0.0, nullptr},
            {"GevDeviceReadAndWriteTimeout", 200000LL, 0.0, nullptr},
            {"GevDeviceMaximumRetryCount", 3LL, 0.0, nullptr},
            {"GevDevicePort", 3956LL, 0.0, nullptr},
            {"GevDeviceMaximumPacketSize", 1500LL, 0.0, nullptr},
            {"DeviceEndianessMechanism", 1LL, 0.0, nullptr},
        };

        // The buffer counts are consistent at the start: the manual count and the resulting count
        // are both 10, between the minimum of 1 and the maximum of 1000. A new manual default
        // needs the same number in StreamBufferCountResult, as neither is computed from the other
        // here.
        const PowerUpValue kStreamPowerUp[] = {
            {"StreamID", 0LL, 0.0, "Stream0"},
            {"StreamType", 5LL, 0.0, nullptr},
            {"StreamBufferCountManual", 10LL, 0.0, nullptr},
            {"StreamBufferCountResult", 10LL, 0.0, nullptr},
            {"StreamBufferCountMax", 1000LL, 0.0, nullptr},
            {"StreamAnnounceBufferMinimum", 1LL, 0.0, nullptr},
            {"GevPacketResendMode", 1LL, 0.0, nullptr},
            {"GevMaximumNumberResendRequests", 100LL, 0.0, nullptr},
            {"GevPacketResendTimeout", 50LL, 0.0, nullptr},
            {"StreamChunkCountMaximum", 64LL, 0.0, nullptr},
            {"StreamBufferAlignment", 1LL, 0.0, nullptr},
            {"StreamBlockTransferSize", 1048576LL, 0.0, nullptr},
        };

        // Lays one power-up list over one layout table and returns the result as a new vector. N
        // is deduced from the array, so an entry can be added to a list without keeping a count.
        // The search is linear for each entry, which is affordable because each of the accessors
        // below keeps its result and does this work once.
        template <size_t N>
        std::vector<RegisterSlot> WithPowerUp(const std::vector<RegisterSlot>& layout, const PowerUpValue (&values)[N])
        {
            // A copy, since the layout is const and shared. It keeps the order, addresses and
            // lengths of the layout, and slots that no entry names keep the values they had there.
            std::vector<RegisterSlot> slots = layout;
            for (const PowerUpValue& v : values)
            {
                // Points into the copy. This is sound because the vector does not grow or shrink
                // while the entries are applied.
                RegisterSlot* slot = nullptr;
                // The search goes on after a match, so if a layout held one feature name twice,
                // the last such slot would take the value and the earlier one would stay
                // unchanged.
                for (RegisterSlot& s : slots)
                    if (std::strcmp(s.feature, v.feature) == 0)
                        slot = &s;
                // A misspelt name, or a feature since removed from the XML, stops here with its
                // name in the message. Without this the null pointer would be written through just
                // below.
                if (!slot)
                    throw Exception(__LINE__, __FILE__, __FUNCTION__,
                        ("The simulated device has a power-up value for " + std::string(v.feature) +
                            ", which its description does not lay out.").c_str(),
                        CORVANTIS_ERR_ERROR);
                // All three values are overwritten, including the two that the slot's type does
                // not use, so no part of a named slot keeps its value from the layout.
                slot->intValue = v.intValue;
                slot->floatValue = v.floatValue;
                slot->textValue = v.textValue;
            }
            return slots;
        }
    } // namespace

    // Built on the first call and the same vector on every later one, so references and pointers
    // to its slots stay valid. The language makes the initialisation of a local static safe
    // between threads: callers arriving during the first call wait until the table is complete,
    // and reading it afterwards needs no lock.
    const std::vector<RegisterSlot>& CameraRegisterSlots()
    {
        // never destroyed: device threads may read the slots while the process exits
        static const std::vector<RegisterSlot>& slots = *new std::vector<RegisterSlot>(WithPowerUp(CameraLayoutSlots(), kCameraPowerUp));
        return slots;
    }

    // If WithPowerUp throws, the static counts as not initialised: the caller gets the exception
    // and the next call tries again, so a half-filled table is never handed out.
    const std::vector<RegisterSlot>& SystemRegisterSlots()
    {
        // never destroyed: device threads may read the slots while the process exits
        static const std::vector<RegisterSlot>& slots = *new std::vector<RegisterSlot>(WithPowerUp(SystemLayoutSlots(), kSystemPowerUp));
        return slots;
    }

    // What this returns are power-up values, const and shared by all callers; a value that changes
    // at run time has to be held elsewhere.
    const std::vector<RegisterSlot>& InterfaceRegisterSlots()
    {
        // never destroyed: device threads may read the slots while the process exits
        static const std::vector<RegisterSlot>& slots = *new std::vector<RegisterSlot>(WithPowerUp(InterfaceLayoutSlots(), kInterfacePowerUp));
        return slots;
    }

    // Uses the device module's layout, not the camera's, although many feature names are common to
    // both. Pairing the wrong layout with a list would throw at the first name missing from it.
    const std::vector<RegisterSlot>& DeviceRegisterSlots()
    {
        // never destroyed: device threads may read the slots while the process exits
        static const std::vector<RegisterSlot>& slots = *new std::vector<RegisterSlot>(WithPowerUp(DeviceLayoutSlots(), kDevicePowerUp));
        return slots;
    }

    // Independent of the other four tables: each is built when first asked for, so an error in one
    // list does not show until its own accessor is called.
    const std::vector<RegisterSlot>& StreamRegisterSlots()
    {
        // never destroyed: device threads may read the slots while the process exits
        static const std::vector<RegisterSlot>& slots = *new std::vector<RegisterSlot>(WithPowerUp(StreamLayoutSlots(), kStreamPowerUp));
        return slots;
    }

    namespace
    {
        // Pixels per second the camera makes, per kind of format: each keeps a frame's
        // work under half its period on one core of an idle host.  8-bit and unpacked
        // samples reach kMaxFrameRate at full frame; packing the samples, three colours
        // per site and colour coded as YUV cost more per pixel.
        constexpr int64_t kAnyRate = 0;
        // At the full frame of 1280 x 1024 = 1310720 pixels this allows about 381 frames per
        // second. It applies to the 10-bit and 12-bit formats whose samples are packed.
        constexpr int64_t kPackedRate = 500000000;
        // The same number as kPackedRate but a limit of its own, so either can be tuned alone. The
        // 24-bit and the 32-bit colour formats share it, as the rate counts pixels and not bytes.
        constexpr int64_t kRgbRate = 500000000;
        // The lowest of the rates: about 229 frames per second at 1310720 pixels.
        constexpr int64_t kYuvRate = 300000000;
    } // namespace

    // Each row gives the name, the value that selects the format, the bits a pixel takes in the
    // image, and the pixel rate. The bits include padding: Mono10 takes 16, Mono10Packed 12 and
    // Mono10p 10, so a full frame is 2621440, 1966080 or 1638400 bytes. For the YUV 4:2:2 formats,
    // 16 is the average over two pixels that share their colour samples.
    const std::vector<SimPixelFormat>& SimPixelFormats()
    {
        // The values have gaps, so a row's position is not its value: YUV422Packed has the value
        // 17 but stands at index 16. Look a format up by searching for its value, as FrameRateMax
        // does, and keep the values unique.
        static const std::vector<SimPixelFormat>& formats = *new std::vector<SimPixelFormat>{
            {"Mono8", 0, 8, kAnyRate},
            {"Mono16", 1, 16, kAnyRate},
            {"RGB8Packed", 2, 24, kRgbRate},
            {"BayerGR8", 3, 8, kAnyRate},
            {"BayerRG8", 4, 8, kAnyRate},
            {"BayerGB8", 5, 8, kAnyRate},
            {"BayerBG8", 6, 8, kAnyRate},
            {"BayerGR16", 7, 16, kAnyRate},
            {"BayerRG16", 8, 16, kAnyRate},
            {"BayerGB16", 9, 16, kAnyRate},
            {"BayerBG16", 10, 16, kAnyRate},
            {"Mono12Packed", 11, 12, kPackedRate},
            {"BayerGR12Packed", 12, 12, kPackedRate},
            {"BayerRG12Packed", 13, 12, kPackedRate},
            {"BayerGB12Packed", 14, 12, kPackedRate},
            {"BayerBG12Packed", 15, 12, kPackedRate},
            {"YUV422Packed", 17, 16, kYuvRate},
            {"Mono12p", 19, 12, kPackedRate},
            {"BayerGR12p", 20, 12, kPackedRate},
            {"BayerRG12p", 21, 12, kPackedRate},
            {"BayerGB12p", 22, 12, kPackedRate},
            {"BayerBG12p", 23, 12, kPackedRate},
            {"YCbCr422_8", 25, 16, kYuvRate},
            {"BGR8", 27, 24, kRgbRate},
            {"BGRa8", 28, 32, kRgbRate},
            {"Mono10Packed", 29, 12, kPackedRate},
            {"BayerGR10Packed", 30, 12, kPackedRate},
            {"BayerRG10Packed", 31, 12, kPackedRate},
            {"BayerGB10Packed", 32, 12, kPackedRate},
            {"BayerBG10Packed", 33, 12, kPackedRate},
            {"Mono10p", 34, 10, kPackedRate},
            {"BayerGR10p", 35, 10, kPackedRate},
            {"BayerRG10p", 36, 10, kPackedRate},
            {"BayerGB10p", 37, 10, kPackedRate},
            {"BayerBG10p", 38, 10, kPackedRate},
            {"Mono10", 43, 16, kAnyRate},
            {"Mono12", 44, 16, kAnyRate},
            {"BayerBG10", 48, 16, kAnyRate},
            {"BayerBG12", 49, 16, kAnyRate},
            {"BayerGB10", 50, 16, kAnyRate},
            {"BayerGB12", 51, 16, kAnyRate},
            {"BayerGR10", 52, 16, kAnyRate},
            {"BayerGR12", 53, 16, kAnyRate},
            {"BayerRG10", 54, 16, kAnyRate},
            {"BayerRG12", 55, 16, kAnyRate},
            {"RGBa8", 56, 32, kRgbRate},
            {"RGB8", 63, 24, kRgbRate},
            {"YUV422_8", 231, 16, kYuvRate},
            {"YUV422_8_UYVY", 232, 16, kYuvRate},
        };
        return formats;
    }

    // The highest frame rate for a format and image size: the camera's ceiling, or the format's
    // pixel rate divided by the pixels of a frame if that is lower. Mono12p at 1280 x 1024 gives
    // 500000000 / 1310720, about 381; at 640 x 512 the quotient is four times that, about 1526.
    // The smaller of quotient and ceiling is returned.
    double FrameRateMax(int64_t pixelFormat, int64_t width, int64_t height)
    {
        // The starting value is the ceiling, and the loop can only lower it. A format with
        // kAnyRate, or a value that is not in the list, therefore ends with the ceiling.
        double rate = CameraRegisters::kMaxFrameRate;
        // Keeps a zero size from reaching the division, and a negative one from giving a negative
        // rate.
        if (width < 1 || height < 1)
            return rate;
        // The test for a positive rate is what makes kAnyRate mean no limit: without it, 0 divided
        // by the pixels would give a rate of 0. Both sides are converted to double before they are
        // multiplied, so large sizes cannot overflow an integer product.
        for (const SimPixelFormat& f : SimPixelFormats())
            if (f.value == pixelFormat && f.pixelRate > 0)
                rate = std::min(rate, (double)f.pixelRate / ((double)width * (double)height));
        return rate;
    }
} // namespace Sim
} // namespace Corvantis
