"""What the conversions find through an object's attribute "this", and how often they look.

- A proxy object that a look-up of "this" returned, and that nothing else holds (a
  property that makes a new owning proxy at each look-up), stays alive until the wrapper
  returns: the call works on it, and it ends afterwards.
- A class whose destroy function ("__swig_destroy__") is not a built-in function gets it
  called with one argument, a stand-in proxy object that owns nothing; a string whose
  proxy owned it is freed when that proxy ends, whoever calls its destroy function.
- An overloaded function's variant tests each look the object up, and the chosen variant
  once more: a "this" read D times by D tests is read D + 1 times in all, and one that
  turns bad on a later test's look-up makes that test fail like any other.
"""
import numpy as np
import pytest

from PyCorv import _PyCorv as m

from conftest import Turns, growth_env, run_python, run_python_lines

HEAD = ('<RegisterDescription ModelName="M" VendorName="V" SchemaMajorVersion="1" SchemaMinorVersion="1" '
        'SchemaSubMinorVersion="0" xmlns="http://www.genicam.org/GenApi/Version_1_1">')
XML = HEAD + ('<Integer Name="Int"><Value>640</Value><Min>0</Min><Max>4096</Max></Integer>'
              '<Float Name="Flt"><Value>1.5</Value><Min>0</Min><Max>100</Max></Float></RegisterDescription>')

# ---- a "this" that makes a new owning proxy at each look-up ------------------------------

FRESH_CHILD = """
import gc
import numpy as np
from PyCorv import _PyCorv as m
from PyCorv import _sim as sim
nm = m.new_NodeMap()
m.NodeMap_LoadXMLFromString(nm, XML)
def nodes():
    v = m.new_node_vector()
    for name in ("Int", "Flt"):
        m.node_vector_push_back(v, m.NodeMap_GetNode(nm, name))
    return v
def image():
    return m.Image_Create(4, 4, 0, 0, m.PixelFormat_Mono8, np.arange(16, dtype=np.uint8).reshape(4, 4))
class Fresh:
    lookups = 0
    @property
    def this(self):
        Fresh.lookups += 1
        return MAKE()
class Holder:
    def __init__(self, inner):
        self.this = inner
got = CALL
gc.collect()
print(repr(got), Fresh.lookups > 0)
"""

# (how the property makes the object, the call, what it returns)
FRESH_CASES = [
    ("m.new_gcstring('abc')", "m.gcstring_size(Fresh())", "3"),
    ("m.new_gcstring('abcdef')", "m.gcstring_c_str(m.gcstring_substr(Fresh(), 1, 2))", "'bc'"),
    ("m.new_gcstring('abcdef')", "m.gcstring_find(Fresh(), 'cd')", "2"),
    ("m.new_CIntegerPtr(m.NodeMap_GetNode(nm, 'Int'))", "m.CIntegerPtr_GetValue(Fresh())", "640"),
    ("m.new_CIntegerPtr(m.NodeMap_GetNode(nm, 'Int'))", "m.CIntegerPtr_GetValue(Fresh(), False, True)", "640"),
    ("nodes()", "m.node_vector_size(Fresh())", "2"),
    ("image()", "m._SWIG_ImgPtr_GetWidth(Fresh())", "4"),
    # an instance of a proxy class, met on the way to its proxy object
    ("Holder(m.new_gcstring('abc'))", "m.gcstring_size(Fresh())", "3"),
    ("Holder(Holder(nodes()))", "m.node_vector_size(Fresh())", "2"),
    # the system's handle (the simulated system, one camera)
    ("m.System_GetInstance()", "m._SWIG_SysPtr_IsValid(Fresh())", "True"),
    ("m.System_GetInstance()", "m._SWIG_SysPtr_GetCameras(Fresh()).GetSize()", "1"),
]


# The cases one after another in one child, each in a namespace of its own; a line
# before each says which one runs (the last one a crash leaves names the case).
FRESH_RUNS = """
import gc
for i, (make, call) in enumerate(CASES):
    print("run %d" % i, flush=True)
    exec(FRESH_CHILD.replace("MAKE()", make).replace("CALL", call), {"__name__": "__main__", "XML": XML})
    gc.collect()
"""


def test_a_proxy_made_by_the_look_up_lives_until_the_call_returns():
    """Every case (one child for them all): the call returns what the object made by the
    look-up gives, and the look-up ran."""
    code = "XML = %r\nFRESH_CHILD = %r\nCASES = %r\n" % (XML, FRESH_CHILD, [c[:2] for c in FRESH_CASES]) + FRESH_RUNS
    p = run_python(code, timeout=120)
    assert p.returncode == 0, (p.returncode, p.stdout[-2000:], p.stderr[-3000:])
    lines = p.stdout.split("\n")
    wrong = []
    for i, (make, call, result) in enumerate(FRESH_CASES):
        got = lines[lines.index("run %d" % i) + 1]
        if got != "%s True" % result:
            wrong.append((call, got))
    assert not wrong, wrong


def test_a_proxy_an_argument_holds_lives_while_a_later_argument_replaces_it():
    """The first argument's "this" is a plain attribute, the only holder of its string;
    the second argument's look-up replaces it: the call still compares the first string."""
    lines = run_python_lines("""
from PyCorv import _PyCorv as m
class Plain:
    pass
first = Plain()
first.this = m.new_gcstring("abc")
class Replacing:
    @property
    def this(self):
        first.this = m.new_gcstring("zzz")
        return m.new_gcstring("abd")
print(m.gcstring___lt__(first, Replacing()), m.gcstring_c_str(first))
""", timeout=60)
    assert lines == ["True zzz"]


# ---- a destroy function that is not a built-in function ----------------------------------

DESTROY_CHILD = """
from PyCorv import _PyCorv as m
seen = []
G = {"__builtins__": __builtins__, "seen": seen, "m": m}
for i in range(GLOBALS - len(G) - 1):  # f makes GLOBALS
    G["g%d" % i] = i
exec("def f(p):\\n    seen.append((type(p).__name__, p.own(), m.gcstring_c_str(p)))\\n", G)
assert len(G) == GLOBALS
R = type("R", (), {"__swig_destroy__": G["f"]})
m.gcstring_swigregister(R)
x = m.new_gcstring("a")
del x
print(seen)
"""


@pytest.mark.parametrize("n_globals", [7, 8, 12, 16])
def test_a_python_function_as_destroy_function_gets_a_stand_in_that_owns_nothing(n_globals):
    """The number of the function's globals (8 and 12 have the bit of the one-object
    convention's flag) decides nothing: the function is called once, with a proxy object of
    the string that owns nothing."""
    lines = run_python_lines(DESTROY_CHILD.replace("GLOBALS", str(n_globals)), timeout=60)
    assert lines == ["[('SwigPyObject', False, 'a')]"]


def test_strings_released_through_a_python_destroy_function_are_freed():
    """A Python destroy function that hands the stand-in to the string's destroy function
    frees the string its proxy owned; one that does not leaves it (the class's choice)."""
    lines = run_python_lines("""
import gc
from PyCorv import _PyCorv as m
def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096
big = "x" * (256 << 10)
calls = []
def destroy(p):
    calls.append(p.own())
    m.delete_gcstring(p)
R = type("R", (), {"__swig_destroy__": destroy})
m.gcstring_swigregister(R)
for _ in range(20):
    m.new_gcstring(big)
gc.collect()
start = rss()
for _ in range(400):  # 100 MiB if they stayed
    m.new_gcstring(big)
gc.collect()
print(len(calls), any(calls), (rss() - start) >> 20)
""", env=growth_env(), timeout=120)
    n, owned, grown = lines[-1].split()
    assert (n, owned) == ("420", "False")
    assert int(grown) < 24


# ---- the look-ups of an overloaded function's first argument ----------------------------

@pytest.fixture(scope="module")
def objs():
    nm = m.new_NodeMap()
    m.NodeMap_LoadXMLFromString(nm, XML)
    vec = m.new_node_vector()
    for _ in range(8):
        m.node_vector_push_back(vec, m.NodeMap_GetNode(nm, "Int"))
    img = m.Image_Create(4, 4, 0, 0, m.PixelFormat_BayerRG8, np.arange(16, dtype=np.uint8).reshape(4, 4))
    yield dict(nm=nm, vec=vec, img=img, text=m.new_gcstring("abcdef"))
    m._SWIG_ImgPtr_Release(img)


class M(str):
    """A name of the module, given as its value."""


# (function, the object, further arguments, the place of the variant chosen among the
# variant tests of that many arguments, and their number)
DISPATCH_CASES = [
    ("gcstring_assign", "text", ("abcdef", 6), 2, 2),
    ("gcstring_find", "text", (ord("c"),), 2, 3),
    ("gcstring_find", "text", ("cd",), 3, 3),
    ("node_vector_erase", "vec", (0,), 2, 2),
    ("_SWIG_ImgPtr_Convert", "img", (M("PixelFormat_RGB8"), M("HQ_LINEAR")), 2, 2),
    ("_SWIG_ImgPtr_Convert", "img", (M("PixelFormat_RGB8"),), 1, 1),
]
LATER = [c for c in DISPATCH_CASES if c[3] > 1]


def arguments(rest):
    return tuple(getattr(m, a) if isinstance(a, M) else a for a in rest)


def expected_prototypes(fn):
    with pytest.raises(NotImplementedError) as info:
        getattr(m, fn)("no proxy", *range(9))
    return str(info.value)


@pytest.mark.parametrize("fn,obj,rest,chosen,tests", DISPATCH_CASES,
                         ids=["%s%s" % (c[0], c[2]) for c in DISPATCH_CASES])
def test_each_variant_test_looks_the_object_up(objs, fn, obj, rest, chosen, tests):
    """A "this" that stays is read once by each variant test run and once by the variant."""
    self_ = Turns(objs[obj])
    getattr(m, fn)(self_, *arguments(rest))
    assert self_.lookups == chosen + 1


@pytest.mark.parametrize("other", ["text", "nm"], ids=["not a proxy", "proxy of another type"])
@pytest.mark.parametrize("fn,obj,rest,chosen,tests", LATER, ids=["%s%s" % (c[0], c[2]) for c in LATER])
def test_a_this_that_turns_bad_on_a_later_test_fits_no_variant(objs, fn, obj, rest, chosen, tests, other):
    """Good for the first test (which fails on a later argument), bad from the second on:
    every test runs, none fits, and nothing is called."""
    size = m.node_vector_size(objs["vec"])
    text = m.gcstring_c_str(objs["text"])
    self_ = Turns(objs[obj], "no proxy" if other == "text" else objs[other])
    with pytest.raises(NotImplementedError) as info:
        getattr(m, fn)(self_, *arguments(rest))
    assert str(info.value) == expected_prototypes(fn)
    assert self_.lookups == tests
    assert m.node_vector_size(objs["vec"]) == size and m.gcstring_c_str(objs["text"]) == text


class Once(str):
    """The key "this" of an instance's dict that compares equal to the name once only: a
    look-up of the attribute runs this Python code and finds the entry the first time.
    (A look-up may compare a key more than once: the dict's probing can meet the same entry
    again before an empty slot, so the comparisons do not count the look-ups.)"""
    compared = 0
    __hash__ = str.__hash__

    def __eq__(self, other):
        Once.compared += 1
        return Once.compared == 1 and str.__eq__(self, other)


@pytest.mark.parametrize("fn,obj,rest,chosen,tests", LATER, ids=["%s%s" % (c[0], c[2]) for c in LATER])
def test_a_dict_entry_this_whose_key_runs_code_is_looked_up_by_every_test(objs, fn, obj, rest, chosen, tests):
    """A "this" read from the instance's dict is no exception: the key's comparison is
    Python code, the entry is found by the first test only, and no variant fits."""
    class P:
        pass

    p = P()
    p.__dict__[Once("this")] = objs[obj]
    Once.compared = 0
    size = m.node_vector_size(objs["vec"])
    text = m.gcstring_c_str(objs["text"])
    with pytest.raises(NotImplementedError) as info:
        getattr(m, fn)(p, *arguments(rest))
    assert str(info.value) == expected_prototypes(fn)
    assert Once.compared >= tests
    assert m.node_vector_size(objs["vec"]) == size and m.gcstring_c_str(objs["text"]) == text


def test_a_proxy_given_itself_or_a_plain_this_calls_as_before(objs):
    """The answers of a proxy object given itself and of an instance whose "this" is a plain
    attribute are those of the object looked up each time."""
    class Plain:
        pass

    for fn, obj, rest, _, _ in DISPATCH_CASES:
        if fn == "node_vector_erase":
            continue
        f = getattr(m, fn)
        plain = Plain()
        plain.this = objs[obj]
        got = [f(o, *arguments(rest)) for o in (objs[obj], plain, Turns(objs[obj]))]
        if isinstance(got[0], (int, bool)):
            assert got[0] == got[1] == got[2], fn
        else:
            assert len({type(g) for g in got}) == 1, fn


@pytest.mark.parametrize("fn,obj,rest", [("node_vector_erase", "vec", ()), ("_SWIG_ImgPtr_Convert", "img", (M("HQ_LINEAR"),))],
                         ids=["node_vector_erase", "_SWIG_ImgPtr_Convert"])
def test_a_plain_this_replaced_by_a_later_arguments_look_up_is_looked_up_again(objs, fn, obj, rest):
    """The object's "this" is a plain attribute; the first test's look-up of the second
    argument (an int whose "this" is a property) replaces it: the next test finds what is
    there now, and no variant fits."""
    class Plain:
        pass

    plain = Plain()
    plain.this = objs[obj]

    class Replacing(int):
        @property
        def this(self):
            plain.this = "no proxy"
            raise AttributeError("this")

    size = m.node_vector_size(objs["vec"])
    with pytest.raises(NotImplementedError):
        getattr(m, fn)(plain, Replacing(0), *arguments(rest))
    assert plain.this == "no proxy" and m.node_vector_size(objs["vec"]) == size


class Linking(int):
    """An index whose "this", looked up by the test of the iterator variant, links
    `behind` behind `proxy` (and finds none: the index is an int)."""

    def __new__(cls, value, proxy, behind):
        self = int.__new__(cls, value)
        self.proxy, self.behind = proxy, behind
        return self

    @property
    def this(self):
        self.proxy.append(self.behind)
        raise AttributeError("this")


def vectors(nm, *sizes):
    out = []
    for n in sizes:
        v = m.new_node_vector()
        for _ in range(n):
            m.node_vector_push_back(v, m.NodeMap_GetNode(nm, "Int"))
        out.append(v)
    return out


@pytest.mark.parametrize("given,linked_before", [("through this", False), ("through this", True), ("itself", True)],
                         ids=["this-nothing linked before", "this-a vector linked before", "itself-a vector linked before"])
def test_a_proxy_object_linked_between_two_tests_is_converted_by_the_next(objs, given, linked_before):
    """The first argument is a string's proxy object; a vector linked behind it between two
    variant tests (by the second look-up of its "this", or by the first test's look-up of a
    later argument) fits the next test, which converts the chain as it is now: erase(size_t)
    runs on that vector, not on one linked before, and not never."""
    first = m.new_gcstring("x")
    earlier, linked = vectors(objs["nm"], 3, 3)
    if linked_before:
        first.append(earlier)
    if given == "itself":
        got = m.node_vector_erase(first, Linking(0, first, linked))
    else:
        class Links:
            lookups = 0

            @property
            def this(self):
                Links.lookups += 1
                if Links.lookups == 2:
                    first.append(linked)
                return first

        got = m.node_vector_erase(Links(), 0)
    assert got is None
    assert (m.node_vector_size(earlier), m.node_vector_size(linked)) == (3, 2)
