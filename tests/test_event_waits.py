"""Every wait for another thread ends: unregistering a logging handler, and the exit.

Unregistering a logging handler first waits for the log events already on their way,
and the exit delivers them before it closes the way into Python.  A handler may wait
for what the waiting thread holds (a lock, room in a queue it drains later, a node map
it is inside of): such a wait gives up once the event thread made no progress for about
a second, says so in one line on standard error, and the program goes on.  Ctrl-C ends
each wait with KeyboardInterrupt.  Every case runs in a child interpreter: a wait
without end would stop the suite, and a fault must not end it."""
import contextlib
import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from conftest import CHILD_WAIT_UNTIL, ROOT

PRELUDE = """
import os, queue, signal, sys, threading, time
import PyCorv
from PyCorv import _sim as sim

system = PyCorv.System.GetInstance()
system.SetLoggingEventPriorityLevel(PyCorv.LOG_LEVEL_ERROR)
cams = system.GetCameras()
cam = cams.GetByIndex(0)
cams.Clear()

def log_a_burst(n):
    for i in range(n):
        sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "burst %d" % i)

def timed_unregister(log):
    # how long unregistering the handler took, in seconds
    t = time.monotonic()
    system.UnregisterLoggingEventHandler(log)
    return time.monotonic() - t
"""

LINE = "was unregistered without waiting any longer for the event thread"


def start(body, **kw):
    return subprocess.Popen([sys.executable, "-c", PRELUDE + CHILD_WAIT_UNTIL + textwrap.dedent(body)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def run(body, timeout=60):
    p = start(body)
    out, err = p.communicate(timeout=timeout)
    assert p.returncode == 0, (p.returncode, out[-2000:], err[-4000:])
    assert out.strip().endswith("ok"), (out[-2000:], err[-4000:])
    return out, err


# ---- a handler that waits for the unregistering thread -------------------------------

FORMS = {
    # the handler takes a lock the caller holds around the unregistering
    "lock": """
        lock = threading.Lock()
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                with lock:
                    got.append(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        with lock:
            log_a_burst(5)
            took = timed_unregister(log)
        """,
    # the handler puts on a bounded queue that the caller drains once it unregistered
    "bounded queue": """
        q = queue.Queue(maxsize=2)
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                q.put(ev.GetLogMessage())
                got.append(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(5)
        took = timed_unregister(log)
        for i in range(3):  # the two queued and the one its call was putting
            q.get(timeout=60)
        """,
    # a node callback unregisters while the handler reads a node of the same node map
    # (the callback runs inside the map's lock)
    "node map": """
        cam.Init()
        nm = cam.GetNodeMap()
        inside, reading = threading.Event(), threading.Event()
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                assert inside.wait(60)
                reading.set()
                PyCorv.CIntegerPtr(nm.GetNode("Height")).GetValue()
                got.append(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        class Unregisters(PyCorv.NodeCallback):
            def CallbackFunction(self, node):
                global took
                inside.set()
                assert reading.wait(60)
                took = timed_unregister(log)
        cb = Unregisters()
        width = nm.GetNode("Width")
        PyCorv.RegisterNodeCallback(width, cb)
        log_a_burst(5)
        PyCorv.CIntegerPtr(width).SetValue(64)
        PyCorv.DeregisterNodeCallback(cb)
        """,
    # the handler polls, 10 ms of sleep at a time, for what the caller does once it
    # unregistered: its thread uses some CPU time, too little to count as getting on
    "polling": """
        released = threading.Event()
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                while not released.is_set():
                    time.sleep(0.01)
                got.append(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(5)
        took = timed_unregister(log)
        released.set()
        """,
}


# the calls the handler gets in all, and the events said not to be delivered to it
OUTCOMES = {"lock": (1, 4), "bounded queue": (3, 2), "node map": (1, 4), "polling": (1, 4)}


@pytest.mark.parametrize("form", FORMS)
def test_unregister_gives_up_on_a_handler_that_waits_for_the_caller(form):
    out, err = run("""
        got = []
        %s
        print("took %%.1f" %% took)
        # the call in flight ends once its wait is over; no call comes after it
        wait_until(lambda: len(got) >= %d)
        log_a_burst(3)
        sim.FlushEvents()
        print("calls", len(got))
        print("ok")
        """ % (textwrap.indent(textwrap.dedent(FORMS[form]), " " * 8).strip(), OUTCOMES[form][0]))
    took = float(out.split()[1])
    assert 0.8 <= took < 10, out
    assert "calls %d" % OUTCOMES[form][0] in out, (out, err)
    lines = [line for line in err.splitlines() if LINE in line]
    assert lines == [SAID % (LINE, OUTCOMES[form][1])], err
    # the line the README quotes
    assert (SAID % (LINE, 0)).replace(" 0 ", " <n> ") in README


SAID = "PyCorv: Log.OnLogEvent %s, whose call made no progress for a second: %d log events on their way were not " \
       "delivered to it"
README = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()


def test_unregister_waits_for_a_handler_that_gets_on():
    # A slow handler that gets on is waited for, however long its events take together:
    # every event of the calls before the unregistering arrives, and no line is said.
    out, err = run("""
        got = []
        class Slow(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                time.sleep(0.15)
                got.append(ev.GetLogMessage())
        log = Slow()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(12)
        system.UnregisterAllLoggingEventHandlers()
        print(len(got), got[-1])
        print("ok")
        """)
    assert out.split()[:3] == ["12", "burst", "11"], out
    assert "PyCorv" not in err, err


# Child code: a thread that sends SIGINT once the main thread has stayed in the call
# marked "# WAITS HERE" while progress() went up by two.
INTERRUPT = """
def interrupt_in_the_call(progress):
    main, sent = threading.main_thread().ident, []
    def in_the_call():
        f = sys._current_frames().get(main)
        while f is not None and not (f.f_code.co_filename == "<string>" and f.f_lineno == WAIT_LINE):
            f = f.f_back
        return f is not None
    def interrupt():
        wait_until(in_the_call)
        n = progress()
        wait_until(lambda: progress() >= n + 2)
        assert in_the_call()
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)
    threading.Thread(target=interrupt).start()
    return sent
"""


def run_interrupted(body):
    """Runs body (with INTERRUPT) in a child, which must end well; returns the words it printed."""
    code = PRELUDE + CHILD_WAIT_UNTIL + INTERRUPT + body
    line = code.split("# WAITS HERE")[0].count("\n") + 1
    p = subprocess.run([sys.executable, "-c", code.replace("WAIT_LINE", str(line))],
                       capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, (p.returncode, p.stdout[-2000:], p.stderr[-4000:])
    return p.stdout.split()


def test_ctrl_c_ends_the_wait_of_unregistering():
    # A handler that gets on slowly holds the unregistering up for seconds; Ctrl-C ends
    # the wait within a fraction of a second with KeyboardInterrupt, and leaves the
    # handler registered: it gets the events on their way and later ones, and a second
    # unregistering waits for them.  The signal comes once the main thread has stayed in
    # the call while the handler got two more events.
    body = textwrap.dedent("""
        got = []
        class Slow(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                time.sleep(0.2)
                got.append(ev.GetLogMessage())
        log = Slow()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(40)
        sent = interrupt_in_the_call(lambda: len(got))
        try:
            system.UnregisterLoggingEventHandler(log)  # WAITS HERE
            print("not interrupted")
        except KeyboardInterrupt:
            print("interrupted after %.2f" % (time.monotonic() - sent[0]))
        sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "later")
        system.UnregisterLoggingEventHandler(log)
        print(len(got), got[-1])
        print("ok")
        """)
    words = run_interrupted(body)
    assert words[:2] == ["interrupted", "after"] and float(words[2]) < 1.0, words
    assert words[3:6] == ["41", "later", "ok"], words


# ---- the exit ----------------------------------------------------------------------------

def test_exit_without_clean_up_delivers_the_log_events_of_its_last_calls():
    # A program at the DEBUG level writes a feature 50 times and ends while acquiring,
    # without clean-up: its handler gets every event of those calls, as many as the same
    # calls hand one that is unregistered.  (The count is taken by an exit function
    # registered before the module's, so it runs after it.  Only the writes' lines count:
    # on a host too busy for the camera's clock, the camera also logs the frames it lost.)
    p = subprocess.run([sys.executable, "-c", textwrap.dedent("""
        import atexit
        atexit.register(lambda: print("at exit", writes_logged(last), flush=True))
        import PyCorv
        system = PyCorv.System.GetInstance()
        system.SetLoggingEventPriorityLevel(PyCorv.LOG_LEVEL_DEBUG)
        cams = system.GetCameras()
        cam = cams.GetByIndex(0)
        cam.Init()
        cam.BeginAcquisition()
        class Log(PyCorv.LoggingEventHandler):
            def __init__(self):
                super().__init__()
                self.got = []
            def OnLogEvent(self, ev):
                self.got.append(ev.GetLogMessage())
        def writes_logged(log):
            return len([m for m in log.got if ": Gain = " in m])
        def writes(log):
            system.RegisterLoggingEventHandler(log)
            for i in range(50):
                cam.Gain.SetValue(1.0 + i * 0.1)
        first = Log()
        writes(first)
        system.UnregisterLoggingEventHandler(first)
        print("unregistered", writes_logged(first), flush=True)
        last = Log()
        writes(last)
        """)], capture_output=True, text=True, timeout=120)
    assert p.returncode == 0, (p.returncode, p.stdout[-2000:], p.stderr[-4000:])
    words = p.stdout.split()
    assert words == ["unregistered", "50", "at", "exit", "50"], p.stdout
    assert "PyCorv" not in p.stderr, p.stderr


def test_exit_goes_on_past_a_logging_handler_blocked_for_good():
    # The handler blocks on a full queue that nothing drains any more: the exit gives up
    # the wait for it after about a second each time, says so, and the process ends.
    p = start("""
        q = queue.Queue(maxsize=1)
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                q.put(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        cam.Init()
        cam.BeginAcquisition()
        log_a_burst(5)
        print("ok")
        """)
    out, err = p.communicate(timeout=60)
    assert (p.returncode, out) == (0, "ok\n"), err[-4000:]
    assert "PyCorv: the exit did not wait any longer for the event thread, whose call made no progress for a " \
           "second: 3 log events on their way were not delivered" in err, err
    assert "PyCorv: the exit went on while 1 handler calls on other threads made no progress for a second" in err, err
    assert "Fatal Python error" not in err and "runtime error" not in err, err


# A handler call whose wait ends once the interpreter is shutting down: the interpreter
# ends its thread, which unwinds out of the call without the interpreter lock and must
# touch nothing of Python's on its way out.  The wait ends from a module's teardown (after
# the exit gave the call up), while the main thread has let go of the lock.
TEARDOWN_WAKES = """
    import types
    called, woken = threading.Event(), threading.Event()
    class WakeAtTeardown:
        def __del__(self, wake=woken.set, sleep=time.sleep):
            wake()
            sleep(0.3)
    teardown = sys.modules["corv_teardown"] = types.ModuleType("corv_teardown")
    teardown.keeper = WakeAtTeardown()
    del teardown
    """

WOKEN_IN_TEARDOWN = {
    "logging": """
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                called.set()
                woken.wait()
        log = Log()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(1)
        """,
    "image": """
        class Frames(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                called.set()
                woken.wait()
        cam.Init()
        frames = Frames()
        cam.RegisterEventHandler(frames)
        cam.BeginAcquisition()
        """,
}


@pytest.mark.parametrize("handler", sorted(WOKEN_IN_TEARDOWN))
def test_a_handler_call_the_shutdown_ends_leaves_quietly(handler):
    body = textwrap.dedent(TEARDOWN_WAKES) + textwrap.dedent(WOKEN_IN_TEARDOWN[handler]) + \
        "print('ok' if called.wait(30) else 'no call')\n"
    procs = [start(body) for _ in range(3)]
    for p in procs:
        out, err = p.communicate(timeout=60)
        assert (p.returncode, out) == (0, "ok\n"), (p.returncode, err[-4000:])
        assert "handler calls on other threads made no progress for a second" in err, err


def test_ctrl_c_ends_the_exit_wait_for_log_events():
    # A slow handler with events queued for seconds at exit: Ctrl-C during the exit's
    # wait ends it; the interpreter prints the KeyboardInterrupt of the exit function and
    # the process ends at once.  (A handler call during the exit says it is under way.)
    p = start("""
        import atexit
        exiting = []
        atexit.register(exiting.append, True)  # runs before the module's exit function
        main = threading.main_thread().ident
        class Slow(PyCorv.LoggingEventHandler):
            calls = 0
            def OnLogEvent(self, ev):
                # in the module's exit function (no Python frame on the main thread) for
                # two calls in a row
                self.calls = self.calls + 1 if exiting and main not in sys._current_frames() else 0
                if self.calls == 2:
                    print("delivering at exit", flush=True)
                time.sleep(0.2)
        log = Slow()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(100)
        """)
    assert p.stdout.readline() == "delivering at exit\n"
    sent = time.monotonic()
    p.send_signal(signal.SIGINT)
    out, err = p.communicate(timeout=60)
    took = time.monotonic() - sent
    assert p.returncode == 0, (p.returncode, err[-4000:])
    assert "Exception ignored in atexit callback" in err and "KeyboardInterrupt" in err, err
    assert "Fatal Python error" not in err and "runtime error" not in err, err
    assert took < 5, took


# ---- the end of acquisition --------------------------------------------------------------

def test_end_of_acquisition_gives_up_on_a_handler_that_waits_for_the_caller():
    # An image handler takes a lock that the caller holds around EndAcquisition: the wait
    # for the stream's call gives up after about a second and says so; the call goes on
    # once the lock is free, and none comes after it.  The camera then ends as usual.
    out, err = run("""
        cam.Init()
        lock, calls, called = threading.Lock(), [], threading.Event()
        class Frames(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                called.set()
                with lock:
                    calls.append(image.GetFrameID())
                image.Release()
        h = Frames()
        cam.RegisterEventHandler(h)
        with lock:
            cam.BeginAcquisition()
            assert called.wait(60)
            t = time.monotonic()
            cam.EndAcquisition()
            print("took %.1f" % (time.monotonic() - t))
        wait_until(lambda: len(calls) == 1)
        cam.UnregisterEventHandler(h)
        cam.DeInit()
        del cam
        system.ReleaseInstance()
        print("calls", len(calls))
        print("ok")
        """)
    took = float(out.split()[1])
    assert 0.8 <= took < 10 and "calls 1" in out, (out, err)
    assert "PyCorv: the end of acquisition did not wait any longer for the image or device event handler's call, " \
           "which made no progress for a second: the call goes on, and no call comes after it" in err, err


# A handler whose one call works for longer than the wait's second (a large frame converted
# or saved on a host whose cores other work shares): its thread uses CPU time, and the wait
# goes on until the call returns, with nothing said.  The call counts its own CPU time, so
# that on a busy host it lasts longer still.
WORKING_CALL = """
def work(seconds=1.5):
    end = time.thread_time() + seconds
    while time.thread_time() < end:
        pass
"""
WORKS_LONG = {
    "end of acquisition": """
        cam.Init()
        done, called = [], threading.Event()
        class Frames(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                called.set()
                if not done:
                    work()
                    done.append(image.GetFrameID())
                image.Release()
        h = Frames()
        cam.RegisterEventHandler(h)
        cam.BeginAcquisition()
        assert called.wait(60)
        cam.EndAcquisition()
        print("done", done)
        cam.UnregisterEventHandler(h)
        cam.DeInit()
        del cam
        system.ReleaseInstance()
        """,
    "unregistering": """
        got = []
        class Log(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, ev):
                if not got:
                    work()
                got.append(ev.GetLogMessage())
        log = Log()
        system.RegisterLoggingEventHandler(log)
        log_a_burst(3)
        system.UnregisterLoggingEventHandler(log)
        print("done", len(got))
        """,
    # the handler's destroy on the main thread while its call works on the event thread
    "destroying a handler": """
        done, inside = [], threading.Event()
        class Arrivals(PyCorv.DeviceArrivalEventHandler):
            def OnDeviceArrival(self, serialNumber):
                inside.set()
                work()
                done.append(str(serialNumber))
        h = Arrivals()
        system.RegisterEventHandler(h)
        sim.AddCamera("CV-SIM-M13", "8284", "GEV")
        assert inside.wait(60)
        PyCorv._PyCorv.delete_DeviceArrivalEventHandler(h)
        print("done", done)
        """,
    # a node callback's destroy while its call works on the thread that wrote the node
    "destroying a node callback": """
        m = PyCorv._PyCorv
        cam.Init()
        done, inside = [], threading.Event()
        class Changed(PyCorv.NodeCallback):
            def CallbackFunction(self, node):
                if not done:
                    inside.set()
                    work()
                    done.append(1)
        cb = Changed()
        gain = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Gain")
        m.RegisterNodeCallback(gain, cb)
        writer = threading.Thread(target=lambda: m.IValue_FromString(sim.AsValue(gain), "2"))
        writer.start()
        assert inside.wait(60)
        m.delete_NodeCallback(cb)
        print("done", done)
        writer.join(60)
        cam.DeInit()
        """,
}


# A call that works on a crowded host may get next to no processor time for longer than
# a wait's patience while it is ready to run: it gets on all the same.  Here its thread
# runs only when nothing else would (SCHED_IDLE), on the one core its process has, until
# a process beside it has kept that core busy for three seconds; then it finishes.
STARVED_CALL = """
import subprocess
hog = subprocess.Popen([sys.executable, "-c", "import sys, time\\nsys.stdin.readline()\\n"
                        "end = time.monotonic() + 3\\nwhile time.monotonic() < end: pass"],
                       stdin=subprocess.PIPE)

def work():
    os.sched_setscheduler(0, os.SCHED_IDLE, os.sched_param(0))
    hog.stdin.write(b"go\\n")
    hog.stdin.flush()
    while hog.poll() is None:  # ready to run all along, with next to no processor time
        pass
    try:
        os.sched_setscheduler(0, os.SCHED_OTHER, os.sched_param(0))
    except PermissionError:  # (without the right to: the rest of the call is short)
        pass
"""


CALLS = {"works": WORKING_CALL, "starved": STARVED_CALL}


@contextlib.contextmanager
def cores_for(call):
    """The child a starved call runs in has one core (its threads inherit the affinity)."""
    saved = os.sched_getaffinity(0)
    if call == "starved":
        os.sched_setaffinity(0, {min(saved)})
    try:
        yield
    finally:
        os.sched_setaffinity(0, saved)


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("form", WORKS_LONG)
def test_a_handler_call_that_gets_on_for_longer_than_a_second_is_waited_for(form, call):
    with cores_for(call):
        out, err = run(CALLS[call] + textwrap.dedent(WORKS_LONG[form]) + "print('ok')\n")
    assert out.split("\n")[0] == {"end of acquisition": "done [0]", "unregistering": "done 3",
                                   "destroying a handler": "done ['8284']",
                                   "destroying a node callback": "done [1]"}[form], (out, err)
    assert "PyCorv" not in err, err


@pytest.mark.parametrize("call", CALLS)
def test_the_exit_waits_for_a_handler_call_that_gets_on(call):
    # A program ends while an image handler's call gets on: the exit waits for the call,
    # which finishes, and says nothing.
    with cores_for(call):
        p = start(CALLS[call] + textwrap.dedent("""
            cam.Init()
            inside = threading.Event()
            class Frames(PyCorv.ImageEventHandler):
                def OnImageEvent(self, image):
                    if not inside.is_set():
                        inside.set()
                        work()
                        print("finished", flush=True)
                    image.Release()
            h = Frames()
            cam.RegisterEventHandler(h)
            cam.BeginAcquisition()
            assert inside.wait(60)
            print("ok", flush=True)
            """))
    out, err = p.communicate(timeout=60)
    assert (p.returncode, out) == (0, "ok\nfinished\n"), (out, err[-4000:])
    assert "PyCorv" not in err, err


def test_ctrl_c_ends_the_wait_of_end_of_acquisition():
    # A device event handler that gets on slowly, with a second of the camera's exposure
    # events queued for it: EndAcquisition waits for them, and Ctrl-C ends the wait within a
    # fraction of a second.  The acquisition has ended all the same, and the handler gets
    # no call after the one it was in.
    body = textwrap.dedent("""
        cam.Init()
        nm = cam.GetNodeMap()
        for name, value in dict(Width=16, Height=16, AcquisitionFrameRate=100, EventSelector="ExposureEnd",
                                EventNotification="On").items():
            sim.AsValue(nm.GetNode(name)).FromString(str(value))
        calls = []
        class Slow(PyCorv.DeviceEventHandler):
            def OnDeviceEvent(self, name):
                calls.append(name)
                time.sleep(0.2)
        h = Slow()
        cam.RegisterEventHandler(h)
        cam.BeginAcquisition()
        # a second of the camera's events queued: it sends 100 a second, the handler takes 5
        started = sim.AsInteger(cam.GetTLStreamNodeMap().GetNode("StreamStartedFrameCount"))
        wait_until(lambda: started.GetValue() >= 100)
        sent = interrupt_in_the_call(lambda: len(calls))
        try:
            cam.EndAcquisition()  # WAITS HERE
            print("not interrupted")
        except KeyboardInterrupt:
            print("interrupted after %.2f" % (time.monotonic() - sent[0]))
        n = len(calls)
        try:
            cam.EndAcquisition()
        except PyCorv.CorvantisException as e:
            print(e.errorcode == PyCorv.CORVANTIS_ERR_NOT_INITIALIZED)
        time.sleep(0.5)
        print(len(calls) - n <= 1)
        cam.UnregisterEventHandler(h)
        print("ok")
        """)
    words = run_interrupted(body)
    assert words[:2] == ["interrupted", "after"] and float(words[2]) < 1.0, words
    assert words[3:] == ["True", "True", "ok"], words


def test_destroying_a_handler_gives_up_on_its_call_that_waits_for_the_caller():
    # An arrival handler waits for a lock that the thread destroying it (explicitly) holds:
    # the destroy gives up after about a second and says so; the handler is left to its
    # call, which ends once the lock is free, and no call comes after it.
    out, err = run("""
        lock, inside, got = threading.Lock(), threading.Event(), []
        class Arrivals(PyCorv.DeviceArrivalEventHandler):
            def OnDeviceArrival(self, serialNumber):
                inside.set()
                with lock:
                    got.append(serialNumber)
        h = Arrivals()
        system.RegisterEventHandler(h)
        with lock:
            sim.AddCamera("CV-SIM-M13", "8282", "GEV")
            assert inside.wait(60)
            t = time.monotonic()
            PyCorv._PyCorv.delete_DeviceArrivalEventHandler(h)
            print("took %.1f" % (time.monotonic() - t))
        wait_until(lambda: got)
        sim.AddCamera("CV-SIM-M13", "8283", "GEV")
        sim.FlushEvents()
        print("calls", len(got))
        print("ok")
        """)
    took = float(out.split()[1])
    assert 0.8 <= took < 10 and "calls 1" in out, (out, err)
    assert "PyCorv: an event handler destroyed while its call on another thread made no progress for a second is " \
           "left to that call, and never freed" in err, err
