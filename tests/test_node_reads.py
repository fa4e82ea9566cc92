"""What node reads keep between calls, and that what they keep follows the values:
formula results (kept only while every node they read is cached), texts read
without copies in between, and the camera's lock register (cached, dropped by the
device when acquisition starts and ends)."""
import pytest

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')

REG = ('<IntReg Name="{name}"><Address>{address}</Address><Length>4</Length><AccessMode>RW</AccessMode>'
       '<pPort>Device</pPort><Cachable>{cache}</Cachable><Sign>Signed</Sign><Endianess>LittleEndian</Endianess></IntReg>')

BODY = "".join([
    '<Port Name="Device"/>',
    '<Integer Name="X"><Value>3</Value></Integer>',
    REG.format(name="Cached", address=0, cache="WriteThrough"),
    REG.format(name="CachedAlias", address=0, cache="NoCache"),
    REG.format(name="Live", address=8, cache="NoCache"),
    REG.format(name="LiveAlias", address=8, cache="NoCache"),
    '<IntSwissKnife Name="Knife"><pVariable Name="A">X</pVariable><pVariable Name="B">Cached</pVariable>'
    '<Formula>A*100+B</Formula></IntSwissKnife>',
    '<IntSwissKnife Name="LiveKnife"><pVariable Name="A">Live</pVariable><Formula>A+1</Formula></IntSwissKnife>',
    '<SwissKnife Name="Half"><pVariable Name="A">X</pVariable><Formula>A/2</Formula></SwissKnife>',
    '<IntConverter Name="Twice"><pValue>Cached</pValue><FormulaTo>FROM/2</FormulaTo>'
    '<FormulaFrom>TO*2</FormulaFrom></IntConverter>',
    '<String Name="Text"><Value>abc</Value></String>',
    '<StringReg Name="RegText"><Address>16</Address><Length>8</Length><AccessMode>RW</AccessMode>'
    '<pPort>Device</pPort></StringReg>',
])


@pytest.fixture
def nodes():
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, HEAD + BODY + "</RegisterDescription>")
    assert sim.ConnectMemoryPort(nm, 64)
    yield nm
    m.delete_NodeMap(nm)


def integer(nm, name):
    return sim.AsInteger(m.NodeMap_GetNode(nm, name))


def get(nm, name):
    return m.IInteger_GetValue(integer(nm, name))


def put(nm, name, value):
    m.IInteger_SetValue(integer(nm, name), value)


def test_formula_values_follow_the_nodes_they_read(nodes):
    half = sim.AsFloat(m.NodeMap_GetNode(nodes, "Half"))
    assert (get(nodes, "Knife"), get(nodes, "Twice"), m.IFloat_GetValue(half)) == (300, 0, 1.5)
    put(nodes, "X", 5)
    assert (get(nodes, "Knife"), m.IFloat_GetValue(half)) == (500, 2.5)
    put(nodes, "Cached", 7)
    assert (get(nodes, "Knife"), get(nodes, "Twice")) == (507, 14)
    put(nodes, "Twice", 40)
    assert (get(nodes, "Cached"), get(nodes, "Knife"), get(nodes, "Twice")) == (20, 520, 40)
    # written past the cached register: the map's caches hold until they are dropped
    put(nodes, "CachedAlias", 9)
    assert get(nodes, "Knife") == 520
    m.NodeMap_InvalidateNodes(nodes)
    assert (get(nodes, "Knife"), get(nodes, "Twice")) == (509, 18)


def test_a_formula_over_an_uncached_register_is_computed_every_time(nodes):
    assert get(nodes, "LiveKnife") == 1
    for value in (4, -2, 11):
        put(nodes, "LiveAlias", value)  # the register behind Live, past Live itself
        assert get(nodes, "LiveKnife") == value + 1


@pytest.mark.parametrize("text, read", [
    ("", ""), ("abc", "abc"), ("abcdefg", "abcdefg"),
    ("abcdefgh", "abcdefgh"),  # the whole register, no NUL in it
])
def test_texts_read_as_written(nodes, text, read):
    reg = sim.AsString(m.NodeMap_GetNode(nodes, "RegText"))
    own = sim.AsString(m.NodeMap_GetNode(nodes, "Text"))
    assert m.IString_GetValue(own) == "abc"
    m.IString_SetValue(reg, text)
    m.IString_SetValue(own, text * 3)
    assert m.IString_GetValue(reg) == read
    assert m.IString_GetValue(own) == text * 3
    assert sim.PortBytes(nodes, 16, 8) == (text.encode().hex() + "00" * 8)[:16]


# ---- the camera's lock register -----------------------------------------------------------


@pytest.fixture
def camera():
    sim.ForceReleaseSystem()
    sim.SetStartupCameras("CV-SIM-M13,601")
    try:
        system = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetBySerial(cams, "601")
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    yield cam
    if m._SWIG_CamPtr_IsStreaming(cam):
        m._SWIG_CamPtr_EndAcquisition(cam)
    del cam
    sim.ForceReleaseSystem()


def test_access_follows_the_lock_register_without_reading_it(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    width = m.INodeMap_GetNode(nm, "Width")
    width_int = sim.AsInteger(width)
    for _ in range(2):
        # the access checks alone read (and cache) TLParamsLocked
        assert m.IsWritable(width) and m.IBase_GetAccessMode(width) == m.RW
        m.IInteger_SetValue(width_int, 320)
        m._SWIG_CamPtr_BeginAcquisition(camera)
        assert not m.IsWritable(width) and m.IBase_GetAccessMode(width) == m.RO
        m.CorvantisException.errorcode = 0
        with pytest.raises(m.CorvantisException):
            m.IInteger_SetValue(width_int, 640)
        assert m.CorvantisException.errorcode == m.GENICAM_ERR_ACCESS
        assert m.IInteger_GetValue(width_int) == 320
        m._SWIG_CamPtr_EndAcquisition(camera)
    assert m.IsWritable(width)
    m.IInteger_SetValue(width_int, 640)
    assert m.IInteger_GetValue(width_int) == 640
