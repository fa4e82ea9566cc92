"""PyCorv's libraries need no static thread-local storage.

A library loaded at run time (as every extension module and its libraries are) gets
static thread-local storage only from the C library's small reserve.  A library that
asks for it (the STATIC_TLS flag: thread-locals of its own, or another library's,
read at a fixed offset from the thread pointer) fails to load once something loaded
before it, such as a large machine-learning library, has used up that reserve.
"""
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import textwrap

import pytest

from conftest import ROOT

HOG_SOURCE = os.path.join(ROOT, "tests", "fixtures", "tls", "static_tls_hog.c")
CC = os.environ.get("CC") or shutil.which("gcc") or shutil.which("cc")
READELF = shutil.which("readelf")
OBJDUMP = shutil.which("objdump")
LIBSTDCXX = ctypes.util.find_library("stdc++")


def package_libraries():
    """The shared libraries the package ships (each file once, not its links)."""
    import PyCorv

    folder = os.path.dirname(PyCorv.__file__)
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if (name.endswith(".so") or ".so." in name) and os.path.isfile(path):
            found.setdefault(os.path.realpath(path), name)
    return found


@pytest.mark.skipif(READELF is None or OBJDUMP is None, reason="needs readelf and objdump")
def test_no_shipped_library_needs_static_tls():
    libraries = package_libraries()
    assert any(n.startswith("_PyCorv") for n in libraries.values()), libraries
    assert any(n.startswith("libCorvantis") for n in libraries.values()), libraries
    needing = {}
    for path, name in libraries.items():
        dynamic = subprocess.run([READELF, "-dW", path], capture_output=True, text=True, check=True).stdout
        # (the dynamic relocations, those the loader applies: objdump lists them in a
        # tenth of the time readelf takes over a module's hundreds of thousands)
        relocs = subprocess.run([OBJDUMP, "-R", path], capture_output=True, check=True).stdout  # (bytes: it is large)
        flags = [line.split()[-1] for line in dynamic.splitlines() if "(FLAGS)" in line]
        # initial-exec references, to the library's own thread-locals or another's
        tpoff = [found.decode().split() for found in re.findall(rb"\bR_X86_64_TPOFF[^\n]*", relocs)]
        if "STATIC_TLS" in " ".join(flags) or tpoff:
            needing[name] = (flags, tpoff[:4], len(tpoff))
    assert needing == {}


def build_hog(folder, size):
    out = os.path.join(folder, "libhog%d.so" % size)
    if not os.path.exists(out):
        subprocess.run([CC, "-shared", "-fPIC", "-O1", "-DHOG_BYTES=%d" % size, "-o", out, HOG_SOURCE], check=True)
    return out


# Loads the C++ runtime and then the given libraries in order, as libraries loaded at
# run time; prints "loaded" after each, or the loader's error.
LOAD = textwrap.dedent("""
    import ctypes, sys
    ctypes.CDLL(sys.argv[1], mode=ctypes.RTLD_GLOBAL)
    for path in sys.argv[2:]:
        try:
            ctypes.CDLL(path)
        except OSError as e:
            print("failed", e)
            break
        print("loaded")
""")


def loads(paths):
    p = subprocess.run([sys.executable, "-c", LOAD, LIBSTDCXX] + paths, capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, p.stderr[-2000:]
    return p.stdout.split("\n")[:-1]


GRAB = textwrap.dedent("""
    import ctypes, sys
    ctypes.CDLL(sys.argv[1], mode=ctypes.RTLD_GLOBAL)
    ctypes.CDLL(sys.argv[2])
    import PyCorv

    system = PyCorv.System.GetInstance()
    cameras = system.GetCameras()
    cam = cameras.GetByIndex(0)
    cam.Init()
    cam.BeginAcquisition()
    image = cam.GetNextImage(20000)
    print("frame", image.IsIncomplete(), image.GetNDArray().size > 0)
    image.Release()
    cam.EndAcquisition()
    cam.DeInit()
    del cam
    cameras.Clear()
    system.ReleaseInstance()
""")


@pytest.mark.skipif(CC is None or LIBSTDCXX is None, reason="needs a C compiler and the C++ runtime")
# (under the sanitizers the preloaded ASan runtime and its interceptors change how the
# loader's static reserve is used, so the reserve cannot be shown to be used up there; the
# shipped libraries' flags are checked in every build by the test above)
@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1", reason="the sanitizer runtime is preloaded")
def test_import_and_grab_after_the_static_reserve_is_used_up(tmp_path):
    """After the C++ runtime and a library that takes all of the static reserve that is
    left (the largest that still loads), PyCorv imports and delivers a frame."""
    folder = str(tmp_path)
    lo, hi = 16, 1 << 16
    assert loads([build_hog(folder, lo)]) == ["loaded"], "the static reserve is used up before PyCorv"
    assert loads([build_hog(folder, hi)])[0].startswith("failed")
    while hi - lo > 8:
        mid = (lo + hi) // 2
        if loads([build_hog(folder, mid)]) == ["loaded"]:
            lo = mid
        else:
            hi = mid
    hog = build_hog(folder, lo)
    # what is left is too little for any library that asks for static storage
    after = loads([hog, build_hog(folder, 64)])
    assert after[0] == "loaded" and "static TLS" in after[1], after

    p = subprocess.run([sys.executable, "-c", GRAB, LIBSTDCXX, hog], capture_output=True, text=True, timeout=300)
    assert p.returncode == 0, (p.stdout[-2000:], p.stderr[-3000:])
    assert p.stdout.split("\n")[-2] == "frame False True", p.stdout
