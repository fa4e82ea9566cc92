"""Module constants: the 1,986 named integers and strings that start-up publishes,
their creation order (the module dictionary keeps insertion order), and their
values."""
import pytest

# Attributes every extension module has; they are not constants of the SDK.
MODULE_ATTRS = {"__name__", "__doc__", "__package__", "__loader__", "__spec__", "__file__"}

STRING_CONSTANTS = {
    "PLATFORM_NAME": "Linux32_i86",
    "__LINE_STR__": "242",
    "__LOCATION__": "../../include/CorvGenApi/GCUtilities.h(243)",
    "__WARN__": "../../include/CorvGenApi/GCUtilities.h(247) : WARNING : ",
    "__ERR__": "../../include/CorvGenApi/GCUtilities.h(248) : ERROR : ",
    "__TODO__": "../../include/CorvGenApi/GCUtilities.h(249) : TBD : ",
}

# Blocks in creation order: (name, first constant, last constant, 1-based positions).
BLOCKS = [
    ("A", "CORVANTIS_ERR_SUCCESS", "BUFFER_OWNERSHIP_USER", 1, 151),
    ("B", "LUTSelector_LUT1", "NUM_CXPPOCXPSTATUS", 152, 1816),
    ("C", "Signed", "_Undefined", 1817, 1900),
    ("D", "USE_TEMP_CACHE_FILE", "__TODO__", 1901, 1907),
    ("E", "StreamType_GigEVision", "NUMTLTYPE", 1908, 1979),
    ("F", "INFERENCE_BOX_TYPE_RECTANGLE", "INFERENCE_BOX_TYPE_ROTATED_RECTANGLE", 1980, 1982),
    ("G", "ZOVA_CORVANTIS_VERSION_MAJOR", "ZOVA_CORVANTIS_VERSION_BUILD", 1983, 1986),
]

# Block A: the 13 core enumerations, (first entry, value, last entry, value, count).
CORE_ENUMS = [
    ("CORVANTIS_ERR_SUCCESS", 0, "CORVANTIS_ERR_CUSTOM_ID", -10000, 43),
    ("CORVANTIS_EVENT_ARRIVAL_REMOVAL", 0, "CORVANTIS_EVENT_INTERFACE_ARRIVAL_REMOVAL", 6, 7),
    ("CORVANTIS_PIXELFORMAT_NAMESPACE_UNKNOWN", 0, "CORVANTIS_PIXELFORMAT_NAMESPACE_CUSTOM_ID", 1000, 6),
    ("DEFAULT", 0, "WEIGHTED_DIRECTIONAL_FILTER", 10, 11),
    ("FROM_FILE_EXT", -1, "IMAGE_FILE_FORMAT_FORCE_32BITS", 2147483647, 11),
    ("IMAGE_UNKNOWN_ERROR", -1, "IMAGE_NO_SYSTEM_RESOURCES", 12, 14),
    ("TIFFOption_NONE", 1, "TIFFOption_JPEG", 8, 8),
    ("GREY", 0, "NUM_STATISTICS_CHANNELS", 7, 8),
    ("LOG_LEVEL_OFF", -1, "LOG_LEVEL_NOTSET", 800, 10),
    ("PAYLOAD_TYPE_UNKNOWN", 0, "PAYLOAD_TYPE_EXTENDED_CHUNK", 1001, 13),
    ("ACTION_COMMAND_STATUS_OK", 0, "ACTION_COMMAND_STATUS_ERROR", 0x8FFF, 5),
    ("IntType_UINT8", 0, "IntType_UNKNOWN", 12, 13),
    ("BUFFER_OWNERSHIP_SYSTEM", 0, "BUFFER_OWNERSHIP_USER", 1, 2),
]

# Block B: the camera feature enumerations with their entry counts, in the three
# runs in which they are created.
CAMERA_RUNS = [
    """
    LUTSelector 1, ExposureMode 2, AcquisitionMode 3, TriggerSource 16,
    TriggerActivation 5, SensorShutterMode 3, TriggerMode 2, TriggerOverlap 3,
    TriggerSelector 3, ExposureAuto 3, EventSelector 3, EventNotification 2,
    LogicBlockSelector 2, LogicBlockLUTInputActivation 5, LogicBlockLUTInputSelector 4,
    LogicBlockLUTInputSource 19, LogicBlockLUTSelector 2,
    ColorTransformationSelector 2, RgbTransformLightSource 8,
    ColorTransformationValueSelector 12, DeviceRegistersEndianness 2, DeviceScanType 1,
    DeviceCharacterSet 2, DeviceTLType 6, DevicePowerSupplySelector 1,
    DeviceTemperatureSelector 1, DeviceIndicatorMode 3, AutoExposureControlPriority 2,
    AutoExposureMeteringMode 5, BalanceWhiteAutoProfile 2, AutoAlgorithmSelector 2,
    AutoExposureTargetGreyValueAuto 2, AutoExposureLightingMode 4, GevIEEE1588Status 9,
    GevIEEE1588Mode 2, GevIEEE1588ClockAccuracy 1, GevCCP 3,
    GevSupportedOptionSelector 22, BlackLevelSelector 3, BalanceWhiteAuto 3,
    GainAuto 3, BalanceRatioSelector 2, GainSelector 1, DefectCorrectionMode 3,
    UserSetSelector 3, UserSetDefault 3, SerialPortBaudRate 14, SerialPortParity 5,
    SerialPortSelector 1, SerialPortStopBits 3, SerialPortSource 5, SequencerMode 2,
    SequencerConfigurationValid 2, SequencerSetValid 2, SequencerTriggerActivation 5,
    SequencerConfigurationMode 2, SequencerTriggerSource 2, TransferQueueMode 1,
    TransferOperationMode 2, TransferControlMode 3
    """,
    """
    ChunkGainSelector 4, ChunkSelector 15, ChunkBlackLevelSelector 1,
    ChunkPixelFormat 10, FileOperationStatus 3, FileOpenMode 3,
    FileOperationSelector 5, FileSelector 5, BinningSelector 3,
    TestPatternGeneratorSelector 2, TestPattern 3, PixelColorFilter 5, AdcBitDepth 4,
    DecimationHorizontalMode 1, BinningVerticalMode 2, PixelSize 16,
    DecimationSelector 2, ImageCompressionMode 2, BinningHorizontalMode 2,
    PixelFormat 251, DecimationVerticalMode 1, LineMode 2, LineSource 19,
    LineInputFilterSelector 2, UserOutputSelector 4, LineFormat 7, LineSelector 4,
    ExposureActiveMode 3, CounterTriggerActivation 5, CounterSelector 2,
    CounterStatus 5, CounterTriggerSource 18, CounterResetSource 18,
    CounterEventSource 19, CounterEventActivation 5, CounterResetActivation 5,
    DeviceType 4, DeviceConnectionStatus 2, DeviceLinkThroughputLimitMode 2,
    DeviceLinkHeartbeatMode 2, DeviceStreamChannelType 2,
    DeviceStreamChannelEndianness 2, DeviceClockSelector 3, DeviceSerialPortSelector 1,
    DeviceSerialPortBaudRate 8, SensorTaps 6, SensorDigitizationTaps 6,
    RegionSelector 4, RegionMode 2, RegionDestination 3, ImageComponentSelector 8,
    PixelFormatInfoSelector 231, Deinterlacing 3, ImageCompressionRateOption 2,
    ImageCompressionJPEGFormatOption 4
    """,
    """
    AcquisitionStatusSelector 6, ExposureTimeMode 2, ExposureTimeSelector 11,
    GainAutoBalance 3, BlackLevelAuto 3, BlackLevelAutoBalance 3, WhiteClipSelector 9,
    TimerSelector 3, TimerStatus 4, TimerTriggerSource 44, TimerTriggerActivation 5,
    EncoderSelector 3, EncoderSourceA 4, EncoderSourceB 4, EncoderMode 2,
    EncoderOutputMode 6, EncoderStatus 4, EncoderResetSource 36,
    EncoderResetActivation 5, SoftwareSignalSelector 3, ActionUnconditionalMode 2,
    SourceSelector 4, TransferSelector 4, TransferTriggerSelector 8,
    TransferTriggerMode 2, TransferTriggerSource 21, TransferTriggerActivation 5,
    TransferStatusSelector 5, TransferComponentSelector 4, Scan3dDistanceUnit 2,
    Scan3dCoordinateSystem 3, Scan3dOutputMode 11, Scan3dCoordinateSystemReference 2,
    Scan3dCoordinateSelector 3, Scan3dCoordinateTransformSelector 6,
    Scan3dCoordinateReferenceSelector 6, ChunkImageComponent 8, ChunkCounterSelector 3,
    ChunkTimerSelector 3, ChunkEncoderSelector 3, ChunkEncoderStatus 4,
    ChunkExposureTimeSelector 11, ChunkSourceID 3, ChunkRegionID 3,
    ChunkTransferStreamID 4, ChunkScan3dDistanceUnit 2, ChunkScan3dOutputMode 11,
    ChunkScan3dCoordinateSystem 3, ChunkScan3dCoordinateSystemReference 2,
    ChunkScan3dCoordinateSelector 3, ChunkScan3dCoordinateTransformSelector 6,
    ChunkScan3dCoordinateReferenceSelector 6, DeviceTapGeometry 45,
    GevPhysicalLinkConfiguration 4, GevCurrentPhysicalLinkConfiguration 4,
    GevIPConfigurationStatus 5, GevGVCPExtendedStatusCodesSelector 2,
    GevGVSPExtendedIDMode 2, ClConfiguration 5, ClTimeSlotsCount 3,
    CxpLinkConfigurationStatus 32, CxpLinkConfigurationPreferred 30,
    CxpLinkConfiguration 31, CxpConnectionTestMode 2, CxpPoCxpStatus 3
    """,
]

# Block E: the transport-layer enumerations in creation order, with their counts.
TRANSPORT_LAYER_ENUMS = [
    ("StreamType", 6), ("StreamBufferCountMode", 2), ("StreamBufferHandlingMode", 4),
    ("DeviceType", 6), ("DeviceAccessStatus", 7), ("GevCCP", 3), ("GUIXMLLocation", 2),
    ("GenICamXMLLocation", 2), ("DeviceEndianessMechanism", 2), ("DeviceCurrentSpeed", 5),
    ("InterfaceType", 6), ("POEStatus", 3), ("FilterDriverStatus", 3), ("TLType", 7),
]

# Block C, complete, in creation order.
NODE_MODEL = [
    ("Signed", 0), ("Unsigned", 1), ("_UndefinedSign", 2),
    ("NI", 0), ("NA", 1), ("WO", 2), ("RO", 3), ("RW", 4),
    ("_UndefinedAccesMode", 5), ("_CycleDetectAccesMode", 6),
    ("Beginner", 0), ("Expert", 1), ("Guru", 2), ("Invisible", 3), ("_UndefinedVisibility", 99),
    ("NoCache", 0), ("WriteThrough", 1), ("WriteAround", 2), ("_UndefinedCachingMode", 3),
    ("Linear", 0), ("Logarithmic", 1), ("Boolean", 2), ("PureNumber", 3), ("HexNumber", 4),
    ("IPV4Address", 5), ("MACAddress", 6), ("_UndefinedRepresentation", 7),
    ("BigEndian", 0), ("LittleEndian", 1), ("_UndefinedEndian", 2),
    ("Custom", 0), ("Standard", 1), ("_UndefinedNameSpace", 2),
    ("_None", 0), ("GEV", 1), ("IIDC", 2), ("CL", 3), ("USB", 4),
    ("_UndefinedStandardNameSpace", 5),
    ("Yes", 1), ("No", 0), ("_UndefinedYesNo", 2),
    ("Increasing", 0), ("Decreasing", 1), ("Varying", 2), ("Automatic", 3), ("_UndefinedESlope", 4),
    ("xvLoad", 1), ("xvCycles", 2), ("xvSFNC", 4), ("xvDefault", 0), ("xvAll", -1),
    ("_UndefinedEXMLValidation", 134217728),
    ("fnAutomatic", 0), ("fnFixed", 1), ("fnScientific", 2), ("_UndefinedEDisplayNotation", 3),
    ("intfIValue", 0), ("intfIBase", 1), ("intfIInteger", 2), ("intfIBoolean", 3),
    ("intfICommand", 4), ("intfIFloat", 5), ("intfIString", 6), ("intfIRegister", 7),
    ("intfICategory", 8), ("intfIEnumeration", 9), ("intfIEnumEntry", 10), ("intfIPort", 11),
    ("ctParentNodes", 0), ("ctReadingChildren", 1), ("ctWritingChildren", 2),
    ("ctInvalidatingChildren", 3), ("ctDependingNodes", 4), ("ctTerminalNodes", 5),
    ("noIncrement", 0), ("fixedIncrement", 1), ("listIncrement", 2),
    ("idFrom", 0), ("idTo", 1), ("idNone", 2),
    ("v1_0", 1), ("v1_1", 2), ("_Undefined", -1),
]

# Values stated for single constants, block by block.
SPOT_VALUES = {
    # block A
    "CORVANTIS_ERR_TIMEOUT": -1011, "CORVANTIS_ERR_BUSY": -1022,
    "GENICAM_ERR_INVALID_ARGUMENT": -2001, "GENICAM_ERR_LOGICAL": -2005,
    "GENICAM_ERR_BAD_ALLOCATION": -2010, "CORVANTIS_ERR_IM_CONVERT": -3001,
    "CORVANTIS_ERR_IM_DECOMPRESSION": -3009, "CORVANTIS_ERR_CUSTOM_ID": -10000,
    "CORVANTIS_EVENT_NEW_BUFFER": 3, "CORVANTIS_PIXELFORMAT_NAMESPACE_PFNC_32BIT": 4,
    "HQ_LINEAR": 6, "IPP": 7, "RIGOROUS": 9,
    "FROM_FILE_EXT": -1, "PGM": 0, "JPEG2000": 4, "TIFF": 5, "JPEG12_C": 8,
    "IMAGE_FILE_FORMAT_FORCE_32BITS": 2147483647,
    "IMAGE_NO_ERROR": 0, "IMAGE_CHUNK_DATA_INVALID": 11,
    "TIFFOption_NONE": 1, "TIFFOption_LZW": 7,
    "LIGHTNESS": 6, "NUM_STATISTICS_CHANNELS": 7,
    "LOG_LEVEL_OFF": -1, "LOG_LEVEL_FATAL": 0, "LOG_LEVEL_WARN": 400, "LOG_LEVEL_NOTSET": 800,
    "PAYLOAD_TYPE_MULTI_PART": 10, "PAYLOAD_TYPE_CUSTOM_ID": 1000,
    "ACTION_COMMAND_STATUS_NO_REF_TIME": 0x8013, "ACTION_COMMAND_STATUS_OVERFLOW": 0x8015,
    "ACTION_COMMAND_STATUS_ACTION_LATE": 0x8016, "ACTION_COMMAND_STATUS_ERROR": 0x8FFF,
    "IntType_UINT10p": 3, "IntType_UINT10P": 4, "IntType_FLOAT32": 11,
    "BUFFER_OWNERSHIP_USER": 1,
    # block B, camera feature enumerations I
    "EventNotification_On": 0, "EventNotification_Off": 1,
    "TriggerMode_Off": 0, "TriggerMode_On": 1, "NUM_TRIGGERMODE": 2,
    "TriggerSource_Counter0Start": 9, "TriggerSource_Counter1Start": 10,
    "TriggerSource_Counter0End": 11, "TriggerSource_Counter1End": 12,
    "LUTSelector_LUT1": 0, "NUM_LUTSELECTOR": 1,
    "LogicBlockSelector_LogicBlock0": 0, "LogicBlockLUTInputSource_LogicBlock0": 13,
    "LogicBlockSelector_LogicBlock1": 1, "LogicBlockLUTInputSource_LogicBlock1": 14,
    "DeviceTLType_Custom": 5, "NUM_DEVICETLTYPE": 6,
    "AutoExposureMeteringMode_HistgramPeak": 4,
    "GevIEEE1588Status_Initializing": 0, "GevIEEE1588Status_Slave": 8,
    "NUM_GEVIEEE1588STATUS": 9,
    "AutoExposureTargetGreyValueAuto_Off": 0, "AutoExposureTargetGreyValueAuto_Continuous": 1,
    "ExposureAuto_Continuous": 2,
    "SerialPortBaudRate_Baud9600": 5, "SerialPortBaudRate_Baud921600": 13,
    "UserSetSelector_Default": 0, "UserSetSelector_UserSet0": 1,
    "UserSetDefault_Default": 0, "UserSetDefault_UserSet0": 1,
    "GainSelector_All": 0, "NUM_GAINSELECTOR": 1,
    "GevCCP_OpenAccess": 0, "NUM_SERIALPORTPARITY": 5, "NUM_GEVSUPPORTEDOPTIONSELECTOR": 22,
    "SerialPortSource_Line0": 0, "SerialPortSource_Line3": 3, "SerialPortSource_Off": 4,
    "SequencerTriggerSource_Off": 0,
    "SequencerTriggerActivation_RisingEdge": 0, "SequencerTriggerActivation_LevelLow": 4,
    "TriggerActivation_LevelLow": 0, "TriggerActivation_RisingEdge": 3,
    "SequencerMode_Off": 0, "SequencerConfigurationMode_Off": 0,
    "SequencerConfigurationValid_No": 0, "SequencerSetValid_No": 0,
    "SerialPortSelector_SerialPort0": 0,
    "SerialPortStopBits_Bits1": 0, "SerialPortStopBits_Bits1AndAHalf": 1,
    "SerialPortStopBits_Bits2": 2,
    "NUM_SEQUENCERCONFIGURATIONVALID": 2, "NUM_SERIALPORTSTOPBITS": 3,
    # block B, camera feature enumerations II
    "ChunkGainSelector_All": 0, "NUM_CHUNKGAINSELECTOR": 4,
    "ChunkBlackLevelSelector_All": 0, "NUM_CHUNKBLACKLEVELSELECTOR": 1,
    "ChunkSelector_PixelFormat": 10, "ChunkSelector_ExposureEndLineStatusAll": 14,
    "NUM_CHUNKSELECTOR": 15,
    "ChunkPixelFormat_Mono8": 0, "ChunkPixelFormat_Mono12Packed": 1,
    "ChunkPixelFormat_Mono16": 2, "ChunkPixelFormat_YCbCr601_422_8_CbYCrY": 9,
    "FileOpenMode_Read": 0, "FileOpenMode_Write": 1, "FileOpenMode_ReadWrite": 2,
    "FileOperationSelector_Open": 0, "FileOperationSelector_Close": 1,
    "FileOperationSelector_Read": 2, "FileOperationSelector_Write": 3,
    "NUM_FILEOPERATIONSELECTOR": 5, "FileOperationStatus_Overflow": 2,
    "FileSelector_UserSet0": 1, "FileSelector_UserSet1": 2, "FileSelector_SerialPort0": 4,
    "LineSource_SerialPort0": 15,
    "NUM_DECIMATIONHORIZONTALMODE": 1, "BinningVerticalMode_Average": 1,
    "TestPatternGeneratorSelector_Sensor": 0, "TestPatternGeneratorSelector_PipelineStart": 1,
    "AdcBitDepth_Bit8": 0, "AdcBitDepth_Bit14": 3, "PixelSize_Bpp8": 3, "PixelSize_Bpp96": 15,
    "ImageCompressionMode_Lossless": 1, "ImageCompressionJPEGFormatOption_Lossless": 0,
    "PixelFormat_Mono8": 0, "PixelFormat_Mono16": 1, "PixelFormat_RGB8Packed": 2,
    "PixelFormat_BayerRG8": 4, "PixelFormat_Mono12Packed": 11, "PixelFormat_YUV422Packed": 17,
    "PixelFormat_RGB16": 73, "PixelFormat_RGB32f": 75, "PixelFormat_RGB16_Planar": 76,
    "PixelFormat_RGBa32f": 84, "PixelFormat_YCbCr601_422_8_CbYCrY": 204,
    "PixelFormat_JPEGColor8": 244, "PixelFormat_Raw16": 245, "PixelFormat_Raw8": 246,
    "PixelFormat_B12_Jpeg": 250, "UNKNOWN_PIXELFORMAT": 251, "NUM_PIXELFORMAT": 252,
    "PixelColorFilter_BayerRG": 1,
    "NUM_LINEMODE": 2, "LineSelector_Line1": 1, "ExposureActiveMode_Line1": 0,
    "NUM_COUNTERSELECTOR": 2, "CounterTriggerSource_Line0": 1,
    "CounterTriggerSource_FrameTriggerWait": 17, "LineSource_FrameTriggerWait": 14,
    "CounterEventSource_Line0": 2,
    "DeviceType_Transmitter": 0, "DeviceType_Receiver": 1, "DeviceType_Transceiver": 2,
    "DeviceType_Peripheral": 3, "NUM_DEVICETYPE": 4,
    "DeviceSerialPortSelector_CameraLink": 0, "NUM_DEVICESERIALPORTSELECTOR": 1,
    "DeviceSerialPortBaudRate_Baud9600": 0, "DeviceSerialPortBaudRate_Baud921600": 7,
    "SensorTaps_Eight": 4, "SensorTaps_Ten": 5, "NUM_REGIONSELECTOR": 4,
    "PixelFormatInfoSelector_Mono1p": 0, "PixelFormatInfoSelector_Mono8": 3,
    "PixelFormatInfoSelector_Mono16": 10, "PixelFormatInfoSelector_JPEGColor8": 230,
    "NUM_PIXELFORMATINFOSELECTOR": 231, "NUM_IMAGECOMPRESSIONRATEOPTION": 2,
    # block B, camera feature enumerations III
    "WhiteClipSelector_All": 0, "WhiteClipSelector_Tap1": 7, "ExposureTimeSelector_Infrared": 7,
    "NUM_EXPOSURETIMESELECTOR": 11, "NUM_WHITECLIPSELECTOR": 9,
    "BlackLevelAuto_Continuous": 2, "GainAutoBalance_Continuous": 2,
    "ExposureTimeMode_Individual": 1,
    "TimerTriggerSource_Line0": 14, "TimerTriggerSource_AcquisitionTrigger": 1,
    "EncoderSourceA_Line0": 1, "NUM_TIMERSELECTOR": 3, "NUM_TIMERTRIGGERSOURCE": 44,
    "TimerSelector_Timer2": 2, "TimerStatus_TimerActive": 2, "EncoderSelector_Encoder2": 2,
    "EncoderMode_HighResolution": 1,
    "EncoderResetSource_AcquisitionTrigger": 1, "EncoderResetSource_SoftwareSignal1": 28,
    "SoftwareSignalSelector_SoftwareSignal1": 1, "NUM_ACTIONUNCONDITIONALMODE": 2,
    "NUM_ENCODEROUTPUTMODE": 6, "SourceSelector_All": 3,
    "TransferSelector_All": 3, "TransferComponentSelector_All": 3,
    "NUM_TRANSFERTRIGGERSOURCE": 21, "NUM_TRANSFERSELECTOR": 4,
    "Scan3dDistanceUnit_Inch": 1, "Scan3dCoordinateSystem_Spherical": 1,
    "Scan3dCoordinateTransformSelector_TranslationY": 4,
    "Scan3dCoordinateReferenceSelector_TranslationY": 4,
    "NUM_SCAN3DOUTPUTMODE": 11, "NUM_SCAN3DCOORDINATESELECTOR": 3,
    "ChunkCounterSelector_Counter2": 2, "ChunkTimerSelector_Timer2": 2,
    "ChunkEncoderSelector_Encoder2": 2, "ChunkSourceID_Source2": 2,
    "ChunkRegionID_Region2": 2, "ChunkTransferStreamID_Stream2": 2,
    "ChunkExposureTimeSelector_Red": 1, "NUM_CHUNKREGIONID": 3,
    "DeviceTapGeometry_Geometry_2X_1Y2Geometry_2XE_1Y": 4,
    "DeviceTapGeometry_Geometry_2XE_1Y2": 5,
    "DeviceTapGeometry_Geometry_1X": 12, "DeviceTapGeometry_Geometry_2X2_1Y": 21,
    "DeviceTapGeometry_Geometry_2X2E_1YGeometry_2X2M_1Y": 22,
    "DeviceTapGeometry_Geometry_1X2_2YE": 23, "DeviceTapGeometry_Geometry_10X": 44,
    "NUM_DEVICETAPGEOMETRY": 45,
    "ClTimeSlotsCount_Three": 2, "NUM_CLCONFIGURATION": 5, "NUM_GEVIPCONFIGURATIONSTATUS": 5,
    "CxpLinkConfigurationStatus_Pending": 1, "CxpLinkConfigurationPreferred_CXP6_X6": 29,
    "CxpConnectionTestMode_Off": 0, "CxpConnectionTestMode_Mode1": 1,
    "CxpPoCxpStatus_Auto": 0, "CxpPoCxpStatus_Off": 1, "CxpPoCxpStatus_Tripped": 2,
    "NUM_CXPLINKCONFIGURATION": 31,
    # block E
    "StreamType_GigEVision": 0, "NUMSTREAMTYPE": 6,
    "StreamBufferHandlingMode_NewestFirst": 3,
    "DeviceType_GigEVision": 0, "DeviceType_Custom": 5, "NUMDEVICETYPE": 6,
    "DeviceAccessStatus_OpenReadOnly": 6, "NUMDEVICEACCESSSTATUS": 7,
    "GevCCP_EnumEntry_GevCCP_OpenAccess": 0, "GevCCP_EnumEntry_GevCCP_ExclusiveAccess": 1,
    "GevCCP_EnumEntry_GevCCP_ControlAccess": 2, "NUMGEVCCP": 3,
    "GenICamXMLLocation_Host": 1, "DeviceEndianessMechanism_Standard": 1,
    "DeviceCurrentSpeed_SuperSpeed": 4, "InterfaceType_Custom": 5, "POEStatus_PowerOn": 2,
    "FilterDriverStatus_Enabled": 2,
    "TLType_USB3Vision": 4, "TLType_Mixed": 5, "TLType_Custom": 6, "NUMTLTYPE": 7,
    # blocks D, F and G
    "USE_TEMP_CACHE_FILE": 1,
    "INFERENCE_BOX_TYPE_RECTANGLE": 0, "INFERENCE_BOX_TYPE_CIRCLE": 1,
    "INFERENCE_BOX_TYPE_ROTATED_RECTANGLE": 2,
    "ZOVA_CORVANTIS_VERSION_MAJOR": 2, "ZOVA_CORVANTIS_VERSION_MINOR": 0,
    "ZOVA_CORVANTIS_VERSION_TYPE": 0, "ZOVA_CORVANTIS_VERSION_BUILD": 147,
}

# Names the module must not have: unpublished enumerations and near-miss spellings.
ABSENT = [
    "cbPostInsideLock", "cbPostOutsideLock", "None", "_UndefinedAccessMode",
    "_CycleDetectAccessMode", "AutoExposureMeteringMode_HistogramPeak",
    "DeviceTapGeometry_Geometry_2X_1Y2", "DeviceTapGeometry_Geometry_2XE_1Y",
    "DeviceTapGeometry_Geometry_2X2E_1Y", "DeviceTapGeometry_Geometry_2X2M_1Y",
    "DeviceEndiannessMechanism_Legacy", "NUM_TLTYPE", "GevCCP_EnumEntry_GevCCP_",
    "PixelFormatInfoSelector_Mono12Packed", "PixelFormatInfoSelector_Raw8",
]


def parse_runs(text):
    out = []
    for item in text.replace("\n", " ").split(","):
        name, count = item.split()
        out.append((name, int(count)))
    return out


@pytest.fixture(scope="module")
def consts(corv):
    """The module's constants as (name, value) pairs in creation order."""
    return [(k, v) for k, v in vars(corv).items()
            if type(v) in (int, str) and k not in MODULE_ATTRS]


@pytest.fixture(scope="module")
def names(consts):
    return [k for k, _ in consts]


@pytest.fixture(scope="module")
def values(consts):
    return dict(consts)


def block(names, letter):
    for b, _first, _last, lo, hi in BLOCKS:
        if b == letter:
            return names[lo - 1:hi]
    raise KeyError(letter)


def split_feature_enums(run, count_prefix):
    """Splits a run of feature-enumeration constants into enumerations, each a list
    of entry names closed by its count constant.  Checks the numbering rule on the
    way: entries 0..n-1 sharing the feature prefix, then the count n."""
    enums, entries = [], []
    for name, value in run:
        if name.startswith(count_prefix) and name != "UNKNOWN_PIXELFORMAT":
            feature = name[len(count_prefix):]
            assert value == len(entries), name
            assert entries, name
            for entry in entries:
                if entry != "UNKNOWN_PIXELFORMAT":
                    assert entry.upper().startswith(feature + "_"), (name, entry)
            enums.append((name, entries))
            entries = []
        else:
            expected = len(entries)
            assert value == expected, (name, value, expected)
            entries.append(name)
    assert not entries, entries
    return enums


def test_count_and_types(consts, names):
    assert len(consts) == 1986
    assert len(set(names)) == 1986
    ints = [k for k, v in consts if type(v) is int]
    strs = {k: v for k, v in consts if type(v) is str}
    assert len(ints) == 1980
    assert strs == STRING_CONSTANTS


def test_string_constants_exact(corv):
    for name, text in STRING_CONSTANTS.items():
        value = getattr(corv, name)
        assert type(value) is str and value == text, name
    assert corv.__WARN__.endswith(" ")
    assert corv.__ERR__.endswith(" : ERROR : ")


@pytest.mark.parametrize("letter,first,last,lo,hi", BLOCKS)
def test_block_positions(names, letter, first, last, lo, hi):
    assert names[lo - 1] == first
    assert names[hi - 1] == last
    assert names.index(first) == lo - 1


def test_dictionary_order_around_exception_and_cvar(corv, names):
    # Start-up puts cvar into the dictionary, then block A, the exception class,
    # and the remaining blocks with nothing in between.
    keys = [k for k in vars(corv) if k not in MODULE_ATTRS]
    start = keys.index("cvar") + 1
    expected = names[:151] + ["CorvantisException"] + names[151:]
    assert keys[start:] == expected
    assert keys[start + 150:start + 153] == [
        "BUFFER_OWNERSHIP_USER", "CorvantisException", "LUTSelector_LUT1"]


def test_all_integers_are_signed_32_bit(consts):
    for name, value in consts:
        if type(value) is int:
            assert -2**31 <= value < 2**31, name


def test_core_enumerations(consts):
    run = consts[:151]
    pos = 0
    for first, first_value, last, last_value, count in CORE_ENUMS:
        assert run[pos] == (first, first_value)
        assert run[pos + count - 1] == (last, last_value)
        pos += count
    assert pos == 151


def test_error_codes_left_column_before_right(names):
    i = names.index("CORVANTIS_ERR_BUSY")
    assert names[i:i + 2] == ["CORVANTIS_ERR_BUSY", "GENICAM_ERR_INVALID_ARGUMENT"]
    assert names.index("GENICAM_ERR_BAD_ALLOCATION") + 1 == names.index("CORVANTIS_ERR_IM_CONVERT")


def test_camera_enumerations(consts, names):
    run = consts[151:1816]
    enums = split_feature_enums(run, "NUM_")
    expected = [e for text in CAMERA_RUNS for e in parse_runs(text)]
    assert [len(parse_runs(text)) for text in CAMERA_RUNS] == [60, 55, 65]
    assert len(enums) == 180
    for (count_name, entries), (feature, n) in zip(enums, expected):
        assert count_name == "NUM_" + feature.upper()
        own = [e for e in entries if e != "UNKNOWN_PIXELFORMAT"]
        assert all(e.startswith(feature + "_") for e in own), feature
        extra = 1 if feature == "PixelFormat" else 0   # UNKNOWN_PIXELFORMAT
        assert len(entries) == n + extra, feature
    # The three runs: subsystem sizes and their first constants.
    assert names[151] == "LUTSelector_LUT1"
    assert names[151 + 300] == "ChunkGainSelector_All"
    assert names[151 + 300 + 809] == "AcquisitionStatusSelector_AcquisitionTriggerWait"
    assert names[1815] == "NUM_CXPPOCXPSTATUS"


def test_pixel_format_tail(names, values):
    i = names.index("UNKNOWN_PIXELFORMAT")
    assert names[i - 1:i + 2] == ["PixelFormat_B12_Jpeg", "UNKNOWN_PIXELFORMAT", "NUM_PIXELFORMAT"]
    assert [values[n] for n in names[i - 1:i + 2]] == [250, 251, 252]


@pytest.mark.parametrize("preceding,first,count,following", [
    (None, "LUTSelector_LUT1", 58, "LogicBlockSelector_LogicBlock0"),
    ("NUM_EVENTNOTIFICATION", "LogicBlockSelector_LogicBlock0", 77,
     "DevicePowerSupplySelector_External"),
    ("NUM_DEVICETLTYPE", "DevicePowerSupplySelector_External", 46, "GevCCP_OpenAccess"),
    ("NUM_GEVIEEE1588CLOCKACCURACY", "GevCCP_OpenAccess", 77, "SerialPortSelector_SerialPort0"),
    ("NUM_SERIALPORTPARITY", "SerialPortSelector_SerialPort0", 42, "ChunkGainSelector_All"),
    ("NUM_TRANSFERCONTROLMODE", "ChunkGainSelector_All", 809,
     "AcquisitionStatusSelector_AcquisitionTriggerWait"),
    ("NUM_COUNTERRESETACTIVATION", "DeviceType_Transmitter", 24,
     "DeviceSerialPortSelector_CameraLink"),
    ("NUM_CHUNKSCAN3DCOORDINATEREFERENCESELECTOR", "DeviceTapGeometry_Geometry_1X_1Y", 46,
     "GevPhysicalLinkConfiguration_SingleLink"),
])
def test_camera_runs(names, preceding, first, count, following):
    i = names.index(first)
    if preceding is not None:
        assert names[i - 1] == preceding
    else:
        assert names[i - 1] == "BUFFER_OWNERSHIP_USER"
    assert names[i + count] == following


def test_tap_geometry_positions(names):
    assert names.index("DeviceTapGeometry_Geometry_1X_1Y") + 1 == 1636
    assert names.index("NUM_DEVICETAPGEOMETRY") + 1 == 1681


def test_node_model_enumerations(consts):
    assert consts[1816:1900] == NODE_MODEL


def test_transport_layer_enumerations(consts):
    run = consts[1907:1979]
    enums = split_feature_enums(run, "NUM")
    assert len(enums) == 14
    for (count_name, entries), (feature, n) in zip(enums, TRANSPORT_LAYER_ENUMS):
        assert count_name == "NUM" + feature.upper()
        prefix = "GevCCP_EnumEntry_GevCCP_" if feature == "GevCCP" else feature + "_"
        assert all(e.startswith(prefix) for e in entries), feature
        assert len(entries) == n, feature


def test_camera_and_transport_layer_device_types_are_distinct(names, values):
    camera = [n for n in block(names, "B") if n.startswith("DeviceType_")]
    tl = [n for n in block(names, "E") if n.startswith("DeviceType_")]
    assert camera == ["DeviceType_Transmitter", "DeviceType_Receiver",
                      "DeviceType_Transceiver", "DeviceType_Peripheral"]
    assert len(tl) == 6 and not set(camera) & set(tl)
    assert values["NUM_DEVICETYPE"] == 4 and values["NUMDEVICETYPE"] == 6


def test_tail_blocks(consts):
    assert [k for k, _ in consts[1900:1907]] == [
        "USE_TEMP_CACHE_FILE", "PLATFORM_NAME", "__LINE_STR__", "__LOCATION__",
        "__WARN__", "__ERR__", "__TODO__"]
    assert consts[1979:] == [
        ("INFERENCE_BOX_TYPE_RECTANGLE", 0), ("INFERENCE_BOX_TYPE_CIRCLE", 1),
        ("INFERENCE_BOX_TYPE_ROTATED_RECTANGLE", 2),
        ("ZOVA_CORVANTIS_VERSION_MAJOR", 2), ("ZOVA_CORVANTIS_VERSION_MINOR", 0),
        ("ZOVA_CORVANTIS_VERSION_TYPE", 0), ("ZOVA_CORVANTIS_VERSION_BUILD", 147)]


@pytest.mark.parametrize("name,value", sorted(SPOT_VALUES.items()))
def test_spot_values(values, name, value):
    assert values[name] == value
    assert type(values[name]) is int


@pytest.mark.parametrize("name", ABSENT)
def test_absent_names(corv, name):
    assert name not in vars(corv)
