// The names of the entries of every camera and transport-layer feature
// enumeration: value i of <Feature>Enums (or <Feature>Enum) stands for the entry
// whose symbolic name is the i-th one below, the enumerator's name after its
// feature prefix.
#include "genapi_enumt/EnumTables.h"

#include <cstring>

#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenApi
{
namespace EnumTables
{
    namespace
    {
        // Position gives the value in all the arrays below, so inserting or reordering a name
        // changes the values of the names after it. The lengths are not taken from the arrays:
        // each is written by hand in kTables, and a new name needs its count raised there as well.
        const char* const kLUTSelectorEnums[] = {"LUT1"};
        // Timed is 0 and TriggerWidth is 1.
        const char* const kExposureModeEnums[] = {"Timed", "TriggerWidth"};
        // Continuous comes first here, so a value of 0 means free-running acquisition and
        // SingleFrame is 1.
        const char* const kAcquisitionModeEnums[] = {"Continuous", "SingleFrame", "MultiFrame"};
        // There is no Off entry; 0 is Software. Line n has value n + 1, so Line0 is 1 and Line3 is
        // 4. Positions 1 to 14 agree with the logic block input and counter trigger sources, but
        // 15 is Action0 here and ExposureStart there.
        const char* const kTriggerSourceEnums[] = {"Software", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Start", "Counter1Start", "Counter0End", "Counter1End", "LogicBlock0", "LogicBlock1", "Action0"};
        // Levels come before edges: LevelLow is 0 and RisingEdge is 3. The sequencer, timer,
        // encoder and transfer activation tables start with RisingEdge at 0 and end with LevelLow
        // at 4, so a number must not be carried from one group to the other.
        const char* const kTriggerActivationEnums[] = {"LevelLow", "LevelHigh", "FallingEdge", "RisingEdge", "AnyEdge"};
        // GlobalReset comes after Rolling, so the two global variants are 0 and 2 and not
        // neighbours.
        const char* const kSensorShutterModeEnums[] = {"Global", "Rolling", "GlobalReset"};
        // Off is 0 and On is 1, so the value reads like a boolean. EventNotification and the two
        // device link modes have the opposite order.
        const char* const kTriggerModeEnums[] = {"Off", "On"};
        // Off is 0, so a nonzero value means that some overlap is allowed: ReadOut is 1 and
        // PreviousFrame is 2.
        const char* const kTriggerOverlapEnums[] = {"Off", "ReadOut", "PreviousFrame"};
        // FrameBurstStart is last at 2, after FrameStart at 1, although a burst encloses its
        // frames; the order is not one of nesting.
        const char* const kTriggerSelectorEnums[] = {"AcquisitionStart", "FrameStart", "FrameBurstStart"};
        // Off, Once and Continuous are 0, 1 and 2. The white balance, gain, gain balance and black
        // level automatic modes use the same three positions, so the numbers agree among them.
        const char* const kExposureAutoEnums[] = {"Off", "Once", "Continuous"};
        // Error is 0, so a zero value names a real event and cannot serve as "no event".
        const char* const kEventSelectorEnums[] = {"Error", "ExposureEnd", "SerialPortReceive"};
        // On is 0 and Off is 1. Code that converts a bool to this enumeration by a plain cast
        // would turn notification off when asked to turn it on.
        const char* const kEventNotificationEnums[] = {"On", "Off"};
        // The value equals the block number, unlike in the source tables, where LogicBlock0 stands
        // behind the lines, outputs and counters.
        const char* const kLogicBlockSelectorEnums[] = {"LogicBlock0", "LogicBlock1"};
        // Same names and positions as TriggerActivation, so values agree between the two.
        const char* const kLogicBlockLUTInputActivationEnums[] = {"LevelLow", "LevelHigh", "FallingEdge", "RisingEdge", "AnyEdge"};
        // The value equals the input number: Input2 is 2.
        const char* const kLogicBlockLUTInputSelectorEnums[] = {"Input0", "Input1", "Input2", "Input3"};
        // Zero takes position 0, where the counter source tables have Off. From Line0 at 1 to
        // FrameTriggerWait at 17 the positions match CounterTriggerSource; AcquisitionActive at 18
        // has no counterpart there.
        const char* const kLogicBlockLUTInputSourceEnums[] = {"Zero", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Start", "Counter1Start", "Counter0End", "Counter1End", "LogicBlock0", "LogicBlock1", "ExposureStart", "ExposureEnd", "FrameTriggerWait", "AcquisitionActive"};
        // Value is 0 and Enable is 1; the two names pick which table of the logic block is
        // addressed.
        const char* const kLogicBlockLUTSelectorEnums[] = {"Value", "Enable"};
        // RGBtoRGB is 0 and RGBtoYUV is 1.
        const char* const kColorTransformationSelectorEnums[] = {"RGBtoRGB", "RGBtoYUV"};
        // Between General at 0 and Custom at 7 the entries rise in colour temperature, from 2800 K
        // at 1 to 8000 K at 6. A new light source placed by temperature would shift Custom.
        const char* const kRgbTransformLightSourceEnums[] = {"General", "Tungsten2800K", "WarmFluorescent3000K", "CoolFluorescent4000K", "Daylight5000K", "Cloudy6500K", "Shade8000K", "Custom"};
        // A matrix in row order followed by its offsets. Gain with row r and column c is at 3 * r
        // + c, so Gain12 is 3 + 2 = 5; the offsets follow from 9, so Offset2 is 11.
        const char* const kColorTransformationValueSelectorEnums[] = {"Gain00", "Gain01", "Gain02", "Gain10", "Gain11", "Gain12", "Gain20", "Gain21", "Gain22", "Offset0", "Offset1", "Offset2"};
        // Little is 0 and Big is 1. DeviceStreamChannelEndianness is the other way round, so the
        // two values cannot be compared directly.
        const char* const kDeviceRegistersEndiannessEnums[] = {"Little", "Big"};
        // A single entry, so 0 is the one value this table can name.
        const char* const kDeviceScanTypeEnums[] = {"Areascan"};
        // UTF8 is 0 and ASCII is 1.
        const char* const kDeviceCharacterSetEnums[] = {"UTF8", "ASCII"};
        // StreamTypeEnum, DeviceTypeEnum and InterfaceTypeEnum list the same six names in this
        // order, so their values agree. TLTypeEnum has Mixed at 5, which moves Custom from 5 to 6.
        const char* const kDeviceTLTypeEnums[] = {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"};
        const char* const kDevicePowerSupplySelectorEnums[] = {"External"};
        const char* const kDeviceTemperatureSelectorEnums[] = {"Sensor"};
        // Inactive is 0 and Active is 1, the reverse of DeviceConnectionStatus, where Active is 0.
        const char* const kDeviceIndicatorModeEnums[] = {"Inactive", "Active", "ErrorStatus"};
        // Gain is 0 and ExposureTime is 1.
        const char* const kAutoExposureControlPriorityEnums[] = {"Gain", "ExposureTime"};
        const char* const kAutoExposureMeteringModeEnums[] = {"Average", "Spot", "Partial", "CenterWeighted", "HistgramPeak"};
        // Indoor is 0 and Outdoor is 1.
        const char* const kBalanceWhiteAutoProfileEnums[] = {"Indoor", "Outdoor"};
        // Awb is 0 and Ae is 1; the names are written in this mixed case, and the strings are
        // handed on exactly as they stand.
        const char* const kAutoAlgorithmSelectorEnums[] = {"Awb", "Ae"};
        // There is no Once here, so Continuous is 1, while in ExposureAuto and the other automatic
        // modes with three entries 1 means Once.
        const char* const kAutoExposureTargetGreyValueAutoEnums[] = {"Off", "Continuous"};
        // AutoDetect is 0; the fixed choices follow, with Normal last at 3 and not first.
        const char* const kAutoExposureLightingModeEnums[] = {"AutoDetect", "Backlight", "Frontlight", "Normal"};
        // Follows the order of the port states in IEEE 1588, which numbers them from 1. Counting
        // starts at 0 here, so Master is 5 rather than 6 and a raw protocol state needs one
        // subtracted.
        const char* const kGevIEEE1588StatusEnums[] = {"Initializing", "Faulty", "Disabled", "Listening", "PreMaster", "Master", "Passive", "Uncalibrated", "Slave"};
        // Auto is 0 and SlaveOnly is 1.
        const char* const kGevIEEE1588ModeEnums[] = {"Auto", "SlaveOnly"};
        const char* const kGevIEEE1588ClockAccuracyEnums[] = {"Unknown"};
        // ExclusiveAccess at 1 precedes ControlAccess at 2, so a larger value does not mean a
        // stronger privilege. GevCCPEnum repeats the same order, and the two can be compared by
        // number.
        const char* const kGevCCPEnums[] = {"OpenAccess", "ExclusiveAccess", "ControlAccess"};
        // Positions run from UserDefinedName at 0 to MessageChannelSourceSocket at 21. They are
        // plain list positions: Event, for instance, is 13 and comes after EventData at 12.
        const char* const kGevSupportedOptionSelectorEnums[] = {"UserDefinedName", "SerialNumber", "HeartbeatDisable", "LinkSpeed", "CCPApplicationSocket", "ManifestTable", "TestData", "DiscoveryAckDelay", "DiscoveryAckDelayWritable", "ExtendedStatusCodes", "Action", "PendingAck", "EventData", "Event", "PacketResend", "WriteMem", "CommandsConcatenation", "IPConfigurationLLA", "IPConfigurationDHCP", "IPConfigurationPersistentIP", "StreamChannelSourceSocket", "MessageChannelSourceSocket"};
        // All is 0, with Analog at 1 and Digital at 2. ChunkBlackLevelSelector has just All, so 0
        // is the value the two have in common.
        const char* const kBlackLevelSelectorEnums[] = {"All", "Analog", "Digital"};
        const char* const kBalanceWhiteAutoEnums[] = {"Off", "Once", "Continuous"};
        const char* const kGainAutoEnums[] = {"Off", "Once", "Continuous"};
        // Green is absent, so Blue is 1. In ChunkGainSelector Red is 1 and Blue is 3, which makes
        // the numbers of the two selectors incompatible.
        const char* const kBalanceRatioSelectorEnums[] = {"Red", "Blue"};
        // All is the single entry. ChunkGainSelector has All at 0 as well, followed by three
        // colours that have no counterpart here.
        const char* const kGainSelectorEnums[] = {"All"};
        // Average is 0, Highlight is 1 and Zero is 2; the entry named Zero is not the one with
        // value 0.
        const char* const kDefectCorrectionModeEnums[] = {"Average", "Highlight", "Zero"};
        // Default takes 0, so UserSet n has value n + 1: UserSet0 is 1 and UserSet1 is 2.
        const char* const kUserSetSelectorEnums[] = {"Default", "UserSet0", "UserSet1"};
        // Same order as UserSetSelector, so a selected set can be made the default by passing the
        // same number.
        const char* const kUserSetDefaultEnums[] = {"Default", "UserSet0", "UserSet1"};
        // Rates rise with the value, but not by a formula: Baud9600 is 5, Baud14400 is 6 and
        // Baud115200 is 10. DeviceSerialPortBaudRate starts at Baud9600 and has no 14400, so the
        // same rates have other values there.
        const char* const kSerialPortBaudRateEnums[] = {"Baud300", "Baud600", "Baud1200", "Baud2400", "Baud4800", "Baud9600", "Baud14400", "Baud19200", "Baud38400", "Baud57600", "Baud115200", "Baud230400", "Baud460800", "Baud921600"};
        // None is 0, then Odd is 1 and Even is 2. Some serial interfaces number these differently,
        // so convert by name.
        const char* const kSerialPortParityEnums[] = {"None", "Odd", "Even", "Mark", "Space"};
        const char* const kSerialPortSelectorEnums[] = {"SerialPort0"};
        // The value is a position and not a number of stop bits: Bits1 is 0 and Bits2 is 2, with
        // one and a half bits between them at 1.
        const char* const kSerialPortStopBitsEnums[] = {"Bits1", "Bits1AndAHalf", "Bits2"};
        // Off is last at 4, so Line n has value n. In LineSource and the counter source tables Off
        // is 0 and Line n is n + 1; passing 0 here selects Line0 instead of switching the source
        // off.
        const char* const kSerialPortSourceEnums[] = {"Line0", "Line1", "Line2", "Line3", "Off"};
        // Off is 0 and On is 1, the same as in SequencerConfigurationMode.
        const char* const kSequencerModeEnums[] = {"Off", "On"};
        // No is 0 and Yes is 1, so a nonzero value means valid; SequencerSetValid uses the same
        // order.
        const char* const kSequencerConfigurationValidEnums[] = {"No", "Yes"};
        const char* const kSequencerSetValidEnums[] = {"No", "Yes"};
        // Edges come before levels here, with RisingEdge at 0. In TriggerActivation the value 0 is
        // LevelLow, and AnyEdge is 4 there but 2 here.
        const char* const kSequencerTriggerActivationEnums[] = {"RisingEdge", "FallingEdge", "AnyEdge", "LevelHigh", "LevelLow"};
        const char* const kSequencerConfigurationModeEnums[] = {"Off", "On"};
        // Just two entries: Off at 0 and FrameStart at 1. Lines and counters are not offered, so
        // values from TriggerSource have no meaning here.
        const char* const kSequencerTriggerSourceEnums[] = {"Off", "FrameStart"};
        const char* const kTransferQueueModeEnums[] = {"FirstInFirstOut"};
        // Continuous is 0 and MultiBlock is 1.
        const char* const kTransferOperationModeEnums[] = {"Continuous", "MultiBlock"};
        // Basic is 0, Automatic is 1 and UserControlled is 2.
        const char* const kTransferControlModeEnums[] = {"Basic", "Automatic", "UserControlled"};
        // All is first at 0, so the colours start at 1. TransferComponentSelector has the same
        // four names with All last, where Red is 0 and All is 3.
        const char* const kChunkGainSelectorEnums[] = {"All", "Red", "Green", "Blue"};
        // Image is 0 and CRC is 1; the metadata chunks follow, up to ExposureEndLineStatusAll at
        // 14. Width and Height, at 5 and 6, come after the two offsets at 3 and 4.
        const char* const kChunkSelectorEnums[] = {"Image", "CRC", "FrameID", "OffsetX", "OffsetY", "Width", "Height", "ExposureTime", "Gain", "BlackLevel", "PixelFormat", "Timestamp", "SequencerSetActive", "SerialData", "ExposureEndLineStatusAll"};
        const char* const kChunkBlackLevelSelectorEnums[] = {"All"};
        // A short list with its own numbering. Mono16 is 2 here, but 1 in PixelFormat and 10 in
        // PixelFormatInfoSelector, so a chunk's format has to be matched to the others by name.
        const char* const kChunkPixelFormatEnums[] = {"Mono8", "Mono12Packed", "Mono16", "RGB8Packed", "YUV422Packed", "BayerGR8", "BayerRG8", "BayerGB8", "BayerBG8", "YCbCr601_422_8_CbYCrY"};
        // Success is 0, so a nonzero status means that the operation did not complete normally.
        const char* const kFileOperationStatusEnums[] = {"Success", "Failure", "Overflow"};
        // The values are positions and not bit flags: Read is 0, Write is 1 and ReadWrite is 2, so
        // combining Read and Write with a bitwise or gives 1, which is Write.
        const char* const kFileOpenModeEnums[] = {"Read", "Write", "ReadWrite"};
        // Read is 2 and Write is 3 here, behind Open and Close. In FileOpenMode the same two names
        // are 0 and 1.
        const char* const kFileOperationSelectorEnums[] = {"Open", "Close", "Read", "Write", "Delete"};
        // The user sets hold the same positions as in UserSetSelector, but the first name is
        // UserSetDefault instead of Default, so a lookup by name does not carry over for it.
        // UserFile1 is 3 and SerialPort0 is 4.
        const char* const kFileSelectorEnums[] = {"UserSetDefault", "UserSet0", "UserSet1", "UserFile1", "SerialPort0"};
        // All and Sensor have the same positions as in DecimationSelector; ISP at 2 exists for
        // binning alone.
        const char* const kBinningSelectorEnums[] = {"All", "Sensor", "ISP"};
        // Sensor is 0 and PipelineStart is 1.
        const char* const kTestPatternGeneratorSelectorEnums[] = {"Sensor", "PipelineStart"};
        // Off is 0, Increment is 1 and SensorTestPattern is 2.
        const char* const kTestPatternEnums[] = {"Off", "Increment", "SensorTestPattern"};
        // None is 0, then RG, GB, GR and BG. PixelFormat lists its 8-bit Bayer names as GR, RG, GB
        // and BG, so a filter value cannot be found by subtracting a base from a pixel format
        // value.
        const char* const kPixelColorFilterEnums[] = {"None", "BayerRG", "BayerGB", "BayerGR", "BayerBG"};
        // The depth is 8 + 2 * value: Bit8 is 0 and Bit12 is 2. This holds just as long as the
        // steps of two bits have no gap.
        const char* const kAdcBitDepthEnums[] = {"Bit8", "Bit10", "Bit12", "Bit14"};
        const char* const kDecimationHorizontalModeEnums[] = {"Discard"};
        // Sum is 0 and Average is 1; BinningHorizontalMode has the same order, so one value can be
        // used for both directions.
        const char* const kBinningVerticalModeEnums[] = {"Sum", "Average"};
        // The value is not the number of bits, and the steps are uneven: Bpp8 is 3, Bpp16 is 7,
        // Bpp24 is 9 and Bpp96 is 15. Read the width from the name or map it entry by entry.
        const char* const kPixelSizeEnums[] = {"Bpp1", "Bpp2", "Bpp4", "Bpp8", "Bpp10", "Bpp12", "Bpp14", "Bpp16", "Bpp20", "Bpp24", "Bpp30", "Bpp32", "Bpp36", "Bpp48", "Bpp64", "Bpp96"};
        // All is 0 and Sensor is 1.
        const char* const kDecimationSelectorEnums[] = {"All", "Sensor"};
        // Lossless is 1 here and 0 in ImageCompressionJPEGFormatOption, where there is no Off.
        const char* const kImageCompressionModeEnums[] = {"Off", "Lossless"};
        const char* const kBinningHorizontalModeEnums[] = {"Sum", "Average"};
        // The order is not by family. Mono8 is 0, Mono16 is 1 and Mono12Packed is 11, while
        // Mono12p is 19 and Mono10p is 34. The values run up to 250 and are list positions, not
        // the 32-bit pixel format codes of the GenICam naming convention, so code that needs a bit
        // depth or a layout has to go by name.
        const char* const kPixelFormatEnums[] = {"Mono8", "Mono16", "RGB8Packed", "BayerGR8", "BayerRG8", "BayerGB8", "BayerBG8", "BayerGR16", "BayerRG16", "BayerGB16", "BayerBG16", "Mono12Packed", "BayerGR12Packed", "BayerRG12Packed", "BayerGB12Packed", "BayerBG12Packed", "YUV411Packed", "YUV422Packed", "YUV444Packed", "Mono12p", "BayerGR12p", "BayerRG12p", "BayerGB12p", "BayerBG12p", "YCbCr8", "YCbCr422_8", "YCbCr411_8", "BGR8", "BGRa8", "Mono10Packed", "BayerGR10Packed", "BayerRG10Packed", "BayerGB10Packed", "BayerBG10Packed", "Mono10p", "BayerGR10p", "BayerRG10p", "BayerGB10p", "BayerBG10p", "Mono1p", "Mono2p", "Mono4p", "Mono8s", "Mono10", "Mono12", "Mono14", "Mono16s", "Mono32f", "BayerBG10", "BayerBG12", "BayerGB10", "BayerGB12", "BayerGR10", "BayerGR12", "BayerRG10", "BayerRG12", "RGBa8", "RGBa10", "RGBa10p", "RGBa12", "RGBa12p", "RGBa14", "RGBa16", "RGB8", "RGB8_Planar", "RGB10", "RGB10_Planar", "RGB10p", "RGB10p32", "RGB12", "RGB12_Planar", "RGB12p", "RGB14", "RGB16", "RGB16s", "RGB32f", "RGB16_Planar", "RGB565p", "BGRa10", "BGRa10p", "BGRa12", "BGRa12p", "BGRa14", "BGRa16", "RGBa32f", "BGR10", "BGR10p", "BGR12", "BGR12p", "BGR14", "BGR16", "BGR565p", "R8", "R10", "R12", "R16", "G8", "G10", "G12", "G16", "B8", "B10", "B12", "B16", "Coord3D_ABC8", "Coord3D_ABC8_Planar", "Coord3D_ABC10p", "Coord3D_ABC10p_Planar", "Coord3D_ABC12p", "Coord3D_ABC12p_Planar", "Coord3D_ABC16", "Coord3D_ABC16_Planar", "Coord3D_ABC32f", "Coord3D_ABC32f_Planar", "Coord3D_AC8", "Coord3D_AC8_Planar", "Coord3D_AC10p", "Coord3D_AC10p_Planar", "Coord3D_AC12p", "Coord3D_AC12p_Planar", "Coord3D_AC16", "Coord3D_AC16_Planar", "Coord3D_AC32f", "Coord3D_AC32f_Planar", "Coord3D_A8", "Coord3D_A10p", "Coord3D_A12p", "Coord3D_A16", "Coord3D_A32f", "Coord3D_B8", "Coord3D_B10p", "Coord3D_B12p", "Coord3D_B16", "Coord3D_B32f", "Coord3D_C8", "Coord3D_C10p", "Coord3D_C12p", "Coord3D_C16", "Coord3D_C32f", "Confidence1", "Confidence1p", "Confidence8", "Confidence16", "Confidence32f", "BiColorBGRG8", "BiColorBGRG10", "BiColorBGRG10p", "BiColorBGRG12", "BiColorBGRG12p", "BiColorRGBG8", "BiColorRGBG10", "BiColorRGBG10p", "BiColorRGBG12", "BiColorRGBG12p", "SCF1WBWG8", "SCF1WBWG10", "SCF1WBWG10p", "SCF1WBWG12", "SCF1WBWG12p", "SCF1WBWG14", "SCF1WBWG16", "SCF1WGWB8", "SCF1WGWB10", "SCF1WGWB10p", "SCF1WGWB12", "SCF1WGWB12p", "SCF1WGWB14", "SCF1WGWB16", "SCF1WGWR8", "SCF1WGWR10", "SCF1WGWR10p", "SCF1WGWR12", "SCF1WGWR12p", "SCF1WGWR14", "SCF1WGWR16", "SCF1WRWG8", "SCF1WRWG10", "SCF1WRWG10p", "SCF1WRWG12", "SCF1WRWG12p", "SCF1WRWG14", "SCF1WRWG16", "YCbCr8_CbYCr", "YCbCr10_CbYCr", "YCbCr10p_CbYCr", "YCbCr12_CbYCr", "YCbCr12p_CbYCr", "YCbCr411_8_CbYYCrYY", "YCbCr422_8_CbYCrY", "YCbCr422_10", "YCbCr422_10_CbYCrY", "YCbCr422_10p", "YCbCr422_10p_CbYCrY", "YCbCr422_12", "YCbCr422_12_CbYCrY", "YCbCr422_12p", "YCbCr422_12p_CbYCrY", "YCbCr601_8_CbYCr", "YCbCr601_10_CbYCr", "YCbCr601_10p_CbYCr", "YCbCr601_12_CbYCr", "YCbCr601_12p_CbYCr", "YCbCr601_411_8_CbYYCrYY", "YCbCr601_422_8", "YCbCr601_422_8_CbYCrY", "YCbCr601_422_10", "YCbCr601_422_10_CbYCrY", "YCbCr601_422_10p", "YCbCr601_422_10p_CbYCrY", "YCbCr601_422_12", "YCbCr601_422_12_CbYCrY", "YCbCr601_422_12p", "YCbCr601_422_12p_CbYCrY", "YCbCr709_8_CbYCr", "YCbCr709_10_CbYCr", "YCbCr709_10p_CbYCr", "YCbCr709_12_CbYCr", "YCbCr709_12p_CbYCr", "YCbCr709_411_8_CbYYCrYY", "YCbCr709_422_8", "YCbCr709_422_8_CbYCrY", "YCbCr709_422_10", "YCbCr709_422_10_CbYCrY", "YCbCr709_422_10p", "YCbCr709_422_10p_CbYCrY", "YCbCr709_422_12", "YCbCr709_422_12_CbYCrY", "YCbCr709_422_12p", "YCbCr709_422_12p_CbYCrY", "YUV8_UYV", "YUV411_8_UYYVYY", "YUV422_8", "YUV422_8_UYVY", "Polarized8", "Polarized10p", "Polarized12p", "Polarized16", "BayerRGPolarized8", "BayerRGPolarized10p", "BayerRGPolarized12p", "BayerRGPolarized16", "LLCMono8", "LLCBayerRG8", "JPEGMono8", "JPEGColor8", "Raw16", "Raw8", "R12_Jpeg", "GR12_Jpeg", "GB12_Jpeg", "B12_Jpeg"};
        const char* const kDecimationVerticalModeEnums[] = {"Discard"};
        // Input is 0 and Output is 1.
        const char* const kLineModeEnums[] = {"Input", "Output"};
        // Off is 0 and Line n is n + 1, as in the counter sources, but the counters appear once
        // each as Active at 9 and 10 instead of as Start and End. LogicBlock0 is therefore 11 here
        // and 13 in the trigger and counter source tables.
        const char* const kLineSourceEnums[] = {"Off", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Active", "Counter1Active", "LogicBlock0", "LogicBlock1", "ExposureActive", "FrameTriggerWait", "SerialPort0", "PPSSignal", "AllPixel", "AnyPixel"};
        // Deglitch is 0 and Debounce is 1.
        const char* const kLineInputFilterSelectorEnums[] = {"Deglitch", "Debounce"};
        // The value equals the output number. In TriggerSource and LineSource the same outputs
        // start at 5, so UserOutput2 is 2 here and 7 there.
        const char* const kUserOutputSelectorEnums[] = {"UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3"};
        // NoConnect is 0 and TriState is 1; the electrical standards follow, with TTL at 2 and
        // OpenDrain last at 6.
        const char* const kLineFormatEnums[] = {"NoConnect", "TriState", "TTL", "LVDS", "RS422", "OptoCoupled", "OpenDrain"};
        // The value equals the line number. Tables of sources that begin with Off or Software have
        // the lines one higher, so Line1 is 1 here and 2 in TriggerSource.
        const char* const kLineSelectorEnums[] = {"Line0", "Line1", "Line2", "Line3"};
        // Line1 is 0, because this is the first entry and not the second line. AnyPixels and
        // AllPixels are 1 and 2, in the opposite order to AnyPixel and AllPixel in LineSource,
        // whose names also lack the final s.
        const char* const kExposureActiveModeEnums[] = {"Line1", "AnyPixels", "AllPixels"};
        // Same order as TriggerActivation. The event and reset activation tables of the counter
        // repeat it too, so the values agree across all of these.
        const char* const kCounterTriggerActivationEnums[] = {"LevelLow", "LevelHigh", "FallingEdge", "RisingEdge", "AnyEdge"};
        // Two counters are offered here, while ChunkCounterSelector has three; Counter0 and
        // Counter1 have the same values in both.
        const char* const kCounterSelectorEnums[] = {"Counter0", "Counter1"};
        // The names repeat the word Counter, so the symbolic name is CounterIdle and not Idle. The
        // first four states stand in the same order as in TimerStatus; CounterOverflow at 4 has no
        // timer equivalent.
        const char* const kCounterStatusEnums[] = {"CounterIdle", "CounterTriggerWait", "CounterActive", "CounterCompleted", "CounterOverflow"};
        // Off is 0, then the lines, outputs, counter events, logic blocks and exposure events
        // follow. CounterResetSource has the same 18 names in the same positions.
        const char* const kCounterTriggerSourceEnums[] = {"Off", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Start", "Counter1Start", "Counter0End", "Counter1End", "LogicBlock0", "LogicBlock1", "ExposureStart", "ExposureEnd", "FrameTriggerWait"};
        const char* const kCounterResetSourceEnums[] = {"Off", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Start", "Counter1Start", "Counter0End", "Counter1End", "LogicBlock0", "LogicBlock1", "ExposureStart", "ExposureEnd", "FrameTriggerWait"};
        // MHzTick stands at 1 and pushes the later names up by one against the other two counter
        // source tables: Line0 is 2 instead of 1, and ExposureStart is 16 instead of 15.
        const char* const kCounterEventSourceEnums[] = {"Off", "MHzTick", "Line0", "Line1", "Line2", "Line3", "UserOutput0", "UserOutput1", "UserOutput2", "UserOutput3", "Counter0Start", "Counter1Start", "Counter0End", "Counter1End", "LogicBlock0", "LogicBlock1", "ExposureStart", "ExposureEnd", "FrameTriggerWait"};
        const char* const kCounterEventActivationEnums[] = {"LevelLow", "LevelHigh", "FallingEdge", "RisingEdge", "AnyEdge"};
        const char* const kCounterResetActivationEnums[] = {"LevelLow", "LevelHigh", "FallingEdge", "RisingEdge", "AnyEdge"};
        // This table and kDeviceTypeEnum further down both belong to a feature called DeviceType
        // but name different things: 0 is Transmitter here and GigEVision there. The type names
        // DeviceTypeEnums and DeviceTypeEnum, one letter apart, keep them separate in Find.
        const char* const kDeviceTypeEnums[] = {"Transmitter", "Receiver", "Transceiver", "Peripheral"};
        // Active is 0, so a zero value means that the connection is up.
        const char* const kDeviceConnectionStatusEnums[] = {"Active", "Inactive"};
        // On is 0 and Off is 1, as in DeviceLinkHeartbeatMode; a test for a nonzero value would
        // find the disabled state.
        const char* const kDeviceLinkThroughputLimitModeEnums[] = {"On", "Off"};
        const char* const kDeviceLinkHeartbeatModeEnums[] = {"On", "Off"};
        // Both names have the same positions as in the four-entry DeviceTypeEnums table.
        const char* const kDeviceStreamChannelTypeEnums[] = {"Transmitter", "Receiver"};
        // Big is 0 and Little is 1, opposite to DeviceRegistersEndianness.
        const char* const kDeviceStreamChannelEndiannessEnums[] = {"Big", "Little"};
        // Sensor is 0, SensorDigitization is 1 and CameraLink is 2.
        const char* const kDeviceClockSelectorEnums[] = {"Sensor", "SensorDigitization", "CameraLink"};
        const char* const kDeviceSerialPortSelectorEnums[] = {"CameraLink"};
        // The slowest rate is 9600 at 0. Baud115200 is 4 here and 10 in SerialPortBaudRate, so a
        // rate is carried between the two ports by name.
        const char* const kDeviceSerialPortBaudRateEnums[] = {"Baud9600", "Baud19200", "Baud38400", "Baud57600", "Baud115200", "Baud230400", "Baud460800", "Baud921600"};
        // The value is not the number of taps: One is 0, Four is 3, and then Eight is 4 and Ten is
        // 5. SensorDigitizationTaps uses the same positions.
        const char* const kSensorTapsEnums[] = {"One", "Two", "Three", "Four", "Eight", "Ten"};
        const char* const kSensorDigitizationTapsEnums[] = {"One", "Two", "Three", "Four", "Eight", "Ten"};
        // All comes last at 3, so Region n keeps the value n. In GainSelector and BinningSelector
        // All is 0, so 0 does not mean "everything" in each selector.
        const char* const kRegionSelectorEnums[] = {"Region0", "Region1", "Region2", "All"};
        const char* const kRegionModeEnums[] = {"Off", "On"};
        // Stream n has value n, with three streams. ChunkTransferStreamID adds Stream3 at 3.
        const char* const kRegionDestinationEnums[] = {"Stream0", "Stream1", "Stream2"};
        // ChunkImageComponent has the same eight names in the same order, so a component selected
        // here has the same value when read back from a chunk.
        const char* const kImageComponentSelectorEnums[] = {"Intensity", "Color", "Infrared", "Ultraviolet", "Range", "Disparity", "Confidence", "Scatter"};
        // Ordered by family, unlike PixelFormat: the Mono formats come first, so Mono8 is 3 here
        // and 0 there. It has 20 names fewer, namely the 14 that end in Packed and the six that
        // PixelFormat has after JPEGColor8. The last value is 230. A PixelFormat value used as
        // this selector would pick another format.
        const char* const kPixelFormatInfoSelectorEnums[] = {"Mono1p", "Mono2p", "Mono4p", "Mono8", "Mono8s", "Mono10", "Mono10p", "Mono12", "Mono12p", "Mono14", "Mono16", "Mono16s", "Mono32f", "BayerBG8", "BayerBG10", "BayerBG10p", "BayerBG12", "BayerBG12p", "BayerBG16", "BayerGB8", "BayerGB10", "BayerGB10p", "BayerGB12", "BayerGB12p", "BayerGB16", "BayerGR8", "BayerGR10", "BayerGR10p", "BayerGR12", "BayerGR12p", "BayerGR16", "BayerRG8", "BayerRG10", "BayerRG10p", "BayerRG12", "BayerRG12p", "BayerRG16", "RGBa8", "RGBa10", "RGBa10p", "RGBa12", "RGBa12p", "RGBa14", "RGBa16", "RGB8", "RGB8_Planar", "RGB10", "RGB10_Planar", "RGB10p", "RGB10p32", "RGB12", "RGB12_Planar", "RGB12p", "RGB14", "RGB16", "RGB16s", "RGB32f", "RGB16_Planar", "RGB565p", "BGRa8", "BGRa10", "BGRa10p", "BGRa12", "BGRa12p", "BGRa14", "BGRa16", "RGBa32f", "BGR8", "BGR10", "BGR10p", "BGR12", "BGR12p", "BGR14", "BGR16", "BGR565p", "R8", "R10", "R12", "R16", "G8", "G10", "G12", "G16", "B8", "B10", "B12", "B16", "Coord3D_ABC8", "Coord3D_ABC8_Planar", "Coord3D_ABC10p", "Coord3D_ABC10p_Planar", "Coord3D_ABC12p", "Coord3D_ABC12p_Planar", "Coord3D_ABC16", "Coord3D_ABC16_Planar", "Coord3D_ABC32f", "Coord3D_ABC32f_Planar", "Coord3D_AC8", "Coord3D_AC8_Planar", "Coord3D_AC10p", "Coord3D_AC10p_Planar", "Coord3D_AC12p", "Coord3D_AC12p_Planar", "Coord3D_AC16", "Coord3D_AC16_Planar", "Coord3D_AC32f", "Coord3D_AC32f_Planar", "Coord3D_A8", "Coord3D_A10p", "Coord3D_A12p", "Coord3D_A16", "Coord3D_A32f", "Coord3D_B8", "Coord3D_B10p", "Coord3D_B12p", "Coord3D_B16", "Coord3D_B32f", "Coord3D_C8", "Coord3D_C10p", "Coord3D_C12p", "Coord3D_C16", "Coord3D_C32f", "Confidence1", "Confidence1p", "Confidence8", "Confidence16", "Confidence32f", "BiColorBGRG8", "BiColorBGRG10", "BiColorBGRG10p", "BiColorBGRG12", "BiColorBGRG12p", "BiColorRGBG8", "BiColorRGBG10", "BiColorRGBG10p", "BiColorRGBG12", "BiColorRGBG12p", "SCF1WBWG8", "SCF1WBWG10", "SCF1WBWG10p", "SCF1WBWG12", "SCF1WBWG12p", "SCF1WBWG14", "SCF1WBWG16", "SCF1WGWB8", "SCF1WGWB10", "SCF1WGWB10p", "SCF1WGWB12", "SCF1WGWB12p", "SCF1WGWB14", "SCF1WGWB16", "SCF1WGWR8", "SCF1WGWR10", "SCF1WGWR10p", "SCF1WGWR12", "SCF1WGWR12p", "SCF1WGWR14", "SCF1WGWR16", "SCF1WRWG8", "SCF1WRWG10", "SCF1WRWG10p", "SCF1WRWG12", "SCF1WRWG12p", "SCF1WRWG14", "SCF1WRWG16", "YCbCr8", "YCbCr8_CbYCr", "YCbCr10_CbYCr", "YCbCr10p_CbYCr", "YCbCr12_CbYCr", "YCbCr12p_CbYCr", "YCbCr411_8", "YCbCr411_8_CbYYCrYY", "YCbCr422_8", "YCbCr422_8_CbYCrY", "YCbCr422_10", "YCbCr422_10_CbYCrY", "YCbCr422_10p", "YCbCr422_10p_CbYCrY", "YCbCr422_12", "YCbCr422_12_CbYCrY", "YCbCr422_12p", "YCbCr422_12p_CbYCrY", "YCbCr601_8_CbYCr", "YCbCr601_10_CbYCr", "YCbCr601_10p_CbYCr", "YCbCr601_12_CbYCr", "YCbCr601_12p_CbYCr", "YCbCr601_411_8_CbYYCrYY", "YCbCr601_422_8", "YCbCr601_422_8_CbYCrY", "YCbCr601_422_10", "YCbCr601_422_10_CbYCrY", "YCbCr601_422_10p", "YCbCr601_422_10p_CbYCrY", "YCbCr601_422_12", "YCbCr601_422_12_CbYCrY", "YCbCr601_422_12p", "YCbCr601_422_12p_CbYCrY", "YCbCr709_8_CbYCr", "YCbCr709_10_CbYCr", "YCbCr709_10p_CbYCr", "YCbCr709_12_CbYCr", "YCbCr709_12p_CbYCr", "YCbCr709_411_8_CbYYCrYY", "YCbCr709_422_8", "YCbCr709_422_8_CbYCrY", "YCbCr709_422_10", "YCbCr709_422_10_CbYCrY", "YCbCr709_422_10p", "YCbCr709_422_10p_CbYCrY", "YCbCr709_422_12", "YCbCr709_422_12_CbYCrY", "YCbCr709_422_12p", "YCbCr709_422_12p_CbYCrY", "YUV8_UYV", "YUV411_8_UYYVYY", "YUV422_8", "YUV422_8_UYVY", "Polarized8", "Polarized10p", "Polarized12p", "Polarized16", "BayerRGPolarized8", "BayerRGPolarized10p", "BayerRGPolarized12p", "BayerRGPolarized16", "LLCMono8", "LLCBayerRG8", "JPEGMono8", "JPEGColor8"};
        // Off is 0, LineDuplication is 1 and Weave is 2.
        const char* const kDeinterlacingEnums[] = {"Off", "LineDuplication", "Weave"};
        // FixBitrate is 0 and FixQuality is 1.
        const char* const kImageCompressionRateOptionEnums[] = {"FixBitrate", "FixQuality"};
        const char* const kImageCompressionJPEGFormatOptionEnums[] = {"Lossless", "BaselineStandard", "BaselineOptimized", "Progressive"};
        // Acquisition states take 0 to 2 and frame states 3 and 4, with ExposureActive last at 5.
        // FrameTriggerWait is thus 3 here and 14 in LineSource.
        const char* const kAcquisitionStatusSelectorEnums[] = {"AcquisitionTriggerWait", "AcquisitionActive", "AcquisitionTransfer", "FrameTriggerWait", "FrameActive", "ExposureActive"};
        // Common at 0 also heads ExposureTimeSelector, but 1 is Individual here and Red there.
        const char* const kExposureTimeModeEnums[] = {"Common", "Individual"};
        // Common is 0, the colours run from Red at 1 to Yellow at 6, and Stage1 and Stage2 are 9
        // and 10. ChunkExposureTimeSelector is identical, so the selector value can be reused for
        // the chunk.
        const char* const kExposureTimeSelectorEnums[] = {"Common", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Infrared", "Ultraviolet", "Stage1", "Stage2"};
        const char* const kGainAutoBalanceEnums[] = {"Off", "Once", "Continuous"};
        const char* const kBlackLevelAutoEnums[] = {"Off", "Once", "Continuous"};
        const char* const kBlackLevelAutoBalanceEnums[] = {"Off", "Once", "Continuous"};
        // All is 0, RGB takes 1 to 3 and YUV takes 4 to 6. The taps are counted from one in their
        // names, so Tap1 is 7 and Tap2 is 8.
        const char* const kWhiteClipSelectorEnums[] = {"All", "Red", "Green", "Blue", "Y", "U", "V", "Tap1", "Tap2"};
        // Timer n has value n; ChunkTimerSelector agrees.
        const char* const kTimerSelectorEnums[] = {"Timer0", "Timer1", "Timer2"};
        // The names carry the word Timer themselves, so TimerActive is the symbolic name, with
        // value 2.
        const char* const kTimerStatusEnums[] = {"TimerIdle", "TimerTriggerWait", "TimerActive", "TimerCompleted"};
        // Named events take 1 to 13; after them come groups of three, numbered 0 to 2. Line n is
        // 14 + n, Counter n Start is 20 + n and Timer n Start is 26 + n. These positions are
        // unrelated to CounterTriggerSource, where Line0 is 1, and a fourth member in one group
        // would shift each later group.
        const char* const kTimerTriggerSourceEnums[] = {"Off", "AcquisitionTrigger", "AcquisitionStart", "AcquisitionEnd", "FrameTrigger", "FrameStart", "FrameEnd", "FrameBurstStart", "FrameBurstEnd", "LineTrigger", "LineStart", "LineEnd", "ExposureStart", "ExposureEnd", "Line0", "Line1", "Line2", "UserOutput0", "UserOutput1", "UserOutput2", "Counter0Start", "Counter1Start", "Counter2Start", "Counter0End", "Counter1End", "Counter2End", "Timer0Start", "Timer1Start", "Timer2Start", "Timer0End", "Timer1End", "Timer2End", "Encoder0", "Encoder1", "Encoder2", "SoftwareSignal0", "SoftwareSignal1", "SoftwareSignal2", "Action0", "Action1", "Action2", "LinkTrigger0", "LinkTrigger1", "LinkTrigger2"};
        const char* const kTimerTriggerActivationEnums[] = {"RisingEdge", "FallingEdge", "AnyEdge", "LevelHigh", "LevelLow"};
        // Encoder n has value n, as in ChunkEncoderSelector.
        const char* const kEncoderSelectorEnums[] = {"Encoder0", "Encoder1", "Encoder2"};
        // Off is 0, so Line n is n + 1. EncoderSourceB has the same order, and one conversion
        // serves both inputs.
        const char* const kEncoderSourceAEnums[] = {"Off", "Line0", "Line1", "Line2"};
        const char* const kEncoderSourceBEnums[] = {"Off", "Line0", "Line1", "Line2"};
        // FourPhase is 0 and HighResolution is 1.
        const char* const kEncoderModeEnums[] = {"FourPhase", "HighResolution"};
        // Off is 0; the up and down variants stand in pairs, position at 1 and 2 and direction at
        // 3 and 4, followed by Motion at 5.
        const char* const kEncoderOutputModeEnums[] = {"Off", "PositionUp", "PositionDown", "DirectionUp", "DirectionDown", "Motion"};
        // EncoderUp is 0, so zero means movement and not rest. ChunkEncoderStatus has the same
        // four positions.
        const char* const kEncoderStatusEnums[] = {"EncoderUp", "EncoderDown", "EncoderIdle", "EncoderStatic"};
        // Agrees with TimerTriggerSource from Off at 0 to FrameEnd at 6 and then differs, having
        // no burst or line events: ExposureStart is 7 instead of 12 and Line0 is 9 instead of 14.
        // The user outputs come after the timers, from 24, and there are no encoder entries.
        const char* const kEncoderResetSourceEnums[] = {"Off", "AcquisitionTrigger", "AcquisitionStart", "AcquisitionEnd", "FrameTrigger", "FrameStart", "FrameEnd", "ExposureStart", "ExposureEnd", "Line0", "Line1", "Line2", "Counter0Start", "Counter1Start", "Counter2Start", "Counter0End", "Counter1End", "Counter2End", "Timer0Start", "Timer1Start", "Timer2Start", "Timer0End", "Timer1End", "Timer2End", "UserOutput0", "UserOutput1", "UserOutput2", "SoftwareSignal0", "SoftwareSignal1", "SoftwareSignal2", "Action0", "Action1", "Action2", "LinkTrigger0", "LinkTrigger1", "LinkTrigger2"};
        const char* const kEncoderResetActivationEnums[] = {"RisingEdge", "FallingEdge", "AnyEdge", "LevelHigh", "LevelLow"};
        const char* const kSoftwareSignalSelectorEnums[] = {"SoftwareSignal0", "SoftwareSignal1", "SoftwareSignal2"};
        const char* const kActionUnconditionalModeEnums[] = {"Off", "On"};
        // Source n has value n and All is 3. ChunkSourceID has the three sources without All, so 3
        // is not valid there.
        const char* const kSourceSelectorEnums[] = {"Source0", "Source1", "Source2", "All"};
        // Here 3 is All, whereas in ChunkTransferStreamID 3 is Stream3. Values 0 to 2 mean the
        // same in both.
        const char* const kTransferSelectorEnums[] = {"Stream0", "Stream1", "Stream2", "All"};
        // Start and Stop are 0 and 1, but their burst forms are 6 and 7 at the end, behind Abort,
        // Pause, Resume and Active.
        const char* const kTransferTriggerSelectorEnums[] = {"TransferStart", "TransferStop", "TransferAbort", "TransferPause", "TransferResume", "TransferActive", "TransferBurstStart", "TransferBurstStop"};
        const char* const kTransferTriggerModeEnums[] = {"Off", "On"};
        // There is no Off, so Line0 is 0. Groups of three follow each other without a gap, which
        // puts number n of group g at 3 * g + n: Timer1End belongs to group 4 and is 12 + 1 = 13.
        // TransferTriggerMode is the place where the trigger is switched off.
        const char* const kTransferTriggerSourceEnums[] = {"Line0", "Line1", "Line2", "Counter0Start", "Counter1Start", "Counter2Start", "Counter0End", "Counter1End", "Counter2End", "Timer0Start", "Timer1Start", "Timer2Start", "Timer0End", "Timer1End", "Timer2End", "SoftwareSignal0", "SoftwareSignal1", "SoftwareSignal2", "Action0", "Action1", "Action2"};
        const char* const kTransferTriggerActivationEnums[] = {"RisingEdge", "FallingEdge", "AnyEdge", "LevelHigh", "LevelLow"};
        // Streaming is 0, so a zero selector asks about the running state; Stopping at 2 comes
        // before Stopped at 3.
        const char* const kTransferStatusSelectorEnums[] = {"Streaming", "Paused", "Stopping", "Stopped", "QueueOverflow"};
        // All is last at 3, so Red is 0; compare ChunkGainSelector, where All is 0 and Red is 1.
        const char* const kTransferComponentSelectorEnums[] = {"Red", "Green", "Blue", "All"};
        // Millimeter is 0 and Inch is 1, in the chunk's unit table as well.
        const char* const kScan3dDistanceUnitEnums[] = {"Millimeter", "Inch"};
        // Cartesian is 0, Spherical is 1 and Cylindrical is 2; the chunk table has the same order.
        const char* const kScan3dCoordinateSystemEnums[] = {"Cartesian", "Spherical", "Cylindrical"};
        // From CalibratedAC at 3 onwards each plain mode is followed by its Linescan form, so an
        // odd value v has its line scan variant at v + 1, as with RectifiedC at 7 and 8.
        // UncalibratedC and the two ABC modes, 0 to 2, are outside this pattern.
        const char* const kScan3dOutputModeEnums[] = {"UncalibratedC", "CalibratedABC_Grid", "CalibratedABC_PointCloud", "CalibratedAC", "CalibratedAC_Linescan", "CalibratedC", "CalibratedC_Linescan", "RectifiedC", "RectifiedC_Linescan", "DisparityC", "DisparityC_Linescan"};
        // Anchor is 0 and Transformed is 1.
        const char* const kScan3dCoordinateSystemReferenceEnums[] = {"Anchor", "Transformed"};
        // CoordinateA, B and C are 0, 1 and 2. The letters are neutral because the axes they stand
        // for depend on the coordinate system chosen.
        const char* const kScan3dCoordinateSelectorEnums[] = {"CoordinateA", "CoordinateB", "CoordinateC"};
        // Rotations take 0 to 2 and translations 3 to 5, each in the order X, Y, Z. The axis is
        // the value modulo 3, so TranslationY at 4 gives 1, the same as RotationY. The reference
        // selector and both chunk versions share this layout.
        const char* const kScan3dCoordinateTransformSelectorEnums[] = {"RotationX", "RotationY", "RotationZ", "TranslationX", "TranslationY", "TranslationZ"};
        const char* const kScan3dCoordinateReferenceSelectorEnums[] = {"RotationX", "RotationY", "RotationZ", "TranslationX", "TranslationY", "TranslationZ"};
        const char* const kChunkImageComponentEnums[] = {"Intensity", "Color", "Infrared", "Ultraviolet", "Range", "Disparity", "Confidence", "Scatter"};
        // Offers Counter2 although CounterSelector ends at Counter1, so a value of 2 read here has
        // no counterpart in that selector.
        const char* const kChunkCounterSelectorEnums[] = {"Counter0", "Counter1", "Counter2"};
        const char* const kChunkTimerSelectorEnums[] = {"Timer0", "Timer1", "Timer2"};
        const char* const kChunkEncoderSelectorEnums[] = {"Encoder0", "Encoder1", "Encoder2"};
        const char* const kChunkEncoderStatusEnums[] = {"EncoderUp", "EncoderDown", "EncoderIdle", "EncoderStatic"};
        const char* const kChunkExposureTimeSelectorEnums[] = {"Common", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Infrared", "Ultraviolet", "Stage1", "Stage2"};
        const char* const kChunkSourceIDEnums[] = {"Source0", "Source1", "Source2"};
        // RegionSelector has All at 3; here the names stop at Region2, since this identifies one
        // region.
        const char* const kChunkRegionIDEnums[] = {"Region0", "Region1", "Region2"};
        // Has four streams, one more than RegionDestination.
        const char* const kChunkTransferStreamIDEnums[] = {"Stream0", "Stream1", "Stream2", "Stream3"};
        const char* const kChunkScan3dDistanceUnitEnums[] = {"Millimeter", "Inch"};
        const char* const kChunkScan3dOutputModeEnums[] = {"UncalibratedC", "CalibratedABC_Grid", "CalibratedABC_PointCloud", "CalibratedAC", "CalibratedAC_Linescan", "CalibratedC", "CalibratedC_Linescan", "RectifiedC", "RectifiedC_Linescan", "DisparityC", "DisparityC_Linescan"};
        const char* const kChunkScan3dCoordinateSystemEnums[] = {"Cartesian", "Spherical", "Cylindrical"};
        const char* const kChunkScan3dCoordinateSystemReferenceEnums[] = {"Anchor", "Transformed"};
        const char* const kChunkScan3dCoordinateSelectorEnums[] = {"CoordinateA", "CoordinateB", "CoordinateC"};
        const char* const kChunkScan3dCoordinateTransformSelectorEnums[] = {"RotationX", "RotationY", "RotationZ", "TranslationX", "TranslationY", "TranslationZ"};
        const char* const kChunkScan3dCoordinateReferenceSelectorEnums[] = {"RotationX", "RotationY", "RotationZ", "TranslationX", "TranslationY", "TranslationZ"};
        const char* const kDeviceTapGeometryEnums[] = {"Geometry_1X_1Y", "Geometry_1X2_1Y", "Geometry_1X2_1Y2", "Geometry_2X_1Y", "Geometry_2X_1Y2Geometry_2XE_1Y", "Geometry_2XE_1Y2", "Geometry_2XM_1Y", "Geometry_2XM_1Y2", "Geometry_1X_1Y2", "Geometry_1X_2YE", "Geometry_1X3_1Y", "Geometry_3X_1Y", "Geometry_1X", "Geometry_1X2", "Geometry_2X", "Geometry_2XE", "Geometry_2XM", "Geometry_1X3", "Geometry_3X", "Geometry_1X4_1Y", "Geometry_4X_1Y", "Geometry_2X2_1Y", "Geometry_2X2E_1YGeometry_2X2M_1Y", "Geometry_1X2_2YE", "Geometry_2X_2YE", "Geometry_2XE_2YE", "Geometry_2XM_2YE", "Geometry_1X4", "Geometry_4X", "Geometry_2X2", "Geometry_2X2E", "Geometry_2X2M", "Geometry_1X8_1Y", "Geometry_8X_1Y", "Geometry_4X2_1Y", "Geometry_2X2E_2YE", "Geometry_1X8", "Geometry_8X", "Geometry_4X2", "Geometry_4X2E", "Geometry_4X2E_1Y", "Geometry_1X10_1Y", "Geometry_10X_1Y", "Geometry_1X10", "Geometry_10X"};
        // SingleLink is 0 and MultiLink is 1, followed by static and dynamic link aggregation at 2
        // and 3. The table for the current configuration is identical, so the requested and the
        // active setting can be compared by number.
        const char* const kGevPhysicalLinkConfigurationEnums[] = {"SingleLink", "MultiLink", "StaticLAG", "DynamicLAG"};
        const char* const kGevCurrentPhysicalLinkConfigurationEnums[] = {"SingleLink", "MultiLink", "StaticLAG", "DynamicLAG"};
        // None is 0, so a nonzero value means that an address has been obtained in some way;
        // ForceIP is last at 4.
        const char* const kGevIPConfigurationStatusEnums[] = {"None", "PersistentIP", "DHCP", "LLA", "ForceIP"};
        // The underscore stands for the dot of the version number, which an enumerator's name
        // cannot contain. Version1_1 is 0 and Version2_0 is 1.
        const char* const kGevGVCPExtendedStatusCodesSelectorEnums[] = {"Version1_1", "Version2_0"};
        const char* const kGevGVSPExtendedIDModeEnums[] = {"Off", "On"};
        // Base, Medium and Full are 0, 1 and 2 in order of rising width, but DualBase at 3 stands
        // before EightyBit at 4, so the value as a whole is no measure of bandwidth.
        const char* const kClConfigurationEnums[] = {"Base", "Medium", "Full", "DualBase", "EightyBit"};
        // The value is one less than the number of time slots: Three is 2.
        const char* const kClTimeSlotsCountEnums[] = {"One", "Two", "Three"};
        // After None and Pending come six blocks of five speeds, one block per number of
        // connections. The speeds are 1, 2, 3, 5 and 6, with no 4, so CXP6 is the fifth in its
        // block: CXP6_X4 is 2 + 3 * 5 + 4 = 21.
        const char* const kCxpLinkConfigurationStatusEnums[] = {"None", "Pending", "CXP1_X1", "CXP2_X1", "CXP3_X1", "CXP5_X1", "CXP6_X1", "CXP1_X2", "CXP2_X2", "CXP3_X2", "CXP5_X2", "CXP6_X2", "CXP1_X3", "CXP2_X3", "CXP3_X3", "CXP5_X3", "CXP6_X3", "CXP1_X4", "CXP2_X4", "CXP3_X4", "CXP5_X4", "CXP6_X4", "CXP1_X5", "CXP2_X5", "CXP3_X5", "CXP5_X5", "CXP6_X5", "CXP1_X6", "CXP2_X6", "CXP3_X6", "CXP5_X6", "CXP6_X6"};
        // Same blocks without any leading entry, so values are two lower than in the status table:
        // CXP6_X4 is 19 here. A status value must have 2 subtracted before it is compared with the
        // preferred one.
        const char* const kCxpLinkConfigurationPreferredEnums[] = {"CXP1_X1", "CXP2_X1", "CXP3_X1", "CXP5_X1", "CXP6_X1", "CXP1_X2", "CXP2_X2", "CXP3_X2", "CXP5_X2", "CXP6_X2", "CXP1_X3", "CXP2_X3", "CXP3_X3", "CXP5_X3", "CXP6_X3", "CXP1_X4", "CXP2_X4", "CXP3_X4", "CXP5_X4", "CXP6_X4", "CXP1_X5", "CXP2_X5", "CXP3_X5", "CXP5_X5", "CXP6_X5", "CXP1_X6", "CXP2_X6", "CXP3_X6", "CXP5_X6", "CXP6_X6"};
        // One leading entry, Auto, puts CXP6_X4 at 20. With the status at 21 and the preferred
        // setting at 19, the same link has three different values in the three tables.
        const char* const kCxpLinkConfigurationEnums[] = {"Auto", "CXP1_X1", "CXP2_X1", "CXP3_X1", "CXP5_X1", "CXP6_X1", "CXP1_X2", "CXP2_X2", "CXP3_X2", "CXP5_X2", "CXP6_X2", "CXP1_X3", "CXP2_X3", "CXP3_X3", "CXP5_X3", "CXP6_X3", "CXP1_X4", "CXP2_X4", "CXP3_X4", "CXP5_X4", "CXP6_X4", "CXP1_X5", "CXP2_X5", "CXP3_X5", "CXP5_X5", "CXP6_X5", "CXP1_X6", "CXP2_X6", "CXP3_X6", "CXP5_X6", "CXP6_X6"};
        // Off is 0 and Mode1 is 1.
        const char* const kCxpConnectionTestModeEnums[] = {"Off", "Mode1"};
        // Auto is 0 and Off is 1, so zero does not mean that power is off.
        const char* const kCxpPoCxpStatusEnums[] = {"Auto", "Off", "Tripped"};
        // From here on the tables serve the enumerations whose type names end in Enum instead of
        // Enums. Find compares the whole name, so the ending has to be given correctly.
        const char* const kStreamTypeEnum[] = {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"};
        // Manual is 0 and Auto is 1.
        const char* const kStreamBufferCountModeEnum[] = {"Manual", "Auto"};
        // The two oldest-first modes are 0 and 1; NewestOnly at 2 comes before NewestFirst at 3.
        const char* const kStreamBufferHandlingModeEnum[] = {"OldestFirst", "OldestFirstOverwrite", "NewestOnly", "NewestFirst"};
        const char* const kDeviceTypeEnum[] = {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"};
        // Unknown is 0. The Open forms at 5 and 6 repeat ReadWrite and ReadOnly, at 1 and 2, with
        // an offset of 4; NoAccess and Busy lie between them.
        const char* const kDeviceAccessStatusEnum[] = {"Unknown", "ReadWrite", "ReadOnly", "NoAccess", "Busy", "OpenReadWrite", "OpenReadOnly"};
        const char* const kGevCCPEnum[] = {"OpenAccess", "ExclusiveAccess", "ControlAccess"};
        // Device is 0 and Host is 1, as in GenICamXMLLocation.
        const char* const kGUIXMLLocationEnum[] = {"Device", "Host"};
        const char* const kGenICamXMLLocationEnum[] = {"Device", "Host"};
        // Legacy is 0, so the zero value is the older mechanism and Standard is 1.
        const char* const kDeviceEndianessMechanismEnum[] = {"Legacy", "Standard"};
        // UnknownSpeed is 0 and the known speeds rise from 1, so a greater value means a faster
        // link as long as zero is handled separately.
        const char* const kDeviceCurrentSpeedEnum[] = {"UnknownSpeed", "LowSpeed", "FullSpeed", "HighSpeed", "SuperSpeed"};
        const char* const kInterfaceTypeEnum[] = {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"};
        // Zero means that the feature is missing and not that power is off: PowerOff is 1 and
        // PowerOn is 2.
        const char* const kPOEStatusEnum[] = {"NotSupported", "PowerOff", "PowerOn"};
        // Laid out like POEStatus: missing, off, on. Testing for nonzero tells whether a driver
        // state is known at all, not whether the driver is enabled.
        const char* const kFilterDriverStatusEnum[] = {"NotSupported", "Disabled", "Enabled"};
        // The one transport-layer list with Mixed, at 5, so Custom is 6. Converting to or from
        // DeviceTypeEnum by number would turn Custom into Mixed.
        const char* const kTLTypeEnum[] = {"GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Mixed", "Custom"};

        // One row per enumeration: the type name that Find compares, the feature's name, the
        // number of entries and the array of names. The compiler does not check the count against
        // the array: one too large makes Apply read past the end, and one too small silently drops
        // the last names. The feature name may repeat, as GevCCP and DeviceType do, but the type
        // name must be unique, since the first match wins.
        const Table kTables[] = {
            {"LUTSelectorEnums", "LUTSelector", 1, kLUTSelectorEnums},
            {"ExposureModeEnums", "ExposureMode", 2, kExposureModeEnums},
            {"AcquisitionModeEnums", "AcquisitionMode", 3, kAcquisitionModeEnums},
            {"TriggerSourceEnums", "TriggerSource", 16, kTriggerSourceEnums},
            {"TriggerActivationEnums", "TriggerActivation", 5, kTriggerActivationEnums},
            {"SensorShutterModeEnums", "SensorShutterMode", 3, kSensorShutterModeEnums},
            {"TriggerModeEnums", "TriggerMode", 2, kTriggerModeEnums},
            {"TriggerOverlapEnums", "TriggerOverlap", 3, kTriggerOverlapEnums},
            {"TriggerSelectorEnums", "TriggerSelector", 3, kTriggerSelectorEnums},
            {"ExposureAutoEnums", "ExposureAuto", 3, kExposureAutoEnums},
            {"EventSelectorEnums", "EventSelector", 3, kEventSelectorEnums},
            {"EventNotificationEnums", "EventNotification", 2, kEventNotificationEnums},
            {"LogicBlockSelectorEnums", "LogicBlockSelector", 2, kLogicBlockSelectorEnums},
            {"LogicBlockLUTInputActivationEnums", "LogicBlockLUTInputActivation", 5, kLogicBlockLUTInputActivationEnums},
            {"LogicBlockLUTInputSelectorEnums", "LogicBlockLUTInputSelector", 4, kLogicBlockLUTInputSelectorEnums},
            {"LogicBlockLUTInputSourceEnums", "LogicBlockLUTInputSource", 19, kLogicBlockLUTInputSourceEnums},
            {"LogicBlockLUTSelectorEnums", "LogicBlockLUTSelector", 2, kLogicBlockLUTSelectorEnums},
            {"ColorTransformationSelectorEnums", "ColorTransformationSelector", 2, kColorTransformationSelectorEnums},
            {"RgbTransformLightSourceEnums", "RgbTransformLightSource", 8, kRgbTransformLightSourceEnums},
            {"ColorTransformationValueSelectorEnums", "ColorTransformationValueSelector", 12, kColorTransformationValueSelectorEnums},
            {"DeviceRegistersEndiannessEnums", "DeviceRegistersEndianness", 2, kDeviceRegistersEndiannessEnums},
            {"DeviceScanTypeEnums", "DeviceScanType", 1, kDeviceScanTypeEnums},
            {"DeviceCharacterSetEnums", "DeviceCharacterSet", 2, kDeviceCharacterSetEnums},
            {"DeviceTLTypeEnums", "DeviceTLType", 6, kDeviceTLTypeEnums},
            {"DevicePowerSupplySelectorEnums", "DevicePowerSupplySelector", 1, kDevicePowerSupplySelectorEnums},
            {"DeviceTemperatureSelectorEnums", "DeviceTemperatureSelector", 1, kDeviceTemperatureSelectorEnums},
            {"DeviceIndicatorModeEnums", "DeviceIndicatorMode", 3, kDeviceIndicatorModeEnums},
            {"AutoExposureControlPriorityEnums", "AutoExposureControlPriority", 2, kAutoExposureControlPriorityEnums},
            {"AutoExposureMeteringModeEnums", "AutoExposureMeteringMode", 5, kAutoExposureMeteringModeEnums},
            {"BalanceWhiteAutoProfileEnums", "BalanceWhiteAutoProfile", 2, kBalanceWhiteAutoProfileEnums},
            {"AutoAlgorithmSelectorEnums", "AutoAlgorithmSelector", 2, kAutoAlgorithmSelectorEnums},
            {"AutoExposureTargetGreyValueAutoEnums", "AutoExposureTargetGreyValueAuto", 2, kAutoExposureTargetGreyValueAutoEnums},
            {"AutoExposureLightingModeEnums", "AutoExposureLightingMode", 4, kAutoExposureLightingModeEnums},
            {"GevIEEE1588StatusEnums", "GevIEEE1588Status", 9, kGevIEEE1588StatusEnums},
            {"GevIEEE1588ModeEnums", "GevIEEE1588Mode", 2, kGevIEEE1588ModeEnums},
            {"GevIEEE1588ClockAccuracyEnums", "GevIEEE1588ClockAccuracy", 1, kGevIEEE1588ClockAccuracyEnums},
            {"GevCCPEnums", "GevCCP", 3, kGevCCPEnums},
            {"GevSupportedOptionSelectorEnums", "GevSupportedOptionSelector", 22, kGevSupportedOptionSelectorEnums},
            {"BlackLevelSelectorEnums", "BlackLevelSelector", 3, kBlackLevelSelectorEnums},
            {"BalanceWhiteAutoEnums", "BalanceWhiteAuto", 3, kBalanceWhiteAutoEnums},
            {"GainAutoEnums", "GainAuto", 3, kGainAutoEnums},
            {"BalanceRatioSelectorEnums", "BalanceRatioSelector", 2, kBalanceRatioSelectorEnums},
            {"GainSelectorEnums", "GainSelector", 1, kGainSelectorEnums},
            {"DefectCorrectionModeEnums", "DefectCorrectionMode", 3, kDefectCorrectionModeEnums},
            {"UserSetSelectorEnums", "UserSetSelector", 3, kUserSetSelectorEnums},
            {"UserSetDefaultEnums", "UserSetDefault", 3, kUserSetDefaultEnums},
            {"SerialPortBaudRateEnums", "SerialPortBaudRate", 14, kSerialPortBaudRateEnums},
            {"SerialPortParityEnums", "SerialPortParity", 5, kSerialPortParityEnums},
            {"SerialPortSelectorEnums", "SerialPortSelector", 1, kSerialPortSelectorEnums},
            {"SerialPortStopBitsEnums", "SerialPortStopBits", 3, kSerialPortStopBitsEnums},
            {"SerialPortSourceEnums", "SerialPortSource", 5, kSerialPortSourceEnums},
            {"SequencerModeEnums", "SequencerMode", 2, kSequencerModeEnums},
            {"SequencerConfigurationValidEnums", "SequencerConfigurationValid", 2, kSequencerConfigurationValidEnums},
            {"SequencerSetValidEnums", "SequencerSetValid", 2, kSequencerSetValidEnums},
            {"SequencerTriggerActivationEnums", "SequencerTriggerActivation", 5, kSequencerTriggerActivationEnums},
            {"SequencerConfigurationModeEnums", "SequencerConfigurationMode", 2, kSequencerConfigurationModeEnums},
            {"SequencerTriggerSourceEnums", "SequencerTriggerSource", 2, kSequencerTriggerSourceEnums},
            {"TransferQueueModeEnums", "TransferQueueMode", 1, kTransferQueueModeEnums},
            {"TransferOperationModeEnums", "TransferOperationMode", 2, kTransferOperationModeEnums},
            {"TransferControlModeEnums", "TransferControlMode", 3, kTransferControlModeEnums},
            {"ChunkGainSelectorEnums", "ChunkGainSelector", 4, kChunkGainSelectorEnums},
            {"ChunkSelectorEnums", "ChunkSelector", 15, kChunkSelectorEnums},
            {"ChunkBlackLevelSelectorEnums", "ChunkBlackLevelSelector", 1, kChunkBlackLevelSelectorEnums},
            {"ChunkPixelFormatEnums", "ChunkPixelFormat", 10, kChunkPixelFormatEnums},
            {"FileOperationStatusEnums", "FileOperationStatus", 3, kFileOperationStatusEnums},
            {"FileOpenModeEnums", "FileOpenMode", 3, kFileOpenModeEnums},
            {"FileOperationSelectorEnums", "FileOperationSelector", 5, kFileOperationSelectorEnums},
            {"FileSelectorEnums", "FileSelector", 5, kFileSelectorEnums},
            {"BinningSelectorEnums", "BinningSelector", 3, kBinningSelectorEnums},
            {"TestPatternGeneratorSelectorEnums", "TestPatternGeneratorSelector", 2, kTestPatternGeneratorSelectorEnums},
            {"TestPatternEnums", "TestPattern", 3, kTestPatternEnums},
            {"PixelColorFilterEnums", "PixelColorFilter", 5, kPixelColorFilterEnums},
            {"AdcBitDepthEnums", "AdcBitDepth", 4, kAdcBitDepthEnums},
            {"DecimationHorizontalModeEnums", "DecimationHorizontalMode", 1, kDecimationHorizontalModeEnums},
            {"BinningVerticalModeEnums", "BinningVerticalMode", 2, kBinningVerticalModeEnums},
            {"PixelSizeEnums", "PixelSize", 16, kPixelSizeEnums},
            {"DecimationSelectorEnums", "DecimationSelector", 2, kDecimationSelectorEnums},
            {"ImageCompressionModeEnums", "ImageCompressionMode", 2, kImageCompressionModeEnums},
            {"BinningHorizontalModeEnums", "BinningHorizontalMode", 2, kBinningHorizontalModeEnums},
            {"PixelFormatEnums", "PixelFormat", 251, kPixelFormatEnums},
            {"DecimationVerticalModeEnums", "DecimationVerticalMode", 1, kDecimationVerticalModeEnums},
            {"LineModeEnums", "LineMode", 2, kLineModeEnums},
            {"LineSourceEnums", "LineSource", 19, kLineSourceEnums},
            {"LineInputFilterSelectorEnums", "LineInputFilterSelector", 2, kLineInputFilterSelectorEnums},
            {"UserOutputSelectorEnums", "UserOutputSelector", 4, kUserOutputSelectorEnums},
            {"LineFormatEnums", "LineFormat", 7, kLineFormatEnums},
            {"LineSelectorEnums", "LineSelector", 4, kLineSelectorEnums},
            {"ExposureActiveModeEnums", "ExposureActiveMode", 3, kExposureActiveModeEnums},
            {"CounterTriggerActivationEnums", "CounterTriggerActivation", 5, kCounterTriggerActivationEnums},
            {"CounterSelectorEnums", "CounterSelector", 2, kCounterSelectorEnums},
            {"CounterStatusEnums", "CounterStatus", 5, kCounterStatusEnums},
            {"CounterTriggerSourceEnums", "CounterTriggerSource", 18, kCounterTriggerSourceEnums},
            {"CounterResetSourceEnums", "CounterResetSource", 18, kCounterResetSourceEnums},
            {"CounterEventSourceEnums", "CounterEventSource", 19, kCounterEventSourceEnums},
            {"CounterEventActivationEnums", "CounterEventActivation", 5, kCounterEventActivationEnums},
            {"CounterResetActivationEnums", "CounterResetActivation", 5, kCounterResetActivationEnums},
            {"DeviceTypeEnums", "DeviceType", 4, kDeviceTypeEnums},
            {"DeviceConnectionStatusEnums", "DeviceConnectionStatus", 2, kDeviceConnectionStatusEnums},
            {"DeviceLinkThroughputLimitModeEnums", "DeviceLinkThroughputLimitMode", 2, kDeviceLinkThroughputLimitModeEnums},
            {"DeviceLinkHeartbeatModeEnums", "DeviceLinkHeartbeatMode", 2, kDeviceLinkHeartbeatModeEnums},
            {"DeviceStreamChannelTypeEnums", "DeviceStreamChannelType", 2, kDeviceStreamChannelTypeEnums},
            {"DeviceStreamChannelEndiannessEnums", "DeviceStreamChannelEndianness", 2, kDeviceStreamChannelEndiannessEnums},
            {"DeviceClockSelectorEnums", "DeviceClockSelector", 3, kDeviceClockSelectorEnums},
            {"DeviceSerialPortSelectorEnums", "DeviceSerialPortSelector", 1, kDeviceSerialPortSelectorEnums},
            {"DeviceSerialPortBaudRateEnums", "DeviceSerialPortBaudRate", 8, kDeviceSerialPortBaudRateEnums},
            {"SensorTapsEnums", "SensorTaps", 6, kSensorTapsEnums},
            {"SensorDigitizationTapsEnums", "SensorDigitizationTaps", 6, kSensorDigitizationTapsEnums},
            {"RegionSelectorEnums", "RegionSelector", 4, kRegionSelectorEnums},
            {"RegionModeEnums", "RegionMode", 2, kRegionModeEnums},
            {"RegionDestinationEnums", "RegionDestination", 3, kRegionDestinationEnums},
            {"ImageComponentSelectorEnums", "ImageComponentSelector", 8, kImageComponentSelectorEnums},
            {"PixelFormatInfoSelectorEnums", "PixelFormatInfoSelector", 231, kPixelFormatInfoSelectorEnums},
            {"DeinterlacingEnums", "Deinterlacing", 3, kDeinterlacingEnums},
            {"ImageCompressionRateOptionEnums", "ImageCompressionRateOption", 2, kImageCompressionRateOptionEnums},
            {"ImageCompressionJPEGFormatOptionEnums", "ImageCompressionJPEGFormatOption", 4, kImageCompressionJPEGFormatOptionEnums},
            {"AcquisitionStatusSelectorEnums", "AcquisitionStatusSelector", 6, kAcquisitionStatusSelectorEnums},
            {"ExposureTimeModeEnums", "ExposureTimeMode", 2, kExposureTimeModeEnums},
            {"ExposureTimeSelectorEnums", "ExposureTimeSelector", 11, kExposureTimeSelectorEnums},
            {"GainAutoBalanceEnums", "GainAutoBalance", 3, kGainAutoBalanceEnums},
            {"BlackLevelAutoEnums", "BlackLevelAuto", 3, kBlackLevelAutoEnums},
            {"BlackLevelAutoBalanceEnums", "BlackLevelAutoBalance", 3, kBlackLevelAutoBalanceEnums},
            {"WhiteClipSelectorEnums", "WhiteClipSelector", 9, kWhiteClipSelectorEnums},
            {"TimerSelectorEnums", "TimerSelector", 3, kTimerSelectorEnums},
            {"TimerStatusEnums", "TimerStatus", 4, kTimerStatusEnums},
            {"TimerTriggerSourceEnums", "TimerTriggerSource", 44, kTimerTriggerSourceEnums},
            {"TimerTriggerActivationEnums", "TimerTriggerActivation", 5, kTimerTriggerActivationEnums},
            {"EncoderSelectorEnums", "EncoderSelector", 3, kEncoderSelectorEnums},
            {"EncoderSourceAEnums", "EncoderSourceA", 4, kEncoderSourceAEnums},
            {"EncoderSourceBEnums", "EncoderSourceB", 4, kEncoderSourceBEnums},
            {"EncoderModeEnums", "EncoderMode", 2, kEncoderModeEnums},
            {"EncoderOutputModeEnums", "EncoderOutputMode", 6, kEncoderOutputModeEnums},
            {"EncoderStatusEnums", "EncoderStatus", 4, kEncoderStatusEnums},
            {"EncoderResetSourceEnums", "EncoderResetSource", 36, kEncoderResetSourceEnums},
            {"EncoderResetActivationEnums", "EncoderResetActivation", 5, kEncoderResetActivationEnums},
            {"SoftwareSignalSelectorEnums", "SoftwareSignalSelector", 3, kSoftwareSignalSelectorEnums},
            {"ActionUnconditionalModeEnums", "ActionUnconditionalMode", 2, kActionUnconditionalModeEnums},
            {"SourceSelectorEnums", "SourceSelector", 4, kSourceSelectorEnums},
            {"TransferSelectorEnums", "TransferSelector", 4, kTransferSelectorEnums},
            {"TransferTriggerSelectorEnums", "TransferTriggerSelector", 8, kTransferTriggerSelectorEnums},
            {"TransferTriggerModeEnums", "TransferTriggerMode", 2, kTransferTriggerModeEnums},
            {"TransferTriggerSourceEnums", "TransferTriggerSource", 21, kTransferTriggerSourceEnums},
            {"TransferTriggerActivationEnums", "TransferTriggerActivation", 5, kTransferTriggerActivationEnums},
            {"TransferStatusSelectorEnums", "TransferStatusSelector", 5, kTransferStatusSelectorEnums},
            {"TransferComponentSelectorEnums", "TransferComponentSelector", 4, kTransferComponentSelectorEnums},
            {"Scan3dDistanceUnitEnums", "Scan3dDistanceUnit", 2, kScan3dDistanceUnitEnums},
            {"Scan3dCoordinateSystemEnums", "Scan3dCoordinateSystem", 3, kScan3dCoordinateSystemEnums},
            {"Scan3dOutputModeEnums", "Scan3dOutputMode", 11, kScan3dOutputModeEnums},
            {"Scan3dCoordinateSystemReferenceEnums", "Scan3dCoordinateSystemReference", 2, kScan3dCoordinateSystemReferenceEnums},
            {"Scan3dCoordinateSelectorEnums", "Scan3dCoordinateSelector", 3, kScan3dCoordinateSelectorEnums},
            {"Scan3dCoordinateTransformSelectorEnums", "Scan3dCoordinateTransformSelector", 6, kScan3dCoordinateTransformSelectorEnums},
            {"Scan3dCoordinateReferenceSelectorEnums", "Scan3dCoordinateReferenceSelector", 6, kScan3dCoordinateReferenceSelectorEnums},
            {"ChunkImageComponentEnums", "ChunkImageComponent", 8, kChunkImageComponentEnums},
            {"ChunkCounterSelectorEnums", "ChunkCounterSelector", 3, kChunkCounterSelectorEnums},
            {"ChunkTimerSelectorEnums", "ChunkTimerSelector", 3, kChunkTimerSelectorEnums},
            {"ChunkEncoderSelectorEnums", "ChunkEncoderSelector", 3, kChunkEncoderSelectorEnums},
            {"ChunkEncoderStatusEnums", "ChunkEncoderStatus", 4, kChunkEncoderStatusEnums},
            {"ChunkExposureTimeSelectorEnums", "ChunkExposureTimeSelector", 11, kChunkExposureTimeSelectorEnums},
            {"ChunkSourceIDEnums", "ChunkSourceID", 3, kChunkSourceIDEnums},
            {"ChunkRegionIDEnums", "ChunkRegionID", 3, kChunkRegionIDEnums},
            {"ChunkTransferStreamIDEnums", "ChunkTransferStreamID", 4, kChunkTransferStreamIDEnums},
            {"ChunkScan3dDistanceUnitEnums", "ChunkScan3dDistanceUnit", 2, kChunkScan3dDistanceUnitEnums},
            {"ChunkScan3dOutputModeEnums", "ChunkScan3dOutputMode", 11, kChunkScan3dOutputModeEnums},
            {"ChunkScan3dCoordinateSystemEnums", "ChunkScan3dCoordinateSystem", 3, kChunkScan3dCoordinateSystemEnums},
            {"ChunkScan3dCoordinateSystemReferenceEnums", "ChunkScan3dCoordinateSystemReference", 2, kChunkScan3dCoordinateSystemReferenceEnums},
            {"ChunkScan3dCoordinateSelectorEnums", "ChunkScan3dCoordinateSelector", 3, kChunkScan3dCoordinateSelectorEnums},
            {"ChunkScan3dCoordinateTransformSelectorEnums", "ChunkScan3dCoordinateTransformSelector", 6, kChunkScan3dCoordinateTransformSelectorEnums},
            {"ChunkScan3dCoordinateReferenceSelectorEnums", "ChunkScan3dCoordinateReferenceSelector", 6, kChunkScan3dCoordinateReferenceSelectorEnums},
            {"DeviceTapGeometryEnums", "DeviceTapGeometry", 45, kDeviceTapGeometryEnums},
            {"GevPhysicalLinkConfigurationEnums", "GevPhysicalLinkConfiguration", 4, kGevPhysicalLinkConfigurationEnums},
            {"GevCurrentPhysicalLinkConfigurationEnums", "GevCurrentPhysicalLinkConfiguration", 4, kGevCurrentPhysicalLinkConfigurationEnums},
            {"GevIPConfigurationStatusEnums", "GevIPConfigurationStatus", 5, kGevIPConfigurationStatusEnums},
            {"GevGVCPExtendedStatusCodesSelectorEnums", "GevGVCPExtendedStatusCodesSelector", 2, kGevGVCPExtendedStatusCodesSelectorEnums},
            {"GevGVSPExtendedIDModeEnums", "GevGVSPExtendedIDMode", 2, kGevGVSPExtendedIDModeEnums},
            {"ClConfigurationEnums", "ClConfiguration", 5, kClConfigurationEnums},
            {"ClTimeSlotsCountEnums", "ClTimeSlotsCount", 3, kClTimeSlotsCountEnums},
            {"CxpLinkConfigurationStatusEnums", "CxpLinkConfigurationStatus", 32, kCxpLinkConfigurationStatusEnums},
            {"CxpLinkConfigurationPreferredEnums", "CxpLinkConfigurationPreferred", 30, kCxpLinkConfigurationPreferredEnums},
            {"CxpLinkConfigurationEnums", "CxpLinkConfiguration", 31, kCxpLinkConfigurationEnums},
            {"CxpConnectionTestModeEnums", "CxpConnectionTestMode", 2, kCxpConnectionTestModeEnums},
            {"CxpPoCxpStatusEnums", "CxpPoCxpStatus", 3, kCxpPoCxpStatusEnums},
            {"StreamTypeEnum", "StreamType", 6, kStreamTypeEnum},
            {"StreamBufferCountModeEnum", "StreamBufferCountMode", 2, kStreamBufferCountModeEnum},
            {"StreamBufferHandlingModeEnum", "StreamBufferHandlingMode", 4, kStreamBufferHandlingModeEnum},
            {"DeviceTypeEnum", "DeviceType", 6, kDeviceTypeEnum},
            {"DeviceAccessStatusEnum", "DeviceAccessStatus", 7, kDeviceAccessStatusEnum},
            {"GevCCPEnum", "GevCCP", 3, kGevCCPEnum},
            {"GUIXMLLocationEnum", "GUIXMLLocation", 2, kGUIXMLLocationEnum},
            {"GenICamXMLLocationEnum", "GenICamXMLLocation", 2, kGenICamXMLLocationEnum},
            {"DeviceEndianessMechanismEnum", "DeviceEndianessMechanism", 2, kDeviceEndianessMechanismEnum},
            {"DeviceCurrentSpeedEnum", "DeviceCurrentSpeed", 5, kDeviceCurrentSpeedEnum},
            {"InterfaceTypeEnum", "InterfaceType", 6, kInterfaceTypeEnum},
            {"POEStatusEnum", "POEStatus", 3, kPOEStatusEnum},
            {"FilterDriverStatusEnum", "FilterDriverStatus", 3, kFilterDriverStatusEnum},
            {"TLTypeEnum", "TLType", 7, kTLTypeEnum},
        };
    } // namespace

    // Returns the row for a type name such as "GainAutoEnums", or null if the name is null or not
    // listed. The row is static and constant, so the caller may keep the pointer and must not free
    // it.
    const Table* Find(const char* TypeName)
    {
        if (!TypeName) return nullptr;
        // A linear search with an exact, case-sensitive comparison. A feature name alone, such as
        // "GainAuto", is not found, because only the type column is compared.
        for (const Table& t : kTables)
            if (std::strcmp(t.type, TypeName) == 0) return &t;
        return nullptr;
    }

    // Hands out the whole table for callers that go through every enumeration; Count receives the
    // number of rows, not the number of names.
    const Table* All(size_t& Count)
    {
        // Derived from the array, so a new row is counted without any change here. This works
        // because kTables is still an array at this point and not a pointer.
        Count = sizeof(kTables) / sizeof(kTables[0]);
        return kTables;
    }

    // Fills an enumeration reference with the names of one type, so that its numeric values can be
    // matched to a camera's entries. For "TriggerModeEnums" it sets a count of 2, then "Off" at
    // index 0 and "On" at index 1.
    void Apply(IEnumReference& Ref, const char* TypeName)
    {
        const Table* t = Find(TypeName);
        // Checked before Ref is touched, so an unknown name raises the error and leaves the
        // reference as it was. The message replaces a null name by empty text, because building a
        // std::string from a null pointer is undefined.
        if (!t)
            GC_THROW(GENICAM_ERR_INVALID_ARGUMENT,
                     std::string("No feature enumeration is named '") + (TypeName ? TypeName : "") + "'.");
        // The count goes first, so that the reference knows its size before the first index
        // arrives.
        Ref.SetNumEnums(t->count);
        // The index passed on is the enumerator's numeric value, which is why the arrays above
        // must keep the order of the enumerators.
        for (int i = 0; i < t->count; ++i) Ref.SetEnumReference(i, GenICam::gcstring(t->symbolics[i]));
    }
} // namespace EnumTables
} // namespace GenApi
} // namespace Corvantis
