"""Value texts: every node kind that takes its value as text (FromString) takes the
forms it prints and the usual number forms, and refuses everything else, a number
that does not fit included, with the SDK's error, leaving the value as it was.

One table of texts runs over a small description with a node of each kind; a sweep
runs the texts that do not fit over every writable number node of a simulated camera."""
import re

import pytest

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import first_camera, run_python_lines
from test_sim_camera import start

E = m.CorvantisException
INVALID, OUT_OF_RANGE, ACCESS = -2001, -2002, -2006

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')


def reg(kind, name, address, length, extra=""):
    return ('<%s Name="%s"><Address>%d</Address><Length>%d</Length><AccessMode>RW</AccessMode>'
            '<pPort>Device</pPort>%s</%s>' % (kind, name, address, length, extra, kind))


LE = "<Endianess>LittleEndian</Endianess>"
# Register map: 0 IntReg (8), 8 U32 (4), 12 Masked (bits 0..7 of 4), 16 FloatReg4 (4),
# 24 FloatReg8 (8), 32 StringReg (8), 40 Register (4), 44 BoolReg (4).
XML = HEAD + "".join([
    '<Integer Name="Int"><Value>7</Value></Integer>',
    '<Integer Name="Hex"><Value>7</Value><Representation>HexNumber</Representation></Integer>',
    '<Integer Name="Ip"><Value>0</Value><Representation>IPV4Address</Representation></Integer>',
    '<Integer Name="Mac"><Value>0</Value><Representation>MACAddress</Representation></Integer>',
    reg("IntReg", "IntReg", 0, 8, "<Sign>Signed</Sign>" + LE),
    reg("IntReg", "U32", 8, 4, "<Sign>Unsigned</Sign>" + LE),
    reg("MaskedIntReg", "Masked", 12, 4, "<LSB>0</LSB><MSB>7</MSB><Sign>Unsigned</Sign>" + LE),
    '<Integer Name="IntTarget"><Value>14</Value></Integer>',
    '<IntConverter Name="IntConv"><FormulaTo>FROM*2</FormulaTo><FormulaFrom>TO/2</FormulaFrom>'
    '<pValue>IntTarget</pValue></IntConverter>',
    '<IntSwissKnife Name="IntKnife"><pVariable Name="A">Int</pVariable><Formula>A+1</Formula></IntSwissKnife>',
    '<Float Name="Flt"><Value>1.5</Value></Float>',
    reg("FloatReg", "Float4", 16, 4, LE),
    reg("FloatReg", "Float8", 24, 8, LE),
    '<Float Name="FltTarget"><Value>3</Value></Float>',
    '<Converter Name="Conv"><FormulaTo>FROM*2</FormulaTo><FormulaFrom>TO/2</FormulaFrom>'
    '<pValue>FltTarget</pValue></Converter>',
    '<SwissKnife Name="Knife"><pVariable Name="A">Flt</pVariable><Formula>A*2</Formula></SwissKnife>',
    '<Enumeration Name="Enum"><EnumEntry Name="Off"><Value>0</Value></EnumEntry>'
    '<EnumEntry Name="On"><Value>1</Value></EnumEntry><Value>0</Value></Enumeration>',
    reg("IntReg", "BoolReg", 44, 4, "<Sign>Unsigned</Sign>" + LE),
    '<Boolean Name="Bool"><pValue>BoolReg</pValue></Boolean>',
    '<String Name="Str"><Value>abc</Value></String>',
    reg("StringReg", "StrReg", 32, 8),
    reg("Register", "Reg", 40, 4),
    '<Integer Name="Clear"><Value>0</Value></Integer><Integer Name="Set"><Value>1</Value></Integer>',
    '<Integer Name="Unavailable"><pIsAvailable>Clear</pIsAvailable><Value>1</Value></Integer>',
    '<Integer Name="Unimplemented"><pIsImplemented>Clear</pIsImplemented><Value>1</Value></Integer>',
    '<Integer Name="Hidden"><Visibility>Invisible</Visibility><Value>0</Value></Integer>',
    '<Integer Name="NotInModel"><pIsImplemented>Hidden</pIsImplemented><Value>1</Value></Integer>',
    '<Integer Name="Locked"><pIsLocked>Set</pIsLocked><Value>1</Value></Integer>',
    '<Integer Name="WriteOnly"><Value>1</Value><ImposedAccessMode>WO</ImposedAccessMode></Integer>',
    # Flags the description hides, computed from a selector a user changes: one reads the
    # selector's hidden store, one the selector itself. Mode is 'A' (0).
    '<Integer Name="ModeStore"><Visibility>Invisible</Visibility><Value>0</Value></Integer>',
    '<Enumeration Name="Mode"><EnumEntry Name="A"><Value>0</Value></EnumEntry>'
    '<EnumEntry Name="B"><Value>1</Value></EnumEntry><pValue>ModeStore</pValue></Enumeration>',
    '<IntSwissKnife Name="StoreIsB"><Visibility>Invisible</Visibility><pVariable Name="S">ModeStore</pVariable>'
    '<Formula>S = 1</Formula></IntSwissKnife>',
    '<IntSwissKnife Name="ModeIsA"><Visibility>Invisible</Visibility><pVariable Name="S">Mode</pVariable>'
    '<Formula>S = 0</Formula></IntSwissKnife>',
    '<Integer Name="OnlyInB"><pIsAvailable>StoreIsB</pIsAvailable><Value>1</Value></Integer>',
    '<Integer Name="LockedInA"><pIsLocked>ModeIsA</pIsLocked><Value>1</Value></Integer>',
    # hidden flags that no feature a user changes feeds
    '<Integer Name="HiddenSet"><Visibility>Invisible</Visibility><Value>1</Value></Integer>',
    '<Integer Name="NoReason"><pIsAvailable>Hidden</pIsAvailable><Value>1</Value></Integer>',
    '<Integer Name="LockedNoReason"><pIsLocked>HiddenSet</pIsLocked><Value>1</Value></Integer>',
    # two features each available only while the other's store holds 1: neither text goes
    # round for ever
    '<Integer Name="PeerAStore"><Visibility>Invisible</Visibility><Value>0</Value></Integer>',
    '<Integer Name="PeerBStore"><Visibility>Invisible</Visibility><Value>0</Value></Integer>',
    '<Integer Name="PeerA"><pIsAvailable>PeerBIs1</pIsAvailable><pValue>PeerAStore</pValue></Integer>',
    '<Integer Name="PeerB"><pIsAvailable>PeerAIs1</pIsAvailable><pValue>PeerBStore</pValue></Integer>',
    '<IntSwissKnife Name="PeerAIs1"><Visibility>Invisible</Visibility><pVariable Name="V">PeerAStore</pVariable>'
    '<Formula>V = 1</Formula></IntSwissKnife>',
    '<IntSwissKnife Name="PeerBIs1"><Visibility>Invisible</Visibility><pVariable Name="V">PeerBStore</pVariable>'
    '<Formula>V = 1</Formula></IntSwissKnife>',
    '<Port Name="Device"/>',
]) + "</RegisterDescription>"

MAX, MIN = 2 ** 63 - 1, -2 ** 63
INTEGERS = ("Int", "IntReg", "Masked", "U32", "IntConv")
FLOATS = ("Flt", "Float8", "Conv")

# (node, text, what ToString gives afterwards)
ACCEPTED = [
    *[(n, t, "5") for n in INTEGERS for t in ("5", "+5", " 5 ", "\t5\n", "0x5", "0X05", "+0x5", "005")],
    ("Int", "-5", "-5"), ("Int", "-0x10", "-16"),
    ("Int", str(MAX), str(MAX)), ("Int", str(MIN), str(MIN)),
    ("Int", "0x7FFFFFFFFFFFFFFF", str(MAX)), ("Int", "-0x8000000000000000", str(MIN)),
    ("IntReg", str(MIN), str(MIN)),
    ("U32", "4294967295", "4294967295"), ("U32", "0xFFFFFFFF", "4294967295"),
    ("Masked", "255", "255"),
    # a hexadecimal node reads back what it prints, a negative value as its 64-bit pattern
    ("Hex", "0xFFFFFFFFFFFFFFFF", "0xFFFFFFFFFFFFFFFF"), ("Hex", "-1", "0xFFFFFFFFFFFFFFFF"),
    ("Hex", "0x8000000000000000", "0x8000000000000000"), ("Hex", "0x00000000000000001F", "0x1F"),
    ("Ip", "192.168.1.20", "192.168.1.20"), ("Ip", "0.0.0.0", "0.0.0.0"), ("Ip", "3232235796", "192.168.1.20"),
    ("Mac", "00:30:53:0A:bc:FF", "00:30:53:0A:BC:FF"), ("Mac", "0:1:2:3:4:5", "00:01:02:03:04:05"),
    *[(n, t, "2.5") for n in FLOATS for t in ("2.5", "+2.5", " 2.5 ", "25e-1", "0.25E1", "0x1.4p1")],
    ("Flt", "1e3", "1000"), ("Flt", "-1.5", "-1.5"), ("Flt", "7", "7"), ("Flt", "1e-400", "0"),
    ("Flt", "1.7976931348623157e308", "1.79769e+308"),
    ("Float4", "2.5", "2.5"), ("Float4", "3.4e38", "3.4e+38"),
    ("Enum", "On", "On"), ("Enum", " On ", "On"),
    *[("Bool", t, "1") for t in ("1", "true", "True", "TRUE", " true ")],
    *[("Bool", t, "0") for t in ("0", "false", "False")],
    ("Str", "", ""), ("Str", "any text 1e999", "any text 1e999"), ("StrReg", "12345678", "12345678"),
    ("Reg", "0x0A0B0C0D", "0x0A0B0C0D"), ("Reg", "0a0b0c0d", "0x0A0B0C0D"), ("Reg", " 0XFFFFFFFF ", "0xFFFFFFFF"),
]

BAD_INTEGERS = [
    "", " ", "abc", "5x", "5 5", "1.5", "1e3", "--5", "+-5", "-+5", "- 5", "+", "-", "0x", "-0x", "0xG", "0x 5",
    "18446744073709551615", "18446744073709551616", "9223372036854775808", "-9223372036854775809",
    "99999999999999999999999", "0x10000000000000000", "-0x8000000000000001", "true", "\v5",
    "1.2.3", "1.2.3.256", "1.2.3.4.5", "-1.2.3.4", "1..2.3", "1.2.3.0004",
    "00:11:22:33:44", "00:11:22:33:44:55:66", "000:11:22:33:44:55", "0x1:2:3:4:5:6",
]
BAD_FLOATS = ["", " ", "abc", "2.5x", "2.5 2", "1e999", "-1e999", "1e", "0x", "--1", "- 1", "1,5", "\v1", "\f1"]

# (node, text, error code): refused whatever Verify says, the value stays
REFUSED = [
    *[(n, t, INVALID) for n in INTEGERS + ("Hex", "Ip", "Mac") for t in BAD_INTEGERS],
    *[(n, t, INVALID) for n in FLOATS + ("Float4",) for t in BAD_FLOATS],
    ("Enum", "Of", INVALID), ("Enum", "on", INVALID), ("Enum", "1", INVALID), ("Enum", "", INVALID),
    *[("Bool", t, INVALID) for t in ("", "2", "yes", "on", "10", "truex", "0x1")],
    ("StrReg", "123456789", OUT_OF_RANGE),
    *[("Reg", t, INVALID) for t in ("", "0x", "0x0A0B0C", "0x0A0B0C0D0E", "0xGG0B0C0D", "0x+A0B0C0D", "0x 0A0B0C0")],
    # the computed nodes are read-only: their text is never taken
    *[(n, t, ACCESS) for n in ("IntKnife", "Knife") for t in ("1", "abc")],
]

# (node, text, error code): numbers beyond the node's range, refused when verified
OUT_OF_NODE_RANGE = [
    ("U32", "4294967296", OUT_OF_RANGE), ("U32", "-1", OUT_OF_RANGE), ("Masked", "256", OUT_OF_RANGE),
    ("Float4", "1e39", OUT_OF_RANGE), ("Float4", "-3.5e38", OUT_OF_RANGE),
    ("Flt", "inf", OUT_OF_RANGE), ("Flt", "-inf", OUT_OF_RANGE), ("Flt", "nan", OUT_OF_RANGE),
]


@pytest.fixture(scope="module")
def nodes():
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, XML)
    assert sim.ConnectMemoryPort(nm, 64)
    yield nm


def value(nm, name):
    return sim.AsValue(m.NodeMap_GetNode(nm, name))


def text_of(nm, name):
    return m.IValue_ToString(value(nm, name))


def refused(nm, name, text, code, *verify):
    before = text_of(nm, name)
    with pytest.raises(E) as info:
        m.IValue_FromString(value(nm, name), text, *verify)
    assert info.value.errorcode == code, str(info.value)
    assert text_of(nm, name) == before


@pytest.mark.parametrize("name,text,shown", ACCEPTED)
def test_accepted_texts(nodes, name, text, shown):
    m.IValue_FromString(value(nodes, "Int"), "7")  # a changed value, so a write that did nothing shows
    m.IValue_FromString(value(nodes, name), text)
    assert text_of(nodes, name) == shown


@pytest.mark.parametrize("name,text,code", REFUSED)
def test_refused_texts(nodes, name, text, code):
    if code == ACCESS:
        with pytest.raises(E) as info:
            m.IValue_FromString(value(nodes, name), text)
        assert info.value.errorcode == code
        return
    refused(nodes, name, text, code)
    refused(nodes, name, text, code, False)


@pytest.mark.parametrize("name,text,code", OUT_OF_NODE_RANGE)
def test_numbers_beyond_the_node_range(nodes, name, text, code):
    refused(nodes, name, text, code)


def test_refused_text_names_itself(nodes):
    with pytest.raises(E) as info:
        m.IValue_FromString(value(nodes, "Int"), "18446744073709551615")
    assert "'18446744073709551615' is not an integer" in str(info.value)


def test_refused_integer_text_names_every_accepted_form(nodes):
    """The error lists each form an integer node takes, with examples that it does take."""
    with pytest.raises(E) as info:
        m.IValue_FromString(value(nodes, "Int"), "abc")
    text = str(info.value)
    for form in ("decimal", "0x-hexadecimal", "IPv4 address", "MAC address"):
        assert form in text, text
    examples = re.findall(r"such as ([0-9A-Fa-f.:]+)\)", text)
    assert len(examples) == 2, text
    for example in examples:
        for name in ("Int", "Ip", "Mac"):
            m.IValue_FromString(value(nodes, name), example)
    assert text_of(nodes, "Mac") == examples[1]
    with pytest.raises(E) as info:
        m.IValue_FromString(value(nodes, "Flt"), "1e999")
    assert "'1e999' is not a floating-point number" in str(info.value)


def test_converted_values_reach_their_target(nodes):
    m.IValue_FromString(value(nodes, "IntConv"), "0x10")
    assert m.IInteger_GetValue(sim.AsInteger(m.NodeMap_GetNode(nodes, "IntTarget"))) == 32
    refused(nodes, "IntConv", "9223372036854775808", INVALID)
    assert m.IInteger_GetValue(sim.AsInteger(m.NodeMap_GetNode(nodes, "IntTarget"))) == 32


# ---- the simulated camera: every writable number node ----------------------------------

DOES_NOT_FIT = {
    m.intfIInteger: ["18446744073709551615", "9223372036854775808", "-9223372036854775809", "0x", "--1", "1e3", "0x1p3"],
    m.intfIFloat: ["1e999", "-1e999", "1.5x", "0x", "--1"],
}


@pytest.fixture(scope="module")
def camera():
    with first_camera(start("CV-SIM-M13,501")) as cam:
        yield cam
    sim.ForceReleaseSystem()


def test_camera_number_nodes_refuse_texts_that_do_not_fit(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    accepted, tried = [], 0
    for node in m.INodeMap_GetNodes(nm):
        texts = DOES_NOT_FIT.get(m.INode_GetPrincipalInterfaceType(node))
        if texts is None or m.IBase_GetAccessMode(node) != m.RW:
            continue
        v = sim.AsValue(node)
        before = m.IValue_ToString(v)
        for text in texts:
            for verify in (True, False):
                tried += 1
                try:
                    m.IValue_FromString(v, text, verify)
                    accepted.append((m.INode_GetName(node), text))
                except E as e:
                    assert e.errorcode == INVALID, (m.INode_GetName(node), text, str(e))
            assert m.IValue_ToString(v) == before, (m.INode_GetName(node), text)
    assert tried > 1000
    assert accepted == []


def test_write_refused_while_acquiring_says_why(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    width = sim.AsValue(m.INodeMap_GetNode(nm, "Width"))
    before = m.IValue_ToString(width)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    try:
        with pytest.raises(E) as info:
            m.IValue_FromString(width, before)
    finally:
        m._SWIG_CamPtr_EndAcquisition(camera)
    assert info.value.errorcode == ACCESS
    assert "not writable" in str(info.value)
    assert "locked while 'TLParamsLocked' is set" in str(info.value)
    assert "end the acquisition" in str(info.value)
    m.IValue_FromString(width, before)  # writable again once acquisition ended


def test_read_only_camera_feature_says_so(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    with pytest.raises(E) as info:
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, "DeviceModelName")), "x")
    assert info.value.errorcode == ACCESS
    assert "Node 'DeviceModelName': not writable (access mode 3): the feature is read-only" in str(info.value)


@pytest.mark.parametrize("name,write,reason", [
    ("Unavailable", True, "not writable (access mode 1): not available now, as 'Clear' is false"),
    ("Unavailable", False, "not readable (access mode 1): not available now, as 'Clear' is false"),
    ("Unimplemented", True, "not writable (access mode 0): not implemented, as 'Clear' is false"),
    # a flag the description hides names nothing a user can change
    ("NotInModel", True, "not writable (access mode 0): this camera model does not implement it"),
    ("NotInModel", False, "not readable (access mode 0): this camera model does not implement it"),
    ("Locked", True, "not writable (access mode 3): locked while 'Set' is set"),
    ("WriteOnly", False, "not readable (access mode 2): the feature is write-only"),
    # a hidden flag names the feature a user changes behind it, with its value now
    ("OnlyInB", True, "not writable (access mode 1): not available while 'Mode' is 'A'"),
    ("OnlyInB", False, "not readable (access mode 1): not available while 'Mode' is 'A'"),
    ("LockedInA", True, "not writable (access mode 3): locked while 'Mode' is 'A'"),
    ("NoReason", False, "not readable (access mode 1): not available in the camera's current state"),
    ("LockedNoReason", True, "not writable (access mode 3): locked in the camera's current state"),
])
def test_refused_access_says_why(nodes, name, write, reason):
    v = value(nodes, name)
    with pytest.raises(E) as info:
        if write:
            m.IValue_FromString(v, "2")
        else:
            m.IValue_ToString(v)
    assert info.value.errorcode == ACCESS
    assert reason in str(info.value)
    for hidden in ("Hidden", "ModeStore", "StoreIsB", "ModeIsA", "Store", "Is1"):
        assert hidden not in str(info.value)


def test_features_unavailable_through_each_other_refuse_without_recursing():
    """PeerA's refusal looks up PeerB's value, whose own refusal would look up PeerA's: a
    child process, so that a regression ends in a failure rather than the suite's end."""
    lines = run_python_lines("""
        from PyCorv import _PyCorv as m
        from PyCorv import _sim as sim
        nm = m.new_NodeMap()
        m.NodeMap_LoadXMLFromString(nm, %r)
        for name in ("PeerA", "PeerB"):
            try:
                m.IValue_ToString(sim.AsValue(m.NodeMap_GetNode(nm, name)))
            except m.CorvantisException as e:
                print(e.errorcode, str(e))
        """ % XML, timeout=60)
    assert len(lines) == 2
    for name, line in zip(("PeerA", "PeerB"), lines):
        assert line.startswith("%d " % ACCESS), line
        # the peer cannot be read either: nothing to name
        assert "Node '%s': not readable (access mode 1): not available in the camera's current state" % name in line
        assert "Store" not in line and "Is1" not in line


def test_refusal_names_what_lifts_it(nodes):
    """Changing the feature a refusal names lifts it."""
    mode = value(nodes, "Mode")
    assert m.IBase_GetAccessMode(m.NodeMap_GetNode(nodes, "OnlyInB")) == m.NA
    m.IValue_FromString(mode, "B")
    try:
        assert m.IValue_ToString(value(nodes, "OnlyInB")) == "1"
        m.IValue_FromString(value(nodes, "LockedInA"), "2")
        assert m.IValue_ToString(value(nodes, "LockedInA")) == "2"
    finally:
        m.IValue_FromString(mode, "A")


def test_camera_feature_it_does_not_implement_says_so(camera):
    """The simulated camera's features that its model lacks: the refusal names no node of
    the simulation."""
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    for name in ("LogicBlockSelector", "SequencerMode", "BalanceWhiteAutoDamping"):  # the last: colour models only
        node = m.INodeMap_GetNode(nm, name)
        assert m.IBase_GetAccessMode(node) == m.NI
        with pytest.raises(E) as info:
            m.IValue_ToString(sim.AsValue(node))
        assert info.value.errorcode == ACCESS
        assert str(info.value).count("Node '%s': not readable (access mode 0): this camera model does not implement it"
                                     % name) == 1, str(info.value)
        assert "Sim" not in str(info.value)


def quoted_names(text):
    return set(re.findall(r"'([^']*)'", text))


def refusal(node, write):
    v = sim.AsValue(node)
    with pytest.raises(E) as info:
        if write:
            m.IValue_FromString(v, "1")
        else:
            m.IValue_ToString(v)
    assert info.value.errorcode == ACCESS
    return str(info.value)


# (feature, write, camera state, what the text says, what lifts the refusal or None)
CAMERA_REFUSALS = [
    ("UserSetSave", True, "idle", "not writable (access mode 1): not available while 'UserSetSelector' is 'Default'",
     ("UserSetSelector", "UserSet1")),
    ("UserSetSave", False, "idle", "not readable (access mode 1): not available while 'UserSetSelector' is 'Default'",
     None),
    ("Width", True, "acquiring", "not writable (access mode 3): locked while 'TLParamsLocked' is set, as it is while "
     "the camera acquires; end the acquisition", "end"),
    ("UserSetLoad", False, "acquiring", "not readable (access mode 1): the feature is write-only", None),
    ("LogicBlockSelector", False, "idle", "not readable (access mode 0): this camera model does not implement it", None),
    ("LogicBlockSelector", True, "acquiring", "not writable (access mode 0): this camera model does not implement it",
     None),
]


@pytest.mark.parametrize("name,write,state,reason,lift", CAMERA_REFUSALS)
def test_camera_refusal_names_what_a_user_can_act_on(camera, name, write, state, reason, lift):
    """A simulated camera's refusals name no node the description hides (the simulation's
    own flags and registers); what they name lifts the refusal."""
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    hidden = {m.INode_GetName(n) for n in m.INodeMap_GetNodes(nm) if m.INode_GetVisibility(n) == m.Invisible}
    node = m.INodeMap_GetNode(nm, name)
    acquiring = state == "acquiring"
    if acquiring:
        m._SWIG_CamPtr_BeginAcquisition(camera)
    try:
        text = refusal(node, write)
        assert "Node '%s': %s" % (name, reason) in text
        assert "Sim" not in text
        assert not quoted_names(text) & hidden, text
        if lift == "end":
            m._SWIG_CamPtr_EndAcquisition(camera)
            acquiring = False
            assert m.IBase_GetAccessMode(node) == m.RW
        elif lift:
            feature, to = lift
            selector = sim.AsValue(m.INodeMap_GetNode(nm, feature))
            before = m.IValue_ToString(selector)
            m.IValue_FromString(selector, to)
            try:
                assert m.IBase_GetAccessMode(node) == m.WO
            finally:
                m.IValue_FromString(selector, before)
    finally:
        if acquiring:
            m._SWIG_CamPtr_EndAcquisition(camera)
