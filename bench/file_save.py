#!/usr/bin/env python3
"""Saving image files with the default options, against the libraries users would
otherwise pick (ratio = their time / ours; aims in brackets):

1. PNG of the simulated colour camera's 1280x1024 RGB8 scene: against
   cv2.imwrite's default save                                     (>= 1.0)
   and Pillow at level 6 (our default level), time                (>= 1.0)
   and file size, ours / Pillow's                                 (<= 1.03)
2. PNG of the same scene as RGB16, against cv2.imwrite            (>= 1.0)
3. BMP and JPEG of the scene at 640x480, 1280x1024 and 2448x2048, against
   cv2.imwrite's default save                                     (>= 1.0)
   (Pillow's default save printed for information)
4. TIFF with the default options (LZW) of the scene, of the scene with sensor
   noise and of its green plane as Mono8, against cv2.imwrite's default TIFF:
   time at one thread of ours and at our default threads          (>= 1.0)
   and file size, ours / cv2's                                    (<= 1.02)

Each time is the median of several runs, ours and the peers' measured in turn in
one process, ours at the SDK's default threads.  The files go to a temporary
folder in /dev/shm where there is one, so that no disk is measured.  The machine's processors available to the process are printed first.

    python bench/file_save.py          # every section
    python bench/file_save.py 4        # the sections named, here the TIFF one
"""
import os
import statistics
import sys
import tempfile
import time

import numpy as np

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
from simcam import one_camera

try:
    import cv2
    from PIL import Image
except ImportError:  # the peers are installed for the benchmarks only (bench/requirements.txt)
    print("file_save: opencv-python-headless and Pillow are needed (pip install -r bench/requirements.txt)")
    sys.exit(1)


def camera_scene():
    """A 1280x1024 RGB8 frame of the simulated colour camera's scene."""
    cam = one_camera("CV-SIM-C13")
    try:
        nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
        for name, value in [("PixelFormat", "RGB8"), ("TestPattern", "Off")]:
            m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, name)), value)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        for _ in range(3):  # the scene is built with the first frame
            img = m._SWIG_CamPtr_GetNextImage(cam, 5000)
            frame = m._SWIG_ImgPtr_GetNDArray(img).copy()
            m._SWIG_ImgPtr_Release(img)
        m._SWIG_CamPtr_EndAcquisition(cam)
    finally:
        m._SWIG_CamPtr_DeInit(cam)
        del cam
        sim.ForceReleaseSystem()
    return frame


def medians(fns, runs):
    """Median time of each function, the functions run in turn `runs` times."""
    times = [[] for _ in fns]
    for _ in range(runs):
        for i, fn in enumerate(fns):
            t = time.perf_counter()
            fn()
            times[i].append(time.perf_counter() - t)
    return [statistics.median(t) for t in times]


def runs_for(seconds_each):
    return max(7, min(41, int(0.6 / max(seconds_each, 1e-4))))


def row(label, ours, theirs, aim, extra=""):
    ratio = theirs / ours
    mark = "ok" if ratio >= aim else "BELOW AIM"
    print("   %-34s ours %8.2f ms  peer %8.2f ms  ratio %5.2f  (aim >= %.1f) %s%s"
          % (label, ours * 1e3, theirs * 1e3, ratio, aim, mark, extra))


def main():
    wanted = {int(a) for a in sys.argv[1:]} or {1, 2, 3, 4}
    cores = len(os.sched_getaffinity(0))
    print("file_save: %d processors available, %d SDK threads, load average %.1f; cv2 %s, Pillow %s"
          % (cores, sim.ImagingThreads(), os.getloadavg()[0], cv2.__version__, Image.__version__))
    frame = camera_scene()
    with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as tmp:
        def path(name):
            return os.path.join(tmp, name)

        def ours_save(img, name):
            return lambda: m._SWIG_ImgPtr_Save(img, path(name))

        h, w = frame.shape[:2]

        # 1. PNG, RGB8, default options
        if 1 in wanted:
            img = m.Image_Create(w, h, 0, 0, m.PixelFormat_RGB8, frame)
            bgr = np.ascontiguousarray(frame[:, :, ::-1])
            pil = Image.fromarray(frame)
            fns = [ours_save(img, "o.png"), lambda: cv2.imwrite(path("c.png"), bgr),
                   lambda: pil.save(path("p.png"), compress_level=6)]
            fns[0]()
            t = medians(fns, runs_for(0.2))
            print("1. PNG, the camera scene 1280x1024 RGB8, default options")
            row("against cv2.imwrite", t[0], t[1], 1.0)
            row("against Pillow level 6", t[0], t[2], 1.0)
            size, psize = os.path.getsize(path("o.png")), os.path.getsize(path("p.png"))
            print("   %-34s ours %8d B    Pillow %8d B  ratio %5.3f  (aim <= 1.03) %s   (cv2 %d B)"
                  % ("file size", size, psize, size / psize, "ok" if size <= 1.03 * psize else "ABOVE AIM",
                     os.path.getsize(path("c.png"))))
            m._SWIG_ImgPtr_Release(img)

        # 2. PNG, RGB16
        if 2 in wanted:
            wide = frame.astype(np.uint16) * 257
            img = m.Image_Create(w, h, 0, 0, m.PixelFormat_RGB16, wide)
            bgr16 = np.ascontiguousarray(wide[:, :, ::-1])
            t = medians([ours_save(img, "o16.png"), lambda: cv2.imwrite(path("c16.png"), bgr16)], runs_for(0.3))
            print("2. PNG, the scene as 1280x1024 RGB16, default options")
            row("against cv2.imwrite", t[0], t[1], 1.0,
                "   (sizes %d B, cv2 %d B)" % (os.path.getsize(path("o16.png")), os.path.getsize(path("c16.png"))))
            m._SWIG_ImgPtr_Release(img)

        # 3. BMP and JPEG at three sizes
        if 3 in wanted:
            print("3. BMP and JPEG of the scene, RGB8, default options, against cv2.imwrite (Pillow for information)")
            for (sw, sh) in [(640, 480), (1280, 1024), (2448, 2048)]:
                a = frame if (sw, sh) == (w, h) else np.ascontiguousarray(cv2.resize(frame, (sw, sh), interpolation=cv2.INTER_LINEAR))
                img = m.Image_Create(sw, sh, 0, 0, m.PixelFormat_RGB8, a)
                b = np.ascontiguousarray(a[:, :, ::-1])
                p = Image.fromarray(a)
                for ext in ("bmp", "jpg"):
                    fns = [ours_save(img, "o." + ext), lambda: cv2.imwrite(path("c." + ext), b),
                           lambda: p.save(path("p." + ext))]
                    fns[0]()
                    t = medians(fns, runs_for(sw * sh * 8e-9))
                    row("%s %dx%d" % ("BMP" if ext == "bmp" else "JPEG", sw, sh), t[0], t[1], 1.0,
                        "   (Pillow ratio %.2f)" % (t[2] / t[0]))
                m._SWIG_ImgPtr_Release(img)

        # 4. TIFF, default options
        if 4 in wanted:
            print("4. TIFF (LZW), default options, against cv2.imwrite's default TIFF; ours at one thread and at %d"
                  % sim.ImagingThreads())
            rng = np.random.default_rng(3)
            noisy = np.clip(frame.astype(np.int16) + rng.normal(0, 4, frame.shape), 0, 255).astype(np.uint8)
            mono = np.ascontiguousarray(frame[:, :, 1])
            for name, a, pf in [("scene RGB8", frame, m.PixelFormat_RGB8),
                                ("noisy scene RGB8", noisy, m.PixelFormat_RGB8),
                                ("green of the scene, Mono8", mono, m.PixelFormat_Mono8)]:
                img = m.Image_Create(w, h, 0, 0, pf, np.ascontiguousarray(a))
                peer = np.ascontiguousarray(a[:, :, ::-1]) if a.ndim == 3 else a

                def one_thread():
                    sim.SetImagingBandRows(4294967295)
                    try:
                        m._SWIG_ImgPtr_Save(img, path("o1.tif"))
                    finally:
                        sim.SetImagingBandRows(0)

                fns = [one_thread, ours_save(img, "o.tif"), lambda: cv2.imwrite(path("c.tif"), peer)]
                t = medians(fns, runs_for(0.04))
                size, csize = os.path.getsize(path("o.tif")), os.path.getsize(path("c.tif"))
                row(name + ", 1 thread", t[0], t[2], 1.0)
                row(name + ", %d threads" % sim.ImagingThreads(), t[1], t[2], 1.0)
                print("   %-34s ours %8d B    cv2 %8d B     ratio %5.3f  (aim <= 1.02) %s"
                      % ("file size", size, csize, size / csize, "ok" if size <= 1.02 * csize else "ABOVE AIM"))
                m._SWIG_ImgPtr_Release(img)


if __name__ == "__main__":
    main()
