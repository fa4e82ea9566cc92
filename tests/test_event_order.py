"""A stream's device events and image events go out in the camera's order
(ExposureEnd k before image k).  An image handler slower than the frame period holds
the camera's events back by no more than the frames waiting ahead of them: the events
keep coming while the camera streams, none is given up, and EndAcquisition waits only
for what was already queued."""
import time

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import first_camera, set_features, wait_until

BUFFERS = 10  # the buffers announced (StreamBufferCountMode Auto)


@pytest.fixture
def system():
    sim.ForceReleaseSystem()
    s = m.System_GetInstance()
    sim.CallbackFailures()
    yield s
    sim.FlushEvents()
    assert sim.CallbackFailures() == ""  # no handler failed


def stream_node(cam, name):
    return m.INodeMap_GetNode(m._SWIG_CamPtr_GetTLStreamNodeMap(cam), name)


def count(cam, name):
    return int(m.IValue_ToString(sim.AsValue(stream_node(cam, name))))


class Log:
    """What the delivery thread called, in order: ("E", frame) for an ExposureEnd
    event, ("I", frame) for an image."""

    def __init__(self):
        self.calls = []

    def exposures(self):
        return [f for kind, f in self.calls if kind == "E"]


class SlowImages(PyCorv.ImageEventHandler):
    def __init__(self, log, work):
        super().__init__()
        self.log, self.work = log, work

    def OnImageEvent(self, image):
        self.log.calls.append(("I", image.GetFrameID()))
        time.sleep(self.work)  # slower than a frame period: the camera loses frames


class Exposures(PyCorv.DeviceEventHandler):
    def __init__(self, log):
        super().__init__()
        self.log = log

    def OnDeviceEvent(self, name):
        payload = m.EventHandler_GetEventPayloadData(self).tobytes()
        self.log.calls.append(("E", int.from_bytes(payload[:8], "little")))


@pytest.mark.parametrize("mode, fps, work, frames", [
    ("OldestFirst", 200, 0.010, 400),  # 10 ms per image at 200 fps, about 2 s
    ("NewestFirst", 200, 0.010, 400),  # the newest image first: still after its own exposure's event
    ("OldestFirst", 30, 0.040, 90),    # 40 ms per image at 30 fps, about 3 s
])
def test_slow_image_handler_does_not_starve_device_events(system, mode, fps, work, frames):
    with first_camera(system, Width=16, Height=16, AcquisitionFrameRateEnable=1, AcquisitionFrameRate=fps,
                      ExposureTime=100, EventSelector="ExposureEnd", EventNotification="On") as cam:
        m.IValue_FromString(sim.AsValue(stream_node(cam, "StreamBufferHandlingMode")), mode)
        log = Log()
        images, exposures = SlowImages(log, work), Exposures(log)
        m._SWIG_CamPtr_RegisterEventHandler(cam, images)
        m._SWIG_CamPtr_RegisterEventHandler(cam, exposures)
        try:
            m._SWIG_CamPtr_BeginAcquisition(cam)
            try:
                # the events keep coming while the camera streams and frames are lost
                assert wait_until(lambda: len(log.exposures()) >= frames, timeout=30), len(log.exposures())
                assert wait_until(lambda: count(cam, "StreamLostFrameCount") > 0)
                started = count(cam, "StreamStartedFrameCount")
                on_time = len(log.exposures())
                assert count(cam, "StreamAnnouncedBufferCount") == BUFFERS
            finally:
                begun = time.monotonic()
                m._SWIG_CamPtr_EndAcquisition(cam)
                ended = time.monotonic() - begun
        finally:
            m._SWIG_CamPtr_UnregisterEventHandler(cam, images)
            m._SWIG_CamPtr_UnregisterEventHandler(cam, exposures)

        # most exposures made had their event before EndAcquisition
        assert on_time >= started // 2, (on_time, started)
        # none given up: every exposure's event, once and in order (the frame under way at
        # the end may have stopped before sending its own)
        sent = log.exposures()
        assert sent == list(range(len(sent))) and len(sent) >= started - 1, (len(sent), started)
        # the camera's order: an image after its own exposure's event, and between two
        # events no more images than the buffers could hold waiting ahead of the later one
        seen, between, most = set(), 0, 0
        for kind, frame in log.calls:
            if kind == "E":
                seen.add(frame)
                between = 0
            else:
                assert frame in seen, "image %d before its ExposureEnd event" % frame
                between += 1
                most = max(most, between)
        assert 0 < most <= BUFFERS, most
        # EndAcquisition waited for the image under way and the events queued, not for
        # the camera's backlog (generous: the queued frames take about 0.1-0.4 s)
        assert ended < 10.0, ended
        # every frame started is delivered or lost
        assert count(cam, "StreamStartedFrameCount") == (count(cam, "StreamDeliveredFrameCount")
                                                         + count(cam, "StreamLostFrameCount"))
