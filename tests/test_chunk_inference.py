"""Chunk data of images (from the simulated camera and made by hand) and the
inference results it carries: ownership of the proxies, value conversions, the
records of a bounding box and the parsing of the bounding-box chunk."""
import gc
import os
import struct
import zlib

import numpy
import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import CHILD_OUTCOME, first_camera, growth_env, run_python_lines, set_features, wait_until
from nodemodel_helpers import overload_text

E = m.CorvantisException

# getter -> Python type of its result (every getter but GetInferenceBoundingBoxResult)
FLOATS = {"BlackLevel", "ExposureTime", "Gain", "TimerValue", "Scan3dCoordinateScale", "Scan3dCoordinateOffset",
          "Scan3dInvalidDataValue", "Scan3dAxisMin", "Scan3dAxisMax", "Scan3dTransformValue",
          "Scan3dCoordinateReferenceValue", "InferenceConfidence"}
INTS = {"FrameID", "Timestamp", "ExposureEndLineStatusAll", "Width", "Image", "Height", "SequencerSetActive", "CRC",
        "OffsetX", "OffsetY", "SerialDataLength", "PartSelector", "PixelDynamicRangeMin", "PixelDynamicRangeMax",
        "TimestampLatchValue", "LineStatusAll", "CounterValue", "ScanLineSelector", "EncoderValue", "LinePitch",
        "TransferBlockID", "TransferQueueCurrentBlockCount", "StreamChannelID", "InferenceFrameId",
        "InferenceResult"}


def box_bytes(box_type, class_id, confidence, *shape):
    shape = list(shape) + [0] * (5 - len(shape))
    return struct.pack("<BBhf5hxx", box_type, 0, class_id, confidence, *shape)


def chunk_hex(boxes, version=1, box_size=20):
    return (struct.pack("<bbh", version, box_size, len(boxes)) + b"".join(boxes)).hex()


THREE_BOXES = chunk_hex([
    box_bytes(m.INFERENCE_BOX_TYPE_RECTANGLE, 3, 0.5, 10, 20, 30, 40),
    box_bytes(m.INFERENCE_BOX_TYPE_CIRCLE, -7, 0.25, 100, 200, 15),
    box_bytes(m.INFERENCE_BOX_TYPE_ROTATED_RECTANGLE, 32767, 1.0, -5, -6, 7, 8, -45),
])


# ---------------------------------------------------------------------------
# The simulated camera
# ---------------------------------------------------------------------------

@pytest.fixture
def camera():
    sim.ForceReleaseSystem()
    with first_camera(m.System_GetInstance()) as cam:
        yield cam


setf = set_features


def enable_chunks(cam, *selectors):
    setf(cam, ChunkModeActive="true")
    for s in selectors:
        setf(cam, ChunkSelector=s, ChunkEnable="true")


def test_camera_appends_the_enabled_chunks(camera):
    setf(camera, Width=16, Height=16, OffsetX=4, AcquisitionFrameRate=200, ExposureTime=250)
    enable_chunks(camera, "FrameID", "ExposureTime", "Width", "OffsetX", "Timestamp", "CRC", "Image")
    m._SWIG_CamPtr_BeginAcquisition(camera)
    for _ in range(2):
        img = m._SWIG_CamPtr_GetNextImage(camera, 2000)
        cd = m._SWIG_ImgPtr_GetChunkData(img)
        assert isinstance(cd, PyCorv.ChunkData) and not cd.thisown
        assert m.ChunkData_GetFrameID(cd) == m._SWIG_ImgPtr_GetFrameID(img)
        ts = m.ChunkData_GetTimestamp(cd)
        assert ts == m._SWIG_ImgPtr_GetTimeStamp(img) and ts > 2 ** 31
        assert m.ChunkData_GetExposureTime(cd) == 250.0
        assert (m.ChunkData_GetWidth(cd), m.ChunkData_GetOffsetX(cd)) == (16, 4)
        assert m.ChunkData_GetImage(cd) == 16 * 16
        pixels = m._SWIG_ImgPtr_GetNDArray(img).tobytes()
        assert m.ChunkData_GetCRC(cd) == zlib.crc32(pixels)
        assert m._SWIG_ImgPtr_HasCRC(img) and m._SWIG_ImgPtr_CheckCRC(img)
        # chunks that were not enabled read 0
        assert m.ChunkData_GetHeight(cd) == 0 and m.ChunkData_GetGain(cd) == 0.0
        assert m._SWIG_ImgPtr_GetImageStatus(img) == m.IMAGE_NO_ERROR
        m._SWIG_ImgPtr_Release(img)


def test_chunk_mode_off_sends_no_chunks(camera):
    setf(camera, Width=16, Height=16, AcquisitionFrameRate=200, ExposureTime=100)
    setf(camera, ChunkSelector="FrameID", ChunkEnable="true")   # enabled, but chunk mode is off
    m._SWIG_CamPtr_BeginAcquisition(camera)
    img = m._SWIG_CamPtr_GetNextImage(camera, 2000)
    cd = m._SWIG_ImgPtr_GetChunkData(img)
    assert m.ChunkData_GetTimestamp(cd) == 0 and m.ChunkData_GetExposureTime(cd) == 0.0
    assert not m._SWIG_ImgPtr_HasCRC(img) and not m._SWIG_ImgPtr_CheckCRC(img)
    m._SWIG_ImgPtr_Release(img)


# ---------------------------------------------------------------------------
# Ownership of the chunk data an image lends out
# ---------------------------------------------------------------------------

def user_image():
    return m.Image_Create(4, 2, 0, 0, m.PixelFormat_Mono8, numpy.arange(8, dtype=numpy.uint8))


def test_borrowed_chunk_data_lives_with_its_image():
    img = user_image()
    src = m.new_ChunkData()
    sim.SetChunkInt(wrap(src), "FrameID", 41)
    sim.SetImageChunks(img, wrap(src))
    a = m._SWIG_ImgPtr_GetChunkData(img)
    b = m.IImage_GetChunkData(m._SWIG_ImgPtr___deref__(img))
    assert int(a.this) == int(b.this) and not a.thisown
    del a
    gc.collect()
    assert m.ChunkData_GetFrameID(b) == 41          # dropping a borrowed proxy destroyed nothing
    # an explicit destroy of a borrowed proxy is refused and leaves the data alone
    for fn in (m.delete_ChunkData, m.delete_IChunkData):
        with pytest.raises(E):
            fn(b)
        assert E.errorcode == m.CORVANTIS_ERR_ACCESS_DENIED
    assert m.ChunkData_GetFrameID(m._SWIG_ImgPtr_GetChunkData(img)) == 41
    # a deep copy of the image carries the chunk values; the original's proxy ends with it
    copy = m.Image_Create(img)
    del img
    gc.collect()
    with pytest.raises(E):
        m.ChunkData_GetFrameID(b)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_HANDLE
    with pytest.raises(E):
        m.new_ChunkData(b)
    assert m.ChunkData_GetFrameID(m._SWIG_ImgPtr_GetChunkData(copy)) == 41


def wrap(raw):
    """The proxy class instance over a bare ChunkData proxy object."""
    obj = PyCorv.ChunkData.__new__(PyCorv.ChunkData)
    obj.this = raw
    return obj


def test_empty_handle_raises():
    with pytest.raises(E):
        m._SWIG_ImgPtr_GetChunkData(m.new_ImagePtr())


# ---------------------------------------------------------------------------
# ChunkData objects of their own
# ---------------------------------------------------------------------------

def test_getters_convert_every_value():
    cd = wrap(m.new_ChunkData())
    for i, name in enumerate(sorted(INTS)):
        sim.SetChunkInt(cd, name, 2 ** 40 + i)
    for i, name in enumerate(sorted(FLOATS)):
        sim.SetChunkFloat(cd, name, 0.5 + i)
    sim.SetChunkInt(cd, "Timestamp", 2 ** 63 - 1)
    for i, name in enumerate(sorted(INTS)):
        got = getattr(m, "ChunkData_Get" + name)(cd)
        assert type(got) is int and got == (2 ** 63 - 1 if name == "Timestamp" else 2 ** 40 + i), name
        assert getattr(m, "IChunkData_Get" + name)(cd) == got
    for i, name in enumerate(sorted(FLOATS)):
        got = getattr(m, "ChunkData_Get" + name)(cd)
        assert type(got) is float and got == 0.5 + i, name
        assert getattr(m, "IChunkData_Get" + name)(cd) == got


def test_new_chunk_data_forms():
    a = wrap(m.new_ChunkData())
    assert a.thisown
    sim.SetChunkFloat(a, "Gain", 6.5)
    b = wrap(m.new_ChunkData(a))
    assert b.thisown and m.ChunkData_GetGain(b) == 6.5
    sim.SetChunkFloat(a, "Gain", 1.0)
    assert m.ChunkData_GetGain(b) == 6.5                  # an independent copy
    text = overload_text("new_ChunkData", "Corvantis::ChunkData::ChunkData()",
                         "Corvantis::ChunkData::ChunkData(Corvantis::ChunkData const &)")
    for args in [(1,), (a, b)]:
        with pytest.raises(NotImplementedError) as e:
            m.new_ChunkData(*args)
        assert str(e.value) == text
    with pytest.raises(ValueError) as e:
        m.new_ChunkData(None)
    assert str(e.value) == "invalid null reference in method 'new_ChunkData', argument 1 of type 'Corvantis::ChunkData const &'"


@pytest.mark.parametrize("fn,text", [
    ("ChunkData_GetGain", "in method 'ChunkData_GetGain', argument 1 of type 'Corvantis::ChunkData const *'"),
    ("IChunkData_GetFrameID", "in method 'IChunkData_GetFrameID', argument 1 of type 'Corvantis::IChunkData const *'"),
])
def test_self_of_the_wrong_type(fn, text):
    for bad in (m.new_InferenceBoundingBox(), None, 3):
        with pytest.raises(TypeError) as e:
            getattr(m, fn)(bad)
        assert str(e.value) == text


def test_set_chunks_takes_the_values_of_a_node_map():
    xml = """<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="ChunkCam" VendorName="Corvantis Test" ToolTip="chunks"
    StandardNameSpace="GEV" SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0"
    MajorVersion="1" MinorVersion="0" SubMinorVersion="0" ProductGuid="CHUNK-P" VersionGuid="CHUNK-V"
    xmlns="http://www.genicam.org/GenApi/Version_1_1">
  <Category Name="Root" NameSpace="Standard"><pFeature>ChunkFrameID</pFeature></Category>
  <Integer Name="ChunkFrameID"><Value>77</Value></Integer>
  <Float Name="ChunkExposureTime"><Value>123.5</Value></Float>
  <Float Name="ChunkGain"><Value>2.0</Value><pIsAvailable>Off</pIsAvailable></Float>
  <Integer Name="Off"><Value>0</Value></Integer>
</RegisterDescription>
"""
    nodemap = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nodemap, xml)
    cd = wrap(m.new_ChunkData())
    sim.SetChunkFloat(cd, "Gain", 9.0)
    sim.SetChunkInt(cd, "Width", 5)
    m.ChunkData_SetChunks(cd, nodemap)
    assert m.ChunkData_GetFrameID(cd) == 77 and m.ChunkData_GetExposureTime(cd) == 123.5
    assert m.ChunkData_GetGain(cd) == 9.0 and m.ChunkData_GetWidth(cd) == 5   # unreadable / missing: kept
    for fn in ("ChunkData_SetChunks", "IChunkData_SetChunks"):
        with pytest.raises(ValueError) as e:
            getattr(m, fn)(cd, None)
        assert str(e.value) == ("invalid null reference in method '%s', argument 2 of type "
                                "'Corvantis::GenApi::INodeMap &'" % fn)
    assert m.ChunkData_GetFrameID(cd) == 77


# ---------------------------------------------------------------------------
# Inference records
# ---------------------------------------------------------------------------

def test_new_bounding_box_is_zero():
    b = m.new_InferenceBoundingBox()
    assert m.InferenceBoundingBox_boxType_get(b) == m.INFERENCE_BOX_TYPE_RECTANGLE
    assert m.InferenceBoundingBox_classId_get(b) == 0 and m.InferenceBoundingBox_confidence_get(b) == 0.0
    for shape, fields in [("rect", ["topLeftXCoord", "topLeftYCoord", "bottomRightXCoord", "bottomRightYCoord"]),
                          ("circle", ["centerXCoord", "centerYCoord", "radius"]),
                          ("rotatedRect", ["topLeftXCoord", "topLeftYCoord", "bottomRightXCoord",
                                           "bottomRightYCoord", "rotationAngle"])]:
        rec = getattr(m, "InferenceBoundingBox_%s_get" % shape)(b)
        cls = type(rec).__name__
        for f in fields:
            assert getattr(m, "%s_%s_get" % (cls, f))(rec) == 0


@pytest.mark.parametrize("fn,value,exc,text", [
    ("InferenceBoundingBox_classId_set", 32768, OverflowError,
     "in method 'InferenceBoundingBox_classId_set', argument 2 of type 'int16_t'"),
    ("InferenceBoundingBox_classId_set", 1.5, TypeError,
     "in method 'InferenceBoundingBox_classId_set', argument 2 of type 'int16_t'"),
    ("InferenceBoundingBox_boxType_set", 2 ** 31, OverflowError,
     "in method 'InferenceBoundingBox_boxType_set', argument 2 of type 'Corvantis::InferenceBoxType'"),
    ("InferenceBoundingBox_confidence_set", 1e39, OverflowError,
     "in method 'InferenceBoundingBox_confidence_set', argument 2 of type 'float32_t'"),
    ("InferenceBoxRotatedRect_rotationAngle_set", -32769, OverflowError,
     "in method 'InferenceBoxRotatedRect_rotationAngle_set', argument 2 of type 'short'"),
])
def test_record_field_errors(fn, value, exc, text):
    rec = getattr(m, "new_" + fn.split("_")[0])()
    with pytest.raises(exc) as e:
        getattr(m, fn)(rec, value)
    assert str(e.value) == text


@pytest.mark.parametrize("fn,value,want", [
    ("InferenceBoundingBox_classId_set", 32767, 32767),
    ("InferenceBoundingBox_classId_set", -32768, -32768),
    ("InferenceBoundingBox_boxType_set", 7, 7),
    ("InferenceBoundingBox_confidence_set", 0.1, 0.10000000149011612),
    ("InferenceBoxRotatedRect_rotationAngle_set", -1, -1),
])
def test_record_field_round_trip(fn, value, want):
    rec = getattr(m, "new_" + fn.split("_")[0])()
    getattr(m, fn)(rec, value)
    assert getattr(m, fn[:-4] + "_get")(rec) == want


def test_shape_fields_write_through_and_copy_in():
    b = m.new_InferenceBoundingBox()
    m.InferenceBoxRect_topLeftXCoord_set(m.InferenceBoundingBox_rect_get(b), 5)
    assert m.InferenceBoxRect_topLeftXCoord_get(m.InferenceBoundingBox_rect_get(b)) == 5
    r = m.new_InferenceBoxRect()
    m.InferenceBoxRect_bottomRightYCoord_set(r, 9)
    m.InferenceBoundingBox_rect_set(b, r)
    m.InferenceBoxRect_bottomRightYCoord_set(r, 10)
    shape = m.InferenceBoundingBox_rect_get(b)
    assert m.InferenceBoxRect_bottomRightYCoord_get(shape) == 9
    assert m.InferenceBoxRect_topLeftXCoord_get(shape) == 0
    with pytest.raises(ValueError):
        m.InferenceBoundingBox_rect_set(b, None)
    assert m.InferenceBoxRect_bottomRightYCoord_get(shape) == 9
    with pytest.raises(TypeError) as e:
        m.InferenceBoundingBox_circle_set(b, r)
    assert str(e.value) == ("in method 'InferenceBoundingBox_circle_set', argument 2 of type "
                            "'Corvantis::InferenceBoxCircle *'")


# ---------------------------------------------------------------------------
# Inference results
# ---------------------------------------------------------------------------

def box_fields(box):
    kind = m.InferenceBoundingBox_boxType_get(box)
    if kind == m.INFERENCE_BOX_TYPE_CIRCLE:
        c = m.InferenceBoundingBox_circle_get(box)
        shape = (m.InferenceBoxCircle_centerXCoord_get(c), m.InferenceBoxCircle_centerYCoord_get(c),
                 m.InferenceBoxCircle_radius_get(c))
    elif kind == m.INFERENCE_BOX_TYPE_ROTATED_RECTANGLE:
        r = m.InferenceBoundingBox_rotatedRect_get(box)
        shape = tuple(getattr(m, "InferenceBoxRotatedRect_%s_get" % f)(r) for f in
                      ("topLeftXCoord", "topLeftYCoord", "bottomRightXCoord", "bottomRightYCoord", "rotationAngle"))
    else:
        r = m.InferenceBoundingBox_rect_get(box)
        shape = tuple(getattr(m, "InferenceBoxRect_%s_get" % f)(r) for f in
                      ("topLeftXCoord", "topLeftYCoord", "bottomRightXCoord", "bottomRightYCoord"))
    return kind, m.InferenceBoundingBox_classId_get(box), m.InferenceBoundingBox_confidence_get(box), shape


def test_bounding_box_chunk_through_chunk_data(capfd):
    cd = wrap(m.new_ChunkData())
    sim.SetChunkInference(cd, THREE_BOXES)
    for getter in (m.ChunkData_GetInferenceBoundingBoxResult, m.IChunkData_GetInferenceBoundingBoxResult):
        res = getter(cd)
        assert isinstance(res, PyCorv.InferenceBoundingBoxResult) and res.thisown
        assert (m.InferenceBoundingBoxResult_GetVersion(res), m.InferenceBoundingBoxResult_GetBoxCount(res),
                m.InferenceBoundingBoxResult_GetBoxSize(res)) == (1, 3, 20)
        assert [box_fields(m.InferenceBoundingBoxResult_GetBoxAt(res, i)) for i in range(3)] == [
            (0, 3, 0.5, (10, 20, 30, 40)),
            (1, -7, 0.25, (100, 200, 15)),
            (2, 32767, 1.0, (-5, -6, 7, 8, -45)),
        ]
        del res
    gc.collect()
    assert "memory leak" not in capfd.readouterr().out


def test_get_box_at_returns_independent_copies():
    res = sim.ParseInference(THREE_BOXES)
    a = m.InferenceBoundingBoxResult_GetBoxAt(res, 0)
    m.InferenceBoundingBox_classId_set(a, 99)
    assert m.InferenceBoundingBox_classId_get(m.InferenceBoundingBoxResult_GetBoxAt(res, 0)) == 3
    for bad in (-1, 65536):
        with pytest.raises(OverflowError) as e:
            m.InferenceBoundingBoxResult_GetBoxAt(res, bad)
        assert str(e.value) == "in method 'InferenceBoundingBoxResult_GetBoxAt', argument 2 of type 'uint16_t'"
    with pytest.raises(E):
        m.InferenceBoundingBoxResult_GetBoxAt(res, 3)
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_INDEX
    copy = m.new_InferenceBoundingBoxResult(res)
    del res
    gc.collect()
    assert m.InferenceBoundingBoxResult_GetBoxCount(copy) == 3


@pytest.mark.parametrize("hexdata", [
    "0114",                                                    # shorter than its header
    chunk_hex([box_bytes(0, 1, 0.5)])[:-2],                    # a box cut short
    chunk_hex([box_bytes(0, 1, 0.5)], box_size=4),             # boxes smaller than a box
])
def test_malformed_bounding_box_chunk(hexdata):
    with pytest.raises(E):
        sim.ParseInference(hexdata)
    assert E.errorcode == m.CORVANTIS_ERR_PARSING_CHUNK_DATA


def test_new_result_forms():
    empty = m.new_InferenceBoundingBoxResult()
    assert m.InferenceBoundingBoxResult_GetBoxCount(empty) == 0
    assert m.InferenceBoundingBoxResult_GetBoxCount(m.new_InferenceBoundingBoxResult(None, 0)) == 0
    with pytest.raises(E):
        m.new_InferenceBoundingBoxResult(None, 64)    # no data to read 64 bytes from
    assert E.errorcode == m.CORVANTIS_ERR_INVALID_PARAMETER
    with pytest.raises(ValueError) as e:
        m.new_InferenceBoundingBoxResult(None)
    assert str(e.value) == ("invalid null reference in method 'new_InferenceBoundingBoxResult', argument 1 of type "
                            "'Corvantis::InferenceBoundingBoxResult const &'")
    with pytest.raises(NotImplementedError) as e:
        m.new_InferenceBoundingBoxResult(b"\x01\x14\x00\x00", 4)
    assert str(e.value) == overload_text(
        "new_InferenceBoundingBoxResult",
        "Corvantis::InferenceBoundingBoxResult::InferenceBoundingBoxResult()",
        "Corvantis::InferenceBoundingBoxResult::InferenceBoundingBoxResult(uint8_t const *,int64_t const)",
        "Corvantis::InferenceBoundingBoxResult::InferenceBoundingBoxResult(Corvantis::InferenceBoundingBoxResult const &)")


def test_stale_proxies_never_crash_while_images_go():
    """Readers on other threads keep calling borrowed chunk data while its images are dropped."""
    import threading
    src = wrap(m.new_ChunkData())
    sim.SetChunkInt(src, "FrameID", 5)
    proxies, stop, seen = [], threading.Event(), {"ok": 0, "stale": 0}

    def reader():
        while not stop.is_set():
            for cd in list(proxies):
                try:
                    assert m.ChunkData_GetFrameID(cd) == 5
                    seen["ok"] += 1
                except E:
                    seen["stale"] += 1

    threads = [threading.Thread(target=reader) for _ in range(3)]
    for t in threads:
        t.start()
    images = []
    try:
        for _ in range(300):
            img = user_image()
            sim.SetImageChunks(img, src)
            proxies.append(m._SWIG_ImgPtr_GetChunkData(img))
            images.append(img)
            del img
            if len(images) > 5:
                images.pop(0)        # its chunk data goes while readers may be in it
            if len(proxies) > 20:
                proxies.pop(0)
        # the readers go on over live and stale chunk data alike
        wait_until(lambda: seen["stale"] and seen["ok"])
    finally:
        stop.set()
        for t in threads:
            t.join()
    assert seen["stale"] > 0 and seen["ok"] > 0


# ---------------------------------------------------------------------------
# Chunk data kept past its image, and what images leave behind
# ---------------------------------------------------------------------------

CHILD_PRELUDE = """
import gc
import numpy
import PyCorv
from PyCorv import _PyCorv as m, _sim as sim
E = m.CorvantisException


def chunk_source(frame_id):
    src = PyCorv.ChunkData.__new__(PyCorv.ChunkData)
    src.this = m.new_ChunkData()
    sim.SetChunkInt(src, "FrameID", frame_id)
    return src


PIXELS = numpy.arange(8, dtype=numpy.uint8)


def image_with_chunks(src):
    img = m.Image_Create(4, 2, 0, 0, m.PixelFormat_Mono8, PIXELS)
    sim.SetImageChunks(img, src)
    return img
"""


def run_child(body, timeout=300, env=None):
    return run_python_lines(CHILD_PRELUDE + CHILD_OUTCOME + body, timeout=timeout, env=env)


def test_chunk_data_kept_past_its_image_raises_after_its_memory_went_back():
    lines = run_child("""
import sys
sys.path.insert(0, %r)
from conftest import first_camera
src = chunk_source(41)
kept = {}
with first_camera(m.System_GetInstance(), Width=16, Height=16, ChunkModeActive="true", ChunkSelector="FrameID",
                  ChunkEnable="true") as cam:
    m._SWIG_CamPtr_BeginAcquisition(cam)
    img = m._SWIG_CamPtr_GetNextImage(cam, 2000)
    kept["camera image"] = m._SWIG_ImgPtr_GetChunkData(img)
    kept["through IImage"] = m.IImage_GetChunkData(m._SWIG_ImgPtr___deref__(img))
    m._SWIG_ImgPtr_Release(img)
    del img
    m._SWIG_CamPtr_EndAcquisition(cam)
img = image_with_chunks(src)
kept["user image"] = m._SWIG_ImgPtr_GetChunkData(img)
del img
gc.collect()
# the images lent out next take new places and end too: the memory of the first goes back
for _ in range(1000):
    m._SWIG_ImgPtr_GetChunkData(image_with_chunks(src))
# while an image lent out after it lives, chunk data next to it stays an empty shell
img = image_with_chunks(src)
kept["next to a live one"] = m._SWIG_ImgPtr_GetChunkData(img)
del img
live = image_with_chunks(chunk_source(7))
live_chunks = m._SWIG_ImgPtr_GetChunkData(live)
nodemap = m.new_NodeMap()
for name, cd in kept.items():
    print(name, outcome(m.ChunkData_GetFrameID, cd), outcome(m.IChunkData_GetGain, cd),
          outcome(m.IChunkData_GetInferenceBoundingBoxResult, cd), outcome(m.ChunkData_SetChunks, cd, nodemap),
          outcome(m.new_ChunkData, cd), outcome(m.delete_ChunkData, cd), outcome(m.delete_IChunkData, cd),
          cd.thisown, outcome(m.ChunkData_GetTimestamp, cd))
print(m.ChunkData_GetFrameID(live_chunks), m.IChunkData_GetFrameID(m._SWIG_ImgPtr_GetChunkData(live)))
""" % os.path.dirname(os.path.abspath(__file__)))
    stale = " ".join([str(m.CORVANTIS_ERR_INVALID_HANDLE)] * 5 + [str(m.CORVANTIS_ERR_ACCESS_DENIED)] * 2
                     + ["False", str(m.CORVANTIS_ERR_INVALID_HANDLE)])
    assert lines == ["camera image " + stale, "through IImage " + stale, "user image " + stale,
                     "next to a live one " + stale, "7 7"]


def test_images_that_lent_their_chunk_data_leave_nothing_behind():
    lines = run_child("""
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096

src = chunk_source(3)

def one_image():
    img = image_with_chunks(src)
    cd = m._SWIG_ImgPtr_GetChunkData(img)
    assert m.ChunkData_GetFrameID(cd) == 3

for _ in range(5000):
    one_image()
gc.collect()
start = rss()
for _ in range(50000):
    one_image()
gc.collect()
print((rss() - start) / 50000)
""", env=growth_env())
    assert float(lines[-1]) < 4, lines  # an image used to leave its chunk data's 40 bytes behind


def test_chunk_data_whose_memory_goes_back_during_calls_on_other_threads():
    """Readers keep calling chunk data of images the main thread drops, page after page: a
    call between its conversion and its end keeps the memory it checked."""
    lines = run_child("""
import threading, time
src = chunk_source(5)
proxies, stop, seen = [], threading.Event(), [0, 0]

def reader():
    while not stop.is_set():
        for cd in proxies:
            try:
                seen[m.ChunkData_GetFrameID(cd) != 5] += 1
            except E:
                seen[0] += 1

threads = [threading.Thread(target=reader) for _ in range(3)]
for t in threads:
    t.start()
deadline = time.monotonic() + 3
try:
    # a few seconds, and on until a reader has met chunk data whose image went
    while time.monotonic() < deadline or (not seen[0] and time.monotonic() < deadline + 60):
        images = [image_with_chunks(src) for _ in range(100)]
        proxies = [m._SWIG_ImgPtr_GetChunkData(img) for img in images]
        while images:
            images.pop()
finally:
    stop.set()
    for t in threads:
        t.join()
print(seen[0] > 0, seen[1])
""")
    assert lines == ["True 0"]
