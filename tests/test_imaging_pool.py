"""The SDK's imaging worker threads: asleep when there is nothing to do, the same
results when several threads convert at once, on one core, on two and on all, with
busy processes beside them."""
import contextlib
import os

import pytest

from conftest import CHILD_WAIT_UNTIL, busy_beside, run_python_lines


def core_sets():
    cpus = sorted(os.sched_getaffinity(0))
    sets = [cpus[:1], cpus[:2], cpus]
    return [s for i, s in enumerate(sets) if s not in sets[:i]]


def test_workers_sleep_after_a_burst_and_wake_for_the_next():
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) < 2:
        pytest.skip("one processor: there are no workers")
    lines = run_python_lines(CHILD_WAIT_UNTIL + """
import os, time
import numpy as np
from PyCorv import _PyCorv as m, _sim as sim
os.sched_setaffinity(0, %r)
img = m.Image_Create(2448, 2048, 0, 0, 4, np.random.default_rng(3).integers(0, 256, 2448 * 2048, dtype=np.uint8))
sim.SetImagingBandRows(4294967295)
ref = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, 63, 6)).tobytes()
sim.SetImagingBandRows(0)
before = set(os.listdir("/proc/self/task"))  # the interpreter's and NumPy's threads
def workers():
    return [t for t in os.listdir("/proc/self/task") if t not in before]
def states():
    out = []
    for t in workers():
        with open("/proc/self/task/%%s/stat" %% t) as f:
            out.append(f.read().rsplit(")", 1)[1].split()[0])
    return out
for burst in range(3):
    for _ in range(5):
        got = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, 63, 6)).tobytes()
        assert got == ref, burst
    assert len(workers()) == sim.ImagingThreads() - 1, (len(workers()), sim.ImagingThreads())
    # a little after the last job every worker sleeps, and stays asleep
    assert wait_until(lambda: all(s == "S" for s in states())), states()
    t0, c0 = time.monotonic(), time.process_time()
    while time.monotonic() - t0 < 0.5:
        time.sleep(0.05)
    print("%%.4f" %% ((time.process_time() - c0) / (time.monotonic() - t0)))
""" % (set(cpus[:4]),), timeout=180)
    # CPU time of the whole process per second while it waits: none of a worker's spinning
    assert len(lines) == 3
    for line in lines:
        assert float(line) < 0.05, lines


CONCURRENT = """
import os, sys, threading
import numpy as np
from PyCorv import _PyCorv as m, _sim as sim
os.sched_setaffinity(0, {cpus})
rng = np.random.default_rng(7)
jobs = []
for w, h, pf, to, alg in [(2448, 2048, 4, 63, 6), (640, 480, 63, 27, 0), (1280, 1024, 63, 0, 0), (640, 480, 0, 63, 0),
                          (333, 1001, 4, 63, 10)]:
    img = m.Image_Create(w, h, 0, 0, pf, rng.integers(0, 256, w * h * 3, dtype=np.uint8))
    sim.SetImagingBandRows(4294967295)
    ref = m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, to, alg)).tobytes()
    sim.SetImagingBandRows(0)
    jobs.append((img, to, alg, ref))
bad = []
start = threading.Barrier(len(jobs))
def run(job, bands):
    img, to, alg, ref = job
    sim.SetImagingBandRows(bands)
    start.wait()
    for i in range({rounds}):
        if m._SWIG_ImgPtr_GetData(m._SWIG_ImgPtr_Convert(img, to, alg)).tobytes() != ref:
            bad.append((to, alg, i))
threads = [threading.Thread(target=run, args=(job, (0, 0, 0, 7, 1)[i])) for i, job in enumerate(jobs)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(len(bad), sim.ImagingThreads())
"""


@pytest.mark.parametrize("cpus", core_sets(), ids=lambda c: "%d cores" % len(c))
def test_threads_converting_at_once_get_the_results_of_one_thread(cpus):
    # on the cores alone, then with as many busy processes beside them
    for load in (False, True):
        with busy_beside(cpus) if load else contextlib.nullcontext():
            lines = run_python_lines(CONCURRENT.format(cpus=set(cpus), rounds=12), timeout=240)
        assert lines == ["0 %d" % len(cpus)], (load, lines)
