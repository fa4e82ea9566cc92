"""Failures of Python handlers and callbacks that no wrapper can raise: the SDK called
them on its own threads, or caught what they threw inside a call from Python.  Each is
reported once through sys.unraisablehook, with the exception the method raised, its
traceback and the bound method it came from, besides the SDK's own journal and log
entry.  What a wrapper raises on a Python thread (the director's RuntimeError) is not
reported besides."""
import contextlib
import gc
import json
import os
import re
import subprocess
import sys
import textwrap
import threading
import time
import traceback
import types

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import first_camera, growth_env, wait_until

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
    """A sys.unraisablehook that keeps what it is given.  A held one does not return from
    its first call until let go: the failures that come meanwhile wait to be reported."""

    def __init__(self, held=False):
        self.items, self.cond = [], threading.Condition()
        self.busy, self.go = threading.Event(), threading.Event()
        if not held:
            self.go.set()

    def __call__(self, args):
        with self.cond:
            self.items.append(types.SimpleNamespace(exc_type=args.exc_type, exc_value=args.exc_value,
                                                    exc_traceback=args.exc_traceback, object=args.object))
            self.cond.notify_all()
        self.busy.set()
        self.go.wait(60)

    def wait(self, count, timeout=60):
        """Waits until `count` reports came; False when they did not within timeout seconds."""
        with self.cond:
            return self.cond.wait_for(lambda: len(self.items) >= count, timeout)


@contextlib.contextmanager
def reported(held=False):
    """The recording hook, for the test body (pytest puts its own around each phase).  On
    the way out, what was reported so far (on the SDK's event thread) has reached it."""
    hook = Reported(held)
    before, sys.unraisablehook = sys.unraisablehook, hook
    try:
        yield hook
    finally:
        hook.go.set()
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
    through the method, reported for the bound method.  Its frames kept no locals."""
    assert report.exc_type is LookupError and report.exc_value is handler.raised
    assert report.object.__self__ is handler and report.object.__func__ is getattr(type(handler), method)
    assert report.exc_traceback is not None and report.exc_value.__traceback__ is report.exc_traceback
    frames, tb = [], report.exc_traceback
    while tb:
        frames.append(tb.tb_frame)
        tb = tb.tb_next
    assert [f.f_code.co_name for f in frames] == [method, "fail_once"]
    assert [dict(f.f_locals) for f in frames] == [{}, {}]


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


# ---- a waiting report holds no frame's locals --------------------------------------------


class FailsOnEveryImage(PyCorv.ImageEventHandler):
    def __init__(self):
        super().__init__()
        self.calls = 0

    def OnImageEvent(self, image):
        self.calls += 1
        raise LookupError("image %d" % self.calls)


def test_system_releases_while_reports_of_failed_image_calls_wait(system):
    # The image a failed call was given goes back when the call ends: the camera is
    # shut down and the system released while the hook is still busy with the first
    # failure and the later ones wait for it.
    h = FailsOnEveryImage()
    with reported(held=True) as hook:
        with first_camera(system, Width=16, Height=16, AcquisitionFrameRate=200) as cam:
            m._SWIG_CamPtr_RegisterEventHandler(cam, h)
            m._SWIG_CamPtr_BeginAcquisition(cam)
            assert hook.busy.wait(60)
            waiting = h.calls
            assert wait_until(lambda: h.calls >= waiting + 3)
            m._SWIG_CamPtr_UnregisterEventHandler(cam, h)
        del cam
        m._SWIG_SysPtr_ReleaseInstance(system)  # refused while an image is in use
        assert not hook.go.is_set()
    # every failure reported, oldest first, with its traceback lines but no locals
    assert [str(r.exc_value) for r in hook.items] == ["image %d" % (i + 1) for i in range(h.calls)]
    for r in hook.items:
        assert r.object.__self__ is h and r.exc_traceback.tb_frame.f_code.co_name == "OnImageEvent"
        assert r.exc_traceback.tb_lineno > 0 and dict(r.exc_traceback.tb_frame.f_locals) == {}


class BindsItsException(PyCorv.ImageEventHandler):
    def __init__(self):
        super().__init__()
        self.calls = 0

    def OnImageEvent(self, image):
        self.calls += 1
        e = LookupError("bound")  # the frame holds it, its traceback holds the frame
        raise e


def test_handler_that_binds_its_exception_keeps_streaming(camera):
    # Without the collector, a cycle through the frame would keep each image until it
    # ran: the stream would stop once its buffers were all held.
    streams = m._SWIG_CamPtr_GetTLStreamNodeMap(camera)
    buffers = m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(streams, "StreamAnnouncedBufferCount")))
    h = BindsItsException()
    gc.disable()
    try:
        with reported() as hook:
            m._SWIG_CamPtr_RegisterEventHandler(camera, h)
            m._SWIG_CamPtr_BeginAcquisition(camera)
            assert wait_until(lambda: h.calls >= 3 * buffers), (h.calls, buffers)
            m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
            m._SWIG_CamPtr_EndAcquisition(camera)
        assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 0
    finally:
        gc.enable()
    assert len(hook.items) == h.calls
    assert all(str(r.exc_value) == "bound" and r.exc_traceback.tb_lineno > 0 for r in hook.items)
    sim.CallbackFailures()


# ---- the list of waiting reports is bounded ----------------------------------------------

WAITING_AT_MOST = 256  # reports waiting for the hook; later failures are counted


class FailsOnEveryEvent(PyCorv.DeviceEventHandler):
    def __init__(self, failures):
        super().__init__()
        self.failures = failures

    def OnDeviceEvent(self, eventName):
        self.failures.append("%s %d" % (type(self).__name__, len(self.failures)))
        raise LookupError(self.failures[-1])


class OtherFailsOnEveryEvent(FailsOnEveryEvent):
    pass


@pytest.mark.parametrize("both, first_only", [
    (WAITING_AT_MOST // 2, 0),
    (200, 30),
], ids=["up-to-the-bound", "beyond-it"])
def test_failures_beyond_the_bound_are_counted_and_said_once(camera, capsys, both, first_only):
    # The hook is held by the first failure; then each command fails both handlers
    # (in the order they registered), and later only the first.
    failures = []
    first, other = FailsOnEveryEvent(failures), OtherFailsOnEveryEvent(failures)
    command = sim.AsCommand(node(camera, "TestEventGenerate"))
    m._SWIG_CamPtr_RegisterEventHandler(camera, first)
    with reported(held=True) as hook:
        m.ICommand_Execute(command)
        assert hook.busy.wait(60)
        m._SWIG_CamPtr_RegisterEventHandler(camera, other)
        for _ in range(both):
            m.ICommand_Execute(command)
        m._SWIG_CamPtr_UnregisterEventHandler(camera, other)
        for _ in range(first_only):
            m.ICommand_Execute(command)
        capsys.readouterr()
        hook.go.set()
        sim.FlushEvents()
        said = capsys.readouterr().err
        # said once: failures that find room later are reported, and nothing more is said
        for _ in range(3):
            m.ICommand_Execute(command)
    m._SWIG_CamPtr_UnregisterEventHandler(camera, first)
    assert capsys.readouterr().err == ""
    listed = 1 + WAITING_AT_MOST
    assert len(failures) == 1 + 2 * both + first_only + 3
    assert [str(r.exc_value) for r in hook.items] == failures[:listed] + failures[-3:]
    dropped = {name: sum(f.startswith(name + " ") for f in failures[listed:-3])
               for name in ("FailsOnEveryEvent", "OtherFailsOnEveryEvent")}
    expected = ["PyCorv: %d failures of %s.OnDeviceEvent were not reported: %d reports were waiting already"
                % (n, name, WAITING_AT_MOST) for name, n in dropped.items() if n]
    assert sorted(said.splitlines()) == sorted(expected)
    assert sum(dropped.values()) == (0 if both == WAITING_AT_MOST // 2 else 2 * both + first_only - WAITING_AT_MOST)
    sim.CallbackFailures()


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


def test_exit_spends_about_a_second_on_waiting_reports(tmp_path):
    # Failures come far faster than a slow hook takes them; the script exits while the
    # list is full.  Reporting them all would take the hook 13 s.
    script = tmp_path / "slow_hook.py"
    script.write_text(textwrap.dedent("""
        import sys, time
        import PyCorv
        from PyCorv import _PyCorv as m, _sim as sim

        sys.unraisablehook = lambda args: time.sleep(0.05)

        class H(PyCorv.ImageEventHandler):
            calls = 0

            def OnImageEvent(self, image):
                H.calls += 1
                raise LookupError("image")

        s = PyCorv.System.GetInstance(); cl = s.GetCameras(); cam = cl.GetByIndex(0); cam.Init()
        m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam),
                                                           "AcquisitionFrameRate")), "200")
        h = H(); cam.RegisterEventHandler(h); cam.BeginAcquisition()
        deadline = time.monotonic() + 60
        while H.calls < 400 and time.monotonic() < deadline:
            time.sleep(0.01)
        assert H.calls >= 400
        print(time.time(), flush=True)
        sys.exit(0)
    """))
    r = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=120)
    ended = time.time()
    assert r.returncode == 0, r.stderr
    assert ended - float(r.stdout) < 5, (ended - float(r.stdout), r.stderr)
    said = re.findall(r"^PyCorv: (\d+) failure reports were dropped at exit: reporting took longer than a second$",
                      r.stderr, re.M)
    assert len(said) == 1 and 0 < int(said[0]) <= WAITING_AT_MOST, r.stderr
    assert "Fatal Python error" not in r.stderr and "terminate called" not in r.stderr, r.stderr


# ---- a waiting report keeps no SDK object through its exceptions' attributes ------------


def typo(image):
    image.GetWidht()  # AttributeError, whose obj is the image


def image_in_arguments(image):
    raise LookupError("bad image", image)


def raised_from_a_typo(image):
    try:
        image.GetWidht()
    except AttributeError as e:
        raise RuntimeError("while reading the image") from e


def group_of_a_typo(image):
    try:
        image.GetWidht()
    except AttributeError as e:
        raise ExceptionGroup("reading the image", [e, ValueError(image)])


class FailsFormatted(PyCorv.ImageEventHandler):
    """Fails on every image through fail(image); keeps how the first failures print,
    formatted while the image still lives."""

    def __init__(self, fail):
        super().__init__()
        self.fail, self.calls, self.printed = fail, 0, []

    def OnImageEvent(self, image):
        self.calls += 1
        try:
            self.fail(image)
        except BaseException as e:
            if len(self.printed) < 3:
                self.printed.append("".join(traceback.format_exception(e)))
            raise


@pytest.mark.parametrize("fail, suggested", [
    (typo, True), (image_in_arguments, False), (raised_from_a_typo, True), (group_of_a_typo, True),
], ids=["typo", "arguments", "cause", "group-member"])
def test_waiting_reports_keep_no_image_and_print_as_before(camera, fail, suggested):
    # The hook is held by the first failure: the others wait.  Were an image kept by a
    # waiting report, the stream would stop once its buffers were all held.
    streams = m._SWIG_CamPtr_GetTLStreamNodeMap(camera)
    buffers = m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(streams, "StreamAnnouncedBufferCount")))
    h = FailsFormatted(fail)
    with reported(held=True) as hook:
        m._SWIG_CamPtr_RegisterEventHandler(camera, h)
        m._SWIG_CamPtr_BeginAcquisition(camera)
        assert hook.busy.wait(60)
        assert wait_until(lambda: h.calls >= 3 * buffers), (h.calls, buffers)
        m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
        m._SWIG_CamPtr_EndAcquisition(camera)
        assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 0
        assert not hook.go.is_set()
    # each report prints as the exception did while its image lived, "Did you mean" included
    printed = ["".join(traceback.format_exception(r.exc_type, r.exc_value, r.exc_traceback)) for r in hook.items[:3]]
    assert printed == h.printed
    # (3.11 weighs the swapped letters too far from the name to suggest it)
    suggested = suggested and sys.version_info >= (3, 12)
    assert all(("Did you mean: 'GetWidth'?" in p) == suggested for p in printed), printed[0]
    assert all("ImagePtr" in p for p in printed)
    sim.CallbackFailures()


class FrameError(Exception):
    def __init__(self, msg, image=None):
        super().__init__(msg)
        self.image = image


# Ways an exception carries the image it was raised for: they hold it whatever the hook
# does with the report, and the stream gets its buffer back all the same.
CARRIES = {
    "attribute": lambda image: FrameError("bad frame", image=image),
    "tuple": lambda image: LookupError("bad frame", (image,)),
    "list": lambda image: LookupError("bad frame", [image]),
    "dict": lambda image: LookupError("bad frame", {"image": image}),
}


def carried(exc):
    if isinstance(exc, FrameError):
        return exc.image
    held = exc.args[1]
    return held["image"] if isinstance(held, dict) else held[0]


@pytest.mark.parametrize("form", CARRIES)
def test_waiting_reports_carry_their_images_as_raised_and_hold_no_buffer(camera, form):
    # The hook is held by the first failure: the others wait, each exception holding its
    # image.  The stream goes on past as many frames as it has buffers many times over,
    # and each image the hook is handed reads the frame it was: ID, size and pixels.
    set_node(camera, "TestPattern", "Increment")
    streams = m._SWIG_CamPtr_GetTLStreamNodeMap(camera)
    buffers = m.IInteger_GetValue(sim.AsInteger(m.INodeMap_GetNode(streams, "StreamAnnouncedBufferCount")))
    pixels = {}

    class Carries(PyCorv.ImageEventHandler):
        calls = 0

        def OnImageEvent(self, image):
            self.calls += 1
            pixels[image.GetFrameID()] = image.GetNDArray().copy()
            raise CARRIES[form](image)

    h = Carries()
    with reported(held=True) as hook:
        m._SWIG_CamPtr_RegisterEventHandler(camera, h)
        m._SWIG_CamPtr_BeginAcquisition(camera)
        assert hook.busy.wait(60)
        assert wait_until(lambda: h.calls >= 3 * buffers), (h.calls, buffers)
        m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
        m._SWIG_CamPtr_EndAcquisition(camera)
        assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 0  # while the reports hold their images
        assert not hook.go.is_set()
    assert len(hook.items) == h.calls
    for report in hook.items:
        image = carried(report.exc_value)
        assert type(image) is PyCorv.ImagePtr and image.IsInUse()
        frame = image.GetFrameID()
        assert (image.GetWidth(), image.GetHeight()) == (16, 16)
        assert (image.GetNDArray() == pixels[frame]).all(), frame
    assert len({int(carried(r.exc_value).GetFrameID()) for r in hook.items}) == h.calls
    # a carried image releases as one that was never given back
    image = carried(hook.items[-1].exc_value)
    image.Release()
    with pytest.raises(m.CorvantisException):
        image.GetNDArray()
    sim.CallbackFailures()


# ---- failures faster than the hook: four cameras at 100 fps, a hook of 20 ms ------------

OVERLOAD = r"""
import itertools, json, logging, os, sys, threading, time, zlib
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim

said = []  # (time, line) of what is written to standard error
class Stderr:
    def write(self, text):
        said.extend((time.monotonic(), line) for line in text.splitlines() if line)
        return len(text)
    def flush(self):
        pass
sys.stderr = Stderr()

class Seen:  # what the hook's log lines said, kept as one flag (the measure of memory)
    suggestion = False
    def write(self, text):
        Seen.suggestion = Seen.suggestion or "Did you mean: 'GetWidth'?" in text
    def flush(self):
        pass
reports = logging.getLogger("reports")
reports.addHandler(logging.StreamHandler(Seen()))
hooked = itertools.count(1)
def hook(args):  # a logging hook that takes 20 ms
    reports.error("failure in %r", args.object, exc_info=(args.exc_type, args.exc_value, args.exc_traceback))
    next(hooked)
    time.sleep(0.02)

# the forms of exception that carry the image; the pixels of each frame at its call
class FrameError(Exception):
    def __init__(self, msg, image=None):
        super().__init__(msg)
        self.image = image
CARRIES = [lambda image: FrameError("bad frame", image=image), lambda image: LookupError("bad frame", (image,)),
           lambda image: LookupError("bad frame", [image]), lambda image: LookupError("bad frame", {"image": image})]
def carried(exc):
    if isinstance(exc, FrameError):
        return exc.image
    held = exc.args[1]
    return held["image"] if isinstance(held, dict) else held[0]
pixels, read = {}, {"right": 0, "wrong": 0}
def read_carried(args):  # the camera's index and the frame's ID, size and pixels
    image = carried(args.exc_value)
    key = (args.object.__self__.index, image.GetFrameID())
    right = (image.GetWidth(), image.GetHeight()) == (16, 16) and zlib.crc32(image.GetNDArray()) == pixels.pop(key)
    read["right" if right else "wrong"] += 1
def reads(args):  # a hook that reads the image the exception carries, and takes 20 ms
    read_carried(args)
    next(hooked)
    time.sleep(0.02)
kept = []
def keeps(args):  # a test runner's: keeps every report
    kept.append(args)
    next(hooked)
sys.unraisablehook = {"log": hook, "reads": reads, "keeps": keeps}[sys.argv[3]]

failures, full_from = itertools.count(1), []
class Typo(PyCorv.ImageEventHandler):
    def __init__(self, index):
        super().__init__()
        self.index, self.count, self.last, self.in_order = index, 0, -1, True
    def OnImageEvent(self, image):
        frame = image.GetFrameID()
        self.count, self.last, self.in_order = self.count + 1, frame, self.in_order and frame > self.last
        if next(failures) == 258:  # the first failure that can find 256 waiting
            full_from.append(time.monotonic())
        if sys.argv[2] == "typo":
            image.GetWidht()
        if sys.argv[2] == "carries":  # each camera's handler carries it in its own way
            pixels[self.index, frame] = zlib.crc32(image.GetNDArray())
            raise CARRIES[self.index](image)
        raise LookupError("frame")  # keeps nothing of the image

arrived = []
class Arrivals(PyCorv.DeviceArrivalEventHandler):
    def OnDeviceArrival(self, serialNumber):
        arrived.append(time.monotonic())

logged = itertools.count()
class Logs(PyCorv.LoggingEventHandler):
    def OnLogEvent(self, event):
        next(logged)

system = PyCorv.System.GetInstance()
arrivals, logs = Arrivals(), Logs()
system.RegisterEventHandler(arrivals)
system.RegisterLoggingEventHandler(logs)
cams = system.GetCameras()
assert cams.GetSize() == 4, cams.GetSize()
cams = [cams.GetByIndex(i) for i in range(4)]
handlers = [Typo(i) for i in range(len(cams))]
for c, h in zip(cams, handlers):
    c.Init()
    for name, value in (("Width", 16), ("Height", 16), ("AcquisitionFrameRate", 100), ("TestPattern", "Increment")):
        m.IValue_FromString(sim.AsValue(c.GetNodeMap().GetNode(name)), str(value))
    c.RegisterEventHandler(h)
for c in cams:
    c.BeginAcquisition()
start = time.monotonic()
end = start + float(sys.argv[1])
while not full_from and time.monotonic() < start + 60:
    time.sleep(0.01)
time.sleep(0.5)
added = time.monotonic()
sim.AddCamera("CV-SIM-M13", "8181", "GEV")  # an arrival while reports wait
rss = []
while time.monotonic() < end:
    rss.append((time.monotonic() - start, int(open("/proc/self/statm").read().split()[1]) * os.sysconf("SC_PAGE_SIZE")))
    time.sleep(0.5)
nodes = lambda c, name: c.GetTLStreamNodeMap().GetNode(name)
for c in cams:
    c.EndAcquisition()
counts = [{n: sim.AsInteger(nodes(c, n)).GetValue() for n in ("StreamStartedFrameCount", "StreamLostFrameCount",
                                                             "StreamDeliveredFrameCount", "StreamBufferCountResult")}
          for c in cams]
for c, h in zip(cams, handlers):
    c.UnregisterEventHandler(h)
    c.DeInit()
del c, cams
system.UnregisterEventHandler(arrivals)
try:
    system.ReleaseInstance()  # while reports still wait (or a hook keeps them)
    released = "released"
except PyCorv.CorvantisException as e:
    released = str(e)
for args in kept:
    read_carried(args)
print(json.dumps(dict(
    frames=[(h.count, h.in_order) for h in handlers], counts=counts, released=released, waiting=next(failures) - next(hooked),
    full_from=full_from[0], added=added, arrived=arrived, rss=rss,
    said=[(t, line) for t, line in said], suggestion=Seen.suggestion, read=read)), flush=True)
os._exit(0)  # (the exit would spend its second on the waiting reports)
"""


def run_overload(seconds, failure="typo", hook="log"):
    r = subprocess.run([sys.executable, "-c", OVERLOAD, str(seconds), failure, hook], capture_output=True, text=True,
                       timeout=300, env=dict(growth_env(), CORV_SIM_CAMERAS="4"))
    assert r.returncode == 0, r.stderr[-3000:]
    return json.loads(r.stdout)


@pytest.fixture(scope="module")
def overload():
    return run_overload(4)


UNLISTED = re.compile(r"^PyCorv: (\d+) failures of Typo\.OnImageEvent were not reported: 256 reports were waiting already$")


def check_frames_go_on(run, lost_fraction):
    """Every frame the camera started reached the host: none waited for a buffer that a
    report kept (that lost nearly nine frames in ten).  A host too busy to render a frame
    in its period counts it lost, as a camera would: a machine loaded far beyond its cores
    (a busy loop and a test process on each) loses a few in a hundred.  Each frame the
    host took reached its handler, but those still in the host's queue when acquisition
    ended (at most its buffers; the stream counts them delivered), which the end discards.
    The system released at once.  Returns what the run measured, to show on a failure."""
    seen = {k: v for k, v in run.items() if k not in ("said", "rss")}
    for (handled, in_order), counts in zip(run["frames"], run["counts"]):
        started, lost = counts["StreamStartedFrameCount"], counts["StreamLostFrameCount"]
        delivered = counts["StreamDeliveredFrameCount"]
        assert delivered == started - lost, seen
        assert delivered - counts["StreamBufferCountResult"] <= handled <= delivered, seen
        assert handled >= 200 and in_order, seen
        assert lost <= started * lost_fraction, seen
    assert run["released"] == "released", seen
    return seen


def test_overload_loses_no_frame_and_the_system_releases_at_once(overload):
    seen = check_frames_go_on(overload, 0.1)
    assert overload["waiting"] > 100, seen  # the hook was far behind
    assert overload["suggestion"] == (sys.version_info >= (3, 12)), seen


@pytest.mark.parametrize("hook", ["reads", "keeps"])
def test_overload_of_failures_that_carry_their_images(hook):
    # Each camera's handler raises an exception that carries its image in another way (an
    # attribute, a tuple, a list, a dict); the hook reads each carried image, taking 20 ms,
    # or keeps every report as a test runner does.  The reports hold the images, never a
    # stream's buffer: the frames go on at full pace, the carried images read the frames
    # they were, and the system releases at once.
    run = run_overload(4, "carries", hook)
    seen = check_frames_go_on(run, 0.05)
    assert run["read"]["wrong"] == 0 and run["read"]["right"] >= (100 if hook == "reads" else 800), seen


def test_an_arrival_during_an_overload_comes_within_a_second(overload):
    assert len(overload["arrived"]) == 1
    assert overload["arrived"][0] - overload["added"] < 1.0, overload["arrived"][0] - overload["added"]


def test_unreported_failures_are_counted_within_seconds_while_they_go_on(overload):
    lines = [(t, UNLISTED.match(line)) for t, line in overload["said"]]
    assert lines and all(match for t, match in lines), overload["said"][:5]
    # the first a second or so after the first failure that found the list full, then about
    # once a second while failures go on
    assert lines[0][0] - overload["full_from"] < 5.0
    # (a line for each of the four handlers each time)
    times = [t for t, match in lines]
    assert times[-1] - times[0] > 1.5 and all(b - a < 3.0 for a, b in zip(times, times[1:])), times
    assert len(times) >= 8 and all(int(match.group(1)) > 0 for t, match in lines)


@pytest.mark.skipif(os.environ.get("PYCORV_SANITIZE") == "1",
                    reason="the sanitizer's allocator gives memory back in steps of megabytes: its process "
                           "climbs by some 3 MB and drops back every half minute, whatever the reports do")
def test_memory_stays_flat_while_failures_outpace_the_hook():
    # (failures that keep nothing of their images: frames go on at full pace)
    rss = run_overload(32, "plain")["rss"]
    at = lambda second: next(v for t, v in rss if t >= second)
    grown = at(30) - at(10)
    assert grown < 2**20, "%.1f MB in 20 s" % (grown / 2**20)
