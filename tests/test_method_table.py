"""The module's method table and type registry as a whole.

Every place the reference gives a row (an absolute row number, or "directly after
the row of ...") is one line of the tables below, so the order of the whole table
is pinned in one file rather than function by function.  The registry is read back
through its capsule in a fresh interpreter that imports the module alone.
"""
import json
import types

import pytest

from conftest import run_python
from PyCorv import _PyCorv as m
from test_feature_enums import CAMERA_GROUP_1, CAMERA_GROUP_2, CAMERA_GROUP_3, METHODS, TL_TYPES
from test_tl_features import MEMBERS, RECORDS

ROWS = [n for n, f in vars(m).items() if isinstance(f, types.BuiltinFunctionType)]
ROW = {n: i for i, n in enumerate(ROWS)}
CAMERA_TYPES = CAMERA_GROUP_1 + CAMERA_GROUP_2 + CAMERA_GROUP_3


def class_rows(E):
    return ["IEnumerationT_%s_%s" % (E, x) for x in METHODS]


def run(types_):
    return [r for E in types_ for r in class_rows(E)]


def test_table_totals():
    # 6,066 functions: row 0 takes its argument directly, the 330 registrations, the
    # 9 disown functions and row 0 carry no documentation, the 5,726 others do.
    assert len(ROWS) == 6066
    assert ROWS[0] == "SWIG_PyInstanceMethod_New"
    assert sum(1 for n in ROWS if n.endswith("_swigregister")) == 330
    assert sum(1 for n in ROWS if n.startswith("disown_")) == 9
    assert sum(1 for n in ROWS if getattr(m, n).__doc__) == 5726


# ---- rows placed by number ------------------------------------------------------------

# The third group of camera enumeration classes, by the groups of the reference:
# (first row, last row, number of classes).
GROUP_3_PARTS = [
    (2423, 2464, 7), (2465, 2512, 8), (2513, 2554, 7), (2555, 2596, 7), (2597, 2638, 7),
    (2639, 2692, 9), (2693, 2734, 7), (2735, 2740, 1), (2741, 2782, 7), (2783, 2812, 5),
]


def test_third_camera_enumeration_group_rows():
    assert ROWS[2423:2813] == run(CAMERA_GROUP_3)
    k = 0
    for first, last, n in GROUP_3_PARTS:
        assert ROWS[first:last + 1] == run(CAMERA_GROUP_3[k:k + n]), first
        k += n
    assert k == len(CAMERA_GROUP_3)
    assert ROW["IEnumerationT_AcquisitionStatusSelectorEnums_SetValue"] == 2423
    assert ROW["IEnumerationT_DeviceTapGeometryEnums_SetValue"] == 2735
    assert ROW["IEnumerationT_CxpPoCxpStatusEnums_swigregister"] == 2812


# ---- rows placed by their neighbours ------------------------------------------------------

TL_FIRST = {"TransportLayerSystem": ["TLTypeEnum"],
            "TransportLayerInterface": ["InterfaceTypeEnum", "POEStatusEnum", "FilterDriverStatusEnum",
                                        "DeviceAccessStatusEnum"],
            "TransportLayerStream": ["StreamTypeEnum", "StreamBufferCountModeEnum", "StreamBufferHandlingModeEnum"],
            "TransportLayerDevice": ["DeviceTypeEnum", "GevCCPEnum", "GUIXMLLocationEnum", "GenICamXMLLocationEnum",
                                     "DeviceEndianessMechanismEnum", "DeviceCurrentSpeedEnum"]}


def camera_features():
    return [n[len("Camera_"):-len("_get")] for n in ROWS if n.startswith("Camera_") and n.endswith("_get")]


# (row, the row directly after it)
ADJACENT = [
    # the five groups of the first camera enumerations, twelve classes each
    ("CameraBase_swigregister", "IEnumerationT_LUTSelectorEnums_SetValue"),
    ("IEnumerationT_EventNotificationEnums_swigregister", "IEnumerationT_LogicBlockSelectorEnums_SetValue"),
    ("IEnumerationT_DeviceTLTypeEnums_swigregister", "IEnumerationT_DevicePowerSupplySelectorEnums_SetValue"),
    ("IEnumerationT_GevIEEE1588ClockAccuracyEnums_swigregister", "IEnumerationT_GevCCPEnums_SetValue"),
    ("IEnumerationT_SerialPortParityEnums_swigregister", "IEnumerationT_SerialPortSelectorEnums_SetValue"),
    ("IEnumerationT_TransferControlModeEnums_swigregister", "IEnumerationT_ChunkGainSelectorEnums_SetValue"),
    # the second group, then the third
    ("IEnumerationT_ImageCompressionJPEGFormatOptionEnums_swigregister",
     "IEnumerationT_AcquisitionStatusSelectorEnums_SetValue"),
    # the camera's members
    ("delete_Camera", "Camera_Init"),
    ("Camera_Init", "Camera_LUTIndex_set"),
    ("Camera_ChunkInferenceBoundingBoxResult_get", "Camera_swigregister"),
    # the camera handle's
    ("_SWIG_CamPtr_Init", "_SWIG_CamPtr_LUTIndex_set"),
    ("_SWIG_CamPtr_ChunkInferenceBoundingBoxResult_get", "_SWIG_CamPtr_DeInit"),
    # the transport-layer records, each after the classes it brings
    ("IEnumerationT_TLTypeEnum_swigregister", "new_TransportLayerSystem"),
    ("IEnumerationT_DeviceAccessStatusEnum_swigregister", "new_TransportLayerInterface"),
    ("IEnumerationT_StreamBufferHandlingModeEnum_swigregister", "new_TransportLayerStream"),
    ("IEnumerationT_DeviceCurrentSpeedEnum_swigregister", "new_TransportLayerDevice"),
]


@pytest.mark.parametrize("row, after", ADJACENT)
def test_row_directly_after(row, after):
    assert ROWS[ROW[row] + 1] == after


def test_camera_enumeration_classes_are_one_run_after_the_camera_base():
    start = ROW["CameraBase_swigregister"] + 1
    assert ROWS[start:start + 6 * 180] == run(CAMERA_TYPES)
    assert ROW["IEnumerationT_AcquisitionStatusSelectorEnums_SetValue"] - start == 6 * (60 + 55)


def test_camera_rows():
    names = camera_features()
    assert len(names) == 671
    # the three groups of members: 0 to 228, 229 to 379, 380 to 670
    assert names.index("TransferControlMode") == 228 and names.index("AcquisitionStatusSelector") == 380
    want = ["delete_Camera", "Camera_Init"]
    for n in names:
        want += ["Camera_%s_set" % n, "Camera_%s_get" % n]
    start = ROW["delete_Camera"]
    assert ROWS[start:start + 1345] == want + ["Camera_swigregister"]


def test_camera_handle_rows():
    names = camera_features()
    want = ["delete__SWIG_CamPtr", "new__SWIG_CamPtr", "_SWIG_CamPtr___deref__", "_SWIG_CamPtr_IsValid",
            "_SWIG_CamPtr___nonzero__", "_SWIG_CamPtr___eq__", "_SWIG_CamPtr_get", "_SWIG_CamPtr_Init"]
    for n in names:
        want += ["_SWIG_CamPtr_%s_set" % n, "_SWIG_CamPtr_%s_get" % n]
    want.append("_SWIG_CamPtr_DeInit")
    start = ROW["delete__SWIG_CamPtr"]
    assert ROWS[start:start + len(want)] == want
    assert ROW["_SWIG_CamPtr_WritePort"] < ROW["_SWIG_CamPtr_swigregister"]
    rest = ROWS[start + len(want):ROW["_SWIG_CamPtr_swigregister"]]
    assert rest[-1] == "_SWIG_CamPtr_WritePort"
    assert all(n.startswith("_SWIG_CamPtr_") for n in rest)


def test_transport_layer_block():
    want = []
    for rec in RECORDS:
        for E in TL_FIRST[rec]:
            want += class_rows(E)
        want += ["new_" + rec, "delete_" + rec]
        for member, _ in MEMBERS[rec]:
            want += ["%s_%s_set" % (rec, member), "%s_%s_get" % (rec, member)]
        want.append(rec + "_swigregister")
    assert sorted(E for rec in RECORDS for E in TL_FIRST[rec]) == sorted(TL_TYPES)
    assert len(want) == 376
    assert [len(want[want.index(class_rows(TL_FIRST[r][0])[0]):want.index(r + "_swigregister") + 1])
            for r in RECORDS] == [57, 123, 75, 121]
    start = ROW["IEnumerationT_TLTypeEnum_SetValue"]
    assert ROWS[start:start + 376] == want
    # the run follows __lshift__ and precedes delete_EventHandler
    assert ROW["__lshift__"] < start and start + 376 <= ROW["delete_EventHandler"]


def test_version_record_rows():
    want = ["Version_t_Major_set", "Version_t_Major_get", "Version_t_Minor_set", "Version_t_Minor_get",
            "Version_t_SubMinor_set", "Version_t_SubMinor_get", "new_Version_t", "Version_t_swigregister"]
    start = ROW[want[0]]
    assert ROWS[start:start + len(want)] == want


CONVERTERS = ["ESign", "EEndianess", "ERepresentation", "EVisibility", "EAccessMode", "ECachingMode", "ENameSpace",
              "EYesNo", "EStandardNameSpace", "ESlope", "EDisplayNotation", "EInputDirection", "EGenApiSchemaVersion"]


def test_converter_class_rows():
    want = []
    for e in CONVERTERS:
        want += ["%sClass_FromString" % e, "%sClass_ToString" % e, "new_%sClass" % e, "%sClass_swigregister" % e]
    start = ROW[want[0]]
    assert ROWS[start:start + len(want)] == want


POINTERS = ["_SWIG_CFltPtr", "CFloatPtr", "CBasePtr", "CNodePtr", "CValuePtr", "CCategoryPtr", "CBooleanPtr",
            "CIntegerPtr", "CStringPtr", "CRegisterPtr", "CEnumerationPtr", "CEnumEntryPtr", "CSelectorPtr",
            "CCommandPtr"]


def test_node_pointer_rows():
    firsts = [ROW["new_" + c] for c in POINTERS]
    assert firsts == sorted(firsts)
    for i, c in enumerate(POINTERS):
        end = ROW[c + "_swigregister"]
        assert i + 1 == len(POINTERS) or end + 1 == firsts[i + 1], c
        rows = ROWS[firsts[i]:end + 1]
        if c == "CFloatPtr":
            assert rows == ["new_CFloatPtr", "CFloatPtr_GetIntAlias", "CFloatPtr_GetEnumAlias", "CFloatPtr_swigregister"]
            continue
        assert rows[:9] == ["new_" + c, "delete_" + c] + [
            "%s_%s" % (c, x) for x in ("__ref__", "__call__", "__deref__", "IsValid", "__nonzero__", "__eq__", "__ne__")]
        assert all(r.startswith(c + "_") for r in rows[9:])


# ---- type registry ------------------------------------------------------------------------

READ_REGISTRY = """
import ctypes, json, sys
import PyCorv

class TypeInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("str", ctypes.c_char_p), ("dcast", ctypes.c_void_p),
                ("cast", ctypes.c_void_p), ("clientdata", ctypes.c_void_p), ("owndata", ctypes.c_int)]

class ModuleInfo(ctypes.Structure):
    _fields_ = [("types", ctypes.POINTER(ctypes.POINTER(TypeInfo))), ("size", ctypes.c_size_t),
                ("next", ctypes.c_void_p), ("type_initial", ctypes.c_void_p),
                ("cast_initial", ctypes.c_void_p), ("clientdata", ctypes.c_void_p)]

get = ctypes.pythonapi.PyCapsule_GetPointer
get.restype, get.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
cap = sys.modules["swig_runtime_data4"].type_pointer_capsule
mod = ModuleInfo.from_address(get(cap, b"swig_runtime_data4.type_pointer_capsule"))
out = {}
for i in range(mod.size):
    t = mod.types[i].contents
    out[t.name.decode()] = t.str.decode() if t.str else None
print(json.dumps(out))
"""


@pytest.fixture(scope="module")
def registry():
    r = run_python(READ_REGISTRY)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def enum_entry(E):
    return "_p_Corvantis__GenApi__IEnumerationTT_Corvantis__%s_t" % E


def test_registry_size(registry):
    # two entries for each of the 194 typed enumeration classes, and the others
    assert sum(1 for k in registry if "IEnumerationTT_" in k) == 2 * 194
    assert len(registry) == 602


def test_typed_enumerations_have_two_entries_and_their_types_none(registry):
    for E in CAMERA_TYPES + TL_TYPES:
        assert registry[enum_entry(E)].count("|") == 2, E
        assert registry["_p_p" + enum_entry(E)[2:]] is None, E
        assert "_p_Corvantis__" + E not in registry, E


NAMED = {
    "_p_Corvantis__GenApi__value_vector": "Corvantis::GenApi::FeatureList_t *|Corvantis::GenApi::value_vector *",
    "_p_Corvantis__GenApi__node_vector": "Corvantis::GenApi::NodeList_t *|Corvantis::GenApi::node_vector *",
    "_p_FeatureList_t": "FeatureList_t *",
    "_p_GenICam__gcstring_vector": "Corvantis::GenApi::StringList_t *|GenICam::gcstring_vector *",
    "_p_Corvantis__GenICam__gcstring_vector": "Corvantis::GenICam::gcstring_vector *",
    "_p_INode": "INode *",
    "_p_IPort": "IPort *",
    "_p_p_char": "char **",
    "_p_std__vectorT_std__string_t": "std::vector< std::string > *",
    "_p_std__nullptr_t": "std::nullptr_t *",
    "_p_p_Corvantis__GenApi__INode": "Corvantis::GenApi::INode **|Corvantis::GenApi::node_vector::T *",
    "_p_p_Corvantis__GenApi__IValue": "Corvantis::GenApi::IValue **|Corvantis::GenApi::value_vector::T *",
    "_p_p_Corvantis__GenApi__CSelectorSet": None,
    "_p_p_Corvantis__GenApi__Node": None,
    "_p_p_Corvantis__GenApi__ValueNode": None,
    "_p_p_Corvantis__GenApi__BooleanNode": None,
}


@pytest.mark.parametrize("name", sorted(NAMED))
def test_named_entries(registry, name):
    assert registry[name] == NAMED[name]


def test_feature_list_has_no_entry_of_its_own(registry):
    assert "_p_Corvantis__GenApi__FeatureList_t" not in registry


POINTER_FORMS = {
    "CBasePtr": "C|P|S", "CNodePtr": "C|P|S", "CValuePtr": "C|P|S", "CCategoryPtr": "P|C|S", "CBooleanPtr": "P|C|S",
    "CIntegerPtr": "P|C|S", "CStringPtr": "C|P|S", "CRegisterPtr": "P|S|C", "CEnumerationPtr": "C|P|S",
    "CEnumEntryPtr": "C|P|S", "CSelectorPtr": "C|P|S", "CCommandPtr": "P|C|S",
}


@pytest.mark.parametrize("cls", sorted(POINTER_FORMS))
def test_node_pointer_type_forms(registry, cls):
    # C: the template written out in full, P: the class's own name, S: the short template
    iface = "I" + cls[1:-3]
    forms = {"C": "Corvantis::GenApi::CPointer< Corvantis::GenApi::%s,Corvantis::GenApi::IBase > *" % iface,
             "P": "Corvantis::GenApi::%s *" % cls,
             "S": "Corvantis::GenApi::CPointer< %s,IBase > *" % iface}
    want = "|".join(forms[k] for k in POINTER_FORMS[cls].split("|"))
    key = "_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__%s_Corvantis__GenApi__IBase_t" % iface
    assert registry[key] == want
    # a bare proxy shows the last form
    assert repr(getattr(m, "new_" + cls)()).startswith("<Swig Object of type '%s' at " % want.split("|")[-1])
    assert registry["_p_Corvantis__GenApi__CFloatPtr"] == "Corvantis::GenApi::CFloatPtr *"
