"""Node calls racing the teardown of their node map on another thread.

A reader thread uses a camera node over one public path while the main thread tears
the camera down for a few seconds, in one of several ways: DeInit and Init on the same
camera; the camera removed and added again (the main thread's handle to the removed
camera goes with it, often the last one); the system released by force and got again.
Every read either completes on an intact object or raises the SDK's error; the process
never crashes. Each case runs in a child process pinned to one core and to two, since
on one core the reader is often switched out between finding its node and using it."""
import os

import pytest

from conftest import run_python
from test_node_lifetimes import PRELUDE

CORES = sorted(os.sched_getaffinity(0))

CHILD = r"""
import os, threading, time
os.sched_setaffinity(0, %(cores)r)
""" + PRELUDE.replace("%", "%%") + r"""
SERIALS = ["930000", "930001"]
system = m.System_GetInstance()


def new_camera(serial=SERIALS[0]):
    sim.AddCamera("CV-SIM-M13", serial, "GEV")
    cams = m._SWIG_SysPtr_GetCameras(system)
    c = m.ICameraList_GetBySerial(cams, serial)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(c)
    return c


cam = new_camera()

state = {"held": None, "feature": None}


def cast(as_kind, node):
    # the test module's casts answer None for a node whose map has ended: ask the node
    typed = as_kind(node)
    if typed is None:
        m.INode_GetName(node)
    return typed


def lookup(name):
    return m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), name)


def held(name):
    # a node kept across cycles; looked up again once its map has ended
    n = state["held"]
    if n is None:
        n = state["held"] = lookup(name)
    try:
        return m.IInteger_GetValue(cast(sim.AsInteger, n))
    except E:
        state["held"] = None
        raise


PATHS = {
    "feature property": lambda: m.IInteger_GetValue(m._SWIG_CamPtr_Width_get(cam)),
    "held feature property": lambda: held_feature(),
    "enumeration feature property": lambda: m.IEnumeration_GetIntValue(m._SWIG_CamPtr_PixelFormat_get(cam)),
    "map lookup": lambda: m.IInteger_GetValue(cast(sim.AsInteger, lookup("Width"))),
    "node pointer": lambda: m.CIntegerPtr_GetValue(m.new_CIntegerPtr(lookup("Height"))),
    "held node": lambda: held("Width"),
    "enumeration entries": lambda: [m.IEnumEntry_GetSymbolic(cast(sim.AsEnumEntry, x)) for x in
                                    m.IEnumeration_GetEntries(cast(sim.AsEnumeration, lookup("PixelFormat")))],
    "enumeration entry by name": lambda: m.IEnumEntry_GetValue(
        m.IEnumeration_GetEntryByName(cast(sim.AsEnumeration, lookup("PixelFormat")), "Mono8")),
    "selector": lambda: (m.ISelector_IsSelector(cast(sim.AsSelector, lookup("GainSelector"))),
                         m.IEnumeration_GetIntValue(cast(sim.AsEnumeration, lookup("GainSelector")))),
    "TL device map": lambda: m.IString_GetValue(cast(sim.AsString,
        m.INodeMap_GetNode(m._SWIG_CamPtr_GetTLDeviceNodeMap(cam), "DeviceID"))),
    "TL stream map": lambda: m.INode_GetName(m.INodeMap_GetNode(m._SWIG_CamPtr_GetTLStreamNodeMap(cam), "StreamID")),
    "TL stream record": lambda: m.IEnumerationT_StreamBufferHandlingModeEnum_GetValue(
        m.TransportLayerStream_StreamBufferHandlingMode_get(m._SWIG_CamPtr_TLStream_get(cam))),
    "held TL stream record": lambda: held_feature(lambda: m.TransportLayerStream_StreamBufferHandlingMode_get(
        m._SWIG_CamPtr_TLStream_get(cam)), m.IEnumerationT_StreamBufferHandlingModeEnum_GetValue),
}


def held_map(box=[None]):
    # a node map kept across cycles; fetched again once it has ended
    if box[0] is None:
        box[0] = m._SWIG_CamPtr_GetNodeMap(cam)
    try:
        return m.INode_GetName(m.INodeMap_GetNode(box[0], "Width"))
    except E:
        box[0] = None
        raise


def held_feature(get=lambda: m._SWIG_CamPtr_Width_get(cam), use=m.IInteger_GetValue):
    # a feature property kept across cycles; got again once its camera has ended
    if state["feature"] is None:
        state["feature"] = get()
    try:
        return use(state["feature"])
    except E:
        state["feature"] = None
        raise


PATHS["held map"] = held_map
path = PATHS[%(path)r]

counts = {"ok": 0, "refused": 0}
codes = {}
wrong = []
stop = threading.Event()


def reader():
    while not stop.is_set():
        try:
            path()
            counts["ok"] += 1
        except E as e:
            counts["refused"] += 1
            codes[e.errorcode] = codes.get(e.errorcode, 0) + 1
        except Exception as e:
            wrong.append(repr(e))
            return


t = threading.Thread(target=reader)
t.start()
cycles = 0
end = time.monotonic() + %(seconds)r
teardown = %(teardown)r
while time.monotonic() < end and t.is_alive():
    if teardown == "deinit":
        m._SWIG_CamPtr_DeInit(cam)
        m._SWIG_CamPtr_Init(cam)
    elif teardown == "removal":
        # the reader moves to a second camera, and the first is removed: its last handle
        # goes in the removal, while the reader may still use its feature properties
        cam = new_camera(SERIALS[(cycles + 1) %% 2])
        assert sim.RemoveCamera(SERIALS[cycles %% 2])
    elif teardown == "last handle":
        # removed while the main thread holds it; the handle goes with the next camera
        assert sim.RemoveCamera(SERIALS[0])
        cam = new_camera()
    else:
        sim.ForceReleaseSystem()
        system = m.System_GetInstance()
        cam = new_camera()
    cycles += 1
    if cycles %% 2:
        # the reader gets to the new camera (or map) before it ends too (on one core it
        # would otherwise run only while the main thread is in a call, mostly a teardown)
        ok, deadline = counts["ok"], time.monotonic() + 10
        while counts["ok"] == ok and t.is_alive() and time.monotonic() < deadline:
            time.sleep(0.0005)
stop.set()
t.join(60)
assert not t.is_alive(), "the reader did not stop"
assert not wrong, wrong
print(cycles, counts["ok"], counts["refused"], sorted(codes))
"""

PATH_NAMES = [
    "feature property",
    "held feature property",
    "enumeration feature property",
    "map lookup",
    "held map",
    "node pointer",
    "held node",
    "enumeration entries",
    "enumeration entry by name",
    "selector",
    "TL device map",
    "TL stream map",
]

SECONDS = float(os.environ.get("PYCORV_RACE_SECONDS", "3"))


def race(path, ncores, teardown, seconds):
    if len(CORES) < ncores:
        pytest.skip("needs %d cores" % ncores)
    code = CHILD % {"cores": CORES[:ncores], "path": path, "seconds": seconds, "teardown": teardown}
    p = run_python(code, timeout=120 + 20 * seconds)
    assert p.returncode == 0, (path, ncores, p.returncode, p.stdout[-2000:], p.stderr[-3000:])
    cycles, ok, refused, codes = p.stdout.split(" ", 3)
    assert int(cycles) > 0 and int(ok) > 0, p.stdout
    return set(eval(codes))


@pytest.mark.parametrize("ncores", [1, 2])
@pytest.mark.parametrize("path", PATH_NAMES)
def test_node_calls_racing_deinit_and_init(path, ncores):
    codes = race(path, ncores, "deinit", SECONDS)
    # A refusal is the error of a released map or of a camera that is not initialised
    # (GetNodeMap between DeInit and Init). A node pointer made from a node of a released
    # map is a null pointer, which raises the SDK's logical error when used.
    allowed = {-2006, -1002} | ({-2005} if path == "node pointer" else set())
    assert codes <= allowed, codes


# The paths that reach the camera object itself, its feature properties and its maps.
ENDING_PATHS = [
    "feature property",
    "held feature property",
    "enumeration feature property",
    "held node",
    "TL device map",
    "TL stream map",
    "TL stream record",
    "held TL stream record",
]


@pytest.mark.parametrize("ncores", [1, 2])
@pytest.mark.parametrize("teardown", ["removal", "last handle", "system release"])
@pytest.mark.parametrize("path", ENDING_PATHS)
def test_node_calls_racing_the_end_of_their_camera(path, teardown, ncores):
    codes = race(path, ncores, teardown, min(SECONDS, 1.0))
    # A refusal is the error of a released map, of a camera no longer valid, or of a
    # feature property whose camera object has ended.
    assert codes <= {-2006, -1002, -1006, -1004, -1001}, codes


# Every call of a camera, interface or system object borrowed from its handle
# (__deref__), made on a reader thread while the main thread ends the object: the
# camera removed and its last owner gone, the system released by force with the
# handles to it and to its interfaces. The reader goes round the calls; each either
# completes on the intact object or raises the SDK's error of an ended object.
OBJECT_CHILD = r"""
import os, threading, time
os.sched_setaffinity(0, %(cores)r)
""" + PRELUDE.replace("%", "%%") + r"""
kind = %(kind)r


class Images(PyCorv.ImageEventHandler):
    def OnImageEvent(self, image):
        pass


class Devices(PyCorv.DeviceArrivalEventHandler):
    def OnDeviceArrival(self, serial):
        pass


class Interfaces(PyCorv.InterfaceEventHandler):
    def OnDeviceArrival(self, serial):
        pass

    def OnDeviceRemoval(self, serial):
        pass


class Logs(PyCorv.LoggingEventHandler):
    def OnLogEvent(self, event):
        pass


def registered(register, unregister, handler):
    def call(obj):
        register(obj, handler)
        unregister(obj, handler)
    return call


def cleared(get, clear):
    return lambda obj: clear(get(obj))


def record_node(get_record, get_node, read):
    return lambda obj: read(get_node(get_record(obj)))


def image(c):
    img = m.CameraBase_GetNextImage(c, 1)
    m._SWIG_ImgPtr_Release(img)


CALLS = {
    "camera": [
        m.CameraBase_IsValid,
        m.CameraBase_IsInitialized,
        m.CameraBase_Init,
        m.CameraBase_GetNodeMap,
        lambda c: m.INodeMap_GetNumNodes(m.CameraBase_GetNodeMap(c)),
        m.CameraBase_GetTLDeviceNodeMap,
        m.CameraBase_GetTLStreamNodeMap,
        m.CameraBase_GetUniqueID,
        m.CameraBase_GetAccessMode,
        m.CameraBase_GetGuiXml,
        m.CameraBase_GetNumDataStreams,
        m.CameraBase_GetNumImagesInUse,
        m.CameraBase_GetBufferOwnership,
        lambda c: m.CameraBase_SetBufferOwnership(c, m.BUFFER_OWNERSHIP_SYSTEM),
        m.CameraBase_GetUserBufferCount,
        m.CameraBase_GetUserBufferSize,
        m.CameraBase_GetUserBufferTotalSize,
        m.CameraBase_DiscoverMaxPacketSize,
        m.CameraBase_ForceIP,
        lambda c: m.ICameraBase_ReadPort(c, 0),
        lambda c: m.ICameraBase_WritePort(c, 0xFFFFFF00, 0),
        record_node(m.ICameraBase_TLDevice_get, m.TransportLayerDevice_DeviceID_get, m.IString_GetValue),
        record_node(m.ICameraBase_TLStream_get, m.TransportLayerStream_StreamBufferHandlingMode_get,
                    m.IEnumerationT_StreamBufferHandlingModeEnum_GetValue),
        lambda c: m.IInteger_GetValue(m.Camera_Width_get(c)),
        registered(m.CameraBase_RegisterEventHandler, m.CameraBase_UnregisterEventHandler, Images()),
        m.CameraBase_BeginAcquisition,
        m.CameraBase_IsStreaming,
        image,
        m.CameraBase_EndAcquisition,
        m.CameraBase_DeInit,
    ],
    "interface": [
        m.IInterface_IsValid,
        m.IInterface_IsInUse,
        lambda i: m.INodeMap_GetNumNodes(m.IInterface_GetTLNodeMap(i)),
        cleared(m.IInterface_GetCameras, m.CameraList_Clear),
        m.IInterface_UpdateCameras,
        record_node(m.IInterface_TLInterface_get, m.TransportLayerInterface_InterfaceID_get, m.IString_GetValue),
        lambda i: m.IInterface_SendActionCommand(i, 1, 1, 1),
        registered(m.IInterface_RegisterEventHandler, m.IInterface_UnregisterEventHandler, Devices()),
    ],
    "system": [
        m.ISystem_IsInUse,
        m.ISystem_GetLibraryVersion,
        cleared(m.ISystem_GetInterfaces, m.InterfaceList_Clear),
        cleared(m.ISystem_GetCameras, m.CameraList_Clear),
        m.ISystem_UpdateCameras,
        m.ISystem_UpdateInterfaceList,
        lambda s: m.INodeMap_GetNumNodes(m.ISystem_GetTLNodeMap(s)),
        record_node(m.ISystem_TLSystem_get, m.TransportLayerSystem_TLID_get, m.IString_GetValue),
        m.ISystem_GetLoggingEventPriorityLevel,
        lambda s: m.ISystem_SetLoggingEventPriorityLevel(s, m.LOG_LEVEL_ERROR),
        lambda s: m.ISystem_SendActionCommand(s, 1, 1, 1),
        registered(m.ISystem_RegisterEventHandler, m.ISystem_UnregisterEventHandler, Devices()),
        registered(m.ISystem_RegisterInterfaceEventHandler, m.ISystem_UnregisterInterfaceEventHandler, Interfaces()),
        registered(m.ISystem_RegisterLoggingEventHandler, m.ISystem_UnregisterLoggingEventHandler, Logs()),
        m.ISystem_UnregisterAllLoggingEventHandlers,
    ],
}[kind]

system = m.System_GetInstance()


def new_object(n):
    # a fresh object of the kind, its handle, and the object borrowed from the handle
    global system
    if kind == "camera":
        serial = "93%%04d" %% n
        sim.AddCamera("CV-SIM-M13", serial, "GEV")
        cams = m._SWIG_SysPtr_GetCameras(system)
        handle = m.ICameraList_GetBySerial(cams, serial)
        m.CameraList_Clear(cams)
        return serial, handle, m._SWIG_CamPtr___deref__(handle)
    system = m.System_GetInstance()
    if kind == "system":
        return None, None, m._SWIG_SysPtr___deref__(system)
    ifaces = m._SWIG_SysPtr_GetInterfaces(system)
    handle = m.InterfaceList_GetByIndex(ifaces, 0)
    m.InterfaceList_Clear(ifaces)
    return None, handle, m._SWIG_IFacePtr___deref__(handle)


serial, handle, obj = new_object(0)
current = [obj]
counts = {"ok": 0, "refused": 0}
codes = {}
wrong = []
stop = threading.Event()


def reader():
    i = 0
    while not stop.is_set():
        call = CALLS[i %% len(CALLS)]
        i += 1
        try:
            call(current[0])
            counts["ok"] += 1
        except E as e:
            counts["refused"] += 1
            codes[e.errorcode] = codes.get(e.errorcode, 0) + 1
        except Exception as e:
            wrong.append("%%s: %%r" %% (call, e))
            return


t = threading.Thread(target=reader)
t.start()
cycles = 0
end = time.monotonic() + %(seconds)r
while time.monotonic() < end and t.is_alive():
    # the reader is inside the calls of this object when it ends
    done, deadline = counts["ok"] + counts["refused"], time.monotonic() + 10
    while counts["ok"] + counts["refused"] == done and t.is_alive() and time.monotonic() < deadline:
        time.sleep(0.0002)
    if kind == "camera":
        assert sim.RemoveCamera(serial)
        handle = None
        # the interface forgets the removed camera: its last owner goes
        m.CameraList_Clear(m._SWIG_SysPtr_GetCameras(system))
    else:
        sim.ForceReleaseSystem()
        handle = system = None
    cycles += 1
    serial, handle, current[0] = new_object(cycles)
stop.set()
t.join(60)
assert not t.is_alive(), "the reader did not stop"
assert not wrong, wrong
print(cycles, counts["ok"], counts["refused"], sorted(codes))
"""


@pytest.mark.parametrize("ncores", [1, 2])
@pytest.mark.parametrize("kind", ["camera", "interface", "system"])
def test_object_calls_racing_the_end_of_their_object(kind, ncores):
    if len(CORES) < ncores:
        pytest.skip("needs %d cores" % ncores)
    code = OBJECT_CHILD % {"cores": CORES[:ncores], "kind": kind, "seconds": SECONDS}
    p = run_python(code, timeout=120 + 20 * SECONDS)
    assert p.returncode == 0, (kind, ncores, p.returncode, p.stdout[-2000:], p.stderr[-3000:])
    cycles, ok, refused, codes = p.stdout.split(" ", 3)
    assert int(cycles) > 0 and int(ok) > 0, p.stdout
