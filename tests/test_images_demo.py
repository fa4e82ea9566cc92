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
