import contextlib
import hashlib
import itertools
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# pytest keeps its rewriting of the test modules (for their assertions) in
# tests/__pycache__, but only where the interpreter may write bytecode: a run starts
# many pytest processes (make test's, the sanitizer build's suite and the processes
# that join it), and with PYTHONDONTWRITEBYTECODE set each would rewrite every module
# again (about 5 s of processor time a process, 11 s under the sanitizers).  The
# setting stays as it was for the interpreters the tests start.
sys.dont_write_bytecode = False

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A suite started in the background of a shell (a command ending in "&", as CI runs a
# part beside another) inherits Ctrl-C ignored, and so would every child interpreter a
# test starts: Python then installs no handler of its own, and the tests of what Ctrl-C
# does would see nothing.  The children get the default disposition, as from a terminal.
if signal.getsignal(signal.SIGINT) is signal.SIG_IGN:
    signal.signal(signal.SIGINT, signal.default_int_handler)
BUILD_DIR = os.environ.get("PYCORV_BUILD_DIR", os.path.join(ROOT, "build"))


@pytest.fixture(scope="session")
def corv():
    from PyCorv import _PyCorv

    return _PyCorv


@pytest.fixture(scope="session")
def simext():
    """The test-control extension module (flat functions)."""
    from PyCorv import _sim

    return _sim


@pytest.fixture(scope="session")
def simpy():
    """The test-control module's proxy classes."""
    from PyCorv import sim

    return sim


# The sanitizer build's runtime (GCC's libasan) does not take its allocator's locks
# around a fork: a child forked while another thread is inside that allocator's slow
# path waits for ever on the lock at its first allocation of that size.  Tests that
# fork many times while parent threads allocate without pause (streaming, converting,
# delivering to Python) cannot pass reliably there; they run in the normal build, where
# the C library's allocator is fork-safe.
FORKS_BESIDE_ALLOCATING_THREADS = pytest.mark.skipif(
    os.environ.get("PYCORV_SANITIZE") == "1",
    reason="the sanitizer runtime's allocator is not safe across fork while other threads allocate")


@contextlib.contextmanager
def busy_beside(cpus):
    """One CPU-bound process per core in cpus, pinned to them, for the length of the block."""
    code = "import os; os.sched_setaffinity(0, %r)\nwhile True: pass" % (set(cpus),)
    procs = [subprocess.Popen([sys.executable, "-c", code]) for _ in cpus]
    try:
        yield
    finally:
        for p in procs:
            p.kill()
        for p in procs:
            p.wait()


class Turns:
    """An object whose attribute "this" yields the given objects in turn (the last one
    from then on) and counts the look-ups; it keeps every object alive."""

    def __init__(self, *objects):
        self.objects = objects
        self.lookups = 0

    @property
    def this(self):
        obj = self.objects[min(self.lookups, len(self.objects) - 1)]
        self.lookups += 1
        return obj


def idlest_cores(n):
    """The n cores this process may use that other work left idlest over a short look."""
    def idle():
        with open("/proc/stat") as f:
            return {int(name[3:]): int(v[3]) for name, *v in (line.split() for line in f) if name[3:].isdigit()}
    before = idle()
    time.sleep(0.2)
    after = idle()
    mine = os.sched_getaffinity(0)
    return sorted(sorted(mine, key=lambda c: before.get(c, 0) - after.get(c, 0))[:n])


def own_cores(n):
    """A set of n cores for a child to pin itself to: the idlest of those this process may
    use (a container or a CI runner may allow no core 0).  Skips the test when there are
    fewer than n."""
    if len(os.sched_getaffinity(0)) < n:
        pytest.skip("needs %d cores" % n)
    return set(idlest_cores(n))


def run_python(code, timeout=120, env=None):
    """Runs code in a fresh interpreter; returns the CompletedProcess."""
    return subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=timeout,
        env=env,
    )


def run_python_lines(code, timeout=120, env=None):
    """Runs code in a fresh interpreter, which must end as a script that raised nothing;
    returns the lines it printed."""
    p = run_python(code, timeout=timeout, env=env)
    assert p.returncode == 0, (p.returncode, p.stdout[-2000:], p.stderr[-3000:])
    return p.stdout.split("\n")[:-1]


def growth_env():
    """Environment of a child that measures how much it grows. Under the memory checker,
    freed memory is held aside for a while, and every distinct allocation stack is kept for
    good; the checker's unwinder walks the interpreter's frames without frame pointers, so
    nearly every stack it takes is new. Neither is growth of ours: both are turned off."""
    return dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=0:malloc_context_size=2")


# Waiting for another thread to reach a state it must reach: the condition is looked at
# until it holds, for far longer than that takes on a busy machine, so only a fault runs
# out of time.  Child-interpreter code takes the same text.
CHILD_WAIT_UNTIL = """
def wait_until(cond, timeout=60.0):
    \"\"\"Waits until cond() holds; False when it still does not after timeout seconds.\"\"\"
    import time
    end = time.monotonic() + timeout
    while not cond():
        if time.monotonic() > end:
            return False
        time.sleep(0.002)
    return True
"""
exec(CHILD_WAIT_UNTIL)


# For child-interpreter code (E the SDK's exception class): what a call gives, as
# "returned <repr>", "E<SDK error code>" or the exception's type name.
CHILD_CALL_RESULT = """
def outcome(call):
    try:
        return "returned %r" % (call(),)
    except E as e:
        return "E%d" % e.errorcode
    except Exception as e:
        return type(e).__name__
"""

# For child-interpreter code (PyCorv and sim, the test-control module, imported): the
# handle of a logging event that a handler kept past its call, and what take (when
# given) made of it inside the call.
CHILD_KEPT_LOG_EVENT = """
def kept_log_event(take=None):
    kept = []
    class Keeps(PyCorv.LoggingEventHandler):
        def OnLogEvent(self, event):
            kept.append((event, take(event) if take else None))
    system = PyCorv.System.GetInstance()
    keeps = Keeps()
    system.RegisterLoggingEventHandler(keeps)
    sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "logged")
    sim.FlushEvents()
    system.UnregisterLoggingEventHandler(keeps)
    return kept[0]
"""

# For child-interpreter code: what a call ends with, as the SDK error code,
# the exception's type name or "no error".
CHILD_OUTCOME = """
def outcome(fn, *args):
    try:
        fn(*args)
    except E:
        return E.errorcode
    except Exception as e:
        return type(e).__name__
    return "no error"
"""


def set_features(cam, **values):
    """Writes features of an initialised camera through its node map, as text."""
    from PyCorv import _PyCorv as m, _sim as sim

    nodemap = m._SWIG_CamPtr_GetNodeMap(cam)
    for name, value in values.items():
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, name)), str(value))


def stream_settled(cam):
    """After AcquisitionStop: true when the camera's thread is done with the frames
    exposed before the stop (it may still start one after the stop returns) and the
    stream fills no buffer: every buffer is free, waiting or held by the application.
    Once the stream has settled, no more frames come."""
    from PyCorv import _PyCorv as m, _sim as sim

    nodemap = m._SWIG_CamPtr_GetTLStreamNodeMap(cam)
    count = lambda name: m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(nodemap, name)))
    return sim.CameraStoppedAndIdle(cam) and (
        count("StreamInputBufferCount") + count("StreamOutputBufferCount") +
        m._SWIG_CamPtr_GetNumImagesInUse(cam) == count("StreamAnnouncedBufferCount"))


@contextlib.contextmanager
def first_camera(system, **features):
    """The system's first camera, initialised and set up with the given features;
    acquisition is ended and the camera de-initialised on the way out."""
    from PyCorv import _PyCorv as m

    cams = m._SWIG_SysPtr_GetCameras(system)
    cam = m.CameraList_GetByIndex(cams, 0)
    m.CameraList_Clear(cams)
    m._SWIG_CamPtr_Init(cam)
    try:
        set_features(cam, **features)
        yield cam
    finally:
        if m._SWIG_CamPtr_IsStreaming(cam):
            m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)


@contextlib.contextmanager
def imaging(simext, direct=True, bands=0):
    """Conversions of this thread on the direct kernels or the generic path, in bands of `bands` rows."""
    simext.SetDirectKernels(direct)
    simext.SetImagingBandRows(bands)
    try:
        yield
    finally:
        simext.SetDirectKernels(True)
        simext.SetImagingBandRows(0)


# Tests that measure time, or need the cores they pin to for themselves, run alone,
# after the rest has run side by side in several processes (`make test`: pytest -m
# "not serial" -n ..., then pytest -m serial): a test beside them would take the cores
# they pin to or the time they measure.  A whole module, or the named tests of one.
# (Races run for a set time on one core and on two, test_lock_order and
# test_teardown_races, run side by side: work beside them only switches their threads
# out more often, which is what pinning them is for.  So does test_events' unregistering
# at once after DeInit, on one core a busy loop shares: its check is exact, not timed.)
SERIAL = {
    "test_core_choice.py": None,
    "test_event_order.py": None,
    # (Ctrl-C ends a wait within a second: timed)
    "test_event_waits.py": {"test_ctrl_c_ends_the_wait_of_unregistering",
                            "test_ctrl_c_ends_the_wait_of_end_of_acquisition"},
    "test_fork_callbacks.py": None,
    # (four cameras at 100 frames a second against a hook of 20 ms, timed; an exit's second
    # of reporting, timed from the child's last line to its end, which beside the
    # sanitizer build's suite on two busy cores also takes the seconds the child waits
    # for a processor; the one that measures only the process's memory runs beside the
    # others)
    "test_handler_errors.py": {"test_overload_loses_no_frame_and_the_system_releases_at_once",
                               "test_overload_of_failures_that_carry_their_images",
                               "test_an_arrival_during_an_overload_comes_within_a_second",
                               "test_unreported_failures_are_counted_within_seconds_while_they_go_on",
                               "test_exit_spends_about_a_second_on_waiting_reports"},
    # (a process's own CPU time per second while its workers wait: timed; the threads that
    # convert at once compare whole results, and run side by side as the races do)
    "test_imaging_pool.py": {"test_workers_sleep_after_a_burst_and_wake_for_the_next"},
    "test_removal_fork.py": {"test_forks_while_parent_threads_use_the_camera"},
    # (most of its tests take frame 0 of a fresh acquisition at 200 frames a second: a
    # host too busy to render it in time counts it lost, as a camera would)
    "test_sim_camera.py": None,
    "test_sim_clock.py": None,
    "test_sim_formats.py": None,
}


# Tests of a minute or more start first, each in another of the processes running
# side by side, so that those end about together, rather than one of them running
# such a test alone at the end.  (pytest-xdist gives each process, to begin with, a
# run of consecutive tests, a quarter of its share: each such test leads one run.)
FIRST = [  # (the longest first)
    ("test_node_lifetimes.py", "test_cycles_under_an_address_space_limit"),
    ("test_numpy_install.py", "test_pip_install_then_opencv_then_round_trip"),
    ("test_native.py", "test_native_unit_tests"),
    ("test_handler_lifetimes.py", "test_interpreter_exit_while_a_handler_runs"),
    ("test_node_lifetimes.py", "test_a_thread_idle_after_any_call_keeps_no_memory_of_later_teardowns"),
    ("test_node_lifetimes.py", "test_init_deinit_cycles_do_not_grow_the_process"),
    ("test_node_lifetimes.py", "test_system_cycles_do_not_grow_the_process"),
    ("test_node_lifetimes.py", "test_a_forked_child_keeps_no_memory_for_the_threads_it_left_behind"),
]


def pytest_configure(config):
    config.addinivalue_line("markers", "serial: pins processes to cores or measures time; runs alone")


def pytest_addoption(parser):
    parser.addoption("--claims", metavar="DIR", default=None,
                     help="run only the tests no other run with the same folder has started: a run "
                          "claims each test in DIR as it starts it (two runs share one suite)")


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_protocol(item, nextitem):
    # Two runs of one suite given the same --claims folder share its tests: each test runs
    # in the run that claims it first (a file named after it, made only if it is not
    # there), and the other passes over it without a report.  .ci/run's sanitizer suite
    # is joined so by make test's processes once their own tests have ended.
    claims = item.config.getoption("claims")
    if not claims:
        return None
    name = hashlib.sha1(item.nodeid.encode()).hexdigest()
    try:
        os.close(os.open(os.path.join(claims, name), os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644))
    except FileExistsError:
        pass  # the other run has it
    else:
        return None
    # What the last test set up for this one (module and class fixtures) and the next
    # does not need ends here, as at the end of a test; a failure there is reported.
    call = pytest.CallInfo.from_call(lambda: item.session._setupstate.teardown_exact(nextitem), "teardown",
                                     reraise=(pytest.exit.Exception, KeyboardInterrupt))
    if call.excinfo is not None:
        item.ihook.pytest_runtest_logreport(report=item.ihook.pytest_runtest_makereport(item=item, call=call))
    return True


def pytest_ignore_collect(collection_path, config):
    # The serial run (-m serial) has no test in the other modules: it does not import them.
    if config.getoption("markexpr", "") == "serial" and collection_path.suffix == ".py" and \
            collection_path.name.startswith("test_") and collection_path.name not in SERIAL:
        return True
    return None


def pytest_collection_modifyitems(config, items):
    for item in items:
        names = SERIAL.get(item.path.name, ())
        if names is None or item.originalname in names:
            item.add_marker(pytest.mark.serial)


@pytest.hookimpl(trylast=True, specname="pytest_collection_modifyitems")  # (on the tests -m and -k leave)
def start_the_longest_tests_first(config, items):
    def rank(item):
        key = (item.path.name, item.originalname)
        return FIRST.index(key) if key in FIRST else None

    first = sorted((item for item in items if rank(item) is not None), key=rank)
    if not first:
        return
    rest = iter([item for item in items if rank(item) is None])
    workers = getattr(config, "workerinput", {}).get("workercount", 1)
    run = max(len(items) // workers // 4, 2)
    # the longest to the first processes, the others back from the last
    lead = [[] for _ in range(workers)]
    for k, item in enumerate(first):
        lead[k if k < workers else workers - 1 - (k - workers) % workers].append(item)
    ordered = []
    for tests in lead:
        ordered += tests + list(itertools.islice(rest, max(run - len(tests), 0)))
    items[:] = ordered + list(rest)
