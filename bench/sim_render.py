#!/usr/bin/env python3
"""The simulated camera's sensor model: rendering cost and frame rate (aims in brackets).

1. One 1280x1024 frame of the scene through the imaging chain (exposure, gain,
   black level, LUT, gamma, pixel format) on one core, in ms, for Mono8 and
   BayerRG8                                                       (<= 2 ms)
   and as a ratio against NumPy doing only the last step of it, a look-up
   table over a 12-bit image of the same size (lut[image])       (>= 1)
2. The camera at 200 frames per second, full frame, the scene, Mono8 and
   BayerRG8: frames per second delivered through GetNextImage     (>= 195)
Other formats are printed for information.

    python bench/sim_render.py
"""
import time

import numpy as np

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
from simcam import one_camera

W, H = 1280, 1024


def render_ms(color, fmt, frames=60):
    return min(sim.SensorRenderNs(color, getattr(m, "PixelFormat_" + fmt), W, H, frames) for _ in range(3)) / 1e6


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


def main():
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


if __name__ == "__main__":
    main()
