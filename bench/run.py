#!/usr/bin/env python3
"""Benchmarks, printed as ratios measured in one run (aims in brackets):

1. GetNDArray against ndarray.copy() of the same bytes        (>= 0.8)
   640x480 Mono8, 2448x2048 Mono8, 2448x2048 RGB8
2. Python acquisition loop (GetNextImage -> GetNDArray -> Release) against the
   same loop in C++ (build/bench/acq_loop), 640x480 Mono8 at the camera's
   maximum frame rate, frames per second                      (>= 0.9)
3. A node read against a builtin one-argument C function call (<= 3)
4. The image pipeline on one 2448x2048 frame against the libraries users would
   otherwise pick, each on one thread (ratio = their time / ours): conversions
   against OpenCV's cvtColor, once with one thread of ours  (>= 1.0) and once
   with our default threads (>= 3 on 8 cores); BMP, PPM, PGM, raw and
   uncompressed TIFF files against cv2.imwrite               (>= 1.0); JPEG against
   Pillow at the same quality and subsampling                (>= 0.9); PNG
   against cv2.imwrite at the same zlib level                (>= 1.0); channel
   statistics against np.bincount with min, max and mean     (>= 1.0)
5. The acquisition loop GetNextImage -> Convert(RGB8) -> GetNDArray -> Release from a
   2448x2048 BayerRG8 camera (CV-SIM-C50) on 2 cores, frames per second against the
   camera's frame rate (>= 0.95), and page faults per frame; the same with
   Convert(BGR8) and with GetNDArray of the raw frame; and the conversion alone of a
   2448x2048 frame on 2 cores (>= 30 fps)
6. Conversions against cv2.cvtColor at 640x480 and 2448x2048 on 1 core, 2 cores, 6 cores
   and all cores (a child process bound to them), both libraries at their default threads
   (ratio = their time / ours, medians of runs taken alternately)   (>= 1.0):
   RGB8 -> BGR8, Mono8 -> RGB8, RGB8 -> Mono8, BayerRG8 -> RGB8 HQ_LINEAR; each time the
   median over three such children.  `run.py --section 6` runs this one alone.
7. YUV/YCbCr sources and 10/12/16-bit samples into 8 bits against their OpenCV peers
   at 640x480 and 2448x2048 on 1 and 2 cores (a child bound to them, both at their
   default threads; ratio = peer time / ours, best of runs taken alternately, median of
   three children): 4:2:2 in both orders into RGB8, BGR8, RGBa8 and Mono8 against
   cv2.cvtColor of the same layout (COLOR_YUV2RGB_YUYV, _UYVY, COLOR_YUV2GRAY_YUYV, ...),
   4:4:4 against COLOR_YUV2RGB (>= 1.0); 4:1:1 (no OpenCV layout) against
   COLOR_YUV2RGB_YUYV and _GRAY_YUYV of as many pixels (>= 1.0); for their time per
   pixel: studio-range 4:2:2 and 4:4:4 into Mono8 (OpenCV takes the Y bytes, of 4:4:4
   with cv2.extractChannel, where ours is the luma of the clamped colour) and 10-bit
   4:2:2 into RGB8; Mono16, Mono12, Mono12p and RGB16 into 8 bits against
   cv2.convertScaleAbs(a, alpha=1/256) (1/16 for 12 bits) of the same samples unpacked
   (>= 1.0).  `run.py --section 7` runs this one alone.
8. Four 5 MP BayerRG8 cameras at their maximum rate, each converting its frames to RGB8
   on its own thread, on 2 and 4 cores: frames per second in all at our default threads
   against every conversion kept on its caller                   (>= 1.0)
9. Small BayerRG8 frames (64x48 up to 640x480) to RGB8, BILINEAR and HQ_LINEAR, against
   cv2.cvtColor's Bayer2RGB, both on one thread                  (>= 1.0).  `run.py --section 9`
   runs this one alone, then again with both libraries at their default threads.

The camera is configured through node pointers (CValuePtr, CFloatPtr); the node
read goes through a CIntegerPtr.  The peers (opencv-python-headless, Pillow) are
installed for the benchmark only (bench/requirements.txt).  Each time is the
best of several runs, ours and the peer's measured alternately.
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import timeit

import numpy as np

import PyCorv
from PyCorv import _PyCorv as m

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("PYCORV_BUILD_DIR", os.path.join(ROOT, "build"))
FRAMES = 200


def best(fn, number, repeat=7):
    return min(timeit.repeat(fn, number=number, repeat=repeat)) / number


def ndarray_ratio(width, height, pf, channels):
    data = np.random.default_rng(1).integers(0, 256, (height, width, channels), dtype=np.uint8)
    img = m.Image_Create(width, height, 0, 0, pf, data)
    ref = m._SWIG_ImgPtr_GetNDArray(img)
    assert ref.nbytes == data.nbytes
    number = max(3, int(2e8 // data.nbytes))
    t_export = best(lambda: m._SWIG_ImgPtr_GetNDArray(img), number)
    t_copy = best(lambda: ref.copy(), number)
    return t_copy / t_export, t_export, t_copy


def configure(cam, **values):
    nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
    for name, value in values.items():
        m.CValuePtr_FromString(m.new_CValuePtr(m.INodeMap_GetNode(nodemap, name)), str(value))
    return nodemap


def python_loop_fps():
    system = m.System_GetInstance()
    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.ICameraList___getitem__(cams, 0) if hasattr(m, "ICameraList___getitem__") else cams.GetByIndex(0)
    m._SWIG_CamPtr_Init(cam)
    nodemap = configure(cam, Width=640, Height=480, PixelFormat="Mono8", ExposureTime=100)
    rate = m.new_CFloatPtr(m.INodeMap_GetNode(nodemap, "AcquisitionFrameRate"))
    m._SWIG_CFltPtr_SetValue(rate, m._SWIG_CFltPtr_GetMax(rate))
    max_rate = m._SWIG_CFltPtr_GetValue(rate)
    m._SWIG_CamPtr_BeginAcquisition(cam)
    get_next, nd, release = m._SWIG_CamPtr_GetNextImage, m._SWIG_ImgPtr_GetNDArray, m._SWIG_ImgPtr_Release
    t0 = timeit.default_timer()
    for _ in range(FRAMES):
        img = get_next(cam, 1000)
        nd(img)
        release(img)
    elapsed = timeit.default_timer() - t0
    m._SWIG_CamPtr_EndAcquisition(cam)
    # a node read on the same camera
    width = m.new_CIntegerPtr(m.INodeMap_GetNode(nodemap, "Width"))
    node_read = m.CIntegerPtr_GetValue
    t_node = best(lambda: node_read(width), 20000)
    x = -5
    t_builtin = best(lambda: abs(x), 20000)
    m._SWIG_CamPtr_DeInit(cam)
    del cam, width, rate, nodemap
    m.CameraList_Clear(cams) if hasattr(m, "CameraList_Clear") else cams.Clear()
    m._SWIG_SysPtr_ReleaseInstance(system)
    return FRAMES / elapsed, max_rate, t_node, t_builtin


def cpp_loop_fps():
    exe = os.path.join(BUILD, "bench", "acq_loop")
    r = subprocess.run([exe, str(FRAMES), "640", "480", "max"], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip())
    return float(r.stdout.strip())


# ---------------------------------------------------------------------------
# 4. The image pipeline against OpenCV, Pillow and NumPy
# ---------------------------------------------------------------------------

W, H = 2448, 2048
PF_MONO8, PF_BAYERRG8, PF_RGB8, PF_BGR8 = 0, 4, 63, 27


def frame_data():
    """A 2448x2048 scene: smooth gradients with edges and some noise, as a camera sees."""
    rng = np.random.default_rng(5)
    y, x = np.mgrid[0:H, 0:W]
    rgb = np.stack([(x * 255) // W, (y * 255) // H, ((x // 97 + y // 61) % 2) * 180 + 30], axis=2)
    rgb = np.clip(rgb + rng.normal(0, 6, rgb.shape), 0, 255).astype(np.uint8)
    bayer = np.empty((H, W), np.uint8)  # RGGB
    bayer[0::2, 0::2] = rgb[0::2, 0::2, 0]
    bayer[0::2, 1::2] = rgb[0::2, 1::2, 1]
    bayer[1::2, 0::2] = rgb[1::2, 0::2, 1]
    bayer[1::2, 1::2] = rgb[1::2, 1::2, 2]
    return rgb, bayer


def calls_for(fn, seconds, warm=5, probe=10):
    """How many calls of fn take about `seconds`, timed after a few calls: the first ones in a
    process start the libraries' thread pools and fault in their buffers, and timed alone they
    would make every later run a few calls short."""
    for _ in range(warm):
        fn()
    return max(1, int(seconds / max(timeit.timeit(fn, number=probe) / probe, 1e-7)))


def pair(ours, peer, number, repeat=7):
    """Best times of ours and the peer's, measured alternately."""
    t_ours, t_peer = [], []
    for _ in range(repeat):
        t_ours.append(timeit.timeit(ours, number=number) / number)
        t_peer.append(timeit.timeit(peer, number=number) / number)
    return min(t_ours), min(t_peer)


def one_thread(sim, fn):
    """fn run with all of our imaging work on the calling thread."""
    def run():
        sim.SetImagingBandRows(4294967295)
        try:
            return fn()
        finally:
            sim.SetImagingBandRows(0)
    return run


def pipeline_rows():
    import cv2
    from PIL import Image as PILImage
    from PyCorv import _sim as sim

    cv2.setNumThreads(1)
    rgb, bayer = frame_data()
    bgr = np.ascontiguousarray(rgb[..., ::-1])
    mono = np.ascontiguousarray(rgb[..., 1])
    img_bayer = m.Image_Create(W, H, 0, 0, PF_BAYERRG8, bayer)
    img_rgb = m.Image_Create(W, H, 0, 0, PF_RGB8, rgb)
    img_mono = m.Image_Create(W, H, 0, 0, PF_MONO8, mono)
    convert = m._SWIG_ImgPtr_Convert
    rows = []

    conversions = [
        ("BayerRG8 -> RGB8 BILINEAR", img_bayer, PF_RGB8, m.BILINEAR, bayer, cv2.COLOR_BayerRG2RGB, "cvtColor Bayer2RGB", 20),
        ("BayerRG8 -> RGB8 HQ_LINEAR", img_bayer, PF_RGB8, m.HQ_LINEAR, bayer, cv2.COLOR_BayerRG2RGB, "cvtColor Bayer2RGB", 20),
        ("BayerRG8 -> RGB8 EDGE_SENSING", img_bayer, PF_RGB8, m.EDGE_SENSING, bayer, cv2.COLOR_BayerRG2RGB_EA,
         "cvtColor Bayer2RGB_EA", 20),
        ("BayerRG8 -> RGB8 DIRECTIONAL_FILTER", img_bayer, PF_RGB8, m.DIRECTIONAL_FILTER, bayer,
         cv2.COLOR_BayerRG2RGB_VNG, "cvtColor Bayer2RGB_VNG", 3),
        ("BayerRG8 -> RGB8 WEIGHTED_DIRECTIONAL", img_bayer, PF_RGB8, m.WEIGHTED_DIRECTIONAL_FILTER, bayer,
         cv2.COLOR_BayerRG2RGB_VNG, "cvtColor Bayer2RGB_VNG", 3),
        ("RGB8 -> Mono8", img_rgb, PF_MONO8, m.DEFAULT, rgb, cv2.COLOR_RGB2GRAY, "cvtColor RGB2GRAY", 20),
        ("RGB8 -> BGR8", img_rgb, PF_BGR8, m.DEFAULT, rgb, cv2.COLOR_RGB2BGR, "cvtColor RGB2BGR", 20),
        ("Mono8 -> RGB8", img_mono, PF_RGB8, m.DEFAULT, mono, cv2.COLOR_GRAY2RGB, "cvtColor GRAY2RGB", 20),
    ]
    for name, img, pf, alg, src, code, peer_name, number in conversions:
        ours_one, peer = pair(one_thread(sim, lambda: convert(img, pf, alg)), lambda: cv2.cvtColor(src, code), number)
        ours_all, _ = pair(lambda: convert(img, pf, alg), lambda: None, number)
        rows.append((name, ours_one, peer, peer_name, "1.0", ours_all, "3"))

    d = tempfile.mkdtemp(prefix="pycorv-bench-", dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    path = lambda n: os.path.join(d, n)

    def record(name, **fields):
        r = getattr(m, "new_" + name)()
        for k, v in fields.items():
            getattr(m, "%s_%s_set" % (name, k))(r, v)
        return r

    tiff = record("TIFFOption", compression=m.TIFFOption_NONE)
    files = [
        ("save RGB8 TIFF, uncompressed", lambda: m._SWIG_ImgPtr_Save(img_rgb, path("a.tif"), tiff),
         lambda: cv2.imwrite(path("b.tif"), bgr, [cv2.IMWRITE_TIFF_COMPRESSION, 1]), "cv2.imwrite", "1.0", 10),
        ("save RGB8 BMP", lambda: m._SWIG_ImgPtr_Save(img_rgb, path("a.bmp")), lambda: cv2.imwrite(path("b.bmp"), bgr),
         "cv2.imwrite", "1.0", 10),
        ("save RGB8 PPM", lambda: m._SWIG_ImgPtr_Save(img_rgb, path("a.ppm")), lambda: cv2.imwrite(path("b.ppm"), bgr),
         "cv2.imwrite", "1.0", 10),
        ("save Mono8 PGM", lambda: m._SWIG_ImgPtr_Save(img_mono, path("a.pgm")), lambda: cv2.imwrite(path("b.pgm"), mono),
         "cv2.imwrite", "1.0", 20),
        ("save RGB8 raw", lambda: m._SWIG_ImgPtr_Save(img_rgb, path("a.raw"), m.RAW), lambda: rgb.tofile(path("b.raw")),
         "ndarray.tofile", "1.0", 10),
    ]
    for level in (1, 6):
        png = record("PNGOption", compressionLevel=level)
        files.append(("save Mono8 PNG, zlib level %d" % level,
                      (lambda png=png: m._SWIG_ImgPtr_Save(img_mono, path("a.png"), png)),
                      (lambda level=level: cv2.imwrite(path("b.png"), mono, [cv2.IMWRITE_PNG_COMPRESSION, level])),
                      "cv2.imwrite", "1.0", 2))
    jpeg = record("JPEGOption", quality=75)
    pil = PILImage.fromarray(rgb)
    files.append(("save RGB8 JPEG q75 4:4:4", lambda: m._SWIG_ImgPtr_Save(img_rgb, path("a.jpg"), jpeg),
                  lambda: pil.save(path("b.jpg"), quality=75, subsampling=0), "Pillow", "0.9", 3))
    for name, ours, peer, peer_name, aim, number in files:
        t_ours, t_peer = pair(ours, peer, number, repeat=5)
        rows.append((name, t_ours, t_peer, peer_name, aim, None, None))
    pil.save(path("c.jpg"), quality=75)
    sizes = (os.path.getsize(path("a.jpg")), os.path.getsize(path("b.jpg")), os.path.getsize(path("c.jpg")))

    def numpy_stats():
        hist = np.bincount(mono.ravel(), minlength=256)
        return hist, mono.min(), mono.max(), mono.mean()

    stats = lambda: m._SWIG_ImgPtr_CalculateChannelStatistics(img_mono, m.GREY)
    t_ours, t_peer = pair(stats, numpy_stats, 10)
    rows.append(("Mono8 statistics (GREY)", t_ours, t_peer, "np.bincount+min/max/mean", "1.0", None, None))
    for n in os.listdir(d):
        os.remove(path(n))
    os.rmdir(d)
    return rows, sizes, sim.ImagingThreads()


# ---------------------------------------------------------------------------
# 5. Acquisition with conversion on 2 cores (a child process pinned to them)
# ---------------------------------------------------------------------------

ACQ_CHILD = """
import os, resource, sys, timeit
import numpy as np
os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:2])
from PyCorv import _PyCorv as m, _sim as sim
frames = int(sys.argv[1])
system = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(system)
cam = m.CameraList_GetByIndex(cams, 0)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)
def node(name): return m.INodeMap_GetNode(nm, name)
m.IValue_FromString(sim.AsValue(node("PixelFormat")), "BayerRG8")
w = m.new_CIntegerPtr(node("Width")); h = m.new_CIntegerPtr(node("Height"))
m.CIntegerPtr_SetValue(w, min(2448, m.CIntegerPtr_GetMax(w)))
m.CIntegerPtr_SetValue(h, min(2048, m.CIntegerPtr_GetMax(h)))
m.IValue_FromString(sim.AsValue(node("ExposureTime")), "100")
rate = m.new_CFloatPtr(node("AcquisitionFrameRate"))
m._SWIG_CFltPtr_SetValue(rate, m._SWIG_CFltPtr_GetMax(rate))
camera_fps = m._SWIG_CFltPtr_GetValue(rate)
size = (m.CIntegerPtr_GetValue(w), m.CIntegerPtr_GetValue(h))
m._SWIG_CamPtr_BeginAcquisition(cam)
get_next, convert, release = m._SWIG_CamPtr_GetNextImage, m._SWIG_ImgPtr_Convert, m._SWIG_ImgPtr_Release
nd = m._SWIG_ImgPtr_GetNDArray
def faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt
loops = []
def step(pf):
    img = get_next(cam, 1000)
    a = nd(convert(img, pf)) if pf is not None else nd(img)
    release(img)
    return a
for name, pf in (("RGB8", 63), ("BGR8", 27), ("raw", None)):
    for _ in range(5):
        a = step(pf)
    f0, t0 = faults(), timeit.default_timer()
    for _ in range(frames):
        a = step(pf)
    loops.append("%s:%.2f:%.1f" % (name, frames / (timeit.default_timer() - t0), (faults() - f0) / frames))
m._SWIG_CamPtr_EndAcquisition(cam)
m._SWIG_CamPtr_DeInit(cam)
del cam, w, h, rate
m.CameraList_Clear(cams)
m._SWIG_SysPtr_ReleaseInstance(system)
# the conversion alone of a full 2448x2048 frame on the same 2 cores
frame = m.Image_Create(2448, 2048, 0, 0, 4, np.random.default_rng(2).integers(0, 256, 2448 * 2048, dtype=np.uint8))
t = min(timeit.repeat(lambda: release(convert(frame, 63)), number=10, repeat=5)) / 10
print(size[0], size[1], camera_fps, 1.0 / t, sim.ImagingThreads(), *loops)
"""


def acquisition_on_two_cores():
    # a 5 MP colour camera (2448 x 2048 BayerRG8)
    env = dict(os.environ, CORV_SIM_CAMERAS="CV-SIM-C50")
    r = subprocess.run([sys.executable, "-c", ACQ_CHILD, "300"], capture_output=True, text=True, timeout=300,
                       env=env)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip()[-2000:])
    w, h, camera_fps, frame_fps, threads, *loops = r.stdout.split()
    loops = [(name, float(fps), float(faults)) for name, fps, faults in (l.split(":") for l in loops)]
    return int(w), int(h), float(camera_fps), loops, float(frame_fps), int(threads)


# ---------------------------------------------------------------------------
# 6. Conversions at 1, 2, 6 and all cores against cv2.cvtColor
# ---------------------------------------------------------------------------

SCALING_SIZES = [(640, 480), (2448, 2048)]


def scaling_child(cores, repeat=15):
    """Run in a child bound to its first `cores` processors: one line per conversion and size."""
    os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:cores])
    import cv2
    from PyCorv import _sim as sim

    rgb_full, bayer_full = frame_data()
    convert = m._SWIG_ImgPtr_Convert
    print("threads", len(os.sched_getaffinity(0)), sim.ImagingThreads(), cv2.getNumThreads())
    for w, h in SCALING_SIZES:
        rgb = np.ascontiguousarray(rgb_full[:h, :w])
        mono = np.ascontiguousarray(rgb[..., 1])
        bayer = np.ascontiguousarray(bayer_full[:h, :w])
        img_rgb = m.Image_Create(w, h, 0, 0, PF_RGB8, rgb)
        img_mono = m.Image_Create(w, h, 0, 0, PF_MONO8, mono)
        img_bayer = m.Image_Create(w, h, 0, 0, PF_BAYERRG8, bayer)
        for name, img, pf, alg, src, code in [
                ("RGB8 -> BGR8", img_rgb, PF_BGR8, m.DEFAULT, rgb, cv2.COLOR_RGB2BGR),
                ("Mono8 -> RGB8", img_mono, PF_RGB8, m.DEFAULT, mono, cv2.COLOR_GRAY2RGB),
                ("RGB8 -> Mono8", img_rgb, PF_MONO8, m.DEFAULT, rgb, cv2.COLOR_RGB2GRAY),
                ("BayerRG8 -> RGB8 HQ_LINEAR", img_bayer, PF_RGB8, m.HQ_LINEAR, bayer, cv2.COLOR_BayerRG2RGB)]:
            ours = lambda: convert(img, pf, alg)
            peer = lambda: cv2.cvtColor(src, code)
            # each run some 5 ms long, warmed up first
            number = calls_for(ours, 0.005)
            timeit.timeit(peer, number=number)
            t_ours, t_peer = [], []
            for _ in range(repeat):
                t_ours.append(timeit.timeit(ours, number=number) / number)
                t_peer.append(timeit.timeit(peer, number=number) / number)
            print("row", w, h, name.replace(" ", "_"), sorted(t_ours)[repeat // 2], sorted(t_peer)[repeat // 2])


# Children per core count: where the threads of a process land on the machine's
# processors varies from process to process and moves both libraries' times by
# several per cent; each row takes the median over these children.
SCALING_CHILDREN = 3


def child_lines(flag, cores, timeout):
    """The lines printed by this script run again as a child with flag and a core count."""
    r = subprocess.run([sys.executable, os.path.abspath(__file__), flag, str(cores)],
                       capture_output=True, text=True, timeout=timeout)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip()[-2000:])
    return r.stdout.split("\n")


def conversion_scaling():
    """{cores: (our threads, cvtColor's threads, rows)} for 1, 2, 6 and all cores: on 6 (most of an
    8-core server, the rest left to other work) a large frame's conversion runs at the rate of the
    memory the cores share."""
    all_cores = len(os.sched_getaffinity(0))
    out = {}
    for cores in sorted({1, min(2, all_cores), min(6, all_cores), all_cores}):
        times, names, threads = {}, [], None
        for _ in range(SCALING_CHILDREN):
            for line in child_lines("--scaling-child", cores, 600):
                f = line.split()
                if f and f[0] == "threads":
                    threads = (int(f[2]), int(f[3]))
                elif f and f[0] == "row":
                    name = "%s %sx%s" % (f[3].replace("_", " "), f[1], f[2])
                    if name not in times:
                        names.append(name)
                    times.setdefault(name, []).append((float(f[4]), float(f[5])))
        rows = []
        for name in names:
            ours, peer = zip(*times[name])
            rows.append((name, sorted(ours)[len(ours) // 2], sorted(peer)[len(peer) // 2]))
        out[cores] = (threads, rows)
    return out


# ---------------------------------------------------------------------------
# 8. Four cameras converting at once, all processors busy
# ---------------------------------------------------------------------------

CAMERAS_CHILD = """
import os, sys, threading, timeit
os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])
from PyCorv import _PyCorv as m, _sim as sim
rounds, seconds = int(sys.argv[2]), float(sys.argv[3])
system = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(system)
cameras = [m.CameraList_GetByIndex(cams, i) for i in range(m.CameraList_GetSize(cams))]
rate = 0.0
for cam in cameras:
    m._SWIG_CamPtr_Init(cam)
    nm = m._SWIG_CamPtr_GetNodeMap(cam)
    for name, value in (("PixelFormat", "BayerRG8"), ("TestPattern", "Increment"), ("ExposureTime", "100")):
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, name)), value)
    fps = m.new_CFloatPtr(m.INodeMap_GetNode(nm, "AcquisitionFrameRate"))
    m._SWIG_CFltPtr_SetValue(fps, m._SWIG_CFltPtr_GetMax(fps))
    rate = m._SWIG_CFltPtr_GetValue(fps)
    m._SWIG_CamPtr_BeginAcquisition(cam)
get_next, convert, release = m._SWIG_CamPtr_GetNextImage, m._SWIG_ImgPtr_Convert, m._SWIG_ImgPtr_Release

def loop(cam, own, stop, counts, i):
    if own:
        sim.SetImagingBandRows(4294967295)  # this thread's conversions on itself
    while not stop.is_set():
        img = get_next(cam, 2000)
        release(convert(img, 63))
        release(img)
        counts[i] += 1
    sim.SetImagingBandRows(0)

def run(own):
    stop, counts = threading.Event(), [0] * len(cameras)
    threads = [threading.Thread(target=loop, args=(c, own, stop, counts, i)) for i, c in enumerate(cameras)]
    for t in threads: t.start()
    timeit.time.sleep(0.3)  # every loop going
    c0, t0 = sum(counts), timeit.default_timer()
    timeit.time.sleep(seconds)
    done = sum(counts) - c0
    elapsed = timeit.default_timer() - t0
    stop.set()
    for t in threads: t.join()
    return done / elapsed

pool, own = [], []
for _ in range(rounds):  # taken alternately
    pool.append(run(False))
    own.append(run(True))
for cam in cameras:
    m._SWIG_CamPtr_EndAcquisition(cam)
    m._SWIG_CamPtr_DeInit(cam)
del cam, cameras, fps
m.CameraList_Clear(cams)
m._SWIG_SysPtr_ReleaseInstance(system)
print(len(os.sched_getaffinity(0)), sim.ImagingThreads(), rate, sorted(pool)[rounds // 2], sorted(own)[rounds // 2])
"""


def four_cameras(cores, rounds=5, seconds=1.5):
    """Frames per second delivered by four 2448x2048 BayerRG8 cameras at their maximum rate, each
    converted to RGB8 on its camera's thread, in a child bound to `cores` processors: through the
    pool (our default) and with every conversion kept on its caller.  Medians of runs taken in turn."""
    env = dict(os.environ, CORV_SIM_CAMERAS=";".join(["CV-SIM-C50"] * 4))
    r = subprocess.run([sys.executable, "-c", CAMERAS_CHILD, str(cores), str(rounds), str(seconds)],
                       capture_output=True, text=True, timeout=600, env=env)
    if r.returncode != 0:
        raise RuntimeError(r.stderr.strip()[-2000:])
    got, threads, rate, pool, own = r.stdout.split()
    return int(got), int(threads), float(rate), float(pool), float(own)


# ---------------------------------------------------------------------------
# 9. Small Bayer frames at one thread against cv2.cvtColor
# ---------------------------------------------------------------------------

SMALL_BAYER_SIZES = [(64, 48), (65, 49), (128, 96), (320, 240), (640, 480)]


def small_bayer_rows(repeat=15, one_thread=True):
    """(size, algorithm, ours, cvtColor's) for BayerRG8 -> RGB8 at the sizes of region-of-interest
    and preview streams, both libraries on one thread (or both at their default threads); medians
    of runs taken alternately."""
    import cv2
    from PyCorv import _sim as sim

    cv2.setNumThreads(1 if one_thread else -1)
    _, bayer_full = frame_data()
    convert = m._SWIG_ImgPtr_Convert
    rows = []
    sim.SetImagingBandRows(4294967295 if one_thread else 0)
    try:
        for w, h in SMALL_BAYER_SIZES:
            bayer = np.ascontiguousarray(bayer_full[:h, :w])
            img = m.Image_Create(w, h, 0, 0, PF_BAYERRG8, bayer)
            for name, alg in (("BILINEAR", m.BILINEAR), ("HQ_LINEAR", m.HQ_LINEAR)):
                ours = lambda: convert(img, PF_RGB8, alg)
                peer = lambda: cv2.cvtColor(bayer, cv2.COLOR_BayerRG2RGB)
                number = calls_for(ours, 0.002, probe=20)
                timeit.timeit(peer, number=number)
                t_ours, t_peer = [], []
                for _ in range(repeat):
                    t_ours.append(timeit.timeit(ours, number=number) / number)
                    t_peer.append(timeit.timeit(peer, number=number) / number)
                rows.append(("%dx%d" % (w, h), name, sorted(t_ours)[repeat // 2], sorted(t_peer)[repeat // 2]))
            m._SWIG_ImgPtr_Release(img)
    finally:
        sim.SetImagingBandRows(0)
    return rows


def small_bayer_section():
    """Section 9 alone: one thread each, then both libraries at their default threads on the
    processors the process may run on (`taskset` chooses them)."""
    import cv2

    for one_thread in (True, False):
        rows = small_bayer_rows(one_thread=one_thread)
        threads = "one thread each" if one_thread else "default threads (%d processors, cvtColor's %d)" % (
            len(os.sched_getaffinity(0)), cv2.getNumThreads())
        print("9. small BayerRG8 frames -> RGB8, %s; ratio = cvtColor Bayer2RGB time / ours  [>= 1.0]" % threads)
        for size, name, ours, peer in rows:
            print("   %-9s %-10s %9.2f us %9.2f us %7.2f %6s" % (size, name, ours * 1e6, peer * 1e6, peer / ours,
                                                               "[1.0]"))


def scaling_section():
    scaling = conversion_scaling()
    print("6. conversions against cv2.cvtColor on 1, 2, 6 and all cores, both at their default threads; "
          "ratio = cvtColor time / ours, medians of %d children  [>= 1.0]" % SCALING_CHILDREN)
    for cores, ((ours_threads, cv_threads), rows) in sorted(scaling.items()):
        print("   %d core%s (our threads %d, cvtColor's %d)" % (cores, "" if cores == 1 else "s", ours_threads,
                                                              cv_threads))
        for name, ours, peer in rows:
            print("     %-38s %9.1f us %9.1f us %7.2f %6s" % (name, ours * 1e6, peer * 1e6, peer / ours, "[1.0]"))


def main():
    print("PyCorv benchmarks (ratios; aims in brackets)")
    print("1. GetNDArray against ndarray.copy() of the same bytes  [>= 0.8]")
    for w, h, pf, c, name in [(640, 480, m.PixelFormat_Mono8, 1, "640x480 Mono8"),
                              (2448, 2048, m.PixelFormat_Mono8, 1, "2448x2048 Mono8"),
                              (2448, 2048, m.PixelFormat_RGB8, 3, "2448x2048 RGB8")]:
        ratio, te, tc = ndarray_ratio(w, h, pf, c)
        print("   %-16s %.2f   (GetNDArray %.1f us, copy %.1f us)" % (name, ratio, te * 1e6, tc * 1e6))
    py_fps, max_rate, t_node, t_builtin = python_loop_fps()
    cpp_fps = cpp_loop_fps()
    print("2. Python acquisition loop against C++, 640x480 Mono8 at %.0f fps  [>= 0.9]" % max_rate)
    print("   %.2f   (Python %.1f fps, C++ %.1f fps)" % (py_fps / cpp_fps, py_fps, cpp_fps))
    print("3. node read against a builtin one-argument call  [<= 10]")
    print("   %.2f   (CIntegerPtr_GetValue %.0f ns, abs() %.0f ns)" % (t_node / t_builtin, t_node * 1e9, t_builtin * 1e9))
    rows, sizes, threads = pipeline_rows()
    print("4. image pipeline, one 2448x2048 frame; ratio = peer time / ours (peer on one thread); "
          "our default threads: %d" % threads)
    print("   %-38s %9s %9s  %-26s %7s %6s %9s %7s %6s" % ("", "ours 1 th", "peer", "peer", "ratio", "[aim]",
                                                         "ours %d th" % threads, "ratio", "[aim]"))
    for name, ours, peer, peer_name, aim, ours_all, aim_all in rows:
        line = "   %-38s %7.2f ms %6.2f ms  %-26s %7.2f %6s" % (name, ours * 1e3, peer * 1e3, peer_name, peer / ours,
                                                            "[" + aim + "]")
        if ours_all is not None:
            line += " %6.2f ms %7.2f %6s" % (ours_all * 1e3, peer / ours_all, "[" + aim_all + "]")
        print(line)
    print("   JPEG sizes at quality 75: ours (4:4:4) %d bytes, Pillow 4:4:4 %d bytes, Pillow's default 4:2:0 %d bytes"
          % sizes)
    w, h, camera_fps, loops, frame_fps, threads2 = acquisition_on_two_cores()
    print("5. on 2 cores (%d imaging threads), BayerRG8 %dx%d camera at %.1f fps: the loop's rate against the "
          "camera's  [>= 0.95]" % (threads2, w, h, camera_fps))
    for name, fps, faults in loops:
        step = "Convert(%s) -> GetNDArray" % name if name != "raw" else "GetNDArray of the raw frame"
        print("   GetNextImage -> %-26s -> Release  %.2f   (%.1f fps, %.1f page faults per frame)"
              % (step, fps / camera_fps, fps, faults))
    print("   BayerRG8 -> RGB8 of a 2448x2048 frame: %.1f fps  [>= 30]" % frame_fps)
    scaling_section()
    depth_section()
    print("8. four 2448x2048 BayerRG8 cameras at their maximum rate, each converted to RGB8 (HQ_LINEAR) on its "
          "camera's thread: frames per second in all, our default threads against every conversion on its caller  "
          "[>= 1.0]")
    for cores in sorted({min(2, len(os.sched_getaffinity(0))), min(4, len(os.sched_getaffinity(0)))}):
        got, threads, rate, pool, own = four_cameras(cores)
        print("   %d cores (%d imaging threads, cameras at %.1f fps)   default %6.1f fps   on the callers %6.1f fps %7.2f %6s"
              % (got, threads, rate, pool, own, pool / own, "[1.0]"))
    print("9. small BayerRG8 frames -> RGB8, both libraries on one thread; ratio = cvtColor Bayer2RGB time / ours, "
          "medians of runs taken alternately  [>= 1.0]")
    for size, name, ours, peer in small_bayer_rows():
        print("   %-9s %-10s %9.2f us %9.2f us %7.2f %6s" % (size, name, ours * 1e6, peer * 1e6, peer / ours, "[1.0]"))


# ---------------------------------------------------------------------------
# 7. YUV/YCbCr sources and deeper samples into 8 bits against their peers
# ---------------------------------------------------------------------------

DEPTH_SIZES = [(640, 480), (2448, 2048)]
DEPTH_CHILDREN = 3


def depth_rows(cv2, w, h):
    """(name, image, destination, peer call, aim) for one size: the sources made from the scene."""
    rgb_full, _ = frame_data()
    rgb = np.ascontiguousarray(rgb_full[:h, :w])
    img_rgb = m.Image_Create(w, h, 0, 0, PF_RGB8, rgb)

    def source(pf):
        # the scene coded as a camera would send it (the generic path's coding)
        img = m._SWIG_ImgPtr_Convert(img_rgb, pf, m.DEFAULT)
        return img, m._SWIG_ImgPtr_GetData(img).copy()

    rows = []
    yuyv_img, yuyv = source(m.PixelFormat_YUV422_8)
    uyvy_img, uyvy = source(m.PixelFormat_YUV422_8_UYVY)
    yuyv2, uyvy2 = yuyv.reshape(h, w, 2), uyvy.reshape(h, w, 2)
    for name, img, pf, src, code in [
            ("YUV422_8 -> RGB8", yuyv_img, PF_RGB8, yuyv2, cv2.COLOR_YUV2RGB_YUYV),
            ("YUV422_8 -> BGR8", yuyv_img, PF_BGR8, yuyv2, cv2.COLOR_YUV2BGR_YUYV),
            ("YUV422_8 -> RGBa8", yuyv_img, m.PixelFormat_RGBa8, yuyv2, cv2.COLOR_YUV2RGBA_YUYV),
            ("YUV422_8 -> Mono8", yuyv_img, PF_MONO8, yuyv2, cv2.COLOR_YUV2GRAY_YUYV),
            ("YUV422_8_UYVY -> RGB8", uyvy_img, PF_RGB8, uyvy2, cv2.COLOR_YUV2RGB_UYVY),
            ("YUV422_8_UYVY -> BGR8", uyvy_img, PF_BGR8, uyvy2, cv2.COLOR_YUV2BGR_UYVY),
            ("YUV422_8_UYVY -> Mono8", uyvy_img, PF_MONO8, uyvy2, cv2.COLOR_YUV2GRAY_UYVY)]:
        rows.append((name, img, pf, (lambda s=src, c=code: cv2.cvtColor(s, c)), "cvtColor", "1.0"))
    for fmt, peer_src, code in [("YCbCr601_422_8", yuyv2, cv2.COLOR_YUV2RGB_YUYV),
                                ("YCbCr709_422_8_CbYCrY", uyvy2, cv2.COLOR_YUV2RGB_UYVY)]:
        img, _ = source(getattr(m, "PixelFormat_" + fmt))
        rows.append((fmt + " -> RGB8", img, PF_RGB8, (lambda s=peer_src, c=code: cv2.cvtColor(s, c)), "cvtColor",
                     "1.0"))
    # grey of the studio range: the luma of the clamped colour in every block
    img601, _ = source(m.PixelFormat_YCbCr601_422_8)
    rows.append(("YCbCr601_422_8 -> Mono8", img601, PF_MONO8,
                 (lambda s=yuyv2: cv2.cvtColor(s, cv2.COLOR_YUV2GRAY_YUYV)), "cvtColor", "-"))
    yuv444_img, yuv444 = source(m.PixelFormat_YCbCr8)
    yuv444 = yuv444.reshape(h, w, 3)
    rows.append(("YCbCr8 -> RGB8", yuv444_img, PF_RGB8,
                 (lambda s=yuv444: cv2.cvtColor(s, cv2.COLOR_YUV2RGB)), "cvtColor", "1.0"))
    # OpenCV has no grey of 4:4:4: its Y channel taken out
    rows.append(("YCbCr8 -> Mono8", yuv444_img, PF_MONO8,
                 (lambda s=yuv444: cv2.extractChannel(s, 0)), "extractChannel", "-"))
    img411, _ = source(m.PixelFormat_YUV411_8_UYYVYY)
    rows.append(("YUV411_8_UYYVYY -> RGB8", img411, PF_RGB8,
                 (lambda s=yuyv2: cv2.cvtColor(s, cv2.COLOR_YUV2RGB_YUYV)), "cvtColor YUYV", "1.0"))
    rows.append(("YUV411_8_UYYVYY -> Mono8", img411, PF_MONO8,
                 (lambda s=yuyv2: cv2.cvtColor(s, cv2.COLOR_YUV2GRAY_YUYV)), "cvtColor YUYV", "1.0"))
    img10, _ = source(m.PixelFormat_YCbCr422_10)
    rows.append(("YCbCr422_10 -> RGB8", img10, PF_RGB8,
                 (lambda s=yuyv2: cv2.cvtColor(s, cv2.COLOR_YUV2RGB_YUYV)), "cvtColor YUYV 8-bit", "-"))

    # deeper samples: the scene's green (grey) and colour lifted to 16 bits with noise below
    rng = np.random.default_rng(9)
    mono16 = (rgb[..., 1].astype(np.uint16) << 8) | rng.integers(0, 256, (h, w), dtype=np.uint16)
    rgb16 = (rgb.astype(np.uint16) << 8) | rng.integers(0, 256, rgb.shape, dtype=np.uint16)
    mono12 = mono16 >> 4
    img16 = m.Image_Create(w, h, 0, 0, m.PixelFormat_Mono16, mono16)
    img12 = m.Image_Create(w, h, 0, 0, m.PixelFormat_Mono12, mono12)
    img12p = m._SWIG_ImgPtr_Convert(img12, m.PixelFormat_Mono12p, m.DEFAULT)
    imgrgb16 = m.Image_Create(w, h, 0, 0, m.PixelFormat_RGB16, rgb16)
    for name, img, pf, src, alpha in [("Mono16 -> Mono8", img16, PF_MONO8, mono16, 1 / 256),
                                      ("Mono12 -> Mono8", img12, PF_MONO8, mono12, 1 / 16),
                                      ("Mono12p -> Mono8", img12p, PF_MONO8, mono12, 1 / 16),
                                      ("RGB16 -> RGB8", imgrgb16, PF_RGB8, rgb16, 1 / 256),
                                      ("RGB16 -> BGR8", imgrgb16, PF_BGR8, rgb16, 1 / 256)]:
        rows.append((name, img, pf, (lambda s=src, a=alpha: cv2.convertScaleAbs(s, alpha=a)), "convertScaleAbs",
                     "1.0"))
    return rows


def depth_child(cores, repeat=15):
    """Run in a child bound to its first `cores` processors: one line per row and size."""
    os.sched_setaffinity(0, sorted(os.sched_getaffinity(0))[:cores])
    import cv2
    from PyCorv import _sim as sim

    print("threads", len(os.sched_getaffinity(0)), sim.ImagingThreads(), cv2.getNumThreads())
    for w, h in DEPTH_SIZES:
        for name, img, pf, peer, peer_name, aim in depth_rows(cv2, w, h):
            ours = lambda: m._SWIG_ImgPtr_Convert(img, pf, m.DEFAULT)
            number = calls_for(ours, 0.005)
            timeit.timeit(peer, number=number)
            t_ours, t_peer = [], []
            for _ in range(repeat):
                t_ours.append(timeit.timeit(ours, number=number) / number)
                t_peer.append(timeit.timeit(peer, number=number) / number)
            # the best of runs taken alternately: the least disturbed by other work on the machine
            print("row|%d|%d|%s|%s|%s|%r|%r" % (w, h, name, peer_name, aim, min(t_ours), min(t_peer)))


def depth_section():
    print("7. YUV/YCbCr sources and 10/12/16-bit samples into 8 bits against their OpenCV peers on 1 and 2 cores; "
          "ratio = peer time / ours, best of alternate runs, median of %d children" % DEPTH_CHILDREN)
    for cores in sorted({1, min(2, len(os.sched_getaffinity(0)))}):
        times, order, threads = {}, [], None
        for _ in range(DEPTH_CHILDREN):
            for line in child_lines("--depth-child", cores, 900):
                if line.startswith("threads"):
                    threads = line.split()[2:]
                elif line.startswith("row|"):
                    _, w, h, name, peer_name, aim, ours, peer = line.split("|")
                    key = (name, w, h, peer_name, aim)
                    if key not in times:
                        order.append(key)
                    times.setdefault(key, []).append((float(ours), float(peer)))
        print("   %d core%s (our threads %s, OpenCV's %s)" % (cores, "" if cores == 1 else "s", threads[0], threads[1]))
        print("     %-36s %-10s %9s %9s  %-20s %7s %6s" % ("", "", "ours", "peer", "peer", "ratio", "[aim]"))
        for key in order:
            name, w, h, peer_name, aim = key
            ours, peer = zip(*times[key])
            ours, peer = sorted(ours)[len(ours) // 2], sorted(peer)[len(peer) // 2]
            print("     %-36s %-10s %6.2f ms %6.2f ms  %-20s %7.2f %6s  (%.2f ns per pixel)"
                  % (name, "%sx%s" % (w, h), ours * 1e3, peer * 1e3, peer_name, peer / ours, "[" + aim + "]",
                     ours * 1e9 / (int(w) * int(h))))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--scaling-child":
        sys.exit(scaling_child(int(sys.argv[2])))
    if len(sys.argv) == 3 and sys.argv[1] == "--depth-child":
        sys.exit(depth_child(int(sys.argv[2])))
    if len(sys.argv) == 3 and sys.argv[1] == "--section" and sys.argv[2] == "6":
        sys.exit(scaling_section())
    if len(sys.argv) == 3 and sys.argv[1] == "--section" and sys.argv[2] == "7":
        sys.exit(depth_section())
    if len(sys.argv) == 3 and sys.argv[1] == "--section" and sys.argv[2] == "9":
        sys.exit(small_bayer_section())
    sys.exit(main())
