"""Devices on the simulated transport layer: the main road, handles, lists and
their Python subclasses, acquisition, port access, action commands and
firmware update."""
import gc
import os
import threading
import time
import zlib

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
import PyCorv.sim

from conftest import first_camera, run_python, stream_settled, wait_until

# register map of the simulated camera (sdk/core/sim/RegisterMap.h): one 8-byte slot per feature
FIRMWARE, MODEL = 0x20500, 0x20800
WIDTH, HEIGHT, PIXEL_FORMAT, PAYLOAD = 0x10848, 0x108F8, 0x10908, 0x10508
TRIGGER_SELECTOR, TRIGGER_MODE, TRIGGER_SOURCE, TRIGGER_SOFTWARE = 0x100A0, 0x10088, 0x10068, 0x10048
ACTION_DEVICE_KEY, ACTION_GROUP_KEY, ACTION_GROUP_MASK = 0x10D10, 0x10D30, 0x10D28
TRIGGER_SOURCE_ACTION0 = 15

E = m.CorvantisException


@pytest.fixture
def system():
    """A fresh system with the default camera."""
    yield from _system(None)


def _system(config):
    sim.ForceReleaseSystem()  # whatever an earlier test left behind
    if config is not None:
        sim.SetStartupCameras(config)
    try:
        s = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    yield s


@pytest.fixture
def three():
    """A fresh system with three cameras on three transport layers."""
    yield from _system("CV-SIM-M13,111;CV-SIM-C13,222,U3V;,333,CXP")


@pytest.fixture
def camera(system):
    with first_camera(system) as cam:
        yield cam


def port_string(cam, address, length=64):
    raw = b"".join(m._SWIG_CamPtr_ReadPort(cam, address + i).to_bytes(4, "little") for i in range(0, length, 4))
    return raw.split(b"\0")[0].decode()


def feature(cam, name, nodemap=None):
    """The value interface of a node of the camera's node map."""
    nodemap = nodemap or m._SWIG_CamPtr_GetNodeMap(cam)
    node = m.INodeMap_GetNode(nodemap, name)
    assert node is not None, name
    return sim.AsValue(node)


def setf(cam, **values):
    for name, value in values.items():
        m.IValue_FromString(feature(cam, name), str(value))


def getf(cam, name, nodemap=None):
    return m.IValue_ToString(feature(cam, name, nodemap))


def execute(cam, name):
    m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), name)))


def set_format(cam, width=16, height=16, fps=200, exposure=100):
    setf(cam, Width=width, Height=height, AcquisitionFrameRate=fps, ExposureTime=exposure)


# ---- the main road -------------------------------------------------------------------


def test_main_road():
    sim.ForceReleaseSystem()  # a fresh system, whatever an earlier test added to it
    s = m.System_GetInstance()
    assert isinstance(s, PyCorv.SystemPtr) and m._SWIG_SysPtr_IsValid(s)
    cams = m._SWIG_SysPtr_GetCameras(s)
    assert isinstance(cams, PyCorv.CameraList) and m.ICameraList_GetSize(cams) == 1
    cam = m.CameraList_GetByIndex(cams, 0)
    assert isinstance(cam, PyCorv.CameraPtr) and m._SWIG_CamPtr_IsValid(cam)
    assert not m._SWIG_CamPtr_IsInitialized(cam)
    m._SWIG_CamPtr_Init(cam)
    assert m._SWIG_CamPtr_IsInitialized(cam)
    set_format(cam, 32, 16)
    assert m._SWIG_CamPtr_ReadPort(cam, PAYLOAD) == int(getf(cam, "PayloadSize")) == 32 * 16
    m._SWIG_CamPtr_BeginAcquisition(cam)
    assert m._SWIG_CamPtr_IsStreaming(cam)
    last_id, last_ts = -1, 0
    for _ in range(3):
        img = m._SWIG_CamPtr_GetNextImage(cam, 2000)
        assert isinstance(img, PyCorv.ImagePtr)
        assert (m._SWIG_ImgPtr_GetWidth(img), m._SWIG_ImgPtr_GetHeight(img)) == (32, 16)
        assert m._SWIG_ImgPtr_GetPixelFormat(img) == m.PixelFormat_Mono8
        assert m._SWIG_ImgPtr_GetImageSize(img) == 32 * 16
        assert m._SWIG_ImgPtr_GetFrameID(img) > last_id
        assert m._SWIG_ImgPtr_GetTimeStamp(img) > last_ts
        assert m._SWIG_ImgPtr_GetImageStatus(img) == m.IMAGE_NO_ERROR and not m._SWIG_ImgPtr_IsIncomplete(img)
        last_id, last_ts = m._SWIG_ImgPtr_GetFrameID(img), m._SWIG_ImgPtr_GetTimeStamp(img)
        assert m._SWIG_CamPtr_GetNumImagesInUse(cam) == 1 and m._SWIG_ImgPtr_IsInUse(img)
        m._SWIG_ImgPtr_Release(img)
        assert m._SWIG_CamPtr_GetNumImagesInUse(cam) == 0 and not m._SWIG_ImgPtr_IsInUse(img)
    m._SWIG_CamPtr_EndAcquisition(cam)
    assert not m._SWIG_CamPtr_IsStreaming(cam)
    m._SWIG_CamPtr_DeInit(cam)
    assert not m._SWIG_CamPtr_IsInitialized(cam)
    # the camera is still held by the list and by the handle
    with pytest.raises(E) as ei:
        m._SWIG_SysPtr_ReleaseInstance(s)
    assert E.errorcode == m.CORVANTIS_ERR_RESOURCE_IN_USE
    del cam
    m.CameraList_Clear(cams)
    assert not m._SWIG_SysPtr_IsInUse(s)
    m._SWIG_SysPtr_ReleaseInstance(s)
    assert not m._SWIG_SysPtr_IsValid(s)
    with pytest.raises(E):
        m._SWIG_SysPtr_GetCameras(s)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_HANDLE


def test_release_refused_while_an_image_is_held(camera, system):
    set_format(camera)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    img = m._SWIG_CamPtr_GetNextImage(camera, 2000)
    m._SWIG_CamPtr_EndAcquisition(camera)
    m._SWIG_CamPtr_DeInit(camera)
    with pytest.raises(E):
        m._SWIG_SysPtr_ReleaseInstance(system)
    # dropping the last handle gives the image back
    assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 1
    del img
    assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 0
    m._SWIG_CamPtr_Init(camera)


def test_library_version_and_logging_level(system):
    v = m._SWIG_SysPtr_GetLibraryVersion(system)
    assert (m.LibraryVersion_major_get(v), m.LibraryVersion_build_get(v)) == (2, 147)
    m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, 12345)
    assert m._SWIG_SysPtr_GetLoggingEventPriorityLevel(system) == 12345
    with pytest.raises(OverflowError, match="argument 2 of type 'Corvantis::CorvantisLogLevel'"):
        m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, 2**31)


# ---- node maps -------------------------------------------------------------------------


def grab(cam, timeout=30000):
    img = m._SWIG_CamPtr_GetNextImage(cam, timeout)
    try:
        return (m._SWIG_ImgPtr_GetWidth(img), m._SWIG_ImgPtr_GetHeight(img), m._SWIG_ImgPtr_GetPixelFormat(img),
                m._SWIG_ImgPtr_GetImageSize(img), m._SWIG_ImgPtr_GetFrameID(img))
    finally:
        m._SWIG_ImgPtr_Release(img)


def test_node_map_main_road(camera):
    nodemap = m._SWIG_CamPtr_GetNodeMap(camera)
    assert isinstance(nodemap, PyCorv.INodeMap) and m.INodeMap_GetNumNodes(nodemap) > 2000
    assert [getf(camera, n) for n in ("Width", "Height", "PixelFormat", "DeviceSerialNumber", "DeviceModelName")] == \
        ["1280", "1024", "Mono8", "21000001", "CV-SIM-M13"]
    assert float(getf(camera, "ExposureTime")) == 10000.0
    # the node and the register behind it are one value, both ways
    setf(camera, Width=64, PixelFormat="Mono16", Height=32, ExposureTime=100, AcquisitionFrameRate=200)
    assert m._SWIG_CamPtr_ReadPort(camera, WIDTH) == 64
    assert m._SWIG_CamPtr_ReadPort(camera, PIXEL_FORMAT) == m.PixelFormat_Mono16
    m._SWIG_CamPtr_WritePort(camera, HEIGHT, 48)
    assert getf(camera, "Height") == "48"
    assert int(getf(camera, "PayloadSize")) == m._SWIG_CamPtr_ReadPort(camera, PAYLOAD) == 64 * 48 * 2
    # acquisition honours the changed format
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert grab(camera)[:4] == (64, 48, m.PixelFormat_Mono16, 64 * 48 * 2)
    m._SWIG_CamPtr_EndAcquisition(camera)
    setf(camera, PixelFormat="Mono12p", OffsetX=16)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    w, h, pf, size, _ = grab(camera)
    assert (w, h, pf, size) == (64, 48, m.PixelFormat_Mono12p, 64 * 48 * 12 // 8)
    m._SWIG_CamPtr_EndAcquisition(camera)
    # node writes are checked against the description
    for name, value in [("Width", 15), ("Width", 1276), ("ExposureTime", 1)]:
        with pytest.raises(E):
            setf(camera, **{name: value})
    assert getf(camera, "Width") == "64"


def test_node_map_needs_init_and_ends_with_deinit(camera):
    width = feature(camera, "Width")
    m._SWIG_CamPtr_DeInit(camera)
    E.errorcode = 0
    with pytest.raises(E):
        m._SWIG_CamPtr_GetNodeMap(camera)
    assert E.errorcode == m.CORVANTIS_ERR_NOT_INITIALIZED
    with pytest.raises(E):  # a node borrowed from the ended map
        m.IValue_ToString(width)
    assert E.errorcode == m.GENICAM_ERR_ACCESS
    # the transport-layer maps need no Init
    assert getf(camera, "DeviceSerialNumber", m._SWIG_CamPtr_GetTLDeviceNodeMap(camera)) == "21000001"
    m._SWIG_CamPtr_Init(camera)
    assert getf(camera, "Width") == "1280"


def test_selected_features_keep_one_value_per_selector(camera):
    set_format(camera)
    setf(camera, TriggerSelector="AcquisitionStart", TriggerMode="On")
    assert m._SWIG_CamPtr_ReadPort(camera, TRIGGER_MODE) == 1
    setf(camera, TriggerSelector="FrameStart")
    assert getf(camera, "TriggerMode") == "Off"
    assert m._SWIG_CamPtr_ReadPort(camera, TRIGGER_SELECTOR) == 1
    # frame start is not triggered, acquisition start is: frames come freely once it is triggered
    m._SWIG_CamPtr_BeginAcquisition(camera)
    with pytest.raises(E):
        m._SWIG_CamPtr_GetNextImage(camera, 150)
    setf(camera, TriggerSelector="AcquisitionStart")
    assert getf(camera, "TriggerMode") == "On"
    execute(camera, "TriggerSoftware")
    grab(camera)
    grab(camera)
    m._SWIG_CamPtr_EndAcquisition(camera)


def test_acquisition_commands_and_modes(camera):
    set_format(camera)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    grab(camera)
    execute(camera, "AcquisitionStop")
    assert wait_until(lambda: stream_settled(camera))  # the frame under way when it stopped comes
    while True:  # drain what was delivered before the stop
        try:
            grab(camera, 50)
        except E:
            break
    with pytest.raises(E):
        grab(camera, 100)
    execute(camera, "AcquisitionStart")
    grab(camera)
    m._SWIG_CamPtr_EndAcquisition(camera)
    # single frame: one image per start
    setf(camera, AcquisitionMode="SingleFrame")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert grab(camera)[4] == 0
    with pytest.raises(E):
        grab(camera, 150)
    execute(camera, "AcquisitionStart")
    assert grab(camera)[4] == 1


def test_transport_layer_node_maps(three):
    cams = m._SWIG_SysPtr_GetCameras(three)
    cam = m.ICameraList_GetBySerial(cams, "222")
    tldev = m._SWIG_CamPtr_GetTLDeviceNodeMap(cam)
    assert [getf(cam, n, tldev) for n in ("DeviceSerialNumber", "DeviceModelName", "DeviceVendorName", "DeviceType")] \
        == ["222", "CV-SIM-C13", "Corvantis", "USB3Vision"]
    assert getf(cam, "StreamType", m._SWIG_CamPtr_GetTLStreamNodeMap(cam)) == "USB3Vision"
    system_map = m._SWIG_SysPtr_GetTLNodeMap(three)
    ids = []
    for i in range(4):
        m.IValue_FromString(feature(None, "InterfaceSelector", system_map), str(i))
        ids.append(getf(None, "InterfaceID", system_map))
    assert ids == ["SIM_GEV", "SIM_U3V", "SIM_CXP", "SIM_CL"]
    with pytest.raises(E):
        m.IValue_FromString(feature(None, "InterfaceSelector", system_map), "4")
    ifaces = m._SWIG_SysPtr_GetInterfaces(three)
    u3v = m._SWIG_IFacePtr_GetTLNodeMap(m.IInterfaceList___getitem__(ifaces, 1))
    assert getf(None, "InterfaceType", u3v) == "USB3Vision"
    assert getf(None, "DeviceCount", u3v) == "1"
    assert getf(None, "DeviceSerialNumber", u3v) == "222"
    sim.AddCamera("CV-SIM-M13", "555", "U3V")
    m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(u3v, "DeviceUpdateList")))
    assert getf(None, "DeviceCount", u3v) == "2"
    m.IValue_FromString(feature(None, "DeviceSelector", u3v), "1")
    assert getf(None, "DeviceSerialNumber", u3v) == "555"
    del cam
    m.CameraList_Clear(cams)
    m.InterfaceList_Clear(ifaces)


def test_eight_cameras_come_up():
    # how fast they come up is measured in bench/, not asserted here
    s = next(_system("8"))
    cams = m._SWIG_SysPtr_GetCameras(s)
    assert m.ICameraList_GetSize(cams) == 8
    for cam in cams:
        m._SWIG_CamPtr_Init(cam)
        assert getf(cam, "Width") == "1280"
    m.CameraList_Clear(cams)


# ---- handles -----------------------------------------------------------------------------


def test_handle_construction():
    for args in [(), (0,), (7,), (True,)]:
        h = m.new_CameraPtr(*args)
        assert not m._SWIG_CamPtr_IsValid(h) and not m._SWIG_CamPtr___nonzero__(h)
    with pytest.raises(ValueError, match=r"invalid null reference in method 'new_CameraPtr', argument 1 of type 'std::nullptr_t const'"):
        m.new_CameraPtr(None)
    for args in [(2**40,), (1.0,), ("x",), (1, 2)]:
        with pytest.raises(NotImplementedError) as ei:
            m.new_SystemPtr(*args)
        assert "Corvantis::SystemPtr::SystemPtr(std::nullptr_t const)" in str(ei.value)
    assert m.delete_SystemPtr(None) is None


def test_handle_copy_comparison_and_empty_access(system):
    base = m.new__SWIG_SysPtr(system)
    assert "_SWIG_SysPtr" in repr(base) or "BasePtr" in repr(base)
    assert m._SWIG_SysPtr___eq__(base, system) is True
    assert m._SWIG_SysPtr___eq__(system, m.System_GetInstance()) is True
    with pytest.raises(NotImplementedError):
        m.new__SWIG_SysPtr(m.new_CameraPtr())
    with pytest.raises(ValueError):
        m.new__SWIG_SysPtr(None)
    with pytest.raises(ValueError, match="argument 2 of type"):
        m._SWIG_SysPtr___eq__(system, None)
    for other in [("x",), (m.new_CameraPtr(),), ()]:
        assert m._SWIG_SysPtr___eq__(system, *other) is NotImplemented
    assert m._SWIG_SysPtr___eq__(m.new_SystemPtr(), 0) is True
    m.delete__SWIG_SysPtr(base)
    # forwarded members and member reads through an empty handle raise the SDK error
    empty = m.new_CameraPtr()
    for call in [lambda: m._SWIG_CamPtr_Init(empty), lambda: m._SWIG_CamPtr_TLDevice_get(empty),
                 lambda: m._SWIG_CamPtr_TLStream_get(empty), lambda: m._SWIG_SysPtr_TLSystem_get(m.new_SystemPtr()),
                 lambda: m._SWIG_IFacePtr_TLInterface_get(m.new_InterfacePtr())]:
        E.errorcode = 0
        with pytest.raises(E):
            call()
        assert E.errorcode == m.CORVANTIS_ERR_INVALID_HANDLE
    assert m._SWIG_CamPtr_get(empty) is None


@pytest.mark.parametrize("call,text", [
    (lambda: m._SWIG_SysPtr_TLSystem_get(1), "in method '_SWIG_SysPtr_TLSystem_get', argument 1 of type "
                                             "'Corvantis::BasePtr< ISystem > *'"),
    (lambda: m._SWIG_IFacePtr_UpdateCameras(1), "in method '_SWIG_IFacePtr_UpdateCameras', argument 1 of type "
                                                "'Corvantis::BasePtr< IInterface > *'"),
    (lambda: m._SWIG_CamPtr_GetNodeMap(1), "in method '_SWIG_CamPtr_GetNodeMap', argument 1 of type "
                                           "'Corvantis::BasePtr< Camera,ICameraBase > const *'"),
])
def test_handle_argument_texts(call, text):
    with pytest.raises(TypeError) as ei:
        call()
    assert str(ei.value) == text


def test_stale_camera_handle_after_removal(three):
    cams = m._SWIG_SysPtr_GetCameras(three)
    cam = m.ICameraList_GetBySerial(cams, "222")
    raw = m._SWIG_CamPtr_get(cam)
    assert sim.RemoveCamera("222")
    assert not m._SWIG_CamPtr_IsValid(cam)
    with pytest.raises(E):
        m._SWIG_CamPtr_Init(cam)
    assert not m.CameraBase_IsValid(raw)  # the borrowed object outlives the removal
    with pytest.raises(E):
        m.ICameraBase_Init(raw)
    assert m.ICameraList_GetSize(m._SWIG_SysPtr_GetCameras(three)) == 2
    del cam
    m.CameraList_Clear(cams)


# ---- lists --------------------------------------------------------------------------------


def test_camera_list_indexing_and_search(three):
    cams = m._SWIG_SysPtr_GetCameras(three)
    assert m.ICameraList___len__(cams) == m.ICameraList_GetSize(cams) == 3
    assert len(list(cams)) == 3
    E.errorcode = 12
    with pytest.raises(IndexError, match="Index out of bounds"):
        m.ICameraList___getitem__(cams, 3)
    assert E.errorcode == 12
    with pytest.raises(OverflowError, match="in method 'ICameraList___getitem__', argument 2 of type 'size_t'"):
        m.ICameraList___getitem__(cams, -1)
    with pytest.raises(TypeError):
        m.ICameraList___getitem__(cams, 1.0)
    assert m._SWIG_CamPtr___eq__(m.ICameraList___getitem__(cams, True), m.CameraList_GetByIndex(cams, 1))
    assert m._SWIG_CamPtr___eq__(m.ICameraList_GetBySerial(cams, "333"), m.CameraList_GetByIndex(cams, 2))
    assert not m._SWIG_CamPtr_IsValid(m.ICameraList_GetBySerial(cams, "999"))
    for bad in [b"123", None]:
        with pytest.raises(TypeError, match="in method 'ICameraList_GetBySerial', argument 2 of type 'std::string'"):
            m.ICameraList_GetBySerial(cams, bad)
    with pytest.raises(ValueError, match="invalid null reference in method 'ICameraList_Append'"):
        m.ICameraList_Append(cams, None)
    m.ICameraList_RemoveBySerial(cams, "222")
    with pytest.raises(E):
        m.ICameraList_RemoveBySerial(cams, "222")
    m.ICameraList_RemoveByIndex(cams, 0)
    assert m.ICameraList_GetSize(cams) == 1
    other = m._SWIG_SysPtr_GetCameras(three)
    m.ICameraList_Append(cams, other)  # no duplicates
    assert m.ICameraList_GetSize(cams) == 3
    copy = m.new_CameraList(None, cams)
    assert m.ICameraList_GetSize(copy) == 3
    with pytest.raises(ValueError):
        m.new_CameraList(None, None)
    with pytest.raises(NotImplementedError):
        m.new_CameraList(None, 5)
    for l in (cams, other, copy):
        m.CameraList_Clear(l)


def test_interfaces(three):
    ifaces = m._SWIG_SysPtr_GetInterfaces(three)
    assert m.IInterfaceList___len__(ifaces) == 4
    counts = []
    for i in ifaces:
        assert isinstance(i, PyCorv.InterfacePtr)
        cl = m._SWIG_IFacePtr_GetCameras(i)
        counts.append(m.ICameraList_GetSize(cl))
        m.CameraList_Clear(cl)
    assert counts == [1, 1, 1, 0]  # GigE Vision, USB3 Vision, CoaXPress, Camera Link
    i0 = m.IInterfaceList___getitem__(ifaces, 0)
    raw = m._SWIG_IFacePtr_get(i0)
    with pytest.raises(NotImplementedError):
        m.IInterface_GetCameras(raw, 1)
    with pytest.raises(NotImplementedError):
        m.IInterface_GetCameras(i0)
    assert m.IInterface_IsValid(raw)
    # an update reports a change once
    sim.AddCamera("CV-SIM-M13", "444", "GEV")
    assert m._SWIG_IFacePtr_UpdateCameras(i0) is True
    assert m._SWIG_IFacePtr_UpdateCameras(i0) is False
    m.InterfaceList_Clear(ifaces)


class SevenList(PyCorv.CameraList):
    def GetSize(self):
        return 7


class FailingList(PyCorv.CameraList):
    def GetSize(self):
        raise ValueError("no size")


class BadList(PyCorv.CameraList):
    def GetSize(self):
        return -1

    def GetByIndex(self, index):
        return 5


def test_python_list_subclasses(system):
    obj = SevenList()
    assert m.ICameraList___len__(obj) == 7
    assert m.CameraList_GetSize(obj) == 0  # upcall: the SDK's own list
    assert m.CameraList_GetSize(obj.this) == 7  # the bare proxy is no upcall
    m.CameraList_Append(obj, m._SWIG_SysPtr_GetCameras(system))
    assert m.CameraList_GetSize(obj) == 1
    assert m._SWIG_CamPtr_IsValid(m.ICameraList___getitem__(obj, 0))
    m.CameraList_Clear(obj)
    E.errorcode = 3
    with pytest.raises(RuntimeError) as ei:
        m.ICameraList_GetSize(FailingList())
    assert str(ei.value) == "SWIG director method error. In method 'GetSize': ValueError: no size"
    assert E.errorcode == 3
    bad = BadList()
    with pytest.raises(OverflowError, match="SWIG director type mismatch in output value of type 'unsigned int'"):
        m.ICameraList_GetSize(bad)
    with pytest.raises(TypeError, match="in output value of type 'Corvantis::CameraPtr'"):
        m.ICameraList_GetByIndex(bad, 0)
    m.disown_CameraList(obj)
    m.disown_CameraList(obj)


# ---- acquisition ---------------------------------------------------------------------------


def test_get_next_image_releases_the_interpreter(camera):
    set_format(camera)
    setf(camera, TriggerSelector="FrameStart", TriggerMode="On", TriggerSource="Software")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    E.errorcode = 0
    with pytest.raises(E):  # waiting for a trigger that never comes
        m._SWIG_CamPtr_GetNextImage(camera, 300)
    assert E.errorcode == m.CORVANTIS_ERR_TIMEOUT
    # the trigger comes from a thread that needs the interpreter many times over
    # while the call waits: a wait that kept the interpreter lock would never end
    ticks = []

    def spin():
        while len(ticks) < 10:
            ticks.append(1)
            time.sleep(0.005)
        execute(camera, "TriggerSoftware")

    t = threading.Thread(target=spin)
    t.start()
    try:
        m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(camera, 60000))
    finally:
        t.join()
    assert len(ticks) == 10


def test_software_trigger(camera):
    set_format(camera)
    setf(camera, TriggerSelector="FrameStart", TriggerMode="On", TriggerSource="Software")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    with pytest.raises(E):
        m._SWIG_CamPtr_GetNextImage(camera, 100)
    for n in range(2):
        execute(camera, "TriggerSoftware")
        img = m._SWIG_CamPtr_GetNextImage(camera, 2000)
        assert m._SWIG_ImgPtr_GetFrameID(img) == n
        m._SWIG_ImgPtr_Release(img)
    # the register behind the command: a raw write triggers as well, and the slot clears itself
    m._SWIG_CamPtr_WritePort(camera, TRIGGER_SOFTWARE, 1)
    m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(camera, 2000))
    assert m._SWIG_CamPtr_ReadPort(camera, TRIGGER_SOFTWARE) == 0
    # another trigger source: the software trigger is ignored; sources the camera has no signal for are absent
    m._SWIG_CamPtr_EndAcquisition(camera)
    with pytest.raises(E):
        setf(camera, TriggerSource="Line0")
    setf(camera, TriggerSource="Action0")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    execute(camera, "TriggerSoftware")
    with pytest.raises(E):
        m._SWIG_CamPtr_GetNextImage(camera, 150)


@pytest.mark.parametrize("as_block", [True, False])
def test_user_buffers_hold_the_test_pattern(camera, as_block):
    set_format(camera, 16, 16)
    m._SWIG_CamPtr_SetBufferOwnership(camera, m.BUFFER_OWNERSHIP_USER)
    with pytest.raises(E):  # no buffers yet
        m._SWIG_CamPtr_BeginAcquisition(camera)
    sim.SetUserBuffers(camera, 2, 256, as_block)
    assert m._SWIG_CamPtr_GetUserBufferCount(camera) == 2
    assert m._SWIG_CamPtr_GetUserBufferTotalSize(camera) == 512
    setf(camera, TriggerMode="On", TestPattern="Increment")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    execute(camera, "TriggerSoftware")
    img = m._SWIG_CamPtr_GetNextImage(camera, 2000)
    # frame 0: row 0 is the gradient 0, 1, 2, ...
    assert sim.UserBufferHead(0, 4) == "00010203"
    m._SWIG_ImgPtr_Release(img)
    m._SWIG_CamPtr_EndAcquisition(camera)
    sim.SetUserBuffers(camera, 1, 8, as_block)  # smaller than one image
    with pytest.raises(E):
        m._SWIG_CamPtr_BeginAcquisition(camera)
    assert E.errorcode == m.CORVANTIS_ERR_BUFFER_TOO_SMALL
    m._SWIG_CamPtr_SetUserBuffers(camera, None, 0)
    sim.FreeUserBuffers()
    m._SWIG_CamPtr_SetBufferOwnership(camera, m.BUFFER_OWNERSHIP_SYSTEM)


def test_user_buffer_arguments_from_python(camera):
    with pytest.raises(ValueError, match="unknown size"):
        m._SWIG_CamPtr_SetUserBuffers(camera, m.new_LibraryVersion(), 1 << 20)
    with pytest.raises(NotImplementedError):
        m._SWIG_CamPtr_SetUserBuffers(camera, bytearray(16), 16)
    with pytest.raises(E):
        m._SWIG_CamPtr_SetUserBuffers(camera, None, 4, 4096)  # a null buffer list
    with pytest.raises(OverflowError, match="argument 2 of type 'Corvantis::BufferOwnership'"):
        m._SWIG_CamPtr_SetBufferOwnership(camera, 2**31)


def test_get_next_image_arguments(camera):
    for args in [(-1,), (2**64,), (0.5,), (1000, -1), (1, 2, 3)]:
        with pytest.raises(NotImplementedError, match="Corvantis::CameraBase::GetNextImage"):
            m._SWIG_CamPtr_GetNextImage(camera, *args)
    with pytest.raises(NotImplementedError):
        m.ICameraBase_GetNextImage(camera)
    with pytest.raises(TypeError, match="in method 'CameraBase_Init', argument 1 of type 'Corvantis::CameraBase \\*'"):
        m.CameraBase_Init(camera)
    with pytest.raises(E):  # not started
        m._SWIG_CamPtr_GetNextImage(camera, 10)


# ---- port access -----------------------------------------------------------------------------


def test_port_round_trip(camera):
    m._SWIG_CamPtr_WritePort(camera, ACTION_DEVICE_KEY, 4294967295)
    assert m._SWIG_CamPtr_ReadPort(camera, ACTION_DEVICE_KEY) == 4294967295
    m._SWIG_CamPtr_WritePort(camera, ACTION_DEVICE_KEY, True)
    assert m.ICameraBase_ReadPort(m._SWIG_CamPtr_get(camera), ACTION_DEVICE_KEY) == 1
    with pytest.raises(OverflowError, match="in method '_SWIG_CamPtr_ReadPort', argument 2 of type 'uint64_t'"):
        m._SWIG_CamPtr_ReadPort(camera, -1)
    with pytest.raises(OverflowError, match="in method '_SWIG_CamPtr_WritePort', argument 3 of type 'uint32_t'"):
        m._SWIG_CamPtr_WritePort(camera, ACTION_DEVICE_KEY, 2**32)
    for address, code in [(0x100000, m.CORVANTIS_ERR_INVALID_ADDRESS), (2**63, m.CORVANTIS_ERR_INVALID_ADDRESS)]:
        with pytest.raises(E):
            m._SWIG_CamPtr_ReadPort(camera, address)
        assert E.errorcode == code
    for address in (PAYLOAD, MODEL, 0x10910):  # computed, read-only string, SensorWidth
        E.errorcode = 0
        with pytest.raises(E):
            m._SWIG_CamPtr_WritePort(camera, address, 1)
        assert E.errorcode == m.CORVANTIS_ERR_ACCESS_DENIED
    assert port_string(camera, MODEL) == "CV-SIM-M13"


def test_event_handler_registration(camera, system):
    h = PyCorv.sim.TestEventHandler()
    m._SWIG_CamPtr_RegisterEventHandler(camera, h)
    m._SWIG_SysPtr_RegisterEventHandler(system, h)
    m._SWIG_SysPtr_RegisterInterfaceEventHandler(system, h)
    assert [sim.HandlerCount(w) for w in ("cameras", "system", "interface-events")] == [1, 1, 1]
    with pytest.raises(E):  # handlers must go before DeInit
        m._SWIG_CamPtr_DeInit(camera)
    with pytest.raises(ValueError, match="invalid null reference in method '_SWIG_CamPtr_RegisterEventHandler', argument 2"):
        m._SWIG_CamPtr_RegisterEventHandler(camera, None)
    with pytest.raises(TypeError, match="argument 2 of type 'Corvantis::EventHandler &'"):
        m.ISystem_RegisterEventHandler(m._SWIG_SysPtr_get(system), 5)
    m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
    with pytest.raises(E):
        m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
    # a destroyed handler leaves no registration behind
    del h
    assert [sim.HandlerCount(w) for w in ("cameras", "system", "interface-events")] == [0, 0, 0]


# ---- action commands ----------------------------------------------------------------------------


@pytest.mark.parametrize("keys,fires", [((1, 2, 4), True), ((1, 2, 8), False), ((9, 2, 4), False)])
def test_action_command_triggers_addressed_cameras(camera, system, keys, fires):
    set_format(camera)
    for reg, value in [(ACTION_DEVICE_KEY, 1), (ACTION_GROUP_KEY, 2), (ACTION_GROUP_MASK, 0x6),
                       (TRIGGER_MODE, 1), (TRIGGER_SOURCE, TRIGGER_SOURCE_ACTION0)]:
        m._SWIG_CamPtr_WritePort(camera, reg, value)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    result = m.new_ActionCommandResult()
    m._SWIG_SysPtr_SendActionCommand(system, *keys, 0, None, result)
    if fires:
        m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(camera, 2000))
    else:
        with pytest.raises(E):
            m._SWIG_CamPtr_GetNextImage(camera, 150)
    for args in [(1, 2), (-1, 2, 3), (4294967296, 2, 3), (1, 2, 3, -5), (1, 2, 3, 1.5), (1, 2, 3, 0, None, None, None)]:
        with pytest.raises(NotImplementedError):
            m._SWIG_SysPtr_SendActionCommand(system, *args)


def test_action_command_count_word_must_be_a_live_record():
    # The count word is the reserved words of an option record: a live record's words
    # take the number of answers, and so do the words of a temporary record (they keep it
    # alive); the words of a record destroyed explicitly address nothing, as None does
    # (before, the words of a record that had gone were read and written: this runs apart).
    p = run_python("""
from PyCorv import _PyCorv as m
system = m.System_GetInstance()
png, avi = m.new_PNGOption(), m.new_AVIOption()
for words in (m.PNGOption_reserved_get(png), m.AVIOption_reserved_get(avi)):
    m._SWIG_SysPtr_SendActionCommand(system, 1, 2, 4, 0, words, m.new_ActionCommandResult())
destroyed = m.new_PNGOption()
for words in (m.PNGOption_reserved_get(m.new_PNGOption()), m.H264Option_reserved_get(m.new_H264Option()),
              m.PNGOption_reserved_get(destroyed), None):
    m.delete_PNGOption(destroyed)
    results = m.new_ActionCommandResult()
    m._SWIG_SysPtr_SendActionCommand(system, 1, 2, 4, 0, words, results)
    print(words is None or int(words) != 0)
del png, avi
""")
    assert p.returncode == 0, (p.returncode, p.stderr[-3000:])
    assert p.stdout.splitlines() == ["True", "True", "False", "True"]


def test_action_command_methods_take_the_short_forms(camera, system):
    # The proxy classes' methods fill in the trailing arguments as the module functions
    # do, so the three- and four-argument calls reach the cameras on every owner.
    set_format(camera)
    for reg, value in [(ACTION_DEVICE_KEY, 1), (ACTION_GROUP_KEY, 2), (ACTION_GROUP_MASK, 0x6),
                       (TRIGGER_MODE, 1), (TRIGGER_SOURCE, TRIGGER_SOURCE_ACTION0)]:
        m._SWIG_CamPtr_WritePort(camera, reg, value)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    ifaces = m._SWIG_SysPtr_GetInterfaces(system)
    iface = ifaces[0]  # the GigE Vision interface holds the default camera
    owners = [system, m._SWIG_SysPtr_get(system), iface, m._SWIG_IFacePtr_get(iface)]
    assert [type(o).__name__ for o in owners] == ["SystemPtr", "ISystem", "InterfacePtr", "IInterface"]
    for owner in owners:
        for args in [(1, 2, 4), (1, 2, 4, 0), (1, 2, 4, 0, None), (1, 2, 4, 0, None, None)]:
            assert owner.SendActionCommand(*args) is None
            m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(camera, 2000))
        with pytest.raises(NotImplementedError):
            owner.SendActionCommand(1, 2, 4, 0, None, 5)
    del owners, iface
    m.InterfaceList_Clear(ifaces)


# ---- firmware update ------------------------------------------------------------------------------


def firmware(path, model="CV-SIM-M13", version="2.5.1.0", image=b"\x01\x02firmware", crc=None, size=None):
    crc = "%08x" % zlib.crc32(image) if crc is None else crc
    size = len(image) if size is None else size
    path.write_bytes(b"CORVFW1\nModel: %s\nVersion: %s\nSize: %d\nCRC32: %s\n\n" % (
        model.encode(), version.encode(), size, crc.encode()) + image)
    return str(path)


def test_firmware_update_success(camera, tmp_path):
    sim.InstallUpdateRecorders()
    sim.UpdateJournal()
    f = firmware(tmp_path / "ok.fw")
    assert m.UpdateFirmwareConsole(["updater", "-s", "21000001", f]) == 0
    assert m.GetErrorMessage() is None
    assert port_string(camera, FIRMWARE) == "2.5.1.0"
    journal = sim.UpdateJournal().splitlines()
    assert journal[0] == "progress Validating 0 1/3" and journal[-1] == "message Firmware update complete."
    assert "progress Verifying 100 3/3" in journal
    assert getf(camera, "DeviceFirmwareVersion") == "2.5.1.0"
    assert m.UpdateFirmwareGUI("-s 21000001 " + firmware(tmp_path / "ok2.fw", version="3.0")) == 0
    assert port_string(camera, FIRMWARE) == "3.0"
    assert getf(camera, "DeviceFirmwareVersion") == "3.0"  # the node map sees the new version


@pytest.mark.parametrize("kwargs,args,message", [
    (dict(model="CV-SIM-C13"), None, "is for model CV-SIM-C13"),
    (dict(crc="00000000"), None, "CRC mismatch"),
    (dict(size=3), None, "truncated"),
    (dict(version="1.x"), None, "Malformed firmware version"),
    ({}, ["u", "-s", "999", "{f}"], "No camera with serial number 999"),
    ({}, ["u", "{f}.missing"], "Cannot open"),
    ({}, ["u"], "No firmware file"),
])
def test_firmware_update_failures(camera, tmp_path, kwargs, args, message):
    f = firmware(tmp_path / "bad.fw", **kwargs)
    args = [a.replace("{f}", f) for a in (args or ["u", f])]
    assert m.UpdateFirmwareConsole(args) == -1
    assert message in m.GetErrorMessage()
    assert port_string(camera, FIRMWARE) == "1.0.0.0"


def test_firmware_update_callbacks_removed_by_null(camera, tmp_path):
    sim.InstallUpdateRecorders()
    sim.UpdateJournal()
    assert m.CorvUpdate_SetProgCallback(0) is None  # progress no longer reported
    with pytest.raises(E):
        m.CorvUpdate_SetProgCallback(1234)  # refused: the null callback stays
    assert m.UpdateFirmwareConsole(["u", firmware(tmp_path / "ok.fw")]) == 0
    journal = sim.UpdateJournal().splitlines()
    assert journal and all(line.startswith("message ") for line in journal)
    assert m.CorvUpdate_SetMsgCallback(0) is None
    assert m.UpdateFirmwareConsole(["u", firmware(tmp_path / "ok.fw")]) == 0
    assert sim.UpdateJournal() == ""


def test_firmware_update_refused_while_streaming(camera, tmp_path):
    set_format(camera)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert m.UpdateFirmwareConsole(["u", firmware(tmp_path / "ok.fw")]) == -1
    assert "acquiring" in m.GetErrorMessage()


def test_firmware_update_arguments():
    for bad in ["a", None, ["a", b"b"]]:
        with pytest.raises(TypeError, match=r"argument 1 of type 'int ARGC, char \*\*ARGV'"):
            m.UpdateFirmwareConsole(bad)
    with pytest.raises(TypeError, match="in method 'UpdateFirmwareGUI', argument 1 of type 'std::string'"):
        m.UpdateFirmwareGUI(b"x")
    with pytest.raises(ValueError):
        m.UpdateFirmware(None)
    with pytest.raises(TypeError):
        m.UpdateFirmware(["a"])
    # callbacks: addresses that are no function are refused by the library
    for address in [1234, 0xFFFFFFFF, -1]:
        with pytest.raises(E):
            m.CorvUpdate_SetProgCallback(address)
        with pytest.raises(E):
            m.CorvUpdate_SetMsgCallback(address)
    with pytest.raises(TypeError):
        m.CorvUpdate_SetProgCallback("f")
    with pytest.raises(OverflowError):
        m.CorvUpdate_SetMsgCallback(2**32)


# ---- configuration ---------------------------------------------------------------------------------


def test_cameras_from_the_environment():
    code = """
        from PyCorv import _PyCorv as m
        s = m.System_GetInstance()
        cams = m._SWIG_SysPtr_GetCameras(s)
        print(m.ICameraList_GetSize(cams), [m._SWIG_CamPtr_IsValid(m.ICameraList_GetBySerial(cams, x)) for x in ("555", "21000001")])
        m.CameraList_Clear(cams)
        m._SWIG_SysPtr_ReleaseInstance(s)
    """
    env = dict(os.environ, CORV_SIM_CAMERAS="CV-SIM-C13,555,U3V;,")
    p = run_python(code, env=env)
    assert p.returncode == 0, p.stderr
    assert p.stdout.strip() == "2 [True, True]"
    env["CORV_SIM_CAMERAS"] = "3"
    p = run_python(code, env=env)
    assert p.stdout.split()[0] == "3"
    env["CORV_SIM_CAMERAS"] = "X,1,USB9"
    p = run_python(code, env=env)
    assert p.returncode != 0 and "Unknown transport layer" in p.stderr
