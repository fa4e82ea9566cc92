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
    code = example_with("def first_frame(")
    if not clears:
        code, n = CLEAR_FRAMES.subn("", code)
        assert n == 1
    r = run_example(code, tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    second = NOT_STARTED if clears else STILL_HELD
    assert r.stdout.splitlines() == ["failed: " + NOT_STARTED, "failed: " + second]
    assert "`%s`" % STILL_HELD.replace("Corvantis: ", "") in PROSE


def without(code, line):
    """The example less its one line that holds line."""
    lines = code.split("\n")
    kept = [text for text in lines if line not in text]
    assert len(kept) == len(lines) - 1, line
    return "\n".join(kept)


BODY = "    print(cam.DeviceModelName.GetValue())"


@pytest.mark.parametrize("body_raises", [False, True], ids=["block-went-well", "block-raised"])
def test_the_readme_context_manager_that_yields_the_camera_fails(body_raises, tmp_path):
    """The with statement's name holds the camera when the manager releases the system: the
    release fails although the block went well, and takes the place of the block's own error."""
    code = example_with("# DON'T: the with statement's name keeps the camera")
    if body_raises:
        assert code.count(BODY) == 1
        code = code.replace(BODY, "    cam.GetNextImage(1000)")
    r = run_example(code, tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    assert r.stdout.splitlines() == ([] if body_raises else ["CV-SIM-M13"]) + ["failed: " + STILL_HELD]


@pytest.mark.parametrize("clears", [True, False], ids=["as-shown", "without-clearing-the-frames"])
def test_the_readme_context_manager_that_works(clears, tmp_path):
    """The manager that yields a holder releases the system after a block that went well and after
    one a camera method raised in, which the caller sees; the frames' clearing is what the second needs."""
    code = example_with("class Opened:")
    if not clears:
        code = without(code, "traceback.clear_frames(")
    r = run_example(code, tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    assert r.stdout.splitlines() == ["CV-SIM-M13", "failed: " + (NOT_STARTED if clears else STILL_HELD)]


@pytest.mark.parametrize("left_out", [None, "traceback.clear_frames(e.__traceback__)",
                                      "traceback.clear_frames(error.__traceback__)"],
                         ids=["as-shown", "kept-exception-not-cleared", "futures-not-cleared"])
def test_the_readme_kept_exceptions_and_futures(left_out, tmp_path):
    """A kept exception and a future that raised hold the camera through the exception's frames:
    with them cleared the system is released; with either left as it is, the release fails."""
    code = example_with("ThreadPoolExecutor")
    if left_out:
        code = without(code, left_out)
    r = run_example(code, tmp_path)
    if left_out:
        assert r.returncode != 0 and r.stderr.rstrip().endswith("CorvantisException: " + STILL_HELD), r.stderr
    else:
        assert r.returncode == 0, r.stderr[-4000:]
        assert r.stdout.splitlines() == ["failed: " + NOT_STARTED] * 3


# A handler that fails on every frame at 200 frames a second, and a hook that holds its first
# report until 600 failures came, then takes 50 ms a report: the list of waiting reports fills,
# and the program exits while it is full.
FAILING_FAST = """
import sys, time
import PyCorv

deadline = time.monotonic() + 60


def hook(args):
    while Fails.calls < 600 and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.05)


sys.unraisablehook = hook


class Fails(PyCorv.ImageEventHandler):
    calls = 0

    def OnImageEvent(self, image):
        image.Release()
        Fails.calls += 1
        raise LookupError("frame")


system = PyCorv.System.GetInstance()
cameras = system.GetCameras()
cam = cameras.GetByIndex(0)
cam.Init()
cam.AcquisitionFrameRate.SetValue(200.0)
handler = Fails()
cam.RegisterEventHandler(handler)
cam.BeginAcquisition()
while Fails.calls < 600 and time.monotonic() < deadline:
    time.sleep(0.01)
assert Fails.calls >= 600
"""


def test_the_readme_failure_report_lines(tmp_path):
    """The two lines the README quotes for failures that were not reported are the ones said."""
    quoted = re.findall(r"^    (PyCorv: .*)$", README, re.M)
    assert len(quoted) == 2 and "256 reports were waiting already" in quoted[0], quoted
    forms = [re.compile("^%s$" % re.escape(line).replace("<n>", r"[1-9]\d*").replace("<Class\\.Method>",
                                                                                       r"Fails\.OnImageEvent"),
                        re.M) for line in quoted]
    r = run_example(FAILING_FAST, tmp_path)
    assert r.returncode == 0, r.stderr[-4000:]
    for form in forms:
        assert form.search(r.stderr), (form.pattern, r.stderr[-2000:])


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


# Runs the steps given on stdin in an IPython shell with the garbage collector off: a cell's
# code (its error, or the repr of its value) or a tab completion at the end of a text (whether
# it offered any), and writes what each gave to the file it is given.
RUN_STEPS = """
import gc, json, sys
from IPython.core.completer import provisionalcompleter
from IPython.core.interactiveshell import InteractiveShell
gc.disable()
shell = InteractiveShell.instance()
said = []
for kind, text in json.load(sys.stdin):
    if kind == "complete":
        with provisionalcompleter():
            said.append("completed" if list(shell.Completer.completions(text, len(text))) else "nothing")
        continue
    r = shell.run_cell(text, store_history=True)
    e = r.error_before_exec or r.error_in_exec
    said.append("%s: %s" % (type(e).__name__, e) if e is not None else None if r.result is None else repr(r.result))
with open(sys.argv[1], "w") as f:
    json.dump(said, f)
"""

HELD = "CorvantisException: " + STILL_HELD
OPEN = [("cell", "import gc, PyCorv", None),
        ("cell", "system = PyCorv.System.GetInstance(); cameras = system.GetCameras(); "
                 "cam = cameras.GetByIndex(0); cam.Init()", None)]
SHOWN = ("cell", "cam", "<PyCorv.PyCorv.CameraPtr")  # (cell 3: _3)
DROPPED = [("cell", "cam.DeInit(); cameras.Clear()", None), ("cell", "del cam", None)]
# (steps after the camera was opened: what each gives, or how its repr starts)
IPYTHON_CASES = {
    "completion-jedi": [("complete", "cam.GetN", "completed"), ("cell", "cam.DeInit(); cameras.Clear()", None),
                        ("cell", "%xdel cam", None), ("cell", "system.ReleaseInstance()", HELD),
                        ("cell", "gc.collect(); system.ReleaseInstance()", None)],
    "completion-plain": [("cell", "%config IPCompleter.use_jedi = False", None),
                         ("complete", "cam.GetN", "completed"), ("cell", "cam.DeInit(); cameras.Clear()", None),
                         ("cell", "%xdel cam", None), ("cell", "system.ReleaseInstance()", None)],
    "shown-then-xdel": [SHOWN] + DROPPED + [("cell", "%xdel _3", None), ("cell", "system.ReleaseInstance()", None)],
    "reset-out-among-the-last-three": [SHOWN] + DROPPED + [
        ("cell", "%reset -f out", None), ("cell", "1", "1"), ("cell", "2", "2"), ("cell", "_", "''"),
        ("cell", "system.ReleaseInstance()", HELD), ("cell", "%reset -f", None),
        ("cell", "import PyCorv; PyCorv.System.GetInstance().ReleaseInstance()", None)],
    "reset-out-three-values-later": [SHOWN, ("cell", "1", "1"), ("cell", "2", "2"), ("cell", "3", "3")] + DROPPED + [
        ("cell", "%reset -f out", None), ("cell", "system.ReleaseInstance()", None)],
}


@pytest.mark.parametrize("case", list(IPYTHON_CASES))
def test_the_readme_ipython_notes(case, tmp_path):
    """What the README says of IPython: jedi's completion holds the camera until a collection
    (the plain completer does not); a shown camera goes with %xdel; %reset -f out leaves it in
    the hidden _ while it is one of the last three values shown (and _ stops following the
    outputs), until %reset -f."""
    pytest.importorskip("IPython")
    for said in ("`%xdel cam`, not `del cam` (after `del cam`, `%xdel _3`)", "Not with `%reset -f out`",
                 "one of the last three values shown, it leaves the camera in IPython's hidden `_`",
                 "until `%reset -f`", "Tab completion on it", "jedi", "`gc.collect()` before the release frees it",
                 "`%config IPCompleter.use_jedi = False`"):
        assert said in PROSE, said
    steps = OPEN + IPYTHON_CASES[case]
    env = dict(example_env(), IPYTHONDIR=str(tmp_path / "ipython"))
    r = subprocess.run([sys.executable, "-c", RUN_STEPS, str(tmp_path / "said.json")], cwd=tmp_path, env=env,
                       capture_output=True, text=True, input=json.dumps([step[:2] for step in steps]), timeout=120)
    assert r.returncode == 0, r.stdout[-2000:] + r.stderr[-4000:]
    said = json.loads((tmp_path / "said.json").read_text())
    for (kind, text, expected), got in zip(steps, said, strict=True):
        if expected is not None and expected.startswith("<"):
            assert got is not None and got.startswith(expected), (text, got)
        else:
            assert got == expected, (text, got)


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
