"""Two threads on one camera, each taking the camera's locks in its own way: a node
write whose device reaction refits the image format or loads a user set (and with it
drops what the node map cached), against acquisition start/stop, a register written
through the camera's port, and ForceIP on the transport layer's device map.  Each pair
runs for seconds in a child process pinned to one core and to two; a pair that stops
for good fails at the deadline instead of stopping the run."""
import os

import pytest

from conftest import own_cores, run_python

SECONDS = 3.0
RUNS = 21

CHILD = """
import os, sys, threading, time
from PyCorv import _PyCorv as m, _sim as sim
E = m.CorvantisException
os.sched_setaffinity(0, {CORES})
HEIGHT = 0x108F8
s = m.System_GetInstance()
sim.AddCamera("CV-SIM-M13", "930001", "GEV")
cams = m._SWIG_SysPtr_GetCameras(s)
cam = m.ICameraList_GetBySerial(cams, "930001")
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
tl = m._SWIG_CamPtr_GetTLDeviceNodeMap(cam)
node = lambda name, mp=nm: m.INodeMap_GetNode(mp, name)
def setv(name, value, mp=nm):
    m.IValue_FromString(sim.AsValue(node(name, mp)), str(value))
for k, v in dict(Width=64, Height=64, AcquisitionFrameRate=200, ExposureTime=50).items():
    setv(k, v)
setv("GevDeviceForceIPAddress", 0xA9FE0A0B, tl)
setv("GevDeviceForceSubnetMask", 0xFFFF0000, tl)
setv("UserSetSelector", "Default")

def binning(i):
    setv("BinningHorizontal", 1 + i % 2)
def decimation(i):
    setv("DecimationVertical", 1 + i % 2)
def user_set_load(i):
    m.ICommand_Execute(sim.AsCommand(node("UserSetLoad")))
def begin_end(i):
    m._SWIG_CamPtr_BeginAcquisition(cam)
    m._SWIG_CamPtr_EndAcquisition(cam)
def write_port(i):
    m._SWIG_CamPtr_WritePort(cam, HEIGHT, 32 + 2 * (i % 8))
def force_ip(i):
    m.ICommand_Execute(sim.AsCommand(node("GevDeviceForceIP", tl)))

counts = {"FIRST": 0, "SECOND": 0}
stop = threading.Event()
def run(name, fn):
    i = 0
    while not stop.is_set():
        try:
            fn(i)
        except E:
            pass  # refused while acquiring: fine, only a hang is a fault here
        i += 1
        counts[name] = i

threads = [threading.Thread(target=run, args=(f.__name__, f), daemon=True) for f in (FIRST, SECOND)]
for t in threads:
    t.start()
# The pair races for SECONDS, and on until each side has run RUNS times: on a busy
# core the side that waits for the other's locks may get few turns in that time.
time.sleep(SECONDS)
end = time.monotonic() + 60
while min(counts.values()) < RUNS and time.monotonic() < end:
    time.sleep(0.05)
stop.set()
end = time.monotonic() + 20
for t in threads:
    t.join(max(0.0, end - time.monotonic()))
if any(t.is_alive() for t in threads):
    print("hang", flush=True)
    os._exit(1)
if m._SWIG_CamPtr_IsStreaming(cam):
    m._SWIG_CamPtr_EndAcquisition(cam)
print(counts["FIRST"], counts["SECOND"])
print("ok")
"""

REFITS = ["binning", "decimation", "user_set_load"]
OTHERS = ["begin_end", "write_port", "force_ip"]


@pytest.mark.parametrize("ncores", [1, 2], ids=["one-core", "two-cores"])
@pytest.mark.parametrize("other", OTHERS)
@pytest.mark.parametrize("refit", REFITS)
def test_refitting_write_against_the_camera_s_other_paths(refit, other, ncores):
    code = (CHILD.replace("SECONDS", repr(SECONDS)).replace("RUNS", repr(RUNS))
            .replace("{CORES}", repr(own_cores(ncores)))
            .replace('"FIRST"', repr(refit)).replace('"SECOND"', repr(other))
            .replace("FIRST", refit).replace("SECOND", other))
    r = run_python(code, timeout=SECONDS + 150)
    assert r.returncode == 0, (r.returncode, r.stdout[-2000:], r.stderr[-3000:])
    lines = r.stdout.split("\n")[:-1]
    assert lines[-1] == "ok", lines
    # both sides really ran, many times over (a side that never got its turn in a minute
    # fails here)
    assert all(int(n) >= RUNS for n in lines[-2].split()), lines
