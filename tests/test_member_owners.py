"""Borrowed proxies that point into an object Python owns: the shape records of a
bounding box (rect, circle, rotatedRect), an option record's reserved words, a node
or value vector's element place, and the string gcstring's assign and append return.
They keep that object alive for as long as they live, write through to it, and
otherwise look and behave like any borrowed proxy; once the object is destroyed
explicitly, each fails as a proxy of no object does."""
import gc
import struct
import sys

import pytest

import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import CHILD_KEPT_LOG_EVENT, run_python_lines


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


def test_string_of_assign_and_append_outlives_its_temporary_owner():
    # The string's only other holder is a temporary (or a name deleted at once); fresh
    # allocations would take its memory.  Before, the borrowed string read freed memory.
    lines = run_python_lines("""
        import PyCorv
        def churn():
            return [bytearray(64) for i in range(2000)]
        y = PyCorv.gcstring("a" * 200).assign("q" * 200)
        junk = churn()
        print(str(y) == "q" * 200)
        y = PyCorv.gcstring("a" * 200).append(PyCorv.gcstring("q" * 200))
        junk = churn()
        print(str(y) == "a" * 200 + "q" * 200)
        x = PyCorv.gcstring("a" * 200)
        y = x.assign("q" * 200)
        del x
        junk = churn()
        print(str(y) == "q" * 200, y.thisown)
    """)
    assert lines == ["True", "True", "True False"]


# How each kind of borrowed proxy is had from a new owner, and read.
BORROWED = [
    ("gcstring assign", "PyCorv.gcstring('abc')", "lambda o: o.assign('xyz')", "m.gcstring_c_str",
     "in method 'gcstring_c_str', argument 1 of type 'Corvantis::GenICam::gcstring const *'"),
    ("gcstring append", "PyCorv.gcstring('abc')", "lambda o: o.append(PyCorv.gcstring('d'))", "m.gcstring_c_str",
     "in method 'gcstring_c_str', argument 1 of type 'Corvantis::GenICam::gcstring const *'"),
    ("box rect", "PyCorv.InferenceBoundingBox()", "lambda o: o.rect", "m.InferenceBoxRect_topLeftXCoord_get",
     "in method 'InferenceBoxRect_topLeftXCoord_get', argument 1 of type 'Corvantis::InferenceBoxRect *'"),
    ("box circle", "PyCorv.InferenceBoundingBox()", "lambda o: o.circle", "m.InferenceBoxCircle_radius_get",
     "in method 'InferenceBoxCircle_radius_get', argument 1 of type 'Corvantis::InferenceBoxCircle *'"),
    ("tiff reserved", "PyCorv.TIFFOption()", "lambda o: o.reserved", "lambda w: setattr(PyCorv.TIFFOption(), 'reserved', w)",
     "invalid null reference in variable 'reserved' of type 'unsigned int [16]'"),
    ("avi reserved", "PyCorv.AVIOption()", "lambda o: o.reserved", "lambda w: setattr(PyCorv.AVIOption(), 'reserved', w)",
     "invalid null reference in variable 'reserved' of type 'unsigned int [256]'"),
    ("node vector element", "sim_vector()", "lambda o: m.node_vector_at(o, 0)", "int", None),
]


def sim_vector():
    v = PyCorv.node_vector()
    v.push_back(None)
    return v


@pytest.mark.parametrize("make,lend,use,error", [b[1:] for b in BORROWED], ids=[b[0] for b in BORROWED])
def test_borrowed_proxy_keeps_its_owner_and_is_cleared_with_it(make, lend, use, error):
    make, lend, use = eval(make), eval(lend), eval(use)
    owner = make
    this = owner.this
    base = sys.getrefcount(this)
    borrowed = lend(owner)
    again = lend(borrowed) if "gcstring" in repr(borrowed) else None  # a string borrowed from a borrowed one
    assert sys.getrefcount(this) == base + 1
    use(borrowed)
    # the owner destroyed explicitly: every borrowed proxy into it fails as one of no object
    owner.__swig_destroy__(owner)
    for proxy in (borrowed, again) if again is not None else (borrowed,):
        if error is None:
            assert int(proxy.this if hasattr(proxy, "this") else proxy) == 0
        else:
            with pytest.raises((TypeError, ValueError)) as e:
                use(proxy)
            assert str(e.value).startswith(error)
            del e  # its traceback holds the proxy
    del borrowed, again, proxy
    assert sys.getrefcount(this) == base


def test_shape_of_a_destroyed_box_is_neither_read_nor_written():
    # Before, both read and wrote the freed box.  A record setter's object of no record
    # assigns nothing, as for None.
    lines = run_python_lines("""
        import PyCorv
        b = PyCorv.InferenceBoundingBox()
        r = b.rect
        r.topLeftXCoord = 5
        b.__swig_destroy__(b)
        junk = [PyCorv.InferenceBoundingBox() for i in range(64)]
        try:
            r.topLeftXCoord
        except TypeError as e:
            print(e)
        r.topLeftXCoord = 1
        print(sum(j.rect.topLeftXCoord for j in junk))
    """)
    assert lines == ["in method 'InferenceBoxRect_topLeftXCoord_get', argument 1 of type 'Corvantis::InferenceBoxRect *'", "0"]


def test_a_lent_string_released_leaves_the_others_into_its_owner():
    # Releasing a borrowed string through its destroy function destroys nothing: that proxy
    # alone is cleared, the owner and the other borrowed ones go on.
    x = PyCorv.gcstring("abc")
    y, z = x.assign("xyz"), x.append(PyCorv.gcstring("!"))
    m.delete_gcstring(y)
    assert (str(x), str(z)) == ("xyz!", "xyz!")
    with pytest.raises(TypeError):
        m.gcstring_c_str(y)


HOOKED = r'''
import numpy as np
import PyCorv
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

armed = []
def hook(cls):
    """Python code that runs while a result of class cls is made: its proxy's "this" is
    set through the class's attribute hook."""
    setattr_ = cls.__setattr__
    def hooked(self, name, value):
        while armed:
            armed.pop()()
        setattr_(self, name, value)
    cls.__setattr__ = hooked

def outcome(call):
    try:
        return repr(call())
    except TypeError as e:
        return "TypeError: " + str(e).split(",")[1].strip()
def churn():
    return [PyCorv.gcstring("j" * 90) for i in range(100)] + [np.ones(4096, np.uint8) for i in range(50)]

def image():
    return PyCorv.Image.Create(64, 48, 0, 0, PyCorv.PixelFormat_Mono8, np.zeros(64 * 48, np.uint8))

def camera():
    cams = PyCorv.System.GetInstance().GetCameras()
    cam = cams.GetByIndex(0)
    cams.Clear()
    return cam

''' + CHILD_KEPT_LOG_EVENT + r'''
def log_event():
    return kept_log_event()[0]

tail = PyCorv.gcstring("p")
lenders = []
def lent_string(owner):
    lenders.append(owner)
    return owner.assign("r" * 90)

for cls in (PyCorv.gcstring, PyCorv.InferenceBoxRect, PyCorv.IImage, PyCorv.Camera, PyCorv.LoggingEventData):
    hook(cls)

# (owner, the call that lends the result, the owner's destroy, a read of the result)
CASES = {
    "string assign": (lambda: PyCorv.gcstring("o" * 90), lambda o: m.gcstring_assign(o, "q" * 90),
                      m.delete_gcstring, str),
    "string append": (lambda: PyCorv.gcstring("o" * 90), lambda o: m.gcstring_append(o, tail),
                      m.delete_gcstring, str),
    # (the call made on a string lent by the owner that is destroyed)
    "string lent by a lent string": (lambda: lent_string(PyCorv.gcstring("o" * 90)),
                                     lambda o: m.gcstring_append(o, tail),
                                     lambda o: m.delete_gcstring(lenders.pop()), str),
    "box rect": (PyCorv.InferenceBoundingBox, m.InferenceBoundingBox_rect_get, m.delete_InferenceBoundingBox,
                 lambda r: m.InferenceBoxRect_topLeftXCoord_set(r, 5) or r.topLeftXCoord),
    "raw image": (image, m._SWIG_ImgPtr_get, m.delete_ImagePtr, lambda r: r.GetWidth()),
    "raw image deref": (image, lambda h: h.__deref__(), m.delete_ImagePtr, lambda r: r.GetWidth()),
    "raw camera": (camera, lambda c: c.get(), m.delete_CameraPtr, lambda r: len(r.GetUniqueID()) > 0),
    "raw log record": (log_event, m._SWIG_LogPtr_get, m.delete_LoggingEventDataPtr, lambda r: r.GetLogMessage()),
}
for name, (make, lend, destroy, read) in CASES.items():
    for destroyed in (True, False):
        owner = make()
        if destroyed:
            armed.append(lambda: destroy(owner))
        else:
            armed.append(lambda: None)
        result = lend(owner)
        del owner
        lenders.clear()
        junk = churn()
        print(name, destroyed, "|", outcome(lambda: read(result)), flush=True)
        del result
'''


def test_a_result_whose_owner_python_code_destroyed_while_it_was_made_is_cleared():
    """Making a borrowed result's proxy runs Python code of its class (the hook that sets
    its "this"; so may the collector's finalizers).  When that code destroys the object
    the call was made on, the result points into what was destroyed: it is cleared and
    fails as a proxy of no object, where before it read or wrote freed memory (or the
    process crashed).  Not destroyed, the result keeps its owner as ever."""
    lines = run_python_lines(HOOKED)
    got = dict(line.split(" | ") for line in lines)
    first = {"string assign": "'%s'" % ("q" * 90), "string append": "'%s'" % ("o" * 90 + "p"),
             "string lent by a lent string": "'%s'" % ("r" * 90 + "p"), "box rect": "5", "raw image": "64",
             "raw image deref": "64", "raw camera": "True", "raw log record": "'logged'"}
    for name, kept in first.items():
        assert got.pop("%s False" % name) == kept, (name, lines)
        assert got.pop("%s True" % name).startswith("TypeError: argument 1 of type '"), (name, lines)
    assert not got, got
