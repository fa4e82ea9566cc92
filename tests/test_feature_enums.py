"""Typed enumeration classes IEnumerationT_<E>: the six module functions of every
class, their texts, defaults and overload errors, and reads and writes through the
enumeration nodes of a simulated camera and its transport-layer modules."""
import contextlib
import re

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import sim

METHODS = ["SetValue", "GetValue", "__call__", "GetEntry", "GetCurrentEntry", "swigregister"]

# The enumeration types of the typed classes, in method-table order.
CAMERA_GROUP_1 = [
    "LUTSelectorEnums", "ExposureModeEnums", "AcquisitionModeEnums", "TriggerSourceEnums",
    "TriggerActivationEnums", "SensorShutterModeEnums", "TriggerModeEnums", "TriggerOverlapEnums",
    "TriggerSelectorEnums", "ExposureAutoEnums", "EventSelectorEnums", "EventNotificationEnums",
    "LogicBlockSelectorEnums", "LogicBlockLUTInputActivationEnums", "LogicBlockLUTInputSelectorEnums",
    "LogicBlockLUTInputSourceEnums", "LogicBlockLUTSelectorEnums", "ColorTransformationSelectorEnums",
    "RgbTransformLightSourceEnums", "ColorTransformationValueSelectorEnums",
    "DeviceRegistersEndiannessEnums", "DeviceScanTypeEnums", "DeviceCharacterSetEnums", "DeviceTLTypeEnums",
    "DevicePowerSupplySelectorEnums", "DeviceTemperatureSelectorEnums", "DeviceIndicatorModeEnums",
    "AutoExposureControlPriorityEnums", "AutoExposureMeteringModeEnums", "BalanceWhiteAutoProfileEnums",
    "AutoAlgorithmSelectorEnums", "AutoExposureTargetGreyValueAutoEnums", "AutoExposureLightingModeEnums",
    "GevIEEE1588StatusEnums", "GevIEEE1588ModeEnums", "GevIEEE1588ClockAccuracyEnums", "GevCCPEnums",
    "GevSupportedOptionSelectorEnums", "BlackLevelSelectorEnums", "BalanceWhiteAutoEnums", "GainAutoEnums",
    "BalanceRatioSelectorEnums", "GainSelectorEnums", "DefectCorrectionModeEnums", "UserSetSelectorEnums",
    "UserSetDefaultEnums", "SerialPortBaudRateEnums", "SerialPortParityEnums", "SerialPortSelectorEnums",
    "SerialPortStopBitsEnums", "SerialPortSourceEnums", "SequencerModeEnums",
    "SequencerConfigurationValidEnums", "SequencerSetValidEnums", "SequencerTriggerActivationEnums",
    "SequencerConfigurationModeEnums", "SequencerTriggerSourceEnums", "TransferQueueModeEnums",
    "TransferOperationModeEnums", "TransferControlModeEnums",
]
CAMERA_GROUP_2 = [
    "ChunkGainSelectorEnums", "ChunkSelectorEnums", "ChunkBlackLevelSelectorEnums", "ChunkPixelFormatEnums",
    "FileOperationStatusEnums", "FileOpenModeEnums", "FileOperationSelectorEnums", "FileSelectorEnums",
    "BinningSelectorEnums", "TestPatternGeneratorSelectorEnums", "TestPatternEnums", "PixelColorFilterEnums",
    "AdcBitDepthEnums", "DecimationHorizontalModeEnums", "BinningVerticalModeEnums", "PixelSizeEnums",
    "DecimationSelectorEnums", "ImageCompressionModeEnums", "BinningHorizontalModeEnums", "PixelFormatEnums",
    "DecimationVerticalModeEnums", "LineModeEnums", "LineSourceEnums", "LineInputFilterSelectorEnums",
    "UserOutputSelectorEnums", "LineFormatEnums", "LineSelectorEnums", "ExposureActiveModeEnums",
    "CounterTriggerActivationEnums", "CounterSelectorEnums", "CounterStatusEnums",
    "CounterTriggerSourceEnums", "CounterResetSourceEnums", "CounterEventSourceEnums",
    "CounterEventActivationEnums", "CounterResetActivationEnums", "DeviceTypeEnums",
    "DeviceConnectionStatusEnums", "DeviceLinkThroughputLimitModeEnums", "DeviceLinkHeartbeatModeEnums",
    "DeviceStreamChannelTypeEnums", "DeviceStreamChannelEndiannessEnums", "DeviceClockSelectorEnums",
    "DeviceSerialPortSelectorEnums", "DeviceSerialPortBaudRateEnums", "SensorTapsEnums",
    "SensorDigitizationTapsEnums", "RegionSelectorEnums", "RegionModeEnums", "RegionDestinationEnums",
    "ImageComponentSelectorEnums", "PixelFormatInfoSelectorEnums", "DeinterlacingEnums",
    "ImageCompressionRateOptionEnums", "ImageCompressionJPEGFormatOptionEnums",
]
CAMERA_GROUP_3 = [
    "AcquisitionStatusSelectorEnums", "ExposureTimeModeEnums", "ExposureTimeSelectorEnums",
    "GainAutoBalanceEnums", "BlackLevelAutoEnums", "BlackLevelAutoBalanceEnums", "WhiteClipSelectorEnums",
    "TimerSelectorEnums", "TimerStatusEnums", "TimerTriggerSourceEnums", "TimerTriggerActivationEnums",
    "EncoderSelectorEnums", "EncoderSourceAEnums", "EncoderSourceBEnums", "EncoderModeEnums",
    "EncoderOutputModeEnums", "EncoderStatusEnums", "EncoderResetSourceEnums", "EncoderResetActivationEnums",
    "SoftwareSignalSelectorEnums", "ActionUnconditionalModeEnums", "SourceSelectorEnums",
    "TransferSelectorEnums", "TransferTriggerSelectorEnums", "TransferTriggerModeEnums",
    "TransferTriggerSourceEnums", "TransferTriggerActivationEnums", "TransferStatusSelectorEnums",
    "TransferComponentSelectorEnums", "Scan3dDistanceUnitEnums", "Scan3dCoordinateSystemEnums",
    "Scan3dOutputModeEnums", "Scan3dCoordinateSystemReferenceEnums", "Scan3dCoordinateSelectorEnums",
    "Scan3dCoordinateTransformSelectorEnums", "Scan3dCoordinateReferenceSelectorEnums",
    "ChunkImageComponentEnums", "ChunkCounterSelectorEnums", "ChunkTimerSelectorEnums",
    "ChunkEncoderSelectorEnums", "ChunkEncoderStatusEnums", "ChunkExposureTimeSelectorEnums",
    "ChunkSourceIDEnums", "ChunkRegionIDEnums", "ChunkTransferStreamIDEnums", "ChunkScan3dDistanceUnitEnums",
    "ChunkScan3dOutputModeEnums", "ChunkScan3dCoordinateSystemEnums",
    "ChunkScan3dCoordinateSystemReferenceEnums", "ChunkScan3dCoordinateSelectorEnums",
    "ChunkScan3dCoordinateTransformSelectorEnums", "ChunkScan3dCoordinateReferenceSelectorEnums",
    "DeviceTapGeometryEnums", "GevPhysicalLinkConfigurationEnums",
    "GevCurrentPhysicalLinkConfigurationEnums", "GevIPConfigurationStatusEnums",
    "GevGVCPExtendedStatusCodesSelectorEnums", "GevGVSPExtendedIDModeEnums", "ClConfigurationEnums",
    "ClTimeSlotsCountEnums", "CxpLinkConfigurationStatusEnums", "CxpLinkConfigurationPreferredEnums",
    "CxpLinkConfigurationEnums", "CxpConnectionTestModeEnums", "CxpPoCxpStatusEnums",
]
CAMERA_TYPES = CAMERA_GROUP_1 + CAMERA_GROUP_2 + CAMERA_GROUP_3
TL_TYPES = [
    "TLTypeEnum", "InterfaceTypeEnum", "POEStatusEnum", "FilterDriverStatusEnum", "DeviceAccessStatusEnum",
    "StreamTypeEnum", "StreamBufferCountModeEnum", "StreamBufferHandlingModeEnum", "DeviceTypeEnum",
    "GevCCPEnum", "GUIXMLLocationEnum", "GenICamXMLLocationEnum", "DeviceEndianessMechanismEnum",
    "DeviceCurrentSpeedEnum",
]

# Order of the three spellings in a class's registry type text: e "enum Corvantis::E",
# q "Corvantis::E", b "E".  The last one names the type of a bare proxy.
TYPE_TEXT_ORDER = {
    "ChunkGainSelectorEnums": "beq",
    "ChunkSelectorEnums": "eqb",
    "ChunkBlackLevelSelectorEnums": "eqb",
    "ChunkPixelFormatEnums": "eqb",
    "FileOperationStatusEnums": "eqb",
    "FileOpenModeEnums": "eqb",
    "FileOperationSelectorEnums": "eqb",
    "FileSelectorEnums": "eqb",
    "BinningSelectorEnums": "ebq",
    "TestPatternGeneratorSelectorEnums": "ebq",
    "TestPatternEnums": "ebq",
    "PixelColorFilterEnums": "ebq",
    "AdcBitDepthEnums": "qeb",
    "DecimationHorizontalModeEnums": "ebq",
    "BinningVerticalModeEnums": "ebq",
    "PixelSizeEnums": "ebq",
    "DecimationSelectorEnums": "ebq",
    "ImageCompressionModeEnums": "eqb",
    "BinningHorizontalModeEnums": "eqb",
    "PixelFormatEnums": "beq",
    "DecimationVerticalModeEnums": "ebq",
    "LineModeEnums": "ebq",
    "LineSourceEnums": "eqb",
    "LineInputFilterSelectorEnums": "eqb",
    "UserOutputSelectorEnums": "ebq",
    "LineFormatEnums": "eqb",
    "LineSelectorEnums": "eqb",
    "ExposureActiveModeEnums": "qeb",
    "CounterTriggerActivationEnums": "ebq",
    "CounterSelectorEnums": "ebq",
    "CounterStatusEnums": "ebq",
    "CounterTriggerSourceEnums": "ebq",
    "CounterResetSourceEnums": "ebq",
    "CounterEventSourceEnums": "beq",
    "CounterEventActivationEnums": "ebq",
    "CounterResetActivationEnums": "ebq",
    "DeviceTypeEnums": "ebq",
    "DeviceConnectionStatusEnums": "eqb",
    "DeviceLinkThroughputLimitModeEnums": "eqb",
    "DeviceLinkHeartbeatModeEnums": "eqb",
    "DeviceStreamChannelTypeEnums": "beq",
    "DeviceStreamChannelEndiannessEnums": "beq",
    "DeviceClockSelectorEnums": "ebq",
    "DeviceSerialPortSelectorEnums": "eqb",
    "DeviceSerialPortBaudRateEnums": "eqb",
    "SensorTapsEnums": "eqb",
    "SensorDigitizationTapsEnums": "ebq",
    "RegionSelectorEnums": "eqb",
    "RegionModeEnums": "eqb",
    "RegionDestinationEnums": "eqb",
    "ImageComponentSelectorEnums": "ebq",
    "PixelFormatInfoSelectorEnums": "ebq",
    "DeinterlacingEnums": "eqb",
    "ImageCompressionRateOptionEnums": "eqb",
    "ImageCompressionJPEGFormatOptionEnums": "eqb",
    "AcquisitionStatusSelectorEnums": "qeb",
    "ExposureTimeModeEnums": "qeb",
    "ExposureTimeSelectorEnums": "qeb",
    "GainAutoBalanceEnums": "eqb",
    "BlackLevelAutoEnums": "eqb",
    "BlackLevelAutoBalanceEnums": "ebq",
    "WhiteClipSelectorEnums": "beq",
    "TimerSelectorEnums": "eqb",
    "TimerStatusEnums": "eqb",
    "TimerTriggerSourceEnums": "ebq",
    "TimerTriggerActivationEnums": "ebq",
    "EncoderSelectorEnums": "ebq",
    "EncoderSourceAEnums": "eqb",
    "EncoderSourceBEnums": "ebq",
    "EncoderModeEnums": "eqb",
    "EncoderOutputModeEnums": "eqb",
    "EncoderStatusEnums": "ebq",
    "EncoderResetSourceEnums": "ebq",
    "EncoderResetActivationEnums": "ebq",
    "SoftwareSignalSelectorEnums": "eqb",
    "ActionUnconditionalModeEnums": "ebq",
    "SourceSelectorEnums": "eqb",
    "TransferSelectorEnums": "ebq",
    "TransferTriggerSelectorEnums": "ebq",
    "TransferTriggerModeEnums": "ebq",
    "TransferTriggerSourceEnums": "ebq",
    "TransferTriggerActivationEnums": "ebq",
    "TransferStatusSelectorEnums": "ebq",
    "TransferComponentSelectorEnums": "ebq",
    "Scan3dDistanceUnitEnums": "qeb",
    "Scan3dCoordinateSystemEnums": "qeb",
    "Scan3dOutputModeEnums": "qeb",
    "Scan3dCoordinateSystemReferenceEnums": "qeb",
    "Scan3dCoordinateSelectorEnums": "qeb",
    "Scan3dCoordinateTransformSelectorEnums": "qeb",
    "Scan3dCoordinateReferenceSelectorEnums": "qeb",
    "ChunkImageComponentEnums": "ebq",
    "ChunkCounterSelectorEnums": "eqb",
    "ChunkTimerSelectorEnums": "eqb",
    "ChunkEncoderSelectorEnums": "eqb",
    "ChunkEncoderStatusEnums": "eqb",
    "ChunkExposureTimeSelectorEnums": "ebq",
    "ChunkSourceIDEnums": "ebq",
    "ChunkRegionIDEnums": "eqb",
    "ChunkTransferStreamIDEnums": "beq",
    "ChunkScan3dDistanceUnitEnums": "beq",
    "ChunkScan3dOutputModeEnums": "eqb",
    "ChunkScan3dCoordinateSystemEnums": "eqb",
    "ChunkScan3dCoordinateSystemReferenceEnums": "eqb",
    "ChunkScan3dCoordinateSelectorEnums": "eqb",
    "ChunkScan3dCoordinateTransformSelectorEnums": "eqb",
    "ChunkScan3dCoordinateReferenceSelectorEnums": "eqb",
    "DeviceTapGeometryEnums": "eqb",
    "GevPhysicalLinkConfigurationEnums": "beq",
    "GevCurrentPhysicalLinkConfigurationEnums": "ebq",
    "GevIPConfigurationStatusEnums": "ebq",
    "GevGVCPExtendedStatusCodesSelectorEnums": "eqb",
    "GevGVSPExtendedIDModeEnums": "eqb",
    "ClConfigurationEnums": "ebq",
    "ClTimeSlotsCountEnums": "ebq",
    "CxpLinkConfigurationStatusEnums": "beq",
    "CxpLinkConfigurationPreferredEnums": "beq",
    "CxpLinkConfigurationEnums": "beq",
    "CxpConnectionTestModeEnums": "ebq",
    "CxpPoCxpStatusEnums": "ebq",
    "TLTypeEnum": "ebq",
    "InterfaceTypeEnum": "beq",
    "POEStatusEnum": "eqb",
    "FilterDriverStatusEnum": "eqb",
    "DeviceAccessStatusEnum": "ebq",
    "StreamTypeEnum": "ebq",
    "StreamBufferCountModeEnum": "ebq",
    "StreamBufferHandlingModeEnum": "eqb",
    "DeviceTypeEnum": "ebq",
    "GevCCPEnum": "beq",
    "GUIXMLLocationEnum": "ebq",
    "GenICamXMLLocationEnum": "beq",
    "DeviceEndianessMechanismEnum": "ebq",
    "DeviceCurrentSpeedEnum": "ebq",
}
ALL_TYPES = CAMERA_TYPES + TL_TYPES

# A sample of classes from each group, for the per-class rule.
SAMPLE = ["TriggerModeEnums", "SerialPortParityEnums", "TransferControlModeEnums", "PixelFormatEnums",
          "DeviceSerialPortBaudRateEnums", "ChunkGainSelectorEnums", "Scan3dDistanceUnitEnums",
          "CxpPoCxpStatusEnums", "GevCCPEnum", "DeviceEndianessMechanismEnum"]

# The node map (and node) holding each transport-layer enumeration of the simulation.
TL_NODE_MAPS = {
    "TLTypeEnum": "system", "InterfaceTypeEnum": "interface", "POEStatusEnum": "interface",
    "FilterDriverStatusEnum": "interface", "DeviceAccessStatusEnum": "interface", "StreamTypeEnum": "stream",
    "StreamBufferCountModeEnum": "stream", "StreamBufferHandlingModeEnum": "stream", "DeviceTypeEnum": "device",
    "GevCCPEnum": "device", "GUIXMLLocationEnum": "device", "GenICamXMLLocationEnum": "device",
    "DeviceEndianessMechanismEnum": "device", "DeviceCurrentSpeedEnum": "device",
}


def fn(E, method):
    return getattr(m, "IEnumerationT_%s_%s" % (E, method))


def feature(E):
    return re.sub(r"Enums?$", "", E)


def self_type(E):
    return "Corvantis::GenApi::IEnumerationT< %s > *" % E


# ---- fixtures ----------------------------------------------------------------------------


@pytest.fixture(scope="module")
def maps():
    """The node maps of an initialised simulated camera, its interface and system."""
    sim.ForceReleaseSystem()
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    faces = m._SWIG_SysPtr_GetInterfaces(system)
    face = m.InterfaceList_GetByIndex(faces, 0)
    m.InterfaceList_Clear(faces)
    maps = {
        "camera": m._SWIG_CamPtr_GetNodeMap(cam),
        "device": m._SWIG_CamPtr_GetTLDeviceNodeMap(cam),
        "stream": m._SWIG_CamPtr_GetTLStreamNodeMap(cam),
        "interface": m._SWIG_IFacePtr_GetTLNodeMap(face),
        "system": m._SWIG_SysPtr_GetTLNodeMap(system),
    }
    yield maps
    del maps
    try:
        m._SWIG_CamPtr_DeInit(cam)
    except m.CorvantisException:
        pass  # a later test released the system


def typed(maps, E, journal=False):
    nodemap = maps[TL_NODE_MAPS.get(E, "camera")]
    return sim.NewTypedEnumeration(nodemap, feature(E), E, True, journal)


@pytest.fixture
def journal(maps):
    """A journal object over the camera's TriggerMode node (Off 0, On 1)."""
    sim.ClearJournal()
    p = typed(maps, "TriggerModeEnums", journal=True)
    fn("TriggerModeEnums", "SetValue")(p, m.TriggerMode_Off)
    sim.ClearJournal()
    yield p
    sim.ClearJournal()


def calls():
    return sim.Journal().splitlines()


# ---- the class rule: names, order, texts ----------------------------------------------------


def test_six_functions_per_class_in_method_table_order():
    rows = [n for n in vars(m) if n.startswith("IEnumerationT_")]
    expected = ["IEnumerationT_%s_%s" % (E, x) for E in CAMERA_TYPES for x in METHODS]
    # the camera classes stand in one run, class after class in member order
    start = rows.index(expected[0])
    assert rows[start:start + len(expected)] == expected
    # every transport-layer class has its six rows together, in order
    for E in TL_TYPES:
        names = ["IEnumerationT_%s_%s" % (E, x) for x in METHODS]
        k = rows.index(names[0])
        assert rows[k:k + 6] == names
    assert len(rows) == 6 * 194
    # no constructor or destructor
    assert not [n for n in vars(m) if re.match(r"(new|delete)_IEnumerationT_", n)]
    for E in ALL_TYPES:
        assert issubclass(getattr(PyCorv, "IEnumerationT_" + E), PyCorv.IEnumeration)


@pytest.mark.parametrize("E", ALL_TYPES)
def test_documentation_strings(E):
    T = "Corvantis::GenApi::IEnumerationT< %s > *" % E
    name = "IEnumerationT_" + E
    assert fn(E, "SetValue").__doc__ == (
        "\nSetValue(Value, Verify=True)\n\nParameters\n----------\nValue: enum Corvantis::%s\nVerify: bool\n\n"
        "%s_SetValue(self, Value)\n\nParameters\n----------\nself: %s\nValue: enum Corvantis::%s\n\n" % (E, name, T, E))
    assert fn(E, "GetValue").__doc__ == (
        "\nGetValue(Verify=False, IgnoreCache=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n"
        "IgnoreCache: bool\n\nGetValue(Verify=False) -> Corvantis::%s\n\nParameters\n----------\nVerify: bool\n\n"
        "%s_GetValue(self) -> Corvantis::%s\n\nParameters\n----------\nself: %s\n\n" % (E, E, name, E, T))
    assert fn(E, "__call__").__doc__ == (
        "\n%s___call__(self) -> Corvantis::%s\n\nParameters\n----------\nself: %s\n\n" % (name, E, T))
    assert fn(E, "GetEntry").__doc__ == (
        "\nGetEntry(IntValue) -> IEnumEntry\n\nParameters\n----------\nIntValue: int64_t const\n\n"
        "%s_GetEntry(self, Value) -> IEnumEntry\n\nParameters\n----------\nself: %s\n"
        "Value: enum Corvantis::%s const\n\n" % (name, T, E))
    assert fn(E, "GetCurrentEntry").__doc__ == (
        "\nGetCurrentEntry(Verify=False, IgnoreCache=False) -> IEnumEntry\n\nParameters\n----------\nVerify: bool\n"
        "IgnoreCache: bool\n\nGetCurrentEntry(Verify=False) -> IEnumEntry\n\nParameters\n----------\n"
        "Verify: bool\n\n%s_GetCurrentEntry(self) -> IEnumEntry\n\nParameters\n----------\nself: %s\n\n" % (name, T))
    assert fn(E, "swigregister").__doc__ is None


def prototypes(E, method):
    p = "Corvantis::GenApi::IEnumerationT< %s >::" % E
    forms = {
        "SetValue": ["SetValue(Corvantis::%s,bool)" % E, "SetValue(Corvantis::%s)" % E],
        "GetValue": ["GetValue(bool,bool)", "GetValue(bool)", "GetValue()"],
        "GetEntry": ["GetEntry(int64_t const)", "GetEntry(Corvantis::%s const)" % E],
        "GetCurrentEntry": ["GetCurrentEntry(bool,bool)", "GetCurrentEntry(bool)", "GetCurrentEntry()"],
    }[method]
    return ("Wrong number or type of arguments for overloaded function 'IEnumerationT_%s_%s'.\n"
            "  Possible C/C++ prototypes are:\n" % (E, method)) + "".join("    %s%s\n" % (p, f) for f in forms)


# arguments after self that fit no variant
NO_VARIANT = {
    "SetValue": [(), (2 ** 31,), (-2 ** 31 - 1,), (1.0,), ("1",), (None,), (1, 1), (1, 0), (1, None), (1, True, True)],
    "GetValue": [(1,), (0,), (None,), (True, 1), (True, True, True)],
    "GetCurrentEntry": [(1,), (0,), (True, 1), (True, True, True)],
    "GetEntry": [(), (2 ** 63,), (-2 ** 63 - 1,), ("x",), (1.0,), (None,), (1, True)],
}


@pytest.mark.parametrize("E", SAMPLE)
def test_arguments_that_fit_no_variant(maps, E):
    p = typed(maps, E)
    for method, cases in NO_VARIANT.items():
        for args in cases:
            with pytest.raises(NotImplementedError) as ei:
                fn(E, method)(p, *args)
            assert str(ei.value) == prototypes(E, method), (method, args)
        with pytest.raises(NotImplementedError) as ei:
            fn(E, method)()
        assert str(ei.value) == prototypes(E, method)


def test_other_objects_as_self(maps):
    """Only a proxy of the class itself is accepted as self; the class is accepted as any of its bases."""
    node = m.INodeMap_GetNode(maps["camera"], "SerialPortSelector")
    plain = sim.AsEnumeration(node)
    own = typed(maps, "SerialPortSelectorEnums")
    others = [typed(maps, "DeviceSerialPortSelectorEnums"), plain, node, typed(maps, "GevCCPEnum"), "x", 5]
    for E, wrong in [("SerialPortSelectorEnums", others), ("GevCCPEnums", [typed(maps, "GevCCPEnum"), own])]:
        for obj in wrong:
            for method, args in [("SetValue", (0,)), ("GetValue", ()), ("GetEntry", (0,)), ("GetCurrentEntry", ())]:
                with pytest.raises(NotImplementedError) as ei:
                    fn(E, method)(obj, *args)
                assert str(ei.value) == prototypes(E, method)
            with pytest.raises(TypeError) as ei:
                fn(E, "__call__")(obj)
            assert str(ei.value) == "in method 'IEnumerationT_%s___call__', argument 1 of type '%s'" % (E, self_type(E))
    # a proxy of the class passes wherever a base interface is taken
    assert m.INode_GetName(own) == "SerialPortSelector"
    assert m.IEnumeration_GetIntValue(own) == m.IEnumeration_GetIntValue(plain)
    assert m.IValue_ToString(own) == "SerialPort0"
    assert m.IEnumeration_GetEntryByName(own, "SerialPort0") is not None


def test_call_and_registration_counts(maps):
    p = typed(maps, "TriggerModeEnums")
    for args in [(), (p, p)]:
        with pytest.raises(TypeError, match=r"IEnumerationT_TriggerModeEnums___call__ expected 1 argument"):
            m.IEnumerationT_TriggerModeEnums___call__(*args)
        with pytest.raises(TypeError, match=r"^swigregister expected 1 argument"):
            m.IEnumerationT_TriggerModeEnums_swigregister(*args)


def test_none_as_self_raises_instead_of_calling_through_null():
    for E in SAMPLE:
        for method, args in [("SetValue", (1,)), ("GetValue", ()), ("__call__", ()), ("GetEntry", (1,)),
                             ("GetEntry", (2 ** 40,)), ("GetCurrentEntry", (True, False))]:
            with pytest.raises(TypeError) as ei:
                fn(E, method)(None, *args)
            assert str(ei.value) == "in method 'IEnumerationT_%s_%s', argument 1 of type '%s'" % (E, method, self_type(E))


def test_type_text_of_each_class(maps):
    """A bare proxy shows the last spelling of its class's type text."""
    spell = {"e": "Corvantis::GenApi::IEnumerationT< enum Corvantis::%s > *",
             "q": "Corvantis::GenApi::IEnumerationT< Corvantis::%s > *",
             "b": "Corvantis::GenApi::IEnumerationT< %s > *"}
    for E in ALL_TYPES:
        p = typed(maps, E)
        assert type(p).__name__ == "IEnumerationT_" + E
        last = TYPE_TEXT_ORDER.get(E, "eqb")[-1]
        assert repr(p.this).startswith("<Swig Object of type '%s' at " % (spell[last] % E)), E


# ---- values through the SDK: what each call passes -----------------------------------------


def test_set_value_passes_value_and_verify(journal):
    E = "TriggerModeEnums"
    for args, call in [((True,), "SetValue(1,true)"), ((True, False), "SetValue(1,false)"),
                       ((0,), "SetValue(0,true)"), ((False, True), "SetValue(0,true)")]:
        sim.ClearJournal()
        assert fn(E, "SetValue")(journal, *args) is None
        assert calls() == [call]
        assert fn(E, "GetValue")(journal) == args[0]


def test_get_value_and_current_entry_pass_their_flags(journal):
    E = "TriggerModeEnums"
    fn(E, "SetValue")(journal, m.TriggerMode_On)
    for args, flags in [((), "(false,false)"), ((True,), "(true,false)"), ((False, True), "(false,true)"),
                        ((True, True), "(true,true)")]:
        sim.ClearJournal()
        assert fn(E, "GetValue")(journal, *args) == m.TriggerMode_On
        entry = fn(E, "GetCurrentEntry")(journal, *args)
        assert m.IEnumEntry_GetSymbolic(entry) == "On"
        assert calls() == ["GetValue" + flags, "GetCurrentEntry" + flags]
    sim.ClearJournal()
    assert fn(E, "__call__")(journal) == m.TriggerMode_On
    assert calls() == ["operator()()"]


def test_get_entry_chooses_the_typed_or_the_64_bit_lookup(journal):
    E = "TriggerModeEnums"
    cases = [(1, "GetEntry(EnumT 1)", "On"), (True, "GetEntry(EnumT 1)", "On"), (0, "GetEntry(EnumT 0)", "Off"),
             (2 ** 31 - 1, "GetEntry(EnumT 2147483647)", None), (-2 ** 31, "GetEntry(EnumT -2147483648)", None),
             (2 ** 31, "GetEntry(int64_t 2147483648)", None), (-2 ** 31 - 1, "GetEntry(int64_t -2147483649)", None),
             (2 ** 32 + 1, "GetEntry(int64_t 4294967297)", None), (2 ** 63 - 1, "GetEntry(int64_t 9223372036854775807)", None)]
    for value, call, symbolic in cases:
        sim.ClearJournal()
        entry = fn(E, "GetEntry")(journal, value)
        assert calls() == [call]
        if symbolic is None:
            assert entry is None
        else:
            assert m.IEnumEntry_GetSymbolic(entry) == symbolic
            assert not entry.this.own()
            assert type(entry) is PyCorv.IEnumEntry


def test_values_that_are_no_entry_reach_the_sdk(journal):
    E = "TriggerModeEnums"
    for value in [7, -1, m.NUM_TRIGGERMODE, 2 ** 31 - 1]:
        sim.ClearJournal()
        with pytest.raises(m.CorvantisException):
            fn(E, "SetValue")(journal, value, False)
        assert calls() == ["SetValue(%d,false)" % value]
        assert m.CorvantisException.errorcode == m.GENICAM_ERR_INVALID_ARGUMENT
    assert fn(E, "GetValue")(journal) == m.TriggerMode_Off


def test_null_entries_give_none(journal):
    E = "TriggerModeEnums"
    sim.SetNullEntries(True)
    assert fn(E, "GetEntry")(journal, 1) is None
    assert fn(E, "GetEntry")(journal, 2 ** 40) is None
    assert fn(E, "GetCurrentEntry")(journal) is None
    sim.SetNullEntries(False)
    a, b = fn(E, "GetEntry")(journal, 1), fn(E, "GetEntry")(journal, 1)
    assert a is not b and m.INode_GetName(a) == m.INode_GetName(b) == "EnumEntry_TriggerMode_On"


@pytest.mark.parametrize("method,args", [("SetValue", (1,)), ("SetValue", (1, False)), ("GetValue", ()),
                                         ("GetValue", (True, True)), ("__call__", ()), ("GetEntry", (1,)),
                                         ("GetEntry", (2 ** 40,)), ("GetCurrentEntry", (False,))])
def test_sdk_errors_become_corvantis_exception(journal, method, args):
    sim.FailNextCall(m.GENICAM_ERR_ACCESS, "node is busy")
    with pytest.raises(m.CorvantisException) as ei:
        fn("TriggerModeEnums", method)(journal, *args)
    exc = m.CorvantisException
    assert exc.errorcode == m.GENICAM_ERR_ACCESS
    assert exc.message == "node is busy"
    assert "node is busy" in exc.fullmessage
    assert "node is busy" in str(ei.value)
    assert len(calls()) == 1
    # the failure was used up: the same call now runs
    fn("TriggerModeEnums", method)(journal, *args)


# ---- real nodes: every class over its simulated node -----------------------------------------


def test_every_class_reads_its_node(maps):
    """The typed value of every enumeration is the index of the node's current entry."""
    for E in ALL_TYPES:
        p = typed(maps, E)
        try:
            plain = m.IEnumeration_GetIntValue(p)
        except m.CorvantisException:
            code = m.CorvantisException.errorcode
            with pytest.raises(m.CorvantisException):
                fn(E, "GetValue")(p)
            assert m.CorvantisException.errorcode == code, E
            continue
        value = fn(E, "GetValue")(p)
        assert value == plain == fn(E, "__call__")(p), E
        current = m.IEnumEntry_GetSymbolic(fn(E, "GetCurrentEntry")(p))
        assert m.IEnumEntry_GetSymbolic(fn(E, "GetEntry")(p, value)) == current, E
        assert getattr(m, "%s_%s" % (feature(E), current) if E != "GevCCPEnum"
                       else "GevCCP_EnumEntry_GevCCP_" + current) == value, E


def test_every_type_makes_its_journal_object(maps):
    """Journal objects of every type (their code is compiled in several parts, by the
    type's position) record the module's calls."""
    for E in ALL_TYPES:
        p = typed(maps, E, journal=True)
        sim.ClearJournal()
        with contextlib.suppress(m.CorvantisException):  # (some nodes are not readable)
            fn(E, "__call__")(p)
        assert calls() == ["operator()()"], E
    sim.ClearJournal()


def test_writes_reach_the_camera(maps):
    E = "PixelFormatEnums"
    p = typed(maps, E)
    node = sim.AsEnumeration(m.INodeMap_GetNode(maps["camera"], "PixelFormat"))
    before = fn(E, "GetValue")(p)
    try:
        for value, symbolic in [(m.PixelFormat_Mono16, "Mono16"), (m.PixelFormat_Mono8, "Mono8")]:
            fn(E, "SetValue")(p, value)
            assert m.IValue_ToString(node) == symbolic
            assert fn(E, "GetValue")(p, True, True) == value
    finally:
        fn(E, "SetValue")(p, before)
    # the untyped node and the typed one see the same value
    E = "TriggerSelectorEnums"
    p = typed(maps, E)
    node = sim.AsEnumeration(m.INodeMap_GetNode(maps["camera"], "TriggerSelector"))
    m.IEnumeration_SetIntValue(node, m.TriggerSelector_FrameStart)
    assert fn(E, "GetValue")(p) == m.TriggerSelector_FrameStart
    fn(E, "SetValue")(p, m.TriggerSelector_AcquisitionStart)
    assert m.IValue_ToString(node) == "AcquisitionStart"


def test_value_numbering_differs_between_namesakes(maps):
    """Equal rates have different values in the two baud-rate enumerations; both read their own node."""
    assert m.SerialPortBaudRate_Baud9600 == 5 and m.DeviceSerialPortBaudRate_Baud9600 == 0
    for E, node_name in [("SerialPortBaudRateEnums", "SerialPortBaudRate"),
                         ("DeviceSerialPortBaudRateEnums", "DeviceSerialPortBaudRate")]:
        p = typed(maps, E)
        value = getattr(m, feature(E) + "_Baud9600")
        try:
            fn(E, "SetValue")(p, value)
        except m.CorvantisException:
            continue  # not writable in this simulation
        assert m.IEnumEntry_GetSymbolic(fn(E, "GetCurrentEntry")(p)) == "Baud9600"
        assert m.IEnumeration_GetIntValue(sim.AsEnumeration(m.INodeMap_GetNode(maps["camera"], node_name))) == value


def test_values_map_to_entries_by_the_names_given(maps):
    """IEnumReference names the entry of each value; without names a value is the entry's integer value."""
    E = "TriggerModeEnums"
    node = sim.AsEnumeration(m.INodeMap_GetNode(maps["camera"], "TriggerMode"))
    p = sim.NewTypedEnumeration(maps["camera"], "TriggerMode", E, False)
    m.IEnumeration_SetIntValue(node, 1)
    assert fn(E, "GetValue")(p) == 1
    assert m.IEnumEntry_GetSymbolic(fn(E, "GetEntry")(p, 0)) == "Off"
    # reversed names: value 0 stands for On, 1 for Off
    m.IEnumReference_SetNumEnums(p, 2)
    m.IEnumReference_SetEnumReference(p, 0, m.new_gcstring("On"))
    m.IEnumReference_SetEnumReference(p, 1, m.new_gcstring("Off"))
    assert fn(E, "GetValue")(p) == 0
    fn(E, "SetValue")(p, 1)
    assert m.IValue_ToString(node) == "Off"
    assert m.IEnumEntry_GetSymbolic(fn(E, "GetEntry")(p, 0)) == "On"
    # a value beyond the names stands for no entry; a name beyond the count is refused
    assert fn(E, "GetEntry")(p, 2) is None
    with pytest.raises(m.CorvantisException):
        fn(E, "SetValue")(p, 2)
    with pytest.raises(m.CorvantisException):
        m.IEnumReference_SetEnumReference(p, 2, m.new_gcstring("On"))
    assert m.CorvantisException.errorcode == m.GENICAM_ERR_OUT_OF_RANGE
    # a current entry that no value stands for cannot be read as a value
    m.IEnumReference_SetNumEnums(p, 1)
    with pytest.raises(m.CorvantisException):
        fn(E, "GetValue")(p)
    assert m.CorvantisException.errorcode == m.GENICAM_ERR_RUN_TIME
    m.IEnumeration_SetIntValue(node, 0)


def test_stale_node_gives_an_sdk_error():
    """Runs last: it releases the system that the other tests share."""
    sim.ForceReleaseSystem()
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    p = sim.NewTypedEnumeration(m._SWIG_CamPtr_GetNodeMap(cam), "TriggerMode", "TriggerModeEnums")
    assert fn("TriggerModeEnums", "GetValue")(p) in (0, 1)
    m._SWIG_CamPtr_DeInit(cam)
    for method, args in [("GetValue", ()), ("SetValue", (1,)), ("__call__", ()), ("GetEntry", (1,)),
                         ("GetCurrentEntry", ())]:
        with pytest.raises(m.CorvantisException):
            fn("TriggerModeEnums", method)(p, *args)
    del cam
    m._SWIG_SysPtr_ReleaseInstance(system)
