"""Lifetimes of node maps, of the system's objects and of the proxies that outlive them.

Node, node-map and node-pointer proxies are borrowed: their map may end (DeInit, camera
removal, system release, a NodeMap destroyed) while Python still holds them. Using them
then raises the SDK's error of a released map (GENICAM_ERR_ACCESS), whatever happened to
the memory since; each case runs in a child process, which must end as Python ends a
script that raised nothing. A map's memory is freed when it ends, so cycles of Init and
DeInit, or NodeMaps made and dropped, do not make the process grow. So are the system,
interface and camera objects that handles lend out, with their records and feature nodes,
once their last handle goes: cycles of the system do not make the process grow either."""
import os

import pytest

from conftest import CHILD_OUTCOME, CHILD_WAIT_UNTIL, growth_env, run_python_lines
from nodemodel_helpers import NODES_XML_PATH

PRELUDE = """
import gc
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim
E = m.CorvantisException
XML = open(%r).read()
sim.ForceReleaseSystem()


def first_camera(system):
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    return cam


def python_map():
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, XML)
    return nm
""" % NODES_XML_PATH


def run(body, timeout=120, env=None):
    """Runs PRELUDE + body in a fresh interpreter; returns the lines it printed."""
    return run_python_lines(PRELUDE + CHILD_OUTCOME + body, timeout=timeout, env=env)


def test_everything_kept_across_the_system_release_raises():
    lines = run("""
system = m.System_GetInstance()
kept = {}
cam = first_camera(system)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
width = m.INodeMap_GetNode(nm, "Width")
assert m.CNodeMapPtr___eq__(m.new_CNodeMapPtr(nm), m.INode_GetNodeMap(width))
kept["camera map"] = (m.INodeMap_GetNumNodes, nm)
kept["camera node"] = (m.INode_GetName, width)
kept["camera node typed"] = (m.IInteger_GetValue, sim.AsInteger(width))
kept["camera node pointer"] = (m.CIntegerPtr_GetValue, m.new_CIntegerPtr(width))
kept["camera map pointer"] = (m.CNodeMapPtr_GetNumNodes, m.new_CNodeMapPtr(nm))
kept["camera map dyn pointer"] = (m.CNodeMapDynPtr_GetNumNodes, m.new_CNodeMapDynPtr(nm))
kept["camera feature property"] = (m.IInteger_GetValue, m._SWIG_CamPtr_Width_get(cam))
kept["camera map from a node"] = (m.INodeMap_GetNumNodes, m.INode_GetNodeMap(width))
kept["TL device map"] = (m.INodeMap_GetNumNodes, m._SWIG_CamPtr_GetTLDeviceNodeMap(cam))
kept["TL device node"] = (m.INode_GetName, m.INodeMap_GetNode(m._SWIG_CamPtr_GetTLDeviceNodeMap(cam), "DeviceID"))
kept["TL stream node"] = (m.INode_GetName, m.INodeMap_GetNode(m._SWIG_CamPtr_GetTLStreamNodeMap(cam), "StreamID"))
kept["TL device record node"] = (m.IString_GetValue,
                                 m.TransportLayerDevice_DeviceID_get(m._SWIG_CamPtr_TLDevice_get(cam)))
kept["system map"] = (m.INodeMap_GetNumNodes, m._SWIG_SysPtr_GetTLNodeMap(system))
kept["system record node"] = (m.IString_GetValue, m.TransportLayerSystem_TLID_get(m._SWIG_SysPtr_TLSystem_get(system)))
ifaces = m._SWIG_SysPtr_GetInterfaces(system)
iface = m.InterfaceList_GetByIndex(ifaces, 0)
kept["interface map"] = (m.INodeMap_GetNumNodes, m._SWIG_IFacePtr_GetTLNodeMap(iface))
kept["interface node pointer"] = (m.CNodePtr_GetName,
                                  m.new_CNodePtr(m.INodeMap_GetNode(m._SWIG_IFacePtr_GetTLNodeMap(iface), "InterfaceID")))
del iface
m.InterfaceList_Clear(ifaces)

# a camera that is removed while its node is held
sim.AddCamera("CV-SIM-M13", "777", "GEV")
cams = m._SWIG_SysPtr_GetCameras(system)
other = m.ICameraList_GetBySerial(cams, "777")
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(other)
kept["node of a removed camera"] = (m.INode_GetName, m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(other), "Gain"))
del other
assert sim.RemoveCamera("777")

# a NodeMap made in Python and dropped
nmap = python_map()
kept["node of a dropped NodeMap"] = (m.INode_GetName, m.NodeMap_GetNode(nmap, "Width"))
kept["pointer to a dropped NodeMap"] = (m.CDeviceInfoPtr_GetModelName, m.new_CDeviceInfoPtr(nmap))
del nmap
gc.collect()

m._SWIG_CamPtr_DeInit(cam)
before = {name: outcome(fn, obj) for name, (fn, obj) in kept.items()}
del cam
m._SWIG_SysPtr_ReleaseInstance(system)
m.System_GetInstance()  # a new system: new maps, perhaps where the old ones were
for name, (fn, obj) in kept.items():
    print("%s: %s, %s" % (name, before[name], outcome(fn, obj)))
""")
    assert len(lines) == 19
    for line in lines:
        name = line.split(":")[0]
        # what the camera's DeInit, the removal or the drop ended raises from then on;
        # the transport-layer maps end with the system
        ended_before = not name.startswith(("TL ", "system ", "interface "))
        assert line.endswith((" -2006, -2006" if ended_before else " no error, -2006")), line


def test_pointers_and_derefs_of_a_collected_node_map():
    lines = run("""
nm = python_map()
p = m.new_CNodeMapPtr(nm)
info = m.new_CDeviceInfoPtr(nm)
width = m.new_CIntegerPtr(m.NodeMap_GetNode(nm, "Width"))
selectors = sim.NewSelectorSet(m.NodeMap_GetNode(nm, "Width"))
bound = sim.NewIntegerNode(m.NodeMap_GetNode(nm, "Width"))
assert m.CSelectorSet_ToString(selectors) == "" and m.Node_GetName(bound) == "Width"
del nm
gc.collect()
for _ in range(3):
    python_map()  # new maps and nodes are made; none takes the old addresses
stale_map, stale_node = m.CNodeMapPtr___ref__(p), m.CIntegerPtr___call__(width)
print(outcome(m.CNodeMapPtr_GetNumNodes, p), outcome(m.INodeMap_GetNode, stale_map, "Width"),
      outcome(m.CDeviceInfoPtr_GetVendorName, info),
      outcome(m.CIntegerPtr_GetMin, width), outcome(m.CIntegerPtr___deref__, width),
      outcome(m.CIntegerPtr_GetNodeMap, m.new_CIntegerPtr(stale_node)))
print(m.CNodeMapPtr_IsValid(p), m.CDeviceInfoPtr_IsValid(info), m.CIntegerPtr___nonzero__(width))
# node objects bound to a node of the map
print(outcome(m.CSelectorSet_ToString, selectors), outcome(m.Node_GetName, bound),
      outcome(m.Node_GetNodeMap, bound), m.Node___eq__(bound, 0))
m.delete_CSelectorSet(selectors)
m.delete_IntegerNode(bound)
# a stale node converts like a live one wherever it is taken, and raises when used
print(outcome(m.new_CFloatPtr, stale_node), outcome(m.IsReadable, width), outcome(m.IsReadable, stale_node),
      outcome(sim.NewIntegerNode, stale_node), outcome(m.IValue_ToString, stale_node))
""")
    assert lines == ["-2006 -2006 -2006 -2006 -2006 -2006", "True True True", "-2006 -2006 -2006 False",
                     "no error -2006 -2006 -2006 -2006"]


def test_a_node_callback_may_end_its_node_map():
    lines = run("""
import PyCorv

class Ender(PyCorv.NodeCallback):
    def CallbackFunction(self, node):
        global nm
        if nm is not None:
            print("callback of", m.INode_GetName(node))
            m.delete_NodeMap(nm)
            nm = None

nm = python_map()
assert sim.ConnectMemoryPort(nm, 256)
width, reg = m.NodeMap_GetNode(nm, "Width"), m.NodeMap_GetNode(nm, "WidthReg")
ender = Ender()
m.RegisterNodeCallback(width, ender)
m.RegisterNodeCallback(reg, ender)  # both change: the second must not be called on a freed node
print(outcome(m.IValue_FromString, sim.AsValue(width), "32"), outcome(m.INode_GetName, reg))
""")
    assert len(lines) == 2 and lines[0].startswith("callback of ") and lines[1] == "no error -2006"


def test_destroy_functions_leave_no_pointer_behind():
    lines = run("""
nm = python_map()
node = m.NodeMap_GetNode(nm, "Width")
p = m.new_CIntegerPtr(node)
print(m.delete_CIntegerPtr(p), m.delete_CIntegerPtr(p))
print(outcome(m.CIntegerPtr_GetMin, p), outcome(m.CIntegerPtr_IsValid, p), outcome(m.CIntegerPtr___deref__, p))
f = m.new_CFloatPtr(m.NodeMap_GetNode(nm, "Gain"))
m.delete__SWIG_CFltPtr(f)
print(outcome(m.CFloatPtr_GetIntAlias, f), outcome(m._SWIG_CFltPtr_GetValue, f))
m.delete_NodeMap(nm)
print(outcome(m.NodeMap_GetNumNodes, nm), outcome(m.delete_NodeMap, nm), outcome(m.INode_GetName, node))
s = m.new_gcstring("abc")
m.delete_gcstring(s)
print(outcome(m.gcstring_c_str, s), m.delete_gcstring(s))
""")
    assert lines == [
        "None None",
        "TypeError TypeError TypeError",
        "TypeError TypeError",
        "TypeError no error -2006",
        "TypeError None",
    ]


def test_forced_release_then_node_calls():
    lines = run("""
system = m.System_GetInstance()
cam = first_camera(system)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
node = m.INodeMap_GetNode(nm, "ExposureTime")
ptr = m.new_CFloatPtr(node)
feature = m._SWIG_CamPtr_ExposureTime_get(cam)
sim.ForceReleaseSystem()
print(outcome(m.INode_GetName, node), outcome(m._SWIG_CFltPtr_GetValue, ptr), outcome(m.IFloat_GetValue, feature),
      outcome(m.INodeMap_GetNodes, nm), outcome(m._SWIG_CamPtr_Init, cam))
""")
    assert lines[0].split()[:4] == ["-2006"] * 4


def test_ended_map_and_its_nodes_say_which_was_released():
    """A call on an ended map, or through a pointer to it, says the map was released; one on
    a node of it says the map holding the node was."""
    lines = run("""
def texts(nm, node, typed, pointers):
    map_ptr, dyn_ptr, node_ptr = pointers
    out = []
    for fn, arg in ((m.INodeMap_GetNode, (nm, "Width")), (m.INodeMap_GetNumNodes, (nm,)),
                    (m.CNodeMapPtr_GetNode, (map_ptr, "Width")), (m.CNodeMapDynPtr_GetNumNodes, (dyn_ptr,)),
                    (m.INode_GetName, (node,)), (m.IInteger_GetValue, (typed,)), (m.CIntegerPtr_GetValue, (node_ptr,))):
        try:
            fn(*arg)
            out.append("no error")
        except E as e:
            out.append("%d %s" % (e.errorcode, str(e).split(": ", 1)[1].rsplit(" [", 1)[0]))
    print("|".join(out))

system = m.System_GetInstance()
cam = first_camera(system)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
node = m.INodeMap_GetNode(nm, "Width")
typed = sim.AsInteger(node)
pointers = (m.new_CNodeMapPtr(nm), m.new_CNodeMapDynPtr(nm), m.new_CIntegerPtr(node))
m._SWIG_CamPtr_DeInit(cam)
texts(nm, node, typed, pointers)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
node = m.INodeMap_GetNode(nm, "Width")
typed = sim.AsInteger(node)
pointers = (m.new_CNodeMapPtr(nm), m.new_CNodeMapDynPtr(nm), m.new_CIntegerPtr(node))
del cam
m._SWIG_SysPtr_ReleaseInstance(system)
del system
gc.collect()
texts(nm, node, typed, pointers)
""")
    node_text = "-2006 The node map holding this node has been released"
    map_text = "-2006 The node map has been released"
    assert lines == ["|".join([map_text] * 4 + [node_text] * 3)] * 2, lines


def test_objects_of_a_released_system_kept_past_their_end_raise():
    """System, interface and camera objects that handles lent out, their transport-layer
    records and feature nodes are freed with their last handle; proxies kept past that
    answer as the object did between its release and its end.  (A raw proxy of the object
    itself keeps its handle, so the raw proxies go with the handles.)"""
    lines = run("""
def outcome_of(entry):
    fn, args = entry[0], entry[1:]
    try:
        result = fn(*args)
    except E:
        return str(E.errorcode)
    except Exception as e:
        return type(e).__name__
    return "value" if result is not None else "None"

system = m.System_GetInstance()
sim.AddCamera("CV-SIM-C13", "778", "U3V")
cams = m._SWIG_SysPtr_GetCameras(system)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
ifaces = m._SWIG_SysPtr_GetInterfaces(system)
iface = m.InterfaceList_GetByIndex(ifaces, 0)
m.InterfaceList_Clear(ifaces)
raw_system, raw_iface, raw_cam = (m._SWIG_SysPtr___deref__(system), m._SWIG_IFacePtr_get(iface),
                                  m._SWIG_CamPtr___deref__(cam))
tl_system, tl_iface = m._SWIG_SysPtr_TLSystem_get(system), m._SWIG_IFacePtr_TLInterface_get(iface)
tl_device, tl_stream = m._SWIG_CamPtr_TLDevice_get(cam), m._SWIG_CamPtr_TLStream_get(cam)
raw_kept = {
    "system": (m.ISystem_GetCameras, raw_system),
    "system level": (m.ISystem_GetLoggingEventPriorityLevel, raw_system),
    "system release": (m.ISystem_ReleaseInstance, raw_system),
    "system map": (m.ISystem_GetTLNodeMap, raw_system),
    "interface": (m.IInterface_GetTLNodeMap, raw_iface),
    "interface valid": (m.IInterface_IsValid, raw_iface),
    "camera": (m.Camera_Init, raw_cam),
    "camera as base": (m.ICameraBase_GetNodeMap, raw_cam),
    "camera valid": (m.CameraBase_IsValid, raw_cam),
}
kept = {
    "system record": (m.TransportLayerSystem_TLID_get, tl_system),
    "system record node": (m.IString_GetValue, m.TransportLayerSystem_TLID_get(tl_system)),
    "system record enumeration": (m.IEnumerationT_TLTypeEnum_GetValue, m.TransportLayerSystem_TLType_get(tl_system)),
    "system record enumeration as node": (m.INode_GetName, m.TransportLayerSystem_TLType_get(tl_system)),
    "interface record": (m.TransportLayerInterface_InterfaceID_get, tl_iface),
    "interface record node": (m.IString_GetValue, m.TransportLayerInterface_InterfaceID_get(tl_iface)),
    "interface record enumeration": (m.IEnumerationT_InterfaceTypeEnum_GetValue,
                                     m.TransportLayerInterface_InterfaceType_get(tl_iface)),
    "camera feature of the object": (m.IInteger_GetValue, m.Camera_Width_get(raw_cam)),
    "camera feature": (m.IInteger_GetValue, m._SWIG_CamPtr_Width_get(cam)),
    "camera enumeration feature": (m.IEnumerationT_AcquisitionModeEnums_GetValue,
                                   m._SWIG_CamPtr_AcquisitionMode_get(cam)),
    "camera enumeration feature as node": (m.IValue_ToString, m._SWIG_CamPtr_PixelFormat_get(cam)),
    "device record": (m.TransportLayerDevice_DeviceID_get, tl_device),
    "device record node": (m.IString_GetValue, m.TransportLayerDevice_DeviceID_get(tl_device)),
    "device record enumeration": (m.IEnumerationT_DeviceTypeEnum_GetValue,
                                  m.TransportLayerDevice_DeviceType_get(tl_device)),
    "stream record": (m.TransportLayerStream_StreamID_get, tl_stream),
    "stream record enumeration": (m.IEnumerationT_StreamBufferHandlingModeEnum_GetValue,
                                  m.TransportLayerStream_StreamBufferHandlingMode_get(tl_stream)),
}
print(outcome_of(kept["camera feature"]), outcome_of(kept["device record enumeration"]),
      m.CORVANTIS_ERR_INVALID_HANDLE, m.GENICAM_ERR_ACCESS)
# released while its handles are held: the objects stay as long as the handles do
sim.ForceReleaseSystem()
before = {name: outcome_of(entry) for name, entry in kept.items()}
raw_before = {name: outcome_of(entry) for name, entry in raw_kept.items()}
lent = lambda: [int(m.TransportLayerDevice_DeviceID_get(tl_device).this),
                int(m.TransportLayerSystem_TLID_get(tl_system).this)]
lent_before = lent()
del system, iface, cam, cams, ifaces
gc.collect()
# the raw proxies hold their handles: the objects answer as they did
raw_after = {name: outcome_of(entry) for name, entry in raw_kept.items()}
del raw_system, raw_iface, raw_cam, raw_kept
gc.collect()
for _ in range(3):  # new systems, cameras and maps; none takes the old addresses
    s = m.System_GetInstance()
    cl = m._SWIG_SysPtr_GetCameras(s)
    c = m.CameraList_GetByIndex(cl, 0)
    m.CameraList_Clear(cl)
    m._SWIG_CamPtr_Init(c)
    m.TransportLayerDevice_DeviceID_get(m._SWIG_CamPtr_TLDevice_get(c))
    m._SWIG_CamPtr_DeInit(c)
    del c
    m._SWIG_SysPtr_ReleaseInstance(s)
# what the freed objects lend out now is their stand-ins'
print(*[a != b for a, b in zip(lent_before, lent())])
for name, entry in kept.items():
    print("%s: %s, %s" % (name, before[name], outcome_of(entry)))
for name, outcome in raw_before.items():
    print("%s: %s, %s" % (name, outcome, raw_after[name]))
""")
    live_feature, live_enumeration, released, access = lines[0].split()
    assert live_feature == live_enumeration == "value"
    want = {
        "system": released, "system level": "value", "system release": released, "system map": released,
        "system record": "value", "system record node": access, "system record enumeration": access,
        "system record enumeration as node": access, "interface": released, "interface valid": "value",
        "interface record": "value", "stream record": "value",
        "interface record node": access, "interface record enumeration": access, "camera": released,
        "camera as base": released, "camera valid": "value", "camera feature of the object": access,
        "camera feature": access, "camera enumeration feature": access,
        "camera enumeration feature as node": access, "device record": "value", "device record node": access,
        "device record enumeration": access, "stream record enumeration": access,
    }
    assert lines[1] == "True True"
    got = dict(line.split(": ") for line in lines[2:])
    assert got == {name: "%s, %s" % (w, w) for name, w in want.items()}


def rss_growth_per_cycle(body, cycles, warmup):
    """Bytes the process grows by per cycle of body (after warmup cycles)."""
    lines = run("""
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096

def cycle():
%s

for _ in range(%d):
    cycle()
gc.collect()
start = rss()
for _ in range(%d):
    cycle()
gc.collect()
print((rss() - start) / %d)
""" % ("\n".join("    " + line for line in body.strip().split("\n")), warmup, cycles, cycles), timeout=600, env=growth_env())
    return float(lines[-1])


def test_init_deinit_cycles_do_not_grow_the_process():
    growth = rss_growth_per_cycle("""
global cam, system
if "cam" not in globals():
    system = m.System_GetInstance()
    cam = first_camera(system)
m._SWIG_CamPtr_Init(cam)
node = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Width")
m.IInteger_GetValue(sim.AsInteger(node))
m._SWIG_CamPtr_DeInit(cam)
""", cycles=120, warmup=20)
    assert growth < 64 * 1024, growth  # a map of the camera is 5 MB


@pytest.mark.parametrize("end", ["drop", "delete", "destroy"])
def test_node_maps_made_in_python_do_not_grow_the_process(end):
    growth = rss_growth_per_cycle("""
nm = python_map()
m.NodeMap_GetNode(nm, "Width")
if %r == "delete":
    m.delete_NodeMap(nm)
elif %r == "destroy":
    m.NodeMap_Destroy(nm)
try:
    m.NodeMap_LoadXMLFromString(m.new_NodeMap(), XML.replace("</RegisterDescription>", "<Integer Name='Width'/></RegisterDescription>"))
except E:
    pass
""" % (end, end), cycles=1000, warmup=100)
    assert growth < 4 * 1024, growth


def test_system_cycles_do_not_grow_the_process():
    growth = rss_growth_per_cycle("""
system = m.System_GetInstance()
cams, ifaces = m._SWIG_SysPtr_GetCameras(system), m._SWIG_SysPtr_GetInterfaces(system)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m.InterfaceList_Clear(ifaces)
m._SWIG_CamPtr_Init(cam)
m.IInteger_GetValue(m._SWIG_CamPtr_Width_get(cam))
m.IEnumerationT_DeviceTypeEnum_GetValue(m.TransportLayerDevice_DeviceType_get(m._SWIG_CamPtr_TLDevice_get(cam)))
m.IString_GetValue(m.TransportLayerSystem_TLID_get(m._SWIG_SysPtr_TLSystem_get(system)))
m._SWIG_CamPtr_DeInit(cam)
del cam
m._SWIG_SysPtr_ReleaseInstance(system)
""", cycles=100, warmup=10)
    assert growth < 8 * 1024, growth  # the system, its interfaces and a camera took 500 kB and more


def test_cycles_under_an_address_space_limit():
    # A camera map takes about 1.4 MB of address space and a standalone map 20 kB; both go
    # back to the system when the map ends. Under a limit of 600 MB above what the
    # interpreter takes (room for about 400 camera maps that kept their range), a thousand
    # camera cycles and thirty thousand maps succeed, and the process ends about where it
    # started.
    if os.environ.get("PYCORV_SANITIZE"):
        pytest.skip("the sanitizer runtime reserves address space beyond any such limit")
    lines = run_python_lines("""
import resource
def vsz():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[0]) * 4096
import PyCorv
start = vsz()
limit = start + (600 << 20)
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
""" + PRELUDE + """
system = m.System_GetInstance()
cam = first_camera(system)
for i in range(1000):
    m._SWIG_CamPtr_Init(cam)
    width = m._SWIG_CamPtr_Width_get(cam)
    m.IInteger_GetValue(width)
    if i % 100 == 0:
        nm = m._SWIG_CamPtr_GetNodeMap(cam)  # a stale map proxy alive across later cycles
    m._SWIG_CamPtr_DeInit(cam)
try:
    m.IInteger_GetValue(width)  # kept from the last cycle: refused, never read
except E as e:
    print(e.errorcode)
for i in range(30000):
    nm = python_map()
    m.NodeMap_GetNode(nm, "Width")
    del nm
gc.collect()
print((vsz() - start) >> 20 < 200)
""", timeout=600)
    assert lines == ["-2006", "True"]


# The last call of a thread that then waits on a queue, and how it ended. Each checks a
# proxy of node-model memory (a node or node map of the camera) before it ends.
LAST_CALLS = {
    "no variant fits": ("m.IInteger_SetValue(m._SWIG_CamPtr_Width_get(cam), 640.0)", "NotImplementedError"),
    "argument of the wrong type": ("m.IInteger_ImposeMin(width, 'x')", "TypeError"),
    "Python exception in a conversion": ("m.INodeMap_GetNode(nm, '\\udcff')", "UnicodeEncodeError"),
    "NotImplemented": ("m.CNodeMapPtr___eq__(nm_pointer, width)", "NotImplementedType"),
    "SDK error": ("m.IInteger_SetValue(width, -5)", "CorvantisException"),
    "result": ("m.IInteger_GetValue(width)", "int"),
}


@pytest.mark.parametrize("last", list(LAST_CALLS))
def test_a_thread_idle_after_any_call_keeps_no_memory_of_later_teardowns(last):
    # A thread that checked a proxy and left the SDK, whichever way, holds up nothing: the
    # camera's maps ended by later DeInits go back while it waits (a camera map is 5 MB).
    call, outcome = LAST_CALLS[last]
    lines = run("""
import queue, threading
system = m.System_GetInstance()
cam = first_camera(system)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
width = sim.AsInteger(m.INodeMap_GetNode(nm, "Width"))
nm_pointer = m.new_CNodeMapPtr(nm)
jobs, outcomes = queue.Queue(), queue.Queue()


def idle():
    job = jobs.get()
    try:
        outcomes.put(type(job()).__name__)
    except Exception as e:
        outcomes.put(type(e).__name__)
    jobs.get()  # waits here, outside the SDK, until the end


def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


t = threading.Thread(target=idle)
t.start()
jobs.put(lambda: %s)
print(outcomes.get(timeout=60))
for _ in range(20):
    m._SWIG_CamPtr_DeInit(cam)
    m._SWIG_CamPtr_Init(cam)
gc.collect()
start = rss()
for _ in range(150):
    m._SWIG_CamPtr_DeInit(cam)
    m._SWIG_CamPtr_Init(cam)
gc.collect()
print((rss() - start) / 150)
jobs.put(None)
t.join(60)
print(t.is_alive())
""" % call, timeout=600, env=growth_env())
    assert lines[0] == outcome, lines
    assert lines[2] == "False", lines
    assert float(lines[1]) < 64 * 1024, lines  # each kept map would add 5 MB


def test_a_forked_child_keeps_no_memory_for_the_threads_it_left_behind():
    # A parent thread waits inside the SDK (an image that never comes) when the process
    # forks. In the child that thread does not exist: the camera maps the child ends go
    # back all the same, instead of waiting for it to move on.
    lines = run(CHILD_WAIT_UNTIL + """
import os, threading
system = m.System_GetInstance()
sim.AddCamera("CV-SIM-M13", "950001", "GEV")
cams = m._SWIG_SysPtr_GetCameras(system)
waiting = m.CameraList_GetBySerial(cams, "950001")
cam = first_camera(system)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(waiting)
for name, value in [("TriggerSelector", "FrameStart"), ("TriggerSource", "Software"), ("TriggerMode", "On")]:
    m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(waiting), name)), value)
m._SWIG_CamPtr_BeginAcquisition(waiting)
m._SWIG_CamPtr_Init(cam)
tid = []


def wait_for_an_image():
    tid.append(threading.get_native_id())
    try:
        m._SWIG_CamPtr_GetNextImage(waiting, 60000)
    except E:
        pass


def asleep():
    with open("/proc/self/task/%d/stat" % tid[0]) as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "S"


t = threading.Thread(target=wait_for_an_image, daemon=True)
t.start()
assert wait_until(lambda: tid and asleep())
pid = os.fork()
if pid == 0:
    def rss():
        with open("/proc/self/statm") as f:
            return int(f.read().split()[1]) * 4096
    for _ in range(10):
        m._SWIG_CamPtr_DeInit(cam)
        m._SWIG_CamPtr_Init(cam)
    start = rss()
    for _ in range(100):
        m._SWIG_CamPtr_DeInit(cam)
        m._SWIG_CamPtr_Init(cam)
    os.write(1, b"%d\\n" % ((rss() - start) // 100))
    os._exit(0)
_, status = os.waitpid(pid, 0)
print(status)
m._SWIG_CamPtr_EndAcquisition(waiting)
t.join(60)
print(t.is_alive())
""", timeout=300, env=growth_env())
    assert lines[1] == "0" and lines[2] == "False", lines
    assert int(lines[0]) < 64 * 1024, lines  # each kept map would add 5 MB
