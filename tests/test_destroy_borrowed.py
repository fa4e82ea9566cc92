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

from conftest import CHILD_CALL_RESULT, CHILD_KEPT_LOG_EVENT, run_python, run_python_lines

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


# A proxy cleared by a destroy lets go of what it kept.  Each case keeps the cleared proxy
# referenced and looks at what it held: the owner's pointer object is back to the
# references it had before the proxy was taken, a camera's system releases at once, an
# acquired image goes back to its stream.
LETS_GO_CHILD = r'''
import gc, sys
import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

E = m.CorvantisException
''' + CHILD_CALL_RESULT + CHILD_KEPT_LOG_EVENT + r'''
def churn():
    return [bytearray(b"x" * 96) for i in range(3000)]
def refs(obj):
    return sys.getrefcount(obj) - 1

def first_camera(system):
    cams = system.GetCameras()
    cam = cams.GetByIndex(0)
    cams.Clear()
    return cam

def raw_camera(take, destroy):
    system = PyCorv.System.GetInstance()
    cam = first_camera(system)
    raw = take(cam)
    del cam
    destroy(raw)
    return outcome(system.ReleaseInstance), outcome(raw.GetUniqueID)

def raw_acquired_image(destroy):
    system = PyCorv.System.GetInstance()
    cam = first_camera(system)
    cam.Init()
    cam.BeginAcquisition()
    image = cam.GetNextImage(5000)
    raw = image.get()
    del image
    held = cam.GetNumImagesInUse()
    destroy(raw)
    out = (held, cam.GetNumImagesInUse(), outcome(raw.GetWidth))
    cam.EndAcquisition()
    cam.DeInit()
    del cam
    system.ReleaseInstance()
    return out

def kept(owner, take, destroy):
    """The references of owner's pointer object before take(owner) and after the
    destroy, and a call with what was taken (kept referenced all along)."""
    this = owner.this
    before = refs(this)
    taken = take(owner)
    during = refs(this)
    destroy(owner, taken)
    pointers = outcome(lambda: [int(getattr(t, "this", t)) for t in (taken if type(taken) is tuple else (taken,))])
    return during - before, refs(this) - before, pointers

def line(destroy_middle):
    """A string borrowed from a borrowed string: the middle one destroyed, then the
    owner's proxy dropped: the last one holds the owner in its place and reads it."""
    x = PyCorv.gcstring("o" * 90)
    y = x.append(PyCorv.gcstring("p"))
    z = y.append(PyCorv.gcstring("q"))
    xthis, ythis = x.this, y.this
    before = refs(ythis)
    if destroy_middle:
        m.delete_gcstring(y)
    let_go = before - refs(ythis)
    del x, xthis
    junk = churn()
    return let_go, outcome(lambda: str(z)), outcome(lambda: str(y))

def owner_of_a_line():
    x = PyCorv.gcstring("o" * 90)
    y = x.assign("p")
    z = y.append(PyCorv.gcstring("q"))
    xthis, ythis = x.this, y.this
    bx, by = refs(xthis), refs(ythis)
    m.delete_gcstring(x)
    return bx - refs(xthis), by - refs(ythis), outcome(lambda: str(z)), outcome(lambda: str(y))

def made_image():
    import numpy as np
    return PyCorv.Image.Create(8, 2, 0, 0, PyCorv.PixelFormat_Mono8, np.arange(16, dtype=np.uint8))

CASES = {
    "raw camera, destroy function": lambda: raw_camera(lambda c: c.get(), m.delete_Camera),
    "raw camera, __swig_destroy__": lambda: raw_camera(lambda c: c.__deref__(), lambda r: r.__swig_destroy__(r)),
    "raw camera, base destroy function": lambda: raw_camera(lambda c: m._SWIG_CamPtr_get(c), m.delete_CameraBase),
    "raw acquired image": lambda: raw_acquired_image(m.delete_IImage),
    "raw image of a made image": lambda: kept(made_image(), lambda h: h.get(), lambda h, r: m.delete_IImage(r)),
    "raw record of a log event": lambda: kept(kept_log_event()[0], lambda h: h.__deref__(),
                                              lambda h, r: m.delete_LoggingEventData(r)),
    "raw interface": lambda: kept(PyCorv.System.GetInstance().GetInterfaces().GetByIndex(0), lambda h: h.get(),
                                  lambda h, r: m.delete_IInterface(r)),
    "borrowed string": lambda: kept(PyCorv.gcstring("abc"), lambda s: s.assign("xyz"),
                                    lambda s, b: m.delete_gcstring(b)),
    "shape record": lambda: kept(PyCorv.InferenceBoundingBox(), lambda b: b.rect,
                                 lambda b, r: m.delete_InferenceBoxRect(r)),
    # the owner destroyed: the proxies cleared with it let go of it
    "box destroyed, its shapes": lambda: kept(PyCorv.InferenceBoundingBox(), lambda b: (b.rect, b.circle),
                                              lambda b, r: m.delete_InferenceBoundingBox(b)),
    "image handle destroyed, its raw images": lambda: kept(made_image(), lambda h: (h.__deref__(), h.get()),
                                                           lambda h, r: m.delete_ImagePtr(h)),
    "camera handle destroyed, its raw camera": lambda: kept(first_camera(PyCorv.System.GetInstance()),
                                                            lambda h: h.get(), lambda h, r: h.__swig_destroy__(h)),
    "option record destroyed, its reserved words": lambda: kept(PyCorv.PNGOption(), lambda o: o.reserved,
                                                                lambda o, w: m.delete_PNGOption(o)),
    "string destroyed, a line of strings from it": owner_of_a_line,
    "the middle of a line destroyed": lambda: line(True),
    "the middle of a line kept": lambda: line(False),
}
for name, case in CASES.items():
    print(name, "|", flush=True, end=" ")
    print(case(), flush=True)
    gc.collect()
'''

LETS_GO = {
    # (the system released at once, the cleared raw proxy fails as one of no object)
    "raw camera, destroy function": "('returned None', 'TypeError')",
    "raw camera, __swig_destroy__": "('returned None', 'TypeError')",
    "raw camera, base destroy function": "('returned None', 'TypeError')",
    # (images in use: while the raw proxy held the handle, once it was destroyed)
    "raw acquired image": "(1, 0, 'TypeError')",
    # (references taken, references left once the taken proxy was cleared, the taken
    # proxy's pointer: cleared)
    "raw image of a made image": "(1, 0, 'returned [0]')",
    "raw record of a log event": "(1, 0, 'returned [0]')",
    "raw interface": "(1, 0, 'returned [0]')",
    "borrowed string": "(1, 0, 'returned [0]')",
    "shape record": "(1, 0, 'returned [0]')",
    "box destroyed, its shapes": "(2, 0, 'returned [0, 0]')",
    "image handle destroyed, its raw images": "(2, 0, 'returned [0, 0]')",
    "camera handle destroyed, its raw camera": "(1, 0, 'returned [0]')",
    "option record destroyed, its reserved words": "(1, 0, 'returned [0]')",
    # (references the owner and the middle one lost, the last string, the middle one)
    "string destroyed, a line of strings from it": "(1, 1, 'TypeError', 'TypeError')",
    # (the middle one's references let go, the last string read after the owner's proxy went)
    "the middle of a line destroyed": "(1, \"returned '%s'\", 'TypeError')" % ("o" * 90 + "pq"),
    "the middle of a line kept": "(0, \"returned '%s'\", \"returned '%s'\")" % ("o" * 90 + "pq", "o" * 90 + "pq"),
}


def test_a_proxy_cleared_by_a_destroy_lets_go_of_what_it_kept():
    lines = run_python_lines(LETS_GO_CHILD)
    got = dict(line.split(" | ") for line in lines)
    assert got == LETS_GO


INSIDE_LETTING_GO = r'''
import collections, gc
import PyCorv
from PyCorv import _PyCorv as m

inside = [0]
seen = []
owners, lent = [], []

class Garbage:
    """Found by the collector, which the release of a string the destroyed one let go of
    starts (its destroy makes a tuple); its finalizer lends, destroys and drops strings."""
    def __init__(self, victim):
        self.me = self
        self.victim = victim
    def __del__(self):
        seen.append((inside[0], int(self.victim.this)))
        owner = PyCorv.gcstring("p" * 40)
        lent.append(owner.append(PyCorv.gcstring("!")))
        lent.append(lent[-1].append(PyCorv.gcstring("?")))
        owners.append(owner)
        if len(owners) > 2:
            m.delete_gcstring(owners.pop(0))  # its lent strings are cleared and let go
        if len(lent) > 6:
            m.delete_gcstring(lent.pop(0))

for i in range(100):
    x = PyCorv.gcstring("o" * 40)
    y = x.assign("q")
    del x  # y alone keeps x's string: destroying y lets it go, which ends it
    args = (y,)
    gc.disable()
    Garbage(y)
    pad = [(j,) for j in range(2100)]  # (no spare one-tuple: the destroy makes a new one)
    gc.set_threshold(1, 1, 1)
    gc.enable()
    inside[0] = 1
    m.delete_gcstring(*args)
    inside[0] = 0
    gc.set_threshold(700, 10, 10)
    del pad, args
gc.collect()
texts = collections.Counter()
for s in lent:
    try:
        texts[str(s)] += 1
    except TypeError:
        texts["cleared"] += 1
print(dict(collections.Counter(seen)), "|", sorted(texts.items()))
'''


def test_letting_go_may_run_python_code_that_lends_and_destroys():
    """A destroyed string lets go of its owner's string, whose end starts the collector:
    finalizers lend, destroy and clear strings inside the destroy's letting go."""
    lines = run_python_lines(INSIDE_LETTING_GO)
    # every finalizer ran inside the destroy, after the destroyed string was cleared
    seen, texts = lines[0].split(" | ")
    assert seen == "{(1, 0): 100}", lines
    texts = dict(eval(texts))
    assert set(texts) <= {"p" * 40 + "!", "p" * 40 + "!?", "cleared"} and len(texts) > 1, texts


CHAIN_RUNS_PYTHON = r'''
import gc, random
import PyCorv
from PyCorv import _PyCorv as m

rnd = random.Random(7)
owners, lent = [], []

def act():
    """One change of the tables: a string lent from an owner or from a lent one, an owner
    or a lent string destroyed, an owner's proxy dropped (its strings lent out keep it)."""
    k = rnd.randrange(6)
    if k == 0 and owners:
        lent.append(rnd.choice(owners).append(PyCorv.gcstring("a")))
    elif k == 1 and lent:
        lent.append(rnd.choice(lent).assign("b" * rnd.randrange(1, 80)))
    elif k in (2, 3) and (owners if k == 2 else lent):
        victims = owners if k == 2 else lent
        m.delete_gcstring(victims.pop(rnd.randrange(len(victims))))
    elif k == 4 and owners:
        owners.pop(rnd.randrange(len(owners)))
    else:
        owners.append(PyCorv.gcstring("o" * 40))

class Cycle:
    """Garbage the collector finds; its finalizer changes the tables whenever the
    collector runs."""
    def __init__(self):
        self.me = self
    def __del__(self):
        try:
            act()
        except TypeError:
            pass  # a string cleared meanwhile

gc.set_threshold(1, 1, 1)
for i in range(10000):
    Cycle()
    try:
        act()
    except TypeError:
        pass
    if len(lent) > 200:
        del lent[:100]
gc.set_threshold(700, 10, 10)
texts = 0
for s in lent:
    try:
        texts += len(str(s))
    except TypeError:
        pass
print(texts > 0)
'''


def test_finalizers_anywhere_in_the_borrowed_strings_calls():
    """The collector runs at nearly every allocation, and its finalizers lend, destroy and
    drop strings: also while a wrapper makes the result of a call that lends one (before,
    a string lent by a string that a finalizer destroyed meanwhile read freed memory)."""
    p = run_python(CHAIN_RUNS_PYTHON, timeout=300)
    assert p.returncode == 0, (p.returncode, p.stderr[-3000:])
    assert p.stdout.split() == ["True"], p.stdout
    assert "Exception ignored" not in p.stderr, p.stderr[-3000:]
