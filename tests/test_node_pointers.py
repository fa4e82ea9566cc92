"""Node pointers: construction, dereference, comparisons, the forwarded node
operations and the access tests, against the engine's nodes (node fixture) and a
probe node of the test-control module that records the arguments it receives."""
import threading

import numpy as np
import pytest

from nodemodel_helpers import Nodes, overload_text

EMPTY_FILE = "../../include/CorvGenApi/Pointer.h"

# Python class -> node interface name (the type its dereference yields)
CLASSES = {
    "CBasePtr": "IBase", "CNodePtr": "INode", "CValuePtr": "IValue", "CCategoryPtr": "ICategory",
    "CBooleanPtr": "IBoolean", "CIntegerPtr": "IInteger", "CStringPtr": "IString",
    "CRegisterPtr": "IRegister", "CEnumerationPtr": "IEnumeration", "CEnumEntryPtr": "IEnumEntry",
    "CSelectorPtr": "ISelector", "CCommandPtr": "ICommand", "_SWIG_CFltPtr": "IFloat",
}
SHORT = {c: "Corvantis::GenApi::CPointer< %s,IBase >" % i for c, i in CLASSES.items()}
SHORT["_SWIG_CFltPtr"] = "Corvantis::GenApi::CPointer< Corvantis::GenApi::IFloat,Corvantis::GenApi::IBase >"


@pytest.fixture(scope="module")
def nodes(corv, simext):
    return Nodes(corv, simext)


@pytest.fixture
def probe(corv, simext):
    p = simext.NewProbeInteger()
    return p


def journal(simext, p):
    text = simext.ProbeJournal(p)
    simext.ProbeReset(p)
    return [line for line in text.split("\n") if line]


def new(corv, cls, *args):
    return getattr(corv, "new_" + cls)(*args)


def call(corv, cls, op, *args):
    return getattr(corv, cls + "_" + op)(*args)


def raises_empty(corv, fn, *args, line=160, function="operator->"):
    with pytest.raises(corv.CorvantisException) as e:
        fn(*args)
    assert corv.CorvantisException.errorcode == -2005
    assert corv.CorvantisException.message == "LogicalErrorException NULL pointer dereferenced"
    assert corv.CorvantisException.fullmessage.endswith("in %s() at %s:%d" % (function, EMPTY_FILE, line))
    return e


# ---------------------------------------------------------------------------
# Construction, validity, dereference
# ---------------------------------------------------------------------------

# node -> classes whose pointer to it is valid (CBasePtr, CSelectorPtr and CNodePtr always)
VALID = {
    "Width": {"CValuePtr", "CIntegerPtr"},
    "WidthReg": {"CValuePtr", "CIntegerPtr", "CRegisterPtr"},
    "Gain": {"CValuePtr", "_SWIG_CFltPtr"},
    "GainReg": {"CValuePtr", "_SWIG_CFltPtr", "CRegisterPtr"},
    "Flag": {"CValuePtr", "CBooleanPtr"},
    "Start": {"CValuePtr", "CCommandPtr"},
    "Label": {"CValuePtr", "CStringPtr", "CRegisterPtr"},
    "Fixed": {"CValuePtr", "CStringPtr"},
    "Mode": {"CValuePtr", "CEnumerationPtr"},
    "EnumEntry_Mode_Burst": {"CValuePtr", "CEnumEntryPtr"},
    "Blob": {"CValuePtr", "CRegisterPtr"},
    "Root": {"CValuePtr", "CCategoryPtr"},
}


@pytest.mark.parametrize("name", sorted(VALID))
def test_pointer_is_valid_exactly_for_the_interfaces_the_node_has(corv, nodes, name):
    node = nodes.node(name)
    want = VALID[name] | {"CBasePtr", "CSelectorPtr", "CNodePtr"}
    for cls, iface in CLASSES.items():
        p = new(corv, cls, node)
        valid = cls in want
        assert call(corv, cls, "IsValid", p) is valid, cls
        assert call(corv, cls, "__nonzero__", p) is valid, cls
        if valid:
            for op in ("__deref__", "__ref__", "__call__"):
                t = call(corv, cls, op, p)
                assert type(t).__name__ == iface
                # a pointer built from what the dereference gave is the same pointer
                if cls != "CBasePtr" or op == "__deref__":
                    assert call(corv, cls, "__eq__", new(corv, cls, t), t) is True
    fp = corv.new_CFloatPtr(node)
    assert corv._SWIG_CFltPtr_IsValid(fp) is ("_SWIG_CFltPtr" in want)


@pytest.mark.parametrize("cls", sorted(CLASSES))
@pytest.mark.parametrize("args", [(), (None,)])
def test_empty_pointer_dereferences_raise_with_their_positions(corv, cls, args):
    p = new(corv, cls, *args)
    assert call(corv, cls, "IsValid", p) is False
    assert call(corv, cls, "__nonzero__", p) is False
    raises_empty(corv, getattr(corv, cls + "___ref__"), p, line=126, function="operator*")
    raises_empty(corv, getattr(corv, cls + "___call__"), p, line=143, function="operator()")
    raises_empty(corv, getattr(corv, cls + "___deref__"), p, line=160, function="operator->")
    # the pointer stays empty and usable
    assert call(corv, cls, "IsValid", p) is False


def test_dereference_returns_a_new_borrowed_proxy_each_time(corv, nodes):
    p = corv.new_CIntegerPtr(nodes.node("Width"))
    a, b = corv.CIntegerPtr___deref__(p), corv.CIntegerPtr___deref__(p)
    assert a is not b
    assert not a.this.own() and not b.this.own()
    # the pointer's call operator yields the node, the interface's yields the value
    corv.CIntegerPtr_SetValue(p, 320)
    assert type(corv.CIntegerPtr___call__(p)).__name__ == "IInteger"
    assert corv.IInteger___call__(corv.CIntegerPtr___call__(p)) == 320


@pytest.mark.parametrize("cls", ["CIntegerPtr", "_SWIG_CFltPtr", "CFloatPtr"])
def test_constructor_refuses_what_is_not_one_node(corv, nodes, cls):
    node = nodes.node("Width")
    if cls == "CFloatPtr":
        protos = ("Corvantis::GenApi::CFloatPtr::CFloatPtr()",
                  "Corvantis::GenApi::CFloatPtr::CFloatPtr(Corvantis::GenApi::IBase *)")
    else:
        protos = ("%s::CPointer()" % SHORT[cls], "%s::CPointer(Corvantis::GenApi::IBase *)" % SHORT[cls])
    text = overload_text("new_" + cls, *protos)
    for args in [(corv.new_CIntegerPtr(node),), (corv.new_CFloatPtr(node),), (5,), (node, node), ("Width",)]:
        with pytest.raises(NotImplementedError) as e:
            new(corv, cls, *args)
        assert str(e.value) == text


def test_float_pointer_classes(corv, nodes):
    gain = nodes.node("Gain")
    assert corv.CIntegerPtr_IsValid(corv.new_CIntegerPtr(gain)) is False
    fp = corv.new_CFloatPtr(gain)
    base = corv.new__SWIG_CFltPtr(gain)
    # a CFloatPtr goes wherever its base goes
    assert corv._SWIG_CFltPtr_IsValid(fp) is True
    assert corv._SWIG_CFltPtr_GetMax(fp) == 48.0
    assert corv._SWIG_CFltPtr___eq__(fp, base) is True
    assert corv._SWIG_CFltPtr___eq__(fp, corv.new_CFloatPtr(gain)) is True
    assert type(corv._SWIG_CFltPtr___deref__(fp)).__name__ == "IFloat"
    assert corv._SWIG_CFltPtr_ToString(fp) == corv._SWIG_CFltPtr_ToString(base)
    # but the base is not a CFloatPtr, and no other class takes either
    with pytest.raises(TypeError, match=r"in method 'CFloatPtr_GetIntAlias', argument 1 of type "
                                        r"'Corvantis::GenApi::CFloatPtr \*'"):
        corv.CFloatPtr_GetIntAlias(base)
    with pytest.raises(TypeError, match=r"in method 'CIntegerPtr_GetDocuURL', argument 1 of type "
                                        r"'Corvantis::GenApi::CPointer< IInteger,IBase > const \*'"):
        corv.CIntegerPtr_GetDocuURL(fp)
    assert not hasattr(corv, "delete_CFloatPtr")
    assert corv.delete__SWIG_CFltPtr(fp) is None
    with pytest.raises(TypeError, match="in method 'delete_CIntegerPtr', argument 1 of type "
                                        r"'Corvantis::GenApi::CPointer< IInteger,IBase > \*'"):
        corv.delete_CIntegerPtr(corv.new_CFloatPtr(gain))


def test_delete_leaves_the_node_and_dereferenced_proxies_alone(corv, nodes):
    p = corv.new_CIntegerPtr(nodes.node("Width"))
    t = corv.CIntegerPtr___deref__(p)
    values = corv.CIntegerPtr_GetListOfValidValues(corv.new_CIntegerPtr(nodes.node("Listed")))
    assert corv.delete_CIntegerPtr(p) is None
    assert corv.delete_CIntegerPtr(None) is None
    corv.IInteger_SetValue(t, 48)
    assert corv.IInteger_GetValue(t) == 48
    assert list(values) == [2, 4, 8]


def test_proxy_classes(corv, nodes):
    import PyCorv

    p = PyCorv.CIntegerPtr(nodes.node("Width"))
    assert p.IsValid() and bool(p)
    p.SetValue(64)
    assert p.GetValue() == 64 and p.GetMin() == 16
    assert p.__deref__().GetValue() == 64
    assert p == p.__deref__() and not (p != p.__deref__())
    f = PyCorv.CFloatPtr(nodes.node("Gain"))
    f.SetValue(3.5)
    assert f.GetValue() == 3.5 and f.GetIntAlias() is None
    assert not PyCorv.CIntegerPtr()
    assert PyCorv.IsWritable(p) and PyCorv.IsReadable(f)


# ---------------------------------------------------------------------------
# Comparisons
# ---------------------------------------------------------------------------

def test_comparisons_with_nodes_pointers_and_zero(corv, nodes, simext):
    width, height = nodes.node("Width"), nodes.node("Height")
    p, q, e = corv.new_CIntegerPtr(width), corv.new_CIntegerPtr(width), corv.new_CIntegerPtr()
    eq, ne = corv.CIntegerPtr___eq__, corv.CIntegerPtr___ne__
    same_node = [corv.CIntegerPtr___deref__(p), simext.AsInteger(width)]
    for other in same_node + [q]:
        assert eq(p, other) is True and ne(p, other) is False
    other_node = corv.new_CIntegerPtr(height)
    assert eq(p, corv.CIntegerPtr___deref__(other_node)) is False
    assert ne(p, corv.CIntegerPtr___deref__(other_node)) is True
    assert eq(e, corv.new_CIntegerPtr()) is True
    # zero and None
    for zero in (0, False):
        assert eq(e, zero) is True and ne(e, zero) is False
        assert eq(p, zero) is False and ne(p, zero) is True
    assert eq(e, None) is True and eq(p, None) is False
    null_ref = ("invalid null reference in method 'CIntegerPtr___ne__', argument 2 of type "
                "'Corvantis::GenApi::CPointer< Corvantis::GenApi::IInteger,Corvantis::GenApi::IBase > const &'")
    for ptr in (e, p):
        with pytest.raises(ValueError) as err:
            ne(ptr, None)
        assert str(err.value) == null_ref
    # other operands are not comparable
    for other in (2 ** 31, -2 ** 31 - 1, 0.0, "0", corv.new_CNodePtr(width), nodes.node("Gain")):
        assert eq(p, other) is NotImplemented and ne(p, other) is NotImplemented
    assert eq(p) is NotImplemented and ne(p, 0, 0) is NotImplemented
    assert corv.CNodePtr___eq__(corv.new_CNodePtr(width), p) is NotImplemented
    # CBasePtr takes any node interface of the node
    b = corv.new_CBasePtr(width)
    for view in (width, simext.AsValue(width), simext.AsInteger(width), simext.AsSelector(width)):
        assert corv.CBasePtr___eq__(b, view) is True


@pytest.mark.parametrize("value,op,line", [
    (1, "==", 209), (True, "==", 209), (-1, "==", 209), (2147483647, "==", 209), (5, "!=", 259), (-2 ** 31, "!=", 259)])
@pytest.mark.parametrize("empty", [False, True])
def test_comparison_with_a_nonzero_integer_raises(corv, nodes, value, op, line, empty):
    p = corv.new_CIntegerPtr() if empty else corv.new_CIntegerPtr(nodes.node("Width"))
    fn = corv.CIntegerPtr___eq__ if op == "==" else corv.CIntegerPtr___ne__
    with pytest.raises(corv.CorvantisException):
        fn(p, value)
    assert corv.CorvantisException.errorcode == -2005
    assert corv.CorvantisException.message == "LogicalErrorException argument must be NULL"
    assert corv.CorvantisException.fullmessage.endswith("in operator%s() at %s:%d" % (op, EMPTY_FILE, line))


# ---------------------------------------------------------------------------
# Forwarded operations: the frame
# ---------------------------------------------------------------------------

def forwarders(corv, cls):
    skip = {"IsValid", "__nonzero__", "__ref__", "__call__", "__deref__", "__eq__", "__ne__", "swigregister"}
    return sorted(n for n in dir(corv) if n.startswith(cls + "_") and n[len(cls) + 1:] not in skip)


# arguments that pass every conversion, by operation
GOOD_ARGS = {
    "GetSelectedFeatures": None, "GetSelectingFeatures": None, "GetSymbolics": None,  # never convert
    "SetReference": (None,), "RegisterCallback": (None,), "DeregisterCallback": (1,),
    "ImposeAccessMode": (4,), "ImposeVisibility": (0,), "ImposeMin": (1,), "ImposeMax": (1,),
    "SetValue": (1,), "FromString": ("1",), "GetProperty": None, "SetIntValue": (1,),
    "GetEntry": (1,), "GetEntryByName": ("x",), "Get": (1,), "Set": ([1],),
}


@pytest.mark.parametrize("cls", sorted(CLASSES))
def test_every_forwarder_raises_the_empty_pointer_error(corv, cls):
    e = new(corv, cls)
    names = forwarders(corv, cls)
    assert names
    for name in names:
        op = name[len(cls) + 1:]
        args = GOOD_ARGS.get(op, ())
        if op == "GetProperty":
            args = ("Name", corv.new_gcstring(), corv.new_gcstring())
        if args is None:
            continue
        if cls == "CBooleanPtr" and op == "SetValue":
            args = (True,)
        if cls == "CStringPtr" and op == "SetValue":
            args = ("x",)
        raises_empty(corv, getattr(corv, name), e, *args)


def test_forwarder_counts(corv):
    counts = {c: len(forwarders(corv, c)) for c in CLASSES}
    assert counts == {"CBasePtr": 1, "CSelectorPtr": 4, "CNodePtr": 34, "CValuePtr": 38, "CCategoryPtr": 39,
                      "CBooleanPtr": 40, "CIntegerPtr": 49, "CStringPtr": 41, "CRegisterPtr": 42,
                      "CEnumerationPtr": 45, "CEnumEntryPtr": 42, "CCommandPtr": 40, "_SWIG_CFltPtr": 52}
    assert sorted(n for n in dir(corv) if n.startswith("CFloatPtr_")) == [
        "CFloatPtr_GetEnumAlias", "CFloatPtr_GetIntAlias", "CFloatPtr_swigregister"]


def test_self_of_another_class_is_refused(corv, nodes):
    width = nodes.node("Width")
    ip = corv.new_CIntegerPtr(width)
    cases = [
        (corv.CNodePtr_GetNameSpace, (ip,), "CNodePtr_GetNameSpace", "Corvantis::GenApi::CPointer< INode,IBase > const *"),
        (corv.CIntegerPtr_GetMin, (width,), "CIntegerPtr_GetMin", "Corvantis::GenApi::CPointer< IInteger,IBase > *"),
        (corv.CStringPtr_ImposeVisibility, (ip, 1), "CStringPtr_ImposeVisibility",
         "Corvantis::GenApi::CPointer< IString,IBase > *"),
        (corv.CStringPtr_ImposeVisibility, (nodes.node("Label"), 1), "CStringPtr_ImposeVisibility",
         "Corvantis::GenApi::CPointer< IString,IBase > *"),
        (corv.CIntegerPtr_GetParents, (None,), "CIntegerPtr_GetParents",
         "Corvantis::GenApi::CPointer< IInteger,IBase > const *"),
        (corv.CIntegerPtr_GetMin, (None,), "CIntegerPtr_GetMin", "Corvantis::GenApi::CPointer< IInteger,IBase > *"),
    ]
    for fn, args, name, t in cases:
        with pytest.raises(TypeError) as e:
            fn(*args)
        assert str(e.value) == "in method '%s', argument 1 of type '%s'" % (name, t)
    # wrong counts: the interpreter's error for one form, the overload text for several
    with pytest.raises(TypeError, match="CIntegerPtr_GetDocuURL"):
        corv.CIntegerPtr_GetDocuURL(ip, 1)
    with pytest.raises(TypeError, match="CIntegerPtr_GetMin"):
        corv.CIntegerPtr_GetMin(ip, ip)
    with pytest.raises(NotImplementedError):
        corv.CIntegerPtr_GetName(width)
    with pytest.raises(NotImplementedError):
        corv.CNodePtr_GetChildren(width)


# ---------------------------------------------------------------------------
# Forwarded operations: values, texts and relations on the engine's nodes
# ---------------------------------------------------------------------------

def test_typed_values_through_pointers(corv, nodes):
    w = corv.new_CIntegerPtr(nodes.node("Width"))
    corv.CIntegerPtr_SetValue(w, 640)
    assert corv.CIntegerPtr_GetValue(w) == 640 and nodes.port(0, 4) == "00000280"
    assert (corv.CIntegerPtr_GetMin(w), corv.CIntegerPtr_GetMax(w), corv.CIntegerPtr_GetInc(w)) == (16, 4096, 16)
    assert corv.CIntegerPtr_GetUnit(w) == "px"
    with pytest.raises(corv.CorvantisException):
        corv.CIntegerPtr_SetValue(w, 17)  # off the increment
    corv.CIntegerPtr_FromString(w, "320\x00junk")
    assert corv.CIntegerPtr_ToString(w) == "320"

    big = corv.new_CIntegerPtr(nodes.node("Big"))
    assert corv.CIntegerPtr_GetMin(big) == -2 ** 63 and corv.CIntegerPtr_GetMax(big) == 2 ** 63 - 1
    corv.CIntegerPtr_SetValue(big, 2147483648)
    assert corv.CIntegerPtr_GetValue(big) == 2147483648

    g = corv.new_CFloatPtr(nodes.node("Gain"))
    corv._SWIG_CFltPtr_SetValue(g, 3)
    assert corv._SWIG_CFltPtr_GetValue(g) == 3.0 and isinstance(corv._SWIG_CFltPtr_GetValue(g), float)
    assert corv._SWIG_CFltPtr_GetUnit(g) == "dB" and corv._SWIG_CFltPtr_GetDisplayPrecision(g) == 2

    f = corv.new_CBooleanPtr(nodes.node("Flag"))
    corv.CBooleanPtr_SetValue(f, True)
    assert corv.CBooleanPtr_GetValue(f, True, False) is True and nodes.port(4, 4) == "01000000"

    s = corv.new_CStringPtr(nodes.node("Label"))
    corv.CStringPtr_SetValue(s, "ab\x00cd")
    assert corv.CStringPtr_GetValue(s) == "ab"
    corv.CStringPtr_SetValue(s, "Grün", True)
    assert corv.CStringPtr_GetValue(s) == "Grün"

    m = corv.new_CEnumerationPtr(nodes.node("Mode"))
    corv.CEnumerationPtr_SetIntValue(m, 7)
    assert corv.CEnumerationPtr_GetIntValue(m) == 7
    entry = corv.CEnumerationPtr_GetCurrentEntry(m)
    assert type(entry).__name__ == "IEnumEntry" and corv.IEnumEntry_GetSymbolic(entry) == "Burst"
    assert corv.CEnumerationPtr_GetEntry(m, 99) is None
    assert corv.CEnumerationPtr_GetEntryByName(m, "Nope") is None
    by_bytes, by_str = corv.CEnumerationPtr_GetEntryByName(m, b"Continuous"), corv.CEnumerationPtr_GetEntryByName(m, "Continuous")
    assert corv.IEnumEntry_GetValue(by_bytes) == corv.IEnumEntry_GetValue(by_str) == 1
    e = corv.new_CEnumEntryPtr(by_str)
    assert corv.CEnumEntryPtr_GetSymbolic(e) == "Continuous" and corv.CEnumEntryPtr_GetNumericValue(e) == 2.5
    burst = corv.CEnumerationPtr_GetEntryByName(m, "Burst")
    assert corv.CEnumEntryPtr_IsSelfClearing(corv.new_CEnumEntryPtr(burst)) is True

    c = corv.new_CCommandPtr(nodes.node("Start"))
    corv.CCommandPtr_Execute(c)
    assert nodes.port(0x48, 4) == "01000000"
    assert corv.CCommandPtr_IsDone(c, False) in (True, False)

    lst = corv.CIntegerPtr_GetListOfValidValues(corv.new_CIntegerPtr(nodes.node("Listed")))
    assert type(lst).__name__ == "int64_autovector_t" and lst.this.own() and list(lst) == [2, 4, 8]
    unbounded = corv.CIntegerPtr_GetListOfValidValues(corv.new_CIntegerPtr(nodes.node("Listed")), False)
    assert list(unbounded) == [2, 4, 8, 16]


def test_texts_properties_and_relations(corv, nodes):
    w = corv.new_CIntegerPtr(nodes.node("Width"))
    assert corv.CIntegerPtr_GetName(w) == corv.CIntegerPtr_GetName(w, False) == "Width"
    assert corv.CIntegerPtr_GetName(w, True) == "Std::Width"
    assert corv.CIntegerPtr_GetToolTip(w) == "Width of the image"
    assert corv.CIntegerPtr_GetDisplayName(w) == "Image Width"
    assert corv.CIntegerPtr_GetDocuURL(w) == "http://docs.invalid/width"
    assert "Min" in corv.CIntegerPtr_GetPropertyNames(w)
    value, attr = corv.new_gcstring(), corv.new_gcstring()
    assert corv.CIntegerPtr_GetProperty(w, b"Unit", value, attr) is True
    assert corv.gcstring_c_str(value) == "px"
    assert corv.CStringPtr_GetToolTip(corv.new_CStringPtr(nodes.node("Fixed"))) == ""

    node = corv.CIntegerPtr_GetNode(w)
    assert type(node).__name__ == "INode" and corv.CIntegerPtr_GetNode(w) is not node
    assert corv.CIntegerPtr___eq__(corv.new_CIntegerPtr(node), w) is True
    assert type(corv.CIntegerPtr_GetNodeMap(w)).__name__ == "INodeMap"
    # the node map of a node is the map that holds it: here the NodeMap made in Python
    assert corv.CNodeMapPtr___eq__(corv.new_CNodeMapPtr(nodes.map), corv.CIntegerPtr_GetNodeMap(w)) is True
    assert corv.CDeviceInfoPtr___eq__(corv.new_CDeviceInfoPtr(corv.CIntegerPtr_GetNodeMap(w)), nodes.map) is True
    height = corv.new_CNodePtr(nodes.node("Height"))
    assert corv.CNodePtr_GetName(corv.new_CNodePtr(corv.CNodePtr_GetAlias(height))) == "Width"
    assert corv.CNodePtr_GetAlias(corv.new_CNodePtr(nodes.node("Width"))) is None
    assert corv.CNodePtr_GetCastAlias(height) is None

    root = corv.new_CCategoryPtr(nodes.node("Root"))
    features = corv.CCategoryPtr_GetFeatures(root)
    assert [type(f).__name__ for f in features] == ["IValue"] * len(features)
    assert "Gain" in [corv.CNodePtr_GetName(corv.new_CNodePtr(f)) for f in features]
    assert corv.CCategoryPtr_GetFeatures(corv.new_CCategoryPtr(nodes.node("Empty"))) == []
    m = corv.new_CEnumerationPtr(nodes.node("Mode"))
    entries = corv.CEnumerationPtr_GetEntries(m)
    assert [type(x).__name__ for x in entries] == ["INode"] * 3
    assert [corv.INode_GetName(x) for x in entries] == ["EnumEntry_Mode_" + e for e in ("Off", "Continuous", "Burst")]
    assert corv.CEnumerationPtr_GetEntries(m)[0] is not entries[0]
    assert corv.CNodePtr_GetChildren(corv.new_CNodePtr(nodes.node("Fixed"))) == []
    assert corv.CNodePtr_GetParents(corv.new_CNodePtr(nodes.node("Mode"))) == []


def test_list_arguments_that_python_cannot_supply(corv, nodes):
    for cls, node in (("CNodePtr", "Width"), ("CSelectorPtr", "Mode"), ("CIntegerPtr", "Width")):
        for op in ("GetSelectedFeatures", "GetSelectingFeatures"):
            name = "%s_%s" % (cls, op)
            for p in (new(corv, cls, nodes.node(node)), new(corv, cls)):
                with pytest.raises(ValueError) as e:
                    getattr(corv, name)(p, None)
                assert str(e.value) == ("invalid null reference in method '%s', argument 2 of type "
                                        "'FeatureList_t &'" % name)
                for bad in ([], corv.new_value_vector()):
                    with pytest.raises(TypeError) as e:
                        getattr(corv, name)(p, bad)
                    assert str(e.value) == "in method '%s', argument 2 of type 'FeatureList_t &'" % name
    m = corv.new_CEnumerationPtr(nodes.node("Mode"))
    with pytest.raises(ValueError, match=r"'CEnumerationPtr_GetSymbolics', argument 2 of type "
                                         r"'Corvantis::GenApi::StringList_t &'"):
        corv.CEnumerationPtr_GetSymbolics(m, None)
    with pytest.raises(TypeError, match=r"argument 2 of type 'Corvantis::GenApi::StringList_t &'"):
        corv.CEnumerationPtr_GetSymbolics(m, [])


def test_float_aliases(corv, simext):
    xml = """<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="A" VendorName="V" StandardNameSpace="None" SchemaMajorVersion="1"
    SchemaMinorVersion="1" SchemaSubMinorVersion="0" MajorVersion="1" MinorVersion="0" SubMinorVersion="0"
    ProductGuid="P" VersionGuid="Q" xmlns="http://www.genicam.org/GenApi/Version_1_1">
  <Category Name="Root"><pFeature>ToInt</pFeature></Category>
  <Float Name="ToInt"><pCastAlias>Int</pCastAlias><Value>1.0</Value></Float>
  <Float Name="ToEnum"><pCastAlias>Enum</pCastAlias><Value>1.0</Value></Float>
  <Float Name="Plain"><Value>1.0</Value></Float>
  <Integer Name="Int"><Value>3</Value></Integer>
  <Enumeration Name="Enum"><EnumEntry Name="A"><Value>0</Value></EnumEntry><Value>0</Value></Enumeration>
  <Port Name="Device"/>
</RegisterDescription>"""
    n = Nodes(corv, simext, xml)
    to_int, to_enum, plain = (corv.new_CFloatPtr(n.node(x)) for x in ("ToInt", "ToEnum", "Plain"))
    i = corv.CFloatPtr_GetIntAlias(to_int)
    assert type(i).__name__ == "IInteger" and corv.IInteger_GetValue(i) == 3
    assert corv.CFloatPtr_GetEnumAlias(to_int) is None
    e = corv.CFloatPtr_GetEnumAlias(to_enum)
    assert type(e).__name__ == "IEnumeration" and corv.CFloatPtr_GetIntAlias(to_enum) is None
    assert corv.CFloatPtr_GetIntAlias(plain) is None and corv.CFloatPtr_GetEnumAlias(plain) is None
    assert type(corv._SWIG_CFltPtr_GetCastAlias(to_int)).__name__ == "INode"
    empty = corv.new_CFloatPtr(n.node("Int"))
    for fn in (corv.CFloatPtr_GetIntAlias, corv.CFloatPtr_GetEnumAlias, corv._SWIG_CFltPtr_GetNode):
        raises_empty(corv, fn, empty)


def test_register_contents(corv, nodes):
    r = corv.new_CRegisterPtr(nodes.node("Blob"))
    corv.CRegisterPtr_Set(r, [1, 2, 3])
    got = corv.CRegisterPtr_Get(r, 4)
    assert got.dtype == np.uint8 and got.shape == (4,) and list(got) == [1, 2, 3, 0]
    assert corv.CRegisterPtr_Get(r, True).shape == (1,)
    assert corv.CRegisterPtr_Get(r, 0).shape == (0,)
    corv.CRegisterPtr_Set(r, np.arange(16, dtype=np.uint8)[::2], False)
    assert nodes.port(0x40, 8) == "00020406080a0c0e"
    assert (corv.CRegisterPtr_GetLength(r), corv.CRegisterPtr_GetAddress(r)) == (8, 0x40)
    with pytest.raises(TypeError) as e:
        corv.CRegisterPtr_Set(r, np.zeros((2, 2), np.uint8))
    assert str(e.value) == "Array must have 1 dimensions.  Given array has 2 dimensions"
    for n in (-1, 2 ** 40):
        with pytest.raises(ValueError):
            corv.CRegisterPtr_Get(r, n)
    for args in ((4.0,), (None,), (4, 1), (4, True, False, True)):
        with pytest.raises(NotImplementedError):
            corv.CRegisterPtr_Get(r, *args)
    for args in ((5,), (None,), ([1], 1)):
        with pytest.raises(NotImplementedError):
            corv.CRegisterPtr_Set(r, *args)
    empty = corv.new_CRegisterPtr()
    raises_empty(corv, corv.CRegisterPtr_Get, empty, 4)
    raises_empty(corv, corv.CRegisterPtr_Set, empty, [1])


# ---------------------------------------------------------------------------
# Forwarded operations: arguments as the node receives them (probe)
# ---------------------------------------------------------------------------

def test_defaults_and_flags_reach_the_node(corv, simext, probe):
    p = corv.new_CIntegerPtr(probe)
    journal(simext, probe)
    calls = [
        ((corv.CIntegerPtr_GetValue, p), "GetValue(0,0)"),
        ((corv.CIntegerPtr_GetValue, p, True), "GetValue(1,0)"),
        ((corv.CIntegerPtr_GetValue, p, True, True), "GetValue(1,1)"),
        ((corv.CIntegerPtr_SetValue, p, True), "SetValue(1,1)"),
        ((corv.CIntegerPtr_SetValue, p, -5, False), "SetValue(-5,0)"),
        ((corv.CIntegerPtr_ToString, p), "ToString(0,0)"),
        ((corv.CIntegerPtr_ToString, p, True), "ToString(1,0)"),
        ((corv.CIntegerPtr_FromString, p, "12"), "FromString(12,1)"),
        ((corv.CIntegerPtr_FromString, p, "ab\x00cd", False), "FromString(ab,0)"),
        ((corv.CIntegerPtr_GetListOfValidValues, p), "GetListOfValidValues(1)"),
        ((corv.CIntegerPtr_GetName, p), "GetName(0)"),
        ((corv.CIntegerPtr_GetChildren, p), "GetChildren(1)"),
        ((corv.CIntegerPtr_GetChildren, p, True), "GetChildren(1)"),
        ((corv.CIntegerPtr_GetChildren, p, 99), "GetChildren(99)"),
        ((corv.CIntegerPtr_GetChildren, p, -1), "GetChildren(-1)"),
        ((corv.CIntegerPtr_SetReference, p, None), "SetReference(null)"),
        ((corv.CIntegerPtr_RegisterCallback, p, None), "RegisterCallback(null)"),
        ((corv.CIntegerPtr_DeregisterCallback, p, -1), "DeregisterCallback(-1)"),
        ((corv.CIntegerPtr_DeregisterCallback, p, True), "DeregisterCallback(1)"),
        ((corv.CIntegerPtr_ImposeAccessMode, p, 7), "ImposeAccessMode(7)"),
        ((corv.CIntegerPtr_ImposeVisibility, p, 99), "ImposeVisibility(99)"),
        ((corv.CIntegerPtr_ImposeMin, p, -2 ** 63), "ImposeMin(-9223372036854775808)"),
        ((corv.CIntegerPtr_GetProperty, p, "Unit", corv.new_gcstring(), corv.new_gcstring()), "GetProperty(Unit)"),
    ]
    for (fn, *args), want in calls:
        fn(*args)
        assert journal(simext, probe) == [want], (fn.__name__, args)
    assert corv.CIntegerPtr_RegisterCallback(p, None) == 77
    assert corv.CIntegerPtr_DeregisterCallback(p, 77) is True


def test_null_reference_on_a_node_of_a_node_map(corv, nodes):
    # A node of a node map points at no other node: SetReference(None) changes nothing.
    node_of = {"CNodePtr": "Width", "CValuePtr": "Width", "CCategoryPtr": "Root", "CEnumEntryPtr": "EnumEntry_Mode_Off",
               "CCommandPtr": "Start", "CBooleanPtr": "Flag", "CStringPtr": "Fixed", "CRegisterPtr": "Blob",
               "CEnumerationPtr": "Mode", "CIntegerPtr": "Width", "_SWIG_CFltPtr": "Gain"}
    for cls, name in node_of.items():
        p = new(corv, cls, nodes.node(name))
        assert call(corv, cls, "SetReference", p, None) is None, cls
        assert call(corv, cls, "GetName", p) == name
    assert corv._SWIG_CFltPtr_SetReference(corv.new_CFloatPtr(nodes.node("Gain")), None) is None


def test_overloads_refuse_what_is_not_exactly_their_type(corv, simext, probe):
    p = corv.new_CIntegerPtr(probe)
    journal(simext, probe)
    cases = [
        (corv.CIntegerPtr_GetValue, (p, 1), "CIntegerPtr_GetValue",
         ["Corvantis::GenApi::IInteger::GetValue(bool,bool)", "Corvantis::GenApi::IInteger::GetValue(bool)",
          "Corvantis::GenApi::IInteger::GetValue()"]),
        (corv.CIntegerPtr_SetValue, (p, 2 ** 63), "CIntegerPtr_SetValue",
         ["Corvantis::GenApi::IInteger::SetValue(int64_t,bool)", "Corvantis::GenApi::IInteger::SetValue(int64_t)"]),
        (corv.CIntegerPtr_ToString, (p, False, False, False), "CIntegerPtr_ToString",
         ["Corvantis::GenApi::IValue::ToString(bool,bool)", "Corvantis::GenApi::IValue::ToString(bool)",
          "Corvantis::GenApi::IValue::ToString()"]),
        (corv.CIntegerPtr_FromString, (p, b"12"), "CIntegerPtr_FromString",
         ["Corvantis::GenApi::IValue::FromString(Corvantis::GenICam::gcstring const &,bool)",
          "Corvantis::GenApi::IValue::FromString(Corvantis::GenICam::gcstring const &)"]),
        (corv.CIntegerPtr_GetName, (p, 1), "CIntegerPtr_GetName",
         ["Corvantis::GenApi::INode::GetName(bool) const", "Corvantis::GenApi::INode::GetName() const"]),
        (corv.CIntegerPtr_GetChildren, (p, 2 ** 31), "CIntegerPtr_GetChildren",
         ["Corvantis::GenApi::INode::GetChildren(Corvantis::GenApi::NodeList_t &,Corvantis::GenApi::ELinkType) const",
          "Corvantis::GenApi::INode::GetChildren(Corvantis::GenApi::NodeList_t &) const"]),
        (corv.CIntegerPtr_GetChildren, (p, 1.0), "CIntegerPtr_GetChildren", None),
        (corv.CIntegerPtr_GetChildren, (p, None), "CIntegerPtr_GetChildren", None),
        (corv.CCategoryPtr_FromString, (corv.new_CCategoryPtr(), 1), "CCategoryPtr_FromString",
         ["Corvantis::GenApi::IValue::FromString(Corvantis::GenICam::gcstring const &,bool)",
          "Corvantis::GenApi::IValue::FromString(Corvantis::GenICam::gcstring const &)"]),
    ]
    for fn, args, name, protos in cases:
        with pytest.raises(NotImplementedError) as e:
            fn(*args)
        if protos:
            assert str(e.value) == overload_text(name, *protos)
    assert journal(simext, probe) == []
    with pytest.raises(ValueError, match=r"^Input not of type str\.$"):
        corv.CIntegerPtr_FromString(p, None)
    with pytest.raises(ValueError, match=r"^Input not of type str\.$"):
        corv.CIntegerPtr_GetProperty(p, None, 1, 2)
    with pytest.raises(UnicodeEncodeError):
        corv.CIntegerPtr_GetProperty(p, "\udc80", corv.new_gcstring(), corv.new_gcstring())
    with pytest.raises(ValueError, match="invalid null reference in method 'CIntegerPtr_GetProperty', argument 3 "
                                         "of type 'Corvantis::GenICam::gcstring &'"):
        corv.CIntegerPtr_GetProperty(p, "Unit", None, corv.new_gcstring())
    with pytest.raises(TypeError, match="in method 'CIntegerPtr_GetProperty', argument 4 "
                                        "of type 'Corvantis::GenICam::gcstring &'"):
        corv.CIntegerPtr_GetProperty(p, "Unit", corv.new_gcstring(), "x")
    # single-form functions raise per-argument errors
    for fn, args, exc, text in [
        (corv.CIntegerPtr_SetReference, (p, probe), TypeError, "in method 'CIntegerPtr_SetReference', argument 2 of type 'INode *'"),
        (corv.CIntegerPtr_SetReference, (p, p), TypeError, "in method 'CIntegerPtr_SetReference', argument 2 of type 'INode *'"),
        (corv.CIntegerPtr_RegisterCallback, (p, probe), TypeError,
         "in method 'CIntegerPtr_RegisterCallback', argument 2 of type 'Corvantis::GenApi::CNodeCallback *'"),
        (corv.CIntegerPtr_DeregisterCallback, (p, 2 ** 31), OverflowError,
         "in method 'CIntegerPtr_DeregisterCallback', argument 2 of type 'Corvantis::GenApi::CallbackHandleType'"),
        (corv.CIntegerPtr_DeregisterCallback, (p, 1.0), TypeError,
         "in method 'CIntegerPtr_DeregisterCallback', argument 2 of type 'Corvantis::GenApi::CallbackHandleType'"),
        (corv.CIntegerPtr_ImposeAccessMode, (p, 2 ** 31), OverflowError,
         "in method 'CIntegerPtr_ImposeAccessMode', argument 2 of type 'Corvantis::GenApi::EAccessMode'"),
        (corv.CIntegerPtr_ImposeMax, (p, 2 ** 63), OverflowError, "in method 'CIntegerPtr_ImposeMax', argument 2 of type 'int64_t'"),
        (corv.CIntegerPtr_ImposeMin, (p, 1.5), TypeError, "in method 'CIntegerPtr_ImposeMin', argument 2 of type 'int64_t'"),
        (corv._SWIG_CFltPtr_ImposeMin, (corv.new_CFloatPtr(), "1"), TypeError,
         "in method '_SWIG_CFltPtr_ImposeMin', argument 2 of type 'double'"),
        (corv._SWIG_CFltPtr_ImposeMax, (corv.new_CFloatPtr(), 10 ** 400), TypeError,
         "in method '_SWIG_CFltPtr_ImposeMax', argument 2 of type 'double'"),
        (corv.CEnumerationPtr_GetEntry, (corv.new_CEnumerationPtr(), "1"), TypeError,
         "in method 'CEnumerationPtr_GetEntry', argument 2 of type 'int64_t'"),
        (corv.CEnumerationPtr_GetEntry, (corv.new_CEnumerationPtr(), 2 ** 64), OverflowError,
         "in method 'CEnumerationPtr_GetEntry', argument 2 of type 'int64_t'"),
    ]:
        with pytest.raises(exc) as e:
            fn(*args)
        assert str(e.value) == text
    assert journal(simext, probe) == []
    # argument errors come before the empty-pointer error
    with pytest.raises(ValueError, match="Input not of type str"):
        corv.CStringPtr_SetValue(corv.new_CStringPtr(), None)
    raises_empty(corv, corv.CStringPtr_SetValue, corv.new_CStringPtr(), "x")


def test_scalar_results_pass_through_unchecked(corv, simext, probe):
    p = corv.new_CIntegerPtr(probe)
    simext.ProbeSetVisibility(probe, 99)
    simext.ProbeSetNumbers(probe, 2 ** 63 - 1, -2 ** 63, 2147483648)
    assert corv.CIntegerPtr_GetVisibility(p) == 99
    assert corv.CIntegerPtr_GetValue(p) == 2 ** 63 - 1
    assert (corv.CIntegerPtr_GetMin(p), corv.CIntegerPtr_GetMax(p)) == (-2 ** 63, 2147483648)
    assert corv.CIntegerPtr_IsAccessModeCacheable(p) == 1 and corv.CIntegerPtr_IsCachable(p) is True
    assert corv.CIntegerPtr_InvalidateNode(p) is None
    simext.ProbeSetChildrenWithNull(probe, True)
    children = corv.CIntegerPtr_GetChildren(p)
    assert [c is None for c in children] == [False, True, False]
    simext.ProbeSetBadText(probe, True)
    with pytest.raises(UnicodeDecodeError):
        corv.CIntegerPtr_GetDescription(p)


def test_forwarders_release_the_interpreter_lock(corv, simext, probe):
    # With a long switch interval a waiting thread gets to run only when a
    # forwarder gives the interpreter lock away around its node call.
    import sys

    p = corv.new_CIntegerPtr(probe)
    go = threading.Event()
    ticks = []

    def worker():
        go.wait()
        ticks.append(1)

    t = threading.Thread(target=worker)
    t.start()
    old = sys.getswitchinterval()
    sys.setswitchinterval(10.0)
    try:
        go.set()
        # Bounded by time, not by count: on a busy machine the waiting thread may
        # need many lock releases before the scheduler lets it in.
        import time

        deadline = time.monotonic() + 20.0
        while not ticks and time.monotonic() < deadline:
            corv.CIntegerPtr_GetValue(p)
        seen = bool(ticks)
    finally:
        sys.setswitchinterval(old)
        t.join()
    assert seen


# ---------------------------------------------------------------------------
# Access tests and interface names
# ---------------------------------------------------------------------------

RULES = {  # mode -> (available, readable, writable, implemented)
    0: (False, False, False, False), 1: (False, False, False, True), 2: (True, False, True, True),
    3: (True, True, False, True), 4: (True, True, True, True), 5: (True, False, False, True),
    6: (True, False, False, True), -1: (True, False, False, True), 2147483647: (True, False, False, True),
}
TESTS = ("IsAvailable", "IsReadable", "IsWritable", "IsImplemented")


@pytest.mark.parametrize("mode", sorted(RULES))
def test_access_tests_on_modes_nodes_and_pointers(corv, simext, probe, mode):
    simext.ProbeSetAccessMode(probe, mode)
    want = RULES[mode]
    for name, expected in zip(TESTS, want):
        fn = getattr(corv, name)
        assert fn(mode) is expected, (name, mode)
        assert fn(probe) is expected
        assert fn(simext.AsValue(probe)) is expected
        for cls in ("CBasePtr", "CNodePtr", "CIntegerPtr", "CSelectorPtr"):
            assert fn(new(corv, cls, probe)) is expected, (name, cls)


def test_access_tests_on_empty_and_odd_arguments(corv, nodes):
    for name in TESTS:
        fn = getattr(corv, name)
        assert fn(None) is False
        for cls in CLASSES:
            assert fn(new(corv, cls)) is False, (name, cls)
        assert fn(corv.new_CFloatPtr()) is False
        for bad in ("RW", 4.0, 2 ** 31, corv.new_NodeMap(), corv.new_CNodeMapPtr()):
            with pytest.raises(NotImplementedError) as e:
                fn(bad)
            text = str(e.value)
            assert text.startswith("Wrong number or type of arguments for overloaded function '%s'." % name)
            assert text.count("\n    ") == 16
            assert ("    Corvantis::GenApi::%s< IFloat,IBase >(Corvantis::GenApi::CPointer< Corvantis::GenApi::IFloat,"
                    "Corvantis::GenApi::IBase > const &)\n" % name) in text
        with pytest.raises(NotImplementedError):
            fn()
        with pytest.raises(NotImplementedError):
            fn(1, 2)
    assert corv.IsAvailable(True) is False and corv.IsImplemented(False) is False
    ro = nodes.node("ReadOnly")
    assert corv.IsReadable(ro) and not corv.IsWritable(ro)
    assert corv.IsWritable(corv.new_CFloatPtr(nodes.node("Gain"))) is True


def test_interface_names(corv, simext, probe, nodes):
    assert corv.GetInterfaceName(nodes.node("Width")) == "IInteger"
    assert corv.GetInterfaceName(nodes.node("Root")) == "ICategory"
    assert corv.GetInterfaceName(nodes.node("Mode")) == "IEnumeration"
    names = ["IValue", "IBase", "IInteger", "IBoolean", "ICommand", "IFloat", "IString", "IRegister", "ICategory",
             "IEnumeration", "IEnumEntry", "IPort"]
    for value, name in list(enumerate(names)) + [(12, "IBase"), (-3, "IBase")]:
        simext.ProbeSetInterfaceType(probe, value)
        assert corv.GetInterfaceName(probe) == name
    raises_empty(corv, corv.GetInterfaceName, None)
    with pytest.raises(TypeError) as e:
        corv.GetInterfaceName(corv.new_CIntegerPtr(nodes.node("Width")))
    assert str(e.value) == "in method 'GetInterfaceName', argument 1 of type 'Corvantis::GenApi::IBase *'"
    with pytest.raises(TypeError):
        corv.GetInterfaceName()
