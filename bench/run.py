#!/usr/bin/env python3
"""Benchmarks, printed as ratios measured in one run (aims in brackets):

1. GetNDArray against ndarray.copy() of the same bytes        (>= 0.8)
   640x480 Mono8, 2448x2048 Mono8, 2448x2048 RGB8
2. Python acquisition loop (GetNextImage -> GetNDArray -> Release) against the
   same loop in C++ (build/bench/acq_loop), 640x480 Mono8 at the camera's
   maximum frame rate, frames per second                      (>= 0.9)
3. A node read against a builtin one-argument C function call (<= 3)

The camera is configured through node pointers (CValuePtr, CFloatPtr); the node
read goes through a CIntegerPtr.
"""
import os
import subprocess
import sys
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
    print("3. node read against a builtin one-argument call  [<= 3]")
    print("   %.2f   (CIntegerPtr_GetValue %.0f ns, abs() %.0f ns)" % (t_node / t_builtin, t_node * 1e9, t_builtin * 1e9))


if __name__ == "__main__":
    sys.exit(main())
