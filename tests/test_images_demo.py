"""The demo acquires ten frames from the (simulated) camera and saves PNG files
that an independent decoder reads."""
import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
Image = pytest.importorskip("PIL.Image")


def test_demo_runs_and_its_pngs_decode(tmp_path):
    out = tmp_path / "frames"
    r = subprocess.run([sys.executable, os.path.join(ROOT, "examples", "acquire_and_save.py"), str(out)],
                       capture_output=True, text=True, timeout=120, cwd=str(tmp_path))
    assert r.returncode == 0, r.stdout + r.stderr
    frames = [l for l in r.stdout.splitlines() if l.startswith("frame")]
    assert len(frames) == 10 and all("mean" in l for l in frames)
    files = sorted(os.listdir(out))
    assert files == ["frame-%02d.png" % i for i in range(10)]
    for name in files:
        with Image.open(str(out / name)) as f:
            f.load()
            assert f.size[0] > 0 and f.mode in ("L", "RGB")


def frame_means(stdout):
    return [float(l.rsplit("mean", 1)[1]) for l in stdout.splitlines() if l.startswith("frame")]


def test_demo_frames_follow_the_exposure_it_sets(tmp_path):
    # The camera powers up imaging its scene, which the exposure scales: the demo's
    # frames at half its exposure are half as bright, and the scene moves from frame to frame.
    code = """
import importlib.util, sys
found = importlib.util.spec_from_file_location("demo", sys.argv[1])
demo = importlib.util.module_from_spec(found)
found.loader.exec_module(demo)
demo.EXPOSURE_US = float(sys.argv[2])
sys.exit(demo.main(["demo", sys.argv[3]]))
"""
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    means = {}
    for exposure in (5000, 2500):
        r = subprocess.run([sys.executable, "-c", code, os.path.join(ROOT, "examples", "acquire_and_save.py"),
                            str(exposure), str(tmp_path / str(exposure))],
                           capture_output=True, text=True, timeout=120, cwd=str(tmp_path), env=env)
        assert r.returncode == 0, r.stdout + r.stderr
        means[exposure] = frame_means(r.stdout)
        assert len(means[exposure]) == 10 and len(set(means[exposure])) > 1
    for bright, dim in zip(means[5000], means[2500]):
        assert 30 < bright < 200 and abs(bright / dim - 2) < 0.05
