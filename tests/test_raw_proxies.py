"""The raw proxy a handle gives out (get(), __deref__()) keeps that handle alive.

Without it the target ended with the handle's last proxy: an image dropped or
converted as a temporary left the raw proxy on freed memory.  Now the raw proxy
answers as its handle did (after the image's Release() too, and after its stream or
camera ended), and once the handle is destroyed explicitly it fails as a proxy of
no object.  Each form runs in a child interpreter (before, most of them crashed)."""
import pytest

from conftest import run_python_lines

HEAD = """
import numpy as np, PyCorv
from PyCorv import _PyCorv as m
def outcome(call):
    try:
        r = call()
        return repr(r.tolist()) if hasattr(r, "tolist") else repr(r)
    except Exception as e:
        return "%s: %s" % (type(e).__name__, e)
def made():
    a = (np.arange(48 * 64, dtype=np.uint32) * 7).astype(np.uint8).reshape(48, 64)
    return PyCorv.Image.Create(64, 48, 0, 0, PyCorv.PixelFormat_Mono8, a)
def churn():
    # the memory of whatever was freed is taken and written again
    return [bytearray(b"x" * 64) for i in range(3000)] + [np.ones((48, 64, 3), np.uint8) for i in range(50)]
READS = [lambda o: o.GetWidth(), lambda o: o.GetHeight(), lambda o: o.GetPixelFormat(),
         lambda o: o.GetNDArray()]
"""

# (how the handle is made; how the raw proxy is taken from it)
IMAGES = {
    "created": "made()",
    "converted": "made().Convert(PyCorv.PixelFormat_RGB8)",
}
TAKE = {
    "get": "handle.get()",
    "__deref__": "handle.__deref__()",
    "flat get": "m._SWIG_ImgPtr_get(handle)",
    "flat __deref__": "m._SWIG_ImgPtr___deref__(handle)",
}


@pytest.mark.parametrize("take", sorted(TAKE))
@pytest.mark.parametrize("image", sorted(IMAGES))
def test_the_raw_image_answers_as_its_dropped_handle_did(image, take):
    lines = run_python_lines(HEAD + """
handle = %s
want = [outcome(lambda: read(handle)) for read in READS]
raw = %s
del handle
junk = churn()
print([outcome(lambda: read(raw)) for read in READS] == want)
# taken from a temporary handle in one expression
raw = (%s).get()
junk = churn()
print([outcome(lambda: read(raw)) for read in READS] == want)
print(want[:3])
""" % (IMAGES[image], TAKE[take], IMAGES[image]))
    assert lines[:2] == ["True", "True"], lines
    assert eval(lines[2])[:2] == ["64", "48"], lines


ACQUIRED = HEAD + """
system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cams.Clear()
cam.Init()
cam.BeginAcquisition()
image = cam.GetNextImage(5000)
pixels = outcome(lambda: image.GetNDArray())
raw = image.get()
other = image.__deref__()
print(outcome(lambda: raw.GetNDArray()) == pixels, pixels != outcome(lambda: None))
image.Release()
want = [outcome(lambda: read(image)) for read in READS]
del image
junk = churn()
print([outcome(lambda: read(raw)) for read in READS] == want == [outcome(lambda: read(other)) for read in READS])
print(want)
cam.EndAcquisition()
junk = churn()
print([outcome(lambda: read(raw)) for read in READS] == want)
cam.DeInit()
junk = churn()
print([outcome(lambda: read(raw)) for read in READS] == want)
del raw, other, cam
system.ReleaseInstance()
"""


def test_the_raw_image_of_an_acquired_image_outlives_its_release():
    lines = run_python_lines(ACQUIRED)
    assert lines[0] == "True True", lines
    assert lines[1] == "True", lines
    # size and format as before; the pixels went back to the stream with the release
    want = eval(lines[2])
    assert want[:2] == ["1280", "1024"] and "[-1013]" in want[3], want
    assert lines[3:] == ["True", "True"], lines


DESTROY = {
    "destroy function": "m.delete_ImagePtr(handle)",
    "__swig_destroy__": "handle.__swig_destroy__(handle)",
    "base destroy function": "m.delete__SWIG_ImgPtr(handle)",
}


@pytest.mark.parametrize("destroy", sorted(DESTROY))
def test_the_raw_image_fails_once_its_handle_is_destroyed(destroy):
    lines = run_python_lines(HEAD + """
handle = made()
raws = [handle.get(), handle.__deref__(), m._SWIG_ImgPtr_get(handle)]
print(%s)
junk = churn()
for raw in raws:
    print(outcome(lambda: raw.GetWidth()))
    print(outcome(lambda: m.IImage_GetHeight(raw)))
print(outcome(lambda: m._SWIG_ImgPtr_GetWidth(handle)))
""" % DESTROY[destroy])
    assert lines[0] == "None"
    assert lines[1:7] == ["TypeError: in method 'IImage_GetWidth', argument 1 of type 'Corvantis::IImage const *'",
                          "TypeError: in method 'IImage_GetHeight', argument 1 of type 'Corvantis::IImage const *'"] * 3
    assert lines[7].startswith("TypeError: in method '_SWIG_ImgPtr_GetWidth', argument 1"), lines


DEVICES = HEAD + """
import gc
system = PyCorv.System.GetInstance()
ifaces = system.GetInterfaces()
iface = ifaces.GetByIndex(0)
ifaces.Clear()
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cams.Clear()
serial = cam.GetUniqueID()
raws = {"camera": cam.get(), "camera deref": cam.__deref__(), "interface": iface.get(),
        "system": system.get(), "system deref": system.__deref__()}
del cam, iface
gc.collect()
junk = churn()
print(outcome(lambda: raws["camera"].GetUniqueID() == serial == raws["camera deref"].GetUniqueID()))
print(outcome(lambda: raws["camera"].IsValid()))
print(outcome(lambda: raws["interface"].GetCameras().GetSize()))
# a camera's raw proxy holds the camera as its handle does
print(outcome(lambda: system.ReleaseInstance()))
del raws["camera"], raws["camera deref"]
gc.collect()
version = outcome(lambda: raws["system"].GetLibraryVersion().major)
del system
print(outcome(lambda: PyCorv.System.GetInstance().ReleaseInstance()))
print(outcome(lambda: raws["system deref"].GetLibraryVersion().major) == version)
print(outcome(lambda: raws["interface"].GetCameras()))
"""


def test_raw_devices_keep_their_handles():
    lines = run_python_lines(DEVICES)
    assert lines[:3] == ["True", "True", "1"], lines
    assert lines[3].endswith("Cameras are still held: clear every camera list and release every camera handle "
                             "first. [-1004]"), lines
    assert lines[4:6] == ["None", "True"], lines
    assert lines[6].endswith("[-1006]"), lines


def test_raw_devices_fail_once_their_handles_are_destroyed():
    lines = run_python_lines(HEAD + """
system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cams.Clear()
raw = cam.get()
sraw = system.__deref__()
cam.__swig_destroy__(cam)
print(outcome(lambda: raw.GetUniqueID()))
print(outcome(lambda: system.ReleaseInstance()))
m.delete_SystemPtr(system)
print(outcome(lambda: sraw.GetLibraryVersion()))
""")
    assert lines == [
        "TypeError: in method 'CameraBase_GetUniqueID', argument 1 of type 'Corvantis::CameraBase *'",
        "None",
        "TypeError: in method 'ISystem_GetLibraryVersion', argument 1 of type 'Corvantis::ISystem *'"], lines
