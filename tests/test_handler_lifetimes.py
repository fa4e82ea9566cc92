"""Lifetimes of handlers and node callbacks against the threads that call them, and
interpreter exit while such a call runs.  Every case runs in a child process: a
fault ends the interpreter, and the exit status must be the one Python gives."""
import textwrap

from conftest import run_python

# A camera streaming small frames at 200 frames per second.
PRELUDE = """
import gc, sys, threading, time
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim

s = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(s)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)

def set_node(name, value):
    m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, name)), str(value))

for k, v in dict(Width=16, Height=16, AcquisitionFrameRate=200, ExposureTime=100).items():
    set_node(k, v)

def spin(seconds):
    # keeps the interpreter lock busy, as a program doing work does
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pass
"""


def child(body, timeout=120):
    r = run_python(PRELUDE + textwrap.dedent(body), timeout=timeout)
    assert r.returncode == 0, (r.returncode, r.stdout[-2000:], r.stderr[-4000:])
    assert r.stdout.strip().endswith("ok"), r.stdout[-2000:]
    return r


# ---- acquisition restarted from inside an image handler -------------------------------


def test_acquisition_restarted_inside_the_image_handler():
    child("""
        restarts, errors = [], []

        class Restart(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                if len(restarts) >= 30:
                    return
                try:
                    m._SWIG_CamPtr_EndAcquisition(cam)
                    m._SWIG_CamPtr_BeginAcquisition(cam)
                except Exception as e:
                    errors.append(repr(e))
                restarts.append(1)

        h = Restart()
        m._SWIG_CamPtr_RegisterEventHandler(cam, h)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        end = time.monotonic() + 10
        while len(restarts) < 30 and time.monotonic() < end:
            time.sleep(0.01)
        assert len(restarts) == 30 and not errors, (len(restarts), errors)
        # the last stream keeps running, on one thread
        time.sleep(0.1)
        assert m._SWIG_CamPtr_IsStreaming(cam)
        m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
        image = m._SWIG_CamPtr_GetNextImage(cam, 2000)
        m._SWIG_ImgPtr_Release(image)
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        print("ok")
    """)
