"""The object of an overloaded function is converted twice: once by the dispatcher's
test that chooses the variant, once more by the chosen variant.  Both conversions look
the object up alike: an object whose attribute "this" leads to a good proxy on the first
look-up and to something else on the second is refused with the variant's argument-1
TypeError and nothing is called; on the second look-up's proxy the call runs."""
import pytest

from PyCorv import _PyCorv as m
from PyCorv import _sim as sim

from conftest import Turns, first_camera, run_python_lines
from test_sim_camera import start

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')
NODES = ('<Integer Name="Int"><Value>640</Value><Min>0</Min><Max>4096</Max></Integer>'
         '<Float Name="Flt"><Value>1.5</Value><Min>0</Min><Max>100</Max></Float>'
         '<Enumeration Name="Enum"><EnumEntry Name="EnumEntry_A"><Value>0</Value></EnumEntry><Value>0</Value>'
         '</Enumeration><String Name="Str"><Value>abc</Value></String>')


def bare(obj):
    """The proxy object itself (an instance's attribute "this")."""
    return getattr(obj, "this", obj)


@pytest.fixture(scope="module")
def objs():
    system = start("CV-SIM-M13,501")
    with first_camera(system) as cam:
        nm = m._SWIG_CamPtr_GetNodeMap(cam)
        width = m._SWIG_CamPtr_Width_get(cam)
        mode = m._SWIG_CamPtr_TriggerMode_get(cam)
        o = dict(
            system=bare(system), cam=bare(cam), nodemap=bare(nm),
            width=bare(width), height=bare(m._SWIG_CamPtr_Height_get(cam)),
            exposure=bare(m._SWIG_CamPtr_ExposureTime_get(cam)),
            width_ptr=bare(m.new_CIntegerPtr(m.INodeMap_GetNode(nm, "Width"))),
            height_ptr=bare(m.new_CIntegerPtr(m.INodeMap_GetNode(nm, "Height"))),
            mode=bare(mode), gcstring=bare(m.new_gcstring("abcdef")),
            children=m.new_node_vector(),
        )
        yield o
    sim.ForceReleaseSystem()


# (function, the object, further arguments, type text of argument 1)
CASES = [
    ("IInteger_GetValue", "width", (), "Corvantis::GenApi::IInteger *"),
    ("IInteger_GetValue", "width", (True, False), "Corvantis::GenApi::IInteger *"),
    ("IFloat_GetValue", "exposure", (False,), "Corvantis::GenApi::IFloat *"),
    ("IValue_ToString", "width", (), "Corvantis::GenApi::IValue *"),
    ("CIntegerPtr_SetValue", "width_ptr", (1000,), "Corvantis::GenApi::CPointer< IInteger,IBase > *"),
    ("CIntegerPtr_SetValue", "width_ptr", (1000, False), "Corvantis::GenApi::CPointer< IInteger,IBase > *"),
    ("_SWIG_CamPtr_GetNextImage", "cam", (10,), "Corvantis::BasePtr< Camera,ICameraBase > *"),
    ("_SWIG_SysPtr_GetCameras", "system", (), "Corvantis::BasePtr< ISystem > *"),
    ("INode_GetChildren", "width", ("children",), "Corvantis::GenApi::INode const *"),
    ("IEnumerationT_TriggerModeEnums_SetValue", "mode", (m.TriggerMode_On,),
     "Corvantis::GenApi::IEnumerationT< TriggerModeEnums > *"),
    ("IEnumerationT_TriggerModeEnums_GetValue", "mode", (), "Corvantis::GenApi::IEnumerationT< TriggerModeEnums > *"),
    ("IEnumerationT_TriggerModeEnums_GetCurrentEntry", "mode", (False,),
     "Corvantis::GenApi::IEnumerationT< TriggerModeEnums > *"),
    ("gcstring_substr", "gcstring", (1, 2), "Corvantis::GenICam::gcstring const *"),
]


def arguments(objs, rest):
    return tuple(objs[a] if isinstance(a, str) else a for a in rest)


@pytest.mark.parametrize("other", ["text", "nodemap"], ids=["not a proxy", "proxy of another type"])
@pytest.mark.parametrize("fn,good,rest,type_text", CASES, ids=["%s%s" % (c[0], c[2]) for c in CASES])
def test_this_that_turns_on_the_second_look_up_is_refused(objs, fn, good, rest, type_text, other):
    width_before = m.IInteger_GetValue(objs["width"])
    mode_before = m.IEnumerationT_TriggerModeEnums_GetValue(objs["mode"])
    self_ = Turns(objs[good], "no proxy" if other == "text" else objs[other])
    with pytest.raises(TypeError) as info:
        getattr(m, fn)(self_, *arguments(objs, rest))
    assert str(info.value) == "in method '%s', argument 1 of type '%s'" % (fn, type_text)
    assert self_.lookups == 2  # the test's look-up and the variant's, no further one
    # nothing was called
    assert m.IInteger_GetValue(objs["width"]) == width_before
    assert m.IEnumerationT_TriggerModeEnums_GetValue(objs["mode"]) == mode_before


@pytest.mark.parametrize("fn,good,rest,type_text", CASES, ids=["%s%s" % (c[0], c[2]) for c in CASES])
def test_this_that_stays_calls_as_the_proxy_does(objs, fn, good, rest, type_text):
    args = arguments(objs, rest)
    f = getattr(m, fn)
    if fn == "_SWIG_CamPtr_GetNextImage":  # no acquisition: the SDK's error, for either
        for self_ in (objs[good], Turns(objs[good])):
            with pytest.raises(m.CorvantisException):
                f(self_, *args)
        return
    plain = f(objs[good], *args)
    self_ = Turns(objs[good])
    got = f(self_, *args)
    assert self_.lookups == 2
    assert type(got) is type(plain)
    if isinstance(plain, (int, float, bool, type(None))):
        assert got == plain
    elif fn == "gcstring_substr":
        assert m.gcstring_c_str(got) == m.gcstring_c_str(plain) == "bc"


def test_the_call_runs_on_what_the_second_look_up_found(objs):
    """The variant's conversion is what the call gets: Height, not Width."""
    width, height = m.IInteger_GetValue(objs["width"]), m.IInteger_GetValue(objs["height"])
    assert width != height
    assert m.IInteger_GetValue(Turns(objs["width"], objs["height"])) == height
    assert m.IInteger_GetValue(Turns(objs["width"], objs["height"]), False, True) == height
    new_height = height - 8
    try:
        m.CIntegerPtr_SetValue(Turns(objs["width_ptr"], objs["height_ptr"]), new_height)
        assert m.IInteger_GetValue(objs["height"]) == new_height
        assert m.IInteger_GetValue(objs["width"]) == width
    finally:
        m.CIntegerPtr_SetValue(objs["height_ptr"], height)


def test_an_instance_of_a_proxy_class_is_looked_up_like_any_object(objs):
    """An instance whose "this" is replaced between the two look-ups is refused too; one
    that keeps it is converted once per look-up and read as its proxy."""
    inst = m.CIntegerPtr___deref__(objs["width_ptr"])
    assert m.IInteger_GetValue(inst) == m.IInteger_GetValue(objs["width"])

    class Swapping(type(inst)):
        def __getattribute__(self, name):
            value = object.__getattribute__(self, name)
            if name == "this":
                object.__setattr__(self, "this", objs["nodemap"])
            return value

    s = Swapping.__new__(Swapping)
    object.__setattr__(s, "this", objs["width"])
    with pytest.raises(TypeError, match=r"^in method 'IInteger_GetValue', argument 1 of type "
                                        r"'Corvantis::GenApi::IInteger \*'$"):
        m.IInteger_GetValue(s, True)


def test_this_that_makes_a_new_proxy_object_on_each_look_up(objs):
    """Each look-up's proxy object is another one of the same node: both convert, and the
    first stays alive until the second was compared with it."""
    class Fresh:
        lookups = 0

        @property
        def this(self):
            Fresh.lookups += 1
            return m.CIntegerPtr___deref__(objs["width_ptr"]).this

    assert m.IInteger_GetValue(Fresh(), True) == m.IInteger_GetValue(objs["width"])
    assert m.IValue_ToString(Fresh()) == m.IValue_ToString(objs["width"])
    assert Fresh.lookups == 4


def test_this_that_never_leads_to_a_proxy_object_is_refused():
    """An object whose attribute "this" leads round in a circle never reaches a proxy
    object: its conversion fails, as for an object without one, instead of looking on for
    ever; a chain of a few objects still leads to its proxy."""
    lines = run_python_lines("""
from PyCorv import _PyCorv as m
class Loop:
    @property
    def this(self):
        return self
class Pair:
    def __init__(self, other=None):
        self.other = other
    @property
    def this(self):
        return self.other
a = Pair(); b = Pair(a); a.other = b
class Holder:
    def __init__(self, inner):
        self.this = inner
def outcome(fn, *args):
    try:
        fn(*args)
    except Exception as e:
        return type(e).__name__
    return "no error"
for obj in (Loop(), a):
    print(outcome(m.IBase_GetAccessMode, obj), outcome(m.IInteger_GetValue, obj), outcome(m.gcstring_c_str, obj))
s = m.new_gcstring("abc")
print(m.gcstring_c_str(Holder(Holder(Holder(s)))), m.gcstring_size(Holder(Holder(s))))
""", timeout=60)
    assert lines == ["TypeError NotImplementedError TypeError"] * 2 + ["abc 3"]


# Objects destroyed between the two conversions.  Each case: the object's class (its
# destroy function is delete_<class>), how it is made, the function called, the further
# arguments ("victim": an object whose attribute "this" destroys the object and then
# leads to `other`), and how the object is given: through an object whose "this" yields
# it and destroys it on the second look-up, or itself.
DESTROYED_CASES = [
    ("CIntegerPtr", "m.new_CIntegerPtr(node('Int'))", "CIntegerPtr_GetValue", "()", "this"),
    ("CIntegerPtr", "m.new_CIntegerPtr(node('Int'))", "CIntegerPtr_GetValue", "(True, False)", "this"),
    ("CIntegerPtr", "m.new_CIntegerPtr(node('Int'))", "CIntegerPtr_ToString", "()", "this"),
    ("_SWIG_CFltPtr", "m.new_CFloatPtr(node('Flt'))", "_SWIG_CFltPtr_GetValue", "()", "this"),
    ("CStringPtr", "m.new_CStringPtr(node('Str'))", "CStringPtr_GetValue", "()", "this"),
    ("CEnumerationPtr", "m.new_CEnumerationPtr(node('Enum'))", "CEnumerationPtr_GetIntValue", "()", "this"),
    ("CNodePtr", "m.new_CNodePtr(node('Int'))", "CNodePtr_GetName", "(False,)", "this"),
    ("CValuePtr", "m.new_CValuePtr(node('Int'))", "CValuePtr_ToString", "()", "this"),
    ("node_vector", "nodes()", "node_vector_at", "(0,)", "this"),
    ("node_vector", "nodes()", "node_vector_front", "()", "this"),
    ("value_vector", "values()", "value_vector_at", "(0,)", "this"),
    ("value_vector", "values()", "value_vector_back", "()", "this"),
    # the object itself, destroyed by the conversion of a later argument
    ("node_vector", "nodes()", "node_vector_insert", "(0, victim)", "itself"),
    ("value_vector", "values()", "value_vector_insert", "(0, victim)", "itself"),
    ("CIntegerPtr", "m.new_CIntegerPtr(node('Int'))", "CIntegerPtr___ne__", "(victim,)", "itself"),
    # the variant tests share their conversion of the object: the first test's look-up of
    # a later argument (an int whose "this" destroys the object) fails, and the next
    # test, which takes that int, selects its variant with the answer of before
    ("ImagePtr", "image()", "_SWIG_ImgPtr_Convert", "(victim, m.HQ_LINEAR)", "itself"),
]

DESTROYED_CHILD = """
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
import numpy as np
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromString(nm, XML)
def node(name):
    return m.NodeMap_GetNode(nm, name)
def nodes():
    g = m.new_node_vector(); m.node_vector_push_back(g, node('Int')); return g
def values():
    g = m.new_value_vector(); m.value_vector_push_back(g, sim.AsValue(node('Int'))); return g
def image():
    return m.Image_Create(4, 4, 0, 0, m.PixelFormat_Mono8, np.arange(16, dtype=np.uint8).reshape(4, 4))
others = dict(node_vector=lambda: node('Flt'), value_vector=lambda: sim.AsValue(node('Flt')),
              CIntegerPtr=lambda: m.new_CIntegerPtr(node('Flt')), ImagePtr=lambda: m.PixelFormat_RGB8)
def outcome(fn, *args):
    try:
        return "returned %r" % (fn(*args),)
    except Exception as e:
        return "%s: %s" % (type(e).__name__, e)
for cls, make, fn, rest, given in CASES:
    destroy, f = getattr(m, "delete_" + cls), getattr(m, fn)
    obj = eval(make)
    class Destroying:
        lookups = 0
        @property
        def this(self):
            Destroying.lookups += 1
            if Destroying.lookups == 2:
                destroy(obj)
            return obj
    class Victim:
        @property
        def this(self):
            destroy(obj)
            return other
    class IntVictim(int):
        @property
        def this(self):
            destroy(obj)
            raise AttributeError("this")
    other = others[cls]() if given == "itself" else None
    victim = IntVictim(other) if isinstance(other, int) else Victim()
    got = outcome(f, Destroying() if given == "this" else obj, *eval(rest))
    victim = other  # the destroyed object given directly, the other arguments as they were
    print(got == outcome(f, obj, *eval(rest)), got, flush=True)
"""


def test_an_object_destroyed_between_the_conversions_is_refused():
    """A "this" that destroys its object on the variant's look-up, or the conversion of a
    later argument that destroys the object given itself: the variant converts what the
    proxy holds now and refuses it with the argument-1 TypeError, as it refuses the
    destroyed object given directly, instead of calling on freed memory.  Every case, one
    after another in one child (a line each, as it ends)."""
    code = "XML = %r\nCASES = %r\n" % (HEAD + NODES + "</RegisterDescription>", DESTROYED_CASES) + DESTROYED_CHILD
    lines = run_python_lines(code, timeout=120)
    assert len(lines) == len(DESTROYED_CASES), lines
    wrong = []
    for case, line in zip(DESTROYED_CASES, lines):
        same, got = line.split(" ", 1)
        if not (got.startswith("TypeError: in method '%s', argument 1 of type '" % case[2]) and same == "True"):
            wrong.append(("%s%s-%s" % (case[2], case[3], case[4]), line))
    assert not wrong, wrong
