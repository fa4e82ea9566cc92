"""tools/run_tests.sh, which make test runs: the side-by-side tests, the work given to
run beside them (BESIDE), then the serial tests, never beside that work."""
import os
import re
import subprocess
import sys
import textwrap

import pytest

from conftest import ROOT

# (beside command, side-by-side tests' status, expected status, whether the beside work ran)
CASES = {
    "nothing beside": ("", 0, 0, False),
    "work beside": ("sleep 0.5; touch {marker}", 0, 0, True),
    "failing work beside": ("sleep 0.5; touch {marker}; exit 3", 0, 1, True),
    "failing tests": ("touch {marker}", 1, 1, True),
}


@pytest.mark.parametrize("case", list(CASES))
def test_serial_tests_wait_for_the_work_beside(tmp_path, case):
    beside, tests_status, expected, ran = CASES[case]
    marker, log = tmp_path / "beside-done", tmp_path / "runs"
    # an interpreter that notes each pytest run and whether the work beside had ended
    py = tmp_path / "python"
    py.write_text(textwrap.dedent(f"""\
        #!/bin/sh
        case "$*" in
            *"not serial"*) echo "side-by-side" >> {log}; exit {tests_status} ;;
            *) if [ -e {marker} ]; then echo "serial after" >> {log}; else echo "serial before" >> {log}; fi ;;
        esac
        """))
    py.chmod(0o755)
    env = dict(os.environ, PY=str(py), TEST_WORKERS="2", BESIDE=beside.format(marker=marker), JOIN="",
               PYCORV_BUILD_DIR=str(tmp_path))
    p = subprocess.run(["bash", os.path.join(ROOT, "tools", "run_tests.sh")], env=env, capture_output=True,
                       text=True, timeout=60)
    assert (p.returncode != 0) == bool(expected), p.stdout + p.stderr
    assert log.read_text().split("\n")[:-1] == ["side-by-side", "serial after" if ran else "serial before"]
    if "exit 3" in beside:
        assert "failed beside the tests (3)" in p.stdout


# (the join command, whether the run then fails)
JOINS = {
    "join": ("echo join >> {log}", False),
    "failing join": ("echo join >> {log}; exit 4", True),
}


@pytest.mark.parametrize("case", list(JOINS))
def test_the_join_runs_between_the_side_by_side_and_the_serial_tests(tmp_path, case):
    join, fails = JOINS[case]
    log = tmp_path / "runs"
    py = tmp_path / "python"
    py.write_text(textwrap.dedent(f"""\
        #!/bin/sh
        case "$*" in
            *"not serial"*) echo "side-by-side" >> {log} ;;
            *) echo "serial" >> {log} ;;
        esac
        """))
    py.chmod(0o755)
    env = dict(os.environ, PY=str(py), TEST_WORKERS="2", BESIDE="", JOIN=join.format(log=log),
               PYCORV_BUILD_DIR=str(tmp_path))
    p = subprocess.run(["bash", os.path.join(ROOT, "tools", "run_tests.sh")], env=env, capture_output=True,
                       text=True, timeout=60)
    assert (p.returncode != 0) == fails, p.stdout + p.stderr
    assert log.read_text().split() == ["side-by-side", "join", "serial"]


def test_two_runs_given_one_claims_folder_run_each_test_once(tmp_path):
    # (the way make test's processes join the sanitizer build's suite in .ci/run)
    claims = tmp_path / "claims"
    claims.mkdir()
    tests = [os.path.join(ROOT, "tests", name) for name in ("test_gcstring.py", "test_file_rows.py")]
    collected = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "--collect-only",
                                *tests], cwd=ROOT, capture_output=True, text=True, timeout=300).stdout
    collected = sorted(line for line in collected.splitlines() if "::" in line)
    runs = [subprocess.Popen([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "-n", "2", "-rA",
                              "--claims=%s" % claims, *tests], cwd=ROOT, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True) for _ in range(2)]
    outs = [r.communicate(timeout=600)[0] for r in runs]
    assert [r.returncode for r in runs] == [0, 0], outs
    # every test passed or was skipped in one of the two, none in both
    passed = [line.split(" ", 1)[1] for out in outs for line in out.splitlines() if line.startswith("PASSED ")]
    skipped = sum(int(n) for out in outs for n in re.findall(r"(\d+) skipped", out.strip().splitlines()[-1]))
    assert len(collected) > 100 and len(set(passed)) == len(passed), outs
    assert set(passed) <= set(collected) and len(passed) + skipped == len(collected), outs
    assert len(os.listdir(claims)) == len(collected)


def test_each_part_is_announced(tmp_path):
    py = tmp_path / "python"
    py.write_text("#!/bin/sh\nexit 0\n")
    py.chmod(0o755)
    env = dict(os.environ, PY=str(py), TEST_WORKERS="3", BESIDE="", JOIN="", PYCORV_BUILD_DIR=str(tmp_path))
    p = subprocess.run(["bash", os.path.join(ROOT, "tools", "run_tests.sh")], env=env, capture_output=True,
                       text=True, timeout=60)
    assert p.returncode == 0, p.stdout + p.stderr
    said = [line.split(" ", 2)[2] for line in p.stdout.splitlines()]
    assert said == ["the tests side by side in 3 processes",
                    "the serial tests, one at a time with nothing beside them"]


# A run of three tests, one of which waits (for a file, 60 s at most) until the run's
# progress line has been read.
SUITE = {
    "test_quick.py": "def test_one():\n    pass\n\n\ndef test_two():\n    pass\n",
    "test_slow.py": textwrap.dedent("""\
        import os
        import time


        def test_waits():
            print("the test's own output, captured")
            deadline = time.monotonic() + 60
            while not os.path.exists("go") and time.monotonic() < deadline:
                time.sleep(0.05)
            assert os.path.exists("go")
        """),
}
PROGRESS = re.compile(r"^test: \d\d:\d\d:\d\d (\d) of 3 ended; running: test_slow\.py::test_waits \((\d+) s\)$")


@pytest.mark.parametrize("workers", [[], ["-n", "2"]], ids=["one-process", "side-by-side"])
def test_a_line_names_the_test_that_runs_long(tmp_path, workers):
    """While no test ends for PROGRESS_SECONDS, a line names the one running, also while its
    output is captured; pytest's own lines, its closing line the last, stay as they are."""
    for name, text in SUITE.items():
        (tmp_path / name).write_text(text)
    # (the run loads nothing of the module: under the sanitizer build, without its runtime)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTEST_ADDOPTS", "LD_PRELOAD", "PYTHONMALLOC")}
    env["PROGRESS_SECONDS"] = "1"
    p = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "run_pytest.py"), "-q", "-p",
                          "no:cacheprovider", *workers], cwd=tmp_path, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    lines = []
    try:
        for line in p.stdout:
            lines.append(line.rstrip("\n"))
            if PROGRESS.match(lines[-1]):
                (tmp_path / "go").touch()
        p.wait(60)
    finally:
        p.kill()
    out = "\n".join(lines)
    assert p.returncode == 0, out
    said = [PROGRESS.match(line) for line in lines if line.startswith("test: ")]
    assert said and all(said), out
    assert all(m.group(1) == "2" or workers for m in said), out  # (one process: in file order)
    assert "captured" not in out
    assert re.fullmatch(r"3 passed in [\d.]+s", lines[-1]), out


def test_the_readme_shows_the_line_as_it_is_said():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    shown = re.findall(r"`(test: \d\d:\d\d:\d\d \d+ of \d+ ended; running: .*?)`", readme)
    assert len(shown) == 1 and re.fullmatch(PROGRESS.pattern.replace(r"(\d) of 3", r"(\d+) of \d+")
                                            .replace(r"test_slow\.py::test_waits", r"\w+\.py::\w+")
                                            .replace(r"\((\d+) s\)", r"\((\d+) (s|min)\)"), shown[0]), shown
