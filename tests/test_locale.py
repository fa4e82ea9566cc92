"""Numbers whatever the program's locale: a program (or the GUI toolkit it uses) may set
a locale whose decimal separator is ','. Descriptions, formulas, value texts, option
texts, feature bags and the files the SDK writes keep '.' all the same.

Each check runs in a child interpreter that first sets a comma-decimal locale for
everything (LC_ALL), as such a program does. The set-up (tools/setup.sh) generates
de_DE.UTF-8; where the system has none, the test builds one into its own folder.

ASCII names whatever the locale: in a Turkish locale the C library folds 'I' to no 'i'
(its lower case is the dotless one). File extensions, video names, boolean words, the
entries of zipped descriptions and the checksums of update files still match in any case.
The set-up generates tr_TR.UTF-8, and the test builds it where the system has none.

Also here: a floating-point value out of range names both numbers in their shortest
exact form, so two different numbers never read alike."""
import os
import shutil
import sys
import subprocess
import zipfile
import zlib

import pytest

from conftest import run_python_lines

HEAD = ('<RegisterDescription ModelName="M" VendorName="Third" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')

# A description from elsewhere: fractions in every place a number goes.
XML = HEAD + "".join([
    '<Float Name="Exposure"><Value>12.25</Value><Min>0.5</Min><Max>48.0</Max><Inc>0.25</Inc>'
    '<DisplayNotation>Fixed</DisplayNotation><DisplayPrecision>2</DisplayPrecision></Float>',
    '<Float Name="Sci"><Value>1234.56</Value><DisplayNotation>Scientific</DisplayNotation>'
    '<DisplayPrecision>3</DisplayPrecision></Float>',
    '<Float Name="Auto"><Value>0.1</Value><Min>-1.5e300</Min><Max>1.5e300</Max></Float>',
    '<Float Name="Wide"><Value>1e300</Value><Max>1.5e300</Max><DisplayNotation>Fixed</DisplayNotation>'
    '<DisplayPrecision>60</DisplayPrecision></Float>',
    '<Float Name="Tiny"><Value>0</Value><Min>-1e-300</Min><Max>2.5e-300</Max></Float>',
    '<SwissKnife Name="Knife"><pVariable Name="E">Exposure</pVariable><Formula>E*1.5+0.25</Formula></SwissKnife>',
    '<IntSwissKnife Name="IntKnife"><Formula>2.5*4</Formula></IntSwissKnife>',
    '<Converter Name="Conv"><FormulaTo>FROM*0.5</FormulaTo><FormulaFrom>TO*2.0</FormulaFrom>'
    '<pValue>Exposure</pValue></Converter>',
    '<Enumeration Name="Mode"><EnumEntry Name="Slow"><Value>0</Value><NumericValue>2.5</NumericValue></EnumEntry>'
    '<EnumEntry Name="Fast"><Value>1</Value><NumericValue>0.75</NumericValue></EnumEntry><Value>0</Value></Enumeration>',
]) + "</RegisterDescription>"

CANDIDATES = ("de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR")
TURKISH = ("tr_TR.UTF-8", "tr_TR.utf8")

# Prints the first locale that can be set and shows the trait asked for: ',' as the
# decimal separator, or the C library's Turkish case folding of 'I'.
PROBE = """
import ctypes, locale, sys
libc = ctypes.CDLL(None)
traits = {
    "comma": lambda: locale.localeconv()["decimal_point"] == ",",
    "turkish": lambda: libc.tolower(ord("I")) != ord("i"),
}
for name in sys.argv[2:]:
    try:
        locale.setlocale(locale.LC_ALL, name)
    except locale.Error:
        continue
    if traits[sys.argv[1]]():
        print(name)
        break
"""


def _probe(env, trait, candidates):
    p = subprocess.run([sys.executable, "-c", PROBE, trait, *candidates], capture_output=True, text=True, env=env,
                       timeout=60)
    return p.stdout.strip()


def _locale_env(tmp_path_factory, trait, candidates, source):
    """Environment and locale name of children that run in a locale with the trait; where
    the system has none, one is built from source where only these children look."""
    env = dict(os.environ)
    name = _probe(env, trait, candidates)
    if not name:
        localedef = shutil.which("localedef")
        assert localedef, f"no {trait} locale and no localedef: run tools/setup.sh"
        folder = tmp_path_factory.mktemp("locales")
        subprocess.run([localedef, "-i", source, "-f", "UTF-8", str(folder / f"{source}.UTF-8")], check=False,
                       capture_output=True, timeout=300)
        env["LOCPATH"] = str(folder)
        name = _probe(env, trait, candidates)
    assert name, f"no {trait} locale could be set: run tools/setup.sh"
    return env, name


@pytest.fixture(scope="module")
def comma_env(tmp_path_factory):
    """Environment and locale name of children that run in a comma-decimal locale."""
    return _locale_env(tmp_path_factory, "comma", CANDIDATES, "de_DE")


@pytest.fixture(scope="module")
def turkish_env(tmp_path_factory):
    """Environment and locale name of children that run in a Turkish locale."""
    return _locale_env(tmp_path_factory, "turkish", TURKISH, "tr_TR")


def run_comma(comma_env, body, extra_env=None):
    env, name = comma_env
    if extra_env:
        env = dict(env, **extra_env)
    code = f"""
import locale
locale.setlocale(locale.LC_ALL, {name!r})
assert locale.localeconv()["decimal_point"] == ","
from PyCorv import _PyCorv as m, _sim as sim
E = m.CorvantisException
XML = {XML!r}
def refused(fn, *args):
    try:
        fn(*args)
    except E as e:
        return e.errorcode
    return None
""" + body
    return run_python_lines(code, timeout=180, env=env)


def test_a_description_of_another_vendor_loads_and_its_numbers_read_and_print_with_a_point(comma_env):
    lines = run_comma(comma_env, """
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromString(nm, XML)
node = lambda n: m.NodeMap_GetNode(nm, n)
val = lambda n: sim.AsValue(node(n))
text = lambda n: m.IValue_ToString(val(n))
flt = lambda n: sim.AsFloat(node(n))
print(text("Exposure"), m.IFloat_GetMin(flt("Exposure")), m.IFloat_GetMax(flt("Exposure")), m.IFloat_GetInc(flt("Exposure")))
m.IValue_FromString(val("Exposure"), "6.0")
print(text("Exposure"))
m.IValue_FromString(val("Exposure"), " 6.5 ")
print(text("Exposure"), text("Knife"), text("Conv"))
# the locale's own form is no number here
print(refused(m.IValue_FromString, val("Exposure"), "6,75"), text("Exposure"))
print(refused(m.IValue_FromString, val("Auto"), "1,5e3"))
m.IValue_FromString(val("Conv"), "20.5")
print(text("Exposure"), text("Conv"))
print(text("Sci"), text("Auto"), text("IntKnife"))
m.IValue_FromString(val("Auto"), "-2.5e-3")
print(text("Auto"))
wide = text("Wide")
print(float(wide) == 1e300, len(wide))
mode = m.IEnumeration_GetEntryByName(sim.AsEnumeration(node("Mode")), "Fast")
print(m.IEnumEntry_GetNumericValue(mode))
""")
    assert lines == [
        "12.25 0.5 48.0 0.25",
        "6.00",
        "6.50 10 13",
        "-2001 6.50",
        "-2001",
        "10.25 20.5",
        "1.235e+03 0.1 10",
        "-0.0025",
        # every digit of a long fixed text: 301 before the point, 60 after
        "True 362",
        "0.75",
    ]


def test_camera_init_features_noise_option_bag_and_files(comma_env, tmp_path):
    lines = run_comma(comma_env, f"""
import numpy as np
from PIL import Image
sim.ForceReleaseSystem()
sim.SetStartupCameras("CV-SIM-M13,501")
system = m.System_GetInstance()
sim.ResetStartupCameras()
cams = m._SWIG_SysPtr_GetCameras(system)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
val = lambda n: sim.AsValue(m.INodeMap_GetNode(nodemap, n))
exposure = sim.AsFloat(m.INodeMap_GetNode(nodemap, "ExposureTime"))
m.IValue_FromString(val("ExposureTime"), "1000.5")
print(m.IFloat_GetValue(exposure), "," in m.IValue_ToString(val("ExposureTime")))
print(refused(m.IValue_FromString, val("ExposureTime"), "2000,5"), m.IFloat_GetValue(exposure))

# a feature bag of the camera: fractions with a point, read back in the same locale
bag = sim.NewFeatureBag()
m.CFeatureBag_StoreToBag(bag, nodemap)
line = [l for l in sim.BagText(bag).splitlines() if l.startswith("ExposureTime\\t")]
print(line)
m.IValue_FromString(val("ExposureTime"), "3000")
print(m.CFeatureBag_LoadFromBag(bag, nodemap), m.IFloat_GetValue(exposure))

# the sensor noise setting of the environment ("0.5,2.5,7"): frame 0 as with those numbers set directly
# (a single-frame acquisition: its one frame comes however late a busy host runs the
# camera's thread, where a free-running camera would lose it and deliver the next)
def frame0():
    for name, v in (("TestPattern", "Off"), ("AcquisitionFrameRate", "200"), ("ExposureTime", "10000"),
                    ("AcquisitionMode", "SingleFrame")):
        m.IValue_FromString(val(name), v)
    m._SWIG_CamPtr_BeginAcquisition(cam)
    try:
        img = m._SWIG_CamPtr_GetNextImage(cam, 30000)
        assert m._SWIG_ImgPtr_GetFrameID(img) == 0
        pixels = m._SWIG_ImgPtr_GetNDArray(img).copy()
        m._SWIG_ImgPtr_Release(img)
    finally:
        m._SWIG_CamPtr_EndAcquisition(cam)
    return pixels
from_environment = frame0()
sim.SetSensorNoise("501", True, 0.5, 2.5, 7)
print((frame0() == from_environment).all())
sim.SetSensorNoise("501", False, 0, 0, 0)
print((frame0() == from_environment).all())
m._SWIG_CamPtr_DeInit(cam)

# files: every number in a header is plain digits
mono = (np.arange(30 * 20) % 251).astype(np.uint8).reshape(20, 30)
img = m.Image_Create(30, 20, 0, 0, 0, mono)
for name in ("a.pgm", "b.pgm", "c.png", "d.tif", "e.bmp"):
    path = {str(tmp_path)!r} + "/" + name
    if name == "b.pgm":
        option = m.new_PGMOption()
        m.PGMOption_binaryFile_set(option, False)
        m._SWIG_ImgPtr_Save(img, path, option)
    else:
        m._SWIG_ImgPtr_Save(img, path)
    with Image.open(path) as f:
        print(name, np.array_equal(np.asarray(f.convert("L")), mono))
print(open({str(tmp_path)!r} + "/b.pgm", "rb").read().split(b"\\n")[:3])
sim.ForceReleaseSystem()
""", extra_env={"CORV_SIM_NOISE": "0.5,2.5,7"})
    assert lines == [
        "1000.5 False",
        "-2001 1000.5",
        "['ExposureTime\\t1000.5']",
        "True 1000.5",
        "True", "False",
        "a.pgm True", "b.pgm True", "c.png True", "d.tif True", "e.bmp True",
        "[b'P2', b'30 20', b'255']",
    ]


OUT_OF_RANGE_XML = HEAD + "".join([
    '<Float Name="F"><Value>1</Value><Min>-0.1</Min><Max>48.0</Max></Float>',
    '<Float Name="Big"><Value>1</Value><Min>-1e20</Min><Max>123456789.125</Max></Float>',
    '<Float Name="Small"><Value>0</Value><Min>0.0001</Min><Max>1e-3</Max></Float>',
    '<Float Name="Gain"><Value>0</Value><Min>-1e-5</Min><Max>24</Max></Float>',
]) + "</RegisterDescription>"


# (node, value, the text of the refusal): numbers only a digit apart read apart
OUT_OF_RANGE = [
    ("F", 48.0000001, "value 48.0000001 is above the maximum 48"),
    ("F", 48.00000000000001, "value 48.00000000000001 is above the maximum 48"),
    ("F", -0.10000000000000002, "value -0.10000000000000002 is below the minimum -0.1"),
    ("Big", 123456789.12500001, "value 123456789.12500001 is above the maximum 123456789.125"),
    ("Big", -1.0000000000000002e20, "value -1.0000000000000002e+20 is below the minimum -1e+20"),
    ("Small", 9.999999999999999e-05, "value 0.00009999999999999999 is below the minimum 0.0001"),
    ("Small", 1e300, "value 1e+300 is above the maximum 0.001"),
    # plain digits from 1e-5 to below 1e16, an exponent outside: the text ends where the number does
    ("Gain", 100.0, "value 100 is above the maximum 24"),
    ("Gain", 9999999999999998.0, "value 9999999999999998 is above the maximum 24"),
    ("Gain", 1e16, "value 1e+16 is above the maximum 24"),
    ("Gain", -1.5e-5, "value -0.000015 is below the minimum -0.00001"),
]


@pytest.mark.parametrize("name,value,text", OUT_OF_RANGE)
def test_a_float_out_of_range_names_both_numbers_exactly(corv, simext, name, value, text):
    nm = corv.new_NodeMap()
    corv.NodeMap_LoadXMLFromString(nm, OUT_OF_RANGE_XML)
    node = simext.AsFloat(corv.NodeMap_GetNode(nm, name))
    before = corv.IFloat_GetValue(node)
    with pytest.raises(corv.CorvantisException) as info:
        corv.IFloat_SetValue(node, value)
    assert info.value.errorcode == -2002
    assert text in str(info.value), str(info.value)
    assert corv.IFloat_GetValue(node) == before
    # both numbers read back as exactly the values compared
    words = text.split()
    assert float(words[1]) == value


BOOL_XML = HEAD + ('<Integer Name="Store"><Value>0</Value></Integer>'
                   '<Boolean Name="Flag"><pValue>Store</pValue></Boolean>') + "</RegisterDescription>"


def test_ascii_names_match_in_any_case_in_a_turkish_locale(turkish_env, tmp_path):
    """Each line: a name or word given in capitals and what the SDK made of it."""
    env, name = turkish_env
    zipped = tmp_path / "CAMERA.ZIP"
    with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("DESCRIPTION.XML", BOOL_XML)
    image = b"\x01\x02firmware"
    firmware = tmp_path / "UPDATE.FW"
    firmware.write_bytes(b"CORVFW1\nModel: CV-SIM-M13\nVersion: 2.5.1.0\nSize: %d\nCRC32: %08X\n\n"
                         % (len(image), zlib.crc32(image)) + image)
    lines = run_python_lines(f"""
import ctypes, locale, os
locale.setlocale(locale.LC_ALL, {name!r})
assert ctypes.CDLL(None).tolower(ord("I")) != ord("i")  # the C library's folding is the Turkish one
import numpy as np
from PyCorv import _PyCorv as m, _sim as sim
folder = {str(tmp_path)!r}
mono = (np.arange(64 * 48) % 251).astype(np.uint8).reshape(48, 64)
img = m.Image_Create(64, 48, 0, 0, 0, mono)

def attempt(fn):
    try:
        return fn()
    except m.CorvantisException as e:
        return e.errorcode

# image files: the format follows the extension
def save(file):
    m._SWIG_ImgPtr_Save(img, os.path.join(folder, file))
    return open(os.path.join(folder, file), "rb").read(4).hex()
for file in ("x.TIF", "x.TIFF", "x.Tif", "x.JFIF", "x.JPG"):
    print(file, attempt(lambda: save(file)))

# a video keeps the extension it was given
video = os.path.join(folder, "video")
os.mkdir(video)
v = m.new_CorvVideo()
m.CorvVideo_Open(v, os.path.join(video, "clip.AVI"), m.new_AVIOption())
m.CorvVideo_Append(v, img)
m.CorvVideo_Close(v)
m.delete_CorvVideo(v)
print("clip.AVI", os.listdir(video))

# boolean words
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromZIPFile(nm, m.new_gcstring(os.path.join(folder, "CAMERA.ZIP")))
flag = sim.AsValue(m.NodeMap_GetNode(nm, "Flag"))
for word in ("TRUE", "FALSE", "True", "false", "YES"):
    print(word, attempt(lambda: m.IValue_FromString(flag, word)), m.IValue_ToString(flag))

# an update file whose checksum is written in capitals
system = m.System_GetInstance()
print("UPDATE.FW", m.UpdateFirmwareConsole(["updater", os.path.join(folder, "UPDATE.FW")]), m.GetErrorMessage())
sim.ForceReleaseSystem()
""", timeout=180, env=env)
    tiff, jpeg = "49492a00", "ffd8ffe0"
    assert lines == [
        f"x.TIF {tiff}", f"x.TIFF {tiff}", f"x.Tif {tiff}", f"x.JFIF {jpeg}", f"x.JPG {jpeg}",
        "clip.AVI ['clip.AVI']",
        "TRUE None 1", "FALSE None 0", "True None 1", "false None 0", "YES -2001 0",
        "UPDATE.FW 0 None",
    ]
