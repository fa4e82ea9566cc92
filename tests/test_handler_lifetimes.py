"""Lifetimes of handlers and node callbacks against the threads that call them, and
interpreter exit while such a call runs.  Every case runs in a child process: a
fault ends the interpreter, and the exit status must be the one Python gives."""
import concurrent.futures
import itertools
import textwrap

import pytest

from conftest import CHILD_WAIT_UNTIL, run_python

# A camera streaming small frames at 200 frames per second.
PRELUDE = """
import gc, sys, threading, time
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim

s = m.System_GetInstance()
cams = m._SWIG_SysPtr_GetCameras(s)
cam = m.CameraList_GetByIndex(cams, 0)
m.CameraList_Clear(cams)
m._SWIG_CamPtr_Init(cam)
nm = m._SWIG_CamPtr_GetNodeMap(cam)

def set_node(name, value):
    m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, name)), str(value))

for k, v in dict(Width=16, Height=16, AcquisitionFrameRate=200, ExposureTime=100,
                 EventSelector="ExposureEnd", EventNotification="On").items():
    set_node(k, v)

def spin(seconds, until=lambda: False):
    # keeps the interpreter lock busy, as a program doing work does
    end = time.monotonic() + seconds
    while time.monotonic() < end and not until():
        pass
"""


def child(body, timeout=120):
    r = run_python(PRELUDE + CHILD_WAIT_UNTIL + textwrap.dedent(body), timeout=timeout)
    assert r.returncode == 0, (r.returncode, r.stdout[-2000:], r.stderr[-4000:])
    assert r.stdout.strip().endswith("ok"), r.stdout[-2000:]
    return r


# ---- handlers dropped while the stream thread calls them ------------------------------


def test_unregistered_image_handler_dropped_while_streaming():
    child("""
        late = []

        class H(PyCorv.ImageEventHandler):
            gone, calls = False, 0
            def OnImageEvent(self, image):
                if self.gone:
                    late.append(1)  # a call started after UnregisterEventHandler returned
                self.calls += 1

        m._SWIG_CamPtr_BeginAcquisition(cam)
        end = time.monotonic() + 3
        rounds = 0
        while time.monotonic() < end:
            h = H()
            m._SWIG_CamPtr_RegisterEventHandler(cam, h)
            spin(0.05, lambda: h.calls)  # the next frame's call is about to start
            m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
            h.gone = True
            del h
            rounds += 1
        time.sleep(0.05)
        assert not late, len(late)
        m._SWIG_CamPtr_EndAcquisition(cam)
        print(rounds, "ok")
    """)


@pytest.mark.parametrize("kind", ["ImageEventHandler", "DeviceEventHandler"])
def test_registered_handler_dropped_while_streaming(kind):
    child("""
        calls = []

        class H(PyCorv.%s):
            def OnImageEvent(self, image):
                calls.append(1)
            def OnDeviceEvent(self, eventName):
                calls.append(1)

        m._SWIG_CamPtr_BeginAcquisition(cam)
        end = time.monotonic() + 3
        while time.monotonic() < end:
            h = H()
            n = len(calls)
            m._SWIG_CamPtr_RegisterEventHandler(cam, h)
            spin(0.05, lambda: len(calls) > n)
            del h  # still registered: the last reference takes it out
        assert calls
        # a call in flight holds the handler until it returns; then it is gone
        assert wait_until(lambda: sim.HandlerCount("cameras") == 0), sim.HandlerCount("cameras")
        m._SWIG_CamPtr_EndAcquisition(cam)
        print("ok")
    """ % kind)


def test_handler_dropped_by_another_handler_call():
    # the last reference goes on the stream thread, inside a call of the handler
    child("""
        class H(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                holder.clear()
                done.set()

        m._SWIG_CamPtr_BeginAcquisition(cam)
        for i in range(50):
            done, holder = threading.Event(), [H()]
            m._SWIG_CamPtr_RegisterEventHandler(cam, holder[0])
            assert done.wait(60)
            # the call holds the handler until it returns; then it is gone
            assert wait_until(lambda: sim.HandlerCount("cameras") == 0), sim.HandlerCount("cameras")
        m._SWIG_CamPtr_EndAcquisition(cam)
        print("ok")
    """)


# ---- node callbacks dropped while another thread changes their node ------------------


@pytest.mark.parametrize("deregister", [True, False])
def test_node_callback_dropped_while_its_node_changes(deregister):
    child("""
        stop, calls = False, []

        def writer():
            i = 0
            while not stop:
                set_node("Width", 16 + 8 * (i %% 4))
                i += 1

        class F(PyCorv.NodeCallback):
            gone = False
            def CallbackFunction(self, node):
                assert not self.gone, "called after DeregisterNodeCallback returned"
                calls.append(m.INode_GetName(node))

        t = threading.Thread(target=writer)
        t.start()
        width = m.INodeMap_GetNode(nm, "Width")
        end = time.monotonic() + 3
        while time.monotonic() < end:
            f = F()
            n = len(calls)
            m.RegisterNodeCallback(width, f)
            spin(0.05, lambda: len(calls) > n)
            if %s:
                m.DeregisterNodeCallback(f)
                f.gone = True
            del f
        stop = True
        t.join()
        assert calls
        print(sim.CallbackFailures() or "ok")
    """ % deregister)


# ---- acquisition restarted from inside an image handler -------------------------------


def test_acquisition_restarted_inside_the_image_handler():
    child("""
        restarts, errors = [], []

        class Restart(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                if len(restarts) >= 30:
                    return
                try:
                    m._SWIG_CamPtr_EndAcquisition(cam)
                    m._SWIG_CamPtr_BeginAcquisition(cam)
                except Exception as e:
                    errors.append(repr(e))
                restarts.append(1)

        h = Restart()
        m._SWIG_CamPtr_RegisterEventHandler(cam, h)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        wait_until(lambda: len(restarts) >= 30)
        assert len(restarts) == 30 and not errors, (len(restarts), errors)
        # the last stream keeps running, on one thread
        time.sleep(0.1)
        assert m._SWIG_CamPtr_IsStreaming(cam)
        m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
        image = m._SWIG_CamPtr_GetNextImage(cam, 2000)
        m._SWIG_ImgPtr_Release(image)
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        print("ok")
    """)


def test_acquisition_ended_by_a_handler_while_another_thread_ends_it():
    # The thread that ends acquisition waits for the stream thread; the handler that
    # thread is calling ends acquisition too and is told it has ended already.
    child("""
        inside, outcomes = threading.Event(), []

        class Ender(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                if outcomes:
                    return
                inside.set()
                # the other thread is ending acquisition now: it halts the stream first
                wait_until(lambda: not m._SWIG_CamPtr_IsStreaming(cam))
                try:
                    m._SWIG_CamPtr_EndAcquisition(cam)
                    outcomes.append("ended")
                except m.CorvantisException as e:
                    outcomes.append(m.CorvantisException.errorcode)

        h = Ender()
        m._SWIG_CamPtr_RegisterEventHandler(cam, h)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        assert inside.wait(60)
        m._SWIG_CamPtr_EndAcquisition(cam)
        assert outcomes == [m.CORVANTIS_ERR_NOT_INITIALIZED], outcomes
        m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        m._SWIG_ImgPtr_Release(m._SWIG_CamPtr_GetNextImage(cam, 2000))
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        print("ok")
    """, timeout=60)


# ---- interpreter exit while a handler or callback runs --------------------------------

# What the handler does while the interpreter exits: its Python code gives the
# interpreter lock away, by sleeping or by calling functions of the module.
ACTIONS = {
    "sleep": "time.sleep(0.3)",
    "calls": "end = time.monotonic() + 0.3\n"
             "            while time.monotonic() < end:\n"
             "                m._SWIG_CamPtr_IsStreaming(cam)",
}

# How a handler of each kind is made busy; `h` is the handler object.
KINDS = {
    "image": """
        class H(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                busy()
        h = H()
        m._SWIG_CamPtr_RegisterEventHandler(cam, h)
        {disown}
        m._SWIG_CamPtr_BeginAcquisition(cam)
    """,
    "logging": """
        class H(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, e):
                busy()
        h = H()
        m._SWIG_SysPtr_RegisterLoggingEventHandler(s, h)
        {disown}
        for i in range(20):
            sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "message %d" % i)
    """,
    "direct": """
        class H(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                busy()
        h = H()
        {disown}
        def caller():  # a Python thread calls the handler through the module
            hold_exit()
            while True:
                m.IImageEventHandler_OnImageEvent(h, m.new_ImagePtr())
        threading.Thread(target=caller, daemon=True).start()
    """,
    "node": """
        class H(PyCorv.NodeCallback):
            def CallbackFunction(self, node):
                busy()
        h = H()
        m.RegisterNodeCallback(m.INodeMap_GetNode(nm, "Width"), h)
        {disown}
        def writer():
            hold_exit()
            i = 0
            while True:
                set_node("Width", 16 + 8 * (i % 4))
                i += 1
        threading.Thread(target=writer, daemon=True).start()
    """,
}

# How the main thread ends, and the status Python gives for it.
EXITS = {
    "normal": ("pass", 0),
    "sys.exit": ("sys.exit(3)", 3),
    "exception": ("raise RuntimeError('boom')", 1),
}


def exit_case(kind, action, how, disowned):
    code, status = EXITS[how]
    body = """
        inside, exiting, acting = threading.Event(), threading.Event(), threading.Event()

        def busy():
            first = not inside.is_set()
            inside.set()
            if first:
                exiting.wait(60)  # the first call is the one under way when the interpreter exits
                acting.set()
            %s
            if first:
                print("end", flush=True)

        def hold_exit():
            # The process outlives the interpreter until this thread has ended: the
            # interpreter ends it when it next asks for the lock, and it unwinds after
            # the interpreter has forgotten its threads, not only while it shuts down.
            sim.HoldExitUntilThreadEnds(threading.get_native_id(), 30)
    """ % ACTIONS[action]
    body += KINDS[kind].replace("{disown}", "h.__disown__()" if disowned else "")
    body += """
        assert inside.wait(60)
        print("ok", flush=True)
        exiting.set()
        assert acting.wait(60)  # the exit starts once the handler is at its action
        %s
    """ % code
    r = run_python(PRELUDE + textwrap.dedent(body), timeout=60)
    problems = []
    if r.returncode != status:
        problems.append("status %s, expected %s" % (r.returncode, status))
    # the call in flight at exit ends before the interpreter does (a handler
    # called directly by a Python thread of its own is not waited for)
    lines = r.stdout.split()
    if lines[:1] != ["ok"] or (kind != "direct" and lines != ["ok", "end"]):
        problems.append("stdout %r" % r.stdout[-500:])
    if how == "exception" and "RuntimeError: boom" not in r.stderr:
        problems.append("no traceback")
    if any(w in r.stderr for w in ("terminate called", "Fatal Python error", "Segmentation")):
        problems.append("stderr %r" % r.stderr[-1500:])
    return problems


@pytest.mark.parametrize("kind", KINDS)
def test_interpreter_exit_while_a_handler_runs(kind):
    cases = list(itertools.product([kind], ACTIONS, EXITS, [False, True]))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda c: exit_case(*c), cases))
    failed = {"%s/%s/%s%s" % (k, a, h, "/disowned" if d else ""): p
              for (k, a, h, d), p in zip(cases, results) if p}
    assert not failed, failed


@pytest.mark.parametrize("call", ["sim.AsValue(w)", "m.INode_GetName(w)"])
def test_threads_ended_at_exit_inside_calls(call):
    # Threads busy calling into a module when the interpreter exits are ended as they
    # ask for the lock back at the end of a call, and unwind through its catch site.
    r = run_python(PRELUDE + textwrap.dedent("""
        w = m.INodeMap_GetNode(nm, "Width")
        n = 8
        calling = threading.Semaphore(0)

        def loop():
            sim.HoldExitUntilThreadEnds(threading.get_native_id(), 30)
            %s
            calling.release()  # this thread goes round its calls from here on
            while True:
                %s

        for i in range(n):
            threading.Thread(target=loop, daemon=True).start()
        assert all(calling.acquire(timeout=60) for _ in range(n))
        print("ok")
    """ % (call, call)), timeout=60)
    assert (r.returncode, r.stdout) == (0, "ok\n"), r.stderr[-3000:]
    assert "runtime error" not in r.stderr and "Fatal Python error" not in r.stderr, r.stderr[-3000:]


def test_log_record_kept_past_its_handler_call_reads_while_a_handle_lives():
    # A logging handler keeps the handle it is given, or the raw record of get() or
    # __deref__() without it.  Each reads the event's texts after the call, also once
    # thousands of records later were made and the handles themselves were dropped (a raw
    # record keeps its handle).  The handle's explicit destroy ends the raw records taken
    # from it: they fail as proxies of no object, never a read of freed memory.
    r = child("""
    kept = []

    class Keeps(PyCorv.LoggingEventHandler):
        def OnLogEvent(self, event):
            kept.append((event.get(), event if len(kept) % 2 else None, event.__deref__()))

    h = Keeps()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(s, h)
    for i in range(3000):
        sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "kept %d" % i)
    sim.FlushEvents()
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(s, h)
    junk = [bytearray(64) for i in range(3000)]
    assert len(kept) == 3000
    read = 0
    for i, (raw, event, deref) in enumerate(kept):
        assert (raw.GetLogMessage(), raw.GetPriority(), deref.GetCategoryName()) == \\
            ("kept %d" % i, PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test")
        read += 3
        if event is not None:
            assert (event.GetLogMessage(), event.GetNDC(), event.IsValid()) == ("kept %d" % i, None, True)
            read += 2
    print(read)
    # the handles go: the raw records keep theirs
    kept = [(raw, deref) for raw, event, deref in kept]
    junk = [bytearray(64) for i in range(3000)]
    for i, (raw, deref) in enumerate(kept):
        assert (raw.GetLogMessage(), deref.GetPriority()) == ("kept %d" % i, PyCorv.LOG_LEVEL_ERROR)
        read += 2
    print(read)
    # a handle destroyed explicitly takes the raw records from it along
    events = []

    class Destroys(PyCorv.LoggingEventHandler):
        def OnLogEvent(self, event):
            events.append((event, event.get(), m._SWIG_LogPtr___deref__(event)))

    h = Destroys()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(s, h)
    sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "destroyed")
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(s, h)
    (event, raw, deref), = events
    m.delete_LoggingEventDataPtr(event)
    junk = [bytearray(64) for i in range(3000)]
    for record in (raw, deref):
        try:
            m.LoggingEventData_GetLogMessage(record)
            raise AssertionError("a record read past the explicit destroy of its handle")
        except TypeError as e:
            assert "argument 1 of type 'Corvantis::LoggingEventData *'" in str(e), e
    print("ok")
    """)
    assert r.stdout.split() == ["12000", "18000", "ok"], r.stderr[-3000:]


def test_list_lent_to_an_append_override_refuses_once_the_call_returned():
    # A Python CameraList whose Append keeps the list it was given: the caller lent that
    # list for the call only.  Kept past it, the proxy is one of no object, before and
    # after the caller's list ended, never a read of freed memory.
    r = child("""
    kept = []

    class Keeps(PyCorv.CameraList):
        def Append(self, otherList):
            assert m.CameraList_GetSize(otherList) == 1  # lent: usable during the call
            kept.append(otherList)

    class Fails(PyCorv.CameraList):
        def Append(self, otherList):
            kept.append(otherList)
            raise LookupError("append")

    other = m._SWIG_SysPtr_GetCameras(s)
    m.ICameraList_Append(Keeps(), other)
    try:
        m.ICameraList_Append(Fails(), other)
    except RuntimeError as e:
        assert "LookupError: append" in str(e)
    assert m.CameraList_GetSize(other) == 1  # the caller's list is untouched
    del other
    junk = [bytearray(64) for i in range(3000)]
    for proxy in kept:
        try:
            m.CameraList_GetSize(proxy)
            raise AssertionError("a lent list read past its call")
        except TypeError as e:
            assert "argument 1 of type 'Corvantis::CameraList" in str(e), e
    print("ok")
    """)
