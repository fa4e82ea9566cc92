"""Every result the wrapper converts without ownership has a rule that keeps it sound.

The table is computed from the generated wrapper the build compiled
(tools/result_rules.py): one row per conversion site, classified by the result's type
and the kind of function that makes it.  A wrapper that adds a borrowed result no rule
covers fails here, and each rule that stands for a result whose target a Python program
can end is tried in a child interpreter (every site of the small rules, and each kind of
object of the SDK's check, in test_result_rule_proofs.py)."""
import os
import sys

import pytest

from conftest import BUILD_DIR, CHILD_CALL_RESULT, ROOT, run_python_lines

sys.path.insert(0, os.path.join(ROOT, "tools"))
import result_rules  # noqa: E402

WRAPPER = os.path.join(BUILD_DIR, "generated", "PyCorv_wrap.cxx")


@pytest.fixture(scope="module")
def sites():
    with open(WRAPPER, encoding="utf-8") as f:
        return result_rules.classify(f.read())


def test_every_borrowed_result_has_one_rule(sites):
    counts = result_rules.counts(sites)
    print("\nborrowed results by rule:")
    for rule, n in counts.items():
        print("%6d  %s" % (n, rule or "no rule"))
    unruled = ["line %d %s (%s) %s" % (s.line, s.function, s.kind, s.type) for s in sites if s.rule is None]
    assert not unruled, "results with no rule:\n" + "\n".join(unruled)
    # the bulk are the SDK's nodes and node maps; every rule holds some
    assert 2400 < len(sites) < 3200, counts
    assert counts[result_rules.RELEASED] > 0.9 * len(sites), counts
    assert all(counts[r] for r in result_rules.RULES), counts


def test_each_handle_gives_its_raw_target_under_one_rule(sites):
    """The get and __deref__ of every handle class, the logging record's handle among them:
    handle kept (a logging record reads as long as a handle to it lives)."""
    raw = {s.function: s.rule for s in sites
           if s.kind == "wrapper" and s.function.startswith("_SWIG_") and s.function.endswith(("_get", "___deref__"))
           and s.type in ("p_Corvantis__IImage", "p_Corvantis__Camera", "p_Corvantis__IInterface",
                          "p_Corvantis__ISystem", "p_Corvantis__LoggingEventData")}
    assert len(raw) == 10, raw
    assert set(raw.values()) == {result_rules.HANDLE}, raw
    # the director arguments: a node given to a node callback is the SDK's own
    directors = {(s.function, s.type): s.rule for s in sites if s.kind == "director"}
    assert directors[("SwigDirector_NodeCallback::CallbackFunction", "p_Corvantis__GenApi__INode")] == \
        result_rules.RELEASED


NEW_RESULT = """
SWIGINTERN PyObject *_wrap_Record_Inner(PyObject *self, PyObject *args) {
  CorvCallPin corv_call_pin;
  PyObject *resultobj = 0;
  Corvantis::Record *arg1 = (Corvantis::Record *) 0 ;
  Corvantis::Inner *result = 0 ;
  result = (Corvantis::Inner *)(arg1)->Inner();
  resultobj = SWIG_NewPointerObj(SWIG_as_voidptr(result), SWIGTYPE_p_Corvantis__Inner, 0 |  0 );
  return resultobj;
fail:
  return NULL;
}
"""


def test_a_new_borrowed_result_without_a_rule_is_found():
    """The member of a record Python owns, handed out with nothing that keeps the record:
    no rule; with the owner kept, the first rule; owned, not in the table."""
    (site,) = result_rules.classify(NEW_RESULT)
    assert site.rule is None and site.function == "Record_Inner" and site.type == "p_Corvantis__Inner"
    kept = NEW_RESULT.replace("  return resultobj;\nfail", "  %s\n  return resultobj;\nfail" % result_rules._KEEPS_OWNER)
    assert [s.rule for s in result_rules.classify(kept)] == [result_rules.OWNER]
    # a node that a list's element holds ends with its map, not with the list it is kept
    # through: the SDK's check is its rule
    node = kept.replace("p_Corvantis__Inner", "p_Corvantis__GenApi__INode")
    assert [s.rule for s in result_rules.classify(node)] == [result_rules.RELEASED]
    assert result_rules.classify(NEW_RESULT.replace("0 |  0 )", "SWIG_POINTER_OWN |  0 )")) == []


SPOT = """
import gc
import numpy as np
import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
E = m.CorvantisException
""" + CHILD_CALL_RESULT + """
def junk():
    return [bytearray(b"j" * 96) for i in range(3000)]
XML = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
       'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">'
       '<Integer Name="Int"><Value>640</Value><Min>0</Min><Max>4096</Max></Integer></RegisterDescription>')

# owner kept: the string a temporary's append lends, the reserved words of a temporary record
s = m.gcstring_append(m.new_gcstring("o" * 90), m.new_gcstring("p"))
words = m.PNGOption_reserved_get(m.new_PNGOption())
j = junk()
print("owner", outcome(lambda: m.gcstring_c_str(s)) == "returned %r" % ("o" * 90 + "p"),
      outcome(lambda: m.PNGOption_reserved_set(m.new_PNGOption(), words)))

# handle kept: the raw image of a converted temporary
raw = PyCorv.Image.Create(8, 2, 0, 0, PyCorv.PixelFormat_Mono8, np.arange(16, dtype=np.uint8)).Convert(
    PyCorv.PixelFormat_RGB8).get()
j = junk()
print("handle", outcome(lambda: (raw.GetWidth(), raw.GetNDArray()[1, 7].tolist())))

# the SDK's released-object check: nodes and pointers of a map Python destroyed, the
# transport-layer record and feature node of a camera and the chunk data of an image
# dropped with their system
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromString(nm, XML)
node = m.NodeMap_GetNode(nm, "Int")
deref = m.CIntegerPtr___deref__(m.new_CIntegerPtr(node))
system = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(system)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
record = m._SWIG_CamPtr_TLDevice_get(cam)
feature = m._SWIG_CamPtr_Width_get(cam)
image = m.Image_Create(4, 2, 0, 0, 0, np.zeros(8, np.uint8))
chunks = m._SWIG_ImgPtr_GetChunkData(image)
m.delete_NodeMap(nm)
m._SWIG_CamPtr_DeInit(cam)
del cam, cams, image
m._SWIG_SysPtr_ReleaseInstance(system)
j = junk()
print("released", outcome(lambda: m.INode_GetName(node)), outcome(lambda: m.IInteger_GetValue(deref)),
      outcome(lambda: m.IEnumerationT_DeviceTypeEnum_GetValue(m.TransportLayerDevice_DeviceType_get(record))),
      outcome(lambda: m.IInteger_GetValue(feature)), outcome(lambda: m.ChunkData_GetFrameID(chunks)))

# nothing reachable: an element place of a vector that has ended is taken by no function
v = m.new_node_vector()
m.node_vector_push_back(v, None)
place = m.node_vector_at(v, 0)
m.delete_node_vector(v)
print("nothing", type(place).__name__, outcome(lambda: m.INode_GetName(place)),
      outcome(lambda: m.node_vector_push_back(m.new_node_vector(), place)))
"""


def test_each_rule_holds_when_the_program_ends_the_target():
    lines = run_python_lines(SPOT)
    assert lines[0] == "owner True returned None", lines
    assert lines[1] == "handle returned (8, [15, 15, 15])", lines
    assert lines[2].startswith("released E") and "returned" not in lines[2] and "TypeError" not in lines[2], lines
    assert lines[3] == "nothing SwigPyObject NotImplementedError TypeError", lines
