"""The README's examples are whole programs: each one runs, in a fresh interpreter
and an empty folder, against the simulated cameras."""
import os
import re
import subprocess
import sys

import pytest

from conftest import ROOT, run_python_lines

README = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
BLOCKS = re.findall(r"^```python\n(.*?)^```$", README, re.S | re.M)


def test_the_readme_has_its_examples():
    assert len(BLOCKS) >= 6


@pytest.mark.parametrize("code", BLOCKS, ids=["example-%d" % (i + 1) for i in range(len(BLOCKS))])
def test_readme_example_runs(code, tmp_path):
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    r = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, env=env, capture_output=True, text=True,
                       timeout=120)
    assert r.returncode == 0, r.stdout[-2000:] + r.stderr[-4000:]
    assert "Traceback" not in r.stderr, r.stderr[-4000:]


def test_the_readme_names_the_picture_the_camera_powers_up_with():
    said = re.findall(r"`TestPattern` chooses what the camera delivers: `(\w+)` \(the power-up setting", README)
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}
    shown = run_python_lines("""
        import PyCorv
        system = PyCorv.System.GetInstance()
        cameras = system.GetCameras()
        cam = cameras.GetByIndex(0)
        cam.Init()
        for generator in (PyCorv.TestPatternGeneratorSelector_Sensor, PyCorv.TestPatternGeneratorSelector_PipelineStart):
            cam.TestPatternGeneratorSelector.SetValue(generator)
            print(cam.TestPattern.GetCurrentEntry().GetSymbolic())
        cam.DeInit()
        del cam
        cameras.Clear()
        system.ReleaseInstance()
    """, env=env)
    assert said and shown == said * 2
