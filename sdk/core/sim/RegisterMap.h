//=============================================================================
// Corvantis SDK stand-in - register map of the simulated devices
//
// Generated together with the GenICam descriptions in xml/; keep the two in
// step.  Every feature node of a description reads and writes its value
// through the port named "Device" of its node map.  The device layer owns the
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
        constexpr uint64_t kBlockBase = 0x40000;
        constexpr uint64_t kBlockSlotSize = 0x10000;
        /** Bytes of chunk data appended to each image while ChunkModeActive is set. */
        constexpr int64_t kChunkDataSize = 256;
        /** Sensor size reported by SensorWidth and SensorHeight at power-up. */
        constexpr int64_t kSensorWidth = 1280;
        constexpr int64_t kSensorHeight = 1024;
        /** Highest frame rate the simulated sensor reaches, in hertz. */
        constexpr double kMaxFrameRate = 200.0;

        constexpr uint64_t LUTIndex = 0x10000;
        constexpr uint64_t LUTEnable = 0x10008;
        constexpr uint64_t LUTValue = 0x10010;
        constexpr uint64_t LUTSelector = 0x10018;
        constexpr uint64_t ExposureTime = 0x10020;
        constexpr uint64_t AcquisitionStop = 0x10028;
        constexpr uint64_t AcquisitionResultingFrameRate = 0x10030;  // reserved: computed by the node map
        constexpr uint64_t AcquisitionLineRate = 0x10038;
        constexpr uint64_t AcquisitionStart = 0x10040;
        constexpr uint64_t TriggerSoftware = 0x10048;
        constexpr uint64_t ExposureMode = 0x10050;
        constexpr uint64_t AcquisitionMode = 0x10058;
        constexpr uint64_t AcquisitionFrameCount = 0x10060;
        constexpr uint64_t TriggerSource = 0x10068;
        constexpr uint64_t TriggerActivation = 0x10070;
        constexpr uint64_t SensorShutterMode = 0x10078;
        constexpr uint64_t TriggerDelay = 0x10080;
        constexpr uint64_t TriggerMode = 0x10088;
        constexpr uint64_t AcquisitionFrameRate = 0x10090;
        constexpr uint64_t TriggerOverlap = 0x10098;
        constexpr uint64_t TriggerSelector = 0x100A0;
        constexpr uint64_t AcquisitionFrameRateEnable = 0x100A8;
        constexpr uint64_t ExposureAuto = 0x100B0;
        constexpr uint64_t AcquisitionBurstFrameCount = 0x100B8;
        constexpr uint64_t EventTest = 0x100C0;
        constexpr uint64_t EventTestTimestamp = 0x100C8;
        constexpr uint64_t EventExposureEndFrameID = 0x100D0;
        constexpr uint64_t EventExposureEnd = 0x100D8;
        constexpr uint64_t EventExposureEndTimestamp = 0x100E0;
        constexpr uint64_t EventError = 0x100E8;
        constexpr uint64_t EventErrorTimestamp = 0x100F0;
        constexpr uint64_t EventErrorCode = 0x100F8;
        constexpr uint64_t EventErrorFrameID = 0x10100;
        constexpr uint64_t EventSelector = 0x10108;
        constexpr uint64_t EventSerialReceiveOverflow = 0x10110;
        constexpr uint64_t EventSerialPortReceive = 0x10118;
        constexpr uint64_t EventSerialPortReceiveTimestamp = 0x10120;
        constexpr uint64_t EventSerialData = 0x20000;
        constexpr uint32_t EventSerialData_Length = 256;
        constexpr uint64_t EventSerialDataLength = 0x10130;
        constexpr uint64_t EventNotification = 0x10138;
        constexpr uint64_t LogicBlockLUTRowIndex = 0x10140;
        constexpr uint64_t LogicBlockSelector = 0x10148;
        constexpr uint64_t LogicBlockLUTInputActivation = 0x10150;
        constexpr uint64_t LogicBlockLUTInputSelector = 0x10158;
        constexpr uint64_t LogicBlockLUTInputSource = 0x10160;
        constexpr uint64_t LogicBlockLUTOutputValue = 0x10168;
        constexpr uint64_t LogicBlockLUTOutputValueAll = 0x10170;
        constexpr uint64_t LogicBlockLUTSelector = 0x10178;
        constexpr uint64_t ColorTransformationValue = 0x10180;
        constexpr uint64_t ColorTransformationEnable = 0x10188;
        constexpr uint64_t ColorTransformationSelector = 0x10190;
        constexpr uint64_t RgbTransformLightSource = 0x10198;
        constexpr uint64_t Saturation = 0x101A0;
        constexpr uint64_t SaturationEnable = 0x101A8;
        constexpr uint64_t ColorTransformationValueSelector = 0x101B0;
        constexpr uint64_t TimestampLatchValue = 0x101B8;
        constexpr uint64_t TimestampReset = 0x101C0;
        constexpr uint64_t DeviceUserID = 0x20100;
        constexpr uint32_t DeviceUserID_Length = 64;
        constexpr uint64_t DeviceTemperature = 0x101D0;
        constexpr uint64_t MaxDeviceResetTime = 0x101D8;
        constexpr uint64_t DeviceTLVersionMinor = 0x101E0;
        constexpr uint64_t DeviceSerialNumber = 0x20200;
        constexpr uint32_t DeviceSerialNumber_Length = 64;
        constexpr uint64_t DeviceVendorName = 0x20300;
        constexpr uint32_t DeviceVendorName_Length = 64;
        constexpr uint64_t DeviceRegistersEndianness = 0x101F8;
        constexpr uint64_t DeviceManufacturerInfo = 0x20400;
        constexpr uint32_t DeviceManufacturerInfo_Length = 64;
        constexpr uint64_t DeviceLinkSpeed = 0x10208;
        constexpr uint64_t LinkUptime = 0x10210;
        constexpr uint64_t DeviceEventChannelCount = 0x10218;
        constexpr uint64_t TimestampLatch = 0x10220;
        constexpr uint64_t DeviceScanType = 0x10228;
        constexpr uint64_t DeviceReset = 0x10230;
        constexpr uint64_t DeviceCharacterSet = 0x10238;
        constexpr uint64_t DeviceLinkThroughputLimit = 0x10240;
        constexpr uint64_t DeviceFirmwareVersion = 0x20500;
        constexpr uint32_t DeviceFirmwareVersion_Length = 64;
        constexpr uint64_t DeviceStreamChannelCount = 0x10250;
        constexpr uint64_t DeviceTLType = 0x10258;
        constexpr uint64_t DeviceVersion = 0x20600;
        constexpr uint32_t DeviceVersion_Length = 64;
        constexpr uint64_t DevicePowerSupplySelector = 0x10268;
        constexpr uint64_t SensorDescription = 0x20700;
        constexpr uint32_t SensorDescription_Length = 64;
        constexpr uint64_t DeviceModelName = 0x20800;
        constexpr uint32_t DeviceModelName_Length = 64;
        constexpr uint64_t DeviceTLVersionMajor = 0x10280;
        constexpr uint64_t DeviceTemperatureSelector = 0x10288;
        constexpr uint64_t EnumerationCount = 0x10290;
        constexpr uint64_t PowerSupplyCurrent = 0x10298;
        constexpr uint64_t DeviceID = 0x20900;
        constexpr uint32_t DeviceID_Length = 64;
        constexpr uint64_t DeviceUptime = 0x102A8;
        constexpr uint64_t DeviceLinkCurrentThroughput = 0x102B0;
        constexpr uint64_t DeviceMaxThroughput = 0x102B8;
        constexpr uint64_t FactoryReset = 0x102C0;
        constexpr uint64_t PowerSupplyVoltage = 0x102C8;
        constexpr uint64_t DeviceIndicatorMode = 0x102D0;
        constexpr uint64_t DeviceLinkBandwidthReserve = 0x102D8;
        constexpr uint64_t AasRoiOffsetY = 0x102E0;
        constexpr uint64_t AasRoiOffsetX = 0x102E8;
        constexpr uint64_t AutoExposureControlPriority = 0x102F0;
        constexpr uint64_t BalanceWhiteAutoLowerLimit = 0x102F8;
        constexpr uint64_t BalanceWhiteAutoDamping = 0x10300;
        constexpr uint64_t AasRoiHeight = 0x10308;
        constexpr uint64_t AutoExposureGreyValueUpperLimit = 0x10310;
        constexpr uint64_t AutoExposureTargetGreyValue = 0x10318;
        constexpr uint64_t AutoExposureGainLowerLimit = 0x10320;
        constexpr uint64_t AutoExposureGreyValueLowerLimit = 0x10328;
        constexpr uint64_t AutoExposureMeteringMode = 0x10330;
        constexpr uint64_t AutoExposureExposureTimeUpperLimit = 0x10338;
        constexpr uint64_t AutoExposureGainUpperLimit = 0x10340;
        constexpr uint64_t AutoExposureControlLoopDamping = 0x10348;
        constexpr uint64_t AutoExposureEVCompensation = 0x10350;
        constexpr uint64_t AutoExposureExposureTimeLowerLimit = 0x10358;
        constexpr uint64_t BalanceWhiteAutoProfile = 0x10360;
        constexpr uint64_t AutoAlgorithmSelector = 0x10368;
        constexpr uint64_t AutoExposureTargetGreyValueAuto = 0x10370;
        constexpr uint64_t AasRoiEnable = 0x10378;
        constexpr uint64_t AutoExposureLightingMode = 0x10380;
        constexpr uint64_t AasRoiWidth = 0x10388;
        constexpr uint64_t BalanceWhiteAutoUpperLimit = 0x10390;
        constexpr uint64_t LinkErrorCount = 0x10398;
        constexpr uint64_t GevCurrentIPConfigurationDHCP = 0x103A0;
        constexpr uint64_t GevInterfaceSelector = 0x103A8;
        constexpr uint64_t GevSCPD = 0x103B0;
        constexpr uint64_t GevTimestampTickFrequency = 0x103B8;
        constexpr uint64_t GevSCPSPacketSize = 0x103C0;
        constexpr uint64_t GevCurrentDefaultGateway = 0x103C8;
        constexpr uint64_t GevSCCFGUnconditionalStreaming = 0x103D0;
        constexpr uint64_t GevMCTT = 0x103D8;
        constexpr uint64_t GevSCPSDoNotFragment = 0x103E0;
        constexpr uint64_t GevCurrentSubnetMask = 0x103E8;
        constexpr uint64_t GevStreamChannelSelector = 0x103F0;
        constexpr uint64_t GevCurrentIPAddress = 0x103F8;
        constexpr uint64_t GevMCSP = 0x10400;
        constexpr uint64_t GevGVCPPendingTimeout = 0x10408;
        constexpr uint64_t GevIEEE1588Status = 0x10410;
        constexpr uint64_t GevFirstURL = 0x20A00;
        constexpr uint32_t GevFirstURL_Length = 256;
        constexpr uint64_t GevMACAddress = 0x10420;
        constexpr uint64_t GevPersistentSubnetMask = 0x10428;
        constexpr uint64_t GevMCPHostPort = 0x10430;
        constexpr uint64_t GevSCPHostPort = 0x10438;
        constexpr uint64_t GevGVCPPendingAck = 0x10440;
        constexpr uint64_t GevSCPInterfaceIndex = 0x10448;
        constexpr uint64_t GevSupportedOption = 0x10450;
        constexpr uint64_t GevIEEE1588Mode = 0x10458;
        constexpr uint64_t GevCurrentIPConfigurationLLA = 0x10460;
        constexpr uint64_t GevSCSP = 0x10468;
        constexpr uint64_t GevIEEE1588 = 0x10470;
        constexpr uint64_t GevSCCFGExtendedChunkData = 0x10478;
        constexpr uint64_t GevPersistentIPAddress = 0x10480;
        constexpr uint64_t GevCurrentIPConfigurationPersistentIP = 0x10488;
        constexpr uint64_t GevIEEE1588ClockAccuracy = 0x10490;
        constexpr uint64_t GevHeartbeatTimeout = 0x10498;
        constexpr uint64_t GevPersistentDefaultGateway = 0x104A0;
        constexpr uint64_t GevCCP = 0x104A8;
        constexpr uint64_t GevMCDA = 0x104B0;
        constexpr uint64_t GevSCDA = 0x104B8;
        constexpr uint64_t GevSCPDirection = 0x104C0;
        constexpr uint64_t GevSCPSFireTestPacket = 0x104C8;
        constexpr uint64_t GevSecondURL = 0x20B00;
        constexpr uint32_t GevSecondURL_Length = 256;
        constexpr uint64_t GevSupportedOptionSelector = 0x104D8;
        constexpr uint64_t GevGVCPHeartbeatDisable = 0x104E0;
        constexpr uint64_t GevMCRC = 0x104E8;
        constexpr uint64_t GevSCPSBigEndian = 0x104F0;
        constexpr uint64_t GevNumberOfInterfaces = 0x104F8;
        constexpr uint64_t TLParamsLocked = 0x10500;
        constexpr uint64_t PayloadSize = 0x10508;  // reserved: computed by the node map
        constexpr uint64_t PacketResendRequestCount = 0x10510;
        constexpr uint64_t SharpeningEnable = 0x10518;
        constexpr uint64_t BlackLevelSelector = 0x10520;
        constexpr uint64_t GammaEnable = 0x10528;
        constexpr uint64_t SharpeningAuto = 0x10530;
        constexpr uint64_t BlackLevelClampingEnable = 0x10538;
        constexpr uint64_t BalanceRatio = 0x10540;
        constexpr uint64_t BalanceWhiteAuto = 0x10548;
        constexpr uint64_t SharpeningThreshold = 0x10550;
        constexpr uint64_t GainAuto = 0x10558;
        constexpr uint64_t Sharpening = 0x10560;
        constexpr uint64_t Gain = 0x10568;
        constexpr uint64_t BalanceRatioSelector = 0x10570;
        constexpr uint64_t GainSelector = 0x10578;
        constexpr uint64_t BlackLevel = 0x10580;
        constexpr uint64_t BlackLevelRaw = 0x10588;
        constexpr uint64_t Gamma = 0x10590;
        constexpr uint64_t DefectTableIndex = 0x10598;
        constexpr uint64_t DefectTableFactoryRestore = 0x105A0;
        constexpr uint64_t DefectTableCoordinateY = 0x105A8;
        constexpr uint64_t DefectTableSave = 0x105B0;
        constexpr uint64_t DefectCorrectionMode = 0x105B8;
        constexpr uint64_t DefectTableCoordinateX = 0x105C0;
        constexpr uint64_t DefectTablePixelCount = 0x105C8;
        constexpr uint64_t DefectCorrectStaticEnable = 0x105D0;
        constexpr uint64_t DefectTableApply = 0x105D8;
        constexpr uint64_t UserSetFeatureEnable = 0x105E0;
        constexpr uint64_t UserSetSave = 0x105E8;
        constexpr uint64_t UserSetSelector = 0x105F0;
        constexpr uint64_t UserSetLoad = 0x105F8;
        constexpr uint64_t UserSetDefault = 0x10600;
        constexpr uint64_t SerialPortBaudRate = 0x10608;
        constexpr uint64_t SerialPortDataBits = 0x10610;
        constexpr uint64_t SerialPortParity = 0x10618;
        constexpr uint64_t SerialTransmitQueueMaxCharacterCount = 0x10620;
        constexpr uint64_t SerialReceiveQueueCurrentCharacterCount = 0x10628;
        constexpr uint64_t SerialPortSelector = 0x10630;
        constexpr uint64_t SerialPortStopBits = 0x10638;
        constexpr uint64_t SerialReceiveQueueClear = 0x10640;
        constexpr uint64_t SerialReceiveFramingErrorCount = 0x10648;
        constexpr uint64_t SerialTransmitQueueCurrentCharacterCount = 0x10650;
        constexpr uint64_t SerialReceiveParityErrorCount = 0x10658;
        constexpr uint64_t SerialPortSource = 0x10660;
        constexpr uint64_t SerialReceiveQueueMaxCharacterCount = 0x10668;
        constexpr uint64_t SequencerSetStart = 0x10670;
        constexpr uint64_t SequencerMode = 0x10678;
        constexpr uint64_t SequencerConfigurationValid = 0x10680;
        constexpr uint64_t SequencerSetValid = 0x10688;
        constexpr uint64_t SequencerSetSelector = 0x10690;
        constexpr uint64_t SequencerTriggerActivation = 0x10698;
        constexpr uint64_t SequencerConfigurationMode = 0x106A0;
        constexpr uint64_t SequencerSetSave = 0x106A8;
        constexpr uint64_t SequencerTriggerSource = 0x106B0;
        constexpr uint64_t SequencerSetActive = 0x106B8;
        constexpr uint64_t SequencerSetNext = 0x106C0;
        constexpr uint64_t SequencerSetLoad = 0x106C8;
        constexpr uint64_t SequencerPathSelector = 0x106D0;
        constexpr uint64_t SequencerFeatureEnable = 0x106D8;
        constexpr uint64_t TransferBlockCount = 0x106E0;
        constexpr uint64_t TransferStart = 0x106E8;
        constexpr uint64_t TransferQueueMaxBlockCount = 0x106F0;
        constexpr uint64_t TransferQueueCurrentBlockCount = 0x106F8;
        constexpr uint64_t TransferQueueMode = 0x10700;
        constexpr uint64_t TransferOperationMode = 0x10708;
        constexpr uint64_t TransferStop = 0x10710;
        constexpr uint64_t TransferQueueOverflowCount = 0x10718;
        constexpr uint64_t TransferControlMode = 0x10720;
        constexpr uint64_t ChunkBlackLevel = 0x10728;
        constexpr uint64_t ChunkFrameID = 0x10730;
        constexpr uint64_t ChunkSerialData = 0x20C00;
        constexpr uint32_t ChunkSerialData_Length = 256;
        constexpr uint64_t ChunkExposureTime = 0x10740;
        constexpr uint64_t ChunkSerialReceiveOverflow = 0x10748;
        constexpr uint64_t ChunkTimestamp = 0x10750;
        constexpr uint64_t ChunkModeActive = 0x10758;
        constexpr uint64_t ChunkExposureEndLineStatusAll = 0x10760;
        constexpr uint64_t ChunkGainSelector = 0x10768;
        constexpr uint64_t ChunkSelector = 0x10770;
        constexpr uint64_t ChunkBlackLevelSelector = 0x10778;
        constexpr uint64_t ChunkWidth = 0x10780;
        constexpr uint64_t ChunkImage = 0x10788;
        constexpr uint64_t ChunkHeight = 0x10790;
        constexpr uint64_t ChunkPixelFormat = 0x10798;
        constexpr uint64_t ChunkGain = 0x107A0;
        constexpr uint64_t ChunkSequencerSetActive = 0x107A8;
        constexpr uint64_t ChunkCRC = 0x107B0;
        constexpr uint64_t ChunkOffsetX = 0x107B8;
        constexpr uint64_t ChunkOffsetY = 0x107C0;
        constexpr uint64_t ChunkEnable = 0x107C8;
        constexpr uint64_t ChunkSerialDataLength = 0x107D0;
        constexpr uint64_t FileAccessOffset = 0x107D8;
        constexpr uint64_t FileAccessLength = 0x107E0;
        constexpr uint64_t FileOperationStatus = 0x107E8;
        constexpr uint64_t FileOperationExecute = 0x107F0;
        constexpr uint64_t FileOpenMode = 0x107F8;
        constexpr uint64_t FileOperationResult = 0x10800;
        constexpr uint64_t FileOperationSelector = 0x10808;
        constexpr uint64_t FileSelector = 0x10810;
        constexpr uint64_t FileSize = 0x10818;
        constexpr uint64_t BinningSelector = 0x10820;
        constexpr uint64_t PixelDynamicRangeMin = 0x10828;
        constexpr uint64_t PixelDynamicRangeMax = 0x10830;
        constexpr uint64_t OffsetY = 0x10838;
        constexpr uint64_t BinningHorizontal = 0x10840;
        constexpr uint64_t Width = 0x10848;
        constexpr uint64_t TestPatternGeneratorSelector = 0x10850;
        constexpr uint64_t CompressionRatio = 0x10858;
        constexpr uint64_t ReverseX = 0x10860;
        constexpr uint64_t ReverseY = 0x10868;
        constexpr uint64_t TestPattern = 0x10870;
        constexpr uint64_t PixelColorFilter = 0x10878;  // reserved: computed by the node map
        constexpr uint64_t WidthMax = 0x10880;  // reserved: computed by the node map
        constexpr uint64_t AdcBitDepth = 0x10888;
        constexpr uint64_t BinningVertical = 0x10890;
        constexpr uint64_t DecimationHorizontalMode = 0x10898;
        constexpr uint64_t BinningVerticalMode = 0x108A0;
        constexpr uint64_t OffsetX = 0x108A8;
        constexpr uint64_t HeightMax = 0x108B0;  // reserved: computed by the node map
        constexpr uint64_t DecimationHorizontal = 0x108B8;
        constexpr uint64_t PixelSize = 0x108C0;  // reserved: computed by the node map
        constexpr uint64_t SensorHeight = 0x108C8;
        constexpr uint64_t DecimationSelector = 0x108D0;
        constexpr uint64_t IspEnable = 0x108D8;
        constexpr uint64_t AdaptiveCompressionEnable = 0x108E0;
        constexpr uint64_t ImageCompressionMode = 0x108E8;
        constexpr uint64_t DecimationVertical = 0x108F0;
        constexpr uint64_t Height = 0x108F8;
        constexpr uint64_t BinningHorizontalMode = 0x10900;
        constexpr uint64_t PixelFormat = 0x10908;
        constexpr uint64_t SensorWidth = 0x10910;
        constexpr uint64_t DecimationVerticalMode = 0x10918;
        constexpr uint64_t TestEventGenerate = 0x10920;
        constexpr uint64_t TriggerEventTest = 0x10928;
        constexpr uint64_t GuiXmlManifestAddress = 0x10930;
        constexpr uint64_t Test0001 = 0x10938;
        constexpr uint64_t V3_3Enable = 0x10940;
        constexpr uint64_t LineMode = 0x10948;
        constexpr uint64_t LineSource = 0x10950;
        constexpr uint64_t LineInputFilterSelector = 0x10958;
        constexpr uint64_t UserOutputValue = 0x10960;
        constexpr uint64_t UserOutputValueAll = 0x10968;
        constexpr uint64_t UserOutputSelector = 0x10970;
        constexpr uint64_t LineStatus = 0x10978;
        constexpr uint64_t LineFormat = 0x10980;
        constexpr uint64_t LineStatusAll = 0x10988;
        constexpr uint64_t LineSelector = 0x10990;
        constexpr uint64_t ExposureActiveMode = 0x10998;
        constexpr uint64_t LineInverter = 0x109A0;
        constexpr uint64_t LineFilterWidth = 0x109A8;
        constexpr uint64_t CounterTriggerActivation = 0x109B0;
        constexpr uint64_t CounterValue = 0x109B8;
        constexpr uint64_t CounterSelector = 0x109C0;
        constexpr uint64_t CounterValueAtReset = 0x109C8;
        constexpr uint64_t CounterStatus = 0x109D0;
        constexpr uint64_t CounterTriggerSource = 0x109D8;
        constexpr uint64_t CounterDelay = 0x109E0;
        constexpr uint64_t CounterResetSource = 0x109E8;
        constexpr uint64_t CounterEventSource = 0x109F0;
        constexpr uint64_t CounterEventActivation = 0x109F8;
        constexpr uint64_t CounterDuration = 0x10A00;
        constexpr uint64_t CounterResetActivation = 0x10A08;
        constexpr uint64_t DeviceType = 0x10A10;
        constexpr uint64_t DeviceFamilyName = 0x20D00;
        constexpr uint32_t DeviceFamilyName_Length = 64;
        constexpr uint64_t DeviceSFNCVersionMajor = 0x10A20;
        constexpr uint64_t DeviceSFNCVersionMinor = 0x10A28;
        constexpr uint64_t DeviceSFNCVersionSubMinor = 0x10A30;
        constexpr uint64_t DeviceManifestEntrySelector = 0x10A38;
        constexpr uint64_t DeviceManifestXMLMajorVersion = 0x10A40;
        constexpr uint64_t DeviceManifestXMLMinorVersion = 0x10A48;
        constexpr uint64_t DeviceManifestXMLSubMinorVersion = 0x10A50;
        constexpr uint64_t DeviceManifestSchemaMajorVersion = 0x10A58;
        constexpr uint64_t DeviceManifestSchemaMinorVersion = 0x10A60;
        constexpr uint64_t DeviceManifestPrimaryURL = 0x20E00;
        constexpr uint32_t DeviceManifestPrimaryURL_Length = 256;
        constexpr uint64_t DeviceManifestSecondaryURL = 0x20F00;
        constexpr uint32_t DeviceManifestSecondaryURL_Length = 256;
        constexpr uint64_t DeviceTLVersionSubMinor = 0x10A78;
        constexpr uint64_t DeviceGenCPVersionMajor = 0x10A80;
        constexpr uint64_t DeviceGenCPVersionMinor = 0x10A88;
        constexpr uint64_t DeviceConnectionSelector = 0x10A90;
        constexpr uint64_t DeviceConnectionSpeed = 0x10A98;
        constexpr uint64_t DeviceConnectionStatus = 0x10AA0;
        constexpr uint64_t DeviceLinkSelector = 0x10AA8;
        constexpr uint64_t DeviceLinkThroughputLimitMode = 0x10AB0;
        constexpr uint64_t DeviceLinkConnectionCount = 0x10AB8;
        constexpr uint64_t DeviceLinkHeartbeatMode = 0x10AC0;
        constexpr uint64_t DeviceLinkHeartbeatTimeout = 0x10AC8;
        constexpr uint64_t DeviceLinkCommandTimeout = 0x10AD0;
        constexpr uint64_t DeviceStreamChannelSelector = 0x10AD8;
        constexpr uint64_t DeviceStreamChannelType = 0x10AE0;
        constexpr uint64_t DeviceStreamChannelLink = 0x10AE8;
        constexpr uint64_t DeviceStreamChannelEndianness = 0x10AF0;
        constexpr uint64_t DeviceStreamChannelPacketSize = 0x10AF8;
        constexpr uint64_t DeviceFeaturePersistenceStart = 0x10B00;
        constexpr uint64_t DeviceFeaturePersistenceEnd = 0x10B08;
        constexpr uint64_t DeviceRegistersStreamingStart = 0x10B10;
        constexpr uint64_t DeviceRegistersStreamingEnd = 0x10B18;
        constexpr uint64_t DeviceRegistersCheck = 0x10B20;
        constexpr uint64_t DeviceRegistersValid = 0x10B28;
        constexpr uint64_t DeviceClockSelector = 0x10B30;
        constexpr uint64_t DeviceClockFrequency = 0x10B38;
        constexpr uint64_t DeviceSerialPortSelector = 0x10B40;
        constexpr uint64_t DeviceSerialPortBaudRate = 0x10B48;
        constexpr uint64_t Timestamp = 0x10B50;
        constexpr uint64_t SensorTaps = 0x10B58;
        constexpr uint64_t SensorDigitizationTaps = 0x10B60;
        constexpr uint64_t RegionSelector = 0x10B68;
        constexpr uint64_t RegionMode = 0x10B70;
        constexpr uint64_t RegionDestination = 0x10B78;
        constexpr uint64_t ImageComponentSelector = 0x10B80;
        constexpr uint64_t ImageComponentEnable = 0x10B88;
        constexpr uint64_t LinePitch = 0x10B90;
        constexpr uint64_t PixelFormatInfoSelector = 0x10B98;
        constexpr uint64_t PixelFormatInfoID = 0x10BA0;
        constexpr uint64_t Deinterlacing = 0x10BA8;
        constexpr uint64_t ImageCompressionRateOption = 0x10BB0;
        constexpr uint64_t ImageCompressionQuality = 0x10BB8;
        constexpr uint64_t ImageCompressionBitrate = 0x10BC0;
        constexpr uint64_t ImageCompressionJPEGFormatOption = 0x10BC8;
        constexpr uint64_t AcquisitionAbort = 0x10BD0;
        constexpr uint64_t AcquisitionArm = 0x10BD8;
        constexpr uint64_t AcquisitionStatusSelector = 0x10BE0;
        constexpr uint64_t AcquisitionStatus = 0x10BE8;
        constexpr uint64_t TriggerDivider = 0x10BF0;
        constexpr uint64_t TriggerMultiplier = 0x10BF8;
        constexpr uint64_t ExposureTimeMode = 0x10C00;
        constexpr uint64_t ExposureTimeSelector = 0x10C08;
        constexpr uint64_t GainAutoBalance = 0x10C10;
        constexpr uint64_t BlackLevelAuto = 0x10C18;
        constexpr uint64_t BlackLevelAutoBalance = 0x10C20;
        constexpr uint64_t WhiteClipSelector = 0x10C28;
        constexpr uint64_t WhiteClip = 0x10C30;
        constexpr uint64_t LUTValueAll = 0x40000;
        constexpr uint32_t LUTValueAll_Length = 16384;
        constexpr uint64_t UserOutputValueAllMask = 0x10C40;
        constexpr uint64_t CounterReset = 0x10C48;
        constexpr uint64_t TimerSelector = 0x10C50;
        constexpr uint64_t TimerDuration = 0x10C58;
        constexpr uint64_t TimerDelay = 0x10C60;
        constexpr uint64_t TimerReset = 0x10C68;
        constexpr uint64_t TimerValue = 0x10C70;
        constexpr uint64_t TimerStatus = 0x10C78;
        constexpr uint64_t TimerTriggerSource = 0x10C80;
        constexpr uint64_t TimerTriggerActivation = 0x10C88;
        constexpr uint64_t EncoderSelector = 0x10C90;
        constexpr uint64_t EncoderSourceA = 0x10C98;
        constexpr uint64_t EncoderSourceB = 0x10CA0;
        constexpr uint64_t EncoderMode = 0x10CA8;
        constexpr uint64_t EncoderDivider = 0x10CB0;
        constexpr uint64_t EncoderOutputMode = 0x10CB8;
        constexpr uint64_t EncoderStatus = 0x10CC0;
        constexpr uint64_t EncoderTimeout = 0x10CC8;
        constexpr uint64_t EncoderResetSource = 0x10CD0;
        constexpr uint64_t EncoderResetActivation = 0x10CD8;
        constexpr uint64_t EncoderReset = 0x10CE0;
        constexpr uint64_t EncoderValue = 0x10CE8;
        constexpr uint64_t EncoderValueAtReset = 0x10CF0;
        constexpr uint64_t SoftwareSignalSelector = 0x10CF8;
        constexpr uint64_t SoftwareSignalPulse = 0x10D00;
        constexpr uint64_t ActionUnconditionalMode = 0x10D08;
        constexpr uint64_t ActionDeviceKey = 0x10D10;
        constexpr uint64_t ActionQueueSize = 0x10D18;
        constexpr uint64_t ActionSelector = 0x10D20;
        constexpr uint64_t ActionGroupMask = 0x10D28;
        constexpr uint64_t ActionGroupKey = 0x10D30;
        constexpr uint64_t EventAcquisitionTrigger = 0x10D38;
        constexpr uint64_t EventAcquisitionTriggerTimestamp = 0x10D40;
        constexpr uint64_t EventAcquisitionTriggerFrameID = 0x10D48;
        constexpr uint64_t EventAcquisitionStart = 0x10D50;
        constexpr uint64_t EventAcquisitionStartTimestamp = 0x10D58;
        constexpr uint64_t EventAcquisitionStartFrameID = 0x10D60;
        constexpr uint64_t EventAcquisitionEnd = 0x10D68;
        constexpr uint64_t EventAcquisitionEndTimestamp = 0x10D70;
        constexpr uint64_t EventAcquisitionEndFrameID = 0x10D78;
        constexpr uint64_t EventAcquisitionTransferStart = 0x10D80;
        constexpr uint64_t EventAcquisitionTransferStartTimestamp = 0x10D88;
        constexpr uint64_t EventAcquisitionTransferStartFrameID = 0x10D90;
        constexpr uint64_t EventAcquisitionTransferEnd = 0x10D98;
        constexpr uint64_t EventAcquisitionTransferEndTimestamp = 0x10DA0;
        constexpr uint64_t EventAcquisitionTransferEndFrameID = 0x10DA8;
        constexpr uint64_t EventAcquisitionError = 0x10DB0;
        constexpr uint64_t EventAcquisitionErrorTimestamp = 0x10DB8;
        constexpr uint64_t EventAcquisitionErrorFrameID = 0x10DC0;
        constexpr uint64_t EventFrameTrigger = 0x10DC8;
        constexpr uint64_t EventFrameTriggerTimestamp = 0x10DD0;
        constexpr uint64_t EventFrameTriggerFrameID = 0x10DD8;
        constexpr uint64_t EventFrameStart = 0x10DE0;
        constexpr uint64_t EventFrameStartTimestamp = 0x10DE8;
        constexpr uint64_t EventFrameStartFrameID = 0x10DF0;
        constexpr uint64_t EventFrameEnd = 0x10DF8;
        constexpr uint64_t EventFrameEndTimestamp = 0x10E00;
        constexpr uint64_t EventFrameEndFrameID = 0x10E08;
        constexpr uint64_t EventFrameBurstStart = 0x10E10;
        constexpr uint64_t EventFrameBurstStartTimestamp = 0x10E18;
        constexpr uint64_t EventFrameBurstStartFrameID = 0x10E20;
        constexpr uint64_t EventFrameBurstEnd = 0x10E28;
        constexpr uint64_t EventFrameBurstEndTimestamp = 0x10E30;
        constexpr uint64_t EventFrameBurstEndFrameID = 0x10E38;
        constexpr uint64_t EventFrameTransferStart = 0x10E40;
        constexpr uint64_t EventFrameTransferStartTimestamp = 0x10E48;
        constexpr uint64_t EventFrameTransferStartFrameID = 0x10E50;
        constexpr uint64_t EventFrameTransferEnd = 0x10E58;
        constexpr uint64_t EventFrameTransferEndTimestamp = 0x10E60;
        constexpr uint64_t EventFrameTransferEndFrameID = 0x10E68;
        constexpr uint64_t EventExposureStart = 0x10E70;
        constexpr uint64_t EventExposureStartTimestamp = 0x10E78;
        constexpr uint64_t EventExposureStartFrameID = 0x10E80;
        constexpr uint64_t EventStream0TransferStart = 0x10E88;
        constexpr uint64_t EventStream0TransferStartTimestamp = 0x10E90;
        constexpr uint64_t EventStream0TransferStartFrameID = 0x10E98;
        constexpr uint64_t EventStream0TransferEnd = 0x10EA0;
        constexpr uint64_t EventStream0TransferEndTimestamp = 0x10EA8;
        constexpr uint64_t EventStream0TransferEndFrameID = 0x10EB0;
        constexpr uint64_t EventStream0TransferPause = 0x10EB8;
        constexpr uint64_t EventStream0TransferPauseTimestamp = 0x10EC0;
        constexpr uint64_t EventStream0TransferPauseFrameID = 0x10EC8;
        constexpr uint64_t EventStream0TransferResume = 0x10ED0;
        constexpr uint64_t EventStream0TransferResumeTimestamp = 0x10ED8;
        constexpr uint64_t EventStream0TransferResumeFrameID = 0x10EE0;
        constexpr uint64_t EventStream0TransferBlockStart = 0x10EE8;
        constexpr uint64_t EventStream0TransferBlockStartTimestamp = 0x10EF0;
        constexpr uint64_t EventStream0TransferBlockStartFrameID = 0x10EF8;
        constexpr uint64_t EventStream0TransferBlockEnd = 0x10F00;
        constexpr uint64_t EventStream0TransferBlockEndTimestamp = 0x10F08;
        constexpr uint64_t EventStream0TransferBlockEndFrameID = 0x10F10;
        constexpr uint64_t EventStream0TransferBlockTrigger = 0x10F18;
        constexpr uint64_t EventStream0TransferBlockTriggerTimestamp = 0x10F20;
        constexpr uint64_t EventStream0TransferBlockTriggerFrameID = 0x10F28;
        constexpr uint64_t EventStream0TransferBurstStart = 0x10F30;
        constexpr uint64_t EventStream0TransferBurstStartTimestamp = 0x10F38;
        constexpr uint64_t EventStream0TransferBurstStartFrameID = 0x10F40;
        constexpr uint64_t EventStream0TransferBurstEnd = 0x10F48;
        constexpr uint64_t EventStream0TransferBurstEndTimestamp = 0x10F50;
        constexpr uint64_t EventStream0TransferBurstEndFrameID = 0x10F58;
        constexpr uint64_t EventStream0TransferOverflow = 0x10F60;
        constexpr uint64_t EventStream0TransferOverflowTimestamp = 0x10F68;
        constexpr uint64_t EventStream0TransferOverflowFrameID = 0x10F70;
        constexpr uint64_t EventSequencerSetChange = 0x10F78;
        constexpr uint64_t EventSequencerSetChangeTimestamp = 0x10F80;
        constexpr uint64_t EventSequencerSetChangeFrameID = 0x10F88;
        constexpr uint64_t EventCounter0Start = 0x10F90;
        constexpr uint64_t EventCounter0StartTimestamp = 0x10F98;
        constexpr uint64_t EventCounter0StartFrameID = 0x10FA0;
        constexpr uint64_t EventCounter1Start = 0x10FA8;
        constexpr uint64_t EventCounter1StartTimestamp = 0x10FB0;
        constexpr uint64_t EventCounter1StartFrameID = 0x10FB8;
        constexpr uint64_t EventCounter0End = 0x10FC0;
        constexpr uint64_t EventCounter0EndTimestamp = 0x10FC8;
        constexpr uint64_t EventCounter0EndFrameID = 0x10FD0;
        constexpr uint64_t EventCounter1End = 0x10FD8;
        constexpr uint64_t EventCounter1EndTimestamp = 0x10FE0;
        constexpr uint64_t EventCounter1EndFrameID = 0x10FE8;
        constexpr uint64_t EventTimer0Start = 0x10FF0;
        constexpr uint64_t EventTimer0StartTimestamp = 0x10FF8;
        constexpr uint64_t EventTimer0StartFrameID = 0x11000;
        constexpr uint64_t EventTimer1Start = 0x11008;
        constexpr uint64_t EventTimer1StartTimestamp = 0x11010;
        constexpr uint64_t EventTimer1StartFrameID = 0x11018;
        constexpr uint64_t EventTimer0End = 0x11020;
        constexpr uint64_t EventTimer0EndTimestamp = 0x11028;
        constexpr uint64_t EventTimer0EndFrameID = 0x11030;
        constexpr uint64_t EventTimer1End = 0x11038;
        constexpr uint64_t EventTimer1EndTimestamp = 0x11040;
        constexpr uint64_t EventTimer1EndFrameID = 0x11048;
        constexpr uint64_t EventEncoder0Stopped = 0x11050;
        constexpr uint64_t EventEncoder0StoppedTimestamp = 0x11058;
        constexpr uint64_t EventEncoder0StoppedFrameID = 0x11060;
        constexpr uint64_t EventEncoder1Stopped = 0x11068;
        constexpr uint64_t EventEncoder1StoppedTimestamp = 0x11070;
        constexpr uint64_t EventEncoder1StoppedFrameID = 0x11078;
        constexpr uint64_t EventEncoder0Restarted = 0x11080;
        constexpr uint64_t EventEncoder0RestartedTimestamp = 0x11088;
        constexpr uint64_t EventEncoder0RestartedFrameID = 0x11090;
        constexpr uint64_t EventEncoder1Restarted = 0x11098;
        constexpr uint64_t EventEncoder1RestartedTimestamp = 0x110A0;
        constexpr uint64_t EventEncoder1RestartedFrameID = 0x110A8;
        constexpr uint64_t EventLine0RisingEdge = 0x110B0;
        constexpr uint64_t EventLine0RisingEdgeTimestamp = 0x110B8;
        constexpr uint64_t EventLine0RisingEdgeFrameID = 0x110C0;
        constexpr uint64_t EventLine1RisingEdge = 0x110C8;
        constexpr uint64_t EventLine1RisingEdgeTimestamp = 0x110D0;
        constexpr uint64_t EventLine1RisingEdgeFrameID = 0x110D8;
        constexpr uint64_t EventLine0FallingEdge = 0x110E0;
        constexpr uint64_t EventLine0FallingEdgeTimestamp = 0x110E8;
        constexpr uint64_t EventLine0FallingEdgeFrameID = 0x110F0;
        constexpr uint64_t EventLine1FallingEdge = 0x110F8;
        constexpr uint64_t EventLine1FallingEdgeTimestamp = 0x11100;
        constexpr uint64_t EventLine1FallingEdgeFrameID = 0x11108;
        constexpr uint64_t EventLine0AnyEdge = 0x11110;
        constexpr uint64_t EventLine0AnyEdgeTimestamp = 0x11118;
        constexpr uint64_t EventLine0AnyEdgeFrameID = 0x11120;
        constexpr uint64_t EventLine1AnyEdge = 0x11128;
        constexpr uint64_t EventLine1AnyEdgeTimestamp = 0x11130;
        constexpr uint64_t EventLine1AnyEdgeFrameID = 0x11138;
        constexpr uint64_t EventLinkTrigger0 = 0x11140;
        constexpr uint64_t EventLinkTrigger0Timestamp = 0x11148;
        constexpr uint64_t EventLinkTrigger0FrameID = 0x11150;
        constexpr uint64_t EventLinkTrigger1 = 0x11158;
        constexpr uint64_t EventLinkTrigger1Timestamp = 0x11160;
        constexpr uint64_t EventLinkTrigger1FrameID = 0x11168;
        constexpr uint64_t EventActionLate = 0x11170;
        constexpr uint64_t EventActionLateTimestamp = 0x11178;
        constexpr uint64_t EventActionLateFrameID = 0x11180;
        constexpr uint64_t EventLinkSpeedChange = 0x11188;
        constexpr uint64_t EventLinkSpeedChangeTimestamp = 0x11190;
        constexpr uint64_t EventLinkSpeedChangeFrameID = 0x11198;
        constexpr uint64_t FileAccessBuffer = 0x50000;
        constexpr uint32_t FileAccessBuffer_Length = 1024;
        constexpr uint64_t SourceCount = 0x111A8;
        constexpr uint64_t SourceSelector = 0x111B0;
        constexpr uint64_t TransferSelector = 0x111B8;
        constexpr uint64_t TransferBurstCount = 0x111C0;
        constexpr uint64_t TransferAbort = 0x111C8;
        constexpr uint64_t TransferPause = 0x111D0;
        constexpr uint64_t TransferResume = 0x111D8;
        constexpr uint64_t TransferTriggerSelector = 0x111E0;
        constexpr uint64_t TransferTriggerMode = 0x111E8;
        constexpr uint64_t TransferTriggerSource = 0x111F0;
        constexpr uint64_t TransferTriggerActivation = 0x111F8;
        constexpr uint64_t TransferStatusSelector = 0x11200;
        constexpr uint64_t TransferStatus = 0x11208;
        constexpr uint64_t TransferComponentSelector = 0x11210;
        constexpr uint64_t TransferStreamChannel = 0x11218;
        constexpr uint64_t Scan3dDistanceUnit = 0x11220;
        constexpr uint64_t Scan3dCoordinateSystem = 0x11228;
        constexpr uint64_t Scan3dOutputMode = 0x11230;
        constexpr uint64_t Scan3dCoordinateSystemReference = 0x11238;
        constexpr uint64_t Scan3dCoordinateSelector = 0x11240;
        constexpr uint64_t Scan3dCoordinateScale = 0x11248;
        constexpr uint64_t Scan3dCoordinateOffset = 0x11250;
        constexpr uint64_t Scan3dInvalidDataFlag = 0x11258;
        constexpr uint64_t Scan3dInvalidDataValue = 0x11260;
        constexpr uint64_t Scan3dAxisMin = 0x11268;
        constexpr uint64_t Scan3dAxisMax = 0x11270;
        constexpr uint64_t Scan3dCoordinateTransformSelector = 0x11278;
        constexpr uint64_t Scan3dTransformValue = 0x11280;
        constexpr uint64_t Scan3dCoordinateReferenceSelector = 0x11288;
        constexpr uint64_t Scan3dCoordinateReferenceValue = 0x11290;
        constexpr uint64_t ChunkPartSelector = 0x11298;
        constexpr uint64_t ChunkImageComponent = 0x112A0;
        constexpr uint64_t ChunkPixelDynamicRangeMin = 0x112A8;
        constexpr uint64_t ChunkPixelDynamicRangeMax = 0x112B0;
        constexpr uint64_t ChunkTimestampLatchValue = 0x112B8;
        constexpr uint64_t ChunkLineStatusAll = 0x112C0;
        constexpr uint64_t ChunkCounterSelector = 0x112C8;
        constexpr uint64_t ChunkCounterValue = 0x112D0;
        constexpr uint64_t ChunkTimerSelector = 0x112D8;
        constexpr uint64_t ChunkTimerValue = 0x112E0;
        constexpr uint64_t ChunkEncoderSelector = 0x112E8;
        constexpr uint64_t ChunkScanLineSelector = 0x112F0;
        constexpr uint64_t ChunkEncoderValue = 0x112F8;
        constexpr uint64_t ChunkEncoderStatus = 0x11300;
        constexpr uint64_t ChunkExposureTimeSelector = 0x11308;
        constexpr uint64_t ChunkLinePitch = 0x11310;
        constexpr uint64_t ChunkSourceID = 0x11318;
        constexpr uint64_t ChunkRegionID = 0x11320;
        constexpr uint64_t ChunkTransferBlockID = 0x11328;
        constexpr uint64_t ChunkTransferStreamID = 0x11330;
        constexpr uint64_t ChunkTransferQueueCurrentBlockCount = 0x11338;
        constexpr uint64_t ChunkStreamChannelID = 0x11340;
        constexpr uint64_t ChunkScan3dDistanceUnit = 0x11348;
        constexpr uint64_t ChunkScan3dOutputMode = 0x11350;
        constexpr uint64_t ChunkScan3dCoordinateSystem = 0x11358;
        constexpr uint64_t ChunkScan3dCoordinateSystemReference = 0x11360;
        constexpr uint64_t ChunkScan3dCoordinateSelector = 0x11368;
        constexpr uint64_t ChunkScan3dCoordinateScale = 0x11370;
        constexpr uint64_t ChunkScan3dCoordinateOffset = 0x11378;
        constexpr uint64_t ChunkScan3dInvalidDataFlag = 0x11380;
        constexpr uint64_t ChunkScan3dInvalidDataValue = 0x11388;
        constexpr uint64_t ChunkScan3dAxisMin = 0x11390;
        constexpr uint64_t ChunkScan3dAxisMax = 0x11398;
        constexpr uint64_t ChunkScan3dCoordinateTransformSelector = 0x113A0;
        constexpr uint64_t ChunkScan3dTransformValue = 0x113A8;
        constexpr uint64_t ChunkScan3dCoordinateReferenceSelector = 0x113B0;
        constexpr uint64_t ChunkScan3dCoordinateReferenceValue = 0x113B8;
        constexpr uint64_t TestPendingAck = 0x113C0;
        constexpr uint64_t DeviceTapGeometry = 0x113C8;
        constexpr uint64_t GevPhysicalLinkConfiguration = 0x113D0;
        constexpr uint64_t GevCurrentPhysicalLinkConfiguration = 0x113D8;
        constexpr uint64_t GevActiveLinkCount = 0x113E0;
        constexpr uint64_t GevPAUSEFrameReception = 0x113E8;
        constexpr uint64_t GevPAUSEFrameTransmission = 0x113F0;
        constexpr uint64_t GevIPConfigurationStatus = 0x113F8;
        constexpr uint64_t GevDiscoveryAckDelay = 0x11400;
        constexpr uint64_t GevGVCPExtendedStatusCodesSelector = 0x11408;
        constexpr uint64_t GevGVCPExtendedStatusCodes = 0x11410;
        constexpr uint64_t GevPrimaryApplicationSwitchoverKey = 0x11418;
        constexpr uint64_t GevGVSPExtendedIDMode = 0x11420;
        constexpr uint64_t GevPrimaryApplicationSocket = 0x11428;
        constexpr uint64_t GevPrimaryApplicationIPAddress = 0x11430;
        constexpr uint64_t GevSCCFGPacketResendDestination = 0x11438;
        constexpr uint64_t GevSCCFGAllInTransmission = 0x11440;
        constexpr uint64_t GevSCZoneCount = 0x11448;
        constexpr uint64_t GevSCZoneDirectionAll = 0x11450;
        constexpr uint64_t GevSCZoneConfigurationLock = 0x11458;
        constexpr uint64_t aPAUSEMACCtrlFramesTransmitted = 0x11460;
        constexpr uint64_t aPAUSEMACCtrlFramesReceived = 0x11468;
        constexpr uint64_t ClConfiguration = 0x11470;
        constexpr uint64_t ClTimeSlotsCount = 0x11478;
        constexpr uint64_t CxpLinkConfigurationStatus = 0x11480;
        constexpr uint64_t CxpLinkConfigurationPreferred = 0x11488;
        constexpr uint64_t CxpLinkConfiguration = 0x11490;
        constexpr uint64_t CxpConnectionSelector = 0x11498;
        constexpr uint64_t CxpConnectionTestMode = 0x114A0;
        constexpr uint64_t CxpConnectionTestErrorCount = 0x114A8;
        constexpr uint64_t CxpConnectionTestPacketCount = 0x114B0;
        constexpr uint64_t CxpPoCxpAuto = 0x114B8;
        constexpr uint64_t CxpPoCxpTurnOff = 0x114C0;
        constexpr uint64_t CxpPoCxpTripReset = 0x114C8;
        constexpr uint64_t CxpPoCxpStatus = 0x114D0;
        constexpr uint64_t ChunkInferenceFrameId = 0x114D8;
        constexpr uint64_t ChunkInferenceResult = 0x114E0;
        constexpr uint64_t ChunkInferenceConfidence = 0x114E8;
        constexpr uint64_t ChunkInferenceBoundingBoxResult = 0x60000;
        constexpr uint32_t ChunkInferenceBoundingBoxResult_Length = 1024;
    } // namespace CameraRegisters

    /** Registers of the transport layer's system module (TLSystem.xml). */
    namespace SystemRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;
        /** Highest valid InterfaceSelector value (interface count - 1), kept by the transport layer. */
        constexpr uint64_t InterfaceSelectorMax = 0x100;

        constexpr uint64_t EnumerateGEVInterfaces = 0x1000;
        constexpr uint64_t TLID = 0x8000;
        constexpr uint32_t TLID_Length = 64;
        constexpr uint64_t TLVendorName = 0x8100;
        constexpr uint32_t TLVendorName_Length = 64;
        constexpr uint64_t TLModelName = 0x8200;
        constexpr uint32_t TLModelName_Length = 64;
        constexpr uint64_t TLVersion = 0x8300;
        constexpr uint32_t TLVersion_Length = 64;
        constexpr uint64_t TLFileName = 0x8400;
        constexpr uint32_t TLFileName_Length = 64;
        constexpr uint64_t TLDisplayName = 0x8500;
        constexpr uint32_t TLDisplayName_Length = 64;
        constexpr uint64_t TLPath = 0x8600;
        constexpr uint32_t TLPath_Length = 64;
        constexpr uint64_t TLType = 0x1040;
        constexpr uint64_t GenTLVersionMajor = 0x1048;
        constexpr uint64_t GenTLVersionMinor = 0x1050;
        constexpr uint64_t GenTLSFNCVersionMajor = 0x1058;
        constexpr uint64_t GenTLSFNCVersionMinor = 0x1060;
        constexpr uint64_t GenTLSFNCVersionSubMinor = 0x1068;
        constexpr uint64_t GevVersionMajor = 0x1070;
        constexpr uint64_t GevVersionMinor = 0x1078;
        constexpr uint64_t InterfaceUpdateList = 0x1080;
        constexpr uint64_t InterfaceSelector = 0x1088;
        constexpr uint64_t InterfaceID = 0x8700;
        constexpr uint32_t InterfaceID_Length = 64;
        constexpr uint64_t InterfaceDisplayName = 0x8800;
        constexpr uint32_t InterfaceDisplayName_Length = 64;
        constexpr uint64_t GevInterfaceMACAddress = 0x10A0;
        constexpr uint64_t GevInterfaceDefaultIPAddress = 0x10A8;
        constexpr uint64_t GevInterfaceDefaultSubnetMask = 0x10B0;
        constexpr uint64_t GevInterfaceDefaultGateway = 0x10B8;
    } // namespace SystemRegisters

    /** Registers of an interface module (TLInterface.xml). */
    namespace InterfaceRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;

        constexpr uint64_t InterfaceID = 0x8000;
        constexpr uint32_t InterfaceID_Length = 64;
        constexpr uint64_t InterfaceDisplayName = 0x8100;
        constexpr uint32_t InterfaceDisplayName_Length = 64;
        constexpr uint64_t InterfaceType = 0x1010;
        constexpr uint64_t GevInterfaceGatewaySelector = 0x1018;
        constexpr uint64_t GevInterfaceGateway = 0x1020;
        constexpr uint64_t GevInterfaceMACAddress = 0x1028;
        constexpr uint64_t GevInterfaceSubnetSelector = 0x1030;
        constexpr uint64_t GevInterfaceSubnetIPAddress = 0x1038;
        constexpr uint64_t GevInterfaceSubnetMask = 0x1040;
        constexpr uint64_t GevInterfaceTransmitLinkSpeed = 0x1048;
        constexpr uint64_t GevInterfaceReceiveLinkSpeed = 0x1050;
        constexpr uint64_t GevInterfaceMTU = 0x1058;
        constexpr uint64_t POEStatus = 0x1060;
        constexpr uint64_t FilterDriverStatus = 0x1068;
        constexpr uint64_t GevActionDeviceKey = 0x1070;
        constexpr uint64_t GevActionGroupKey = 0x1078;
        constexpr uint64_t GevActionGroupMask = 0x1080;
        constexpr uint64_t GevActionTime = 0x1088;
        constexpr uint64_t ActionCommand = 0x1090;
        constexpr uint64_t DeviceUnlock = 0x8200;
        constexpr uint32_t DeviceUnlock_Length = 64;
        constexpr uint64_t DeviceUpdateList = 0x10A0;
        constexpr uint64_t DeviceCount = 0x10A8;
        constexpr uint64_t DeviceSelector = 0x10B0;
        constexpr uint64_t DeviceID = 0x8300;
        constexpr uint32_t DeviceID_Length = 64;
        constexpr uint64_t DeviceVendorName = 0x8400;
        constexpr uint32_t DeviceVendorName_Length = 64;
        constexpr uint64_t DeviceModelName = 0x8500;
        constexpr uint32_t DeviceModelName_Length = 64;
        constexpr uint64_t DeviceSerialNumber = 0x8600;
        constexpr uint32_t DeviceSerialNumber_Length = 64;
        constexpr uint64_t DeviceAccessStatus = 0x10D8;
        constexpr uint64_t GevDeviceIPAddress = 0x10E0;
        constexpr uint64_t GevDeviceSubnetMask = 0x10E8;
        constexpr uint64_t GevDeviceGateway = 0x10F0;
        constexpr uint64_t GevDeviceMACAddress = 0x10F8;
        constexpr uint64_t IncompatibleDeviceCount = 0x1100;
        constexpr uint64_t IncompatibleDeviceSelector = 0x1108;
        constexpr uint64_t IncompatibleDeviceID = 0x8700;
        constexpr uint32_t IncompatibleDeviceID_Length = 64;
        constexpr uint64_t IncompatibleDeviceVendorName = 0x8800;
        constexpr uint32_t IncompatibleDeviceVendorName_Length = 64;
        constexpr uint64_t IncompatibleDeviceModelName = 0x8900;
        constexpr uint32_t IncompatibleDeviceModelName_Length = 64;
        constexpr uint64_t IncompatibleGevDeviceIPAddress = 0x1128;
        constexpr uint64_t IncompatibleGevDeviceSubnetMask = 0x1130;
        constexpr uint64_t IncompatibleGevDeviceMACAddress = 0x1138;
        constexpr uint64_t GevDeviceForceIP = 0x1140;
        constexpr uint64_t GevDeviceForceIPAddress = 0x1148;
        constexpr uint64_t GevDeviceForceSubnetMask = 0x1150;
        constexpr uint64_t GevDeviceForceGateway = 0x1158;
        constexpr uint64_t GevDeviceAutoForceIP = 0x1160;
        constexpr uint64_t HostAdapterName = 0x8A00;
        constexpr uint32_t HostAdapterName_Length = 64;
        constexpr uint64_t HostAdapterVendor = 0x8B00;
        constexpr uint32_t HostAdapterVendor_Length = 64;
        constexpr uint64_t HostAdapterDriverVersion = 0x8C00;
        constexpr uint32_t HostAdapterDriverVersion_Length = 64;
    } // namespace InterfaceRegisters

    /** Registers of a device module (TLDevice.xml). */
    namespace DeviceRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;

        constexpr uint64_t DeviceID = 0x8000;
        constexpr uint32_t DeviceID_Length = 64;
        constexpr uint64_t DeviceSerialNumber = 0x8100;
        constexpr uint32_t DeviceSerialNumber_Length = 64;
        constexpr uint64_t DeviceVendorName = 0x8200;
        constexpr uint32_t DeviceVendorName_Length = 64;
        constexpr uint64_t DeviceModelName = 0x8300;
        constexpr uint32_t DeviceModelName_Length = 64;
        constexpr uint64_t DeviceType = 0x1020;
        constexpr uint64_t DeviceDisplayName = 0x8400;
        constexpr uint32_t DeviceDisplayName_Length = 64;
        constexpr uint64_t DeviceAccessStatus = 0x1030;
        constexpr uint64_t DeviceVersion = 0x8500;
        constexpr uint32_t DeviceVersion_Length = 64;
        constexpr uint64_t DeviceUserID = 0x8600;
        constexpr uint32_t DeviceUserID_Length = 64;
        constexpr uint64_t DeviceDriverVersion = 0x8700;
        constexpr uint32_t DeviceDriverVersion_Length = 64;
        constexpr uint64_t DeviceIsUpdater = 0x1050;
        constexpr uint64_t GevCCP = 0x1058;
        constexpr uint64_t GUIXMLLocation = 0x1060;
        constexpr uint64_t GUIXMLPath = 0x8800;
        constexpr uint32_t GUIXMLPath_Length = 256;
        constexpr uint64_t GenICamXMLLocation = 0x1070;
        constexpr uint64_t GenICamXMLPath = 0x8900;
        constexpr uint32_t GenICamXMLPath_Length = 256;
        constexpr uint64_t GevDeviceIPAddress = 0x1080;
        constexpr uint64_t GevDeviceSubnetMask = 0x1088;
        constexpr uint64_t GevDeviceMACAddress = 0x1090;
        constexpr uint64_t GevDeviceGateway = 0x1098;
        constexpr uint64_t DeviceLinkSpeed = 0x10A0;
        constexpr uint64_t GevVersionMajor = 0x10A8;
        constexpr uint64_t GevVersionMinor = 0x10B0;
        constexpr uint64_t GevDeviceModeIsBigEndian = 0x10B8;
        constexpr uint64_t GevDeviceReadAndWriteTimeout = 0x10C0;
        constexpr uint64_t GevDeviceMaximumRetryCount = 0x10C8;
        constexpr uint64_t GevDevicePort = 0x10D0;
        constexpr uint64_t GevDeviceDiscoverMaximumPacketSize = 0x10D8;
        constexpr uint64_t GevDeviceMaximumPacketSize = 0x10E0;
        constexpr uint64_t GevDeviceIsWrongSubnet = 0x10E8;
        constexpr uint64_t GevDeviceAutoForceIP = 0x10F0;
        constexpr uint64_t GevDeviceForceIP = 0x10F8;
        constexpr uint64_t GevDeviceForceIPAddress = 0x1100;
        constexpr uint64_t GevDeviceForceSubnetMask = 0x1108;
        constexpr uint64_t GevDeviceForceGateway = 0x1110;
        constexpr uint64_t DeviceMulticastMonitorMode = 0x1118;
        constexpr uint64_t DeviceEndianessMechanism = 0x1120;
        constexpr uint64_t DeviceInstanceId = 0x8A00;
        constexpr uint32_t DeviceInstanceId_Length = 64;
        constexpr uint64_t DeviceLocation = 0x8B00;
        constexpr uint32_t DeviceLocation_Length = 64;
        constexpr uint64_t DeviceCurrentSpeed = 0x1138;
        constexpr uint64_t DeviceU3VProtocol = 0x1140;
    } // namespace DeviceRegisters

    /** Registers of a stream module (TLStream.xml). */
    namespace StreamRegisters
    {
        constexpr uint64_t kFeatureBase = 0x1000;
        constexpr uint64_t kStringBase = 0x8000;
        constexpr uint64_t kStringSlotSize = 0x100;

        constexpr uint64_t StreamID = 0x8000;
        constexpr uint32_t StreamID_Length = 64;
        constexpr uint64_t StreamType = 0x1008;
        constexpr uint64_t StreamBufferCountManual = 0x1010;
        constexpr uint64_t StreamBufferCountResult = 0x1018;
        constexpr uint64_t StreamBufferCountMax = 0x1020;
        constexpr uint64_t StreamBufferCountMode = 0x1028;
        constexpr uint64_t StreamBufferHandlingMode = 0x1030;
        constexpr uint64_t StreamAnnounceBufferMinimum = 0x1038;
        constexpr uint64_t StreamAnnouncedBufferCount = 0x1040;
        constexpr uint64_t StreamStartedFrameCount = 0x1048;
        constexpr uint64_t StreamDeliveredFrameCount = 0x1050;
        constexpr uint64_t StreamLostFrameCount = 0x1058;
        constexpr uint64_t StreamInputBufferCount = 0x1060;
        constexpr uint64_t StreamOutputBufferCount = 0x1068;
        constexpr uint64_t StreamCRCCheckEnable = 0x1070;
        constexpr uint64_t GevPacketResendMode = 0x1078;
        constexpr uint64_t GevMaximumNumberResendRequests = 0x1080;
        constexpr uint64_t GevPacketResendTimeout = 0x1088;
        constexpr uint64_t StreamIsGrabbing = 0x1090;
        constexpr uint64_t StreamChunkCountMaximum = 0x1098;
        constexpr uint64_t StreamBufferAlignment = 0x10A0;
        constexpr uint64_t GevTotalPacketCount = 0x10A8;
        constexpr uint64_t GevFailedPacketCount = 0x10B0;
        constexpr uint64_t GevResendPacketCount = 0x10B8;
        constexpr uint64_t StreamFailedBufferCount = 0x10C0;
        constexpr uint64_t GevResendRequestCount = 0x10C8;
        constexpr uint64_t StreamBlockTransferSize = 0x10D0;
    } // namespace StreamRegisters

    /**
     * Formulas of the computed camera features, as the description states them:
     *   WidthMax  = SensorWidth / BinningHorizontal / DecimationHorizontal, rounded down to a multiple of 4
     *   HeightMax = SensorHeight / BinningVertical / DecimationVertical, rounded down to a multiple of 2
     *   Width <= WidthMax - OffsetX, Height <= HeightMax - OffsetY
     *   PayloadSize = (Width * Height * BitsPerPixel(PixelFormat) + 7) / 8
     *                 + (ChunkModeActive ? kChunkDataSize : 0)
     *   AcquisitionResultingFrameRate = min(AcquisitionFrameRate if AcquisitionFrameRateEnable,
     *                                       1e6 / ExposureTime, kMaxFrameRate)
     * The camera implements the pixel formats listed by SimPixelFormats(); the
     * other PixelFormat entries exist but are not implemented.
     */
    struct SimPixelFormat
    {
        const char* name;     //!< symbolic name of the PixelFormat entry
        int64_t value;        //!< the entry's value
        int64_t bitsPerPixel; //!< bits per pixel in the payload
    };
    const std::vector<SimPixelFormat>& SimPixelFormats();
} // namespace Sim
} // namespace Corvantis

#endif // CORVANTIS_SIM_REGISTERMAP_H
