"""The stand-in SDK's own native unit tests, in PARTS processes that run side by side."""
import os
import re
import subprocess

import pytest

from conftest import BUILD_DIR

PARTS = 6


def run_native(*args):
    exe = os.path.join(BUILD_DIR, "corv_unit_tests")
    env = dict(os.environ)
    if env.get("PYCORV_SANITIZE") == "1":
        # They hold only our own code: under the sanitizers, leaks count as well (off
        # for the interpreter's processes only, tools/check_sanitize.sh).
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=1"
    return subprocess.run([exe, *args], capture_output=True, text=True, timeout=600, env=env)


@pytest.mark.parametrize("part", range(PARTS))
def test_native_unit_tests(part):
    p = run_native("--part=%d/%d" % (part, PARTS))
    assert p.returncode == 0, p.stdout[-3000:] + p.stderr[-5000:]
    passed, failed, registered = map(int, re.search(r"native: (\d+) passed, (\d+) failed, of (\d+)", p.stdout).groups())
    # every PARTS-th test from this part's on: the parts together run each test once
    assert (passed, failed) == (len(range(part, registered, PARTS)), 0), p.stdout


@pytest.mark.parametrize("arg", ["--part=6/6", "--part=1/0", "--part=x", "--part=1/2/3"])
def test_a_part_out_of_range_runs_nothing(arg):
    p = run_native(arg)
    assert p.returncode == 2 and "--part=K/N" in p.stderr and "passed" not in p.stdout, (p.stdout, p.stderr)
