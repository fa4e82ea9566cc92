"""The camera's feature members: getters and setters on the camera object
(Camera_<Feature>_get/_set) and on the camera handle (_SWIG_CamPtr_<Feature>_get/_set)."""
import gc

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

E = m.CorvantisException
WIDTH_REGISTER = 0x10848  # register map of the simulated camera (sdk/core/sim/RegisterMap.h)
CAMERA_T = "Corvantis::Camera *"
HANDLE_T = "Corvantis::BasePtr< Camera,ICameraBase > *"
NODE_KINDS = ("IInteger", "IFloat", "IBoolean", "ICommand", "IString", "IRegister")

def features():
    """Feature names in method-table order (the module dict keeps it)."""
    return [n[len("Camera_"):-len("_get")] for n in m.__dict__ if n.startswith("Camera_") and n.endswith("_get")]


def type_text(kind, name):
    if kind.startswith("IEnumerationT_"):
        return "Corvantis::GenApi::IEnumerationT< Corvantis::%sEnums > &" % name
    return "Corvantis::GenApi::%s &" % kind


def addr(proxy):
    return int(proxy.this)


def _start(config=None):
    sim.ForceReleaseSystem()
    if config is not None:
        sim.SetStartupCameras(config)
    try:
        return m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()


def _handles(system):
    cams = m._SWIG_SysPtr_GetCameras(system)
    out = [m.CameraList_GetByIndex(cams, i) for i in range(m.CameraList_GetSize(cams))]
    m.CameraList_Clear(cams)
    return out


@pytest.fixture
def handle():
    """The default camera's handle, not initialised."""
    system = _start()
    (cam,) = _handles(system)
    yield cam
    if m._SWIG_CamPtr_IsInitialized(cam):
        if m._SWIG_CamPtr_IsStreaming(cam):
            m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)


@pytest.fixture
def camera(handle):
    """An initialised camera: (handle, Camera proxy)."""
    m._SWIG_CamPtr_Init(handle)
    return handle, m._SWIG_CamPtr___deref__(handle)


@pytest.fixture(scope="module")
def kinds():
    """Feature name -> Python class name of its getter's result."""
    system = _start()
    (cam,) = _handles(system)
    c = m._SWIG_CamPtr___deref__(cam)
    out = {f: type(getattr(m, "Camera_%s_get" % f)(c)).__name__ for f in features()}
    del c, cam
    sim.ForceReleaseSystem()
    return out


# ---------------------------------------------------------------------------
# The feature table
# ---------------------------------------------------------------------------

def test_table_counts_by_interface(kinds):
    counts = {k: 0 for k in NODE_KINDS}
    enums = []
    for name, kind in kinds.items():
        if kind.startswith("IEnumerationT_"):
            assert kind == "IEnumerationT_%sEnums" % name
            enums.append(name)
        else:
            counts[kind] += 1
    assert counts == {"IInteger": 327, "IFloat": 59, "IBoolean": 49, "ICommand": 37, "IString": 16, "IRegister": 3}
    assert len(enums) == 180
    assert len(set(kinds)) == len(kinds) == 671


SAMPLE_KINDS = {
    "LUTIndex": "IInteger", "LUTEnable": "IBoolean", "ExposureTime": "IFloat", "AcquisitionStop": "ICommand",
    "GevSCPD": "IInteger", "Gamma": "IFloat", "GammaEnable": "IBoolean", "LogicBlockLUTOutputValue": "IBoolean",
    "LogicBlockLUTOutputValueAll": "IInteger", "BlackLevel": "IFloat", "BlackLevelRaw": "IInteger",
    "TLParamsLocked": "IInteger", "GevMACAddress": "IInteger", "GevFirstURL": "IString", "DeviceUserID": "IString",
    "LUTValueAll": "IRegister", "FileAccessBuffer": "IRegister", "ChunkInferenceBoundingBoxResult": "IRegister",
    "V3_3Enable": "IBoolean", "LineStatus": "IBoolean", "LineStatusAll": "IInteger", "ChunkSerialData": "IString",
    "TimerValue": "IFloat", "EncoderValue": "IInteger", "ChunkInferenceConfidence": "IFloat",
    "ActionSelector": "IInteger", "CxpConnectionSelector": "IInteger", "AcquisitionStatus": "IBoolean",
    "aPAUSEMACCtrlFramesTransmitted": "IInteger", "ChunkInferenceFrameId": "IInteger",
    "ImageCompressionBitrate": "IFloat", "Width": "IInteger", "TriggerSoftware": "ICommand",
}

SAMPLE_ENUMS = ["LUTSelector", "TriggerMode", "GevCCP", "PixelFormat", "ChunkPixelFormat", "DeviceType",
                "AcquisitionStatusSelector", "Scan3dCoordinateSystem", "ChunkScan3dCoordinateSystem",
                "AutoExposureTargetGreyValueAuto", "SequencerConfigurationValid", "CxpPoCxpStatus"]


def test_table_sample_rows(kinds):
    for name, kind in SAMPLE_KINDS.items():
        assert kinds[name] == kind, name
    for name in SAMPLE_ENUMS:
        assert kinds[name] == "IEnumerationT_%sEnums" % name


def test_table_positions():
    pos = {name: i for i, name in enumerate(features())}
    want = {"LUTIndex": 0, "LUTSelector": 3, "AcquisitionStop": 5, "AcquisitionStart": 8, "EventTest": 24,
            "EventExposureEndFrameID": 26, "EventExposureEnd": 27, "LogicBlockLUTOutputValue": 45,
            "TimestampLatchValue": 55, "DeviceTLVersionMinor": 60, "TimestampLatch": 68, "DeviceTLVersionMajor": 80,
            "AasRoiOffsetY": 92, "AasRoiOffsetX": 93, "GevSCPD": 118, "GevMACAddress": 132, "GevSCPDirection": 152,
            "TLParamsLocked": 160, "GammaEnable": 165, "BlackLevel": 176, "Gamma": 178,
            "TransferControlMode": 228, "ChunkBlackLevel": 229, "OffsetY": 263, "Width": 265, "OffsetX": 277,
            "Height": 287, "V3_3Enable": 296, "LineStatus": 303, "AcquisitionArm": 379,
            "AcquisitionStatusSelector": 380, "LUTValueAll": 391, "EventFrameStart": 444, "FileAccessBuffer": 564,
            "aPAUSEMACCtrlFramesTransmitted": 652, "CxpLinkConfiguration": 658,
            "ChunkInferenceBoundingBoxResult": 670}
    assert {n: pos[n] for n in want} == want


def test_table_groups(kinds):
    names = features()
    groups = [names[0:229], names[229:380], names[380:671]]
    tally = []
    for g in groups:
        t = {k: 0 for k in NODE_KINDS + ("enum",)}
        for n in g:
            t["enum" if kinds[n].startswith("IEnumerationT_") else kinds[n]] += 1
        tally.append(t)
    assert tally == [
        {"IInteger": 85, "enum": 60, "IFloat": 29, "IBoolean": 26, "ICommand": 17, "IString": 12, "IRegister": 0},
        {"IInteger": 60, "enum": 55, "IFloat": 9, "IBoolean": 13, "ICommand": 10, "IString": 4, "IRegister": 0},
        {"IInteger": 182, "enum": 65, "IFloat": 21, "IBoolean": 10, "ICommand": 10, "IString": 0, "IRegister": 3},
    ]


def test_method_table_order():
    rows = list(m.__dict__)
    names = features()
    cam = rows[rows.index("delete_Camera"):rows.index("Camera_swigregister") + 1]
    want = ["delete_Camera", "Camera_Init"]
    for n in names:
        want += ["Camera_%s_set" % n, "Camera_%s_get" % n]
    assert cam == want + ["Camera_swigregister"]
    i = rows.index("_SWIG_CamPtr_Init")
    handle = rows[i:i + 2 * len(names) + 2]
    want = ["_SWIG_CamPtr_Init"]
    for n in names:
        want += ["_SWIG_CamPtr_%s_set" % n, "_SWIG_CamPtr_%s_get" % n]
    assert handle == want + ["_SWIG_CamPtr_DeInit"]


def test_accessor_docstrings(kinds):
    for name, kind in kinds.items():
        t = type_text(kind, name)
        assert getattr(m, "Camera_%s_get" % name).__doc__ == (
            "\nCamera_%s_get(self) -> %s\n\nParameters\n----------\nself: %s\n\n" % (name, kind, CAMERA_T))
        assert getattr(m, "Camera_%s_set" % name).__doc__ == (
            "\nCamera_%s_set(self, %s)\n\nParameters\n----------\nself: %s\n%s: %s\n\n" % (name, name, CAMERA_T, name, t))
        assert getattr(m, "_SWIG_CamPtr_%s_get" % name).__doc__ == (
            "\n_SWIG_CamPtr_%s_get(self) -> %s\n\nParameters\n----------\nself: %s\n\n" % (name, kind, HANDLE_T))
        assert getattr(m, "_SWIG_CamPtr_%s_set" % name).__doc__ == (
            "\n_SWIG_CamPtr_%s_set(self, %s)\n\nParameters\n----------\nself: %s\n%s: %s\n\n"
            % (name, name, HANDLE_T, name, t))


# ---------------------------------------------------------------------------
# Getters
# ---------------------------------------------------------------------------

def test_every_getter_yields_its_own_node(camera, kinds):
    handle, cam = camera
    for name, kind in kinds.items():
        node = getattr(m, "Camera_%s_get" % name)(cam)
        again = getattr(m, "Camera_%s_get" % name)(cam)
        via_handle = getattr(m, "_SWIG_CamPtr_%s_get" % name)(handle)
        assert type(node).__name__ == type(via_handle).__name__ == kind
        assert node is not again and addr(node) == addr(again) == addr(via_handle)
        assert not node.thisown and not via_handle.thisown
        # bound to the node map's node of the same name
        assert m.INode_GetName(node) == name
        assert m.INode_GetNodeMap(node) is not None


def test_getter_reads_and_writes_act_on_the_camera(camera):
    handle, cam = camera
    width, height = m.Camera_Width_get(cam), m._SWIG_CamPtr_Height_get(handle)
    m.IInteger_SetValue(width, 320)
    m.IInteger_SetValue(height, 200)
    assert m.IInteger_GetValue(m.Camera_PayloadSize_get(cam)) == 320 * 200
    assert m._SWIG_CamPtr_ReadPort(handle, WIDTH_REGISTER) == 320  # the camera's own register
    exposure = m._SWIG_CamPtr_ExposureTime_get(handle)
    m.IFloat_SetValue(exposure, 2500.0)
    assert m.IFloat_GetValue(m.Camera_ExposureTime_get(cam)) == 2500.0
    m._SWIG_CamPtr_BeginAcquisition(handle)
    try:
        img = m._SWIG_CamPtr_GetNextImage(handle, 2000)
        assert (m._SWIG_ImgPtr_GetWidth(img), m._SWIG_ImgPtr_GetHeight(img)) == (320, 200)
        m._SWIG_ImgPtr_Release(img)
    finally:
        m._SWIG_CamPtr_EndAcquisition(handle)


def test_getter_result_works_with_node_pointers_and_commands(camera):
    handle, cam = camera
    p = m.new_CIntegerPtr(m.Camera_OffsetX_get(cam))
    assert m.CIntegerPtr_IsValid(p) and m.IInteger_GetValue(m.CIntegerPtr___deref__(p)) == 0
    # a command getter runs nothing; Execute on the node does
    nodemap = m._SWIG_CamPtr_GetNodeMap(handle)
    for name, value in [("TriggerSelector", "FrameStart"), ("TriggerSource", "Software"), ("TriggerMode", "On")]:
        m.CValuePtr_FromString(m.new_CValuePtr(m.INodeMap_GetNode(nodemap, name)), value)
    m._SWIG_CamPtr_BeginAcquisition(handle)
    try:
        trigger = m.Camera_TriggerSoftware_get(cam)
        assert type(trigger).__name__ == "ICommand"
        with pytest.raises(E):
            m._SWIG_CamPtr_GetNextImage(handle, 300)  # nothing triggered yet
        m.ICommand_Execute(trigger)
        m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(handle, 2000))
    finally:
        m._SWIG_CamPtr_EndAcquisition(handle)
    user_id = m.Camera_DeviceUserID_get(cam)
    m.IString_SetValue(user_id, "feature member")
    assert m.IString_GetValue(m._SWIG_CamPtr_DeviceUserID_get(handle)) == "feature member"


def test_members_before_init_and_after_deinit(handle):
    cam = m._SWIG_CamPtr___deref__(handle)
    width = m.Camera_Width_get(cam)  # the getters need no Init
    assert addr(m._SWIG_CamPtr_Width_get(handle)) == addr(width)
    for call in [lambda: m.IInteger_GetValue(width), lambda: m.INode_GetName(m.Camera_DeviceUserID_get(cam)),
                 lambda: m.ICommand_Execute(m.Camera_AcquisitionStart_get(cam))]:
        E.errorcode = 0
        with pytest.raises(E):
            call()
        assert E.errorcode != 0 and E.message
    m._SWIG_CamPtr_Init(handle)
    assert m.IInteger_GetValue(width) == 1280
    m._SWIG_CamPtr_DeInit(handle)
    assert addr(m.Camera_Width_get(cam)) == addr(width)
    with pytest.raises(E):
        m.IInteger_GetValue(width)
    m._SWIG_CamPtr_Init(handle)  # a new node map: the same member, bound again
    m.IInteger_SetValue(width, 640)
    assert m.IInteger_GetValue(m.Camera_Width_get(cam)) == 640


def test_node_proxy_outlives_a_removed_camera():
    system = _start("CV-SIM-M13,501")
    (handle,) = _handles(system)
    m._SWIG_CamPtr_Init(handle)
    width = m._SWIG_CamPtr_Width_get(handle)
    assert m.IInteger_GetValue(width) == 1280
    assert sim.RemoveCamera("501")
    del handle
    gc.collect()
    E.errorcode = 0
    with pytest.raises(E):
        m.IInteger_GetValue(width)
    assert E.errorcode != 0


def test_getter_argument_errors(camera):
    handle, cam = camera
    for fn, bad, t in [(m.Camera_ExposureTime_get, handle, CAMERA_T), (m.Camera_ExposureTime_get, None, CAMERA_T),
                       (m.Camera_ExposureTime_get, m.Camera_ExposureTime_get(cam), CAMERA_T),
                       (m.Camera_aPAUSEMACCtrlFramesTransmitted_get, 7, CAMERA_T),
                       (m.Camera_V3_3Enable_get, "cam", CAMERA_T),
                       (m._SWIG_CamPtr_ExposureTime_get, cam, HANDLE_T),
                       (m._SWIG_CamPtr_ExposureTime_get, m.Camera_ExposureTime_get(cam), HANDLE_T),
                       (m._SWIG_CamPtr_ExposureTime_get, 1, HANDLE_T),
                       (m._SWIG_CamPtr_ExposureTime_get, None, HANDLE_T)]:
        name = fn.__name__
        with pytest.raises(TypeError) as ei:
            fn(bad)
        assert str(ei.value) == "in method '%s', argument 1 of type '%s'" % (name, t)
    for fn in [m.Camera_Width_get, m._SWIG_CamPtr_Width_get]:
        for args in [(), (cam, cam)]:
            with pytest.raises(TypeError, match=fn.__name__):
                fn(*args)


def test_handle_getter_forms(camera):
    handle, cam = camera
    base = m.new__SWIG_CamPtr(handle)

    class Holder:
        this = handle

    want = addr(m.Camera_Gain_get(cam))
    for h in [handle, base, Holder()]:
        assert addr(m._SWIG_CamPtr_Gain_get(h)) == want


def test_empty_handle_raises_the_sdk_error():
    empty = m.new_CameraPtr()
    node = m.Camera_Gain_get(m._SWIG_CamPtr___deref__(_handles(_start())[0]))
    for call in [lambda: m._SWIG_CamPtr_Gain_get(empty), lambda: m._SWIG_CamPtr_Gain_set(empty, node)]:
        E.errorcode = 0
        E.message = ""
        with pytest.raises(E):
            call()
        assert E.errorcode == m.CORVANTIS_ERR_INVALID_HANDLE and E.message and E.fullmessage


# ---------------------------------------------------------------------------
# Setters
# ---------------------------------------------------------------------------

def _setters(name):
    return [(getattr(m, "Camera_%s_set" % name), "cam"), (getattr(m, "_SWIG_CamPtr_%s_set" % name), "handle")]


def test_setters_accept_nodes_of_their_type_and_change_nothing():
    system = _start("CV-SIM-M13,601;CV-SIM-M13,602")
    h1, h2 = _handles(system)
    for h in (h1, h2):
        m._SWIG_CamPtr_Init(h)
    try:
        c1, c2 = m._SWIG_CamPtr___deref__(h1), m._SWIG_CamPtr___deref__(h2)
        selves = {"cam": c1, "handle": h1}
        exposure, gain = m.Camera_ExposureTime_get(c1), m.Camera_Gain_get(c1)
        m.IFloat_SetValue(exposure, 1234.0)
        before = (m.IFloat_GetValue(exposure), m.IFloat_GetValue(gain))
        for value in [exposure, gain, m.Camera_ExposureTime_get(c2), m.Camera_AcquisitionFrameRate_get(c1)]:
            for fn, who in _setters("ExposureTime"):
                assert fn(selves[who], value) is None
                assert fn(None, value) is None
        assert addr(m.Camera_ExposureTime_get(c1)) == addr(exposure)
        assert m.INode_GetName(m._SWIG_CamPtr_ExposureTime_get(h1)) == "ExposureTime"
        assert (m.IFloat_GetValue(exposure), m.IFloat_GetValue(gain)) == before
        # a command given to a setter is not executed
        start = m.Camera_AcquisitionStart_get(c1)
        for fn, who in _setters("AcquisitionStart"):
            assert fn(selves[who], start) is None
        assert not m._SWIG_CamPtr_IsStreaming(h1)
        # every member's own node passes its own setter
        for name in features():
            for fn, who in _setters(name):
                node = getattr(m, "Camera_%s_get" % name)(c1)
                assert fn(selves[who], node) is None
                assert node.thisown is False
            assert m.INode_GetName(getattr(m, "Camera_%s_get" % name)(c1)) == name
    finally:
        for h in (h1, h2):
            m._SWIG_CamPtr_DeInit(h)


def test_setter_argument_errors(camera):
    handle, cam = camera
    selves = {"cam": cam, "handle": handle}
    integer = m.Camera_Width_get(cam)
    cases = [
        ("ExposureTime", "IFloat", integer, TypeError, ""),
        ("ExposureTime", "IFloat", 10.0, TypeError, ""),
        ("ExposureTime", "IFloat", m.new_CFloatPtr(m.Camera_ExposureTime_get(cam)), TypeError, ""),
        ("Width", "IInteger", m.new_CIntegerPtr(integer), TypeError, ""),
        ("Width", "IInteger", 640, TypeError, ""),
        ("Width", "IInteger", m.Camera_Gain_get(cam), TypeError, ""),
        ("DeviceUserID", "IString", "name", TypeError, ""),
        ("LUTEnable", "IBoolean", True, TypeError, ""),
        ("TriggerSoftware", "ICommand", m.Camera_LUTEnable_get(cam), TypeError, ""),
        ("LUTValueAll", "IRegister", integer, TypeError, ""),
        ("ExposureTime", "IFloat", None, ValueError, "invalid null reference "),
        ("LUTValueAll", "IRegister", None, ValueError, "invalid null reference "),
        ("V3_3Enable", "IBoolean", None, ValueError, "invalid null reference "),
    ]
    for name, kind, value, exc, prefix in cases:
        for fn, who in _setters(name):
            for self_ in ([selves[who], None] if exc is ValueError else [selves[who]]):
                with pytest.raises(exc) as ei:
                    fn(self_, value)
                assert str(ei.value) == "%sin method '%s', argument 2 of type '%s'" % (
                    prefix, fn.__name__, type_text(kind, name)), (name, who)
    node = m.Camera_ExposureTime_get(cam)
    for fn, bad, t in [(m.Camera_ExposureTime_set, handle, CAMERA_T), (m.Camera_ExposureTime_set, 3, CAMERA_T),
                       (m.Camera_ExposureTime_set, "x", CAMERA_T),
                       (m._SWIG_CamPtr_ExposureTime_set, cam, HANDLE_T), (m._SWIG_CamPtr_ExposureTime_set, 3, HANDLE_T)]:
        for value in (node, None):  # self is checked first
            with pytest.raises(TypeError) as ei:
                fn(bad, value)
            assert str(ei.value) == "in method '%s', argument 1 of type '%s'" % (fn.__name__, t)
    for fn, who in _setters("Width"):
        for args in [(selves[who],), (selves[who], integer, integer)]:
            with pytest.raises(TypeError, match=fn.__name__):
                fn(*args)


def test_setters_take_node_classes_by_interface(camera):
    handle, cam = camera
    width = m.Camera_Width_get(cam)
    exposure = m.Camera_ExposureTime_get(cam)
    user_id = m.Camera_DeviceUserID_get(cam)
    made = {
        "IntegerNode": sim.NewIntegerNode(width), "IntRegNode": sim.NewIntRegNode(width),
        "FloatNode": sim.NewFloatNode(exposure), "FloatRegNode": sim.NewFloatRegNode(exposure),
        "StringNode": sim.NewStringNode(user_id), "StringRegNode": sim.NewStringRegNode(user_id),
        "RegisterNode": sim.NewRegisterNode(None), "BooleanNode": sim.NewBooleanNode(None),
        "CommandNode": sim.NewCommandNode(None), "EnumNode": sim.NewEnumNode(None),
    }
    accepts = {
        "Width": {"IntegerNode", "IntRegNode"},
        "ExposureTime": {"FloatNode", "FloatRegNode"},
        "DeviceUserID": {"StringNode", "StringRegNode"},
        "LUTValueAll": {"RegisterNode", "IntRegNode", "FloatRegNode", "StringRegNode"},
        "LUTEnable": {"BooleanNode"},
        "TriggerSoftware": {"CommandNode"},
    }
    accepts["TriggerMode"] = set()
    for feature, ok in accepts.items():
        for cls, node in made.items():
            for fn, self_ in [(getattr(m, "Camera_%s_set" % feature), cam),
                              (getattr(m, "_SWIG_CamPtr_%s_set" % feature), handle)]:
                if cls in ok:
                    assert fn(self_, node) is None
                else:
                    with pytest.raises(TypeError, match="argument 2"):
                        fn(self_, node)
    assert m.IInteger_GetValue(width) == 1280


def test_enumeration_members(camera):
    handle, cam = camera
    sel = m._SWIG_CamPtr_LUTSelector_get(handle)
    assert type(sel).__name__ == "IEnumerationT_LUTSelectorEnums"
    assert m.IEnumerationT_LUTSelectorEnums_GetValue(sel) == m.LUTSelector_LUT1
    mode = m.Camera_TriggerMode_get(cam)
    m.IEnumerationT_TriggerModeEnums_SetValue(mode, m.TriggerMode_On)
    assert m.IEnumerationT_TriggerModeEnums_GetValue(m._SWIG_CamPtr_TriggerMode_get(handle)) == m.TriggerMode_On
    assert m.Camera_TriggerMode_set(cam, mode) is None and m._SWIG_CamPtr_TriggerMode_set(handle, mode) is None
    assert m.IEnumerationT_TriggerModeEnums_GetValue(mode) == m.TriggerMode_On
    t = "Corvantis::GenApi::IEnumerationT< Corvantis::%sEnums > &"
    tl_device = m._SWIG_CamPtr_TLDevice_get(handle)
    assert type(m.Camera_GevCCP_get(cam)).__name__ == "IEnumerationT_GevCCPEnums"
    for fn, value, feature in [(m.Camera_TriggerMode_set, m.Camera_TriggerSource_get(cam), "TriggerMode"),
                               (m._SWIG_CamPtr_TriggerMode_set, sim.NewEnumNode(mode), "TriggerMode"),
                               (m.Camera_Scan3dCoordinateSystem_set, m.Camera_ChunkScan3dCoordinateSystem_get(cam),
                                "Scan3dCoordinateSystem"),
                               (m.Camera_PixelFormat_set, m.Camera_ChunkPixelFormat_get(cam), "PixelFormat"),
                               # the transport-layer device's members of the same names have their own types
                               (m.Camera_GevCCP_set, m.TransportLayerDevice_GevCCP_get(tl_device), "GevCCP"),
                               (m._SWIG_CamPtr_DeviceType_set, m.TransportLayerDevice_DeviceType_get(tl_device),
                                "DeviceType")]:
        with pytest.raises(TypeError) as ei:
            fn(cam if fn.__name__.startswith("Camera_") else handle, value)
        assert str(ei.value) == "in method '%s', argument 2 of type '%s'" % (fn.__name__, t % feature)
    with pytest.raises(ValueError) as ei:
        m.Camera_TriggerMode_set(None, None)
    assert str(ei.value) == ("invalid null reference in method 'Camera_TriggerMode_set', argument 2 of type '%s'"
                             % (t % "TriggerMode"))


# ---------------------------------------------------------------------------
# Camera_Init, delete_Camera, Camera_swigregister
# ---------------------------------------------------------------------------

def test_camera_init_binds_and_translates_errors():
    system = _start("CV-SIM-M13,701")
    (handle,) = _handles(system)
    cam = m._SWIG_CamPtr___deref__(handle)
    assert m.Camera_Init(cam) is None
    assert m._SWIG_CamPtr_IsInitialized(handle)
    assert m.IInteger_GetValue(m.Camera_Width_get(cam)) == 1280
    m._SWIG_CamPtr_DeInit(handle)
    assert sim.RemoveCamera("701")
    E.errorcode, E.message, E.fullmessage = 0, "", ""
    with pytest.raises(E) as ei:
        m.Camera_Init(cam)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_HANDLE
    assert E.message and E.message in E.fullmessage and str(ei.value)
    for fn in (m.Camera_Init, m.delete_Camera):
        with pytest.raises(TypeError) as ei:
            fn(handle)
        assert str(ei.value) == "in method '%s', argument 1 of type 'Corvantis::Camera *'" % fn.__name__
    assert m.delete_Camera(None) is None


def test_swigregister_replaces_the_camera_class(camera):
    handle, cam = camera

    class Other(PyCorv.Camera):
        pass

    with pytest.raises(TypeError):
        m.Camera_swigregister()
    with pytest.raises(TypeError):
        m.Camera_swigregister(Other, Other)
    try:
        m.Camera_swigregister(Other)
        assert type(m._SWIG_CamPtr___deref__(handle)) is Other
    finally:
        m.Camera_swigregister(PyCorv.Camera)
    assert type(m._SWIG_CamPtr___deref__(handle)) is PyCorv.Camera
