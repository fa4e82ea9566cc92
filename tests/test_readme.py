"""The README's examples are whole programs: each one runs, in a fresh interpreter
and an empty folder, against the simulated cameras.  The examples that show a surprise
print what they show, and the texts the README quotes are the ones the system prints."""
import json
import os
import pickle
import re
import subprocess
import sys

import pytest

from conftest import ROOT, run_python_lines

README = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
BLOCKS = re.findall(r"^```python\n(.*?)^```$", README, re.S | re.M)
SESSIONS = re.findall(r"^```ipython\n(.*?)^```$", README, re.S | re.M)
# The README's prose with its line breaks as spaces: quoted texts run across lines.
PROSE = " ".join(README.split())


def example_env():
    return {k: v for k, v in os.environ.items() if not k.startswith("CORV_SIM_")}


def run_example(code, cwd):
    return subprocess.run([sys.executable, "-c", code], cwd=cwd, env=example_env(), capture_output=True,
                          text=True, timeout=120)


def example_with(text):
    """The one example of the README that holds text."""
    found = [code for code in BLOCKS if text in code]
    assert len(found) == 1, text
    return found[0]


def test_the_readme_has_its_examples():
    assert len(BLOCKS) >= 6


@pytest.mark.parametrize("code", BLOCKS, ids=["example-%d" % (i + 1) for i in range(len(BLOCKS))])
def test_readme_example_runs(code, tmp_path):
    r = run_example(code, tmp_path)
    assert r.returncode == 0, r.stdout[-2000:] + r.stderr[-4000:]
    assert "Traceback" not in r.stderr, r.stderr[-4000:]


NOT_STARTED = "Corvantis: Acquisition has not been started. [-1002]"
STILL_HELD = ("Corvantis: Cameras are still held: clear every camera list and release every camera handle "
              "first. [-1004]")
CLEAR_FRAMES = re.compile(r"^ *traceback\.clear_frames\(sys\.exc_info\(\)\[2\]\).*\n", re.M)


@pytest.mark.parametrize("clears", [True, False], ids=["as-shown", "without-clearing-the-frames"])
def test_the_readme_releases_after_a_camera_method_raised(clears, tmp_path):
    """Released after the try statement, or in a finally clause once the error's frames are
    cleared, the system goes and the caller sees the real error; without clearing them the
    release in the finally clause raises the -1004 error the README quotes, in its place."""
    code = example_with("traceback.clear_frames(")
    if not clears:
        code, n = CLEAR_FRAMES.subn("", code)
        assert n == 1
    r = run_example(code, tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    second = NOT_STARTED if clears else STILL_HELD
    assert r.stdout.splitlines() == ["failed: " + NOT_STARTED, "failed: " + second]
    assert "`%s`" % STILL_HELD.replace("Corvantis: ", "") in PROSE


def test_the_readme_tiff_files_with_and_without_compression(tmp_path):
    """The default TIFF file is LZW-compressed; the one saved with compression NONE is not;
    a plain reader reads both back as the frame."""
    r = run_example(example_with('"plain.tif"'), tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    assert r.stdout.splitlines() == ["lzw.tif tiff_lzw True", "plain.tif raw True"]


def test_the_readme_module_of_ones_own_named_like_the_exceptions_module(tmp_path):
    """A _PyCorv.py of one's own first on sys.path stops the exception from pickling with the
    text the README quotes, and from unpickling in a process that has it; renamed, it pickles."""
    r = run_example(example_with("PICKLE_AN_ERROR"), tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    failed, text = r.stdout.splitlines()
    quoted = "Can't pickle <class '_PyCorv.CorvantisException'>: attribute lookup CorvantisException on _PyCorv failed"
    assert failed == "_pickle.PicklingError: " + quoted and "`%s`" % quoted in PROSE
    assert text.startswith("Corvantis: XML line 1:") and text.endswith("[-2001]")

    import PyCorv
    with pytest.raises(PyCorv.CorvantisException) as info:
        PyCorv.NodeMap().LoadXMLFromString("<RegisterDescription")
    (tmp_path / "_PyCorv.py").write_text("")
    r = subprocess.run([sys.executable, "-c", "import pickle, sys; pickle.loads(sys.stdin.buffer.read())"],
                       cwd=tmp_path, input=pickle.dumps(info.value), capture_output=True, timeout=120)
    said = "Can't get attribute 'CorvantisException' on <module '_PyCorv' "
    assert r.returncode != 0 and said in r.stderr.decode() and "`%s...>`" % said in PROSE


def session_cells(session):
    """The cells of an IPython session as the README shows it: each cell's code and the
    first line it prints (its Out value or its error), or None."""
    cells = []
    for line in session.splitlines():
        m = re.match(r"In \[(\d+)\]: (.*)$", line)
        if m:
            assert int(m.group(1)) == len(cells) + 1, line
            cells.append([m.group(2), None])
        else:
            assert cells and cells[-1][1] is None, line
            cells[-1][1] = line
    return cells


# Runs the cells given on stdin in an IPython shell (execution count from 1, output history
# kept) and writes, per cell, its error or the repr of its value to the file it is given
# (the shell prints to standard output).
RUN_CELLS = """
import json, sys
from IPython.core.interactiveshell import InteractiveShell
shell = InteractiveShell.instance()
said = []
for code in json.load(sys.stdin):
    r = shell.run_cell(code, store_history=True)
    e = r.error_before_exec or r.error_in_exec
    said.append("%s: %s" % (type(e).__name__, e) if e is not None else None if r.result is None else repr(r.result))
with open(sys.argv[1], "w") as f:
    json.dump(said, f)
"""


def test_the_readme_ipython_session(tmp_path):
    """The IPython session runs as the README shows it: the camera a cell showed and the
    one a raising method left in the last traceback hold the system until %xdel and a
    collection after the next error drop them; then the system is released."""
    pytest.importorskip("IPython")
    (session,) = SESSIONS
    cells = session_cells(session)
    env = dict(example_env(), IPYTHONDIR=str(tmp_path / "ipython"))
    r = subprocess.run([sys.executable, "-c", RUN_CELLS, str(tmp_path / "said.json")], cwd=tmp_path, env=env,
                       capture_output=True, text=True, input=json.dumps([code for code, _ in cells]), timeout=120)
    assert r.returncode == 0, r.stdout[-2000:] + r.stderr[-4000:]
    said = json.loads((tmp_path / "said.json").read_text())
    assert len(said) == len(cells)
    for n, ((code, shown), got) in enumerate(zip(cells, said), 1):
        if shown is None:
            assert got is None, (n, code, got)
        elif shown.startswith("Out["):
            assert shown.startswith("Out[%d]: " % n) and got is not None
            assert got.split(" at 0x")[0] == shown[len("Out[%d]: " % n):].split(" at 0x")[0], (n, got)
        else:
            assert got == shown, (n, code, got)
    assert said[-1] is None


def test_the_readme_names_the_picture_the_camera_powers_up_with():
    said = re.findall(r"`TestPattern` chooses what the camera delivers: `(\w+)` \(the power-up setting", README)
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
    """, env=example_env())
    assert said and shown == said * 2
