"""Node classes (Node, ValueNode, the typed and register classes) bound to engine nodes,
checked against the node interfaces on the same nodes."""
import os

import numpy as np
import pytest

from conftest import run_python
from nodemodel_helpers import Nodes, overload_text

NS = "Corvantis::GenApi::"
XML_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "nodeclasses", "nodeclasses.xml")
with open(XML_PATH, encoding="utf-8") as _f:
    XML = _f.read()


@pytest.fixture
def nodes(corv, simext):
    return Nodes(corv, simext, XML)


def raises_text(exc, text, fn, *args):
    with pytest.raises(exc) as info:
        fn(*args)
    assert str(info.value) == text
    return info.value


def names(corv, proxies):
    return [corv.INode_GetName(p) for p in proxies]


# ---- each class against its interface ------------------------------------------------

NODE_SCALARS = [
    ("GetAccessMode", "IBase_GetAccessMode"), ("IsSelector", "ISelector_IsSelector"),
    ("GetNameSpace", "INode_GetNameSpace"), ("GetVisibility", "INode_GetVisibility"),
    ("IsCachable", "INode_IsCachable"), ("IsAccessModeCacheable", "INode_IsAccessModeCacheable"),
    ("GetCachingMode", "INode_GetCachingMode"), ("GetPollingTime", "INode_GetPollingTime"),
    ("GetToolTip", "INode_GetToolTip"), ("GetDescription", "INode_GetDescription"),
    ("GetDisplayName", "INode_GetDisplayName"), ("GetDeviceName", "INode_GetDeviceName"),
    ("GetEventID", "INode_GetEventID"), ("IsStreamable", "INode_IsStreamable"),
    ("GetDocuURL", "INode_GetDocuURL"), ("IsDeprecated", "INode_IsDeprecated"),
    ("GetPrincipalInterfaceType", "INode_GetPrincipalInterfaceType"), ("IsFeature", "INode_IsFeature"),
    ("GetName", "INode_GetName"), ("GetPropertyNames", "INode_GetPropertyNames"),
]


@pytest.mark.parametrize("name", ["Width", "Exposure", "GainSelector", "Gain", "Extras", "Start", "RawReg"])
def test_node_agrees_with_inode(corv, simext, nodes, name):
    node = nodes.node(name)
    obj = simext.NewNode(node)
    for mine, theirs in NODE_SCALARS:
        assert getattr(corv, "Node_" + mine)(obj) == getattr(corv, theirs)(node), mine
    assert corv.Node_GetName(obj, True) == corv.INode_GetName(node, True)
    assert corv.Node_GetNodeMap(obj) is not None
    assert corv.INodeMap_GetNode(corv.Node_GetNodeMap(obj), name) is not None
    # INode_GetChildren fills a node_vector in place; the class returns a list.
    for link in (corv.ctReadingChildren, corv.ctParentNodes, corv.ctDependingNodes):
        v = corv.new_node_vector()
        corv.INode_GetChildren(node, v, link)
        assert len(corv.Node_GetChildren(obj, link)) == corv.node_vector_size(v), link
    v = corv.new_node_vector()
    corv.INode_GetParents(node, v)
    assert len(corv.Node_GetParents(obj)) == corv.node_vector_size(v)
    vs, at = corv.new_gcstring(), corv.new_gcstring()
    assert corv.Node_GetProperty(obj, b"ToolTip", vs, at) == corv.INode_GetProperty(node, "ToolTip", vs, at)


def test_node_lists_and_aliases(corv, simext, nodes):
    sel = simext.NewNode(nodes.node("GainSelector"))
    gain = simext.NewNode(nodes.node("Gain"))
    assert names(corv, corv.Node_GetSelectedFeatures(sel)) == ["Gain"]
    assert names(corv, corv.Node_GetSelectingFeatures(gain)) == ["GainSelector", "Tap"]
    assert corv.Node_GetSelectedFeatures(gain) == []
    assert "GainIndex" in names(corv, corv.Node_GetChildren(gain))
    assert "Gain" in names(corv, corv.Node_GetParents(simext.NewNode(nodes.node("GainIndex"))))
    width = simext.NewNode(nodes.node("Width"))
    assert corv.INode_GetName(corv.Node_GetAlias(width)) == "WidthAbs"
    assert corv.Node_GetCastAlias(width) is None


def test_value_node_agrees_with_ivalue(corv, simext, nodes):
    view = nodes.typed("Value", "Width")
    obj = simext.NewValueNode(nodes.node("Width"))
    assert corv.ValueNode_ToString(obj) == corv.IValue_ToString(view) == "64"
    assert corv.ValueNode_ToString(obj, True, True) == corv.IValue_ToString(view, True, True)
    assert corv.ValueNode_IsValueCacheValid(obj) == corv.IValue_IsValueCacheValid(view)
    assert corv.INode_GetName(corv.ValueNode_GetNode(obj)) == "Width"
    corv.ValueNode_FromString(obj, "128")
    assert corv.IValue_ToString(view) == "128"
    with pytest.raises(corv.CorvantisException):
        corv.ValueNode_FromString(obj, "100", True)  # not a multiple of the increment
    corv.ValueNode_FromString(obj, "100", False)
    assert corv.IInteger_GetValue(nodes.typed("Integer", "Width")) == 100


def test_integer_node(corv, simext, nodes):
    view = nodes.typed("Integer", "Width")
    obj = simext.NewIntegerNode(nodes.node("Width"))
    for fn in ("GetValue", "__call__", "__ref__", "GetMin", "GetMax", "GetInc", "GetIncMode",
               "GetRepresentation", "GetUnit"):
        assert getattr(corv, "IntegerNode_" + fn)(obj) == getattr(corv, "IInteger_" + fn)(view), fn
    assert list(corv.IntegerNode_GetListOfValidValues(obj)) == list(corv.IInteger_GetListOfValidValues(view))
    corv.IntegerNode_SetValue(obj, 256)
    assert corv.IInteger_GetValue(view) == 256
    corv.IntegerNode_SetValue(obj, 250, False)
    assert corv.IInteger_GetValue(view, True, True) == corv.IntegerNode_GetValue(obj, True, True) == 250
    corv.IntegerNode_ImposeMax(obj, 512)
    assert corv.IInteger_GetMax(view) == 512
    corv.IntegerNode_ImposeMin(obj, 32)
    assert corv.IInteger_GetMin(view) == 32
    assert corv.INode_GetName(corv.IntegerNode_GetFloatAlias(obj)) == "WidthAbs"
    raises_text(NotImplementedError, overload_text(
        "IntegerNode_SetValue", NS + "IntegerNode::SetValue(int64_t,bool)", NS + "IntegerNode::SetValue(int64_t)"),
        corv.IntegerNode_SetValue, obj, 1.5)


def test_float_node(corv, simext, nodes):
    view = nodes.typed("Float", "Exposure")
    obj = simext.NewFloatNode(nodes.node("Exposure"))
    for fn in ("GetValue", "__call__", "__ref__", "GetMin", "GetMax", "HasInc", "GetIncMode", "GetRepresentation",
               "GetDisplayNotation", "GetDisplayPrecision", "GetUnit"):
        assert getattr(corv, "FloatNode_" + fn)(obj) == getattr(corv, "IFloat_" + fn)(view), fn
    assert list(corv.FloatNode_GetListOfValidValues(obj, False)) == list(corv.IFloat_GetListOfValidValues(view, False))
    corv.FloatNode_SetValue(obj, 20)
    assert corv.IFloat_GetValue(view) == 20.0
    corv.FloatNode_ImposeMax(obj, 5000.0)
    assert corv.IFloat_GetMax(view) == 5000.0
    assert corv.INode_GetName(corv.FloatNode_GetIntAlias(obj)) == "ExposureRaw"
    assert corv.INode_GetName(corv.FloatNode_GetEnumAlias(obj)) == "ExposureAuto"
    plain = simext.NewFloatNode(nodes.node("WidthAbs"))
    assert corv.FloatNode_GetIntAlias(plain) is None and corv.FloatNode_GetEnumAlias(plain) is None
    raises_text(TypeError, "in method 'FloatNode_GetIntAlias', argument 1 of type '%sFloatNode *'" % NS,
                corv.FloatNode_GetIntAlias, view)


def test_boolean_string_command_nodes(corv, simext, nodes):
    bview = nodes.typed("Boolean", "Flag")
    b = simext.NewBooleanNode(nodes.node("Flag"))
    corv.BooleanNode_SetValue(b, True)
    assert corv.IBoolean_GetValue(bview) is True
    assert corv.BooleanNode_GetValue(b, True) is corv.IBoolean_GetValue(bview, True, False) is True
    corv.BooleanNode_SetValue(b, False, True)
    assert corv.BooleanNode_GetValue(b) is corv.IBoolean___call__(bview) is False
    raises_text(NotImplementedError, overload_text(
        "BooleanNode_GetValue", NS + "BooleanNode::GetValue(bool,bool) const", NS + "BooleanNode::GetValue(bool) const",
        NS + "BooleanNode::GetValue() const"), corv.BooleanNode_GetValue, b, 1)

    sview = nodes.typed("String", "Label")
    s = simext.NewStringNode(nodes.node("Label"))
    for fn in ("GetValue", "__call__", "__ref__", "GetMaxLength"):
        assert getattr(corv, "StringNode_" + fn)(s) == getattr(corv, "IString_" + fn)(sview), fn
    corv.StringNode_SetValue(s, "world")
    assert corv.IString_GetValue(sview) == "world"

    c = simext.NewCommandNode(nodes.node("Start"))
    assert corv.CommandNode_Execute(c) is None
    assert nodes.port(0x08, 4) == "01000000"
    assert corv.CommandNode_IsDone(c) == corv.ICommand_IsDone(nodes.typed("Command", "Start"))
    assert corv.CommandNode___call__(c) is None


def test_enumeration_and_entry_nodes(corv, simext, nodes):
    view = nodes.typed("Enumeration", "Mode")
    e = simext.NewEnumNode(nodes.node("Mode"))
    assert names(corv, corv.EnumNode_GetEntries(e)) == names(corv, corv.IEnumeration_GetEntries(view))
    corv.EnumNode_SetIntValue(e, 1)
    assert corv.IEnumeration_GetIntValue(view) == corv.EnumNode_GetIntValue(e) == 1
    assert corv.EnumNode___ref__(e) == corv.IEnumeration___ref__(view) == "On"
    assert corv.IEnumEntry_GetSymbolic(corv.EnumNode_GetCurrentEntry(e)) == "On"
    assert corv.IEnumEntry_GetSymbolic(corv.EnumNode_GetEntryByName(e, b"Off")) == "Off"
    assert corv.IEnumEntry_GetSymbolic(corv.EnumNode_GetEntry(e, 0)) == "Off"
    assert corv.EnumNode_GetEntryByName(e, "Nope") is None
    raises_text(TypeError, "in method 'EnumNode_GetSymbolics', argument 2 of type '%sStringList_t &'" % NS,
                corv.EnumNode_GetSymbolics, e, [])
    raises_text(ValueError, "invalid null reference in method 'EnumNode_GetSymbolics', argument 2 of type "
                "'%sStringList_t &'" % NS, corv.EnumNode_GetSymbolics, e, None)

    entry_view = corv.IEnumeration_GetEntryByName(view, "On")
    entry = simext.NewEnumEntryNode(entry_view)
    for fn in ("GetValue", "GetSymbolic", "GetNumericValue", "IsSelfClearing"):
        assert getattr(corv, "EnumEntryNode_" + fn)(entry) == getattr(corv, "IEnumEntry_" + fn)(entry_view), fn


def test_register_category_nodes(corv, simext, nodes):
    rview = nodes.typed("Register", "RawReg")
    r = simext.NewRegisterNode(nodes.node("RawReg"))
    corv.RegisterNode_Set(r, [1, 2, 3, 4])
    assert nodes.port(0x10, 4) == "01020304"
    assert np.array_equal(corv.RegisterNode_Get(r, 4), corv.IRegister_Get(rview, 4))
    assert corv.RegisterNode_GetLength(r) == corv.IRegister_GetLength(rview) == 4
    assert corv.RegisterNode_GetAddress(r) == corv.IRegister_GetAddress(rview) == 0x10

    cat = simext.NewCategoryNode(nodes.node("Extras"))
    assert names(corv, corv.CategoryNode_GetFeatures(cat)) == names(
        corv, corv.ICategory_GetFeatures(nodes.typed("Category", "Extras")))


def test_register_classes_convert_to_both_bases(corv, simext, nodes):
    counter = simext.NewIntRegNode(nodes.node("Counter"))
    corv.IntegerNode_SetValue(counter, 0x01020304)
    assert corv.RegisterNode_GetAddress(counter) == 0x14
    assert list(corv.RegisterNode_Get(counter, 4)) == [4, 3, 2, 1]
    assert corv.IInteger_GetValue(counter) == corv.IntegerNode_GetValue(counter) == 0x01020304
    assert corv.IRegister_GetLength(counter) == 4
    assert corv.ValueNode_ToString(counter) == corv.IValue_ToString(counter) == str(0x01020304)
    assert corv.Node_GetName(counter) == corv.INode_GetName(counter) == "Counter"

    temp = simext.NewFloatRegNode(nodes.node("Temperature"))
    corv.FloatNode_SetValue(temp, 36.6)
    assert corv.IFloat_GetValue(temp) == 36.6 and corv.RegisterNode_GetLength(temp) == 8
    name = simext.NewStringRegNode(nodes.node("DeviceName"))
    corv.StringNode_SetValue(name, "cam1")
    assert corv.IString_GetValue(name) == "cam1" and corv.IRegister_GetAddress(name) == 0x20

    raw = simext.NewRegisterNode(nodes.node("RawReg"))
    raises_text(TypeError, "in method 'IntegerNode_GetMin', argument 1 of type '%sIntegerNode *'" % NS,
                corv.IntegerNode_GetMin, raw)
    # An overloaded wrapper finds no variant for it.
    raises_text(NotImplementedError, overload_text(
        "IntegerNode_SetValue", NS + "IntegerNode::SetValue(int64_t,bool)", NS + "IntegerNode::SetValue(int64_t)"),
        corv.IntegerNode_SetValue, raw, 1)
    # A register class binds only a node that is both of its kinds.
    assert corv.Node___eq__(simext.NewIntRegNode(nodes.node("Width")), 0) is True
    assert corv.Node___eq__(simext.NewIntRegNode(nodes.node("RawReg")), 0) is True


# ---- self and argument rules ----------------------------------------------------------------


def test_interface_proxies_are_refused_as_self(corv, simext, nodes):
    node = nodes.node("Width")
    raises_text(TypeError, "in method 'Node_GetNameSpace', argument 1 of type '%sNode const *'" % NS,
                corv.Node_GetNameSpace, node)
    assert corv.Node_GetNameSpace(simext.NewValueNode(node)) == corv.INode_GetNameSpace(node)
    raises_text(TypeError, "in method 'IntegerNode_GetMin', argument 1 of type '%sIntegerNode *'" % NS,
                corv.IntegerNode_GetMin, nodes.typed("Integer", "Width"))
    raises_text(TypeError, "in method 'ValueNode_IsValueCacheValid', argument 1 of type "
                "'%sValueNode const *'" % NS, corv.ValueNode_IsValueCacheValid, simext.NewNode(node))
    raises_text(NotImplementedError, overload_text(
        "ValueNode_FromString", NS + "ValueNode::FromString(Corvantis::GenICam::gcstring const &,bool)",
        NS + "ValueNode::FromString(Corvantis::GenICam::gcstring const &)"),
        corv.ValueNode_FromString, simext.NewValueNode(node), b"64")
    for cls in ("Node", "ValueNode", "BooleanNode", "StringRegNode", "IntRegNode"):
        assert getattr(corv, "delete_" + cls)(None) is None


def test_set_reference_variants_and_rebinding(corv, simext, nodes):
    ref = simext.NewNode(None)
    assert corv.Node___eq__(ref, 0) is True and corv.Node___ne__(ref, 0) is False
    with pytest.raises(corv.CorvantisException) as info:
        corv.Node_GetName(ref)
    assert info.value.errorcode == -2006
    corv.Node_SetReference(ref, nodes.node("Width"))
    assert corv.Node_GetName(ref) == "Width" and corv.Node___eq__(ref, 0) is False
    corv.Node_SetReference(ref, simext.AsSelector(nodes.node("Tap")))  # the ISelector variant
    assert corv.Node_GetName(ref) == "Tap"
    corv.Node_SetReference(ref, nodes.typed("Integer", "Width"))
    assert corv.Node_GetName(ref) == "Width"
    corv.Node_SetReference(ref, None)
    assert corv.Node___eq__(ref, 0) is True
    text = overload_text("Node_SetReference", NS + "Node::SetReference(Corvantis::GenApi::INode *)",
                         NS + "Node::SetReference(Corvantis::GenApi::ISelector *)")
    raises_text(NotImplementedError, text, corv.Node_SetReference, ref)
    raises_text(NotImplementedError, text, corv.Node_SetReference, ref, 1)

    value = simext.NewValueNode(None)
    raises_text(TypeError, "in method 'ValueNode_SetReference', argument 2 of type '%sINode *'" % NS,
                corv.ValueNode_SetReference, value, "Width")
    corv.ValueNode_SetReference(value, nodes.node("Label"))
    assert corv.ValueNode_ToString(value) == "hello"
    # A typed class binds only nodes of its kind.
    integer = simext.NewIntegerNode(None)
    corv.IntegerNode_SetReference(integer, nodes.node("Label"))
    assert corv.Node___eq__(integer, 0) is True


def test_binding_to_another_object_outlives_it(corv, simext, nodes):
    first = simext.NewIntegerNode(nodes.node("Width"))
    second = simext.NewIntegerNode(None)
    corv.IntegerNode_SetReference(second, first)
    del first
    assert corv.IntegerNode_GetValue(second) == 64


def test_set_node_map_rebinds_by_name(corv, simext, nodes):
    other = Nodes(corv, simext, XML.replace("<Value>64</Value>", "<Value>96</Value>", 1))
    obj = simext.NewIntegerNode(nodes.node("Width"))
    assert corv.Node_SetNodeMap(obj, other.map) is None
    assert corv.IntegerNode_GetValue(obj) == 96
    corv.Node_SetNodeMap(obj, nodes.map)
    assert corv.IntegerNode_GetValue(obj) == 64
    corv.Node_SetNodeMap(obj, None)
    assert corv.Node___eq__(obj, 0) is True
    corv.Node_SetNodeMap(obj, other.map)  # the name is kept while unbound
    assert corv.IntegerNode_GetValue(obj) == 96
    raises_text(TypeError, "in method 'Node_SetNodeMap', argument 2 of type '%sINodeMap *'" % NS,
                corv.Node_SetNodeMap, obj, nodes.node("Width"))


def test_shared_node_handles(corv, simext, nodes):
    a = simext.NewIntegerNode(nodes.node("Width"))
    b = simext.NewIntegerNode(None)
    corv.Node_SetNodeHandle(b, corv.Node_GetNodeHandle(a))
    assert corv.IntegerNode_GetValue(b) == 64
    corv.IntegerNode_SetReference(a, nodes.node("Tap"))  # both follow the shared binding
    assert corv.Node_GetName(b) == "Tap"
    raises_text(ValueError, "invalid null reference in method 'Node_SetNodeHandle', argument 2 of type "
                "'std::shared_ptr< Corvantis::GenApi::Node::NodeImpl >'", corv.Node_SetNodeHandle, b, None)


def test_stale_node_raises_instead_of_crashing(corv, simext):
    nodes = Nodes(corv, simext, XML)
    obj = simext.NewIntegerNode(nodes.node("Width"))
    corv.delete_NodeMap(nodes.map)
    with pytest.raises(corv.CorvantisException):
        corv.IntegerNode_GetValue(obj)


def test_destroy_through_a_base_class():
    # delete_Node and delete_ValueNode given an object of a derived class destroy the
    # whole object (the node classes' destructor is virtual).
    r = run_python(
        """
        import sys
        sys.path[:0] = %r
        from PyCorv import _PyCorv as c, _sim as s
        for make, delete in ((s.NewIntRegNode, c.delete_Node), (s.NewFloatRegNode, c.delete_ValueNode),
                             (s.NewStringNode, c.delete_Node), (s.NewSelectorSet, c.delete_Node)):
            for _ in range(200):
                obj = make(None)
                obj.this.disown()
                delete(obj)
        print("ok")
        """ % (sys_path(),))
    assert r.returncode == 0 and r.stdout.strip() == "ok", r.stderr


def sys_path():
    import sys
    return [p for p in sys.path if p]
