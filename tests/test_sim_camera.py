"""The simulated camera behaves like a camera: its features act on the images and
nodes it delivers, or are not writable.

Frame IDs start at 0 with every BeginAcquisition and a frame's picture depends
only on its ID and the settings, so "frame 0 with a setting" is compared with
"frame 0 at the defaults" (the reference) throughout.
"""
import os
import subprocess
import sys
import textwrap
import time

import numpy
import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import own_cores, run_python, set_features, stream_settled, wait_until

E = m.CorvantisException
FULL = 4095  # the sensor's 12-bit full scale, which Mono12 carries unscaled


def start(config):
    sim.ForceReleaseSystem()
    sim.SetStartupCameras(config)
    try:
        return m.System_GetInstance()
    finally:
        sim.ResetStartupCameras()


@pytest.fixture
def system():
    s = start("CV-SIM-M13,501;CV-SIM-C13,502;CV-SIM-M13,503,U3V")
    yield s
    sim.ForceReleaseSystem()


def open_camera(system, serial):
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetBySerial(cams, serial)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    return cam


def close(cam):
    if m._SWIG_CamPtr_IsValid(cam) and m._SWIG_CamPtr_IsStreaming(cam):
        m._SWIG_CamPtr_EndAcquisition(cam)


@pytest.fixture
def mono(system):
    cam = open_camera(system, "501")
    yield cam
    close(cam)


@pytest.fixture
def color(system):
    cam = open_camera(system, "502")
    yield cam
    close(cam)


def node(cam, name, nodemap=None):
    return m.INodeMap_GetNode(nodemap or m._SWIG_CamPtr_GetNodeMap(cam), name)


def getf(cam, name, nodemap=None):
    return m.IValue_ToString(sim.AsValue(node(cam, name, nodemap)))


def writable(cam, name, nodemap=None):
    return m.IsWritable(node(cam, name, nodemap))


def execute(cam, name, nodemap=None):
    m.ICommand_Execute(sim.AsCommand(node(cam, name, nodemap)))


def frames(cam, count=1, timeout=30000):
    """The next `count` images as (frame id, pixels, chunk exposure or None)."""
    out = []
    for _ in range(count):
        img = m._SWIG_CamPtr_GetNextImage(cam, timeout)
        try:
            out.append((m._SWIG_ImgPtr_GetFrameID(img), m._SWIG_ImgPtr_GetNDArray(img).copy()))
        finally:
            m._SWIG_ImgPtr_Release(img)
    return out


def frame0(cam, **features):
    """Frame 0 of a fresh acquisition with these features set first (Mono12, the scene).
    A single-frame acquisition: the camera makes its one frame however late the host runs
    its thread (a continuous one counts the frames lost whose time passed meanwhile, and
    its first frame is then a later one)."""
    set_features(cam, **dict(dict(TestPattern="Off", AcquisitionFrameRate=200, ExposureTime=10000,
                                  AcquisitionMode="SingleFrame"), **features))
    m._SWIG_CamPtr_BeginAcquisition(cam)
    try:
        fid, pixels = frames(cam)[0]
    finally:
        m._SWIG_CamPtr_EndAcquisition(cam)
        set_features(cam, AcquisitionMode="Continuous")
    assert fid == 0
    a = pixels.astype(numpy.int64)
    return a.reshape(a.shape[0], a.shape[1]) if a.ndim == 3 and a.shape[2] == 1 else a


def reset(cam):
    """Back to the factory settings (the user set Default)."""
    set_features(cam, UserSetSelector="Default")
    execute(cam, "UserSetLoad")
    set_features(cam, PixelFormat="Mono12")


def lut(cam, values):
    reg = sim.AsRegister(node(cam, "LUTValueAll"))
    m.IRegister_Set(reg, numpy.asarray(values, dtype="<u4").view(numpy.uint8))


def binned(ref, by, average):
    h, w = ref.shape[0] // by * by, ref.shape[1] // by * by
    s = ref[:h, :w].reshape(h // by, by, w // by, by).sum(axis=(1, 3))
    return numpy.rint(s / (by * by)) if average else numpy.minimum(s, FULL)


# ---------------------------------------------------------------------------
# the imaging chain: what each feature does to the next image
# ---------------------------------------------------------------------------

CHAIN = [
    # (features, what frame 0 becomes in terms of the reference frame 0, tolerance in DN)
    (dict(ExposureTime=5000), lambda r: r / 2, 1),
    (dict(ExposureTime=20000), lambda r: numpy.minimum(2 * r, FULL), 1),
    (dict(Gain=20 * numpy.log10(2)), lambda r: numpy.minimum(2 * r, FULL), 1),
    (dict(BlackLevel=10), lambda r: numpy.minimum(r + 0.1 * FULL, FULL), 1),
    (dict(BlackLevelRaw=100), lambda r: numpy.minimum(r + 100, FULL), 0),
    (dict(GammaEnable="true", Gamma=0.5), lambda r: FULL * (r / FULL) ** 0.5, 1),
    (dict(Gamma=0.5), lambda r: r, 0),  # gamma off: no change
    (dict(WhiteClip=0.5), lambda r: numpy.minimum(r, FULL / 2), 1),
    (dict(ReverseX="true"), lambda r: r[:, ::-1], 0),
    (dict(ReverseY="true"), lambda r: r[::-1, :], 0),
    (dict(ReverseX="true", ReverseY="true"), lambda r: r[::-1, ::-1], 0),
    (dict(DecimationHorizontal=2, DecimationVertical=2), lambda r: r[::2, ::2], 0),
    (dict(BinningHorizontal=2, BinningVertical=2, BinningHorizontalMode="Average", BinningVerticalMode="Average"),
     lambda r: binned(r, 2, True), 1),
    (dict(BinningHorizontal=2, BinningVertical=2), lambda r: binned(r, 2, False), 0),
    (dict(Width=640, Height=480, OffsetX=64, OffsetY=32), lambda r: r[32:512, 64:704], 0),
]


@pytest.fixture
def reference(mono):
    reset(mono)
    return frame0(mono)


@pytest.mark.parametrize("features, expect, tolerance", CHAIN, ids=[" ".join(c[0]) for c in CHAIN])
def test_features_act_on_the_next_image(mono, reference, features, expect, tolerance):
    got = frame0(mono, **features)
    want = expect(reference)
    assert got.shape == want.shape
    assert numpy.abs(got - want).max() <= tolerance
    reset(mono)


def test_reference_frames_are_deterministic_and_the_scene_moves(mono, reference):
    assert reference.shape == (1024, 1280) and 0 < reference.min() < reference.max() < FULL
    assert (frame0(mono) == reference).all()
    set_features(mono, TestPattern="Off")
    m._SWIG_CamPtr_BeginAcquisition(mono)
    (_, a), (_, b) = frames(mono, 2)
    m._SWIG_CamPtr_EndAcquisition(mono)
    assert not (a == b).all()


def test_look_up_table_by_entry_and_by_block(mono, reference):
    lut(mono, [FULL - i for i in range(FULL + 1)])
    assert (frame0(mono, LUTEnable="true") == FULL - reference).all()
    # one entry through LUTIndex / LUTValue; the block shows it
    set_features(mono, LUTIndex=7, LUTValue=1234)
    assert getf(mono, "LUTValue") == "1234"
    set_features(mono, LUTIndex=8)
    assert getf(mono, "LUTValue") == str(FULL - 8)
    set_features(mono, LUTIndex=7)
    assert getf(mono, "LUTValue") == "1234"
    got = frame0(mono, LUTEnable="true")
    assert (got[reference == 7] == 1234).all()
    reset(mono)
    assert (frame0(mono, LUTEnable="true") == reference).all()  # the factory table is the identity


def test_test_patterns_bypass_the_chain(mono, reference):
    moving = frame0(mono, TestPattern="Increment")
    assert not (moving == reference).all()
    # the chain does not touch a test pattern
    assert (frame0(mono, TestPattern="Increment", Gain=12, ReverseX="true", BlackLevel=20) == moving).all()
    # the sensor's still pattern is frame 0's picture in every frame
    set_features(mono, TestPattern="SensorTestPattern")
    m._SWIG_CamPtr_BeginAcquisition(mono)
    (_, a), (_, b) = frames(mono, 2)
    m._SWIG_CamPtr_EndAcquisition(mono)
    assert (a == b).all()


GENERATORS = ("Sensor", "PipelineStart")


@pytest.mark.parametrize("back", [None, "UserSetLoad", "DeviceReset", "FactoryReset"])
def test_the_camera_powers_up_imaging_the_scene(mono, back):
    # at power-up, and back at the factory settings, both pattern generators are off
    if back:
        for generator in GENERATORS:
            set_features(mono, TestPatternGeneratorSelector=generator, TestPattern="Increment")
        set_features(mono, UserSetSelector="Default")
        execute(mono, back)
    patterns = []
    for generator in GENERATORS:
        set_features(mono, TestPatternGeneratorSelector=generator)
        patterns.append(getf(mono, "TestPattern"))
    assert patterns == ["Off", "Off"]
    # so the first frame, with no pattern chosen, is the scene
    set_features(mono, PixelFormat="Mono12", AcquisitionFrameRate=200, AcquisitionMode="SingleFrame")
    m._SWIG_CamPtr_BeginAcquisition(mono)
    (fid, first), = frames(mono)
    m._SWIG_CamPtr_EndAcquisition(mono)
    assert fid == 0 and (first.reshape(1024, 1280) == frame0(mono)).all()


def test_first_frames_of_a_process_come_on_time():
    # The scene is made when the camera is initialised, not by the first frame, so a
    # fresh process's first frames keep the frame period: neither the first image nor
    # the time stamps after it wait for the scene.
    out = run_python("""
        import time
        import PyCorv

        system = PyCorv.System.GetInstance()
        cams = system.GetCameras()
        cam = cams.GetByIndex(0)
        cam.Init()
        print(cam.AcquisitionResultingFrameRate.GetValue())
        print(cam.TestPattern.ToString())
        cam.TimestampLatch.Execute()
        print(cam.TimestampLatchValue.GetValue())
        began = time.monotonic()
        cam.BeginAcquisition()
        stamps = []
        for n in range(5):
            image = cam.GetNextImage(5000)
            if n == 0:
                print(time.monotonic() - began)
            stamps.append(image.GetTimeStamp())
            image.Release()
        cam.EndAcquisition()
        print(*stamps)
        cam.DeInit()
        del cam
        cams.Clear()
        system.ReleaseInstance()
    """, env={k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")})
    assert out.returncode == 0, out.stderr[-3000:]
    rate, pattern, latched, first, stamps = out.stdout.split("\n")[:5]
    assert pattern == "Off"
    period_ns = 1e9 / float(rate)
    bound_ns = 3 * period_ns + 100e6
    stamps = [int(t) for t in stamps.split()]
    assert 0 < stamps[0] - int(latched) < bound_ns
    assert all(0 < d < bound_ns for d in numpy.diff(stamps)), numpy.diff(stamps)
    assert float(first) * 1e9 < bound_ns


def test_acquisition_readies_its_buffers_before_its_clock_starts():
    # BeginAcquisition gives every page of the stream's buffers its memory, so that the
    # camera renders its first frames into memory that is ready instead of faulting it in
    # a page at a time within its periods (5 MP RGB8: 15 MB a buffer, the first frames of
    # every acquisition late by several periods in all).  While the camera fills each of
    # its buffers, the process faults in far fewer pages than they hold.
    out = run_python("""
        import os, resource
        os.environ["CORV_SIM_CAMERAS"] = "CV-SIM-C50"
        import PyCorv

        def count(cam, name):
            return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

        system = PyCorv.System.GetInstance()
        cams = system.GetCameras()
        cam = cams.GetByIndex(0)
        cam.Init()
        cam.PixelFormat.FromString("RGB8")
        cam.ExposureTime.SetValue(1000)
        cam.AcquisitionFrameRateEnable.SetValue(True)
        cam.AcquisitionFrameRate.SetValue(60)
        for _ in range(2):  # the first acquisition makes what the camera keeps (tables, the mapped scene)
            cam.BeginAcquisition()
            before = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
            buffers = count(cam, "StreamAnnouncedBufferCount")
            for _ in range(2 * buffers):
                cam.GetNextImage(5000).Release()
            faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - before
            cam.EndAcquisition()
        print(faults, buffers * cam.PayloadSize.GetValue() // 4096)
        cam.DeInit()
        del cam
        cams.Clear()
        system.ReleaseInstance()
    """)
    assert out.returncode == 0, out.stderr[-3000:]
    faults, pages = map(int, out.stdout.split())
    # (the sanitizer build faults in the buffers' shadow as the frames are written: an
    # eighth of their pages)
    assert pages > 30000 and faults < pages // 4, (faults, pages)


# ---------------------------------------------------------------------------
# sensor noise: new in every exposure; a seed gives the same sequence of frames
# ---------------------------------------------------------------------------

def test_noise_is_seeded_and_off_by_default(mono, reference):
    sim.SetSensorNoise("501", True, 1.0, 2.0, 7)
    a = frame0(mono)
    b = frame0(mono)
    # seeding again starts the sequence of the seed over
    sim.SetSensorNoise("501", True, 1.0, 2.0, 7)
    again = frame0(mono)
    sim.SetSensorNoise("501", True, 1.0, 2.0, 8)
    c = frame0(mono)
    sim.SetSensorNoise("501", False, 0, 0, 0)
    assert not (a == b).all() and (a == again).all() and not (a == c).all()
    diff = a - reference
    assert 1.0 < diff.std() < 100 and abs(diff.mean()) < 2
    assert (frame0(mono) == reference).all()


NOISE = [
    # (pixel format, DN per sensor DN, features, shot, read): clear of both clips
    ("Mono16", 65535 / FULL, dict(ExposureTime=4000, Gain=6, BlackLevel=5), 1.0, 2.0),
    ("Mono12", 1, dict(ExposureTime=10000, Gain=0, BlackLevel=3), 0.25, 8.0),
]


@pytest.mark.parametrize("fmt, scale, features, shot, read", NOISE, ids=[n[0] for n in NOISE])
def test_every_exposure_draws_new_noise_of_the_modelled_size(mono, fmt, scale, features, shot, read):
    # Frame 0 of two acquisitions shows the same scene with independent noise, so
    # half the variance of their difference is the noise variance of one frame:
    # shot * signal * gain + (read * gain)^2 in sensor DN, averaged over the frame.
    def take():
        return numpy.rint(frame0(mono, PixelFormat=fmt, **features) / scale)

    sim.SetSensorNoise("501", True, shot, read, 11)
    a, b = take(), take()
    sim.SetSensorNoise("501", False, 0, 0, 0)
    quiet, quiet_again = take(), take()
    reset(mono)

    black = features["BlackLevel"] / 100 * FULL
    gain = 10 ** (features["Gain"] / 20)
    sigma = lambda dn: numpy.sqrt(shot * gain * (dn - black) + (read * gain) ** 2)
    # no pixel within six of its sigmas of a clip
    assert quiet.min() - 6 * sigma(quiet.min()) > 0 and quiet.max() + 6 * sigma(quiet.max()) < FULL
    assert (quiet == quiet_again).all()
    half = (a - b).var() / 2
    want = shot * gain * (quiet.mean() - black) + (read * gain) ** 2
    assert abs(half / want - 1) < 0.02, (half, want)
    # the noise has no offset: the noisy frames average to the quiet one
    assert abs((a + b).mean() / 2 - quiet.mean()) < 0.5


def test_a_seed_gives_the_same_frames_in_every_process():
    # The noise follows the seed, the acquisition's number and the frame's ID: a fresh
    # process with the same seed sees the same frames again.
    script = """
        import hashlib
        import PyCorv

        system = PyCorv.System.GetInstance()
        cams = system.GetCameras()
        cam = cams.GetByIndex(0)
        cam.Init()
        cam.PixelFormat.FromString("Mono16")
        cam.AcquisitionMode.FromString("SingleFrame")
        for _ in range(3):
            cam.BeginAcquisition()
            image = cam.GetNextImage(30000)
            print(image.GetFrameID(), hashlib.sha256(image.GetNDArray().tobytes()).hexdigest())
            image.Release()
            cam.EndAcquisition()
        cam.DeInit()
        del cam
        cams.Clear()
        system.ReleaseInstance()
    """
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    runs = []
    for seed in (7, 7, 8):
        out = run_python(script, env=dict(env, CORV_SIM_NOISE="1,2,%d" % seed))
        assert out.returncode == 0, out.stderr[-3000:]
        runs.append(out.stdout.split("\n")[:3])
    first, same, other = runs
    assert [line.split()[0] for line in first] == ["0", "0", "0"]
    assert len(set(first)) == 3  # every acquisition's frame 0 carries new noise
    assert same == first
    assert not set(other) & set(first)


def test_a_seed_gives_the_same_frames_however_long_the_host_takes():
    # The camera goes on exposing until EndAcquisition, for as long as the host takes to
    # call it: how many frames it made meanwhile changes none of the frames of the
    # acquisitions after it.  Two acquisitions of three frames, with no pause and with
    # 0.3 s of pause before each EndAcquisition, in processes pinned to one core beside
    # a busy loop on that core.
    script = textwrap.dedent("""
        import hashlib, sys, time
        import PyCorv

        pause = float(sys.argv[1])
        system = PyCorv.System.GetInstance()
        cams = system.GetCameras()
        cam = cams.GetByIndex(0)
        cam.Init()
        cam.PixelFormat.FromString("Mono16")
        cam.Width.SetValue(320)
        cam.Height.SetValue(64)
        cam.ExposureTime.SetValue(10000)
        cam.AcquisitionFrameRateEnable.SetValue(True)
        cam.AcquisitionFrameRate.SetValue(20)
        for acquisition in range(2):
            cam.BeginAcquisition()
            for _ in range(3):
                image = cam.GetNextImage(30000)
                print(acquisition, image.GetFrameID(), hashlib.sha256(image.GetNDArray().tobytes()).hexdigest())
                image.Release()
            time.sleep(pause)
            cam.EndAcquisition()
        cam.DeInit()
        del cam
        cams.Clear()
        system.ReleaseInstance()
    """)
    core = str(min(own_cores(1)))
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    env.update(CORV_SIM_CAMERAS="CV-SIM-M13", CORV_SIM_NOISE="1,2,5")
    busy = subprocess.Popen(["taskset", "-c", core, sys.executable, "-c", "while True: pass"])
    try:
        runs = []
        for pause in ("0", "0.3"):
            out = subprocess.run(["taskset", "-c", core, sys.executable, "-c", script, pause],
                                 capture_output=True, text=True, timeout=180, env=env)
            assert out.returncode == 0, out.stderr[-3000:]
            runs.append({(a, f): h for a, f, h in (line.split() for line in out.stdout.split("\n")[:6])})
    finally:
        busy.kill()
        busy.wait()
    # A frame is decided by its acquisition and frame ID: frames 0, 1 and 2 of each
    # acquisition in both runs (a host that held the camera's thread back past its
    # budget loses frames, and their IDs with them: frames are matched by ID)
    quick, slow = runs
    assert len(quick) == len(slow) == 6
    same = quick.keys() & slow.keys()
    assert [quick[k] for k in sorted(same)] == [slow[k] for k in sorted(same)]
    # every frame carries new noise, frame 0 of each acquisition included
    assert len(set(quick.values()) | set(slow.values())) == len(quick.keys() | slow.keys())


def test_seeding_during_an_acquisition_starts_the_frames_after_it_afresh(mono):
    # Seeded while acquiring, the frames after the seeding are those of an acquisition of
    # their own: the acquisitions begun afterwards carry other noise for the same frame IDs.
    reset(mono)
    set_features(mono, Width=64, Height=64, PixelFormat="Mono16", TestPattern="Off",
                 TriggerSelector="FrameStart", TriggerMode="On", TriggerSource="Software")

    def take(n):
        out = []
        for _ in range(n):
            execute(mono, "TriggerSoftware")
            out += frames(mono, 1)
        return out

    try:
        m._SWIG_CamPtr_BeginAcquisition(mono)
        take(1)
        sim.SetSensorNoise("501", True, 1.0, 2.0, 3)
        during = take(3)
        m._SWIG_CamPtr_EndAcquisition(mono)
        m._SWIG_CamPtr_BeginAcquisition(mono)
        after = take(4)[1:]
        m._SWIG_CamPtr_EndAcquisition(mono)
    finally:
        sim.SetSensorNoise("501", False, 0, 0, 0)
        close(mono)
    reset(mono)
    assert [f for f, _ in during] == [f for f, _ in after] == [1, 2, 3]
    assert all(not (a == b).all() for (_, a), (_, b) in zip(during, after))


NOISE_SETTINGS = ["on", "1,2", "0.25,8,9"]

# Each setting in turn (a camera takes CORV_SIM_NOISE when the system makes it): three
# cameras expose frame 0 with noise and, their noise then turned off, without it.
CAMERA_NOISE_SCRIPT = """
import os
import sys
import numpy
import PyCorv
from PyCorv import _sim as sim

frames = {}
for index, setting in enumerate(sys.argv[2:]):
    os.environ["CORV_SIM_NOISE"] = setting
    system = PyCorv.System.GetInstance()
    cams = system.GetCameras()
    for serial, fmt in (("601", "Mono12"), ("602", "Mono12"), ("603", "BayerRG12")):
        cam = cams.GetBySerial(serial)
        cam.Init()
        cam.PixelFormat.FromString(fmt)
        cam.ExposureTime.SetValue(4000)
        cam.Gain.SetValue(6)
        cam.BlackLevel.SetValue(5)
        cam.AcquisitionMode.FromString("SingleFrame")
        for kind in ("noisy", "quiet"):
            if kind == "quiet":
                sim.SetSensorNoise(serial, False, 0, 0, 0)
            cam.BeginAcquisition()
            image = cam.GetNextImage(30000)
            assert image.GetFrameID() == 0
            pixels = image.GetNDArray().reshape(image.GetHeight(), image.GetWidth())
            frames["%d_%s%s" % (index, kind, serial)] = pixels.copy()
            image.Release()
            cam.EndAcquisition()
        cam.DeInit()
        del cam
    cams.Clear()
    system.ReleaseInstance()
numpy.savez(sys.argv[1], **frames)
"""


@pytest.fixture(scope="module")
def camera_noise(tmp_path_factory):
    """Frame 0 with and without noise of two cameras of one model and of a grey and a
    colour one, for every setting, from each of two processes."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    env.update(CORV_SIM_CAMERAS="CV-SIM-M13,601;CV-SIM-M13,602;CV-SIM-C13,603")
    runs = []
    for run in range(2):
        path = str(tmp_path_factory.mktemp("noise") / "frames.npz")
        out = subprocess.run([sys.executable, "-c", CAMERA_NOISE_SCRIPT, path] + NOISE_SETTINGS,
                             capture_output=True, text=True, timeout=300, env=env)
        assert out.returncode == 0, out.stderr[-3000:]
        with numpy.load(path) as f:
            runs.append({k: f[k] for k in f.files})
    # (each system took the setting of its turn)
    assert not (runs[0]["0_noisy601"] == runs[0]["2_noisy601"]).all()
    return runs


@pytest.mark.parametrize("setting", NOISE_SETTINGS)
def test_every_camera_draws_noise_of_its_own(camera_noise, setting):
    # Two cameras of one model, and a grey and a colour one, expose frame 0 of the same
    # scene with the same noise settings: the camera is in the draw, so their noise
    # (frame 0 less the noise-free frame 0) is unrelated; a second process gives the
    # same frames again.
    mine = "%d_" % NOISE_SETTINGS.index(setting)
    first, second = ({k[len(mine):]: v for k, v in run.items() if k.startswith(mine)} for run in camera_noise)
    assert sorted(first) == sorted(second) and len(first) == 6
    assert all((first[k] == second[k]).all() for k in first)
    noise = {s: (first["noisy" + s].astype(numpy.float64) - first["quiet" + s]).ravel() for s in ("601", "602", "603")}
    assert all(n.std() > 1 for n in noise.values())
    for a, b in (("601", "602"), ("601", "603"), ("602", "603")):
        assert abs(numpy.corrcoef(noise[a], noise[b])[0, 1]) < 0.02, (a, b)


def test_colour_model_mosaic_and_white_balance(color):
    set_features(color, PixelFormat="RGB8")
    rgb = frame0(color)
    set_features(color, PixelFormat="BayerRG8")
    raw = frame0(color)
    # the mosaic samples the colours an RGB read-out gives, site by site (R at even rows and columns)
    assert (raw[0::2, 0::2] == rgb[0::2, 0::2, 0]).all()
    assert (raw[0::2, 1::2] == rgb[0::2, 1::2, 1]).all()
    assert (raw[1::2, 1::2] == rgb[1::2, 1::2, 2]).all()
    set_features(color, BalanceRatioSelector="Red", BalanceRatio=2.0)
    redder = frame0(color)
    assert redder[0::2, 0::2].mean() > 1.5 * raw[0::2, 0::2].mean()
    assert (redder[1::2, 1::2] == raw[1::2, 1::2]).all()  # blue unchanged
    set_features(color, BalanceRatio=1.0, BalanceWhiteAuto="Once")
    set_features(color, TestPattern="Off")
    m._SWIG_CamPtr_BeginAcquisition(color)
    deadline = time.monotonic() + 60
    while getf(color, "BalanceWhiteAuto") != "Off" and time.monotonic() < deadline:
        frames(color)
    (_, last), = frames(color)
    m._SWIG_CamPtr_EndAcquisition(color)
    assert getf(color, "BalanceWhiteAuto") == "Off"
    r, g, b = last[0::2, 0::2].mean(), (last[0::2, 1::2].mean() + last[1::2, 0::2].mean()) / 2, last[1::2, 1::2].mean()
    assert abs(r - g) < 0.05 * g and abs(b - g) < 0.05 * g


def test_auto_exposure_reaches_its_target(mono):
    reset(mono)
    set_features(mono, PixelFormat="Mono8", TestPattern="Off", ExposureTime=1000, AcquisitionFrameRate=200,
                 AutoExposureTargetGreyValue=30, ExposureAuto="Continuous")
    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        for _ in range(40):
            (_, img), = frames(mono)
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
    assert abs(img.mean() / 255 - 0.30) < 0.03
    assert float(getf(mono, "ExposureTime")) > 1000
    set_features(mono, ExposureAuto="Off")
    reset(mono)


# ---------------------------------------------------------------------------
# acquisition: what is locked while the camera acquires, and what applies at once
# ---------------------------------------------------------------------------

LOCKED = ["Width", "Height", "PixelFormat", "BinningHorizontal", "BinningVertical", "DecimationHorizontal",
          "DecimationVertical", "ChunkModeActive", "ChunkEnable", "UserSetLoad", "DeviceReset"]


def test_payload_features_lock_while_acquiring(mono):
    reset(mono)
    set_features(mono, Width=640, Height=480, PixelFormat="Mono8")
    assert getf(mono, "TLParamsLocked") == "0" and all(writable(mono, f) for f in LOCKED)
    m._SWIG_CamPtr_BeginAcquisition(mono)
    assert getf(mono, "TLParamsLocked") == "1"
    assert not any(writable(mono, f) for f in LOCKED)
    E.errorcode = 0
    with pytest.raises(E):
        set_features(mono, Width=320)
    assert E.errorcode == m.GENICAM_ERR_ACCESS
    with pytest.raises(E):  # past the node map as well
        m._SWIG_CamPtr_WritePort(mono, 0x10848, 320)
    assert E.errorcode == m.CORVANTIS_ERR_ACCESS_DENIED
    assert getf(mono, "Width") == "640" and getf(mono, "PayloadSize") == str(640 * 480)
    (_, img), = frames(mono)
    assert img.shape[:2] == (480, 640) and img.nbytes == int(getf(mono, "PayloadSize"))
    # exposure, gain, rate and offsets stay writable and apply to the next frame
    for f in ("ExposureTime", "Gain", "AcquisitionFrameRate", "BlackLevel", "OffsetX", "TriggerMode", "LUTEnable"):
        assert writable(mono, f), f
    m._SWIG_CamPtr_EndAcquisition(mono)
    assert getf(mono, "TLParamsLocked") == "0" and all(writable(mono, f) for f in LOCKED)
    set_features(mono, Width=320)


def test_settings_apply_from_the_next_frame(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, PixelFormat="Mono8", TestPattern="Off", ExposureTime=1000,
                 AcquisitionFrameRate=50, ChunkModeActive="true", ChunkSelector="ExposureTime", ChunkEnable="true")
    set_features(mono, ChunkSelector="Timestamp", ChunkEnable="true")

    def grab():
        img = m._SWIG_CamPtr_GetNextImage(mono, 30000)
        try:
            chunks = m._SWIG_ImgPtr_GetChunkData(img)
            return (m.ChunkData_GetExposureTime(chunks), m.ChunkData_GetTimestamp(chunks),
                    m._SWIG_ImgPtr_GetXOffset(img), m._SWIG_ImgPtr_GetNDArray(img).mean())
        finally:
            m._SWIG_ImgPtr_Release(img)

    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        first = [grab() for _ in range(3)]
        set_features(mono, ExposureTime=2000, AcquisitionFrameRate=10, OffsetX=128)
        grab()  # the frame that may have been under way
        later = [grab() for _ in range(3)]
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
    assert all(f[0] == 1000 for f in first) and all(f[0] == 2000 for f in later)
    assert all(f[2] == 0 for f in first) and all(f[2] == 128 for f in later)
    period = numpy.diff([f[1] for f in later]) / 1e9
    assert 0.09 < period.min() and period.max() < 0.11  # 10 frames per second, from the device clock
    reset(mono)


def test_binning_keeps_the_region_of_interest_inside_the_sensor(mono):
    reset(mono)
    set_features(mono, Width=1280, OffsetX=0)
    set_features(mono, BinningHorizontal=2)
    assert getf(mono, "Width") == "640" and getf(mono, "WidthMax") == "640"
    set_features(mono, BinningHorizontal=1, Width=320, OffsetX=960)
    set_features(mono, DecimationHorizontal=4)
    assert int(getf(mono, "OffsetX")) + int(getf(mono, "Width")) <= 320
    reset(mono)


def test_software_trigger_modes(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, PixelFormat="Mono8")
    set_features(mono, TriggerSelector="FrameBurstStart", TriggerMode="On", TriggerSource="Software",
                 AcquisitionBurstFrameCount=3)
    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        execute(mono, "TriggerSoftware")
        assert [f for f, _ in frames(mono, 3)] == [0, 1, 2]
        with pytest.raises(E):
            frames(mono, 1, timeout=200)
        # a divider of 2: every other trigger counts
        m._SWIG_CamPtr_EndAcquisition(mono)
        set_features(mono, TriggerMode="Off")
        set_features(mono, TriggerSelector="FrameStart", TriggerMode="On", TriggerDivider=2)
        m._SWIG_CamPtr_BeginAcquisition(mono)
        for _ in range(4):
            execute(mono, "TriggerSoftware")
        assert len(frames(mono, 2)) == 2
        with pytest.raises(E):
            frames(mono, 1, timeout=200)
    finally:
        if m._SWIG_CamPtr_IsStreaming(mono):
            m._SWIG_CamPtr_EndAcquisition(mono)
    reset(mono)


def test_acquisition_status_follows_the_camera(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, TriggerSelector="FrameStart", TriggerMode="On")

    def status(entry):
        set_features(mono, AcquisitionStatusSelector=entry)
        return getf(mono, "AcquisitionStatus")

    assert status("AcquisitionActive") == "0"
    m._SWIG_CamPtr_BeginAcquisition(mono)
    assert status("AcquisitionActive") == "1"
    # the stream thread reaches its wait for the trigger
    assert wait_until(lambda: status("FrameTriggerWait") == "1")
    execute(mono, "AcquisitionStop")
    assert status("AcquisitionActive") == "0"
    m._SWIG_CamPtr_EndAcquisition(mono)
    reset(mono)


# ---------------------------------------------------------------------------
# device clock, chunk nodes, identity per model and transport
# ---------------------------------------------------------------------------

def test_device_clock_latch_and_reset(mono):
    before = time.monotonic_ns()  # the device clock runs on the host's monotonic clock
    execute(mono, "TimestampReset")
    t0 = int(getf(mono, "Timestamp"))
    since = time.monotonic_ns() - before
    time.sleep(0.05)
    execute(mono, "TimestampLatch")
    latched = int(getf(mono, "TimestampLatchValue"))
    t1 = int(getf(mono, "Timestamp"))
    assert 0 <= t0 <= since and t0 + 45_000_000 < latched <= t1
    time.sleep(0.01)
    assert int(getf(mono, "TimestampLatchValue")) == latched  # held until the next latch


def test_chunk_nodes_show_the_image_handed_out_last(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, ExposureTime=1234, ChunkModeActive="true")
    for c in ("FrameID", "ExposureTime", "Timestamp", "OffsetX"):
        set_features(mono, ChunkSelector=c, ChunkEnable="true")
    nodemap = m._SWIG_CamPtr_GetNodeMap(mono)
    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        held = m._SWIG_CamPtr_GetNextImage(mono, 30000)
        img = m._SWIG_CamPtr_GetNextImage(mono, 30000)
        chunks = m._SWIG_ImgPtr_GetChunkData(img)
        values = (m.ChunkData_GetFrameID(chunks), m.ChunkData_GetExposureTime(chunks), m.ChunkData_GetTimestamp(chunks))
        assert values[:2] == (1, 1234.0)
        assert (int(getf(mono, "ChunkFrameID")), float(getf(mono, "ChunkExposureTime")),
                int(getf(mono, "ChunkTimestamp"))) == values
        # handing the node map to the image's chunk data keeps its values
        m.ChunkData_SetChunks(chunks, nodemap)
        assert (m.ChunkData_GetFrameID(chunks), m.ChunkData_GetExposureTime(chunks),
                m.ChunkData_GetTimestamp(chunks)) == values
        m._SWIG_ImgPtr_Release(img)
        m._SWIG_ImgPtr_Release(held)
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
    reset(mono)


def pixel_formats(cam):
    enum = sim.AsEnumeration(node(cam, "PixelFormat"))
    names = [n[len("PixelFormat_"):] for n in dir(m) if n.startswith("PixelFormat_")]
    entries = [(n, m.IEnumeration_GetEntryByName(enum, n)) for n in names]
    return {n for n, e in entries if e is not None and m.IsAvailable(e)}


def test_each_model_offers_its_own_formats(mono, color):
    assert pixel_formats(mono) == {"Mono8", "Mono10", "Mono12", "Mono16", "Mono10p", "Mono12p", "Mono10Packed",
                                   "Mono12Packed"}
    formats = pixel_formats(color)
    assert {"BayerRG8", "BayerRG12p", "RGB8", "BGRa8", "YUV422_8"} <= formats
    assert not any(f.startswith(("Mono", "BayerGR", "BayerBG", "BayerGB")) for f in formats)
    with pytest.raises(E):
        set_features(mono, PixelFormat="BayerRG8")
    for cam, fmt in ((mono, "Mono10p"), (color, "YUV422_8"), (color, "BayerRG12Packed")):
        set_features(cam, Width=64, Height=64, PixelFormat=fmt)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        img = m._SWIG_CamPtr_GetNextImage(cam, 30000)
        assert m._SWIG_ImgPtr_GetPixelFormatName(img) == fmt
        assert m._SWIG_ImgPtr_GetImageSize(img) == int(getf(cam, "PayloadSize"))
        m._SWIG_ImgPtr_Release(img)
        m._SWIG_CamPtr_EndAcquisition(cam)


def test_five_megapixel_models():
    s = start("CV-SIM-C50,601;CV-SIM-M50,602")
    try:
        for serial, fmt in (("601", "BayerRG8"), ("602", "Mono8")):
            cam = open_camera(s, serial)
            assert (getf(cam, "SensorWidth"), getf(cam, "SensorHeight")) == ("2448", "2048")
            assert (getf(cam, "WidthMax"), getf(cam, "HeightMax")) == ("2448", "2048")
            assert getf(cam, "PixelFormat") == fmt
            m._SWIG_CamPtr_BeginAcquisition(cam)
            img = m._SWIG_CamPtr_GetNextImage(cam, 30000)
            assert (m._SWIG_ImgPtr_GetWidth(img), m._SWIG_ImgPtr_GetHeight(img)) == (2448, 2048)
            assert m._SWIG_ImgPtr_GetImageSize(img) == int(getf(cam, "PayloadSize")) == 2448 * 2048
            m._SWIG_ImgPtr_Release(img)
            close(cam)
    finally:
        sim.ForceReleaseSystem()


def test_transport_nodes_and_addresses(system, mono):
    usb = open_camera(system, "503")
    for name in ("GevSCPSPacketSize", "GevMACAddress", "ActionDeviceKey"):
        assert m.IsImplemented(node(mono, name)) and not m.IsImplemented(node(usb, name)), name
    assert m.IsImplemented(node(usb, "DeviceU3VProtocol", m._SWIG_CamPtr_GetTLDeviceNodeMap(usb)))
    assert not m.IsImplemented(node(mono, "DeviceU3VProtocol", m._SWIG_CamPtr_GetTLDeviceNodeMap(mono)))
    assert not m.IsImplemented(node(usb, "GevTotalPacketCount", m._SWIG_CamPtr_GetTLStreamNodeMap(usb)))
    mac = int(getf(mono, "GevMACAddress").replace(":", ""), 16) if ":" in getf(mono, "GevMACAddress") \
        else int(getf(mono, "GevMACAddress"))
    assert mac >> 40 & 0x02 and not mac >> 40 & 0x01  # locally administered, unicast
    tl = m._SWIG_CamPtr_GetTLDeviceNodeMap(mono)
    ip = m.IInteger_GetValue(sim.AsInteger(node(mono, "GevDeviceIPAddress", tl)))
    mask = m.IInteger_GetValue(sim.AsInteger(node(mono, "GevDeviceSubnetMask", tl)))
    assert mask == 0xFFFF0000 and ip & mask == 0xA9FE0000  # 169.254.0.0/16
    assert m.IInteger_GetValue(sim.AsInteger(node(mono, "GevDeviceMACAddress", tl))) == mac
    # ForceIP through the device module's nodes
    set_features_tl = lambda **v: [m.IValue_FromString(sim.AsValue(node(mono, k, tl)), str(x)) for k, x in v.items()]
    set_features_tl(GevDeviceForceIPAddress=0xA9FE0A0B, GevDeviceForceSubnetMask=0xFFFF0000)
    execute(mono, "GevDeviceForceIP", tl)
    assert m.IInteger_GetValue(sim.AsInteger(node(mono, "GevCurrentIPAddress"))) == 0xA9FE0A0B


# ---------------------------------------------------------------------------
# user sets and feature bags
# ---------------------------------------------------------------------------

def test_user_sets_save_load_and_default(system, mono):
    reset(mono)
    set_features(mono, Width=320, ExposureTime=2500, Gain=3, TriggerSelector="FrameStart", TriggerMode="On",
                 GammaEnable="true", UserSetSelector="UserSet0")
    execute(mono, "UserSetSave")
    reset(mono)
    assert (getf(mono, "Width"), getf(mono, "TriggerMode")) == ("1280", "Off")
    set_features(mono, UserSetSelector="UserSet0")
    execute(mono, "UserSetLoad")
    assert (getf(mono, "Width"), float(getf(mono, "ExposureTime")), float(getf(mono, "Gain"))) == ("320", 2500, 3)
    assert getf(mono, "TriggerMode") == "On" and getf(mono, "GammaEnable") == "1"
    set_features(mono, TriggerSelector="AcquisitionStart")
    assert getf(mono, "TriggerMode") == "Off"  # each selector setting has its own value in the set
    # the factory set cannot be overwritten, and a set never saved cannot be loaded
    set_features(mono, UserSetSelector="Default")
    assert not writable(mono, "UserSetSave")
    with pytest.raises(E):
        execute(mono, "UserSetSave")
    set_features(mono, UserSetSelector="UserSet1")
    with pytest.raises(E):
        execute(mono, "UserSetLoad")
    # the default set is loaded at Init; sets live as long as the process, by serial number
    set_features(mono, UserSetDefault="UserSet0")
    reset(mono)
    m._SWIG_CamPtr_DeInit(mono)
    m._SWIG_CamPtr_Init(mono)
    assert getf(mono, "Width") == "320"
    s = start("CV-SIM-M13,501")
    cam = open_camera(s, "501")
    assert getf(cam, "UserSetDefault") == "UserSet0" and getf(cam, "Width") == "320"
    set_features(cam, UserSetDefault="Default")
    execute(cam, "FactoryReset")
    assert getf(cam, "Width") == "1280"
    set_features(cam, UserSetSelector="UserSet0")
    with pytest.raises(E):
        execute(cam, "UserSetLoad")  # the factory reset erased the sets


def test_feature_bag_round_trip_over_the_camera(mono):
    reset(mono)
    set_features(mono, Width=640, OffsetX=64, ExposureTime=3000, PixelFormat="Mono12p", ReverseX="true",
                 TriggerSelector="AcquisitionStart", TriggerMode="On", ChunkSelector="Gain", ChunkEnable="true")
    set_features(mono, TriggerSelector="FrameStart")
    nodemap = m._SWIG_CamPtr_GetNodeMap(mono)
    bag = m.new_CFeatureBag()
    assert m.CFeatureBag_StoreToBag(bag, nodemap) > 60
    reset(mono)
    assert m.CFeatureBag_LoadFromBag(bag, nodemap) is True
    assert (getf(mono, "Width"), getf(mono, "OffsetX"), float(getf(mono, "ExposureTime"))) == ("640", "64", 3000)
    assert (getf(mono, "PixelFormat"), getf(mono, "ReverseX"), getf(mono, "TriggerSelector")) == ("Mono12p", "1", "FrameStart")
    set_features(mono, TriggerSelector="AcquisitionStart", ChunkSelector="Gain")
    assert getf(mono, "TriggerMode") == "On" and getf(mono, "ChunkEnable") == "1"
    m.delete_CFeatureBag(bag)
    reset(mono)


# ---------------------------------------------------------------------------
# log events
# ---------------------------------------------------------------------------

class Collect(PyCorv.LoggingEventHandler):
    def __init__(self):
        PyCorv.LoggingEventHandler.__init__(self)
        self.events = []

    def OnLogEvent(self, e):
        self.events.append((e.GetPriority(), e.GetLogMessage()))


def test_log_events_at_each_level(system, mono):
    reset(mono)
    handler = Collect()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, handler)
    m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, m.LOG_LEVEL_DEBUG)
    try:
        m._SWIG_CamPtr_DeInit(mono)
        m._SWIG_CamPtr_Init(mono)
        set_features(mono, Width=64, Height=64)
        m._SWIG_CamPtr_BeginAcquisition(mono)
        with pytest.raises(E):
            set_features(mono, Width=32)
        frames(mono)
        set_features(mono, TriggerMode="On")
        with pytest.raises(E):
            for _ in range(100):  # what was under way still comes, then nothing
                frames(mono, 1, timeout=100)
        m._SWIG_CamPtr_EndAcquisition(mono)
        # one buffer, held by the application: the frames that follow are lost
        set_features(mono, TriggerMode="Off")
        set_stream(mono, StreamBufferCountManual=1)
        m._SWIG_CamPtr_BeginAcquisition(mono)
        held = m._SWIG_CamPtr_GetNextImage(mono, 30000)
        assert wait_until(lambda: counters(mono)["StreamLostFrameCount"] > 0)
        m._SWIG_ImgPtr_Release(held)
        m._SWIG_CamPtr_EndAcquisition(mono)
        set_stream(mono, StreamBufferCountManual=10)
        sim.FlushEvents()
    finally:
        m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, handler)
    by = {}
    for prio, text in handler.events:
        by.setdefault(prio, []).append(text)
    info, warn, debug = by.get(m.LOG_LEVEL_INFO, []), by.get(m.LOG_LEVEL_WARN, []), by.get(m.LOG_LEVEL_DEBUG, [])
    assert any("initialised" in t for t in info) and any("de-initialised" in t for t in info)
    assert any("acquisition started" in t for t in info) and any("acquisition ended" in t for t in info)
    assert any("Width" in t and "refused" in t for t in warn)
    assert any("timed out" in t for t in warn) and any("lost: no free buffer" in t for t in warn)
    assert any("Width = 64" in t for t in debug) and any("TriggerMode = 1" in t for t in debug)
    reset(mono)


def test_no_log_formatting_without_a_handler(system, mono):
    # nothing is queued when nobody listens: a thousand writes leave nothing behind to deliver
    handler = Collect()
    for i in range(1000):
        set_features(mono, ExposureTime=1000 + i)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, handler)
    m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, m.LOG_LEVEL_DEBUG)
    time.sleep(0.2)
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, handler)
    assert not any("ExposureTime" in t for _, t in handler.events)


# ---------------------------------------------------------------------------
# process exit while the camera renders
# ---------------------------------------------------------------------------

def test_exit_while_the_camera_renders_with_auto_functions():
    # the stream thread reads the camera's registers for every frame; the process
    # must exit cleanly while it does
    for _ in range(3):
        r = run_python("""
            import time
            from PyCorv import _PyCorv as m, _sim as sim
            sim.SetStartupCameras("CV-SIM-C13,1")
            s = m.System_GetInstance()
            cams = m._SWIG_SysPtr_GetCameras(s)
            cam = m.CameraList_GetByIndex(cams, 0)
            m._SWIG_CamPtr_Init(cam)
            nm = m._SWIG_CamPtr_GetNodeMap(cam)
            for k, v in [("TestPattern", "Off"), ("ExposureAuto", "Continuous"), ("BalanceWhiteAuto", "Continuous"),
                         ("AcquisitionFrameRate", "200"), ("ExposureTime", "1000")]:
                m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, k)), v)
            m._SWIG_CamPtr_BeginAcquisition(cam)
            time.sleep(0.3)
            print("ok")
        """, timeout=60)
        assert r.returncode == 0, (r.returncode, r.stderr)
        assert r.stdout.strip() == "ok"


# ---------------------------------------------------------------------------
# the stream: buffer counts, handling modes with a backlog, counters, time stamps
# ---------------------------------------------------------------------------

def stream_map(cam):
    return m._SWIG_CamPtr_GetTLStreamNodeMap(cam)


def set_stream(cam, **values):
    for k, v in values.items():
        m.IValue_FromString(sim.AsValue(node(cam, k, stream_map(cam))), str(v))


def counters(cam):
    names = ("StreamAnnouncedBufferCount", "StreamStartedFrameCount", "StreamDeliveredFrameCount",
             "StreamLostFrameCount", "StreamInputBufferCount", "StreamOutputBufferCount")
    return {n: int(getf(cam, n, stream_map(cam))) for n in names}


@pytest.mark.parametrize(
    "mode, order",
    [
        # (mode, the frame IDs GetNextImage returns after the backlog, with 5 buffers)
        ("OldestFirst", lambda started: [0, 1, 2, 3, 4]),
        ("OldestFirstOverwrite", lambda started: list(range(started - 5, started))),
        ("NewestFirst", lambda started: list(range(started - 1, started - 6, -1))),
        ("NewestOnly", lambda started: [started - 1]),
    ],
)
def test_buffer_handling_modes_with_a_backlog(mono, mode, order):
    reset(mono)
    set_features(mono, Width=64, Height=64, PixelFormat="Mono8", ExposureTime=1000, AcquisitionFrameRate=100)
    set_stream(mono, StreamBufferCountMode="Manual", StreamBufferCountManual=5, StreamBufferHandlingMode=mode)
    begun = time.monotonic()
    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        assert not m.IsWritable(node(mono, "StreamBufferCountManual", stream_map(mono)))
        # about 50 frames, 5 buffers
        assert wait_until(lambda: counters(mono)["StreamStartedFrameCount"] >= 40)
        execute(mono, "AcquisitionStop")
        elapsed = time.monotonic() - begun
        assert wait_until(lambda: stream_settled(mono))  # the frame under way when it stopped
        c = counters(mono)
        started = c["StreamStartedFrameCount"]
        # no faster than 100 frames a second
        assert 40 <= started <= 100 * elapsed + 1 and c["StreamAnnouncedBufferCount"] == 5
        waiting = 1 if mode == "NewestOnly" else 5
        assert c["StreamOutputBufferCount"] == waiting and c["StreamInputBufferCount"] == 5 - waiting
        assert c["StreamLostFrameCount"] == started - waiting and c["StreamDeliveredFrameCount"] == 0
        want = order(started)
        assert [f for f, _ in frames(mono, len(want))] == want
        with pytest.raises(E):
            frames(mono, 1, timeout=100)
        assert counters(mono)["StreamDeliveredFrameCount"] == len(want)
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
        set_stream(mono, StreamBufferHandlingMode="OldestFirst", StreamBufferCountManual=10)
    reset(mono)


@pytest.mark.parametrize("stop_first, take, release", [
    (False, 0, True),   # running, nobody takes the frames: the output queue is full at the end
    (True, 2, True),    # AcquisitionStop, two taken and given back, the rest still waiting
    (False, 2, False),  # running, two images held by the application
])
def test_counters_after_end_acquisition(mono, stop_first, take, release):
    # Frames waiting in the output queue at EndAcquisition reached the host: they count
    # as delivered, so every frame started is delivered or lost.
    reset(mono)
    set_features(mono, Width=64, Height=64, PixelFormat="Mono8", ExposureTime=1000, AcquisitionFrameRate=200)
    set_stream(mono, StreamBufferCountMode="Manual", StreamBufferCountManual=5)
    held = []
    m._SWIG_CamPtr_BeginAcquisition(mono)
    try:
        # nobody takes the frames: the buffers fill up and the camera loses the next ones
        assert wait_until(lambda: counters(mono)["StreamLostFrameCount"] > 0)
        if stop_first:
            execute(mono, "AcquisitionStop")
            assert wait_until(lambda: stream_settled(mono))
        for _ in range(take):
            held.append(m._SWIG_CamPtr_GetNextImage(mono, 30000))
            if release:
                m._SWIG_ImgPtr_Release(held.pop())
        if not stop_first:  # the buffers given back fill up again; what waits stays until the end
            assert wait_until(lambda: counters(mono)["StreamOutputBufferCount"] == 5 - len(held))
        before = counters(mono)
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
        set_stream(mono, StreamBufferCountManual=10)
    c = counters(mono)
    assert before["StreamDeliveredFrameCount"] == take and before["StreamOutputBufferCount"] == 5 - take
    assert c["StreamDeliveredFrameCount"] == take + before["StreamOutputBufferCount"], (before, c)
    assert c["StreamStartedFrameCount"] == c["StreamDeliveredFrameCount"] + c["StreamLostFrameCount"], c
    for img in held:
        m._SWIG_ImgPtr_Release(img)
    reset(mono)


def test_image_time_stamps_come_from_the_device_clock(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, ExposureTime=1000, AcquisitionFrameRate=50)
    before = time.monotonic_ns()  # the device clock runs on the host's monotonic clock
    execute(mono, "TimestampReset")
    m._SWIG_CamPtr_BeginAcquisition(mono)
    stamps = []
    try:
        for _ in range(6):
            img = m._SWIG_CamPtr_GetNextImage(mono, 30000)
            stamps.append(m._SWIG_ImgPtr_GetTimeStamp(img))
            m._SWIG_ImgPtr_Release(img)
        now = int(getf(mono, "Timestamp"))
        since = time.monotonic_ns() - before
    finally:
        m._SWIG_CamPtr_EndAcquisition(mono)
    # exposure starts on the device's schedule: 20 ms apart, however late the host is
    assert all(d == 20_000_000 for d in numpy.diff(stamps))
    assert 0 < stamps[0] < stamps[-1] < now <= since


# ---------------------------------------------------------------------------
# events
# ---------------------------------------------------------------------------

class Events(PyCorv.DeviceEventHandler):
    def __init__(self):
        PyCorv.DeviceEventHandler.__init__(self)
        self.names = []

    def OnDeviceEvent(self, name):
        self.names.append(m.gcstring_c_str(name))


def test_event_subscription_and_data_nodes(mono):
    reset(mono)
    set_features(mono, Width=64, Height=64, AcquisitionFrameRate=200, ExposureTime=1000)
    handler = Events()
    m._SWIG_CamPtr_RegisterEventHandler(mono, handler)
    try:
        # off at power-up: no ExposureEnd events, the data nodes stay 0
        assert (getf(mono, "EventSelector"), getf(mono, "EventNotification")) == ("ExposureEnd", "Off")
        m._SWIG_CamPtr_BeginAcquisition(mono)
        frames(mono, 3)
        m._SWIG_CamPtr_EndAcquisition(mono)
        sim.FlushEvents()
        assert "EventExposureEnd" not in handler.names and getf(mono, "EventExposureEndFrameID") == "0"
        set_features(mono, EventNotification="On")
        m._SWIG_CamPtr_BeginAcquisition(mono)
        ids = [f for f, _ in frames(mono, 3)]
        m._SWIG_CamPtr_EndAcquisition(mono)
        sim.FlushEvents()
        assert handler.names.count("EventExposureEnd") >= 3
        assert int(getf(mono, "EventExposureEndFrameID")) >= ids[-1]
        assert int(getf(mono, "EventExposureEndTimestamp")) > 0 and getf(mono, "EventExposureEnd") == str(0x9001)
        # the selector picks which event the notification is for
        with pytest.raises(E):
            set_features(mono, EventSelector="Error")  # the camera has no error events
        # the test event needs no subscription
        execute(mono, "TimestampLatch")
        execute(mono, "TestEventGenerate")
        sim.FlushEvents()
        assert handler.names[-1] == "EventTest"
        assert getf(mono, "EventTest") == str(0x4FFF)
        assert int(getf(mono, "EventTestTimestamp")) >= int(getf(mono, "TimestampLatchValue"))
    finally:
        m._SWIG_CamPtr_UnregisterEventHandler(mono, handler)
    reset(mono)


# ---------------------------------------------------------------------------
# the infinite wait
# ---------------------------------------------------------------------------

def test_infinite_wait_is_interrupted_by_a_signal():
    r = run_python("""
        import os, signal, threading, time
        from PyCorv import _PyCorv as m, _sim as sim
        # (started in the background by a shell, the interpreter inherits SIGINT ignored)
        signal.signal(signal.SIGINT, signal.default_int_handler)
        s = m.System_GetInstance()
        cams = m._SWIG_SysPtr_GetCameras(s)
        cam = m.CameraList_GetByIndex(cams, 0)
        m.CameraList_Clear(cams)
        m._SWIG_CamPtr_Init(cam)
        nm = m._SWIG_CamPtr_GetNodeMap(cam)
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, "TriggerMode")), "On")
        m._SWIG_CamPtr_BeginAcquisition(cam)
        for wait in (lambda: m._SWIG_CamPtr_GetNextImage(cam),
                     lambda: m._SWIG_CamPtr_GetNextImage(cam, m.cvar.EVENT_TIMEOUT_INFINITE),
                     lambda: m.CameraBase_GetNextImage(m._SWIG_CamPtr_get(cam))):
            threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
            try:
                wait()
                print("returned")
            except KeyboardInterrupt:
                print("interrupted")
        # another signal handler's exception is raised the same way
        def alarm(*a):
            raise TimeoutError("alarm")
        signal.signal(signal.SIGALRM, alarm)
        signal.setitimer(signal.ITIMER_REAL, 0.3)
        try:
            m._SWIG_CamPtr_GetNextImage(cam)
        except TimeoutError as e:
            print("alarm", e)
        # the camera still works afterwards
        m.ICommand_Execute(sim.AsCommand(m.INodeMap_GetNode(nm, "TriggerSoftware")))
        img = m._SWIG_CamPtr_GetNextImage(cam)
        m._SWIG_ImgPtr_Release(img)
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        print("ok")
    """, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == ["interrupted"] * 3 + ["alarm alarm", "ok"], r.stdout


def test_packet_size_sets_the_packet_count(mono):
    reset(mono)
    set_features(mono, Width=640, Height=480, PixelFormat="Mono8")
    for size in (1500, 9000):
        set_features(mono, GevSCPSPacketSize=size)
        m._SWIG_CamPtr_BeginAcquisition(mono)
        frames(mono, 4)
        m._SWIG_CamPtr_EndAcquisition(mono)
        c = counters(mono)
        per_frame = -(-640 * 480 // (size - 36)) + 2  # leader, payload packets, trailer
        got = int(getf(mono, "GevTotalPacketCount", stream_map(mono)))
        assert got == (c["StreamStartedFrameCount"] - c["StreamLostFrameCount"]) * per_frame
    reset(mono)
