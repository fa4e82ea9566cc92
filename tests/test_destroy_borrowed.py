"""Destroy functions given objects the module only lends out.

Every delete_<Class> of the module meets every kind of borrowed proxy the module
hands out (the objects behind handles, their transport-layer records and feature
nodes, node maps and nodes, images and their chunk data, inference records, the
logging record behind an event handle, the string append and assign give back),
and the lists and list items, while they live and after they ended.  A destroy either refuses the proxy's
type (TypeError) or returns None and leaves the object to its owner: the handles
go on working or answer with the SDK's error, and the interpreter ends as it
always does.  The sweep runs in child interpreters; one that dies names the case
it was running, and the next child goes on after it."""
import subprocess
import sys

import pytest

from conftest import run_python_lines

from PyCorv import _PyCorv as m

CHILD = r'''
import struct, sys
import numpy
import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

E = m.CorvantisException
phase, start = sys.argv[1], int(sys.argv[2])

system = m.System_GetInstance()
ifaces = m._SWIG_SysPtr_GetInterfaces(system)
iface = m.InterfaceList_GetByIndex(ifaces, 0)
cams = m._SWIG_SysPtr_GetCameras(system)
cam = m.CameraList_GetByIndex(cams, 0)
m._SWIG_CamPtr_Init(cam)
nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, "AcquisitionMode")), "Continuous")
m._SWIG_CamPtr_BeginAcquisition(cam)
grabbed = m._SWIG_CamPtr_GetNextImage(cam, 1000)

# an image made by hand with chunk data carrying one bounding box
made = m.Image_Create(4, 2, 0, 0, m.PixelFormat_Mono8, numpy.arange(8, dtype=numpy.uint8))
chunks = PyCorv.ChunkData.__new__(PyCorv.ChunkData)
chunks.this = m.new_ChunkData()
box = struct.pack("<BBhf5hxx", m.INFERENCE_BOX_TYPE_RECTANGLE, 0, 3, 0.5, 10, 20, 30, 40, 0)
sim.SetChunkInference(chunks, (struct.pack("<bbh", 1, 20, 1) + box).hex())
sim.SetImageChunks(made, chunks)
result = m.ChunkData_GetInferenceBoundingBoxResult(m._SWIG_ImgPtr_GetChunkData(made))
first_box = m.InferenceBoundingBoxResult_GetBoxAt(result, 0)  # a copy; its shapes are lent out

# the record behind a logging event handle
class Logs(PyCorv.LoggingEventHandler):
    events = []
    def OnLogEvent(self, eventPtr):
        self.events.append(eventPtr)
logs = Logs()
m._SWIG_SysPtr_RegisterLoggingEventHandler(system, logs)
m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, m.LOG_LEVEL_WARN)
sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "logged")
sim.FlushEvents()
logged = logs.events[0]
text = m.new_gcstring("abc")

def node(name, nm=None):
    return m.INodeMap_GetNode(nm or nodemap, name)

SOURCES = [
    # system, interface and camera objects and the records they embed
    ("SysPtr deref", lambda: m._SWIG_SysPtr___deref__(system)),
    ("SysPtr get", lambda: m._SWIG_SysPtr_get(system)),
    ("SysPtr TLSystem", lambda: m._SWIG_SysPtr_TLSystem_get(system)),
    ("ISystem TLSystem", lambda: m.ISystem_TLSystem_get(m._SWIG_SysPtr_get(system))),
    ("TLSystem feature", lambda: m.TransportLayerSystem_TLType_get(m._SWIG_SysPtr_TLSystem_get(system))),
    ("IFacePtr deref", lambda: m._SWIG_IFacePtr___deref__(iface)),
    ("IFacePtr get", lambda: m._SWIG_IFacePtr_get(iface)),
    ("IFacePtr TLInterface", lambda: m._SWIG_IFacePtr_TLInterface_get(iface)),
    ("IInterface TLInterface", lambda: m.IInterface_TLInterface_get(m._SWIG_IFacePtr_get(iface))),
    ("TLInterface feature", lambda: m.TransportLayerInterface_InterfaceType_get(m._SWIG_IFacePtr_TLInterface_get(iface))),
    ("CamPtr deref", lambda: m._SWIG_CamPtr___deref__(cam)),
    ("CamPtr get", lambda: m._SWIG_CamPtr_get(cam)),
    ("CamPtr TLDevice", lambda: m._SWIG_CamPtr_TLDevice_get(cam)),
    ("CamPtr TLStream", lambda: m._SWIG_CamPtr_TLStream_get(cam)),
    ("ICameraBase TLDevice", lambda: m.ICameraBase_TLDevice_get(m._SWIG_CamPtr_get(cam))),
    ("ICameraBase TLStream", lambda: m.ICameraBase_TLStream_get(m._SWIG_CamPtr_get(cam))),
    ("TLDevice feature", lambda: m.TransportLayerDevice_DeviceType_get(m._SWIG_CamPtr_TLDevice_get(cam))),
    ("TLStream feature", lambda: m.TransportLayerStream_StreamType_get(m._SWIG_CamPtr_TLStream_get(cam))),
    # lists and what they give (copies the caller owns; destroying them gives up a share)
    ("camera list", lambda: m._SWIG_SysPtr_GetCameras(system)),
    ("camera list item", lambda: m.CameraList_GetByIndex(cams, 0)),
    ("interface list", lambda: m._SWIG_SysPtr_GetInterfaces(system)),
    ("interface list item", lambda: m.InterfaceList_GetByIndex(ifaces, 0)),
    # camera feature nodes
    ("CamPtr integer feature", lambda: m._SWIG_CamPtr_Width_get(cam)),
    ("CamPtr float feature", lambda: m._SWIG_CamPtr_ExposureTime_get(cam)),
    ("CamPtr enumeration feature", lambda: m._SWIG_CamPtr_PixelFormat_get(cam)),
    ("CamPtr register feature", lambda: m._SWIG_CamPtr_LUTValueAll_get(cam)),
    ("Camera integer feature", lambda: m.Camera_Width_get(m._SWIG_CamPtr_get(cam))),
    # node maps and nodes taken from the camera
    ("camera node map", lambda: m._SWIG_CamPtr_GetNodeMap(cam)),
    ("TL device node map", lambda: m._SWIG_CamPtr_GetTLDeviceNodeMap(cam)),
    ("TL stream node map", lambda: m._SWIG_CamPtr_GetTLStreamNodeMap(cam)),
    ("interface node map", lambda: m._SWIG_IFacePtr_GetTLNodeMap(iface)),
    ("system node map", lambda: m._SWIG_SysPtr_GetTLNodeMap(system)),
    ("node", lambda: node("Width")),
    ("integer node", lambda: sim.AsInteger(node("Width"))),
    ("float node", lambda: sim.AsFloat(node("ExposureTime"))),
    ("enumeration node", lambda: sim.AsEnumeration(node("PixelFormat"))),
    ("enum entry", lambda: m.IEnumeration_GetCurrentEntry(sim.AsEnumeration(node("PixelFormat")))),
    ("category node", lambda: sim.AsCategory(node("Root"))),
    ("value node", lambda: sim.AsValue(node("Width"))),
    ("node pointer deref", lambda: m.CIntegerPtr___deref__(m.new_CIntegerPtr(node("Width")))),
    ("node's node map", lambda: m.INode_GetNodeMap(node("Width"))),
    # images, their chunk data and inference records, the logging record
    ("ImgPtr deref", lambda: m._SWIG_ImgPtr___deref__(grabbed)),
    ("ImgPtr get", lambda: m._SWIG_ImgPtr_get(grabbed)),
    ("made ImgPtr deref", lambda: m._SWIG_ImgPtr___deref__(made)),
    ("chunk data", lambda: m._SWIG_ImgPtr_GetChunkData(made)),
    ("IImage chunk data", lambda: m.IImage_GetChunkData(m._SWIG_ImgPtr_get(made))),
    ("grabbed chunk data", lambda: m._SWIG_ImgPtr_GetChunkData(grabbed)),
    ("bounding box", lambda: m.InferenceBoundingBoxResult_GetBoxAt(result, 0)),
    ("box rect", lambda: m.InferenceBoundingBox_rect_get(first_box)),
    ("box circle", lambda: m.InferenceBoundingBox_circle_get(first_box)),
    ("box rotated rect", lambda: m.InferenceBoundingBox_rotatedRect_get(first_box)),
    ("LogPtr deref", lambda: m._SWIG_LogPtr___deref__(logged)),
    ("LogPtr get", lambda: m._SWIG_LogPtr_get(logged)),
    # a string lent back by append and assign (the caller's own string)
    ("gcstring append", lambda: m.gcstring_append(text, m.new_gcstring(""))),
    ("gcstring assign", lambda: m.gcstring_assign(text, m.new_gcstring("abc"))),
]

def check_owners():
    """The handles and what they reach go on working: nothing was taken from them."""
    assert m._SWIG_SysPtr_IsValid(system) and m.CameraList_GetSize(m._SWIG_SysPtr_GetCameras(system)) == 1
    m._SWIG_SysPtr_GetLibraryVersion(system)
    m.IEnumerationT_TLTypeEnum_GetValue(m.TransportLayerSystem_TLType_get(m._SWIG_SysPtr_TLSystem_get(system)))
    assert m._SWIG_IFacePtr_IsValid(iface)
    m._SWIG_IFacePtr_GetCameras(iface)
    m.IEnumerationT_InterfaceTypeEnum_GetValue(
        m.TransportLayerInterface_InterfaceType_get(m._SWIG_IFacePtr_TLInterface_get(iface)))
    assert m._SWIG_CamPtr_IsValid(cam) and m._SWIG_CamPtr_IsInitialized(cam) and m.CameraList_GetSize(cams) == 1
    assert m.IInteger_GetValue(m._SWIG_CamPtr_Width_get(cam)) == m.IInteger_GetValue(sim.AsInteger(node("Width")))
    assert m.INodeMap_GetNumNodes(nodemap) > 0
    m.IEnumerationT_DeviceTypeEnum_GetValue(m.TransportLayerDevice_DeviceType_get(m._SWIG_CamPtr_TLDevice_get(cam)))
    m.IEnumerationT_StreamTypeEnum_GetValue(m.TransportLayerStream_StreamType_get(m._SWIG_CamPtr_TLStream_get(cam)))
    assert m._SWIG_ImgPtr_GetWidth(grabbed) > 0 and m._SWIG_ImgPtr_GetWidth(made) == 4
    assert m.ChunkData_GetInferenceBoundingBoxResult(m._SWIG_ImgPtr_GetChunkData(made)) is not None
    assert m.InferenceBoxRect_topLeftXCoord_get(m.InferenceBoundingBox_rect_get(first_box)) == 10
    assert m._SWIG_LogPtr_GetLogMessage(logged) == "logged"  # the kept handle reads its event, as it did
    assert m.gcstring_c_str(text) == "abc"

DELETES = sorted(n for n in dir(m) if n.startswith("delete_"))
CASES = [(s, d) for s in SOURCES for d in DELETES]

if phase == "released":
    # one proxy per case, taken while the objects lived; then everything ends
    taken = [make() for (name, make) in SOURCES for d in DELETES]
    for proxy in taken:  # the copies from lists give up their shares, so the objects end
        if "List" in type(proxy).__name__ or "Ptr" in type(proxy).__name__:
            type(proxy).__swig_destroy__(proxy)
    m._SWIG_CamPtr_EndAcquisition(cam)
    m._SWIG_CamPtr_DeInit(cam)
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, logs)
    del system, ifaces, iface, cams, cam, nodemap, grabbed, made, chunks, result, first_box, logged, text
    logs.events.clear()
    sim.ForceReleaseSystem()
    import gc
    gc.collect()

for i in range(start, len(CASES)):
    (name, make), d = CASES[i]
    print("case", i, d, "|", name, flush=True)
    try:
        r = getattr(m, d)(taken[i] if phase == "released" else make())
    except TypeError:
        print("done", i, "TypeError", flush=True)
        continue
    except E:
        r = "E%d" % E.errorcode
    if phase == "live":
        check_owners()
    print("done", i, r, flush=True)
print("swept", len(CASES), flush=True)
if phase == "live":
    # records and strings of the caller's own still end with their destroy functions
    made_records = [m.new_TransportLayerDevice(m._SWIG_CamPtr_GetTLDeviceNodeMap(cam)),
                    m.new_TransportLayerSystem(m._SWIG_SysPtr_GetTLNodeMap(system)),
                    m.new_InferenceBoxRect(), m.new_InferenceBoxCircle(), m.new_InferenceBoxRotatedRect()]
    for rec, d in zip(made_records, ("delete_TransportLayerDevice", "delete_TransportLayerSystem",
                                     "delete_InferenceBoxRect", "delete_InferenceBoxCircle",
                                     "delete_InferenceBoxRotatedRect")):
        assert getattr(m, d)(rec) is None and getattr(m, d)(rec) is None
    m.delete_gcstring(text)
    m._SWIG_CamPtr_EndAcquisition(cam)
    m._SWIG_CamPtr_DeInit(cam)
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, logs)
'''


def sweep(phase):
    """Runs the sweep over live ("live") or ended ("released") objects; returns
    {(delete, source): outcome}, the number of cases and the cases that ended a child."""
    outcomes, crashes = {}, []
    start = 0
    for _ in range(60):
        p = subprocess.run([sys.executable, "-c", CHILD, phase, str(start)], capture_output=True, text=True,
                           timeout=300)
        running = None
        for line in p.stdout.splitlines():
            words = line.split(" ", 2)
            if words[0] == "case":
                running = (int(words[1]), tuple(words[2].split(" | ")))
            elif words[0] == "done":
                outcomes[running[1]] = words[2]
                running = None
        if p.returncode == 0:
            assert p.stdout.splitlines()[-1].startswith("swept "), p.stderr[-3000:]
            return outcomes, int(p.stdout.splitlines()[-1].split()[1]), crashes
        assert p.returncode < 0, (running, p.stderr[-3000:])  # an error of the sweep itself
        crashes.append((running[1] if running else "the end of the child", p.returncode,
                        p.stderr.strip().splitlines()[-1:]))
        if running is None:
            return outcomes, None, crashes
        start = running[0] + 1
    raise AssertionError("too many children died: %r" % crashes[:10])


# the destroy functions that meet objects lent out (every other one refuses their types)
TAKERS = {"delete_Camera", "delete_CameraBase", "delete_ICameraBase", "delete_ISystem", "delete_IInterface",
          "delete_TransportLayerSystem", "delete_TransportLayerInterface", "delete_TransportLayerDevice",
          "delete_TransportLayerStream", "delete_IImage", "delete_LoggingEventData", "delete_InferenceBoundingBox",
          "delete_InferenceBoxRect", "delete_InferenceBoxCircle", "delete_InferenceBoxRotatedRect",
          "delete_gcstring",
          # copies from lists, owned by their proxies
          "delete_CameraList", "delete_ICameraList", "delete_CameraPtr", "delete__SWIG_CamPtr",
          "delete_InterfaceList", "delete_IInterfaceList", "delete_InterfacePtr", "delete__SWIG_IFacePtr"}


@pytest.mark.parametrize("phase", ["live", "released"])
def test_destroy_functions_leave_lent_objects_to_their_owners(phase):
    outcomes, cases, crashes = sweep(phase)
    assert not crashes, "\n".join("%s / %s: status %s %s" % (c[0] + c[1:]) if isinstance(c[0], tuple) else repr(c)
                                   for c in crashes)
    assert len(outcomes) == cases
    assert {d for (d, source), outcome in outcomes.items() if outcome == "None"} == TAKERS
    # chunk data an image owns is refused with the SDK's error, as before
    others = {key: outcome for key, outcome in outcomes.items() if outcome not in ("None", "TypeError")}
    assert {d for d, source in others} == {"delete_ChunkData", "delete_IChunkData"}
    assert set(others.values()) == {"E%d" % m.CORVANTIS_ERR_ACCESS_DENIED}


CHAIN_CHILD = r'''
import PyCorv
from PyCorv import _PyCorv as m
def outcome(call):
    try:
        return "returned %r" % (call(),)
    except Exception as e:
        return "%s: %s" % (type(e).__name__, e)
owner = m.new_gcstring("o" * 90)
linked = {"owned": lambda: m.new_gcstring("s" * 90),
          "lent": lambda: m.gcstring_append(owner, m.new_gcstring(""))}[LINKED]
x, g = m.new_node_vector(), linked()
g = getattr(g, "this", g)  # (append gives the string class's proxy)
if HEAD == "lent":  # a proxy object of another type that owns nothing
    x.disown()
x.append(g)
print(outcome(lambda: DESTROY(x)))
junk = [bytearray(90) for i in range(3000)]  # the freed string's memory taken again
print(outcome(lambda: m.gcstring_length(g)))
print(outcome(lambda: m.node_vector_size(x)))
print(outcome(lambda: m.gcstring_c_str(owner)))
m.delete_gcstring(owner)
'''
GS = "TypeError: in method 'gcstring_length', argument 1 of type 'Corvantis::GenICam::gcstring const *'"


@pytest.mark.parametrize("destroy", ["m.delete_gcstring", "PyCorv.gcstring.__swig_destroy__"])
@pytest.mark.parametrize("head,linked", [("owned", "owned"), ("owned", "lent"), ("lent", "owned")])
def test_a_destroy_through_a_linked_proxy_object_clears_that_one(head, linked, destroy):
    """The string is linked behind a proxy object of another type (its append): the destroy
    converts the string, destroys it when its own proxy object owned it, and clears that
    proxy object, not the one it was given (which keeps its object).  A string lent out
    stays its owner's."""
    code = CHAIN_CHILD.replace("LINKED", repr(linked)).replace("HEAD", repr(head)).replace("DESTROY", destroy)
    lines = run_python_lines(code)
    assert lines == ["returned None", GS, "returned 0", "returned '%s'" % ("o" * 90)], lines
