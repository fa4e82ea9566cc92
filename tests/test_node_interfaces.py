"""Node interfaces (IBase .. ICategory) against a real node map of the engine."""
import numpy as np
import pytest

from nodemodel_helpers import Nodes, overload_text

NS = "Corvantis::GenApi::"


@pytest.fixture
def nodes(corv, simext):
    return Nodes(corv, simext)


def raises_text(exc, text, fn, *args):
    with pytest.raises(exc) as info:
        fn(*args)
    assert str(info.value) == text
    return info.value


# ---- base interfaces ---------------------------------------------------------------


def test_node_texts_and_properties(corv, nodes):
    w = nodes.node("Width")
    assert corv.INode_GetName(w) == "Width"
    assert corv.INode_GetName(w, True) == "Std::Width"
    assert corv.INode_GetToolTip(w) == "Width of the image"
    assert corv.INode_GetDescription(w) == "Width of the image in pixels"
    assert corv.INode_GetDisplayName(w) == "Image Width"
    assert corv.INode_GetDeviceName(w) == "Device"
    assert corv.INode_GetEventID(w) == "9001"
    assert corv.INode_GetDocuURL(w) == "http://docs.invalid/width"
    assert corv.INode_GetDescription(nodes.node("WidthReg")) == ""
    assert corv.INode_GetNameSpace(w) == corv.Standard
    assert corv.INode_GetVisibility(w) == corv.Beginner
    assert corv.INode_GetPrincipalInterfaceType(w) == corv.intfIInteger
    assert corv.INode_IsFeature(w) is True and corv.INode_IsFeature(nodes.node("WidthReg")) is False
    assert corv.INode_IsDeprecated(w) is False
    assert corv.INode_IsStreamable(w) is False
    assert isinstance(corv.INode_GetPollingTime(w), int)
    names = corv.INode_GetPropertyNames(w)
    assert isinstance(names, list) and "ToolTip" in names and "pValue" in names
    # The access mode comes through any node interface as a plain int.
    assert corv.IBase_GetAccessMode(w) == corv.RW == 4
    assert corv.IBase_GetAccessMode(nodes.typed("Integer", "ReadOnly")) == corv.RO
    with pytest.raises(NotImplementedError):
        corv.INode_GetName(w, 1)


def test_node_results_are_borrowed_proxies(corv, nodes):
    w = nodes.node("Width")
    assert corv.INode_GetAlias(w) is None
    alias = corv.INode_GetAlias(nodes.node("Height"))
    assert type(alias).__name__ == "INode" and corv.INode_GetName(alias) == "Width"
    nm = corv.INode_GetNodeMap(w)
    assert type(nm).__name__ == "INodeMap"
    again = corv.INodeMap_GetNode(nm, "Width")
    assert again is not w and corv.INode_GetName(again) == "Width"
    value = nodes.typed("Value", "Width")
    assert corv.INode_GetName(corv.IValue_GetNode(value)) == "Width"


def test_get_property(corv, nodes):
    w = nodes.node("Width")
    value, attribute = corv.new_gcstring(), corv.new_gcstring()
    assert corv.INode_GetProperty(w, b"ToolTip", value, attribute) is True
    assert corv.gcstring_c_str(value) == "Width of the image"
    assert corv.INode_GetProperty(w, "NoSuchProperty", value, attribute) is False
    # The name is converted before the two out-strings are looked at.
    raises_text(ValueError, "Input not of type str.", corv.INode_GetProperty, w, 5, None, 1)
    raises_text(TypeError, "in method 'INode_GetProperty', argument 3 of type 'Corvantis::GenICam::gcstring &'",
                corv.INode_GetProperty, w, "ToolTip", "x", attribute)
    raises_text(ValueError,
                "invalid null reference in method 'INode_GetProperty', argument 4 of type 'Corvantis::GenICam::gcstring &'",
                corv.INode_GetProperty, w, "ToolTip", value, None)


def test_children_parents_and_selectors(corv, nodes):
    w = nodes.node("Width")
    children = corv.new_node_vector()
    assert corv.INode_GetChildren(w, children) is None  # ctReadingChildren: WidthReg
    assert corv.node_vector_size(children) == 1
    corv.INode_GetChildren(w, children, corv.ctParentNodes)
    assert corv.node_vector_size(children) == 0
    parents = corv.new_node_vector()
    corv.INode_GetParents(nodes.node("WidthReg"), parents)
    assert corv.node_vector_size(parents) == 1
    corv.INode_GetChildren(w, children, True)  # a bool passes as 1
    text = overload_text("INode_GetChildren",
                         NS + "INode::GetChildren(Corvantis::GenApi::NodeList_t &,Corvantis::GenApi::ELinkType) const",
                         NS + "INode::GetChildren(Corvantis::GenApi::NodeList_t &) const")
    raises_text(NotImplementedError, text, corv.INode_GetChildren, w, [])
    raises_text(NotImplementedError, text, corv.INode_GetChildren, w)
    raises_text(ValueError,
                "invalid null reference in method 'INode_GetChildren', argument 2 of type 'Corvantis::GenApi::NodeList_t &'",
                corv.INode_GetChildren, w, None)
    raises_text(TypeError, "in method 'INode_GetParents', argument 2 of type 'Corvantis::GenApi::NodeList_t &'",
                corv.INode_GetParents, w, [])

    assert corv.ISelector_IsSelector(nodes.node("Mode")) is True
    assert corv.ISelector_IsSelector(w) is False
    for fn in ("ISelector_GetSelectedFeatures", "ISelector_GetSelectingFeatures"):
        raises_text(TypeError, f"in method '{fn}', argument 2 of type 'FeatureList_t &'",
                    getattr(corv, fn), w, corv.new_value_vector())
        raises_text(ValueError, f"invalid null reference in method '{fn}', argument 2 of type 'FeatureList_t &'",
                    getattr(corv, fn), w, None)


def test_parameters_only_none_converts_to(corv, nodes):
    w = nodes.node("Width")
    raises_text(TypeError, "in method 'IReference_SetReference', argument 2 of type 'INode *'",
                corv.IReference_SetReference, nodes.sim.AsReference(w), w)
    raises_text(TypeError, "in method 'INode_RegisterCallback', argument 2 of type 'Corvantis::GenApi::CNodeCallback *'",
                corv.INode_RegisterCallback, w, w)
    raises_text(TypeError, "in method 'IEnumReference_SetNumEnums', argument 1 of type 'Corvantis::GenApi::IEnumReference *'",
                corv.IEnumReference_SetNumEnums, nodes.typed("Enumeration", "Mode"), 1)
    mode = nodes.typed("Enumeration", "Mode")
    raises_text(ValueError,
                "invalid null reference in method 'IEnumeration_GetSymbolics', argument 2 of type 'Corvantis::GenApi::StringList_t &'",
                corv.IEnumeration_GetSymbolics, mode, None)
    raises_text(TypeError, "in method 'IEnumeration_GetSymbolics', argument 2 of type 'Corvantis::GenApi::StringList_t &'",
                corv.IEnumeration_GetSymbolics, mode, [])
    raises_text(TypeError, "in method 'IDestroy_Destroy', argument 1 of type 'Corvantis::GenApi::IDestroy *'",
                corv.IDestroy_Destroy, w)


def test_node_comparison_and_invalidation(corv, nodes):
    w = nodes.node("Width")
    assert corv.INode___eq__(w, 0) is False and corv.INode___ne__(w, 0) is True
    raises_text(OverflowError, "in method 'INode___eq__', argument 2 of type 'int'", corv.INode___eq__, w, 2147483648)
    raises_text(TypeError, "in method 'INode___ne__', argument 2 of type 'int'", corv.INode___ne__, w, w)
    assert corv.INode_InvalidateNode(w) is None
    assert corv.INode_ImposeVisibility(w, corv.Guru) is None
    assert corv.INode_GetVisibility(w) == corv.Guru
    corv.INode_ImposeAccessMode(w, corv.RO)
    assert corv.IBase_GetAccessMode(w) == corv.RO


def test_value_from_and_to_string(corv, nodes):
    value = nodes.typed("Value", "Width")
    assert corv.IValue_FromString(value, "64") is None
    assert corv.IValue_ToString(value) == "64"
    assert corv.IValue_ToString(value, True, True) == "64"
    corv.IValue_FromString(value, "32", False)
    assert nodes.port(0, 4) == "00000020"
    assert isinstance(corv.IValue_IsValueCacheValid(value), bool)
    text = overload_text("IValue_FromString",
                         NS + "IValue::FromString(Corvantis::GenICam::gcstring const &,bool)",
                         NS + "IValue::FromString(Corvantis::GenICam::gcstring const &)")
    raises_text(NotImplementedError, text, corv.IValue_FromString, value, b"64")
    raises_text(NotImplementedError, text, corv.IValue_FromString, value, "64", 0)
    raises_text(ValueError, "Input not of type str.", corv.IValue_FromString, value, None)
    # An enumeration entry is a value too.
    entry = corv.IEnumeration_GetEntryByName(nodes.typed("Enumeration", "Mode"), "Off")
    assert corv.IValue_ToString(entry) == "Off"


# ---- numeric, boolean and command interfaces ------------------------------------------


def test_integer(corv, nodes):
    w = nodes.typed("Integer", "Width")
    assert corv.IInteger_SetValue(w, 64) is None
    assert corv.IInteger_GetValue(w) == corv.IInteger___call__(w) == corv.IInteger___ref__(w) == 64
    assert nodes.port(0, 4) == "00000040"
    corv.IInteger_SetValue(w, 128, False)
    assert corv.IInteger_GetValue(w, False, True) == 128
    assert (corv.IInteger_GetMin(w), corv.IInteger_GetMax(w), corv.IInteger_GetInc(w)) == (16, 4096, 16)
    assert corv.IInteger_GetIncMode(w) == corv.fixedIncrement
    assert corv.IInteger_GetRepresentation(w) == corv.Linear
    assert corv.IInteger_GetUnit(w) == "px"
    with pytest.raises(corv.CorvantisException) as info:
        corv.IInteger_SetValue(w, 17)
    assert info.value.errorcode == -2002 and corv.CorvantisException.errorcode == -2002
    h = nodes.typed("Integer", "Height")
    corv.IInteger_SetValue(h, True)
    assert corv.IInteger_GetValue(h) == 1
    corv.IInteger_SetValue(h, 2**63 - 1)
    assert corv.IInteger_GetValue(h) == 2**63 - 1
    assert corv.IInteger_GetValue(nodes.typed("Integer", "Big")) == -2**63
    listed = nodes.typed("Integer", "Listed")
    values = corv.IInteger_GetListOfValidValues(listed)
    assert type(values).__name__ == "int64_autovector_t" and list(values) == [2, 4, 8]
    assert list(corv.IInteger_GetListOfValidValues(listed, False)) == [2, 4, 8, 16]
    corv.IInteger_ImposeMax(w, 256)
    assert corv.IInteger_GetMax(w) == 256

    set_text = overload_text("IInteger_SetValue", NS + "IInteger::SetValue(int64_t,bool)", NS + "IInteger::SetValue(int64_t)")
    for args in [(5, 0), (1.5,), (2**63,), (5, False, True)]:
        raises_text(NotImplementedError, set_text, corv.IInteger_SetValue, h, *args)
    for args in [(1,), (None,), (False, False, False)]:
        with pytest.raises(NotImplementedError):
            corv.IInteger_GetValue(h, *args)
    raises_text(OverflowError, "in method 'IInteger_ImposeMax', argument 2 of type 'int64_t'", corv.IInteger_ImposeMax, w, 2**63)
    raises_text(TypeError, "in method 'IInteger_ImposeMax', argument 2 of type 'int64_t'", corv.IInteger_ImposeMax, w, "1")
    raises_text(TypeError, "in method 'IInteger_GetMin', argument 1 of type 'Corvantis::GenApi::IInteger *'",
                corv.IInteger_GetMin, nodes.node("Width"))


def test_float(corv, nodes):
    g = nodes.typed("Float", "Gain")
    corv.IFloat_SetValue(g, 3)
    assert corv.IFloat_GetValue(g) == 3.0 and isinstance(corv.IFloat_GetValue(g), float)
    corv.IFloat_SetValue(g, True)
    assert corv.IFloat___call__(g) == corv.IFloat___ref__(g) == 1.0
    corv.IFloat_SetValue(g, 2.5, False)
    assert corv.IFloat_GetValue(g, True) == corv.IFloat_GetValue(g, True, True) == 2.5
    assert (corv.IFloat_GetMin(g), corv.IFloat_GetMax(g)) == (0.0, 48.0)
    assert corv.IFloat_HasInc(g) is False
    assert corv.IFloat_GetIncMode(g) == corv.noIncrement
    assert corv.IFloat_GetUnit(g) == "dB"
    assert corv.IFloat_GetDisplayNotation(g) == corv.fnFixed
    assert corv.IFloat_GetDisplayPrecision(g) == 2
    assert isinstance(corv.IFloat_GetRepresentation(g), int)
    assert len(corv.IFloat_GetListOfValidValues(g)) == 0
    corv.IFloat_ImposeMin(g, 1)
    assert corv.IFloat_GetMin(g) == 1.0
    with pytest.raises(corv.CorvantisException):
        corv.IFloat_SetValue(g, 100.0)

    raises_text(NotImplementedError,
                overload_text("IFloat_SetValue", NS + "IFloat::SetValue(double,bool)", NS + "IFloat::SetValue(double)"),
                corv.IFloat_SetValue, g, 10**400)
    raises_text(TypeError, "in method 'IFloat_ImposeMin', argument 2 of type 'double'", corv.IFloat_ImposeMin, g, 10**400)
    get_text = overload_text("IFloat_GetValue", NS + "IFloat::GetValue(bool,bool)", NS + "IFloat::GetValue(bool)",
                             NS + "IFloat::GetValue()")
    for args in [(None,), (1,), (True, True, True)]:
        raises_text(NotImplementedError, get_text, corv.IFloat_GetValue, g, *args)


def test_boolean_and_command(corv, nodes):
    flag = nodes.typed("Boolean", "Flag")
    corv.IBoolean_SetValue(flag, True)
    assert nodes.port(4, 4) == "01000000"
    assert corv.IBoolean_GetValue(flag) is True and corv.IBoolean___call__(flag) is True
    corv.IBoolean_SetValue(flag, False, True)
    assert corv.IBoolean_GetValue(flag, False, True) is False and corv.IBoolean___call__(flag) is False
    raises_text(NotImplementedError,
                overload_text("IBoolean_SetValue", NS + "IBoolean::SetValue(bool,bool)", NS + "IBoolean::SetValue(bool)"),
                corv.IBoolean_SetValue, flag, 1)
    raises_text(NotImplementedError,
                overload_text("IBoolean_GetValue", NS + "IBoolean::GetValue(bool,bool) const",
                              NS + "IBoolean::GetValue(bool) const", NS + "IBoolean::GetValue() const"),
                corv.IBoolean_GetValue, flag, 0)

    start = nodes.typed("Command", "Start")
    assert corv.ICommand_Execute(start) is None
    assert nodes.port(0x48, 4) == "01000000"
    assert isinstance(corv.ICommand_IsDone(start), bool)
    assert corv.ICommand___call__(start) is None
    corv.ICommand_Execute(start, False)
    raises_text(NotImplementedError, overload_text("ICommand_Execute", NS + "ICommand::Execute(bool)", NS + "ICommand::Execute()"),
                corv.ICommand_Execute, start, 1)
    raises_text(NotImplementedError, overload_text("ICommand_IsDone", NS + "ICommand::IsDone(bool)", NS + "ICommand::IsDone()"),
                corv.ICommand_IsDone, start, None)


# ---- string, enumeration, register and category interfaces ----------------------------


def test_string(corv, nodes):
    label = nodes.typed("String", "Label")
    corv.IString_SetValue(label, "héllo")
    assert corv.IString_GetValue(label) == corv.IString___call__(label) == corv.IString___ref__(label) == "héllo"
    assert nodes.port(0x20, 7) == "68c3a96c6c6f00"
    corv.IString_SetValue(label, "a\x00b", False)  # cut at the NUL
    assert corv.IString_GetValue(label, False, True) == "a"
    assert corv.IString_GetMaxLength(label) == 16
    with pytest.raises(corv.CorvantisException) as info:
        corv.IString_SetValue(label, "x" * 17)
    assert info.value.errorcode == -2002
    text = overload_text("IString_SetValue", NS + "IString::SetValue(Corvantis::GenICam::gcstring const &,bool)",
                         NS + "IString::SetValue(Corvantis::GenICam::gcstring const &)")
    raises_text(NotImplementedError, text, corv.IString_SetValue, label, b"abc")
    raises_text(NotImplementedError, text, corv.IString_SetValue, label, "abc", 0)
    raises_text(ValueError, "Input not of type str.", corv.IString_SetValue, label, None)
    # A str without a UTF-8 form fits no form of the overloaded setter.
    raises_text(NotImplementedError, text, corv.IString_SetValue, label, "\udc80")


def test_enumeration_and_entries(corv, nodes):
    mode = nodes.typed("Enumeration", "Mode")
    entries = corv.IEnumeration_GetEntries(mode)
    assert [type(e).__name__ for e in entries] == ["INode"] * 3
    assert [corv.INode_GetName(e) for e in entries] == ["EnumEntry_Mode_Off", "EnumEntry_Mode_Continuous", "EnumEntry_Mode_Burst"]
    assert corv.IEnumeration_GetEntries(mode)[0] is not entries[0]
    corv.IEnumeration_SetIntValue(mode, 7)
    assert corv.IEnumeration_GetIntValue(mode) == corv.IEnumeration_GetIntValue(mode, True, True) == 7
    assert corv.IEnumeration___ref__(mode) == "Burst"
    assert nodes.port(0x10, 4) == "07000000"
    current = corv.IEnumeration_GetCurrentEntry(mode)
    assert type(current).__name__ == "IEnumEntry"
    assert corv.IEnumEntry_GetSymbolic(current) == "Burst" and corv.IEnumEntry_GetValue(current) == 7
    assert corv.IEnumEntry_IsSelfClearing(current) is True
    assert corv.IEnumeration_GetCurrentEntry(mode, True) is not None
    assert corv.IEnumeration_GetCurrentEntry(mode, False, True) is not None
    continuous = corv.IEnumeration_GetEntryByName(mode, b"Continuous")
    assert corv.IEnumEntry_GetNumericValue(continuous) == 2.5
    assert corv.IEnumEntry_GetSymbolic(corv.IEnumeration_GetEntry(mode, 1)) == "Continuous"
    assert corv.IEnumeration_GetEntryByName(mode, "NoSuchEntry") is None
    assert corv.IEnumeration_GetEntry(mode, 3) is None
    corv.IEnumeration_SetIntValue(mode, 0, False)
    assert corv.IEnumeration___ref__(mode) == "Off"
    with pytest.raises(corv.CorvantisException):
        corv.IEnumeration_SetIntValue(mode, 3)

    raises_text(ValueError, "Input not of type str.", corv.IEnumeration_GetEntryByName, mode, 5)
    with pytest.raises(UnicodeEncodeError):
        corv.IEnumeration_GetEntryByName(mode, "\udc80")
    set_text = overload_text("IEnumeration_SetIntValue", NS + "IEnumeration::SetIntValue(int64_t,bool)",
                             NS + "IEnumeration::SetIntValue(int64_t)")
    for args in [(2**63,), (1.0,), (1, 0)]:
        raises_text(NotImplementedError, set_text, corv.IEnumeration_SetIntValue, mode, *args)
    raises_text(OverflowError, "in method 'IEnumeration_GetEntry', argument 2 of type 'int64_t'", corv.IEnumeration_GetEntry, mode, 2**63)
    raises_text(TypeError, "in method 'IEnumeration_GetEntry', argument 2 of type 'int64_t'", corv.IEnumeration_GetEntry, mode, 1.0)
    raises_text(NotImplementedError,
                overload_text("IEnumeration_GetCurrentEntry", NS + "IEnumeration::GetCurrentEntry(bool,bool)",
                              NS + "IEnumeration::GetCurrentEntry(bool)", NS + "IEnumeration::GetCurrentEntry()"),
                corv.IEnumeration_GetCurrentEntry, mode, 1)
    with pytest.raises(TypeError):
        corv.IEnumeration___ref__(mode, True)


def test_category_features(corv, nodes):
    features = corv.ICategory_GetFeatures(nodes.typed("Category", "Root"))
    assert [type(f).__name__ for f in features] == ["IValue"] * 7
    assert [corv.INode_GetName(f) for f in features] == ["ImageFormat", "Gain", "Flag", "Start", "Label", "Mode", "Blob"]
    assert corv.ICategory_GetFeatures(nodes.typed("Category", "Empty")) == []


def test_category_reading_children_are_its_features(corv, simext, nodes):
    def children(name, *link_type):
        kids = corv.new_node_vector()
        corv.INode_GetChildren(nodes.node(name), kids, *link_type)
        listed = corv.Node_GetChildren(simext.NewNode(nodes.node(name)), *link_type)
        assert corv.node_vector_size(kids) == len(listed)
        return [corv.INode_GetName(n) for n in listed]

    features = ["ImageFormat", "Gain", "Flag", "Start", "Label", "Mode", "Blob"]
    assert children("Root") == features
    assert children("Root", corv.ctReadingChildren) == features
    assert children("ImageFormat") == ["Width", "Height"]
    assert children("Empty") == []
    # The other link types are unchanged: a category writes nothing.
    assert children("Root", corv.ctWritingChildren) == []


def test_register_reads(corv, nodes):
    blob = nodes.typed("Register", "Blob")
    assert corv.IRegister_GetLength(blob) == 8 and corv.IRegister_GetAddress(blob) == 0x40
    corv.IRegister_Set(blob, [1, 2, 3])
    data = corv.IRegister_Get(blob, 8)
    assert data.dtype == np.uint8 and data.shape == (8,) and data.flags.c_contiguous and data.flags.writeable
    assert data.tolist() == [1, 2, 3, 0, 0, 0, 0, 0]
    data[0] = 99  # the array is the caller's copy
    assert nodes.port(0x40, 1) == "01"
    assert corv.IRegister_Get(blob, True).tolist() == [1]
    assert corv.IRegister_Get(blob, 0).shape == (0,)
    assert corv.IRegister_Get(blob, 8, True, True).tolist()[:3] == [1, 2, 3]
    with pytest.raises(ValueError):
        corv.IRegister_Get(blob, -1)
    with pytest.raises(ValueError):
        corv.IRegister_Get(blob, 2**40)  # beyond a 32-bit count
    with pytest.raises(corv.CorvantisException):
        corv.IRegister_Get(blob, 9)  # longer than the register: the SDK refuses
    get_text = overload_text("IRegister_Get", NS + "IRegister::Get(uint8_t *,int64_t,bool,bool)",
                             NS + "IRegister::Get(uint8_t *,int64_t,bool)", NS + "IRegister::Get(uint8_t *,int64_t)")
    for args in [(4.0,), (8, 1), ("8",), (8, True, None)]:
        raises_text(NotImplementedError, get_text, corv.IRegister_Get, blob, *args)


def test_register_writes(corv, nodes):
    blob = nodes.typed("Register", "Blob")
    base = np.arange(16, dtype=np.uint8)
    corv.IRegister_Set(blob, base[::2])  # strided view: a contiguous copy is written
    assert nodes.port(0x40, 8) == "00020406080a0c0e"
    corv.IRegister_Set(blob, bytearray(b"\xff\xfe"), False)
    assert nodes.port(0x40, 2) == "fffe"
    corv.IRegister_Set(blob, [])  # length 0
    corv.IRegister_Set(blob, np.array([7, 8], dtype=np.uint8))
    assert nodes.port(0x40, 2) == "0708"
    raises_text(TypeError, "Array must have 1 dimensions.  Given array has 2 dimensions",
                corv.IRegister_Set, blob, np.zeros((2, 2), dtype=np.uint8))
    with pytest.raises(TypeError):  # NumPy's safe-casting rule
        corv.IRegister_Set(blob, np.array([1.5, 2.5]))
    set_text = overload_text("IRegister_Set", NS + "IRegister::Set(uint8_t const *,int64_t,bool)",
                             NS + "IRegister::Set(uint8_t const *,int64_t)")
    for args in [(5,), ([1], 1), ([1], True, True)]:
        raises_text(NotImplementedError, set_text, corv.IRegister_Set, blob, *args)
    with pytest.raises(corv.CorvantisException):
        corv.IRegister_Set(blob, [0] * 9)
