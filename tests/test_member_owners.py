"""The shape records of a bounding box (rect, circle, rotatedRect) come back as
proxies that point into the box: they keep the box alive for as long as they
live, write through to it, and otherwise look and behave like any borrowed proxy."""
import gc
import struct
import sys

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import run_python_lines


def box_bytes(box_type, class_id, confidence, *shape):
    shape = list(shape) + [0] * (5 - len(shape))
    return struct.pack("<BBhf5hxx", box_type, 0, class_id, confidence, *shape)


BOXES = (struct.pack("<bbh", 1, 20, 3) + box_bytes(0, 3, 0.5, 10, 20, 30, 40)
         + box_bytes(1, -7, 0.25, 100, 200, 15) + box_bytes(2, 9, 1.0, -5, -6, 7, 8, -45)).hex()

# (box index, member, its record's fields, their values in BOXES)
SHAPES = [
    (0, "rect", "InferenceBoxRect",
     ("topLeftXCoord", "topLeftYCoord", "bottomRightXCoord", "bottomRightYCoord"), [10, 20, 30, 40]),
    (1, "circle", "InferenceBoxCircle", ("centerXCoord", "centerYCoord", "radius"), [100, 200, 15]),
    (2, "rotatedRect", "InferenceBoxRotatedRect",
     ("topLeftXCoord", "topLeftYCoord", "bottomRightXCoord", "bottomRightYCoord", "rotationAngle"),
     [-5, -6, 7, 8, -45]),
]


def read(record, fields, proxy):
    return [getattr(m, "%s_%s_get" % (record, f))(proxy) for f in fields]


def test_shape_of_a_temporary_box_in_a_child():
    # The box that GetBoxAt returns has no holder but the call; its shape proxy is read
    # after fresh boxes were allocated (they would take the freed box's memory) and then
    # written: the values are the box's, and no fresh box is touched.
    lines = run_python_lines("""
        import struct
        from PyCorv import _PyCorv as m, _sim as sim
        res = sim.ParseInference(%r)
        for index, member, record, fields, want in %r:
            shape = getattr(m, "InferenceBoundingBox_%%s_get" %% member)(m.InferenceBoundingBoxResult_GetBoxAt(res, index))
            fresh = [m.new_InferenceBoundingBox() for _ in range(16)]
            got = [getattr(m, "%%s_%%s_get" %% (record, f))(shape) for f in fields]
            getattr(m, "%%s_%%s_set" %% (record, fields[0]))(shape, 77)
            touched = sum(getattr(m, "%%s_%%s_get" %% (record, fields[0]))(
                getattr(m, "InferenceBoundingBox_%%s_get" %% member)(b)) != 0 for b in fresh)
            print(member, got == want, touched, flush=True)
    """ % (BOXES, SHAPES))
    assert lines == ["rect True 0", "circle True 0", "rotatedRect True 0"]


@pytest.fixture
def result():
    return sim.ParseInference(BOXES)


@pytest.mark.parametrize("index,member,record,fields,want", SHAPES)
def test_shape_outlives_its_box_proxy(result, index, member, record, fields, want):
    get = getattr(m, "InferenceBoundingBox_%s_get" % member)
    # the box's proxy, its pointer object given as self, and the class layer's property
    shapes = [get(m.InferenceBoundingBoxResult_GetBoxAt(result, index)),
              get(m.InferenceBoundingBoxResult_GetBoxAt(result, index).this),
              getattr(result.GetBoxAt(index), member)]
    gc.collect()
    fresh = [m.new_InferenceBoundingBox() for _ in range(16)]
    for shape in shapes:
        assert read(record, fields, shape) == want
        getattr(m, "%s_%s_set" % (record, fields[-1]))(shape, -1)
        assert read(record, fields, shape) == want[:-1] + [-1]
    assert all(read(record, fields, get(b)) == [0] * len(fields) for b in fresh)


def test_shape_writes_through_to_its_box():
    box = PyCorv.InferenceBoundingBox()
    first, second = m.InferenceBoundingBox_rect_get(box), box.rect
    m.InferenceBoxRect_topLeftXCoord_set(first, 5)
    second.bottomRightYCoord = -3
    assert read("InferenceBoxRect", ("topLeftXCoord", "bottomRightYCoord"), m.InferenceBoundingBox_rect_get(box)) == [5, -3]
    box.circle.radius = 11
    box.rotatedRect.rotationAngle = -45
    assert (box.circle.radius, box.rotatedRect.rotationAngle, box.rect.topLeftXCoord) == (11, -45, 5)


def test_shape_proxy_looks_as_before(result):
    shape = m.InferenceBoundingBox_rect_get(m.InferenceBoundingBoxResult_GetBoxAt(result, 0))
    assert type(shape) is PyCorv.InferenceBoxRect and shape.thisown is False
    assert list(vars(shape)) == ["this"] and shape.this.next() is None
    assert repr(shape.this).startswith("<Swig Object of type 'Corvantis::InferenceBoxRect *' at 0x")
    # it converts to its own record type only, not to the box it keeps
    with pytest.raises(TypeError) as e:
        m.InferenceBoundingBox_classId_get(shape)
    assert str(e.value) == "in method 'InferenceBoundingBox_classId_get', argument 1 of type 'Corvantis::InferenceBoundingBox *'"


def test_box_is_released_with_its_last_shape():
    box = PyCorv.InferenceBoundingBox()
    this = box.this
    base = sys.getrefcount(this)
    shapes = [box.rect, m.InferenceBoundingBox_circle_get(box), m.InferenceBoundingBox_rotatedRect_get(this)]
    assert sys.getrefcount(this) == base + 3
    box.kept = shapes[0]  # a shape stored on its own box closes no cycle
    del shapes[1:]
    assert sys.getrefcount(this) == base + 1
    del shapes, box
    assert sys.getrefcount(this) == 2  # `this` and the argument: the box ends with it


def test_shape_keeps_the_box_a_fresh_this_gave():
    # An object whose "this" makes a new box at each look-up: the shape keeps the box the
    # getter's conversion found and points into, not the one a second look-up would make.
    lines = run_python_lines("""
        from PyCorv import _PyCorv as m, _sim as sim
        res = sim.ParseInference(%r)
        for index, member, record, fields, want in %r:
            F = type("F", (), {"this": property(lambda s, i=index: m.InferenceBoundingBoxResult_GetBoxAt(res, i))})
            shape = getattr(m, "InferenceBoundingBox_%%s_get" %% member)(F())
            fresh = [m.new_InferenceBoundingBox() for _ in range(16)]
            got = [getattr(m, "%%s_%%s_get" %% (record, f))(shape) for f in fields]
            print(member, got == want, flush=True)
    """ % (BOXES, SHAPES))
    assert lines == ["rect True", "circle True", "rotatedRect True"]
