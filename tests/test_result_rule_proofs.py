"""Every rule of the census proved where it is named.

The census (tools/result_rules.py) names one rule for each result the wrapper converts
without ownership.  Here every site of the small rules (handle kept, owner kept and
cleared on destroy, lent for a handler call, nothing reachable through it) has a case,
keyed by the site's function: the case makes the owner, takes the result through that
very function, uses it while the owner lives, ends the owner the ordinary way (drops it,
destroys it, returns from the call) and uses the result again.  It answers as before, or
raises its rule's clear error: never a crash, never a read of freed memory (under `make
check-sanitize` the children run under the memory checker, which they inherit).  The
released-object check has thousands of sites: one case for each kind of object it covers,
through a site of that kind.  A site with no case fails, and so does a case whose site is
gone.  The cases run in a few child interpreters; one that dies names the case it ran."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

import pytest

from conftest import BUILD_DIR, CHILD_KEPT_LOG_EVENT, ROOT
from nodemodel_helpers import NODES_XML_PATH

sys.path.insert(0, os.path.join(ROOT, "tools"))
import result_rules  # noqa: E402

HANDLE, OWNER, LENT, NOTHING, RELEASED = (result_rules.HANDLE, result_rules.OWNER, result_rules.LENT,
                                          result_rules.NOTHING, result_rules.RELEASED)
WRAPPER = os.path.join(BUILD_DIR, "generated", "PyCorv_wrap.cxx")

# ---- the small rules: one case per site, keyed by its function ------------------------
# site -> (rule, proof, arguments of the proof)
SMALL = {}
for _short, _kind in (("ImgPtr", "image"), ("CamPtr", "camera"), ("IFacePtr", "interface"),
                      ("SysPtr", "system"), ("LogPtr", "log")):
    for _take in ("get", "__deref__"):
        SMALL["_SWIG_%s_%s" % (_short, _take)] = (HANDLE, "handle", [_kind])
SMALL["SwigDirector_CameraList::Append"] = (LENT, "lent list", [])
for _option in ("PNG", "PPM", "PGM", "TIFF", "JPEG", "JPG2", "BMP", "AVI", "MJPG", "H264"):
    SMALL["%sOption_reserved_get" % _option] = (OWNER, "reserved words", ["%sOption" % _option])
# (the variant's prototype, checked against the dispatcher's list; its arguments; the text)
SMALL.update({
    "gcstring_append__SWIG_0": (OWNER, "string", ["append(Corvantis::GenICam::gcstring const &)", "string", "op"]),
    "gcstring_append__SWIG_1": (OWNER, "string", ["append(size_t,char)", "count char", "oxxx"]),
    "gcstring_assign__SWIG_0": (OWNER, "string", ["assign(Corvantis::GenICam::gcstring const &)", "string", "p"]),
    "gcstring_assign__SWIG_1": (OWNER, "string", ["assign(size_t,char)", "count char", "xxx"]),
    "gcstring_assign__SWIG_2": (OWNER, "string", ["assign(char const *)", "text", "qrst"]),
    "gcstring_assign__SWIG_3": (OWNER, "string", ["assign(char const *,size_t)", "text count", "qr"]),
})
for _member in ("rect", "circle", "rotatedRect"):
    SMALL["InferenceBoundingBox_%s_get" % _member] = (OWNER, "shape", [_member])
for _vector in ("node_vector", "value_vector"):
    for _which in ("at", "back", "front"):
        SMALL["%s_%s__SWIG_0" % (_vector, _which)] = (NOTHING, "element place", [_vector, _which])
SMALL.update({
    "NodeMap_GetNodeMapHandle": (NOTHING, "untyped", ["node map"]),
    "CFeatureBag_GetFeatureBagHandle": (NOTHING, "untyped", ["feature bag"]),
    "_SWIG_ImgPtr_GetPrivateData": (NOTHING, "untyped", ["image"]),
    "IImage_GetPrivateData": (NOTHING, "untyped", ["raw image"]),
    # (no function of the module makes a Corvantis::Image, the class it is called on)
    "Image_GetPrivateData": (NOTHING, "no object", ["Image_GetPrivateData"]),
    # (the dispatcher gives every call that fits to the variant before, the pixel array)
    "_SWIG_ImgPtr_GetData__SWIG_0": (NOTHING, "shadowed", ["image"]),
    "IImage_GetData__SWIG_0": (NOTHING, "shadowed", ["raw image"]),
    "EatComments": (NOTHING, "stream", ["EatComments"]),
    "__rshift__": (NOTHING, "stream", ["__rshift__"]),
    "__lshift__": (NOTHING, "stream", ["__lshift__"]),
})

# ---- the released-object check: one case per kind of object ---------------------------
# kind -> (the sites it goes through, proof, arguments).  The kinds are those of the
# results of the check's types (result_rules.page_kind), the raw targets of the system,
# interface and camera handles among them: their objects are checked too.
RELEASED_CASES = {
    "IInteger": (["_SWIG_CamPtr_Width_get"], "camera feature", []),
    "IFloat": (["_SWIG_CamPtr_ExposureTime_get"], "camera feature", []),
    "IBoolean": (["_SWIG_CamPtr_LUTEnable_get"], "camera feature", []),
    "ICommand": (["_SWIG_CamPtr_TriggerSoftware_get"], "camera feature", []),
    "IString": (["_SWIG_CamPtr_DeviceUserID_get"], "camera feature", []),
    "IRegister": (["_SWIG_CamPtr_LUTValueAll_get"], "camera feature", []),
    "IEnumerationT": (["_SWIG_CamPtr_PixelFormat_get"], "camera feature", []),
    "INode": (["INodeMap_GetNode", "INodeMap_GetNodes", "SwigDirector_NodeCallback::CallbackFunction"], "node", []),
    "IValue": (["CValuePtr___deref__", "ICategory_GetFeatures"], "node", []),
    "IBase": (["CBasePtr___deref__"], "node", []),
    "ICategory": (["CCategoryPtr___deref__"], "node", []),
    "IEnumeration": (["CEnumerationPtr___deref__"], "node", []),
    "IEnumEntry": (["IEnumeration_GetEntryByName"], "node", []),
    "ISelector": (["CSelectorPtr___deref__"], "node", []),
    "INodeMap": (["INode_GetNodeMap"], "node", []),
    "INodeMapDyn": (["CNodeMapDynPtr___deref__"], "node", []),
    "IDeviceInfo": (["CDeviceInfoPtr___deref__"], "node", []),
    "ChunkData": (["_SWIG_ImgPtr_GetChunkData"], "chunk data", []),
    "TransportLayerSystem": (["_SWIG_SysPtr_TLSystem_get"], "record", []),
    "TransportLayerInterface": (["_SWIG_IFacePtr_TLInterface_get"], "record", []),
    "TransportLayerDevice": (["ICameraBase_TLDevice_get"], "record", []),
    "TransportLayerStream": (["ICameraBase_TLStream_get"], "record", []),
    "ISystem": (["_SWIG_SysPtr_get"], "device object", []),
    "IInterface": (["_SWIG_IFacePtr_get"], "device object", []),
    "Camera": (["_SWIG_CamPtr_get"], "device object", []),
}

CHILD = (r'''
import gc, json, sys
import numpy as np
import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

E = m.CorvantisException
XML = open(%r).read()

def outcome(call):
    """What a use of a result gives: "= value", "E<code>" or "<Exception>: <text>"."""
    try:
        r = call()
    except E as e:
        return "E%%d" %% e.errorcode
    except Exception as e:
        return "%%s: %%s" %% (type(e).__name__, str(e).split("\n")[0])
    if isinstance(r, np.ndarray):
        return "= array %%r" %% (r.tolist(),)
    return "= %%r" %% (r,)

def churn():
    """The memory of whatever was freed is taken and written again."""
    return [bytearray(b"x" * 96) for i in range(3000)] + [np.ones((48, 64), np.uint8) for i in range(20)]

def fresh_system():
    sim.ForceReleaseSystem()
    gc.collect()
    return PyCorv.System.GetInstance()

def first_camera(system):
    cams = system.GetCameras()
    cam = cams.GetByIndex(0)
    cams.Clear()
    return cam

def made_image():
    return PyCorv.Image.Create(8, 2, 0, 0, PyCorv.PixelFormat_Mono8, np.arange(16, dtype=np.uint8))

''' + CHILD_KEPT_LOG_EVENT + r'''
def python_map():
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, XML)
    return nm

# ---- handle kept ------------------------------------------------------------------------
HANDLES = {
    # kind: (make a handle, read its raw target, the handle's destroy function)
    "image": (made_image, lambda r: (m.IImage_GetWidth(r), m.IImage_GetNDArray(r).tolist()), m.delete_ImagePtr),
    "camera": (lambda: first_camera(PyCorv.System.GetInstance()), lambda r: m.CameraBase_GetUniqueID(r),
               m.delete_CameraPtr),
    "interface": (lambda: PyCorv.System.GetInstance().GetInterfaces().GetByIndex(0),
                  lambda r: m.IString_GetValue(m.TransportLayerInterface_InterfaceID_get(m.IInterface_TLInterface_get(r))),
                  m.delete_InterfacePtr),
    "system": (PyCorv.System.GetInstance, lambda r: (m.ISystem_GetLibraryVersion(r).major,
                                                    m.CameraList_GetSize(m.ISystem_GetCameras(r))),
               m.delete_SystemPtr),
    "log": (lambda: kept_log_event()[0], lambda r: (m.LoggingEventData_GetLogMessage(r),
                                                  m.LoggingEventData_GetPriority(r)),
            m.delete_LoggingEventDataPtr),
}

def proof_handle(site, kind):
    """The raw target answers as its handle did while the handle lives, and after the
    program dropped the handle (the raw proxy keeps it); the handle destroyed explicitly
    takes its raw proxies along."""
    make, read, destroy = HANDLES[kind]
    take = getattr(m, site)
    fresh_system()
    handle = make()
    raw = take(handle)
    out = {"live": outcome(lambda: read(raw))}
    del handle
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: read(raw))
    if kind == "log":
        # the handle a handler kept, read after its call; a raw record taken inside the
        # call, kept past it with no handle
        handle, inside = kept_log_event(take)
        out["handle"] = outcome(lambda: (m._SWIG_LogPtr_GetLogMessage(handle), m._SWIG_LogPtr_GetPriority(handle)))
        del handle
        junk = churn()
        out["taken in the call"] = outcome(lambda: read(inside))
    handle = make()
    other = take(handle)
    destroy(handle)
    junk = churn()
    out["destroyed"] = outcome(lambda: read(other))
    return out

# ---- lent for a handler call ------------------------------------------------------------
def proof_lent_list(site):
    """The list an Append override is given answers during the call, and fails as a
    proxy of no object once the call returned, before and after the caller's list ended."""
    kept, during = [], []
    class Keeps(PyCorv.CameraList):
        def Append(self, otherList):
            during.append(outcome(lambda: m.CameraList_GetSize(otherList)))
            kept.append(otherList)
    system = fresh_system()
    other = system.GetCameras()
    m.ICameraList_Append(Keeps(), other)
    out = {"live": during[0], "ended": outcome(lambda: m.CameraList_GetSize(kept[0]))}
    del other
    junk = churn()
    out["owner ended"] = outcome(lambda: m.CameraList_GetSize(kept[0]))
    return out

# ---- owner kept, cleared on destroy -----------------------------------------------------
def owner_proof(make, take, read, destroy):
    """The borrowed result answers while its owner lives, and as before once the program
    dropped the owner's proxy (it keeps the owner); the owner destroyed explicitly clears it."""
    owner = make()
    result = take(owner)
    out = {"live": outcome(lambda: read(result))}
    del owner
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: read(result))
    owner = make()
    other = take(owner)
    destroy(owner)
    junk = churn()
    out["destroyed"] = outcome(lambda: read(other))
    return out

def proof_reserved_words(site, record):
    new, setter = getattr(m, "new_" + record), getattr(m, record + "_reserved_set")
    # (the words are copied into a fresh record: read through, as the setter reads them)
    return owner_proof(new, getattr(m, site), lambda words: setter(new(), words), getattr(m, "delete_" + record))

STRING_CALLS = {
    "string": lambda f, s: f(s, m.new_gcstring("p")),
    "count char": lambda f, s: f(s, 3, "x"),
    "text": lambda f, s: f(s, "qrst"),
    "text count": lambda f, s: f(s, "qrst", 2),
}

def proof_string(site, prototype, call, text):
    dispatcher = getattr(m, site.split("__SWIG_")[0])
    return owner_proof(lambda: m.new_gcstring("o"), lambda s: STRING_CALLS[call](dispatcher, s), m.gcstring_c_str,
                       m.delete_gcstring)

SHAPES = {"rect": "InferenceBoxRect_topLeftXCoord", "circle": "InferenceBoxCircle_radius",
          "rotatedRect": "InferenceBoxRotatedRect_rotationAngle"}

def proof_shape(site, member):
    field = SHAPES[member]
    def make():
        box = m.new_InferenceBoundingBox()
        getattr(m, field + "_set")(getattr(m, site)(box), -45)
        return box
    return owner_proof(make, getattr(m, site), getattr(m, field + "_get"), m.delete_InferenceBoundingBox)

# ---- nothing reachable through it -------------------------------------------------------
def typed_uses(result):
    """What functions that read through a typed argument make of the result."""
    return [outcome(lambda: m.INode_GetName(result)), outcome(lambda: m.gcstring_c_str(result)),
            outcome(lambda: m.IImage_GetWidth(result))]

def proof_element_place(site, vector, which):
    """An element place: no function takes its type, while the list lives and after."""
    v = getattr(m, "new_" + vector)()
    getattr(m, vector + "_push_back")(v, None)
    f = getattr(m, "%%s_%%s" %% (vector, which))
    place = f(v, 0) if which == "at" else f(v)
    out = {"type": type(place).__name__, "live": typed_uses(place),
           "push back": outcome(lambda: getattr(m, vector + "_push_back")(getattr(m, "new_" + vector)(), place))}
    getattr(m, "delete_" + vector)(v)
    junk = churn()
    out["ended"] = typed_uses(place)
    return out

UNTYPED = {
    # what: (make the owner, take the result, end the owner)
    "node map": (python_map, m.NodeMap_GetNodeMapHandle, m.delete_NodeMap),
    "feature bag": (sim.NewFeatureBag, m.CFeatureBag_GetFeatureBagHandle, m.delete_CFeatureBag),
    "image": (made_image, m._SWIG_ImgPtr_GetPrivateData, m.delete_ImagePtr),
    "raw image": (lambda: made_image().get(), m.IImage_GetPrivateData, lambda raw: None),
}

def proof_untyped(site, what):
    """An untyped result: no function that takes a type reads through it, while its owner
    lives and after (an untyped parameter takes every proxy's address alike)."""
    make, take, end = UNTYPED[what]
    owner = make()
    result = take(owner)
    out = {"type": type(result).__name__, "live": typed_uses(result)}
    end(owner)
    del owner
    gc.collect()
    junk = churn()
    out["ended"] = typed_uses(result)
    return out

def proof_no_object(site, function):
    """A function of a class no function of the module makes: whatever it is given, no
    object of its class, so no result."""
    image = made_image()
    return {"ended": [outcome(lambda: getattr(m, function)(arg)) for arg in (image, image.get(), None)]}

SHADOWED = {"image": (made_image, m._SWIG_ImgPtr_GetData), "raw image": (lambda: made_image().get(), m.IImage_GetData)}

def proof_shadowed(site, what):
    """A variant whose dispatcher gives every call that fits to the variant before it: the
    call gives the pixels as an array the caller owns, also once the image is gone."""
    make, dispatcher = SHADOWED[what]
    owner = make()
    result = dispatcher(owner)
    out = {"type": type(result).__name__, "live": outcome(lambda: result.tolist())}
    del owner
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: result.tolist())
    return out

def proof_stream(site, function):
    """A stream result is the stream given, given back."""
    bag = sim.NewFeatureBag()
    if function == "__lshift__":
        stream = sim.NewOutputStream()
        result = m.__lshift__(stream, bag)
        read = sim.OutputText
    else:
        stream = sim.NewInputStream("# a comment\n")
        result = m.EatComments(stream) if function == "EatComments" else m.__rshift__(stream, bag)
        read = sim.RemainingText
    m.delete_CFeatureBag(bag)
    junk = churn()
    return {"same": int(result) == int(stream), "ended": outcome(lambda: type(read(result)).__name__)}

# ---- the SDK's released-object check ----------------------------------------------------
FEATURE_READS = {"ICommand": m.INode_GetName}

def proof_camera_feature(kind, site):
    """A camera feature answers while the camera lives (its list cleared, nothing but its
    handle held), and raises the SDK's error once the camera was de-initialised, and after
    the system's release."""
    system = fresh_system()
    cam = first_camera(system)
    cam.Init()
    feature = getattr(m, site)(cam)
    read = FEATURE_READS.get(kind, m.IValue_ToString)
    junk = churn()
    out = {"live": outcome(lambda: read(feature))[:40]}
    cam.DeInit()
    junk = churn()
    out["ended"] = outcome(lambda: read(feature))
    del cam
    system.ReleaseInstance()
    out["released"] = outcome(lambda: read(feature))
    return out

def category(nm, name):
    return sim.AsCategory(m.INodeMap_GetNode(nm, name))

NODE_TAKES = {
    # site: take the result through it from a camera's node map, read the result
    "INodeMap_GetNode": (lambda nm: m.INodeMap_GetNode(nm, "Width"), m.INode_GetName),
    "INodeMap_GetNodes": (lambda nm: m.INodeMap_GetNodes(nm)[0], m.INode_GetName),
    "CValuePtr___deref__": (lambda nm: m.CValuePtr___deref__(m.new_CValuePtr(m.INodeMap_GetNode(nm, "Width"))),
                            m.IValue_ToString),
    "ICategory_GetFeatures": (lambda nm: m.ICategory_GetFeatures(category(nm, "ImageFormatControl"))[0],
                              m.IValue_ToString),
    "CBasePtr___deref__": (lambda nm: m.CBasePtr___deref__(m.new_CBasePtr(m.INodeMap_GetNode(nm, "Width"))),
                           m.IBase_GetAccessMode),
    "CCategoryPtr___deref__": (lambda nm: m.CCategoryPtr___deref__(m.new_CCategoryPtr(m.INodeMap_GetNode(nm, "Root"))),
                               lambda c: len(m.ICategory_GetFeatures(c))),
    "CEnumerationPtr___deref__": (lambda nm: m.CEnumerationPtr___deref__(
                                      m.new_CEnumerationPtr(m.INodeMap_GetNode(nm, "PixelFormat"))),
                                  m.IEnumeration_GetIntValue),
    "IEnumeration_GetEntryByName": (lambda nm: m.IEnumeration_GetEntryByName(
                                        sim.AsEnumeration(m.INodeMap_GetNode(nm, "PixelFormat")), "Mono8"),
                                    m.IEnumEntry_GetSymbolic),
    "CSelectorPtr___deref__": (lambda nm: m.CSelectorPtr___deref__(m.new_CSelectorPtr(m.INodeMap_GetNode(nm, "Width"))),
                               m.ISelector_IsSelector),
    "INode_GetNodeMap": (lambda nm: m.INode_GetNodeMap(m.INodeMap_GetNode(nm, "Width")), m.INodeMap_GetNumNodes),
    "CNodeMapDynPtr___deref__": (lambda nm: m.CNodeMapDynPtr___deref__(m.new_CNodeMapDynPtr(nm)),
                                 m.INodeMap_GetNumNodes),
}

def proof_node(kind, site):
    """A node's proxy answers while its camera is initialised and its map lives (the map's
    proxies dropped), and raises the SDK's error once the camera was de-initialised; one of
    a NodeMap made in Python, once that was destroyed."""
    if site == "CDeviceInfoPtr___deref__":
        return python_map_proof(lambda nm: m.CDeviceInfoPtr___deref__(m.new_CDeviceInfoPtr(nm)),
                                m.IDeviceInfo_GetModelName)
    if site == "SwigDirector_NodeCallback::CallbackFunction":
        return proof_node_callback()
    take, read = NODE_TAKES[site]
    system = fresh_system()
    cam = first_camera(system)
    cam.Init()
    result = take(m._SWIG_CamPtr_GetNodeMap(cam))
    gc.collect()
    junk = churn()
    out = {"live": outcome(lambda: read(result))}
    cam.DeInit()
    junk = churn()
    out["ended"] = outcome(lambda: read(result))
    return out

def python_map_proof(take, read):
    nm = python_map()
    result = take(nm)
    out = {"live": outcome(lambda: read(result))}
    m.delete_NodeMap(nm)
    junk = churn()
    out["ended"] = outcome(lambda: read(result))
    return out

def proof_node_callback():
    """The node a node callback is given, kept past the call: it answers while its map
    lives, and raises the SDK's error once the map was destroyed."""
    kept = []
    class Keeps(PyCorv.NodeCallback):
        def CallbackFunction(self, node):
            kept.append(node)
    nm = python_map()
    assert sim.ConnectMemoryPort(nm, 256)
    keeps = Keeps()
    m.RegisterNodeCallback(m.NodeMap_GetNode(nm, "Width"), keeps)
    m.IValue_FromString(sim.AsValue(m.NodeMap_GetNode(nm, "Width")), "32")
    out = {"live": outcome(lambda: m.INode_GetName(kept[0]))}
    m.delete_NodeMap(nm)
    junk = churn()
    out["ended"] = outcome(lambda: m.INode_GetName(kept[0]))
    return out

def proof_chunk_data(kind, site):
    """An image's chunk data answers while the image lives, and raises the SDK's error once
    the program dropped the image."""
    image = made_image()
    chunks = m.new_ChunkData()
    sim.SetImageChunks(image, chunks)
    m.delete_ChunkData(chunks)
    result = getattr(m, site)(image)
    out = {"live": outcome(lambda: m.ChunkData_GetFrameID(result))}
    del image
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: m.ChunkData_GetFrameID(result))
    return out

RECORDS = {
    # site: (take the record through it from the system, an interface or a camera; a node it holds)
    "_SWIG_SysPtr_TLSystem_get": (lambda s, i, c: m._SWIG_SysPtr_TLSystem_get(s), m.TransportLayerSystem_TLID_get),
    "_SWIG_IFacePtr_TLInterface_get": (lambda s, i, c: m._SWIG_IFacePtr_TLInterface_get(i),
                                       m.TransportLayerInterface_InterfaceID_get),
    "ICameraBase_TLDevice_get": (lambda s, i, c: m.ICameraBase_TLDevice_get(c.get()),
                                 m.TransportLayerDevice_DeviceID_get),
    "ICameraBase_TLStream_get": (lambda s, i, c: m.ICameraBase_TLStream_get(c.get()),
                                 m.TransportLayerStream_StreamID_get),
}

def proof_record(kind, site):
    """A transport-layer record answers while its object lives, and once the system was
    released and the handles went, its nodes raise the SDK's error."""
    take, node = RECORDS[site]
    system = fresh_system()
    iface = system.GetInterfaces().GetByIndex(0)
    cam = first_camera(system)
    record = take(system, iface, cam)
    out = {"live": outcome(lambda: len(m.IString_GetValue(node(record))) > 0)}
    del iface, cam
    system.ReleaseInstance()
    del system
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: m.IString_GetValue(node(record)))
    return out

DEVICE_OBJECTS = {"ISystem": m.ISystem_GetTLNodeMap, "IInterface": m.IInterface_GetTLNodeMap,
                  "Camera": m.ICameraBase_GetTLDeviceNodeMap}

def proof_device_object(kind, site):
    """The system, interface or camera object a handle lends answers while the system
    lives, and raises the SDK's error once the system was released under it."""
    system = fresh_system()
    owner = {"ISystem": lambda: system, "IInterface": lambda: system.GetInterfaces().GetByIndex(0),
             "Camera": lambda: first_camera(system)}[kind]()
    raw = getattr(m, site)(owner)
    read = DEVICE_OBJECTS[kind]
    out = {"live": outcome(lambda: m.INodeMap_GetNumNodes(read(raw)) > 0)}
    sim.ForceReleaseSystem()
    del owner, system
    gc.collect()
    junk = churn()
    out["ended"] = outcome(lambda: read(raw))
    return out

for line in sys.stdin:
    key, proof, args = json.loads(line)
    print("case", json.dumps(key), flush=True)
    result = globals()["proof_" + proof.replace(" ", "_")](*args)
    gc.collect()
    print("done", json.dumps([key, result]), flush=True)
print("end", flush=True)
''') % NODES_XML_PATH


def run_batch(batch):
    """Runs the cases [key, proof, args] of batch in a child; a child that dies names the
    case it ran, and the next child goes on after it.  Returns {key: result} and the cases
    that ended a child, with how."""
    results, died = {}, []
    while batch:
        p = subprocess.run([sys.executable, "-c", CHILD], input="".join(json.dumps(c) + "\n" for c in batch),
                           capture_output=True, text=True, timeout=300)
        running = None
        for line in p.stdout.splitlines():
            word, _, rest = line.partition(" ")
            if word == "case":
                running = json.loads(rest)
            elif word == "done":
                key, result = json.loads(rest)
                results[key] = result
                running = None
        if p.returncode == 0 and running is None:
            break
        died.append((running, p.returncode, p.stderr.strip().splitlines()[-12:]))
        keys = [c[0] for c in batch]
        batch = batch[keys.index(running) + 1:] if running in keys else []
    return results, died


def run_cases(cases, children=3):
    """Runs the cases in a few children side by side."""
    with concurrent.futures.ThreadPoolExecutor(children) as pool:
        runs = list(pool.map(run_batch, [cases[i::children] for i in range(children)]))
    return {k: v for results, died in runs for k, v in results.items()}, [d for results, died in runs for d in died]


@pytest.fixture(scope="module")
def sites():
    with open(WRAPPER, encoding="utf-8") as f:
        cxx = f.read()
    return cxx, result_rules.classify(cxx)


def dispatcher_variants(cxx, name):
    """The variants an overloaded function's dispatcher tries, in order: (the text of the
    test, the variant it calls), and its list of prototypes."""
    start = cxx.index("SWIGINTERN PyObject *_wrap_%s(PyObject *self, PyObject *args) {" % name)
    body = cxx[start:cxx.index("\n}\n", start)]
    variants = [(re.sub(r"\s+", " ", m.group(1)), m.group(2)) for m in re.finditer(
        r"if \(argc == \d+\) \{(.*?)return _wrap_(%s__SWIG_\d+)\(" % re.escape(name), body, re.S)]
    prototypes = re.findall(r'"    (.*)\\n"', body)
    return variants, prototypes


def small_sites(sites):
    return {s.function: s.rule for s in sites if s.rule in (HANDLE, OWNER, LENT, NOTHING)}


def test_every_site_of_the_small_rules_has_its_case_and_every_case_its_site(sites):
    cxx, sites = sites
    census = small_sites(sites)
    # one site per function: the function keys the table
    assert len(census) == len([s for s in sites if s.rule in (HANDLE, OWNER, LENT, NOTHING)])
    assert sorted(set(census) - set(SMALL)) == [], "sites with no case"
    assert sorted(set(SMALL) - set(census)) == [], "cases whose site is gone"
    assert {site: SMALL[site][0] for site in census} == census, "a case proves another rule than the census names"
    counts = {}
    for rule in census.values():
        counts[rule] = counts.get(rule, 0) + 1
    print("\nsmall-rule sites and cases:", counts)


def test_every_kind_the_released_check_covers_has_its_case(sites):
    cxx, sites = sites
    kinds = {}
    for s in sites:
        kind = result_rules.page_kind(s.type)
        if kind and s.rule in (RELEASED, HANDLE):
            kinds.setdefault(kind, set()).add((s.function, s.rule))
    assert sorted(set(kinds) - set(RELEASED_CASES)) == [], "kinds with no case"
    assert sorted(set(RELEASED_CASES) - set(kinds)) == [], "cases whose kind is gone"
    for kind, (functions, proof, args) in RELEASED_CASES.items():
        # through sites of its kind, under the check (a raw target of a handle, whose kind
        # has no other site, under its handle's rule)
        rule = RELEASED if any(r == RELEASED for f, r in kinds[kind]) else HANDLE
        assert {(f, rule) for f in functions} <= kinds[kind], (kind, functions)


def test_the_cases_reach_their_sites(sites):
    """What the cases rest on, read in the wrapper: a variant of an overloaded function is
    the one its case's arguments select (its prototype, no variant before it with the same
    test), or one no call reaches (a variant before it has the same test); a function of a
    class no conversion makes is called on none."""
    cxx, sites = sites
    for site, (rule, proof, args) in SMALL.items():
        if proof == "no object":
            cls = re.search(r"""in method '" "%s" "', argument " "1"" of type '" "([\w:]+) const \*""" % site,
                            cxx).group(1)
            made = re.findall(r"NewPointerObj\([^;]*SWIGTYPE_%s\b" % re.escape("p_" + cls.replace("::", "__")), cxx)
            assert cls == "Corvantis::Image" and not made, (site, cls, made)
        if "__SWIG_" not in site:
            continue
        name, n = site.rsplit("__SWIG_", 1)
        variants, prototypes = dispatcher_variants(cxx, name)
        at = [variant for test, variant in variants].index(site)
        earlier = [test for test, variant in variants[:at]]
        if proof == "shadowed":
            assert variants[at][0] in earlier, (site, variants)
        else:
            assert variants[at][0] not in earlier, (site, variants)
        if proof == "string":
            assert prototypes[int(n)] == "Corvantis::GenICam::gcstring::" + args[0], (site, prototypes)


def case_list():
    cases = [[site, proof, [site] + args] for site, (rule, proof, args) in SMALL.items()]
    for kind, (functions, proof, args) in RELEASED_CASES.items():
        cases += [["%s via %s" % (kind, f), proof, [kind, f] + args] for f in functions]
    return cases


@pytest.fixture(scope="module")
def proofs():
    results, died = run_cases(case_list())
    assert not died, "\n".join("%s: status %s\n%s" % (running, rc, "\n".join(err)) for running, rc, err in died)
    return results


def null_object_error(text):
    return text.startswith("TypeError: in method '") and "argument 1 of type" in text or \
        text.startswith("ValueError: invalid null reference")


def test_handle_kept(proofs):
    for site, (rule, proof, args) in SMALL.items():
        if rule != HANDLE:
            continue
        got = proofs[site]
        assert got["live"].startswith("= ") and got["ended"] == got["live"], (site, got)
        assert got.get("taken in the call", got["live"]) == got.get("handle", got["live"]) == got["live"], (site, got)
        assert null_object_error(got["destroyed"]), (site, got)


def test_lent_for_a_handler_call(proofs):
    got = proofs["SwigDirector_CameraList::Append"]
    assert got["live"] == "= 1", got
    assert null_object_error(got["ended"]) and null_object_error(got["owner ended"]), got


def test_owner_kept_cleared_on_destroy(proofs):
    for site, (rule, proof, args) in SMALL.items():
        if rule != OWNER:
            continue
        got = proofs[site]
        want = {"string": "= %r" % (args[-1],), "shape": "= -45", "reserved words": "= None"}[proof]
        assert got["live"] == got["ended"] == want, (site, got)
        assert null_object_error(got["destroyed"]), (site, got)


def test_nothing_reachable_through_it(proofs):
    refused = ("TypeError: ", "NotImplementedError: ")
    for site, (rule, proof, args) in SMALL.items():
        if rule != NOTHING:
            continue
        got = proofs[site]
        if proof in ("element place", "untyped"):
            assert got["type"] in ("SwigPyObject", "NoneType"), (site, got)
            assert all(use.startswith(refused) for use in got["live"] + got["ended"]), (site, got)
            if proof == "element place":
                assert got["push back"].startswith("TypeError: "), (site, got)
        elif proof == "no object":
            assert all(use.startswith("TypeError: ") for use in got["ended"]), (site, got)
        elif proof == "shadowed":
            assert got["type"] == "ndarray" and got["ended"] == got["live"], (site, got)
        else:
            assert got == {"same": True, "ended": "= 'str'"}, (site, got)


def test_the_sdks_released_object_check(proofs):
    from PyCorv import _PyCorv as m

    # the SDK's error of an ended node map (for its nodes, its pointers and the nodes of
    # records), of a released system, interface or camera and of released chunk data
    ended = {kind: m.CORVANTIS_ERR_INVALID_HANDLE if kind in ("ISystem", "IInterface", "Camera", "ChunkData")
             else m.GENICAM_ERR_ACCESS for kind in RELEASED_CASES}
    for kind, (functions, proof, args) in RELEASED_CASES.items():
        for f in functions:
            got = proofs["%s via %s" % (kind, f)]
            assert got["live"].startswith("= "), (kind, f, got)
            assert got["ended"] == got.get("released", got["ended"]) == "E%d" % ended[kind], (kind, f, got)
