"""The package as users get it: an installed distribution whose NumPy requirement pip
checks, built against NumPy 2, living beside libraries built for NumPy 2."""
import fcntl
import importlib.metadata
import os
import subprocess
import sys
import textwrap
import tomllib

import pytest

from conftest import BUILD_DIR, ROOT


def project():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        return tomllib.load(f)["project"]


def test_build_environment_knows_the_package():
    # make build installs the package's metadata: pip sees its requirement
    proj = project()
    dist = importlib.metadata.distribution("PyCorv")
    assert dist.version == proj["version"]
    assert dist.requires == proj["dependencies"]
    # a range that admits NumPy 1.26 and every 2.x, never a pin
    (req,) = [r for r in proj["dependencies"] if r.startswith("numpy")]
    assert req.replace(" ", "") == "numpy>=1.26,<3"
    r = subprocess.run([sys.executable, "-m", "pip", "check"], capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stdout + r.stderr
    import numpy

    assert int(numpy.__version__.split(".")[0]) >= 2, "the suite runs on NumPy 2"


ROUND_TRIP = textwrap.dedent(
    """
    import cv2, numpy as np, PyCorv
    print("numpy", np.__version__)
    print("module", PyCorv.__file__)
    h, w = 48, 64
    grey = (np.arange(h * w, dtype=np.uint32) * 7 % 256).astype(np.uint8).reshape(h, w)
    img = PyCorv.Image.Create(w, h, 0, 0, PyCorv.PixelFormat_Mono8, grey)
    rgb = img.Convert(PyCorv.PixelFormat_RGB8).GetNDArray()
    assert rgb.shape == (h, w, 3) and rgb.dtype == np.uint8, (rgb.shape, rgb.dtype)
    assert np.array_equal(rgb, cv2.cvtColor(grey, cv2.COLOR_GRAY2RGB))
    rgb_in = np.ascontiguousarray(np.dstack([grey, 255 - grey, grey // 2]))
    bgr = PyCorv.Image.Create(w, h, 0, 0, PyCorv.PixelFormat_RGB8, rgb_in).Convert(PyCorv.PixelFormat_BGR8).GetNDArray()
    assert np.array_equal(bgr, cv2.cvtColor(rgb_in, cv2.COLOR_RGB2BGR))
    print("round trip ok")
    """
)


def make_build_compilers():
    """CC and CXX as the make-built folder found them (ccache keys on the compiler's name)."""
    found = {}
    try:
        with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
            for line in f:
                for var, key in (("CMAKE_C_COMPILER:", "CC"), ("CMAKE_CXX_COMPILER:", "CXX")):
                    if line.startswith(var):
                        found[key] = line.split("=", 1)[1].strip()
    except OSError:
        pass
    return found


def run(cmd, env, timeout):
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)
    assert r.returncode == 0, (cmd, r.stdout[-3000:], r.stderr[-5000:])
    return r.stdout


@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1", reason="builds and runs the uninstrumented package")
def test_pip_install_then_opencv_then_round_trip(tmp_path):
    venv = tmp_path / "venv"
    py = str(venv / "bin" / "python")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PYTHON", "PIP_", "SKBUILD_", "CMAKE_"))}
    env.update(PIP_DISABLE_PIP_VERSION_CHECK="1")
    run([sys.executable, "-m", "venv", str(venv)], env, 300)

    # pip builds the package from the repository in its isolated build environment.
    # The build folder is kept beside the make-built one (same depth: ccache finds the
    # same compile lines, with the same compilers) and NumPy of the build environment is
    # the pinned one (same headers): the build needs no second full compile.
    build_env = dict(
        env,
        SKBUILD_BUILD_DIR=BUILD_DIR + "-pip",
        CMAKE_GENERATOR="Unix Makefiles",
        CMAKE_BUILD_PARALLEL_LEVEL=str(max(2, len(os.sched_getaffinity(0)))),
        PIP_CONSTRAINT=os.path.join(ROOT, "requirements.txt"),
        **make_build_compilers(),
    )
    with open(BUILD_DIR + "-pip.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # one pip build in that folder at a time
        run([py, "-m", "pip", "install", "-q", ROOT], build_env, 3600)

    # then a current OpenCV, built for NumPy 2, the user's way: pip picks NumPy
    run([py, "-m", "pip", "install", "-q", "opencv-python-headless"], env, 1800)
    run([py, "-m", "pip", "check"], env, 300)

    out = run([py, "-c", ROUND_TRIP], dict(env, PYTHONNOUSERSITE="1"), 300)
    lines = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
    assert int(lines["numpy"].split(".")[0]) >= 2, out
    assert lines["module"].startswith(str(venv)), out  # the installed copy, not the tree
    assert "round trip ok" in out
    # the installed top-level name the exception class's module is found by (pickle)
    out = run([py, "-c", "import sys, _PyCorv; print(_PyCorv is sys.modules['PyCorv']._PyCorv, _PyCorv.__file__)"],
              dict(env, PYTHONNOUSERSITE="1"), 300)
    assert out.split()[0] == "True" and out.split()[1].startswith(str(venv)), out
