"""The simulated camera keeps its clock, whatever the host does: a frame it cannot
deliver (no free buffer) or could not make in time is lost, its ID skipped and
counted; the time stamps of the frames delivered stay on the camera's period grid.
Triggered bursts run at the frame rate, one trigger delay per trigger."""
import json
import os
import subprocess
import sys
import time

import pytest

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import CHILD_WAIT_UNTIL, first_camera, idlest_cores, run_python, set_features, wait_until

E = m.CorvantisException

# A child acquires from several cameras for a few seconds and prints, per camera, the
# (frame ID, time stamp) of every frame it received, the stream's counters once
# everything made had come in, the period, and the time from the return of
# BeginAcquisition to the call of AcquisitionStop (the camera's clock ran at least
# that long).
ACQUIRE = CHILD_WAIT_UNTIL + """
import json, os, sys, time
os.environ["CORV_SIM_CAMERAS"] = ";".join(["CV-SIM-C50"] * CAMERAS)
import numpy
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim

class Frames(PyCorv.ImageEventHandler):
    def __init__(self):
        super().__init__()
        self.got = []

    def OnImageEvent(self, image):
        self.got.append((image.GetFrameID(), image.GetTimeStamp()))
        if WORK:  # what an application does with each frame: demosaic it, look at it
            rgb = image.Convert(PyCorv.PixelFormat_BGR8, PyCorv.HQ_LINEAR)
            int(rgb.GetNDArray()[::16, ::16].sum())
            rgb.Release()
        image.Release()

class Exposures(PyCorv.DeviceEventHandler):
    def __init__(self):
        super().__init__()
        self.frames = []

    def OnDeviceEvent(self, name):
        self.frames.append(int.from_bytes(m.EventHandler_GetEventPayloadData(self).tobytes()[:8], "little"))

def count(cam, name):
    return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cameras = [cams.GetByIndex(i) for i in range(cams.GetSize())]
handlers = []
for cam in cameras:
    cam.Init()
    cam.PixelFormat.FromString(FORMAT)
    cam.ExposureTime.SetValue(5000)
    cam.AcquisitionFrameRateEnable.SetValue(True)
    cam.AcquisitionFrameRate.SetValue(30)
    if HANDLERS:
        handlers.append(Frames())
    else:  # the camera's exposure events instead
        cam.EventSelector.FromString("ExposureEnd")
        cam.EventNotification.FromString("On")
        handlers.append(Exposures())
    cam.RegisterEventHandler(handlers[-1])
started = time.monotonic()
begun, stopped = [], []
for cam in cameras:
    cam.BeginAcquisition()
    begun.append(time.monotonic())
received = [[] for _ in cameras]
while time.monotonic() - started < SECONDS:
    if not HANDLERS:
        for cam, got in zip(cameras, received):
            image = cam.GetNextImage(5000)
            got.append((image.GetFrameID(), image.GetTimeStamp()))
            image.Release()
    else:
        time.sleep(0.05)
for cam in cameras:
    stopped.append(time.monotonic())
    cam.AcquisitionStop.Execute()
out = []
for i, cam in enumerate(cameras):
    got = handlers[i].got if HANDLERS else received[i]
    if not HANDLERS:  # the frames still waiting, and those exposed before the stop
        deadline = time.monotonic() + 60
        while not sim.CameraStoppedAndIdle(cam) or count(cam, "StreamOutputBufferCount") or \
                count(cam, "StreamInputBufferCount") < count(cam, "StreamAnnouncedBufferCount"):
            assert time.monotonic() < deadline, "the camera never settled"
            if count(cam, "StreamOutputBufferCount"):
                image = cam.GetNextImage(5000)
                got.append((image.GetFrameID(), image.GetTimeStamp()))
                image.Release()
            else:
                time.sleep(0.001)  # a frame being made: leave the cores to the camera
    # every frame the camera made has come in: none is waiting or being filled
    assert wait_until(lambda: sim.CameraStoppedAndIdle(cam)
                      and count(cam, "StreamInputBufferCount") == count(cam, "StreamAnnouncedBufferCount")
                      and len(got) == count(cam, "StreamDeliveredFrameCount"))
    out.append(dict(got=got, wall=stopped[i] - begun[i], period=1e9 / cam.AcquisitionResultingFrameRate.GetValue(),
                    counts={n: count(cam, n) for n in ("StreamStartedFrameCount", "StreamDeliveredFrameCount",
                                                       "StreamLostFrameCount")}))
    cam.EndAcquisition()
    if not HANDLERS:
        out[-1]["exposures"] = handlers[i].frames
    cam.UnregisterEventHandler(handlers[i])
    cam.DeInit()
del cam, cameras
cams.Clear()
system.ReleaseInstance()
print(json.dumps(out))
"""


def acquire(cameras, seconds, fmt="BayerRG8", handlers=True, work=True, cores=None, load=0):
    """Runs ACQUIRE in a child; returns its record of each camera."""
    code = "CAMERAS, SECONDS, FORMAT, HANDLERS, WORK = %d, %r, %r, %r, %r\n" % (cameras, seconds, fmt, handlers, work)
    return run_loaded(code + ACQUIRE, cores, load)


def run_loaded(code, cores=None, load=0):
    """Runs code in a child (pinned to `cores`, beside `load` busy processes on the same
    cores) with a deadline; returns what it printed last, read as JSON."""
    busy = []
    saved = os.sched_getaffinity(0)
    try:
        if cores:
            os.sched_setaffinity(0, cores)  # the child and the load inherit it
        busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(load)]
        p = run_python(code, timeout=180)
    finally:
        os.sched_setaffinity(0, saved)
        for b in busy:
            b.kill()
            b.wait()
    assert p.returncode == 0, (p.stdout[-2000:], p.stderr[-3000:])
    return json.loads(p.stdout.strip().split("\n")[-1])


def check_clock(record):
    """The camera kept its period: delivered frames lie on its grid, it started a frame
    every period of the acquisition, and every frame started was delivered or counted lost."""
    got, period, c = record["got"], record["period"], record["counts"]
    ids = [f for f, _ in got]
    assert ids == sorted(set(ids)), "frames delivered twice or out of order"
    assert not ids or ids[-1] < c["StreamStartedFrameCount"]
    for (f0, t0), (f1, t1) in zip(got, got[1:]):
        # frame k starts k periods after the first, however many frames between were lost
        assert abs((t1 - t0) - (f1 - f0) * period) <= 1000, (f0, f1, t1 - t0, period)
    assert c["StreamDeliveredFrameCount"] == len(got)
    assert c["StreamLostFrameCount"] == c["StreamStartedFrameCount"] - len(got)
    # every period of the acquisition started a frame (delivered or lost): the camera did not
    # fall behind (a few periods of margin)
    expected = int(record["wall"] * 1e9 / period)
    assert c["StreamStartedFrameCount"] >= expected - 3, (c, expected)


def cores_available(n):
    cores = sorted(os.sched_getaffinity(0))
    if len(cores) < n:
        pytest.skip("needs %d cores" % n)
    return set(cores[:n])


@pytest.mark.parametrize("ncores", [1, 2])
def test_cameras_keep_their_clock_under_host_load(ncores):
    # Three 5 MP cameras at 30 fps whose handlers demosaic every frame, beside two
    # busy processes on the same cores: the host cannot take every frame, and the
    # cameras lose frames instead of slowing down.
    records = acquire(3, 3.0, cores=cores_available(ncores), load=2)
    for record in records:
        check_clock(record)
    assert sum(len(r["got"]) for r in records) > 0


def test_frames_slower_to_render_than_a_period_are_lost():
    # Rendering this format at 5 MP may take longer than a period: frames the camera
    # could not make in time are lost (their IDs skipped), the clock does not slip.
    # The camera exposed every frame it started, lost or not: each sends its ExposureEnd event.
    for record in acquire(1, 2.0, fmt="YUV422_8", handlers=False):
        check_clock(record)
        assert record["exposures"] == list(range(record["counts"]["StreamStartedFrameCount"]))


# A child's 1.3 MP camera at 200 fps (a period of 5 ms, 1 ms exposures), and its end.
M13_AT_200 = """
import json, os, random, time
os.environ["CORV_SIM_CAMERAS"] = "CV-SIM-M13"
import PyCorv
from PyCorv import _sim as sim

def count(cam, name):
    return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

def settle(cam, take):
    # after AcquisitionStop, every frame the camera makes, until it is done with the
    # frames exposed before the stop and every buffer is back
    deadline = time.monotonic() + 60
    while not (sim.CameraStoppedAndIdle(cam) and count(cam, "StreamOutputBufferCount") == 0
               and count(cam, "StreamInputBufferCount") == count(cam, "StreamAnnouncedBufferCount")):
        assert time.monotonic() < deadline, "the camera never settled"
        if count(cam, "StreamOutputBufferCount"):
            take()
        else:
            time.sleep(0.001)  # a frame being made: leave the cores to the camera

system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cam.Init()
cam.ExposureTime.SetValue(1000)
cam.AcquisitionFrameRateEnable.SetValue(True)
cam.AcquisitionFrameRate.SetValue(200)
"""
M13_END = """
cam.DeInit()
del cam
cams.Clear()
system.ReleaseInstance()
"""


def test_a_stop_keeps_the_frames_exposed_before_it():
    # AcquisitionStop at any point of a period: the frames whose period ended before the
    # stop were exposed, and the camera makes them even when its thread had not yet woken
    # for them (a busy pair of cores keeps it a period or more behind); nothing is lost on
    # an idle pair of cores (200 fps, many short acquisitions, each stopped at a random
    # point of a period).  Where other processes took the pair (a loaded host), a thread
    # they keep from running beyond what the camera may lag loses frames, and the run
    # shows only that every frame started was delivered or counted lost.
    code = M13_AT_200 + OTHERS_ON_MY_CORES + """
random.seed(1)
lost = started = delivered = 0
before, begun = others_on_my_cores(), time.monotonic()
for _ in range(200):
    cam.BeginAcquisition()
    got = [cam.GetNextImage(5000) for _ in range(3)]
    for image in got:
        image.Release()
    time.sleep(random.random() * 0.005)
    cam.AcquisitionStop.Execute()
    settle(cam, lambda: cam.GetNextImage(5000).Release())
    lost += count(cam, "StreamLostFrameCount")
    started += count(cam, "StreamStartedFrameCount")
    delivered += count(cam, "StreamDeliveredFrameCount")
    cam.EndAcquisition()
others = (others_on_my_cores() - before) / (os.sysconf("SC_CLK_TCK") * (time.monotonic() - begun))
""" + M13_END + """
print(json.dumps(dict(lost=lost, started=started, delivered=delivered, others=others / len(os.sched_getaffinity(0)))))
"""
    record = run_loaded(code, cores=idle_pair())
    assert record["started"] == record["delivered"] + record["lost"]
    # The instrumented build makes frames several times slower: a camera that falls
    # further behind its clock than it may lag loses frames, at a stop as anywhere.
    # There every frame started is still delivered or counted lost.
    if os.environ.get("PYCORV_SANITIZE") != "1" and record["others"] <= IDLE_PAIR:
        assert record["lost"] == 0, record


# The clock ticks other processes spent on this process's cores (for the share of a run's
# time they took there).
OTHERS_ON_MY_CORES = """
def others_on_my_cores():
    mine, busy = os.sched_getaffinity(0), 0
    with open("/proc/stat") as f:
        for line in f:
            name, *v = line.split()
            if name[3:].isdigit() and int(name[3:]) in mine:
                v = [int(x) for x in v[:8]]  # user nice system idle iowait irq softirq steal
                busy += sum(v) - v[3] - v[4]
    with open("/proc/self/stat") as f:
        v = f.read().rsplit(")", 1)[1].split()
    return busy - int(v[11]) - int(v[12])  # less this process's user and system time
"""
# Other processes took at most this share of a run's cores: the pair was idle.
IDLE_PAIR = 0.1


# The camera's thread runs only DELAY_MS after BeginAcquisition, and the acquisition is
# stopped before that (STOP_MS after it): every frame exposed before the stop is the
# thread's to make when it runs, a few periods behind its clock but within what the
# camera may lag.
STOP_BEFORE_THE_THREAD_RUNS = M13_AT_200 + OTHERS_ON_MY_CORES + """
sim.SetCameraThreadDelay(DELAY_MS)
before = others_on_my_cores()
called = time.monotonic()
cam.BeginAcquisition()
begun = time.monotonic()
time.sleep(STOP_MS / 1000)
stopping = time.monotonic()
cam.AcquisitionStop.Execute()
stopped = time.monotonic()
got = []
settle(cam, lambda: got.append(cam.GetNextImage(5000)) or got[-1].Release())
others = (others_on_my_cores() - before) / (os.sysconf("SC_CLK_TCK") * (time.monotonic() - called))
ids = [image.GetFrameID() for image in got]
counts = {n: count(cam, n) for n in ("StreamStartedFrameCount", "StreamDeliveredFrameCount", "StreamLostFrameCount")}
period = 1e9 / cam.AcquisitionResultingFrameRate.GetValue()
cam.EndAcquisition()
sim.SetCameraThreadDelay(0)
""" + M13_END + """
print(json.dumps(dict(ids=ids, counts=counts, period=period, least=(stopping - begun) * 1e9,
                      most=(stopped - called) * 1e9, others=others / len(os.sched_getaffinity(0)))))
"""


def test_a_stop_before_a_late_thread_runs_keeps_every_frame_exposed_before_it():
    # Some periods ended before the stop; the thread, when it runs, is that many periods
    # behind its clock (less than the 100 ms the camera may lag): it makes every one of
    # them, in order, and none after the stop.  (Where other processes took the pair, they
    # may keep it from running beyond that lag: then frames are lost, and counted.)
    record = run_loaded("DELAY_MS, STOP_MS = 60, 30\n" + STOP_BEFORE_THE_THREAD_RUNS, cores=idle_pair())
    ids, c, period = record["ids"], record["counts"], record["period"]
    assert ids == sorted(set(ids)) and c["StreamDeliveredFrameCount"] == len(ids), record
    assert c["StreamStartedFrameCount"] == len(ids) + c["StreamLostFrameCount"], record
    # the periods that ended between BeginAcquisition and AcquisitionStop, at least
    assert int(record["least"] // period) <= c["StreamStartedFrameCount"] <= int(record["most"] // period), record
    # (the instrumented build makes frames several times slower: its thread may fall
    # further behind than the camera may lag while it makes them, and lose some)
    if os.environ.get("PYCORV_SANITIZE") != "1" and record["others"] <= IDLE_PAIR:
        assert ids == list(range(c["StreamStartedFrameCount"])), record


LATE_THREAD = M13_AT_200 + """
sim.SetCameraThreadDelay(DELAY_MS)
cam.BeginAcquisition()
begun = time.monotonic()
got = []
while time.monotonic() - begun < 0.5:
    image = cam.GetNextImage(5000)
    got.append((image.GetFrameID(), image.GetTimeStamp()))
    image.Release()
wall = time.monotonic() - begun
cam.AcquisitionStop.Execute()

def take():
    image = cam.GetNextImage(5000)
    got.append((image.GetFrameID(), image.GetTimeStamp()))
    image.Release()

settle(cam, take)
counts = {n: count(cam, n) for n in ("StreamStartedFrameCount", "StreamDeliveredFrameCount", "StreamLostFrameCount")}
period = 1e9 / cam.AcquisitionResultingFrameRate.GetValue()
cam.EndAcquisition()
""" + M13_END + """
print(json.dumps(dict(got=got, wall=wall, begun_ns=int(begun * 1e9), period=period, counts=counts)))
"""


@pytest.mark.parametrize("delay_ms", [
    40,    # within what the camera may lag (100 ms): its first frames come late
    250,   # beyond it: the frames whose time passed are lost and counted
])
def test_a_camera_thread_that_runs_late_keeps_the_clock_of_its_start(delay_ms):
    # The host lets the camera's thread run only delay_ms after BeginAcquisition: the
    # camera's clock still started with the acquisition, so it starts as many frames as
    # on a host that runs the thread at once, and frame 0's period is the first after
    # BeginAcquisition.
    record = run_loaded("DELAY_MS = %d\n" % delay_ms + LATE_THREAD, cores=idle_pair())
    got, period, c = record["got"], record["period"], record["counts"]
    check_clock(record)
    # the time stamps show the clock of the start: frame k's exposure starts within
    # k + 1 periods of the return of BeginAcquisition, however late it was made
    f0, t0 = got[0]
    assert t0 - record["begun_ns"] < (f0 + 1) * period, (f0, t0 - record["begun_ns"], period)
    if delay_ms > 100:
        assert c["StreamLostFrameCount"] > 0 and f0 > 0, (c, got[:3])


def idle_pair():
    """The two cores this process may use that other work left idlest over a short look."""
    cores = idlest_cores(2)
    if len(cores) < 2:
        pytest.skip("needs 2 cores")
    return set(cores)


# ---- triggers ---------------------------------------------------------------------------


@pytest.fixture
def system():
    sim.ForceReleaseSystem()
    s = m.System_GetInstance()
    yield s
    sim.ForceReleaseSystem()


def latch(cam):
    nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
    m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(nodemap, "TimestampLatch")))
    return m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(nodemap, "TimestampLatchValue")))


@pytest.mark.parametrize("rate_enable, delay_us, step_ms", [
    (True, 0, 1000 / 30),      # at the frame rate
    (False, 0, 5.0),           # without it: back to back, one exposure each
    (True, 20000, 1000 / 30),  # the delay once, before the burst
    (False, 20000, 5.0),
])
def test_bursts_run_at_the_frame_rate_with_one_delay(system, rate_enable, delay_us, step_ms):
    with first_camera(system, Width=64, Height=64, PixelFormat="Mono8", ExposureTime=5000,
                      AcquisitionFrameRateEnable=int(rate_enable), AcquisitionFrameRate=30,
                      TriggerSelector="FrameBurstStart", TriggerMode="On", TriggerSource="Software",
                      AcquisitionBurstFrameCount=5, TriggerDelay=delay_us) as cam:
        m._SWIG_CamPtr_BeginAcquisition(cam)
        for burst in range(2):
            before = latch(cam)
            m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "TriggerSoftware")))
            got = []
            # up to the burst's last frame (a loaded host may cost the camera one before it)
            while not got or got[-1][0] < 5 * burst + 4:
                img = m._SWIG_CamPtr_GetNextImage(cam, 5000)
                got.append((m._SWIG_ImgPtr_GetFrameID(img), m._SWIG_ImgPtr_GetTimeStamp(img)))
                m._SWIG_ImgPtr_Release(img)
            assert got[0][0] == 5 * burst and got[-1][0] == 5 * burst + 4, got
            # the first exposure starts the delay after the trigger (and soon after it)
            first = got[0][1] - before
            assert delay_us * 1000 <= first < delay_us * 1000 + 50e6, first
            # the burst's frames one frame period apart, the delay not among them
            for (f0, t0), (f1, t1) in zip(got, got[1:]):
                assert abs((t1 - t0) / 1e6 - (f1 - f0) * step_ms) < 0.002, got
        m._SWIG_CamPtr_EndAcquisition(cam)


def stream_count(cam, name):
    nodemap = m._SWIG_CamPtr_GetTLStreamNodeMap(cam)
    return m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(nodemap, name)))


@pytest.mark.parametrize("rate, burst", [
    (30, 0),   # free running; a period of 33,333.33 us
    (24, 0),   # 41,666.67 us
    (30, 40),  # the frames of one burst
])
def test_time_stamps_stay_on_the_grid_across_lost_frames(system, rate, burst):
    # Two buffers the application does not empty: the camera loses the frames after them
    # and goes on with its clock.  The frames after the gap lie whole periods after those
    # before it, to within a microsecond, however many were lost.
    trigger = dict(TriggerSelector="FrameBurstStart", TriggerMode="On", TriggerSource="Software",
                   AcquisitionBurstFrameCount=burst) if burst else {}
    with first_camera(system, Width=64, Height=64, PixelFormat="Mono8", ExposureTime=5000,
                      AcquisitionFrameRateEnable=1, AcquisitionFrameRate=rate, **trigger) as cam:
        stream = m._SWIG_CamPtr_GetTLStreamNodeMap(cam)
        for name, value in (("StreamBufferCountMode", "Manual"), ("StreamBufferCountManual", "2"),
                            ("StreamBufferHandlingMode", "OldestFirst")):
            m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(stream, name)), value)
        period = 1e9 / m.IFloat_GetValue(sim.AsFloat(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam),
                                                                          "AcquisitionResultingFrameRate")))
        m._SWIG_CamPtr_BeginAcquisition(cam)
        if burst:
            m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "TriggerSoftware")))
        assert wait_until(lambda: stream_count(cam, "StreamLostFrameCount") >= 12)
        got = []
        while len(got) < 6:
            img = m._SWIG_CamPtr_GetNextImage(cam, 5000)
            got.append((m._SWIG_ImgPtr_GetFrameID(img), m._SWIG_ImgPtr_GetTimeStamp(img)))
            m._SWIG_ImgPtr_Release(img)
        m._SWIG_CamPtr_EndAcquisition(cam)
    assert max(f1 - f0 for (f0, _), (f1, _) in zip(got, got[1:])) >= 10, got  # the gap
    for (f0, t0), (f1, t1) in zip(got, got[1:]):
        assert abs((t1 - t0) - (f1 - f0) * period) <= 1000, (f0, f1, t1 - t0, period)


# ---- action commands ----------------------------------------------------------------------

# A child sets up cameras for the frame trigger Action0, each with its clock reset at
# another time, sends an action command every 50 ms and prints, per camera, the exposure
# start of each frame it received (by frame ID) on the host's clock: the time stamp plus
# the camera's clock offset.
ACTIONS = CHILD_WAIT_UNTIL + """
import json, os, time
os.environ["CORV_SIM_CAMERAS"] = ";".join(["CV-SIM-C50"] * CAMERAS)
import PyCorv
from PyCorv import _sim as sim

class Frames(PyCorv.ImageEventHandler):
    def __init__(self):
        super().__init__()
        self.got = {}

    def OnImageEvent(self, image):
        self.got[image.GetFrameID()] = image.GetTimeStamp()
        rgb = image.Convert(PyCorv.PixelFormat_BGR8, PyCorv.HQ_LINEAR)  # the application's work
        int(rgb.GetNDArray()[::16, ::16].sum())
        rgb.Release()
        image.Release()

def count(cam, name):
    return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cameras = [cams.GetByIndex(i) for i in range(cams.GetSize())]
handlers = []
for cam in cameras:
    cam.Init()
    cam.PixelFormat.FromString("BayerRG8")
    cam.ExposureTime.SetValue(5000)
    cam.TriggerSelector.FromString("FrameStart")
    cam.TriggerMode.FromString("On")
    cam.TriggerSource.FromString("Action0")
    cam.ActionDeviceKey.SetValue(1)
    cam.ActionSelector.SetValue(0)
    cam.ActionGroupKey.SetValue(2)
    cam.ActionGroupMask.SetValue(1)
    cam.TimestampReset.Execute()
    time.sleep(0.01)
    handlers.append(Frames())
    cam.RegisterEventHandler(handlers[-1])
serials = [cam.DeviceSerialNumber.GetValue() for cam in cameras]
for cam in cameras:
    cam.BeginAcquisition()
for _ in range(COMMANDS):
    system.SendActionCommand(1, 2, 1)
    time.sleep(0.05)
# each action started a frame in every camera, delivered or lost (no free buffer)
for cam, h in zip(cameras, handlers):
    assert wait_until(lambda: count(cam, "StreamStartedFrameCount") == COMMANDS and
                      len(h.got) + count(cam, "StreamLostFrameCount") == COMMANDS)
offsets = [sim.ClockOffsetNs(s) for s in serials]
for cam, h in zip(cameras, handlers):
    cam.EndAcquisition()
    cam.UnregisterEventHandler(h)
    cam.DeInit()
del cam, cameras
cams.Clear()
system.ReleaseInstance()
print(json.dumps(dict(offsets=offsets, starts=[{f: t + off for f, t in h.got.items()}
                                               for h, off in zip(handlers, offsets)])))
"""


@pytest.mark.parametrize("ncores", [1, 2])
def test_one_action_command_exposes_every_camera_at_one_time(ncores):
    # Three cameras on one action, their handlers demosaicing every frame, beside two busy
    # processes on the same cores: the host reaches the cameras one after another, late,
    # but all of them expose at the time the command went out.
    record = run_loaded("CAMERAS, COMMANDS = 3, 40\n" + ACTIONS, cores_available(ncores), load=2)
    offsets, starts = record["offsets"], record["starts"]
    assert len(set(offsets)) == 3  # each camera counts from its own zero
    common = sorted(set(starts[0]).intersection(*starts[1:]), key=int)
    assert len(common) >= 10, [len(s) for s in starts]
    spreads = {f: max(s[f] for s in starts) - min(s[f] for s in starts) for f in common}
    assert max(spreads.values()) <= 100_000, spreads  # 0.1 ms
    # each action's exposures at its own time: the commands went out at least 50 ms apart
    times = [starts[0][f] for f in common]
    assert all(t1 - t0 >= 49_000_000 for t0, t1 in zip(times, times[1:])), times
