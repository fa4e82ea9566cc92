"""Transport-layer feature records: TransportLayerSystem, TransportLayerInterface,
TransportLayerStream and TransportLayerDevice, embedded in the system, interface
and camera objects or built over a node map."""
import os

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
XML = os.path.join(ROOT, "sdk", "core", "sim", "xml")
E = m.CorvantisException

# Members in declaration order: I integer, S string, B boolean, C command, anything
# else the enumeration type's feature name.
MEMBERS = {
    "TransportLayerSystem": """
        EnumerateGEVInterfaces:B TLID:S TLVendorName:S TLModelName:S TLVersion:S TLFileName:S TLDisplayName:S
        TLPath:S TLType:TLType GenTLVersionMajor:I GenTLVersionMinor:I GenTLSFNCVersionMajor:I
        GenTLSFNCVersionMinor:I GenTLSFNCVersionSubMinor:I GevVersionMajor:I GevVersionMinor:I
        InterfaceUpdateList:C InterfaceSelector:I InterfaceID:S InterfaceDisplayName:S GevInterfaceMACAddress:I
        GevInterfaceDefaultIPAddress:I GevInterfaceDefaultSubnetMask:I GevInterfaceDefaultGateway:I""",
    "TransportLayerInterface": """
        InterfaceID:S InterfaceDisplayName:S InterfaceType:InterfaceType GevInterfaceGatewaySelector:I
        GevInterfaceGateway:I GevInterfaceMACAddress:I GevInterfaceSubnetSelector:I GevInterfaceSubnetIPAddress:I
        GevInterfaceSubnetMask:I GevInterfaceTransmitLinkSpeed:I GevInterfaceReceiveLinkSpeed:I GevInterfaceMTU:I
        POEStatus:POEStatus FilterDriverStatus:FilterDriverStatus GevActionDeviceKey:I GevActionGroupKey:I
        GevActionGroupMask:I GevActionTime:I ActionCommand:C DeviceUnlock:S DeviceUpdateList:C DeviceCount:I
        DeviceSelector:I DeviceID:S DeviceVendorName:S DeviceModelName:S DeviceSerialNumber:S
        DeviceAccessStatus:DeviceAccessStatus GevDeviceIPAddress:I GevDeviceSubnetMask:I GevDeviceGateway:I
        GevDeviceMACAddress:I IncompatibleDeviceCount:I IncompatibleDeviceSelector:I IncompatibleDeviceID:S
        IncompatibleDeviceVendorName:S IncompatibleDeviceModelName:S IncompatibleGevDeviceIPAddress:I
        IncompatibleGevDeviceSubnetMask:I IncompatibleGevDeviceMACAddress:I GevDeviceForceIP:C
        GevDeviceForceIPAddress:I GevDeviceForceSubnetMask:I GevDeviceForceGateway:I GevDeviceAutoForceIP:C
        HostAdapterName:S HostAdapterVendor:S HostAdapterDriverVersion:S""",
    "TransportLayerStream": """
        StreamID:S StreamType:StreamType StreamBufferCountManual:I StreamBufferCountResult:I StreamBufferCountMax:I
        StreamBufferCountMode:StreamBufferCountMode StreamBufferHandlingMode:StreamBufferHandlingMode
        StreamAnnounceBufferMinimum:I StreamAnnouncedBufferCount:I StreamStartedFrameCount:I
        StreamDeliveredFrameCount:I StreamLostFrameCount:I StreamInputBufferCount:I StreamOutputBufferCount:I
        StreamCRCCheckEnable:B GevPacketResendMode:B GevMaximumNumberResendRequests:I GevPacketResendTimeout:I
        StreamIsGrabbing:B StreamChunkCountMaximum:I StreamBufferAlignment:I GevTotalPacketCount:I
        GevFailedPacketCount:I GevResendPacketCount:I StreamFailedBufferCount:I GevResendRequestCount:I
        StreamBlockTransferSize:I""",
    "TransportLayerDevice": """
        DeviceID:S DeviceSerialNumber:S DeviceVendorName:S DeviceModelName:S DeviceType:DeviceType
        DeviceDisplayName:S DeviceAccessStatus:DeviceAccessStatus DeviceVersion:S DeviceUserID:S
        DeviceDriverVersion:S DeviceIsUpdater:B GevCCP:GevCCP GUIXMLLocation:GUIXMLLocation GUIXMLPath:S
        GenICamXMLLocation:GenICamXMLLocation GenICamXMLPath:S GevDeviceIPAddress:I GevDeviceSubnetMask:I
        GevDeviceMACAddress:I GevDeviceGateway:I DeviceLinkSpeed:I GevVersionMajor:I GevVersionMinor:I
        GevDeviceModeIsBigEndian:B GevDeviceReadAndWriteTimeout:I GevDeviceMaximumRetryCount:I GevDevicePort:I
        GevDeviceDiscoverMaximumPacketSize:C GevDeviceMaximumPacketSize:I GevDeviceIsWrongSubnet:B
        GevDeviceAutoForceIP:C GevDeviceForceIP:C GevDeviceForceIPAddress:I GevDeviceForceSubnetMask:I
        GevDeviceForceGateway:I DeviceMulticastMonitorMode:B DeviceEndianessMechanism:DeviceEndianessMechanism
        DeviceInstanceId:S DeviceLocation:S DeviceCurrentSpeed:DeviceCurrentSpeed DeviceU3VProtocol:B""",
}
MEMBERS = {rec: [tuple(item.split(":")) for item in text.split()] for rec, text in MEMBERS.items()}
RECORDS = list(MEMBERS)
KIND = {"I": "IInteger", "S": "IString", "B": "IBoolean", "C": "ICommand"}
ENUMS_LANDED = hasattr(m, "IEnumerationT_TLTypeEnum_GetValue")


def result_class(kind):
    return KIND.get(kind) or "IEnumerationT_%sEnum" % kind


def type_text(kind):
    if kind in KIND:
        return "Corvantis::GenApi::%s" % KIND[kind]
    return "Corvantis::GenApi::IEnumerationT< Corvantis::%sEnum >" % kind


def addr(proxy):
    return int(getattr(proxy, "this", proxy))


def node_name(proxy):
    return m.INode_GetName(proxy)


# ---------------------------------------------------------------------------
# fixtures: a system with a GigE Vision and a USB3 Vision camera
# ---------------------------------------------------------------------------

@pytest.fixture
def system():
    sim.ForceReleaseSystem()
    sim.SetStartupCameras("CV-SIM-M13,111;CV-SIM-C13,222,U3V")
    try:
        s = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    yield s
    sim.ForceReleaseSystem()


@pytest.fixture
def camera(system):
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetBySerial(cams, "222")
    m.CameraList_Clear(cams)
    yield cam


@pytest.fixture
def interface(system):
    ifaces = m._SWIG_SysPtr_GetInterfaces(system)
    iface = m.InterfaceList_GetByIndex(ifaces, 1)  # USB3 Vision
    m.InterfaceList_Clear(ifaces)
    yield iface


@pytest.fixture
def records(system, interface, camera):
    """Each record as its embedding object hands it out, with the node map it covers."""
    return {
        "TransportLayerSystem": (m._SWIG_SysPtr_TLSystem_get(system), m._SWIG_SysPtr_GetTLNodeMap(system)),
        "TransportLayerInterface": (m._SWIG_IFacePtr_TLInterface_get(interface),
                                    m._SWIG_IFacePtr_GetTLNodeMap(interface)),
        "TransportLayerStream": (m._SWIG_CamPtr_TLStream_get(camera), m._SWIG_CamPtr_GetTLStreamNodeMap(camera)),
        "TransportLayerDevice": (m._SWIG_CamPtr_TLDevice_get(camera), m._SWIG_CamPtr_GetTLDeviceNodeMap(camera)),
    }


def text(nodemap, name):
    return m.IValue_ToString(sim.AsValue(m.INodeMap_GetNode(nodemap, name)))


# ---------------------------------------------------------------------------
# getters
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("rec", RECORDS)
def test_every_getter_returns_the_node_of_its_name(records, rec):
    record, nodemap = records[rec]
    for member, kind in MEMBERS[rec]:
        node = getattr(m, "%s_%s_get" % (rec, member))(record)
        if kind in KIND or ENUMS_LANDED:
            assert type(node).__name__ == result_class(kind), member
            assert node.thisown is False
            assert node_name(node) == member
        else:
            assert "%sEnum" % kind in str(node), member
    # the proxy classes reach the same nodes
    proxy = getattr(PyCorv, rec)
    assert isinstance(record, proxy)
    assert node_name(record.__getattribute__(MEMBERS[rec][0][0])) == MEMBERS[rec][0][0]


def test_getters_follow_the_node_map(records):
    system_rec, system_map = records["TransportLayerSystem"]
    assert m.IString_GetValue(m.TransportLayerSystem_TLID_get(system_rec)) == text(system_map, "TLID")
    iface_rec, _ = records["TransportLayerInterface"]
    assert m.IString_GetValue(m.TransportLayerInterface_InterfaceID_get(iface_rec)) == "SIM_U3V"
    assert m.IInteger_GetValue(m.TransportLayerInterface_DeviceCount_get(iface_rec)) == 1
    assert m.IString_GetValue(m.TransportLayerInterface_DeviceSerialNumber_get(iface_rec)) == "222"
    device_rec, _ = records["TransportLayerDevice"]
    assert m.IString_GetValue(m.TransportLayerDevice_DeviceSerialNumber_get(device_rec)) == "222"


def test_reads_and_writes_through_members_act_on_the_node_maps(records):
    stream_rec, stream_map = records["TransportLayerStream"]
    count = m.TransportLayerStream_StreamBufferCountManual_get(stream_rec)
    m.IInteger_SetValue(count, 7)
    assert text(stream_map, "StreamBufferCountManual") == "7"
    m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(stream_map, "StreamBufferCountManual")), "5")
    assert m.IInteger_GetValue(count) == 5

    system_rec, system_map = records["TransportLayerSystem"]
    m.IInteger_SetValue(m.TransportLayerSystem_InterfaceSelector_get(system_rec), 2)
    assert m.IString_GetValue(m.TransportLayerSystem_InterfaceID_get(system_rec)) == "SIM_CXP"
    assert text(system_map, "InterfaceSelector") == "2"


def test_getter_results_are_new_borrowed_proxies_of_one_node(records):
    record, _ = records["TransportLayerStream"]
    a = m.TransportLayerStream_StreamID_get(record)
    b = m.TransportLayerStream_StreamID_get(record)
    assert a is not b and addr(a) == addr(b)
    assert not a.thisown


def test_getters_refuse_other_records_and_none(records):
    iface_rec, _ = records["TransportLayerInterface"]
    with pytest.raises(TypeError) as err:
        m.TransportLayerSystem_InterfaceID_get(iface_rec)
    assert str(err.value) == ("in method 'TransportLayerSystem_InterfaceID_get', argument 1 of type "
                              "'Corvantis::TransportLayerSystem *'")
    stream_rec, _ = records["TransportLayerStream"]
    for member, _ in MEMBERS["TransportLayerDevice"]:
        name = "TransportLayerDevice_%s_get" % member
        with pytest.raises(TypeError) as err:
            getattr(m, name)(stream_rec)
        assert str(err.value) == "in method '%s', argument 1 of type 'Corvantis::TransportLayerDevice *'" % name
    with pytest.raises(TypeError):
        m.TransportLayerStream_StreamID_get(None)
    with pytest.raises(TypeError):
        m.TransportLayerStream_StreamID_get(stream_rec, 1)


# ---------------------------------------------------------------------------
# setters
# ---------------------------------------------------------------------------

@pytest.mark.parametrize("rec", RECORDS)
def test_setters_check_their_arguments_and_change_nothing(records, rec):
    record, _ = records[rec]
    members = MEMBERS[rec]
    nodes = {member: getattr(m, "%s_%s_get" % (rec, member))(record) for member, _ in members}
    for member, kind in members:
        setter = "%s_%s_set" % (rec, member)
        # another node of the same interface, where the record has one
        other = next((nodes[o] for o, k in members if k == kind and o != member), nodes[member])
        assert getattr(m, setter)(record, other) is None
        assert getattr(m, setter)(None, other) is None
        assert addr(getattr(m, "%s_%s_get" % (rec, member))(record)) == addr(nodes[member])
        # a node of another interface
        wrong = nodes[next(o for o, k in members if k != kind and (k in KIND or kind in KIND))]
        with pytest.raises(TypeError) as err:
            getattr(m, setter)(record, wrong)
        assert str(err.value) == "in method '%s', argument 2 of type '%s &'" % (setter, type_text(kind))
        with pytest.raises(ValueError) as err:
            getattr(m, setter)(record, None)
        assert str(err.value) == "invalid null reference in method '%s', argument 2 of type '%s &'" % (
            setter, type_text(kind))
        # a wrong record is reported before a wrong value
        with pytest.raises(TypeError) as err:
            getattr(m, setter)(nodes[member], None)
        assert "argument 1 of type 'Corvantis::%s *'" % rec in str(err.value)
        for value in (1, "x", True):
            with pytest.raises(TypeError):
                getattr(m, setter)(record, value)


def test_setters_leave_both_nodes_alone(records):
    record, nodemap = records["TransportLayerStream"]
    manual = m.TransportLayerStream_StreamBufferCountManual_get(record)
    maximum = m.TransportLayerStream_StreamBufferCountMax_get(record)
    before = (m.IInteger_GetValue(manual), m.IInteger_GetValue(maximum))
    m.TransportLayerStream_StreamBufferCountManual_set(record, maximum)
    assert (m.IInteger_GetValue(manual), m.IInteger_GetValue(maximum)) == before
    assert node_name(m.TransportLayerStream_StreamBufferCountManual_get(record)) == "StreamBufferCountManual"


def test_setters_take_node_classes_of_their_interface(records):
    record, _ = records["TransportLayerSystem"]
    integer = sim.NewIntegerNode(m.TransportLayerSystem_GenTLVersionMajor_get(record))
    assert m.TransportLayerSystem_GenTLVersionMinor_set(record, integer) is None
    string_reg = sim.NewStringRegNode(m.TransportLayerSystem_TLID_get(record))
    assert m.TransportLayerSystem_TLVendorName_set(record, string_reg) is None
    command = sim.NewCommandNode(m.TransportLayerSystem_InterfaceUpdateList_get(record))
    assert m.TransportLayerSystem_InterfaceUpdateList_set(record, command) is None
    with pytest.raises(TypeError):
        m.TransportLayerSystem_TLID_set(record, integer)


def test_a_command_member_refuses_an_integer_node(records):
    record, _ = records["TransportLayerInterface"]
    with pytest.raises(TypeError) as err:
        m.TransportLayerInterface_GevDeviceForceIP_set(record, m.TransportLayerInterface_DeviceCount_get(record))
    assert str(err.value) == ("in method 'TransportLayerInterface_GevDeviceForceIP_set', argument 2 of type "
                              "'Corvantis::GenApi::ICommand &'")


# ---------------------------------------------------------------------------
# enumeration members (typed classes)
# ---------------------------------------------------------------------------

needs_enums = pytest.mark.skipif(not ENUMS_LANDED, reason="the typed enumeration classes are not in the module yet")


@needs_enums
def test_enumeration_members_read_and_write_through_the_typed_class(records):
    record, nodemap = records["TransportLayerStream"]
    mode = m.TransportLayerStream_StreamBufferHandlingMode_get(record)
    m.IEnumerationT_StreamBufferHandlingModeEnum_SetValue(mode, m.StreamBufferHandlingMode_NewestOnly)
    assert text(nodemap, "StreamBufferHandlingMode") == "NewestOnly"
    assert m.IEnumerationT_StreamBufferHandlingModeEnum_GetValue(mode) == m.StreamBufferHandlingMode_NewestOnly
    with pytest.raises(E):
        m.IEnumerationT_StreamBufferHandlingModeEnum_SetValue(mode, m.NUMSTREAMBUFFERHANDLINGMODE)
    system_rec, _ = records["TransportLayerSystem"]
    assert m.IEnumerationT_TLTypeEnum___call__(m.TransportLayerSystem_TLType_get(system_rec)) == m.TLType_Mixed
    device_rec, _ = records["TransportLayerDevice"]
    gev_ccp = m.TransportLayerDevice_GevCCP_get(device_rec)
    assert not m.IsImplemented(gev_ccp)  # a USB3 Vision device has no GigE Vision nodes
    with pytest.raises(E):
        m.IEnumerationT_GevCCPEnum_GetValue(gev_ccp)
    assert m.TransportLayerDevice_DeviceType_get(device_rec) is not None
    assert m.IEnumerationT_DeviceTypeEnum_GetValue(m.TransportLayerDevice_DeviceType_get(device_rec)) == \
        m.DeviceType_USB3Vision


@needs_enums
def test_enumeration_setters_take_only_their_own_class(records):
    iface_rec, _ = records["TransportLayerInterface"]
    device_rec, _ = records["TransportLayerDevice"]
    stream_rec, _ = records["TransportLayerStream"]
    system_rec, system_map = records["TransportLayerSystem"]
    # DeviceAccessStatus is one class in both records
    a = m.TransportLayerInterface_DeviceAccessStatus_get(iface_rec)
    b = m.TransportLayerDevice_DeviceAccessStatus_get(device_rec)
    assert type(a) is type(b) is PyCorv.IEnumerationT_DeviceAccessStatusEnum
    assert m.TransportLayerInterface_DeviceAccessStatus_set(iface_rec, b) is None
    assert m.TransportLayerDevice_DeviceAccessStatus_set(device_rec, a) is None
    with pytest.raises(TypeError) as err:
        m.TransportLayerSystem_TLType_set(system_rec, m.TransportLayerInterface_InterfaceType_get(iface_rec))
    assert str(err.value) == ("in method 'TransportLayerSystem_TLType_set', argument 2 of type "
                              "'Corvantis::GenApi::IEnumerationT< Corvantis::TLTypeEnum > &'")
    count_mode = m.TransportLayerStream_StreamBufferCountMode_get(stream_rec)
    assert type(count_mode).__name__ == "IEnumerationT_StreamBufferCountModeEnum"
    with pytest.raises(TypeError):
        m.TransportLayerStream_StreamBufferHandlingMode_set(stream_rec, count_mode)
    # a plain enumeration node is not a typed one
    plain = sim.NewEnumNode(m.INodeMap_GetNode(system_map, "TLType"))
    with pytest.raises(TypeError):
        m.TransportLayerSystem_TLType_set(system_rec, plain)


# ---------------------------------------------------------------------------
# construction and release
# ---------------------------------------------------------------------------

def test_constructor_builds_an_owned_record_over_a_node_map(system, camera):
    nodemap = m._SWIG_CamPtr_GetTLStreamNodeMap(camera)
    record = m.new_TransportLayerStream(nodemap)
    assert type(record).__name__ == "SwigPyObject" and record.own()
    embedded = m._SWIG_CamPtr_TLStream_get(camera)
    for member, _ in MEMBERS["TransportLayerStream"]:
        getter = getattr(m, "TransportLayerStream_%s_get" % member)
        assert addr(getter(record)) == addr(getter(embedded)), member
    assert m.delete_TransportLayerStream(record) is None
    assert not record.own()
    assert m.delete_TransportLayerStream(None) is None


def test_constructor_arguments(system):
    sysmap = m._SWIG_SysPtr_GetTLNodeMap(system)
    for rec in RECORDS:
        ctor = getattr(m, "new_" + rec)
        for bad in (1, "TLSystem", m.new_CNodeMapPtr(sysmap), m._SWIG_SysPtr_TLSystem_get(system)):
            with pytest.raises(TypeError) as err:
                ctor(bad)
            assert str(err.value) == "in method 'new_%s', argument 1 of type 'Corvantis::GenApi::INodeMap *'" % rec
        with pytest.raises(TypeError):
            ctor()
        with pytest.raises(TypeError):
            ctor(sysmap, sysmap)
        # no argument error for None: the SDK refuses the null map
        with pytest.raises(E) as err:
            ctor(None)
        assert err.value.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    with pytest.raises(TypeError) as err:
        m.delete_TransportLayerSystem(5)
    assert str(err.value) == "in method 'delete_TransportLayerSystem', argument 1 of type " \
                             "'Corvantis::TransportLayerSystem *'"


def test_constructor_refuses_a_map_without_the_features(camera):
    with pytest.raises(E) as err:
        m.new_TransportLayerStream(m._SWIG_CamPtr_GetTLDeviceNodeMap(camera))
    assert err.value.errorcode == m.CORVANTIS_ERR_NOT_AVAILABLE
    assert "StreamID" in str(err.value)


def test_constructor_takes_a_node_map_object(system):
    nodemap = m.new_NodeMap()
    with open(os.path.join(XML, "TLStream.xml")) as f:
        m.NodeMap_LoadXMLFromString(nodemap, f.read())
    record = PyCorv.TransportLayerStream(nodemap)
    assert record.thisown
    assert node_name(record.StreamID) == "StreamID"
    # the map has no port: the node answers with an SDK error
    with pytest.raises(E):
        m.IString_GetValue(record.StreamID)
    del record


def test_embedded_records_are_borrowed(records):
    for rec, (record, _) in records.items():
        assert isinstance(record, getattr(PyCorv, rec))
        assert record.thisown is False
    with pytest.raises(AttributeError):
        m._SWIG_SysPtr_TLSystem_set


def test_stale_record_refuses_node_calls_without_crashing(system, camera):
    device = m._SWIG_CamPtr_TLDevice_get(camera)
    serial = m.TransportLayerDevice_DeviceSerialNumber_get(device)
    assert sim.RemoveCamera("222")
    with pytest.raises(E):
        m.IString_GetValue(m.TransportLayerDevice_DeviceSerialNumber_get(device))
    with pytest.raises(E):
        m.IString_GetValue(serial)


# ---------------------------------------------------------------------------
# documentation and method table
# ---------------------------------------------------------------------------

def test_method_table_rows_in_record_order():
    names = [n for n in vars(m) if "TransportLayer" in n and not n.startswith(("ISystem_", "IInterface_",
                                                                                 "ICameraBase_", "_SWIG_"))]
    want = []
    for rec in RECORDS:
        want += ["new_" + rec, "delete_" + rec]
        for member, _ in MEMBERS[rec]:
            want += ["%s_%s_set" % (rec, member), "%s_%s_get" % (rec, member)]
        want.append(rec + "_swigregister")
    assert names == want
    assert len(want) == 292


@pytest.mark.parametrize("rec", RECORDS)
def test_docstrings(rec):
    assert getattr(m, rec + "_swigregister").__doc__ is None
    proto = "Corvantis::%s::%s(GenApi::INodeMap\n*nodeMapTLDevice) \n" % (rec, rec)
    if rec in ("TransportLayerSystem", "TransportLayerInterface"):
        proto = proto[:8] + "\n" + proto[8:]
    assert getattr(m, "new_" + rec).__doc__ == (
        "\nnew_%s(nodeMapTLDevice) -> %s\n\nParameters\n----------\nnodeMapTLDevice: Corvantis::GenApi::INodeMap *"
        "\n\n\n%s" % (rec, rec, proto))
    assert getattr(m, "delete_" + rec).__doc__ == (
        "\ndelete_%s(self)\n\nParameters\n----------\nself: Corvantis::%s *\n\n\nCorvantis::%s::~%s() \n"
        % (rec, rec, rec, rec))
    for member, kind in MEMBERS[rec]:
        getter, setter = "%s_%s_get" % (rec, member), "%s_%s_set" % (rec, member)
        assert getattr(m, setter).__doc__ == (
            "\n%s(self, %s)\n\nParameters\n----------\nself: Corvantis::%s *\n%s: %s &\n\n"
            % (setter, member, rec, member, type_text(kind)))
        if kind in KIND or ENUMS_LANDED:
            assert getattr(m, getter).__doc__ == (
                "\n%s(self) -> %s\n\nParameters\n----------\nself: Corvantis::%s *\n\n"
                % (getter, result_class(kind), rec))
