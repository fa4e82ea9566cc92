"""Events, callbacks and overridable classes: Python subclasses of the handler
classes receive image, device, arrival/removal and logging events on SDK threads;
node callbacks fire on value changes; failures in handlers are reported, never
fatal; dropping a registered handler is safe; the director texts."""
import datetime
import gc
import subprocess
import sys
import textwrap
import threading
import time

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import CHILD_WAIT_UNTIL, busy_beside, first_camera, idlest_cores, run_python, wait_until

E = m.CorvantisException


# ---- fixtures and helpers ----------------------------------------------------------


@pytest.fixture
def system():
    sim.ForceReleaseSystem()
    s = m.System_GetInstance()
    sim.CallbackFailures()  # start with an empty journal
    yield s
    sim.FlushEvents()


@pytest.fixture
def camera(system):
    # the camera sends ExposureEnd events once they are subscribed
    with first_camera(system, Width=16, Height=16, AcquisitionFrameRate=200, ExposureTime=100,
                      EventSelector="ExposureEnd", EventNotification="On") as cam:
        yield cam


def refs(handler):
    return sys.getrefcount(handler)


def calls_ended(handler, before):
    """After unregistering: a call that was already under way when that returned holds
    the handler's object until it ends (no call starts after it); waits for those to end.
    `before`: refs(handler) taken before it was registered."""
    mine = 1  # the reference this function holds
    assert wait_until(lambda: refs(handler) == before + mine), (refs(handler), before + mine)


def on_sdk_thread():
    """True on a thread that Python did not create (a dummy thread object)."""
    t = threading.current_thread()
    return t is not threading.main_thread() and isinstance(t, threading._DummyThread)


def serial_of(cam):
    return m._SWIG_CamPtr_GetUniqueID(cam)


class Recorder:
    """Mixin: every call lands in self.calls as (method, args, sdk thread?, event type)."""

    def record(self, name, *args):
        self.calls.append((name, args, on_sdk_thread(), m.EventHandler_GetEventType(self)))


class Images(PyCorv.ImageEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls, self.images = [], []

    def OnImageEvent(self, image):
        self.images.append(image)
        self.record("OnImageEvent", m._SWIG_ImgPtr_GetFrameID(image))


class Devices(PyCorv.DeviceEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls, self.payloads = [], []

    def OnDeviceEvent(self, eventName):
        self.payloads.append(m.EventHandler_GetEventPayloadData(self))
        self.record("OnDeviceEvent", type(eventName).__name__, m.gcstring_c_str(eventName),
                    m.DeviceEventHandler_GetDeviceEventId(self))


class Arrivals(PyCorv.DeviceArrivalEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls = []

    def OnDeviceArrival(self, serialNumber):
        self.record("OnDeviceArrival", serialNumber)


class Removals(PyCorv.DeviceRemovalEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls = []

    def OnDeviceRemoval(self, serialNumber):
        self.record("OnDeviceRemoval", serialNumber)


class Interfaces(PyCorv.InterfaceEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls = []

    def OnDeviceArrival(self, serialNumber):
        self.record("OnDeviceArrival", serialNumber)

    def OnDeviceRemoval(self, serialNumber):
        self.record("OnDeviceRemoval", serialNumber)


class Logs(PyCorv.LoggingEventHandler, Recorder):
    def __init__(self):
        super().__init__()
        self.calls, self.events = [], []

    def OnLogEvent(self, eventPtr):
        # read during the call, through the handle and raw; both are kept
        record = m._SWIG_LogPtr___deref__(eventPtr)
        self.events.append((eventPtr, record, {name: getattr(m, "_SWIG_LogPtr_" + name)(eventPtr) for name in (
            "GetCategoryName", "GetLogMessage", "GetTimestamp", "GetNDC", "GetThreadName", "GetPriorityName",
            "GetPriority")}, m.LoggingEventData_GetLogMessage(record)))
        self.record("OnLogEvent", m._SWIG_LogPtr_GetLogMessage(eventPtr))


# ---- each handler kind on an SDK thread ------------------------------------------------


def test_image_events_from_the_stream_thread(camera):
    h = Images()
    m._SWIG_CamPtr_RegisterEventHandler(camera, h)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert wait_until(lambda: len(h.calls) >= 5)
    m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
    m._SWIG_CamPtr_EndAcquisition(camera)
    frames = [c[1][0] for c in h.calls]
    assert frames == sorted(frames) and len(set(frames)) == len(frames)
    assert all(c[2] for c in h.calls), "called on a thread Python created"
    assert {c[3] for c in h.calls} == {m.CORVANTIS_EVENT_NEW_BUFFER}
    # the images stored by the handler outlive the callbacks
    kept = h.images[2]
    assert m._SWIG_ImgPtr_GetFrameID(kept) == frames[2]
    assert m._SWIG_ImgPtr_GetNDArray(kept).shape == (16, 16)
    # the handler took the frames: the stream hands them to it, not to GetNextImage
    assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == len(h.images)
    del h, kept
    gc.collect()
    assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == 0


def test_device_events_exposure_end_and_named_events(camera):
    exposure_end, everything = Devices(), Devices()
    m._SWIG_CamPtr_RegisterEventHandler(camera, exposure_end, "EventExposureEnd")
    m._SWIG_CamPtr_RegisterEventHandler(camera, everything)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert wait_until(lambda: len(exposure_end.calls) >= 3)
    m._SWIG_CamPtr_EndAcquisition(camera)
    name, args, sdk, etype = exposure_end.calls[0]
    assert args[:2] == ("gcstring", "EventExposureEnd")  # a gcstring proxy, not a str
    assert sdk and etype == m.CORVANTIS_EVENT_DEVICE
    assert args[2] == m.DeviceEventHandler_GetDeviceEventId(exposure_end) != 0
    # the payload: the frame id and the time stamp of the exposure end, little-endian words
    first = exposure_end.payloads[0]
    assert first.dtype.name == "uint8" and first.shape == (16,)
    assert int.from_bytes(first[:8].tobytes(), "little") == 0
    assert int.from_bytes(first[8:].tobytes(), "little") > 0

    # an event sent by the camera reaches the handlers registered for it or for all
    before = (len(exposure_end.calls), len(everything.calls))
    assert sim.FireDeviceEvent(serial_of(camera), "EventTest", 1234, "0102ff")
    assert (len(exposure_end.calls), len(everything.calls)) == (before[0], before[1] + 1)
    last = everything.calls[-1]
    assert last[1] == ("gcstring", "EventTest", 1234) and last[2]
    assert everything.payloads[-1].tolist() == [1, 2, 255]
    assert m.gcstring_c_str(m.new_gcstring("x")) == "x"
    m._SWIG_CamPtr_UnregisterEventHandler(camera, exposure_end)
    m._SWIG_CamPtr_UnregisterEventHandler(camera, everything)


def test_arrival_and_removal_on_system_and_interfaces(system):
    arrivals, removals, both, on_iface = Arrivals(), Removals(), Interfaces(), Interfaces()
    m._SWIG_SysPtr_RegisterEventHandler(system, arrivals)
    m._SWIG_SysPtr_RegisterEventHandler(system, removals)
    m._SWIG_SysPtr_RegisterInterfaceEventHandler(system, both)
    ifaces = m._SWIG_SysPtr_GetInterfaces(system)
    usb = m.InterfaceList_GetByIndex(ifaces, 1)  # one interface per transport: GEV, U3V, CXP, CL
    m._SWIG_IFacePtr_RegisterEventHandler(usb, on_iface)

    big = str(2 ** 63)
    sim.AddCamera("CV-SIM-M13", big, "U3V")
    sim.AddCamera("CV-SIM-M13", "777", "GEV")
    assert sim.RemoveCamera(big)
    sim.FlushEvents()

    assert [c[:3] for c in arrivals.calls] == [("OnDeviceArrival", (2 ** 63,), True),
                                             ("OnDeviceArrival", (777,), True)]
    assert [c[:3] for c in removals.calls] == [("OnDeviceRemoval", (2 ** 63,), True)]
    assert [c[:2] for c in both.calls] == [("OnDeviceArrival", (2 ** 63,)), ("OnDeviceArrival", (777,)),
                                           ("OnDeviceRemoval", (2 ** 63,))]
    # only the events of its own interface
    assert [c[:2] for c in on_iface.calls] == [("OnDeviceArrival", (2 ** 63,)), ("OnDeviceRemoval", (2 ** 63,))]
    assert {c[3] for c in arrivals.calls + removals.calls} == {m.CORVANTIS_EVENT_ARRIVAL_REMOVAL}
    assert {c[3] for c in both.calls + on_iface.calls} == {m.CORVANTIS_EVENT_INTERFACE_ARRIVAL_REMOVAL}
    # the payload of an arrival is the serial number
    assert int.from_bytes(m.EventHandler_GetEventPayloadData(removals).tobytes(), "little") == 2 ** 63

    m._SWIG_IFacePtr_UnregisterEventHandler(usb, on_iface)
    m._SWIG_SysPtr_UnregisterInterfaceEventHandler(system, both)
    m._SWIG_SysPtr_UnregisterEventHandler(system, arrivals)
    m._SWIG_SysPtr_UnregisterEventHandler(system, removals)
    m.InterfaceList_Clear(ifaces)
    del usb


@pytest.mark.parametrize("kind, where", [(Arrivals, "with the system"), (Removals, "with the system"),
                                         (Interfaces, "RegisterInterfaceEventHandler"),
                                         (Logs, "RegisterLoggingEventHandler")])
def test_camera_refuses_handlers_it_never_calls(camera, kind, where):
    # a camera sends image and device events only: a handler for none of them is refused
    # with the place it belongs (accepting it would report success for a handler never called)
    h = kind()
    E.errorcode = 0
    with pytest.raises(E, match=where):
        m._SWIG_CamPtr_RegisterEventHandler(camera, h)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    with pytest.raises(E):  # nothing was registered
        m._SWIG_CamPtr_UnregisterEventHandler(camera, h)
    for accepted in (Images(), Devices()):
        m._SWIG_CamPtr_RegisterEventHandler(camera, accepted)
        m._SWIG_CamPtr_UnregisterEventHandler(camera, accepted)


def test_logging_events_at_the_priority_level(system):
    logs = Logs()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, logs)
    m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, m.LOG_LEVEL_WARN)
    before = datetime.datetime.now(datetime.timezone.utc)
    sim.LogMessage(m.LOG_LEVEL_INFO, "Corvantis.Test", "too chatty")
    sim.LogMessage(m.LOG_LEVEL_WARN, "Corvantis.Test", "at the level")
    sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "above the level", "ctx-1")
    after = datetime.datetime.now(datetime.timezone.utc)
    sim.FlushEvents()
    assert [c[1][0] for c in logs.calls] == ["at the level", "above the level"]
    assert all(c[2] and c[3] == m.CORVANTIS_EVENT_LOGGING_EVENT for c in logs.calls)

    # what the handler read during its calls
    (warn, _, warn_read, _), (err, record, err_read, raw_message) = logs.events
    assert err_read["GetCategoryName"] == "Corvantis.Test" and raw_message == "above the level"
    assert (err_read["GetPriority"], err_read["GetPriorityName"]) == (m.LOG_LEVEL_ERROR, "ERROR")
    assert (warn_read["GetPriority"], warn_read["GetPriorityName"]) == (m.LOG_LEVEL_WARN, "WARN")
    assert err_read["GetNDC"] == "ctx-1" and warn_read["GetNDC"] is None
    assert err_read["GetThreadName"] and len(err_read["GetTimestamp"]) == 23
    # the time of the record, in UTC to the millisecond
    stamp = datetime.datetime.strptime(err_read["GetTimestamp"], "%Y-%m-%d %H:%M:%S.%f").replace(
        tzinfo=datetime.timezone.utc)
    assert before - datetime.timedelta(milliseconds=1) <= stamp <= after
    with pytest.raises(TypeError, match="argument 1 of type 'Corvantis::LoggingEventData \\*'"):
        m.LoggingEventData_GetLogMessage(err)
    # a handle kept past the call, and the raw record taken from it, read the event as during it
    assert [m._SWIG_LogPtr_GetLogMessage(err), m._SWIG_LogPtr_GetPriority(warn), m.LoggingEventData_GetNDC(record),
            m.LoggingEventData_GetTimestamp(m._SWIG_LogPtr_get(err)), m._SWIG_LogPtr_IsValid(err)] == \
        ["above the level", m.LOG_LEVEL_WARN, "ctx-1", err_read["GetTimestamp"], True]
    # so does a copy of the handle, once the handle the handler was given went
    copy = m.new__SWIG_LogPtr(err)
    del logs.events[:], err, record
    assert (m._SWIG_LogPtr_GetLogMessage(copy), m._SWIG_LogPtr_GetNDC(copy)) == ("above the level", "ctx-1")

    # nothing at all with the level off
    m._SWIG_SysPtr_SetLoggingEventPriorityLevel(system, m.LOG_LEVEL_OFF)
    sim.LogMessage(m.LOG_LEVEL_FATAL, "Corvantis.Test", "silenced")
    sim.FlushEvents()
    assert len(logs.calls) == 2
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, logs)


# ---- threads, failures, unregistering, dropping ------------------------------------


def test_python_threads_run_while_a_callback_runs(system):
    started, release, seen = threading.Event(), threading.Event(), []

    class Slow(PyCorv.DeviceArrivalEventHandler):
        def OnDeviceArrival(self, serialNumber):
            started.set()
            seen.append(release.wait(60))  # the main thread must get to run meanwhile

    h = Slow()
    m._SWIG_SysPtr_RegisterEventHandler(system, h)
    sim.AddCamera("CV-SIM-M13", "4242", "GEV")
    assert started.wait(60)
    ticks = []
    worker = threading.Thread(target=lambda: ticks.extend(range(3)))
    worker.start()
    worker.join(60)
    release.set()
    sim.FlushEvents()
    assert ticks == [0, 1, 2] and seen == [True]
    m._SWIG_SysPtr_UnregisterEventHandler(system, h)


def test_raising_handlers_are_reported_not_fatal(camera, system):
    class BadImages(PyCorv.ImageEventHandler):
        def OnImageEvent(self, image):
            called.append(1)
            raise ValueError("bad image")

    called = []

    class BadArrivals(PyCorv.DeviceArrivalEventHandler):
        def OnDeviceArrival(self, serialNumber):
            raise KeyboardInterrupt  # no arguments: the text ends after the class name

    logs, images, arrivals = Logs(), BadImages(), BadArrivals()
    unused = refs(images)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, logs)
    m._SWIG_CamPtr_RegisterEventHandler(camera, images)
    m._SWIG_SysPtr_RegisterEventHandler(system, arrivals)
    # (as Python reports an error it cannot raise; the hook keeps no reference)
    reported, hook = [], sys.unraisablehook
    sys.unraisablehook = lambda a: reported.append((a.object.__name__, a.exc_type.__name__, str(a.exc_value)))
    try:
        m._SWIG_CamPtr_BeginAcquisition(camera)
        sim.AddCamera("CV-SIM-M13", "5151", "GEV")
        assert wait_until(lambda: called)
        m._SWIG_CamPtr_UnregisterEventHandler(camera, images)
        calls_ended(images, unused)
        m._SWIG_CamPtr_EndAcquisition(camera)
        sim.FlushEvents()
    finally:
        sys.unraisablehook = hook
    assert ("OnImageEvent", "ValueError", "bad image") in reported
    assert ("OnDeviceArrival", "KeyboardInterrupt", "") in reported
    failures = sim.CallbackFailures().splitlines()
    assert "OnImageEvent: SWIG director method error. In method 'OnImageEvent': ValueError: bad image" in failures
    assert "OnDeviceArrival: SWIG director method error. In method 'OnDeviceArrival': KeyboardInterrupt: " \
        in failures
    # the failures went out through the SDK's logging as errors
    messages = [c[1][0] for c in logs.calls]
    assert any(s.startswith("An event handler failed: OnImageEvent: ") for s in messages)
    assert any("KeyboardInterrupt" in s for s in messages)
    # a logging handler that fails is journaled, not logged again
    class BadLogs(PyCorv.LoggingEventHandler):
        def OnLogEvent(self, eventPtr):
            raise RuntimeError("log")

    bad = BadLogs()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, bad)
    del reported[:]
    sys.unraisablehook = lambda a: reported.append((a.object.__name__, a.exc_type.__name__, str(a.exc_value)))
    try:
        sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "once")
        sim.FlushEvents()
    finally:
        sys.unraisablehook = hook
    assert reported == [("OnLogEvent", "RuntimeError", "log")]
    assert sim.CallbackFailures().splitlines() == [
        "OnLogEvent: SWIG director method error. In method 'OnLogEvent': RuntimeError: log"]
    m._SWIG_SysPtr_UnregisterAllLoggingEventHandlers(system)
    m._SWIG_SysPtr_UnregisterEventHandler(system, arrivals)


def test_unregister_stops_delivery(camera, system):
    logs, arrivals, images = Logs(), Arrivals(), Images()
    unused = refs(images)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, logs)
    m._SWIG_SysPtr_RegisterEventHandler(system, arrivals)
    m._SWIG_CamPtr_RegisterEventHandler(camera, images)
    m._SWIG_CamPtr_BeginAcquisition(camera)
    assert wait_until(lambda: images.calls)
    m._SWIG_SysPtr_UnregisterLoggingEventHandler(system, logs)
    m._SWIG_SysPtr_UnregisterEventHandler(system, arrivals)
    m._SWIG_CamPtr_UnregisterEventHandler(camera, images)
    sim.FlushEvents()  # a call in progress when unregistering may still end
    calls_ended(images, unused)
    counts = (len(logs.calls), len(arrivals.calls), len(images.calls))
    sim.LogMessage(m.LOG_LEVEL_FATAL, "Corvantis.Test", "after")
    sim.AddCamera("CV-SIM-M13", "6161", "GEV")
    time.sleep(0.1)
    sim.FlushEvents()
    assert (len(logs.calls), len(arrivals.calls), len(images.calls)) == counts
    assert m._SWIG_CamPtr_GetNumImagesInUse(camera) == len(images.images)
    # frames go to GetNextImage again
    image = m._SWIG_CamPtr_GetNextImage(camera, 2000)
    m._SWIG_ImgPtr_Release(image)


def test_dropping_registered_handlers_is_safe():
    # in a child process: a fault here would end the interpreter
    r = run_python(CHILD_WAIT_UNTIL + textwrap.dedent("""
        import gc, threading, time
        import PyCorv
        from PyCorv import _PyCorv as m, _sim as sim
        s = m.System_GetInstance()
        cams = m._SWIG_SysPtr_GetCameras(s)
        cam = m.CameraList_GetByIndex(cams, 0); m.CameraList_Clear(cams)
        m._SWIG_CamPtr_Init(cam)
        nm = m._SWIG_CamPtr_GetNodeMap(cam)
        for k, v in dict(Width=16, Height=16, AcquisitionFrameRate=200).items():
            m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nm, k)), str(v))
        inside, release, entered, done = threading.Event(), threading.Event(), [], []

        class Slow(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                entered.append(1)
                inside.set()
                release.wait(60)  # the first call is under way until the handler is destroyed
                time.sleep(0.2)  # the interpreter lock is free meanwhile
                done.append(1)

        class Quiet(PyCorv.LoggingEventHandler):
            def OnLogEvent(self, e):
                pass

        h, q = Slow(), Quiet()
        m._SWIG_CamPtr_RegisterEventHandler(cam, h)
        m._SWIG_SysPtr_RegisterLoggingEventHandler(s, q)
        m._SWIG_CamPtr_BeginAcquisition(cam)
        assert inside.wait(60)
        # destroyed from here while the stream thread is inside its call: the
        # destruction waits for that call, and no call follows it
        release.set()
        h.this.disown()
        m.delete_ImageEventHandler(h)
        calls = len(entered)
        assert len(done) == calls, (calls, done)
        assert sim.HandlerCount("cameras") == 0
        time.sleep(0.3)
        assert len(entered) == len(done) == calls
        del h

        # dropped while registered: the last reference goes, the registration with it
        del q
        gc.collect()
        # (a call under way on the event thread holds it until it returns)
        assert wait_until(lambda: sim.HandlerCount("logging") == 0)
        sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "nobody listens")
        sim.FlushEvents()

        # a handler dropped from inside its own call
        class SelfDrop(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                holder.clear()
                gone.set()
        gone, holder = threading.Event(), [SelfDrop()]
        m._SWIG_CamPtr_RegisterEventHandler(cam, holder[0])
        assert gone.wait(60)
        assert wait_until(lambda: sim.HandlerCount("cameras") == 0)

        # a disowned handler lives on without Python references
        class Counting(PyCorv.ImageEventHandler):
            def OnImageEvent(self, image):
                counted.append(1)
        counted = []
        keep = Counting()
        m._SWIG_CamPtr_RegisterEventHandler(cam, keep)
        ref = keep.__disown__()
        del keep; gc.collect()
        n = len(counted)
        assert wait_until(lambda: len(counted) > n)
        m._SWIG_CamPtr_UnregisterEventHandler(cam, ref)
        m.delete_ImageEventHandler(ref)  # ends the director and its reference on the instance
        assert sim.HandlerCount("cameras") == 0
        m._SWIG_CamPtr_EndAcquisition(cam)
        m._SWIG_CamPtr_DeInit(cam)
        print("ok")
    """))
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "ok"


def test_interpreter_exit_while_handlers_still_receive_events():
    # A disowned image handler and a logging handler keep being called by the
    # SDK's threads until the interpreter shuts down; delivery stops before
    # finalisation and the process exits normally (it used to abort, or crash
    # once the interpreter was gone).
    for _ in range(5):
        r = run_python(CHILD_WAIT_UNTIL + textwrap.dedent("""
            import time
            import PyCorv
            from PyCorv import _PyCorv as m, _sim as sim

            class Count(PyCorv.ImageEventHandler):
                def OnImageEvent(self, image):
                    self.n = getattr(self, "n", 0) + 1

            class Log(PyCorv.LoggingEventHandler):
                def OnLogEvent(self, e):
                    pass

            s = m.System_GetInstance()
            cams = m._SWIG_SysPtr_GetCameras(s)
            cam = m.CameraList_GetByIndex(cams, 0)
            m._SWIG_CamPtr_Init(cam)
            h = Count()
            h.__disown__()
            m._SWIG_CamPtr_RegisterEventHandler(cam, h)
            log = Log()
            m._SWIG_SysPtr_RegisterLoggingEventHandler(s, log)
            m._SWIG_CamPtr_BeginAcquisition(cam)
            assert wait_until(lambda: getattr(h, "n", 0) > 0)
            for i in range(50):
                sim.LogMessage(m.LOG_LEVEL_FATAL, "t", "message %d" % i)
            print("ok")
        """), timeout=60)
        assert r.returncode == 0, (r.returncode, r.stderr)
        assert r.stdout.strip() == "ok"


def test_disown_takes_one_reference():
    class H(PyCorv.DeviceArrivalEventHandler):
        def OnDeviceArrival(self, serialNumber):
            pass

    h = H()
    before = sys.getrefcount(h)
    m.disown_DeviceArrivalEventHandler(h)
    m.disown_DeviceArrivalEventHandler(h)
    assert sys.getrefcount(h) == before + 1
    h.this.disown()
    m.delete_DeviceArrivalEventHandler(h)
    assert sys.getrefcount(h) == before


# ---- event record and payload ---------------------------------------------------------


def test_event_record_and_payload_arrays(system):
    h = Arrivals()
    sim.SetEventRecord(h, 99, "")
    assert m.EventHandler_GetEventType(h) == 99  # any 32-bit type passes
    empty = m.EventHandler_GetEventPayloadData(h)
    assert (empty.dtype.name, empty.shape) == ("uint8", (0,))
    m.EventHandler_SetEventType(h, m.CORVANTIS_EVENT_UNKNOWN)
    assert m.EventHandler_GetEventType(h) == m.CORVANTIS_EVENT_UNKNOWN

    sim.SetEventRecord(h, m.CORVANTIS_EVENT_DEVICE, "0102ff")
    a, b = m.EventHandler_GetEventPayloadData(h), m.EventHandler_GetEventPayloadData(h)
    assert m.EventHandler_GetEventPayloadDataSize(h) == len(a) == 3
    assert a.flags.c_contiguous and a.flags.writeable and a.flags.owndata and a.flags.aligned
    a[0] = 7
    assert b.tolist() == [1, 2, 255] and m.EventHandler_GetEventPayloadData(h).tolist() == [1, 2, 255]
    with pytest.raises(OverflowError, match="argument 2 of type 'Corvantis::EventType'"):
        m.EventHandler_SetEventType(h, 2 ** 31)


# ---- node callbacks -----------------------------------------------------------------


class Calls(PyCorv.NodeCallback):
    def __init__(self):
        super().__init__()
        self.names = []

    def CallbackFunction(self, node):
        self.names.append(m.INode_GetName(node))


def set_node(nodemap, name, value):
    m.IValue_FromString(sim.AsValue(m.INodeMap_GetNode(nodemap, name)), str(value))


def test_node_callbacks_fire_on_change_and_deregister_last_first(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    width, height = m.INodeMap_GetNode(nm, "Width"), m.INodeMap_GetNode(nm, "Height")
    f = Calls()
    m.RegisterNodeCallback(width, f)
    m.RegisterNodeCallback(height, f)
    set_node(nm, "Width", 32)
    set_node(nm, "Height", 32)
    assert f.names == ["Width", "Height"]

    m.DeregisterNodeCallback(f)  # Height's registration, the later one
    f.names.clear()
    set_node(nm, "Width", 48)
    set_node(nm, "Height", 48)
    assert f.names == ["Width"]
    m.DeregisterNodeCallback(f)
    f.names.clear()
    set_node(nm, "Width", 64)
    assert f.names == []
    with pytest.raises(E) as e:
        m.DeregisterNodeCallback(f)
    assert e.value.errorcode == -1002 and E.message == "Callback function already deregistered."

    # two registrations on one node: two calls per change
    m.RegisterNodeCallback(width, f)
    m.RegisterNodeCallback(width, f)
    set_node(nm, "Width", 16)
    assert f.names == ["Width", "Width"]
    m.DeregisterNodeCallback(f)
    set_node(nm, "Width", 32)
    assert f.names == ["Width", "Width", "Width"]
    m.DeregisterNodeCallback(f)


def test_node_callback_failures_and_texts(camera):
    nm = m._SWIG_CamPtr_GetNodeMap(camera)
    width = m.INodeMap_GetNode(nm, "Width")

    class Raising(PyCorv.NodeCallback):
        def CallbackFunction(self, node):
            raise ValueError("no")

    bad = Raising()
    m.RegisterNodeCallback(width, bad)
    with pytest.raises(RuntimeError) as e:
        set_node(nm, "Width", 24)
    assert str(e.value) == "SWIG director method error. In method 'CallbackFunction': ValueError: no"
    m.DeregisterNodeCallback(bad)

    f = Calls()
    with pytest.raises(RuntimeError, match="^SWIG director pure virtual method called NodeCallback::CallbackFunction$"):
        m.NodeCallback_CallbackFunction(f, width)
    m.NodeCallback_CallbackFunction(f.this, width)  # no upcall: the Python method runs
    assert f.names == ["Width"]
    with pytest.raises(ValueError, match="^invalid null reference in method 'RegisterNodeCallback', "
                                         "argument 2 of type 'NodeCallback &'$"):
        m.RegisterNodeCallback(width, None)
    with pytest.raises(TypeError, match="^in method 'RegisterNodeCallback', argument 1 of type "
                                        "'Corvantis::GenApi::INode \\*'$"):
        m.RegisterNodeCallback("Width", f)
    with pytest.raises(E):
        m.RegisterNodeCallback(None, f)  # a null node is refused
    with pytest.raises(RuntimeError, match="^accessing abstract class or protected constructor$"):
        m.new_NodeCallback(None)

    # a callback dropped while registered leaves the node
    m.RegisterNodeCallback(width, f)
    del f
    gc.collect()
    set_node(nm, "Width", 40)
    assert m.IInteger_GetValue(sim.AsInteger(width)) == 40


# ---- director texts -------------------------------------------------------------------


class Plain(PyCorv.ImageEventHandler):
    pass


class Named(PyCorv.DeviceEventHandler):
    def __init__(self, result):
        super().__init__()
        self.result = result

    def OnDeviceEvent(self, eventName):
        pass

    def GetDeviceEventId(self):
        return self.result

    def GetDeviceEventName(self):
        return self.result


class Iface(PyCorv.InterfaceEventHandler):
    def __init__(self):
        super().__init__()
        self.removed = []

    def OnDeviceArrival(self, serialNumber):
        pass

    def OnDeviceRemoval(self, serialNumber):
        self.removed.append(serialNumber)


MISMATCH = "SWIG director type mismatch in output value of type '%s'"


@pytest.mark.parametrize("call, exc, text", [
    (lambda: m.ImageEventHandler_OnImageEvent(Images(), None), ValueError,
     "invalid null reference in method 'ImageEventHandler_OnImageEvent', argument 2 of type 'Corvantis::ImagePtr'"),
    (lambda: m.DeviceEventHandler_OnDeviceEvent(Devices(), "x"), TypeError,
     "in method 'DeviceEventHandler_OnDeviceEvent', argument 2 of type 'Corvantis::GenICam::gcstring'"),
    (lambda: m.IDeviceEventHandler_OnDeviceEvent(Devices(), "x"), TypeError,
     "in method 'IDeviceEventHandler_OnDeviceEvent', argument 2 of type 'Corvantis::GenICam::gcstring'"),
    (lambda: m.DeviceArrivalEventHandler_OnDeviceArrival(Arrivals(), -1), OverflowError,
     "in method 'DeviceArrivalEventHandler_OnDeviceArrival', argument 2 of type 'uint64_t'"),
    (lambda: m.InterfaceEventHandler_OnDeviceRemoval(Iface(), 5), RuntimeError,
     "SWIG director pure virtual method called Corvantis::InterfaceEventHandler::OnDeviceRemoval"),
    (lambda: m.ImageEventHandler_OnImageEvent(Images(), m.new_ImagePtr()), RuntimeError,
     "SWIG director pure virtual method called Corvantis::ImageEventHandler::OnImageEvent"),
    (lambda: m.IImageEventHandler_OnImageEvent(Plain(), m.new_ImagePtr()), RuntimeError,
     "SWIG director method error. In method 'OnImageEvent': RuntimeError: "
     "SWIG director pure virtual method called Corvantis::ImageEventHandler::OnImageEvent"),
    (lambda: m.ILoggingEventHandler_OnLogEvent(Images(), m.new_LoggingEventDataPtr()), TypeError,
     "in method 'ILoggingEventHandler_OnLogEvent', argument 1 of type 'Corvantis::ILoggingEventHandler *'"),
    (lambda: m.new_ImageEventHandler(None), RuntimeError, "accessing abstract class or protected constructor"),
    (lambda: m.IDeviceEventHandler_GetDeviceEventId(Named(-1)), OverflowError, MISMATCH % "uint64_t"),
    (lambda: m.IDeviceEventHandler_GetDeviceEventId(Named("5")), TypeError, MISMATCH % "uint64_t"),
    (lambda: m.IDeviceEventHandler_GetDeviceEventName(Named("Ev")), TypeError,
     MISMATCH % "Corvantis::GenICam::gcstring"),
    (lambda: m.IDeviceEventHandler_GetDeviceEventName(Named(None)), TypeError,
     MISMATCH % "Corvantis::GenICam::gcstring"),
    (lambda: m.IDeviceEventHandler_GetDeviceEventName(Devices()), TypeError,  # not overridden
     MISMATCH % "Corvantis::GenICam::gcstring"),
    (lambda: m.EventHandler_GetEventType(None), TypeError,
     "in method 'EventHandler_GetEventType', argument 1 of type 'Corvantis::EventHandler *'"),
])
def test_director_and_argument_texts(call, exc, text):
    with pytest.raises(exc) as e:
        call()
    assert str(e.value) == text


def test_director_results_and_upcalls():
    assert m.IDeviceEventHandler_GetDeviceEventId(Named(2 ** 64 - 1)) == 2 ** 64 - 1
    assert m.IDeviceEventHandler_GetDeviceEventId(Named(True)) == 1
    assert m.IDeviceEventHandler_GetDeviceEventName(Named(m.new_gcstring("EventX"))) == "EventX"
    # the SDK's own implementation on an upcall, whatever the subclass overrides
    assert m.DeviceEventHandler_GetDeviceEventId(Named(77)) == 0
    assert m.DeviceEventHandler_GetDeviceEventName(Named(77)) == ""
    # through the proxy object rather than the instance: the Python method runs
    h = Iface()
    m.InterfaceEventHandler_OnDeviceRemoval(h.this, 2 ** 63)
    m.IDeviceRemovalEventHandler_OnDeviceRemoval(h, 5)
    assert h.removed == [2 ** 63, 5]
    # a method attached to the instance afterwards is the one that runs
    h.OnDeviceRemoval = lambda serialNumber: h.removed.append(-serialNumber)
    m.IInterfaceEventHandler_OnDeviceRemoval(h, 3)
    assert h.removed[-1] == -3
    # a value returned from a method without a result is ignored
    h.OnDeviceArrival = lambda serialNumber: 42
    assert m.IDeviceArrivalEventHandler_OnDeviceArrival(h, 2 ** 64 - 1) is None


def test_logging_event_handles():
    empty = [m.new_LoggingEventDataPtr(), m.new_LoggingEventDataPtr(0), m.new_LoggingEventDataPtr(5),
             m.new_LoggingEventDataPtr(-1)]
    assert [m._SWIG_LogPtr_IsValid(p) for p in empty] == [False] * 4
    with pytest.raises(ValueError, match="^invalid null reference in method 'new_LoggingEventDataPtr', "
                                         "argument 1 of type 'std::nullptr_t const'$"):
        m.new_LoggingEventDataPtr(None)
    for bad in [(1.5,), ("x",), (1, 2)]:
        with pytest.raises(NotImplementedError, match="new_LoggingEventDataPtr"):
            m.new_LoggingEventDataPtr(*bad)
    with pytest.raises(E):
        m._SWIG_LogPtr_GetLogMessage(empty[0])
    assert m._SWIG_LogPtr_get(empty[0]) is None
    copy = m.new__SWIG_LogPtr(empty[0])
    assert m._SWIG_LogPtr___eq__(copy, empty[0]) is True
    assert m._SWIG_LogPtr___eq__(empty[0], 0) is True
    assert m._SWIG_LogPtr___eq__(empty[0], "x") is NotImplemented
    with pytest.raises(ValueError):
        m._SWIG_LogPtr___eq__(empty[0], None)


# ---- documentation strings as quoted ---------------------------------------------------

P = "\n\nParameters\n----------\n"


@pytest.mark.parametrize("name, doc", [
    ("new_ImageEventHandler", "\nnew_ImageEventHandler(arg2) -> ImageEventHandler" + P + "self: PyObject *\n\n"),
    ("delete_LoggingEventHandler",
     "\ndelete_LoggingEventHandler(self)" + P + "self: Corvantis::LoggingEventHandler *\n\n"),
    ("ImageEventHandler_OnImageEvent", "\nImageEventHandler_OnImageEvent(self, image)" + P +
     "self: Corvantis::ImageEventHandler *\nimage: Corvantis::ImagePtr\n\n"),
    ("DeviceEventHandler_GetDeviceEventId", "\nDeviceEventHandler_GetDeviceEventId(self) -> uint64_t" + P +
     "self: Corvantis::DeviceEventHandler const *\n\n"),
    ("IDeviceEventHandler_GetDeviceEventName", "\nIDeviceEventHandler_GetDeviceEventName(self) -> gcstring" + P +
     "self: Corvantis::IDeviceEventHandler const *\n\n"),
    ("EventHandler_SetEventType", "\nEventHandler_SetEventType(self, eventType)" + P +
     "self: Corvantis::EventHandler *\neventType: enum Corvantis::EventType\n\n"),
    ("EventHandler_GetEventPayloadDataSize", "\nEventHandler_GetEventPayloadDataSize(self) -> size_t const" + P +
     "self: Corvantis::EventHandler *\n\n"),
    ("EventHandler_GetEventPayloadData", "\nEventHandler_GetEventPayloadData(self) -> PyObject *" + P +
     "self: Corvantis::EventHandler *\n\n"),
    ("RegisterNodeCallback", "\nRegisterNodeCallback(pNode, f)" + P +
     "pNode: Corvantis::GenApi::INode *\nf: NodeCallback &\n\n"),
    ("NodeCallback_CallbackFunction", "\nNodeCallback_CallbackFunction(self, node)" + P +
     "self: NodeCallback *\nnode: Corvantis::GenApi::INode *\n\n\n\nCallback function used in node callbacks "
     "(see NodeMapCallback example for more details). Users should override this function\nwhen using node "
     "callbacks.\n\nParameters:\n-----------\n\nnode: INode passed to the function during the callback. \n"),
    ("_SWIG_LogPtr_GetNDC", "\n_SWIG_LogPtr_GetNDC(self) -> char const *" + P +
     "self: Corvantis::BasePtr< LoggingEventData > *\n\n\nconst\nchar* Corvantis::LoggingEventData::GetNDC()\n\n"
     "Gets the logging event's Nested Diagnostic Context (NDC).\n\nThe log event's NDC \n"),
    ("LoggingEventData_GetPriority", "\nLoggingEventData_GetPriority(self) -> int const" + P +
     "self: Corvantis::LoggingEventData *\n\n\nconst int Corvantis::LoggingEventData::GetPriority()\n\n"
     "Gets the logging event priority.\n\nThe log priority \n"),
])
def test_documentation_strings(name, doc):
    assert getattr(m, name).__doc__ == doc


def test_undocumented_functions():
    for name in ["disown_ImageEventHandler", "disown_NodeCallback", "EventHandler_swigregister",
                 "NodeCallback_swigregister", "_SWIG_LogPtr_swigregister"]:
        assert getattr(m, name).__doc__ is None, name


# ---- unregistering a logging handler delivers what was logged before -------------------

UNREGISTER_AT_ONCE = r'''
import os, sys
os.sched_setaffinity(0, {int(sys.argv[1])})
import PyCorv
from PyCorv import _sim as sim

class Log(PyCorv.LoggingEventHandler):
    def __init__(self):
        super().__init__()
        self.messages = []

    def OnLogEvent(self, event):
        self.messages.append(event.GetLogMessage())

system = PyCorv.System.GetInstance()
system.SetLoggingEventPriorityLevel(PyCorv.LOG_LEVEL_INFO)
cams = system.GetCameras()
cam = cams.GetByIndex(0)
for run in range(int(sys.argv[3])):
    log = Log()
    system.RegisterLoggingEventHandler(log)
    cam.Init()
    cam.BeginAcquisition()
    cam.GetNextImage(5000).Release()
    cam.EndAcquisition()
    cam.DeInit()
    if sys.argv[2] == "all":
        system.UnregisterAllLoggingEventHandlers()
    else:
        system.UnregisterLoggingEventHandler(log)
    at_return = list(log.messages)
    sim.LogMessage(PyCorv.LOG_LEVEL_ERROR, "Corvantis.Test", "after")
    sim.FlushEvents()
    # (a host too busy to let the camera make its frames in time has it say so: frames lost)
    camera = lambda messages: len([m for m in messages if " lost" not in m])
    print(camera(at_return), camera(log.messages), flush=True)
'''


@pytest.mark.parametrize("unregister", ["one", "all"])
def test_unregister_at_once_after_deinit_delivers_the_calls_log_events(unregister):
    # Init, a frame, DeInit log 4 INFO events on their way to the event thread; the
    # handler is unregistered at once, on one core that a busy loop shares.  (50 runs in
    # two children: a child's start takes as long as 20 runs under the memory checker.)
    core = idlest_cores(1)[0]
    lines = []
    with busy_beside([core]):
        for child in range(2):
            r = subprocess.run([sys.executable, "-c", UNREGISTER_AT_ONCE, str(core), unregister, "25"],
                               capture_output=True, text=True, timeout=300)
            assert r.returncode == 0, r.stderr[-3000:]
            lines += r.stdout.splitlines()
    # every one before the unregistering returned, none after it (the camera's four; the
    # lines of frames it lost, on a host too busy to let it make them, are not counted)
    assert lines == ["4 4"] * 50, lines


class UnregistersOnTheEventThread(PyCorv.LoggingEventHandler):
    def __init__(self, system, unregister):
        super().__init__()
        self.system, self.unregister, self.done = system, unregister, threading.Event()

    def OnLogEvent(self, event):
        if event.GetLogMessage() == "stop":
            self.unregister(self.system, self)
            self.done.set()


@pytest.mark.parametrize("unregister", [
    m._SWIG_SysPtr_UnregisterLoggingEventHandler,
    lambda system, h: m._SWIG_SysPtr_UnregisterAllLoggingEventHandlers(system),
], ids=["one", "all"])
def test_unregister_from_a_handler_or_hook_on_the_event_thread_waits_not_for_itself(system, unregister):
    h = UnregistersOnTheEventThread(system, unregister)
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, h)
    sim.LogMessage(m.LOG_LEVEL_ERROR, "Corvantis.Test", "stop")
    assert h.done.wait(30)
    # from the hook that reports a failure, on the event thread too
    other, hooked = Logs(), threading.Event()
    m._SWIG_SysPtr_RegisterLoggingEventHandler(system, other)

    class Fails(PyCorv.DeviceArrivalEventHandler):
        def OnDeviceArrival(self, serialNumber):
            raise LookupError("arrival")

    def hook(args):
        unregister(system, other)
        hooked.set()

    fails = Fails()
    m._SWIG_SysPtr_RegisterEventHandler(system, fails)
    before, sys.unraisablehook = sys.unraisablehook, hook
    try:
        sim.AddCamera("CV-SIM-M13", "8282", "GEV")
        assert hooked.wait(30)
        sim.FlushEvents()
    finally:
        sys.unraisablehook = before
    m._SWIG_SysPtr_UnregisterEventHandler(system, fails)
    sim.CallbackFailures()
    assert m._SWIG_SysPtr_IsValid(system)
