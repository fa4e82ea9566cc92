"""A camera removed, or the system released, while its stream thread is inside a
Python handler that calls back into the system; processes forked while cameras
stream into Python handlers.  Every case runs in a child process with a deadline:
a hang fails the test instead of stopping the run, and the child must exit as
Python does."""
import pytest

from conftest import FORKS_BESIDE_ALLOCATING_THREADS, own_cores, run_python

# Handlers that ask the system for its lists and the removed camera for its nodes
# and images, on every frame and on the removal event.  What each call ended with
# is kept: "ok" or the SDK's error code; anything else is a fault.
PRELUDE = """
import os, sys, threading, time
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim
E = m.CorvantisException
outcomes = {}
stale = set()  # outcomes of calls on a camera already removed when they began

def note(name, fn, cam=None):
    removed = cam is not None and not m._SWIG_CamPtr_IsValid(cam)
    try:
        fn()
        r = "ok"
    except E:
        r = E.errorcode
    except Exception as e:
        r = type(e).__name__
    outcomes.setdefault(name, set()).add(r)
    if removed:
        stale.add((name, r))

def ask_everything(s, cam):
    note("cameras", lambda: m.ICameraList_GetSize(m._SWIG_SysPtr_GetCameras(s)))
    note("interfaces", lambda: m.InterfaceList_GetSize(m._SWIG_SysPtr_GetInterfaces(s)))
    note("node", lambda: m.IValue_ToString(sim.AsValue(
        m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Width"))), cam)
    note("image", lambda: m._SWIG_CamPtr_GetNextImage(cam, 1), cam)

class Images(PyCorv.ImageEventHandler):
    def __init__(self, s, cam):
        super().__init__()
        self.s, self.cam, self.seen = s, cam, threading.Event()
        self.linger, self.lingering = False, threading.Event()
    def OnImageEvent(self, image):
        self.seen.set()
        if self.linger:
            # stays in the call until the removal has begun (it waits for this call)
            self.linger = False
            self.lingering.set()
            end = time.monotonic() + 10
            while m._SWIG_CamPtr_IsValid(self.cam) and time.monotonic() < end:
                time.sleep(0.001)
        ask_everything(self.s, self.cam)

class Removals(PyCorv.DeviceRemovalEventHandler):
    def __init__(self, s):
        super().__init__()
        self.s = s
    def OnDeviceRemoval(self, serial):
        note("removal-cameras", lambda: m.ICameraList_GetSize(m._SWIG_SysPtr_GetCameras(self.s)))

def initialised_camera(s, serial, model="CV-SIM-M13"):
    sim.AddCamera(model, serial, "GEV")
    cams = m._SWIG_SysPtr_GetCameras(s)
    cam = m.ICameraList_GetBySerial(cams, serial)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    return cam

def streaming_camera(s, serial):
    cam = initialised_camera(s, serial)
    nm = m._SWIG_CamPtr_GetNodeMap(cam)
    for k, v in dict(Width=16, Height=16, AcquisitionFrameRate=200, ExposureTime=50).items():
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, k)), str(v))
    h = Images(s, cam)
    m._SWIG_CamPtr_RegisterEventHandler(cam, h)
    m._SWIG_CamPtr_BeginAcquisition(cam)
    assert h.seen.wait(10)
    return cam, h

# In a forked child: the width of the first frame of an acquisition of its own (the
# parent's camera and delivery threads are not here: ending theirs waits for none).
def own_frame_width(cam):
    m._SWIG_CamPtr_EndAcquisition(cam)
    m._SWIG_CamPtr_BeginAcquisition(cam)
    img = m._SWIG_CamPtr_GetNextImage(cam, 5000)
    width = m._SWIG_ImgPtr_GetWidth(img)
    m._SWIG_ImgPtr_Release(img)
    m._SWIG_CamPtr_EndAcquisition(cam)
    return width

# Waits for forked child i; notes in failed a child that fails or still runs at the deadline.
def reap(i, pid, failed, deadline=20):
    end = time.monotonic() + deadline
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            if os.waitstatus_to_exitcode(status) != 0:
                failed.append((i, os.waitstatus_to_exitcode(status)))
            return
        if time.monotonic() > end:
            failed.append((i, "hangs"))
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return
        time.sleep(0.01)

# Forks child i, which ends with status 0 when check() holds (an SDK error is printed
# and fails it), and reaps it into failed.
def fork_and_check(i, check, failed):
    pid = os.fork()
    if pid == 0:
        try:
            ok = check()
        except E as e:
            print("child", i, e, flush=True)
            ok = False
        os._exit(0 if ok else 3)
    reap(i, pid, failed)
"""


def child(body, timeout=90):
    r = run_python(PRELUDE + body, timeout=timeout)
    assert r.returncode == 0, (r.returncode, r.stdout[-2000:], r.stderr[-4000:])
    return r.stdout.split("\n")[:-1]


def test_removal_while_handlers_call_into_the_system():
    # Used to hang within a few dozen rounds: the removal held the interface's
    # lock while it waited for the stream thread, whose handler was waiting for
    # that lock to list the cameras.  Every fourth round releases the whole system
    # instead (its lock was held the same way).
    lines = child("""
for i in range(40):
    s = m.System_GetInstance()
    removals = Removals(s)
    m._SWIG_SysPtr_RegisterEventHandler(s, removals)
    serial = str(910000 + i)
    cam, h = streaming_camera(s, serial)
    time.sleep(0.01 * (i % 3))  # the removal meets the handler at different points
    h.linger = i % 4 == 1  # or, for sure, inside a call
    assert not h.linger or h.lingering.wait(10)
    if i % 4 == 3:
        t = threading.Thread(target=sim.ForceReleaseSystem)
    else:
        t = threading.Thread(target=sim.RemoveCamera, args=(serial,))
    t.start()
    t.join(30)
    assert not t.is_alive(), "round %d: the removal hangs" % i
    assert not m._SWIG_CamPtr_IsValid(cam)
    sim.FlushEvents()
    if i % 4 != 3:
        m._SWIG_SysPtr_UnregisterEventHandler(s, removals)
    del cam, h, removals
for name, got in sorted(outcomes.items()):
    print(name, sorted(map(str, got)))
print("stale", sorted(set(r for _, r in stale), key=str))
print("ok")
""")
    assert lines[-1] == "ok"
    report = dict(line.split(" ", 1) for line in lines[:-1])
    # every call answers or gives the SDK's error (the lists: -1006 once the system
    # is released); none raises anything else
    assert set(report) == {"cameras", "interfaces", "node", "image", "removal-cameras", "stale"}
    for name, got in report.items():
        assert all(x == "'ok'" or x.strip("'").lstrip("-").isdigit() for x in got.strip("[]").split(", ")), report
    for name in ("cameras", "interfaces", "removal-cameras"):
        assert set(eval(report[name])) <= {"ok", "-1006"}, report
    # a call on the removed camera gives the SDK's error, never a value
    assert "ok" not in eval(report["stale"]), report


@FORKS_BESIDE_ALLOCATING_THREADS
def test_forks_while_a_camera_streams_into_python_handlers():
    # Children forked while the stream thread, the event thread and the imaging
    # workers run.  They used to hang at exit: the exit waited for handler calls
    # that the parent's threads had opened when the fork came, threads that do not
    # exist in the child.  Each child works with the SDK (lists, a conversion on the
    # workers, a log message delivered to a Python handler, nodes of the streaming
    # camera read, the camera ended and its handler destroyed in every other child)
    # and exits.
    lines = child("""
import numpy as np
s = m.System_GetInstance()
cam, h = streaming_camera(s, "920000")
logged = []
class Logs(PyCorv.LoggingEventHandler):
    def OnLogEvent(self, e):
        logged.append(m._SWIG_LogPtr_GetLogMessage(e))
        time.sleep(0.001)  # the interpreter lock changes hands while the event thread delivers
logs = Logs()
m._SWIG_SysPtr_RegisterLoggingEventHandler(s, logs)
big = m.Image_Create(1024, 1024, 0, 0, 4, np.arange(1 << 20, dtype=np.uint32).astype(np.uint8))
ref = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(big, 63, 6)).tobytes()
stop = threading.Event()
def busy():
    while not stop.is_set():
        sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "parent")
        m._SWIG_ImgPtr_Convert(big, 63, 6)
threading.Thread(target=busy, daemon=True).start()
failed = []
for i in range(20):
    time.sleep(0.005 * (i % 4))
    pid = os.fork()
    if pid == 0:
        ok = m.ICameraList_GetSize(m._SWIG_SysPtr_GetCameras(s)) == 2
        ok = ok and m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(big, 63, 6)).tobytes() == ref
        sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "child %d" % i)
        sim.FlushEvents()
        ok = ok and ("child %d" % i) in logged
        node = sim.AsValue(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "ExposureTime"))
        ok = ok and all(float(m.IValue_ToString(node)) == 50 for _ in range(20))
        if i % 2:
            m._SWIG_CamPtr_EndAcquisition(cam)
            m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
            m.delete_ImageEventHandler(h)
        sys.exit(0 if ok else 3)
    reap(i, pid, failed)
stop.set()
m._SWIG_CamPtr_EndAcquisition(cam)
m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
print(failed)
print("ok")
""", timeout=300)
    assert lines[-2:] == ["[]", "ok"], lines


@FORKS_BESIDE_ALLOCATING_THREADS
@pytest.mark.parametrize("ncores", [1, 2], ids=["one-core", "two-cores"])
def test_forks_while_parent_threads_use_the_camera(ncores):
    # Children forked while parent threads read and write a camera's nodes (a refit
    # among them), convert images, stream from the camera and cycle Init/DeInit on a
    # second one.  Each child uses the same cameras' nodes at once; a child that meets
    # a lock some parent thread held when the fork came used to hang in its first node
    # call.  Every child must be done well within its deadline.
    lines = child("""
import numpy as np
os.sched_setaffinity(0, %r)
s = m.System_GetInstance()
cam, h = streaming_camera(s, "940000")
sim.AddCamera("CV-SIM-M13", "940001", "GEV")
cams = m._SWIG_SysPtr_GetCameras(s)
other = m.ICameraList_GetBySerial(cams, "940001")
m.CameraList_Clear(cams)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
value = lambda name, mp=None: sim.AsValue(m.INodeMap_GetNode(mp or nm, name))
big = m.Image_Create(512, 512, 0, 0, 4, np.arange(1 << 18, dtype=np.uint32).astype(np.uint8))
ref = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(big, 63, 6)).tobytes()
stop = threading.Event()
def forever(fn):
    def run():
        i = 0
        while not stop.is_set():
            try:
                fn(i)
            except E:
                pass
            i += 1
    t = threading.Thread(target=run, daemon=True)
    t.start()
def read(i):
    m.IValue_ToString(value(("Width", "ExposureTime", "PayloadSize", "DeviceTemperature")[i %% 4]))
def write(i):
    m.IValue_FromString(value("ExposureTime"), str(50 + i %% 3))
def refit(i):
    m.IValue_FromString(value("BinningVertical"), str(1 + i %% 2))  # refused while streaming
    m.IValue_FromString(value("Gain"), str(i %% 5))
def convert(i):
    m._SWIG_ImgPtr_Convert(big, 63, 6)
def cycle(i):
    m._SWIG_CamPtr_Init(other)
    m.IValue_ToString(value("Width", m._SWIG_CamPtr_GetNodeMap(other)))
    m._SWIG_CamPtr_DeInit(other)
for fn in (read, read, write, refit, convert, cycle):
    forever(fn)
failed = []
for i in range(20):
    time.sleep(0.003 * (i %% 5))
    def check():
        mine = m._SWIG_CamPtr_GetNodeMap(cam)
        ok = all(m.IValue_ToString(value(n, mine)) for n in ("Width", "ExposureTime", "PayloadSize"))
        m.IValue_FromString(value("ExposureTime", mine), "77")
        ok = ok and float(m.IValue_ToString(value("ExposureTime", mine))) == 77
        ok = ok and m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(big, 63, 6)).tobytes() == ref
        try:
            m._SWIG_CamPtr_Init(other)
            ok = ok and m.IValue_ToString(value("Width", m._SWIG_CamPtr_GetNodeMap(other))) != ""
        except E:
            pass  # the parent was half way through DeInit: an error, never a hang
        return ok and own_frame_width(cam) == 16
    fork_and_check(i, check, failed)
stop.set()
time.sleep(0.2)
print(failed)
print("ok")
""" % own_cores(ncores), timeout=600)
    assert lines[-2:] == ["[]", "ok"], lines


@FORKS_BESIDE_ALLOCATING_THREADS
def test_children_forked_while_the_camera_renders_take_frames_of_their_own():
    # A 5 MP camera at its top rate renders nearly all the time, holding its sensor's
    # lock ("one frame at a time"); a child forked meanwhile found that lock taken by a
    # thread it does not have, and its own acquisition's first frame never came (the
    # child above did so now and then, its camera's small frames rendered quickly).
    lines = child("""
s = m.System_GetInstance()
cam = initialised_camera(s, "940100", "CV-SIM-M50")
nm = m._SWIG_CamPtr_GetNodeMap(cam)
value = lambda name: sim.AsValue(m.INodeMap_GetNode(nm, name))
m.IValue_FromString(value("AcquisitionFrameRateEnable"), "1")
rate = sim.AsFloat(m.INodeMap_GetNode(nm, "AcquisitionFrameRate"))
m.IFloat_SetValue(rate, m.IFloat_GetMax(rate))
m._SWIG_CamPtr_BeginAcquisition(cam)
stop = threading.Event()
def take():
    while not stop.is_set():
        try:
            m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(cam, 1000))
        except E:
            pass
taker = threading.Thread(target=take)
taker.start()
failed = []
for i in range(16):
    time.sleep(0.013 * (i % 3))
    fork_and_check(i, lambda: own_frame_width(cam) == 2448, failed)
stop.set()
taker.join()
m._SWIG_CamPtr_EndAcquisition(cam)
print(failed)
print("ok")
""", timeout=300)
    assert lines[-2:] == ["[]", "ok"], lines



def test_a_child_logs_though_a_parent_thread_held_the_time_zone_lock(tmp_path):
    # A log record's clock text came from the C library's calendar functions, which
    # take its time-zone lock.  A process forked while one of its threads held that
    # lock has it taken for good, and the child's first log record hung.  Here the
    # thread holds it for as long as the test wants: it reads a time-zone file that
    # is a pipe nobody has opened for writing yet.
    lines = child("""
import ctypes
fifo = %r
os.mkfifo(fifo)
os.environ["TZ"] = ":" + fifo
stuck = threading.Thread(target=ctypes.CDLL(None).tzset, daemon=True)  # runs without the interpreter lock
stuck.start()
def waits_for_a_writer():
    try:
        return open("/proc/self/task/%%d/wchan" %% stuck.native_id).read() == "wait_for_partner"
    except OSError:
        return False
end = time.monotonic() + 60
while not waits_for_a_writer():
    assert time.monotonic() < end, "the thread never reached the pipe"
    time.sleep(0.001)
s = m.System_GetInstance()
failed = []
pid = os.fork()
if pid == 0:
    sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "child")
    os._exit(0)
reap(0, pid, failed, deadline=10)
os.close(os.open(fifo, os.O_WRONLY))  # lets the thread go
stuck.join(10)
sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "parent")
print(failed)
print("ok")
""" % str(tmp_path / "zone"))
    assert lines[-2:] == ["[]", "ok"], lines
