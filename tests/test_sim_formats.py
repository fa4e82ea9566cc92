"""Every pixel format a simulated camera offers, at every frame rate it accepts: the
camera makes each frame within its period, so with the application taking every frame
none is lost.  Where a format costs more per pixel than the top rate leaves time for on
a large image, the camera says so through AcquisitionFrameRate's maximum and
AcquisitionResultingFrameRate, and keeps to that rate."""
import json
import os

import numpy as np
import pytest

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import idlest_cores, run_python, set_features

MONO = ["Mono8", "Mono10", "Mono12", "Mono16", "Mono10p", "Mono12p", "Mono10Packed", "Mono12Packed"]
COLOUR = ["BayerRG8", "BayerRG10", "BayerRG12", "BayerRG16", "BayerRG10p", "BayerRG12p", "BayerRG10Packed",
          "BayerRG12Packed", "RGB8", "BGR8", "RGBa8", "BGRa8", "RGB8Packed", "YUV422_8", "YUV422_8_UYVY",
          "YCbCr422_8", "YUV422Packed"]
# A child takes every frame of its cameras with no handler, one format after the other,
# at each of RUNS in turn ((camera, rate), "max": AcquisitionFrameRate's maximum for the
# format), for SECONDS each, and prints what the camera reported per run.
ACQUIRE = """
import json, os, time
os.environ["CORV_SIM_CAMERAS"] = MODEL
import PyCorv
from PyCorv import _sim as sim

def count(cam, name):
    return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

def take(cam, got):
    # the next frame; none when the host kept the camera from making one for a while
    try:
        image = cam.GetNextImage(500)
    except PyCorv.CorvantisException as e:
        if e.errorcode != -1011:  # time-out
            raise
        return
    got.append((image.GetFrameID(), image.GetTimeStamp()))
    image.Release()

def busy():
    # clock ticks spent busy by the cores this process runs on, by the cores outside the
    # test's (TEST_CORES), and by this process itself
    mine, rest, others, cores = os.sched_getaffinity(0), 0, 0, 0
    with open("/proc/stat") as f:
        for line in f:
            name, *v = line.split()
            if name[3:].isdigit():
                v = [int(x) for x in v[:8]]  # user nice system idle iowait irq softirq steal
                if int(name[3:]) in mine:
                    others += sum(v) - v[3] - v[4]
                elif int(name[3:]) not in TEST_CORES:
                    rest += sum(v) - v[3] - v[4]
                    cores += 1
    with open("/proc/self/stat") as f:
        v = f.read().rsplit(")", 1)[1].split()
    return others - int(v[11]) - int(v[12]), rest, cores  # less this process's user and system time


system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cameras = [cams.GetByIndex(i) for i in range(cams.GetSize())]
for cam in cameras:
    cam.Init()
    cam.ExposureTime.SetValue(1000)
    cam.AcquisitionFrameRateEnable.SetValue(True)
out = {}
for fmt in FORMATS:
    out[fmt] = runs = []
    for cam in cameras:
        cam.PixelFormat.FromString(fmt)
    for index, rate in RUNS:
        if index and runs[0]["max"] >= 200:
            continue  # the smaller image at the same top rate: four times fewer pixels, no news
        cam = cameras[index]
        cam.AcquisitionFrameRate.SetValue(cam.AcquisitionFrameRate.GetMax() if rate == "max" else rate)
        run = dict(model=cam.DeviceModelName.GetValue(), rate=rate, max=cam.AcquisitionFrameRate.GetMax(),
                   set=cam.AcquisitionFrameRate.GetValue(), resulting=cam.AcquisitionResultingFrameRate.GetValue())
        got = []
        before = busy()
        cam.BeginAcquisition()
        begun = time.monotonic()
        while time.monotonic() - begun < SECONDS:
            take(cam, got)
        run["wall"] = time.monotonic() - begun
        run["begun_ns"] = int(begun * 1e9)  # the same clock as the frames' time stamps
        after = busy()
        # the shares of the run its cores spent on other processes, and the rest of the host
        ticks = os.sysconf("SC_CLK_TCK") * run["wall"]
        run["others"] = (after[0] - before[0]) / ticks / len(os.sched_getaffinity(0))
        run["host"] = (after[1] - before[1]) / ticks / max(1, after[2])
        cam.AcquisitionStop.Execute()
        # the frames still waiting and those exposed before the stop, until every frame
        # the camera made has come in
        deadline = time.monotonic() + 60
        while not sim.CameraStoppedAndIdle(cam) or count(cam, "StreamOutputBufferCount") or \
                count(cam, "StreamInputBufferCount") < count(cam, "StreamAnnouncedBufferCount"):
            assert time.monotonic() < deadline, "a buffer never came back"
            if count(cam, "StreamOutputBufferCount"):
                take(cam, got)
            else:
                time.sleep(0.001)  # a frame being made: leave the cores to the camera
        run.update({n: count(cam, n) for n in ("StreamStartedFrameCount", "StreamDeliveredFrameCount",
                                               "StreamLostFrameCount")})
        run["received"], run["first"], run["last"] = len(got), got[:1], got[-1:]
        ids = {f for f, _ in got}
        run["lost"] = [f for f in range(run["StreamStartedFrameCount"]) if f not in ids][:20]
        cam.EndAcquisition()
        runs.append(run)
for cam in cameras:
    cam.DeInit()
del cam, cameras
cams.Clear()
system.ReleaseInstance()
print(json.dumps(out))
"""

SECONDS = 1.0
CASES = [("CV-SIM-M50", f) for f in MONO] + [("CV-SIM-C50", f) for f in COLOUR]
SMALL = {"CV-SIM-M50": "CV-SIM-M13", "CV-SIM-C50": "CV-SIM-C13"}


def acquire(model, formats, cores):
    """The runs of each format: the 5 MP model at 30 fps and at its top rate, then the
    1.3 MP one at its top rate where the large image's is below 200 fps.  The child runs
    on two cores: the camera makes its frames on one while the application takes them
    on the other."""
    code = "MODEL, FORMATS, RUNS, SECONDS, TEST_CORES = %r, %r, %r, %r, %r\n" % (
        model + ";" + SMALL[model], formats, [(0, 30), (0, "max"), (1, "max")], SECONDS, set(cores))
    saved = os.sched_getaffinity(0)
    try:
        os.sched_setaffinity(0, cores)  # this thread's; the child inherits it
        p = run_python(code + ACQUIRE, timeout=300)
    finally:
        os.sched_setaffinity(0, saved)
    assert p.returncode == 0, (p.stdout[-2000:], p.stderr[-3000:])
    return json.loads(p.stdout.strip().split("\n")[-1])


@pytest.fixture(scope="module")
def runs():
    """Every format's runs, in children of a few formats each, one after the other on
    the two idlest cores."""
    cores = idlest_cores(2)
    if len(cores) < 2:
        pytest.skip("needs 2 cores")
    results = {}
    for model in SMALL:
        formats = [f for m_, f in CASES if m_ == model]
        for group in (formats[i::3] for i in range(3)):
            try:
                got = acquire(model, group, cores)
                results.update({(model, f): got[f] for f in group})
            except Exception as e:  # reported by each case's own test
                results.update({(model, f): e for f in group})
    return results


# A camera loses a frame it can make within its period only when the host keeps it from
# running.  On an idle host (the run's cores left to it, the cores outside the test's
# nearly idle: they share the memory with it) a run loses none, at 30 fps and at the
# format's top rate, and starts a frame every period: the camera makes its frames on one
# core and the application takes them on the other.  On a busy host (what the camera then
# loses, and how late its thread starts, depends on the other work) the run shows that
# every frame started was delivered or counted lost, on the camera's period grid (the
# render times against the periods: bench/sim_render.py).
BUSY_CORE, BUSY_HOST = 0.1, 0.25


def check_every_frame_delivered(run):
    """The camera ran at the rate it accepted and every frame it started came in."""
    assert run["set"] == pytest.approx(run["max"] if run["rate"] == "max" else run["rate"])
    assert run["resulting"] == pytest.approx(run["set"])
    assert run["StreamDeliveredFrameCount"] == run["received"], run
    assert run["StreamDeliveredFrameCount"] + run["StreamLostFrameCount"] == run["StreamStartedFrameCount"], run
    period = 1e9 / run["resulting"]
    if run["others"] < BUSY_CORE and run["host"] < BUSY_HOST:
        assert run["StreamLostFrameCount"] == 0, run
        # it kept its clock (a few periods of margin for its start) ...
        assert run["StreamStartedFrameCount"] >= int(run["wall"] * 1e9 / period) - 3, (
            "started %d frames in %.4f s at %.1f fps, first frame %s ms after BeginAcquisition returned, "
            "others %.3f, host %.3f: %r" % (
                run["StreamStartedFrameCount"], run["wall"], run["resulting"],
                "%.1f" % ((run["first"][0][1] - run["begun_ns"]) / 1e6) if run["first"] else "none",
                run["others"], run["host"], run))
    # ... at the period it published: frames one (rounded) period apart
    for (f0, t0), (f1, t1) in zip(run["first"], run["last"]):
        assert abs((t1 - t0) - (f1 - f0) * period) <= (f1 - f0) * 1000, run


@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1",
                    reason="the instrumented build makes frames several times slower than the camera's rates allow")
@pytest.mark.parametrize("model, fmt", CASES, ids=["%s-%s" % c for c in CASES])
def test_every_format_loses_no_frame_at_30_fps_and_at_its_top_rate(runs, model, fmt):
    result = runs[(model, fmt)]
    if isinstance(result, BaseException):
        raise result
    assert [(r["model"], r["rate"]) for r in result][:2] == [(model, 30), (model, "max")]
    assert len(result) == (3 if result[1]["max"] < 200 else 2)
    for run in result:
        check_every_frame_delivered(run)


# ---- what each format carries ------------------------------------------------------------


@pytest.fixture(scope="module")
def cameras():
    """The 5 MP models (a row of the image wraps around the scene) by model name."""
    sim.ForceReleaseSystem()
    sim.SetStartupCameras("CV-SIM-M50,801;CV-SIM-C50,802")
    try:
        system = m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()
    cams = m._SWIG_SysPtr_GetCameras(system)
    out = {}
    for serial, model in (("801", "mono"), ("802", "colour")):
        out[model] = m.CameraList_GetBySerial(cams, serial)
        m._SWIG_CamPtr_Init(out[model])
    m.CameraList_Clear(cams)
    yield out
    for cam in out.values():
        m._SWIG_CamPtr_DeInit(cam)
    sim.ForceReleaseSystem()


def frame0(cam, fmt, features):
    """Frame 0 of a fresh acquisition in this format (the scene), as an image of its own."""
    set_features(cam, **dict(dict(PixelFormat=fmt, TestPattern="Off", BinningHorizontal=1, BinningVertical=1), **features))
    m._SWIG_CamPtr_BeginAcquisition(cam)
    try:
        img = m._SWIG_CamPtr_GetNextImage(cam, 30000)
        try:
            assert m._SWIG_ImgPtr_GetFrameID(img) == 0
            copy = m._SWIG_ImgPtr_Convert(img, getattr(m, "PixelFormat_" + fmt))
        finally:
            m._SWIG_ImgPtr_Release(img)
    finally:
        m._SWIG_CamPtr_EndAcquisition(cam)
    return copy


def as16(img, fmt):
    return m._SWIG_ImgPtr_GetNDArray(m._SWIG_ImgPtr_Convert(img, getattr(m, "PixelFormat_" + fmt)))


# the plain read-out and the binned one (summed sites, coded row by row)
READOUTS = [dict(), dict(BinningHorizontal=2, BinningVertical=2)]


@pytest.mark.parametrize("features", READOUTS, ids=["plain", "binned"])
@pytest.mark.parametrize("model, packed, unpacked, wide", [
    ("mono", ["Mono10p", "Mono10Packed"], "Mono10", "Mono16"),
    ("mono", ["Mono12p", "Mono12Packed"], "Mono12", "Mono16"),
    ("colour", ["BayerRG10p", "BayerRG10Packed"], "BayerRG10", "BayerRG16"),
    ("colour", ["BayerRG12p", "BayerRG12Packed"], "BayerRG12", "BayerRG16"),
])
def test_packed_formats_carry_the_values_of_their_depth(cameras, features, model, packed, unpacked, wide):
    # the samples a packed frame holds are those of the unpacked format of its depth
    want = as16(frame0(cameras[model], unpacked, features), wide)
    for fmt in packed:
        assert np.array_equal(as16(frame0(cameras[model], fmt, features), wide), want), fmt


@pytest.mark.parametrize("features", READOUTS, ids=["plain", "binned"])
@pytest.mark.parametrize("fmt", ["YUV422_8", "YUV422_8_UYVY", "YCbCr422_8", "YUV422Packed"])
def test_yuv_formats_code_the_colour_frame(cameras, features, fmt):
    # the camera's YUV frame is the imaging library's coding of its RGB8 frame, to the
    # rounding of the last bit
    cam = cameras["colour"]
    want = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(frame0(cam, "RGB8", features), getattr(m, "PixelFormat_" + fmt)))
    got = m._SWIG_ImgPtr_GetData(frame0(cam, fmt, features))
    assert got.shape == want.shape
    diff = np.abs(got.astype(np.int16) - want.astype(np.int16))
    assert diff.max() <= 1 and (diff == 0).mean() > 0.99, (diff.max(), (diff == 0).mean())
