"""The build's warning check (tools/build_step.py): which lines are warnings, and how a
step runs in CI (output passed through and kept, a warning fails the step) and
elsewhere (run as it is, never failed for a warning)."""
import importlib.util
import os
import subprocess
import sys

import pytest

from conftest import ROOT

STEP = os.path.join(ROOT, "tools", "build_step.py")

_spec = importlib.util.spec_from_file_location("build_step", STEP)
build_step = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(build_step)

ESC = "\x1b[01m\x1b[K"
END = "\x1b[m\x1b[K"


@pytest.mark.parametrize("line, warning", [
    # the compiler, the linker, make
    ("/src/include/EventHandler.h:36:9: warning: type qualifiers ignored on function return type [-Wignored-qualifiers]", True),
    ("src/x.cpp:12: warning: no column", True),
    ("cc1plus: warning: command-line option '-Wfoo' is valid for C only", True),
    ("/usr/bin/ld: warning: libfoo.so.1, needed by libbar.so, not found", True),
    ("gmake[3]: warning: jobserver unavailable: using -j1.", True),
    ("warning: argument unused during compilation: '-pie'", True),
    (ESC + "/src/a.cpp:3:4:" + END + " \x1b[01;35m\x1b[Kwarning: " + END + "unused variable", True),
    # SWIG
    ("/src/include/ImagePtr.h:26: Warning 509: Overloaded method Corvantis::ImagePtr::ImagePtr(long const) effectively ignored,", True),
    ("/src/PyCorv.i:EOF: Warning 302: Identifier redefined", True),
    ("Warning 120: -py3 is deprecated", True),
    # CMake
    ("CMake Warning (author) at CMakeLists.txt:370 (install):", True),
    ("CMake Warning (dev) at CMakeLists.txt:1 (project):", True),
    ("CMake Warning:", True),
    ("CMake Deprecation Warning at CMakeLists.txt:1 (cmake_minimum_required):", True),
    # names and texts that only contain the word
    ("[ 45%] Building CXX object CMakeFiles/corv_unit_tests.dir/tests/cpp/test_warning.cpp.o", False),
    ("[ 46%] Building CXX object CMakeFiles/t.dir/warning: odd.cpp.o", False),
    ("tests/test_warnings.py::test_no_warning PASSED", False),
    ("In file included from /src/include/warning.h:3,", False),
    ("   36 |   puts(\"a: warning: b\");", False),
    ("/src/a.cpp:1:2: note: in expansion of macro 'X: warning: '", False),
    ("-- Looking for warning.h - found", False),
    ("WARNING: Location 'file:///opt/simple/pytest/' is ignored: it is neither a file nor a directory.", False),
    ("postprocess: _sim: 145 functions", False),
    ("   ... still compiling the warning wrapper (PyCorv_wrap_main.cxx) (30 s)", False),
    ("Warnings are listed below", False),
])
def test_warning_lines(line, warning):
    assert build_step.is_warning(line + "\n") is warning


# A build step that writes `out` to its output and `err` to its errors, then ends
# with `rc`.
STEP_CODE = "import sys; sys.stdout.write(%r); sys.stdout.flush(); sys.stderr.write(%r); sys.exit(%d)"


def run_step(tmp_path, out, err, rc=0, ci=True, code=None):
    env = dict(os.environ)
    env.pop("CI", None)
    if ci:
        env["CI"] = "true"
    log = tmp_path / "logs" / "build"
    r = subprocess.run([sys.executable, STEP, "--log", str(log), "--",
                        sys.executable, "-c", code or STEP_CODE % (out, err, rc)],
                       capture_output=True, text=True, env=env, timeout=120)
    return r, log


WARNED = "/src/x.cpp:1:2: warning: unused variable 'n'\n"
NAMED = "[ 50%] Building CXX object CMakeFiles/t.dir/tests/cpp/test_warning.cpp.o\n"


@pytest.mark.parametrize("out, err, rc, ci, want_rc, flagged", [
    # outside CI: run as it is, whatever it prints
    (NAMED, WARNED, 0, False, 0, False),
    (NAMED, WARNED, 3, False, 3, False),
    # in CI: a warning (on either stream) fails a step that succeeded ...
    (NAMED, WARNED, 0, True, 1, True),
    (WARNED, "", 0, True, 1, True),
    # ... a step that failed keeps its own status ...
    (NAMED, WARNED, 3, True, 3, False),
    # ... and a name with the word in it is no warning
    (NAMED, "", 0, True, 0, False),
])
def test_step(tmp_path, out, err, rc, ci, want_rc, flagged):
    r, log = run_step(tmp_path, out, err, rc, ci)
    assert r.returncode == want_rc
    # the step's own output reaches the same streams unchanged; a failed check adds
    # its report after the step's errors
    assert r.stdout == out
    assert r.stderr.startswith(err)
    report = r.stderr[len(err):]
    if flagged:
        assert report.startswith("build: 1 warning line(s)")
        assert WARNED.strip() in report
    else:
        assert report == ""
    if ci:
        assert (log.parent / "build.out").read_text() == out
        assert (log.parent / "build.err").read_text() == err
    else:
        assert not log.parent.exists()


def test_step_with_much_output_on_both_streams(tmp_path):
    # more than a pipe holds on each stream, written by turns: both are drained as
    # they come, so the step never blocks on one while the other is read
    code = ("import sys\n"
            "for i in range(40000):\n"
            "    sys.stdout.write('[ 50%%] Building CXX object a%d.o\\n' % i)\n"
            "    sys.stderr.write('In file included from /src/h%d.h:1,\\n' % i)\n")
    out = "".join("[ 50%%] Building CXX object a%d.o\n" % i for i in range(40000))
    err = "".join("In file included from /src/h%d.h:1,\n" % i for i in range(40000))
    r, log = run_step(tmp_path, out, err, code=code)
    assert r.returncode == 0
    assert r.stdout == out and r.stderr == err
    assert (log.parent / "build.out").read_text() == out
    assert (log.parent / "build.err").read_text() == err


def test_check_of_written_logs(tmp_path):
    log = tmp_path / "build.log"
    log.write_text(NAMED + WARNED + "CMake Warning (dev) at CMakeLists.txt:3 (foo):\n")
    r = subprocess.run([sys.executable, STEP, "--check", str(log)], capture_output=True, text=True, timeout=60)
    assert r.returncode == 1
    assert r.stdout.splitlines() == [WARNED.strip(), "CMake Warning (dev) at CMakeLists.txt:3 (foo):"]
    log.write_text(NAMED)
    r = subprocess.run([sys.executable, STEP, "--check", str(log)], capture_output=True, text=True, timeout=60)
    assert (r.returncode, r.stdout) == (0, "")
