#!/usr/bin/env python3
"""The simulated camera's sensor model: rendering cost and frame rate (aims in brackets).

1. One 1280x1024 frame of the scene through the imaging chain (exposure, gain,
   black level, LUT, gamma, pixel format) on one core, in ms, for Mono8 and
   BayerRG8                                                       (<= 2 ms)
   and as a ratio against NumPy doing only the last step of it, a look-up
   table over a 12-bit image of the same size (lut[image])       (>= 1)
2. The camera at 200 frames per second, full frame, the scene, Mono8 and
   BayerRG8: frames per second delivered through GetNextImage     (>= 195)
3. Every pixel format of the 1.3 MP and 5 MP models: the time to render a
   full frame on one core, the top frame rate the camera accepts for it
   (AcquisitionFrameRate's maximum) and the share of that rate's period the
   frame takes                                                    (<= 0.5)
4. Every pixel format of the 5 MP and 1.3 MP models on the cores this process may
   use (run it under `taskset -c 0,1`: the camera on one, the application on the
   other), SECONDS (5) per run, the application taking every frame with
   GetNextImage + Release and no handler, at 30 fps and at the format's top rate
   (1 ms exposure): frames delivered / lost                       (lost = 0)
Other formats of part 1 are printed for information.

    python bench/sim_render.py [--section 4] [--seconds 5]
"""
import json
import os
import subprocess
import sys
import time

import numpy as np

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
from simcam import one_camera

W, H = 1280, 1024


MONO = ["Mono8", "Mono10", "Mono12", "Mono16", "Mono10p", "Mono12p", "Mono10Packed", "Mono12Packed"]
COLOUR = ["BayerRG8", "BayerRG10", "BayerRG12", "BayerRG16", "BayerRG10p", "BayerRG12p", "BayerRG10Packed",
          "BayerRG12Packed", "RGB8", "BGR8", "RGBa8", "BGRa8", "RGB8Packed", "YUV422_8", "YUV422_8_UYVY",
          "YCbCr422_8", "YUV422Packed"]
SIZES = {"13": (1280, 1024), "50": (2448, 2048)}


def render_ms(color, fmt, frames=60, size=(W, H)):
    return min(sim.SensorRenderNs(color, getattr(m, "PixelFormat_" + fmt), size[0], size[1], frames)
               for _ in range(3)) / 1e6


def top_rates(model, formats):
    """AcquisitionFrameRate's maximum for each format at full frame (1 ms exposure)."""
    cam = one_camera(model)
    nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
    rate = m.new_CFloatPtr(m.INodeMap_GetNode(nodemap, "AcquisitionFrameRate"))
    out = {}
    try:
        for fmt in formats:
            m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, "PixelFormat")), fmt)
            out[fmt] = m._SWIG_CFltPtr_GetMax(rate)
    finally:
        m._SWIG_CamPtr_DeInit(cam)
        del cam
        sim.ForceReleaseSystem()
    return out


def numpy_lut_ms():
    rng = np.random.default_rng(1)
    image = rng.integers(0, 4096, (H, W), dtype=np.uint16)
    lut = (np.arange(4096) >> 4).astype(np.uint8)
    best = float("inf")
    for _ in range(5):
        t = time.perf_counter()
        for _ in range(20):
            lut[image]
        best = min(best, (time.perf_counter() - t) / 20)
    return best * 1e3


def camera_fps(model, fmt, seconds=2.0):
    cam = one_camera(model)
    nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
    for name, value in [("PixelFormat", fmt), ("TestPattern", "Off"), ("ExposureTime", 1000),
                        ("AcquisitionFrameRate", 200)]:
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, name)), str(value))
    m._SWIG_CamPtr_BeginAcquisition(cam)
    try:
        for _ in range(5):  # the scene is built with the first frame
            m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(cam, 5000))
        n, start = 0, time.perf_counter()
        while time.perf_counter() - start < seconds:
            m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(cam, 5000))
            n += 1
        fps = n / (time.perf_counter() - start)
    finally:
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        del cam
        sim.ForceReleaseSystem()
    return fps


# A child takes every frame of one camera, format after format, at 30 fps and at the
# format's top rate, and prints per run: the rate, frames started, delivered and lost.
LOSS_CHILD = r"""
import json, os, sys, time
os.environ["CORV_SIM_CAMERAS"] = sys.argv[1]
import PyCorv
formats, seconds = sys.argv[2].split(","), float(sys.argv[3])

def count(cam, name):
    return PyCorv.CIntegerPtr(cam.GetTLStreamNodeMap().GetNode(name)).GetValue()

system = PyCorv.System.GetInstance()
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cam.Init()
cam.ExposureTime.SetValue(1000)
cam.AcquisitionFrameRateEnable.SetValue(True)
for fmt in formats:
    cam.PixelFormat.FromString(fmt)
    for rate in (30, cam.AcquisitionFrameRate.GetMax()):
        cam.AcquisitionFrameRate.SetValue(rate)
        got = 0
        cam.BeginAcquisition()
        begun = time.monotonic()
        while time.monotonic() - begun < seconds:
            cam.GetNextImage(1000).Release()
            got += 1
        cam.AcquisitionStop.Execute()
        while count(cam, "StreamOutputBufferCount"):
            cam.GetNextImage(1000).Release()
            got += 1
        print(json.dumps(dict(format=fmt, rate=rate, started=count(cam, "StreamStartedFrameCount"),
                              delivered=count(cam, "StreamDeliveredFrameCount"), received=got,
                              lost=count(cam, "StreamLostFrameCount"))), flush=True)
        cam.EndAcquisition()
cam.DeInit()
del cam
cams.Clear()
system.ReleaseInstance()
"""


def loss(seconds):
    cores = sorted(os.sched_getaffinity(0))
    print("4. every format, %d s per run on cores %s, GetNextImage + Release, no handler: delivered / lost "
          "(aim: lost 0)" % (seconds, ",".join(map(str, cores))))
    print("   %-28s %22s   %22s" % ("", "30 fps", "top rate"))
    for model, formats in [("CV-SIM-M50", MONO), ("CV-SIM-M13", MONO), ("CV-SIM-C50", COLOUR), ("CV-SIM-C13", COLOUR)]:
        proc = subprocess.Popen([sys.executable, "-c", LOSS_CHILD, model, ",".join(formats), str(seconds)],
                                stdout=subprocess.PIPE, text=True)
        row = []
        for line in proc.stdout:
            run = json.loads(line)
            row.append("%6.1f fps %5d / %-4d" % (run["rate"], run["delivered"], run["lost"]))
            if len(row) == 2:
                print("   %-28s %s   %s" % (model + " " + run["format"], row[0], row[1]), flush=True)
                row = []
        if proc.wait() != 0:
            raise SystemExit("the child of %s failed" % model)


def main():
    args = sys.argv[1:]
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else 5.0
    if "--section" in args and args[args.index("--section") + 1] == "4":
        return loss(seconds)
    ref = numpy_lut_ms()
    print("1. sensor model, 1280x1024, one core (aim <= 2 ms; ratio against NumPy's lut[image] >= 1)")
    for color, fmt in [(False, "Mono8"), (True, "BayerRG8")]:
        ms = render_ms(color, fmt)
        print("   %-12s %6.2f ms   ratio %.2f   (NumPy lut[image] %.2f ms)" % (fmt, ms, ref / ms, ref))
    for color, fmt in [(False, "Mono16"), (False, "Mono12p"), (True, "BayerRG12p"), (True, "RGB8"),
                       (True, "YUV422_8")]:
        print("   %-12s %6.2f ms   (information)" % (fmt, render_ms(color, fmt, 10)))
    print("2. camera at 200 frames per second, full frame, the scene (aim >= 195 fps)")
    for model, fmt in [("CV-SIM-M13", "Mono8"), ("CV-SIM-C13", "BayerRG8")]:
        print("   %-12s %6.1f fps" % (fmt, camera_fps(model, fmt)))
    print("3. every format at full frame, one core: render time, the top frame rate, the share of its period"
          " (aim <= 0.5)")
    print("   %-16s %27s   %27s" % ("", "1.3 MP", "5 MP"))
    for kind, formats in (("M", MONO), ("C", COLOUR)):
        rates = {size: top_rates("CV-SIM-%s%s" % (kind, size), formats) for size in SIZES}
        for fmt in formats:
            cells = []
            for size, dims in SIZES.items():
                ms = render_ms(kind == "C", fmt, 10, dims)
                cells.append("%6.2f ms %6.1f fps %5.2f" % (ms, rates[size][fmt], ms * rates[size][fmt] / 1e3))
            print("   %-16s %s   %s" % (fmt, cells[0], cells[1]))
    loss(seconds)


if __name__ == "__main__":
    main()
