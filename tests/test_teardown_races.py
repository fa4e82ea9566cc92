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
    if teardown != "deinit" and cycles %% 2:
        # the reader gets to the new camera before it ends too (on one core it would
        # otherwise run only while the main thread is in a call, mostly a teardown)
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
