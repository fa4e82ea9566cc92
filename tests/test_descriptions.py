"""The GenICam descriptions shipped with the simulated devices (sdk/core/sim).

Checks the XML files as a node engine would see them: well formed, every node
reference resolving, the register layout free of overlaps, and the camera's and transport layer's features and
enumerations with their names, node interfaces and entries.
"""
import os
import re
import xml.etree.ElementTree as ET

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIM = os.path.join(ROOT, "sdk", "core", "sim")
NS = "{http://www.genicam.org/GenApi/Version_1_1}"
FILES = {
    "Camera": "Camera.xml",
    "System": "TLSystem.xml",
    "Interface": "TLInterface.xml",
    "Device": "TLDevice.xml",
    "Stream": "TLStream.xml",
}

# node kinds and the interface a feature of that kind offers
INTERFACE = {
    "Integer": "IInteger", "IntReg": "IInteger", "MaskedIntReg": "IInteger", "IntSwissKnife": "IInteger",
    "IntConverter": "IInteger", "Float": "IFloat", "FloatReg": "IFloat", "SwissKnife": "IFloat",
    "Converter": "IFloat", "Boolean": "IBoolean", "Command": "ICommand", "String": "IString",
    "StringReg": "IString", "Register": "IRegister", "Enumeration": "IEnumeration", "Category": "ICategory",
    "Port": "IPort", "EnumEntry": "IEnumEntry",
}
REGISTER_KINDS = {"IntReg", "MaskedIntReg", "FloatReg", "StringReg", "Register"}
REFERENCE_TAGS = {
    "pValue", "pSelected", "pInvalidator", "pFeature", "pMin", "pMax", "pInc", "pVariable", "pPort",
    "pIsImplemented", "pIsAvailable", "pIsLocked", "pAddress", "pIndex", "pLength", "pCommandValue",
    "pAlias", "pCastAlias", "pValueCopy",
}


class Description:
    def __init__(self, key):
        self.path = os.path.join(SIM, "xml", FILES[key])
        self.root = ET.parse(self.path).getroot()
        self.nodes = {}
        self.duplicates = []
        for el in self.root.iter():
            tag = el.tag.replace(NS, "")
            if tag in INTERFACE:
                name = el.get("Name")
                if name in self.nodes:
                    self.duplicates.append(name)
                self.nodes[name] = (tag, el)

    def kind(self, name):
        return self.nodes[name][0]

    def child(self, name, tag):
        el = self.nodes[name][1].find(NS + tag)
        return None if el is None else el.text

    def children(self, name, tag):
        return [c.text for c in self.nodes[name][1].findall(NS + tag)]

    def features(self):
        """Leaf features reachable from the root category, in category order."""
        out = []
        seen = set()

        def walk(cat):
            for f in self.children(cat, "pFeature"):
                if self.kind(f) == "Category":
                    walk(f)
                elif f not in seen:
                    seen.add(f)
                    out.append(f)

        walk("Root")
        return out

    def interface(self, name):
        return INTERFACE[self.kind(name)]

    def entries(self, name):
        el = self.nodes[name][1]
        return [
            (e.get("Name"), int(e.find(NS + "Value").text), e.find(NS + "Symbolic").text)
            for e in el.findall(NS + "EnumEntry")
        ]

    def depends_on(self, name):
        """Every node the value of `name` is computed from, transitively."""
        seen = set()
        todo = [name]
        while todo:
            n = todo.pop()
            for tag in ("pValue", "pVariable"):
                for ref in self.children(n, tag):
                    if ref not in seen:
                        seen.add(ref)
                        todo.append(ref)
        return seen


@pytest.fixture(scope="module", params=list(FILES))
def desc(request):
    return Description(request.param)


@pytest.fixture(scope="module")
def camera():
    return Description("Camera")


@pytest.fixture(scope="module")
def tl():
    return {k: Description(k) for k in FILES if k != "Camera"}


# ---------------------------------------------------------------- every description


def test_root_element_and_port(desc):
    assert desc.root.tag == NS + "RegisterDescription"
    assert desc.root.get("SchemaMajorVersion") == "1" and desc.root.get("SchemaMinorVersion") == "1"
    assert desc.kind("Root") == "Category"
    ports = [n for n, (k, _) in desc.nodes.items() if k == "Port"]
    assert ports == ["Device"]
    assert not desc.duplicates


def test_every_reference_resolves(desc):
    missing = []
    for name, (kind, el) in desc.nodes.items():
        for child in el:
            tag = child.tag.replace(NS, "")
            if tag in REFERENCE_TAGS and child.text not in desc.nodes:
                missing.append((name, tag, child.text))
    assert missing == []


def test_selectors_point_at_selectable_nodes(desc):
    for name, (kind, el) in desc.nodes.items():
        for target in desc.children(name, "pSelected"):
            assert desc.kind(name) in ("Integer", "Enumeration"), name
            assert desc.kind(target) != "Category", (name, target)


def test_registers_do_not_overlap(desc):
    spans = []
    for name, (kind, el) in desc.nodes.items():
        if kind in REGISTER_KINDS:
            assert desc.child(name, "pPort") == "Device", name
            spans.append((int(desc.child(name, "Address"), 0), int(desc.child(name, "Length")), name))
    spans.sort()
    assert len({s[0] for s in spans}) == len(spans)
    for (a, n, x), (b, _, y) in zip(spans, spans[1:]):
        assert a + n <= b, "%s overlaps %s" % (x, y)


def test_every_value_feature_is_backed_by_a_register(desc):
    computed = {"WidthMax", "HeightMax", "PixelSize", "PixelColorFilter", "PayloadSize", "AcquisitionResultingFrameRate"}
    for f in desc.features():
        kind = desc.kind(f)
        if kind in REGISTER_KINDS:
            continue
        backing = desc.child(f, "pValue")
        assert backing is not None, f
        if f not in computed:
            assert desc.kind(backing) in REGISTER_KINDS, f


def test_enumeration_entries_are_well_formed(desc):
    for name, (kind, _) in desc.nodes.items():
        if kind != "Enumeration":
            continue
        entries = desc.entries(name)
        assert entries, name
        assert [v for _, v, _ in entries] == list(range(len(entries))), name
        for node, _, symbolic in entries:
            assert node == "EnumEntry_%s_%s" % (name, symbolic)


# ---------------------------------------------------------------- the camera


def test_camera_has_all_671_features_with_their_interfaces(camera):
    features = camera.features()
    assert len(features) == 671
    totals = {}
    for f in features:
        totals[camera.interface(f)] = totals.get(camera.interface(f), 0) + 1
    assert totals == {
        "IInteger": 327, "IEnumeration": 180, "IFloat": 59, "IBoolean": 49,
        "ICommand": 37, "IString": 16, "IRegister": 3,
    }


@pytest.mark.parametrize(
    "feature, interface",
    [
        # first group of the feature table
        ("LUTIndex", "IInteger"), ("LUTSelector", "IEnumeration"), ("ExposureTime", "IFloat"),
        ("AcquisitionStop", "ICommand"), ("TriggerSoftware", "ICommand"), ("GevSCPD", "IInteger"),
        ("GevSCPDirection", "IInteger"), ("Gamma", "IFloat"), ("GammaEnable", "IBoolean"),
        ("LogicBlockLUTOutputValue", "IBoolean"), ("LogicBlockLUTOutputValueAll", "IInteger"),
        ("BlackLevel", "IFloat"), ("BlackLevelRaw", "IInteger"), ("TLParamsLocked", "IInteger"),
        ("GevMACAddress", "IInteger"), ("GevFirstURL", "IString"), ("GevSecondURL", "IString"),
        ("GevInterfaceSelector", "IInteger"), ("SequencerSetSelector", "IInteger"),
        ("DeviceSerialNumber", "IString"), ("DeviceLinkSpeed", "IInteger"),
        ("AutoExposureTargetGreyValueAuto", "IEnumeration"), ("SequencerConfigurationValid", "IEnumeration"),
        # second group
        ("V3_3Enable", "IBoolean"), ("LineStatus", "IBoolean"), ("LineStatusAll", "IInteger"),
        ("UserOutputValue", "IBoolean"), ("UserOutputValueAll", "IInteger"), ("ChunkSerialData", "IString"),
        ("ChunkSerialDataLength", "IInteger"), ("DeviceManifestEntrySelector", "IInteger"),
        ("ImageCompressionQuality", "IInteger"), ("ImageCompressionBitrate", "IFloat"),
        ("ChunkBlackLevel", "IFloat"), ("ChunkTimestamp", "IInteger"), ("AcquisitionAbort", "ICommand"),
        ("PixelFormat", "IEnumeration"), ("ChunkPixelFormat", "IEnumeration"), ("Width", "IInteger"),
        # third group
        ("LUTValueAll", "IRegister"), ("FileAccessBuffer", "IRegister"), ("ChunkInferenceBoundingBoxResult", "IRegister"),
        ("aPAUSEMACCtrlFramesTransmitted", "IInteger"), ("ChunkInferenceFrameId", "IInteger"),
        ("EventFrameStartFrameID", "IInteger"), ("EventStream0TransferBlockStart", "IInteger"),
        ("TimerValue", "IFloat"), ("ChunkTimerValue", "IFloat"), ("EncoderValue", "IInteger"),
        ("ChunkInferenceConfidence", "IFloat"), ("ActionSelector", "IInteger"), ("CxpConnectionSelector", "IInteger"),
        ("AcquisitionStatus", "IBoolean"), ("AcquisitionStatusSelector", "IEnumeration"), ("CxpPoCxpTurnOff", "ICommand"),
    ],
)
def test_camera_feature_interfaces(camera, feature, interface):
    assert camera.interface(feature) == interface


ENUM_COUNTS = {
    'LUTSelector': 1, 'ExposureMode': 2, 'AcquisitionMode': 3, 'TriggerSource': 16, 'TriggerActivation': 5,
    'SensorShutterMode': 3, 'TriggerMode': 2, 'TriggerOverlap': 3, 'TriggerSelector': 3, 'ExposureAuto': 3,
    'EventSelector': 3, 'EventNotification': 2, 'LogicBlockSelector': 2, 'LogicBlockLUTInputActivation': 5,
    'LogicBlockLUTInputSelector': 4, 'LogicBlockLUTInputSource': 19, 'LogicBlockLUTSelector': 2,
    'ColorTransformationSelector': 2, 'RgbTransformLightSource': 8, 'ColorTransformationValueSelector': 12,
    'DeviceRegistersEndianness': 2, 'DeviceScanType': 1, 'DeviceCharacterSet': 2, 'DeviceTLType': 6,
    'DevicePowerSupplySelector': 1, 'DeviceTemperatureSelector': 1, 'DeviceIndicatorMode': 3,
    'AutoExposureControlPriority': 2, 'AutoExposureMeteringMode': 5, 'BalanceWhiteAutoProfile': 2,
    'AutoAlgorithmSelector': 2, 'AutoExposureTargetGreyValueAuto': 2, 'AutoExposureLightingMode': 4,
    'GevIEEE1588Status': 9, 'GevIEEE1588Mode': 2, 'GevIEEE1588ClockAccuracy': 1, 'GevCCP': 3,
    'GevSupportedOptionSelector': 22, 'BlackLevelSelector': 3, 'BalanceWhiteAuto': 3, 'GainAuto': 3,
    'BalanceRatioSelector': 2, 'GainSelector': 1, 'DefectCorrectionMode': 3, 'UserSetSelector': 3,
    'UserSetDefault': 3, 'SerialPortBaudRate': 14, 'SerialPortParity': 5, 'SerialPortSelector': 1,
    'SerialPortStopBits': 3, 'SerialPortSource': 5, 'SequencerMode': 2, 'SequencerConfigurationValid': 2,
    'SequencerSetValid': 2, 'SequencerTriggerActivation': 5, 'SequencerConfigurationMode': 2,
    'SequencerTriggerSource': 2, 'TransferQueueMode': 1, 'TransferOperationMode': 2, 'TransferControlMode': 3,
    'ChunkGainSelector': 4, 'ChunkSelector': 15, 'ChunkBlackLevelSelector': 1, 'ChunkPixelFormat': 10,
    'FileOperationStatus': 3, 'FileOpenMode': 3, 'FileOperationSelector': 5, 'FileSelector': 5, 'BinningSelector': 3,
    'TestPatternGeneratorSelector': 2, 'TestPattern': 3, 'PixelColorFilter': 5, 'AdcBitDepth': 4,
    'DecimationHorizontalMode': 1, 'BinningVerticalMode': 2, 'PixelSize': 16, 'DecimationSelector': 2,
    'ImageCompressionMode': 2, 'BinningHorizontalMode': 2, 'PixelFormat': 251, 'DecimationVerticalMode': 1,
    'LineMode': 2, 'LineSource': 19, 'LineInputFilterSelector': 2, 'UserOutputSelector': 4, 'LineFormat': 7,
    'LineSelector': 4, 'ExposureActiveMode': 3, 'CounterTriggerActivation': 5, 'CounterSelector': 2,
    'CounterStatus': 5, 'CounterTriggerSource': 18, 'CounterResetSource': 18, 'CounterEventSource': 19,
    'CounterEventActivation': 5, 'CounterResetActivation': 5, 'DeviceType': 4, 'DeviceConnectionStatus': 2,
    'DeviceLinkThroughputLimitMode': 2, 'DeviceLinkHeartbeatMode': 2, 'DeviceStreamChannelType': 2,
    'DeviceStreamChannelEndianness': 2, 'DeviceClockSelector': 3, 'DeviceSerialPortSelector': 1,
    'DeviceSerialPortBaudRate': 8, 'SensorTaps': 6, 'SensorDigitizationTaps': 6, 'RegionSelector': 4,
    'RegionMode': 2, 'RegionDestination': 3, 'ImageComponentSelector': 8, 'PixelFormatInfoSelector': 231,
    'Deinterlacing': 3, 'ImageCompressionRateOption': 2, 'ImageCompressionJPEGFormatOption': 4,
    'AcquisitionStatusSelector': 6, 'ExposureTimeMode': 2, 'ExposureTimeSelector': 11, 'GainAutoBalance': 3,
    'BlackLevelAuto': 3, 'BlackLevelAutoBalance': 3, 'WhiteClipSelector': 9, 'TimerSelector': 3, 'TimerStatus': 4,
    'TimerTriggerSource': 44, 'TimerTriggerActivation': 5, 'EncoderSelector': 3, 'EncoderSourceA': 4,
    'EncoderSourceB': 4, 'EncoderMode': 2, 'EncoderOutputMode': 6, 'EncoderStatus': 4, 'EncoderResetSource': 36,
    'EncoderResetActivation': 5, 'SoftwareSignalSelector': 3, 'ActionUnconditionalMode': 2, 'SourceSelector': 4,
    'TransferSelector': 4, 'TransferTriggerSelector': 8, 'TransferTriggerMode': 2, 'TransferTriggerSource': 21,
    'TransferTriggerActivation': 5, 'TransferStatusSelector': 5, 'TransferComponentSelector': 4,
    'Scan3dDistanceUnit': 2, 'Scan3dCoordinateSystem': 3, 'Scan3dOutputMode': 11,
    'Scan3dCoordinateSystemReference': 2, 'Scan3dCoordinateSelector': 3, 'Scan3dCoordinateTransformSelector': 6,
    'Scan3dCoordinateReferenceSelector': 6, 'ChunkImageComponent': 8, 'ChunkCounterSelector': 3,
    'ChunkTimerSelector': 3, 'ChunkEncoderSelector': 3, 'ChunkEncoderStatus': 4, 'ChunkExposureTimeSelector': 11,
    'ChunkSourceID': 3, 'ChunkRegionID': 3, 'ChunkTransferStreamID': 4, 'ChunkScan3dDistanceUnit': 2,
    'ChunkScan3dOutputMode': 11, 'ChunkScan3dCoordinateSystem': 3, 'ChunkScan3dCoordinateSystemReference': 2,
    'ChunkScan3dCoordinateSelector': 3, 'ChunkScan3dCoordinateTransformSelector': 6,
    'ChunkScan3dCoordinateReferenceSelector': 6, 'DeviceTapGeometry': 45, 'GevPhysicalLinkConfiguration': 4,
    'GevCurrentPhysicalLinkConfiguration': 4, 'GevIPConfigurationStatus': 5, 'GevGVCPExtendedStatusCodesSelector': 2,
    'GevGVSPExtendedIDMode': 2, 'ClConfiguration': 5, 'ClTimeSlotsCount': 3, 'CxpLinkConfigurationStatus': 32,
    'CxpLinkConfigurationPreferred': 30, 'CxpLinkConfiguration': 31, 'CxpConnectionTestMode': 2, 'CxpPoCxpStatus': 3
}


def test_camera_enumerations_and_entry_counts(camera):
    enums = {f: len(camera.entries(f)) for f in camera.features() if camera.kind(f) == "Enumeration"}
    assert enums == ENUM_COUNTS


@pytest.mark.parametrize(
    "feature, symbolic, value",
    [
        # acquisition, trigger, device, auto, GigE, analog, user set, serial port, sequencer, transfer
        ("TriggerActivation", "LevelLow", 0), ("TriggerActivation", "RisingEdge", 3),
        ("SerialPortBaudRate", "Baud9600", 5), ("SerialPortBaudRate", "Baud921600", 13),
        ("UserSetSelector", "Default", 0), ("UserSetSelector", "UserSet0", 1), ("UserSetDefault", "UserSet0", 1),
        ("GainSelector", "All", 0), ("BalanceRatioSelector", "Blue", 1), ("GevCCP", "ControlAccess", 2),
        ("SerialPortSource", "Off", 4), ("SequencerTriggerSource", "Off", 0),
        ("SerialPortStopBits", "Bits1AndAHalf", 1), ("SequencerTriggerActivation", "LevelLow", 4),
        # chunk data, file access, binning, test pattern, pixel format
        ("ChunkPixelFormat", "Mono16", 2), ("ChunkPixelFormat", "YCbCr601_422_8_CbYCrY", 9),
        ("ChunkSelector", "ExposureEndLineStatusAll", 14), ("FileOperationSelector", "Read", 2),
        ("FileSelector", "SerialPort0", 4), ("BinningSelector", "ISP", 2), ("AdcBitDepth", "Bit14", 3),
        ("PixelSize", "Bpp96", 15), ("PixelColorFilter", "BayerRG", 1),
        ("PixelFormat", "Mono8", 0), ("PixelFormat", "Mono12Packed", 11), ("PixelFormat", "Mono12p", 19),
        ("PixelFormat", "BayerRG8", 4), ("PixelFormat", "RGB16_Planar", 76), ("PixelFormat", "RGBa32f", 84),
        ("PixelFormat", "YCbCr601_422_8_CbYCrY", 204), ("PixelFormat", "Raw16", 245), ("PixelFormat", "B12_Jpeg", 250),
        # digital I/O, counters, device link, serial, regions, pixel format info, compression
        ("LineSource", "SerialPort0", 15), ("LineSource", "Line0", 1), ("DeviceType", "Peripheral", 3),
        ("DeviceSerialPortSelector", "CameraLink", 0), ("DeviceSerialPortBaudRate", "Baud921600", 7),
        ("RegionSelector", "All", 3), ("PixelFormatInfoSelector", "Mono1p", 0), ("PixelFormatInfoSelector", "Mono8", 3),
        ("PixelFormatInfoSelector", "JPEGColor8", 230), ("ImageCompressionJPEGFormatOption", "BaselineStandard", 1),
        # acquisition status, timers, encoders, transfer, 3D scan, chunks, tap geometry, GigE, CoaXPress
        ("AcquisitionStatusSelector", "FrameTriggerWait", 3), ("ExposureTimeSelector", "Stage2", 10),
        ("WhiteClipSelector", "Tap1", 7), ("TimerTriggerSource", "Encoder0", 32), ("TimerTriggerSource", "LinkTrigger2", 43),
        ("EncoderResetSource", "Timer0End", 21), ("EncoderStatus", "EncoderStatic", 3), ("SourceSelector", "All", 3),
        ("TransferTriggerSource", "Timer0End", 12), ("Scan3dOutputMode", "RectifiedC", 7),
        ("ChunkScan3dCoordinateReferenceSelector", "TranslationZ", 5), ("ChunkExposureTimeSelector", "Red", 1),
        ("DeviceTapGeometry", "Geometry_2X_1Y2Geometry_2XE_1Y", 4), ("DeviceTapGeometry", "Geometry_1X2_2YE", 23),
        ("DeviceTapGeometry", "Geometry_10X", 44), ("GevIPConfigurationStatus", "None", 0),
        ("CxpLinkConfigurationStatus", "Pending", 1), ("CxpLinkConfiguration", "CXP5_X6", 29),
    ],
)
def test_camera_enumeration_entries(camera, feature, symbolic, value):
    by_name = {s: v for _, v, s in camera.entries(feature)}
    assert by_name[symbolic] == value


def test_pixel_format_entries_follow_the_model(camera):
    entries = camera.entries("PixelFormat")
    assert len(entries) == 251
    by_model = {}
    for n, _, s in entries:
        refs = camera.children(n, "pIsImplemented")
        assert len(refs) == 1, s
        by_model.setdefault(refs[0], set()).add(s)
    assert by_model["SimIsMono"] == {"Mono8", "Mono10", "Mono12", "Mono16", "Mono10p", "Mono12p", "Mono10Packed",
                                     "Mono12Packed"}
    assert {"BayerRG8", "BayerRG12p", "RGB8", "BGRa8", "YCbCr422_8"} <= by_model["SimIsColor"]
    assert not any(s.startswith(("Mono", "BayerGR", "BayerGB", "BayerBG")) for s in by_model["SimIsColor"])
    assert camera.child("SimNotImplemented", "Value") == "0"
    # the model's register, as the device layer sets it
    assert int(camera.child("SimSensorColor_Reg", "Address"), 0) == 0x30000
    assert camera.child("SimSensorColor_Reg", "AccessMode") == "RO"


def test_tap_geometry_long_names_are_single_entries(camera):
    names = [s for _, _, s in camera.entries("DeviceTapGeometry")]
    assert len(names) == 45
    assert "Geometry_2X_1Y2" not in names and "Geometry_2XE_1Y" not in names


@pytest.mark.parametrize(
    "feature, inputs",
    [
        ("PayloadSize", {"Width", "Height", "PixelFormat", "ChunkModeActive"}),
        ("WidthMax", {"SensorWidth", "BinningHorizontal", "DecimationHorizontal"}),
        ("HeightMax", {"SensorHeight", "BinningVertical", "DecimationVertical"}),
        ("AcquisitionResultingFrameRate", {"ExposureTime", "AcquisitionFrameRate", "AcquisitionFrameRateEnable"}),
    ],
)
def test_computed_features_follow_their_inputs(camera, feature, inputs):
    assert inputs <= camera.depends_on(feature)
    assert camera.child(feature, "pValue") is not None


def test_image_size_limits_follow_offsets_and_binning(camera):
    # each bound reads the register behind the other feature, so the bounds form no reference loop
    def reg(f):
        return camera.child(f, "pValue")

    assert {"WidthMax", reg("OffsetX")} <= camera.depends_on(camera.child("Width", "pMax"))
    assert {"HeightMax", reg("OffsetY")} <= camera.depends_on(camera.child("Height", "pMax"))
    assert {"WidthMax", reg("Width")} <= camera.depends_on(camera.child("OffsetX", "pMax"))
    assert {"HeightMax", reg("Height")} <= camera.depends_on(camera.child("OffsetY", "pMax"))
    for f in ("Width", "Height", "OffsetX", "OffsetY"):
        assert f not in camera.depends_on(camera.child(f, "pMax")), f
    assert "BinningHorizontal" in camera.children(camera.child("Width", "pValue"), "pInvalidator")


def test_trigger_features_are_selected(camera):
    selected = set(camera.children("TriggerSelector", "pSelected"))
    assert {"TriggerMode", "TriggerSource", "TriggerSoftware", "TriggerActivation"} <= selected
    assert camera.child("TriggerSoftware", "CommandValue") == "1"
    assert {s for _, _, s in camera.entries("TriggerSource")} >= {"Software", "Line0"}
    # a selected feature's register is re-read once its selector changes
    assert "TriggerSelector" in camera.children("TriggerMode_Reg", "pInvalidator")


@pytest.mark.parametrize("feature, unit", [("ExposureTime", "us"), ("AcquisitionFrameRate", "Hz"), ("Gain", "dB")])
def test_units(camera, feature, unit):
    assert camera.child(feature, "Unit") == unit


def test_read_only_identity_and_writable_settings(camera):
    for f in ("DeviceSerialNumber", "DeviceModelName", "DeviceVendorName", "DeviceFirmwareVersion"):
        assert camera.child(f, "AccessMode") == "RO", f
    for f in ("Width", "Height", "OffsetX", "OffsetY", "ExposureTime", "PixelFormat", "TriggerMode"):
        assert camera.child(camera.child(f, "pValue"), "AccessMode") == "RW", f
    assert camera.child("DeviceUserID", "AccessMode") == "RW"


# ---------------------------------------------------------------- transport-layer modules

TL_MEMBERS = {
    "System": (24, {"IInteger": 12, "IString": 9, "IBoolean": 1, "ICommand": 1, "IEnumeration": 1}),
    "Interface": (48, {"IInteger": 27, "IString": 13, "ICommand": 4, "IEnumeration": 4}),
    "Stream": (27, {"IInteger": 20, "IString": 1, "IBoolean": 3, "IEnumeration": 3}),
    "Device": (41, {"IInteger": 14, "IString": 12, "IBoolean": 5, "ICommand": 3, "IEnumeration": 7}),
}


@pytest.mark.parametrize("key", list(TL_MEMBERS))
def test_transport_layer_members(tl, key):
    d = tl[key]
    count, totals = TL_MEMBERS[key]
    features = d.features()
    assert len(features) == count
    got = {}
    for f in features:
        got[d.interface(f)] = got.get(d.interface(f), 0) + 1
    assert got == totals


@pytest.mark.parametrize(
    "key, feature, interface",
    [
        ("System", "EnumerateGEVInterfaces", "IBoolean"), ("System", "TLType", "IEnumeration"),
        ("System", "InterfaceUpdateList", "ICommand"), ("System", "GevInterfaceDefaultGateway", "IInteger"),
        ("Interface", "POEStatus", "IEnumeration"), ("Interface", "DeviceUnlock", "IString"),
        ("Interface", "GevDeviceAutoForceIP", "ICommand"), ("Interface", "HostAdapterDriverVersion", "IString"),
        ("Stream", "GevPacketResendMode", "IBoolean"), ("Stream", "StreamBufferHandlingMode", "IEnumeration"),
        ("Stream", "StreamBlockTransferSize", "IInteger"),
        ("Device", "GevDeviceDiscoverMaximumPacketSize", "ICommand"), ("Device", "DeviceCurrentSpeed", "IEnumeration"),
        ("Device", "DeviceEndianessMechanism", "IEnumeration"), ("Device", "DeviceU3VProtocol", "IBoolean"),
    ],
)
def test_transport_layer_feature_interfaces(tl, key, feature, interface):
    assert tl[key].interface(feature) == interface


TL_ENUMS = {
    ("System", "TLType"): ["GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Mixed", "Custom"],
    ("Interface", "InterfaceType"): ["GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"],
    ("Interface", "POEStatus"): ["NotSupported", "PowerOff", "PowerOn"],
    ("Interface", "FilterDriverStatus"): ["NotSupported", "Disabled", "Enabled"],
    ("Interface", "DeviceAccessStatus"): ["Unknown", "ReadWrite", "ReadOnly", "NoAccess", "Busy", "OpenReadWrite", "OpenReadOnly"],
    ("Stream", "StreamType"): ["GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"],
    ("Stream", "StreamBufferCountMode"): ["Manual", "Auto"],
    ("Stream", "StreamBufferHandlingMode"): ["OldestFirst", "OldestFirstOverwrite", "NewestOnly", "NewestFirst"],
    ("Device", "DeviceType"): ["GigEVision", "CameraLink", "CameraLinkHS", "CoaXPress", "USB3Vision", "Custom"],
    ("Device", "DeviceAccessStatus"): ["Unknown", "ReadWrite", "ReadOnly", "NoAccess", "Busy", "OpenReadWrite", "OpenReadOnly"],
    ("Device", "GevCCP"): ["OpenAccess", "ExclusiveAccess", "ControlAccess"],
    ("Device", "GUIXMLLocation"): ["Device", "Host"],
    ("Device", "GenICamXMLLocation"): ["Device", "Host"],
    ("Device", "DeviceEndianessMechanism"): ["Legacy", "Standard"],
    ("Device", "DeviceCurrentSpeed"): ["UnknownSpeed", "LowSpeed", "FullSpeed", "HighSpeed", "SuperSpeed"],
}


def test_transport_layer_enumerations(tl):
    found = {}
    for key, d in tl.items():
        for f in d.features():
            if d.kind(f) == "Enumeration":
                found[(key, f)] = [s for _, _, s in d.entries(f)]
    assert found == TL_ENUMS
    # 14 enumeration types: the interface and device modules share DeviceAccessStatus
    assert len({f for _, f in found}) == 14


def test_transport_layer_selectors(tl):
    assert "InterfaceID" in tl["System"].children("InterfaceSelector", "pSelected")
    assert "DeviceSerialNumber" in tl["Interface"].children("DeviceSelector", "pSelected")
    assert "DeviceCount" in tl["Interface"].depends_on(tl["Interface"].child("DeviceSelector", "pMax"))


FORMULA_NAMES = {"E", "PI", "SGN", "NEG", "ATAN", "COS", "SIN", "TAN", "ABS", "EXP", "LN", "LG", "SQRT",
                 "TRUNC", "FLOOR", "CEIL", "ROUND", "ASIN", "ACOS"}


def test_formula_variables_do_not_shadow_formula_names(desc):
    # a variable named like a constant (E is Euler's number) would be read as that constant
    for name, (kind, el) in desc.nodes.items():
        for var in el.findall(NS + "pVariable"):
            assert var.get("Name").upper() not in FORMULA_NAMES, (name, var.get("Name"))
            assert re.search(r"\b%s\b" % var.get("Name"), desc.child(name, "Formula")), (name, var.get("Name"))
