"""Tests that pin their children to cores take them from the cores the run was given:
a container or a CI runner may allow only some cores, none of them core 0, and a
child pinned to a core outside them cannot start.

The run is given the cores of this process but core 0, as a container's CPU set
would: its processes' affinity is set to them, and in every interpreter of the run
(sitecustomize) pinning to a set of cores none of which is among them fails as the
system call does there; a set that holds some of them gets those."""
import os
import subprocess
import sys
import textwrap

import pytest

from conftest import ROOT

# A few cases of each test module whose children pin themselves, one core and two.
PINNING = [
    ("tests/test_lock_order.py", "binning and begin_end"),
    ("tests/test_removal_fork.py", "forks_while_parent_threads_use_the_camera"),
]


CPU_SET = """
import os
_allowed = {int(c) for c in os.environ["CORV_TEST_CPU_SET"].split(",")}
_setaffinity = os.sched_setaffinity
def sched_setaffinity(pid, cpus):
    cpus = set(cpus)
    if not cpus & _allowed:
        raise OSError(22, "Invalid argument: none of the cores %r is in the CPU set" % sorted(cpus))
    _setaffinity(pid, cpus & _allowed)
os.sched_setaffinity = sched_setaffinity
"""


@pytest.mark.parametrize("path, selection", PINNING, ids=[p for p, _ in PINNING])
def test_pinning_tests_pass_on_cores_without_core_0(path, selection, tmp_path):
    mine = os.sched_getaffinity(0)
    if 0 not in mine or len(mine) < 2:
        pytest.skip("needs core 0 and another to leave it out")
    rest = mine - {0}
    (tmp_path / "sitecustomize.py").write_text(CPU_SET)
    env = dict(os.environ, CORV_TEST_CPU_SET=",".join(map(str, sorted(rest))),
               PYTHONPATH=os.pathsep.join(filter(None, [str(tmp_path), os.environ.get("PYTHONPATH")])))
    code = textwrap.dedent("""
        import os, sys, pytest
        os.sched_setaffinity(0, %r)
        sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", "-p", "no:xdist", "-rs", %r, "-k", %r]))
    """) % (rest, path, selection)
    r = subprocess.run([sys.executable, "-c", code], cwd=ROOT, env=env, capture_output=True, text=True, timeout=900)
    assert r.returncode == 0, (r.stdout[-4000:], r.stderr[-3000:])
    # every case ran or was skipped for want of cores, none for another reason
    summary = r.stdout.strip().splitlines()[-1]
    skipped = [line for line in r.stdout.splitlines() if line.startswith("SKIPPED")]
    assert all("needs 2 cores" in line or "sanitizer" in line for line in skipped), skipped
    assert " passed" in summary or os.environ.get("PYCORV_SANITIZE") == "1", summary
