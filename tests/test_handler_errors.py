"""Failures of Python handlers and callbacks that no wrapper can raise: the SDK called
them on its own threads, or caught what they threw inside a call from Python.  Each is
reported once through sys.unraisablehook, with the exception the method raised, its
traceback and the bound method it came from, besides the SDK's own journal and log
entry.  What a wrapper raises on a Python thread (the director's RuntimeError) is not
reported besides."""
import contextlib
import subprocess
import sys
import textwrap
import threading
import types

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import first_camera

DIRECTOR = "SWIG director method error. In method '%s': %s"


@pytest.fixture
def system():
    sim.ForceReleaseSystem()
    s = m.System_GetInstance()
    sim.FlushEvents()
    sim.CallbackFailures()  # start with an empty journal
    yield s
    sim.FlushEvents()


@pytest.fixture
def camera(system):
    with first_camera(system, Width=16, Height=16, AcquisitionFrameRate=200) as cam:
        yield cam


class Reported:
    """A sys.unraisablehook that keeps what it is given."""

    def __init__(self):
        self.items, self.cond = [], threading.Condition()

    def __call__(self, args):
        with self.cond:
            self.items.append(types.SimpleNamespace(exc_type=args.exc_type, exc_value=args.exc_value,
                                                    exc_traceback=args.exc_traceback, object=args.object))
            self.cond.notify_all()

    def wait(self, count, timeout=60):
        """Waits until `count` reports came; False when they did not within timeout seconds."""
        with self.cond:
            return self.cond.wait_for(lambda: len(self.items) >= count, timeout)


@contextlib.contextmanager
def reported():
    """The recording hook, for the test body (pytest puts its own around each phase).  On
    the way out, what was reported so far (on the SDK's event thread) has reached it."""
    hook = Reported()
    before, sys.unraisablehook = sys.unraisablehook, hook
    try:
        yield hook
    finally:
        sim.FlushEvents()
        sys.unraisablehook = before


class FailsOnce:
    """Mixin: fail_once() raises a new LookupError the first time, then returns."""

    raised = None

    def fail_once(self):
        if self.raised is None:
            self.raised = LookupError("%s failed" % type(self).__name__)
            raise self.raised


def check_report(report, handler, method):
    """The report is the handler's one failure: its very exception, with the traceback
    through the method, reported for the bound method."""
    assert report.exc_type is LookupError and report.exc_value is handler.raised
    assert report.object.__self__ is handler and report.object.__func__ is getattr(type(handler), method)
    assert report.exc_traceback is not None and report.exc_value.__traceback__ is report.exc_traceback
    frames, tb = [], report.exc_traceback
    while tb:
        frames.append(tb.tb_frame.f_code.co_name)
        tb = tb.tb_next
    assert frames == [method, "fail_once"]


def node(camera, name):
    return m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(camera), name)


def set_node(camera, name, value):
    m.IValue_FromString(sim.AsValue(node(camera, name)), str(value))


# ---- one failure on each path that reaches no wrapper -----------------------------------


class Images(PyCorv.ImageEventHandler, FailsOnce):
    def OnImageEvent(self, image):
        self.fail_once()


class Devices(PyCorv.DeviceEventHandler, FailsOnce):
    def OnDeviceEvent(self, eventName):
        self.fail_once()


class Arrivals(PyCorv.DeviceArrivalEventHandler, FailsOnce):
    def OnDeviceArrival(self, serialNumber):
        self.fail_once()


class Logs(PyCorv.LoggingEventHandler, FailsOnce):
    def OnLogEvent(self, eventPtr):
        if m._SWIG_LogPtr_GetLogMessage(eventPtr) == "fail here":
            self.fail_once()


class Callback(PyCorv.NodeCallback, FailsOnce):
    def CallbackFunction(self, node):
        self.fail_once()


def fire_image(cam, h):
    m._SWIG_CamPtr_RegisterEventHandler(cam, h)
    m._SWIG_CamPtr_BeginAcquisition(cam)  # the stream thread calls the handler
    return lambda: m._SWIG_CamPtr_UnregisterEventHandler(cam, h)


def fire_device_event(cam, h):
    m._SWIG_CamPtr_RegisterEventHandler(cam, h)
    assert sim.FireDeviceEvent(m._SWIG_CamPtr_GetUniqueID(cam), "EventTest", 7, "")  # on a thread of the SDK
    return lambda: m._SWIG_CamPtr_UnregisterEventHandler(cam, h)


def fire_test_event_command(cam, h):
    # the command runs on this Python thread, inside the wrapper, and sends the event
    # there: the SDK catches the handler's failure, and the wrapper returns normally
    m._SWIG_CamPtr_RegisterEventHandler(cam, h)
    assert m.ICommand_Execute(sim.AsCommand(node(cam, "TestEventGenerate"))) is None
    return lambda: m._SWIG_CamPtr_UnregisterEventHandler(cam, h)


def fire_arrival(cam, h):
    s = m.System_GetInstance()
    m._SWIG_SysPtr_RegisterEventHandler(s, h)
    sim.AddCamera("CV-SIM-M13", "8181", "GEV")  # delivered on the SDK's event thread
    return lambda: m._SWIG_SysPtr_UnregisterEventHandler(s, h)


def fire_log(cam, h):
    s = m.System_GetInstance()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(s, h)
    sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "fail here")
    return lambda: m._SWIG_SysPtr_UnregisterLoggingEventHandler(s, h)


def fire_node_callback(cam, h):
    width = node(cam, "Width")
    m.RegisterNodeCallback(width, h)
    failure = sim.SetNodeOnSdkThread(width, "32")  # the SDK's thread catches what the change throws
    assert failure == DIRECTOR % ("CallbackFunction", "LookupError: Callback failed")
    return lambda: m.DeregisterNodeCallback(h)


@pytest.mark.parametrize("make, method, fire", [
    (Images, "OnImageEvent", fire_image),
    (Devices, "OnDeviceEvent", fire_device_event),
    (Devices, "OnDeviceEvent", fire_test_event_command),
    (Arrivals, "OnDeviceArrival", fire_arrival),
    (Logs, "OnLogEvent", fire_log),
    (Callback, "CallbackFunction", fire_node_callback),
], ids=["image", "device-event", "device-event-in-command", "arrival", "logging", "node-callback"])
def test_failure_that_no_wrapper_raises_is_reported_once(camera, make, method, fire):
    h = make()
    with reported() as hook:
        undo = fire(camera, h)
        assert hook.wait(1)
        undo()
        if m._SWIG_CamPtr_IsStreaming(camera):
            m._SWIG_CamPtr_EndAcquisition(camera)
    assert len(hook.items) == 1, [(r.exc_value, r.object) for r in hook.items]
    check_report(hook.items[0], h, method)
    # the SDK's journal keeps its entry, as before
    assert sim.CallbackFailures().splitlines() == [
        "%s: %s" % (method, DIRECTOR % (method, "LookupError: %s failed" % make.__name__))]


# ---- the SDK's log entry of a failure, and a logging handler that fails on it -----------


class Messages(PyCorv.LoggingEventHandler):
    def __init__(self):
        super().__init__()
        self.messages = []

    def OnLogEvent(self, eventPtr):
        self.messages.append(m._SWIG_LogPtr_GetLogMessage(eventPtr))


class FailingOnFailures(PyCorv.LoggingEventHandler, FailsOnce):
    def OnLogEvent(self, eventPtr):
        if m._SWIG_LogPtr_GetLogMessage(eventPtr).startswith("An event handler failed: "):
            self.fail_once()


def test_the_log_entry_of_a_failure_and_a_logging_handler_failing_on_it(camera, system):
    images, listening, failing = Images(), Messages(), FailingOnFailures()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, listening)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, failing)
    with reported() as hook:
        undo = fire_image(camera, images)
        assert hook.wait(2)
        undo()
        m._SWIG_CamPtr_EndAcquisition(camera)
        m._SWIG_SysPtr_UnregisterAllLoggingEventHandlers(system)
    # each failure once: the image handler's, and the logging handler's on its log entry
    # (which the SDK does not log again)
    assert len(hook.items) == 2, [(r.exc_value, r.object) for r in hook.items]
    by_handler = {r.object.__self__: r for r in hook.items}
    check_report(by_handler[images], images, "OnImageEvent")
    check_report(by_handler[failing], failing, "OnLogEvent")
    failures = [s for s in listening.messages if s.startswith("An event handler failed: ")]
    assert failures == ["An event handler failed: OnImageEvent: " +
                        DIRECTOR % ("OnImageEvent", "LookupError: Images failed")]


# ---- what a wrapper raises is not reported besides -------------------------------------


class Lists(PyCorv.CameraList, FailsOnce):
    def GetSize(self):
        self.fail_once()


def raise_in_node_change(change):
    # a node callback fired inside the wrapper's change, on this Python thread
    def call(camera):
        f = Callback()
        m.RegisterNodeCallback(node(camera, "Width"), f)
        try:
            change(camera)
        finally:
            m.DeregisterNodeCallback(f)
    return call


def raise_in_overridable_method_wrapper(camera):
    h = Images()
    m.ImageEventHandler_OnImageEvent(h.this, m.new_ImagePtr())  # no upcall: the director runs


def raise_in_list_wrapper(camera):
    m.ICameraList_GetSize(Lists())


@pytest.mark.parametrize("call, method, name", [
    (raise_in_node_change(lambda cam: set_node(cam, "Width", 24)), "CallbackFunction", "Callback"),
    (raise_in_node_change(lambda cam: m.INode_InvalidateNode(node(cam, "Width"))), "CallbackFunction", "Callback"),
    (raise_in_overridable_method_wrapper, "OnImageEvent", "Images"),
    (raise_in_list_wrapper, "GetSize", "Lists"),
], ids=["node-callback-in-set-value", "node-callback-in-invalidate", "overridable-method", "list"])
def test_error_a_wrapper_raises_is_not_reported(camera, call, method, name):
    with reported() as hook:
        with pytest.raises(RuntimeError) as e:
            call(camera)
    assert str(e.value) == DIRECTOR % (method, "LookupError: %s failed" % name)
    assert hook.items == []
    assert sim.CallbackFailures() == ""


class SetsWidth(PyCorv.LoggingEventHandler):
    """On "set width": changes Width, whose node callback fails: inside this handler's
    call on the event thread, the wrapper raises the callback's error here."""

    def __init__(self, camera, catch):
        super().__init__()
        self.camera, self.catch, self.caught, self.raised = camera, catch, [], None

    def OnLogEvent(self, eventPtr):
        if m._SWIG_LogPtr_GetLogMessage(eventPtr) != "set width":
            return
        try:
            set_node(self.camera, "Width", 48)
        except RuntimeError as e:
            if not self.catch:
                self.raised = e
                raise
            self.caught.append(str(e))


@pytest.mark.parametrize("catch", [True, False], ids=["caught", "not-caught"])
def test_callback_error_raised_inside_a_handler_is_reported_as_the_handlers(camera, system, catch):
    f, h = Callback(), SetsWidth(camera, catch)
    m.RegisterNodeCallback(node(camera, "Width"), f)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, h)
    text = DIRECTOR % ("CallbackFunction", "LookupError: Callback failed")
    with reported() as hook:
        sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "set width")
        if catch:
            sim.FlushEvents()
        else:
            assert hook.wait(1)
        m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, h)
        m.DeregisterNodeCallback(f)
    if catch:
        # the wrapper raised it in the handler, which went on: nothing to report
        assert h.caught == [text] and hook.items == []
        return
    # the handler's own failure, once; the callback's failure was raised by the wrapper
    assert len(hook.items) == 1
    report = hook.items[0]
    assert report.exc_value is h.raised and str(report.exc_value) == text
    assert report.object.__self__ is h and report.object.__name__ == "OnLogEvent"


# ---- the hook runs with no lock of the SDK held -----------------------------------------


def test_hook_may_use_the_node_map_whose_callback_failed(camera):
    # The callback fails on a thread of the SDK inside the node map's lock.  The hook
    # changes a node of that map from another thread and waits for it: it would wait
    # in vain were the hook called while that lock is still held.
    f = Callback()
    width = node(camera, "Width")
    m.RegisterNodeCallback(width, f)
    done = []

    def hook(args):
        writer = threading.Thread(target=set_node, args=(camera, "Height", 32))
        writer.start()
        writer.join(30)
        done.append(not writer.is_alive())

    before, sys.unraisablehook = sys.unraisablehook, hook
    try:
        assert sim.SetNodeOnSdkThread(width, "40") != ""
        sim.FlushEvents()
    finally:
        sys.unraisablehook = before
    m.DeregisterNodeCallback(f)
    sim.CallbackFailures()
    assert done == [True]
    assert m.IInteger_GetValue(sim.AsInteger(node(camera, "Height"))) == 32


# ---- at interpreter exit ---------------------------------------------------------------


def test_failure_right_before_exit_is_printed(tmp_path):
    # The script ends as soon as its handler has started failing: the report is made
    # before the interpreter finalises, through the default hook, on stderr.
    script = tmp_path / "typo.py"
    script.write_text(textwrap.dedent("""
        import threading
        import PyCorv

        started = threading.Event()

        class H(PyCorv.ImageEventHandler):
            def OnImageEvent(self, im):
                started.set()
                im.Release(); im.GetWidht()  # a typo

        s = PyCorv.System.GetInstance(); cl = s.GetCameras(); cam = cl.GetByIndex(0); cam.Init()
        h = H(); cam.RegisterEventHandler(h); cam.BeginAcquisition()
        assert started.wait(60)
    """))
    r = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stderr
    assert "Exception ignored in: <bound method H.OnImageEvent of <__main__.H;" in r.stderr, r.stderr
    assert "    im.Release(); im.GetWidht()  # a typo\n" in r.stderr, r.stderr
    assert "AttributeError: 'ImagePtr' object has no attribute 'GetWidht'" in r.stderr, r.stderr
    assert "Fatal Python error" not in r.stderr and "terminate called" not in r.stderr, r.stderr
