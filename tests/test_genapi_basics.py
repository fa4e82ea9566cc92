"""Small node-model types and free functions: the version record, the number lists,
the node and value lists, the enumeration text converters, the access-mode helpers
and the GenICam utility functions."""
import os

import pytest

from conftest import growth_env, run_python

UNI_BAD = "\udc80"



def new_record(corv):
    """A Version_t record; records are never freed, and releasing an owning proxy
    prints the leak message, so the proxy gives up its ownership at once."""
    v = corv.new_Version_t()
    v.disown()
    return v


def leak_lines(code):
    """Runs code in a fresh interpreter; returns its standard output lines."""
    r = run_python("from PyCorv import _PyCorv as m\nimport PyCorv, gc\n" + code)
    assert r.returncode == 0, r.stderr
    return r.stdout.splitlines()


# ---- Version_t -------------------------------------------------------------------------


def test_version_record_fields(corv):
    v = new_record(corv)
    assert [corv.Version_t_Major_get(v), corv.Version_t_Minor_get(v), corv.Version_t_SubMinor_get(v)] == [0, 0, 0]
    for field, value in (("Major", 65535), ("Minor", 0), ("SubMinor", True)):
        assert getattr(corv, f"Version_t_{field}_set")(v, value) is None
        assert getattr(corv, f"Version_t_{field}_get")(v) == int(value)


@pytest.mark.parametrize("value, exc", [(65536, OverflowError), (-1, OverflowError), (1.0, TypeError), ("1", TypeError), (None, TypeError)])
@pytest.mark.parametrize("field", ["Major", "Minor", "SubMinor"])
def test_version_record_setter_errors(corv, field, value, exc):
    v = new_record(corv)
    setter = f"Version_t_{field}_set"
    getattr(corv, setter)(v, 9)
    with pytest.raises(exc) as ei:
        getattr(corv, setter)(v, value)
    assert str(ei.value) == f"in method '{setter}', argument 2 of type 'uint16_t'"
    assert getattr(corv, f"Version_t_{field}_get")(v) == 9  # unchanged


def test_version_record_none_self(corv):
    assert corv.Version_t_Minor_set(None, 3) is None
    with pytest.raises(TypeError):
        corv.Version_t_Minor_get(None)


def test_version_record_proxy_class_and_leak_message():
    out = leak_lines(
        """
v = PyCorv.Version_t()
v.Major = 2
print(v.Major, hasattr(PyCorv.Version_t, "__swig_destroy__"), hasattr(m, "delete_Version_t"))
del v
gc.collect()
print("end")
"""
    )
    assert out == [
        "2 False False",
        "swig/python detected a memory leak of type 'Corvantis::GenICam::Version_t *', no destructor found.",
        "end",
    ]


# ---- number lists ------------------------------------------------------------------------

LISTS = [
    ("int64_autovector_t", "PushInt64", [1, -(1 << 63), (1 << 63) - 1, 1 << 40], int),
    ("double_autovector_t", "PushDouble", [1.5, -0.0, 1e300, 3.0], float),
]


def make_list(corv, simext, cls, push, values):
    lst = getattr(corv, "new_" + cls)()
    for v in values:
        getattr(simext, push)(lst, v)
    return lst


@pytest.mark.parametrize("cls, push, values, kind", LISTS, ids=[l[0] for l in LISTS])
def test_number_list_indexing(corv, simext, cls, push, values, kind):
    lst = make_list(corv, simext, cls, push, values)
    assert getattr(corv, cls + "_size")(lst) == getattr(corv, cls + "___len__")(lst) == len(values)
    getitem = getattr(corv, cls + "___getitem__")
    got = [getitem(lst, i) for i in range(len(values))]
    assert got == values and all(type(x) is kind for x in got)
    corv.CorvantisException.errorcode = 12345
    for i in (len(values), 4294967295):
        with pytest.raises(IndexError, match=r"^Index out of bounds$"):
            getitem(lst, i)
    assert corv.CorvantisException.errorcode == 12345  # indexing does not translate
    for i, exc in ((-1, OverflowError), (1 << 32, OverflowError), (1.0, TypeError)):
        with pytest.raises(exc) as ei:
            getitem(lst, i)
        assert str(ei.value) == f"in method '{cls}___getitem__', argument 2 of type 'size_t'"


@pytest.mark.parametrize("cls, push, values, kind", LISTS, ids=[l[0] for l in LISTS])
def test_number_list_proxy_class_iterates(simext, cls, push, values, kind):
    import PyCorv

    lst = getattr(PyCorv, cls)()
    for v in values:
        getattr(simext, push)(lst, v)
    assert len(lst) == len(values)
    assert list(lst) == values  # iteration stops at the first IndexError
    assert lst[1] == values[1]
    with pytest.raises(OverflowError):
        lst[-1]


@pytest.mark.parametrize("cls, push, values, kind", LISTS, ids=[l[0] for l in LISTS])
def test_number_list_constructors(corv, simext, cls, push, values, kind):
    src = make_list(corv, simext, cls, push, values)
    cp = getattr(corv, "new_" + cls)(src)
    getattr(simext, push)(src, values[0])
    assert getattr(corv, cls + "_size")(cp) == len(values)  # an independent copy
    sized = getattr(corv, "new_" + cls)(5)
    assert getattr(corv, cls + "_size")(sized) == 5
    assert getattr(corv, cls + "___getitem__")(sized, 4) == 0
    with pytest.raises(ValueError) as ei:
        getattr(corv, "new_" + cls)(None)
    assert str(ei.value) == (
        f"invalid null reference in method 'new_{cls}', argument 1 of type 'Corvantis::GenApi::{cls} const &'"
    )
    for args in ((-1,), ("3",), (1, 2)):
        with pytest.raises(NotImplementedError) as ei:
            getattr(corv, "new_" + cls)(*args)
        assert str(ei.value) == (
            f"Wrong number or type of arguments for overloaded function 'new_{cls}'.\n"
            "  Possible C/C++ prototypes are:\n"
            f"    Corvantis::GenApi::{cls}::{cls}()\n"
            f"    Corvantis::GenApi::{cls}::{cls}(Corvantis::GenApi::{cls} const &)\n"
            f"    Corvantis::GenApi::{cls}::{cls}(size_t)\n"
        )
    assert getattr(corv, "delete_" + cls)(cp) is None


# ---- node and value lists ------------------------------------------------------------------

VECTORS = [("node_vector", "INode"), ("value_vector", "IValue")]


@pytest.mark.parametrize("cls, elem", VECTORS)
def test_vector_operations(corv, cls, elem):
    f = lambda op: getattr(corv, f"{cls}_{op}")  # noqa: E731
    v = getattr(corv, "new_" + cls)()
    assert f("empty")(v) is True and f("size")(v) == 0
    for _ in range(3):
        assert f("push_back")(v, None) is None
    assert f("size")(v) == 3 and f("empty")(v) is False
    place = f("at")(v, 0)
    assert type(place).__name__ == "SwigPyObject" and not place.own()
    assert repr(place).startswith(f"<Swig Object of type 'Corvantis::GenApi::{cls}::T *' at ")
    for op in ("back", "front"):
        assert repr(f(op)(v)).startswith(f"<Swig Object of type 'Corvantis::GenApi::{cls}::T *'")
    assert f("erase")(v, 0) is None and f("size")(v) == 2
    it = f("erase")(v, f("begin")(v))
    assert repr(it).startswith(f"<Swig Object of type 'Corvantis::GenApi::{cls}::iterator *'") and it.own()
    assert f("size")(v) == 1
    assert f("insert")(v, 0, None) is None
    it = f("insert")(v, f("end")(v), None)
    assert it.own() and f("size")(v) == 3
    f("reserve")(v, 10)
    assert f("capacity")(v) >= 10 and f("max_size")(v) >= 10
    f("pop_back")(v)
    assert f("size")(v) == 2
    f("assign")(v, 4, None)
    assert f("size")(v) == 4
    if cls == "node_vector":
        f("resize")(v, 1)
    else:
        f("resize")(v, 1, None)
    assert f("size")(v) == 1
    f("clear")(v)
    assert f("size")(v) == 0
    cp = getattr(corv, "new_" + cls)(3)
    assert f("size")(cp) == 3 and f("size")(getattr(corv, "new_" + cls)(cp)) == 3
    with pytest.raises(corv.CorvantisException):
        f("at")(v, 0)  # the SDK rejects the index
    for op in ("back", "pop_back"):  # an empty list has no last element, and no wrapped-around index
        with pytest.raises(corv.CorvantisException) as ei:
            f(op)(v)
        assert "empty list" in str(ei.value) and "18446744073709551615" not in str(ei.value)


@pytest.mark.parametrize("cls, elem", VECTORS)
def test_vector_argument_errors(corv, cls, elem):
    f = lambda op: getattr(corv, f"{cls}_{op}")  # noqa: E731
    v = getattr(corv, "new_" + cls)()
    with pytest.raises(TypeError) as ei:
        f("push_back")(v, "x")
    assert str(ei.value) == f"in method '{cls}_push_back', argument 2 of type 'Corvantis::GenApi::{cls}::T'"
    with pytest.raises(NotImplementedError) as ei:
        f("erase")(v, -1)
    assert str(ei.value) == (
        f"Wrong number or type of arguments for overloaded function '{cls}_erase'.\n"
        "  Possible C/C++ prototypes are:\n"
        f"    Corvantis::GenApi::{cls}::erase(Corvantis::GenApi::{cls}::iterator)\n"
        f"    Corvantis::GenApi::{cls}::erase(size_t)\n"
    )
    for op, args in (("erase", (None,)), ("insert", (None, None))):
        with pytest.raises(ValueError) as ei:
            f(op)(v, *args)
        assert str(ei.value) == (
            f"invalid null reference in method '{cls}_{op}', argument 2 of type 'Corvantis::GenApi::{cls}::iterator'"
        )
    with pytest.raises(NotImplementedError, match=rf"    Corvantis::GenApi::{cls}::at\(size_t\) const\n$"):
        f("at")(v, "0")
    with pytest.raises(ValueError, match=f"invalid null reference in method 'new_{cls}', argument 1"):
        getattr(corv, "new_" + cls)(None)
    assert not hasattr(corv, f"{cls}___len__") and not hasattr(corv, f"{cls}___getitem__")


def test_vector_resize_arity(corv):
    with pytest.raises(TypeError, match="value_vector_resize expected 3 arguments, got 2"):
        corv.value_vector_resize(corv.new_value_vector(), 3)
    v = corv.new_node_vector()
    corv.node_vector_resize(v, 3)
    assert corv.node_vector_size(v) == 3


def test_iterators_are_freed_when_their_proxy_goes():
    # begin, end, insert and erase by position return iterators their proxies own: each
    # is freed with its proxy, silently (before, none was: every one printed the runtime's
    # leak line and kept its memory), and works while it lives.  The memory of 200,000
    # iterators is C++ memory: the process's resident size shows it.
    r = run_python(
        """
from PyCorv import _PyCorv as m

def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096

def churn(n):
    for cls in ("node_vector", "value_vector"):
        f = lambda op: getattr(m, cls + "_" + op)
        v = getattr(m, "new_" + cls)()
        f("assign")(v, 3, None)
        for _ in range(n):
            f("begin")(v)
            f("end")(v)
            f("erase")(v, f("insert")(v, f("end")(v), None))
        assert f("size")(v) == 3
        getattr(m, "delete_" + cls)(v)

for cls in ("node_vector", "value_vector"):
    f = lambda op: getattr(m, cls + "_" + op)
    v = getattr(m, "new_" + cls)()
    f("assign")(v, 3, None)
    # iterators kept while many others come and go still address their places
    kept = [(f("begin")(v), f("end")(v)) for _ in range(1000)]
    churn(2000)
    first, last = kept[-1]
    assert first.own() and last.own()
    it = f("insert")(v, last, None)
    assert f("size")(v) == 4
    assert f("erase")(v, it).own() and f("size")(v) == 3
    f("erase")(v, f("begin")(v))
    assert f("size")(v) == 2
    del kept, first, last, it
    getattr(m, "delete_" + cls)(v)

churn(5000)
before = rss()
churn(25000)
print("grown", rss() - before)
"""
    , timeout=600, env=growth_env())
    assert r.returncode == 0, r.stderr[-3000:]
    lines = r.stdout.splitlines()
    assert len(lines) == 1 and lines[0].startswith("grown "), lines[:3]
    # 200,000 iterators left behind take 6 MB
    assert int(lines[0].split()[1]) < 2 * 2**20, lines


# ---- enumeration text converters ---------------------------------------------------------

CONVERTERS = {
    "ESign": [("Signed", 0), ("Unsigned", 1), ("_UndefinedSign", 2)],
    "EEndianess": [("BigEndian", 0), ("LittleEndian", 1), ("_UndefinedEndian", 2)],
    "ERepresentation": [("Linear", 0), ("Logarithmic", 1), ("Boolean", 2), ("PureNumber", 3), ("HexNumber", 4),
                        ("IPV4Address", 5), ("MACAddress", 6), ("_UndefinedRepresentation", 7)],
    "EVisibility": [("Beginner", 0), ("Expert", 1), ("Guru", 2), ("Invisible", 3), ("_UndefinedVisibility", 99)],
    "EAccessMode": [("NI", 0), ("NA", 1), ("WO", 2), ("RO", 3), ("RW", 4), ("_UndefinedAccesMode", 5),
                    ("_CycleDetectAccesMode", 6)],
    "ECachingMode": [("NoCache", 0), ("WriteThrough", 1), ("WriteAround", 2), ("_UndefinedCachingMode", 3)],
    "ENameSpace": [("Custom", 0), ("Standard", 1), ("_UndefinedNameSpace", 2)],
    "EYesNo": [("Yes", 1), ("No", 0), ("_UndefinedYesNo", 2)],
    "EStandardNameSpace": [("None", 0), ("GEV", 1), ("IIDC", 2), ("CL", 3), ("USB", 4),
                           ("_UndefinedStandardNameSpace", 5)],
    "ESlope": [("Increasing", 0), ("Decreasing", 1), ("Varying", 2), ("Automatic", 3), ("_UndefinedESlope", 4)],
    "EDisplayNotation": [("fnAutomatic", 0), ("fnFixed", 1), ("fnScientific", 2), ("_UndefinedEDisplayNotation", 3)],
    "EInputDirection": [("idFrom", 0), ("idTo", 1), ("idNone", 2)],
    "EGenApiSchemaVersion": [("v1_0", 1), ("v1_1", 2), ("_Undefined", -1)],
}


@pytest.mark.parametrize("enum", list(CONVERTERS))
def test_converter_round_trips(corv, enum):
    to_string = getattr(corv, f"{enum}Class_ToString")
    from_string = getattr(corv, f"{enum}Class_FromString")
    for name, value in CONVERTERS[enum]:
        assert to_string(value) == name
        assert from_string(name, None) is True
        assert from_string(name.encode(), None) is True
        # the published constant carries the same value (None is published as _None)
        assert getattr(corv, "_None" if name == "None" else name) == value
        s = corv.new_gcstring()
        with pytest.raises(corv.CorvantisException):
            to_string(s, None)  # the only pointer Python can pass is null
        assert corv.CorvantisException.errorcode == corv.GENICAM_ERR_INVALID_ARGUMENT
    assert from_string("no such entry", None) is False
    assert to_string(12345).startswith("_Undefined")
    assert from_string(to_string(12345), None) is True  # each converter reads its own text back


@pytest.mark.parametrize("enum", list(CONVERTERS))
def test_converter_argument_errors(corv, enum):
    cls = f"{enum}Class"
    to_string = getattr(corv, f"{cls}_ToString")
    from_string = getattr(corv, f"{cls}_FromString")
    for bad in (1 << 31, 4.0, "1", UNI_BAD):
        with pytest.raises(NotImplementedError) as ei:
            to_string(bad)
        assert str(ei.value) == (
            f"Wrong number or type of arguments for overloaded function '{cls}_ToString'.\n"
            "  Possible C/C++ prototypes are:\n"
            f"    Corvantis::GenApi::{cls}::ToString(Corvantis::GenICam::gcstring &,Corvantis::GenApi::{enum} *)\n"
            f"    Corvantis::GenApi::{cls}::ToString(Corvantis::GenApi::{enum})\n"
        )
    with pytest.raises(ValueError) as ei:
        to_string(None, None)
    assert str(ei.value) == f"invalid null reference in method '{cls}_ToString', argument 1 of type 'Corvantis::GenICam::gcstring &'"
    with pytest.raises(ValueError, match=r"^Input not of type str\.$"):
        from_string(5, None)
    with pytest.raises(TypeError) as ei:
        from_string("x", 5)
    assert str(ei.value) == f"in method '{cls}_FromString', argument 2 of type 'Corvantis::GenApi::{enum} *'"
    with pytest.raises(TypeError):
        from_string("x")


def test_converter_object_has_no_destroy_function():
    out = leak_lines(
        """
c = m.new_EYesNoClass()
print(type(c).__name__, c.own(), hasattr(m, "delete_EYesNoClass"))
del c
print("end")
"""
    )
    assert out == [
        "SwigPyObject True False",
        "swig/python detected a memory leak of type 'Corvantis::GenApi::EYesNoClass *', no destructor found.",
        "end",
    ]


# ---- access-mode helpers -------------------------------------------------------------------

NI, NA, WO, RO, RW = range(5)


def combine_reference(a, b):
    if NI in (a, b):
        return NI
    if NA in (a, b):
        return NA
    if {a, b} == {RO, WO}:
        return NA
    if WO in (a, b):
        return WO
    if RO in (a, b):
        return RO
    return RW


def test_combine_truth_table(corv):
    values = [NI, NA, WO, RO, RW, 5, 6, 99, -1]
    for a in values:
        for b in values:
            r = corv.Combine(a, b)
            assert type(r) is int and r == combine_reference(a, b), (a, b)
    assert corv.Combine(corv.Guru, corv.Beginner) == 0  # always the access-mode variant


def test_visibility_and_cacheable(corv):
    vis = [0, 1, 2, 3, 99, -1]
    for a in vis:
        for b in vis:
            assert corv.IsVisible(a, b) is (a <= b)
    assert [corv.IsCacheable(m) for m in (0, 1, 2, 3, -5)] == [False, True, True, True, True]


@pytest.mark.parametrize(
    "fn, args, exc, text",
    [
        ("IsVisible", (1.0, 2), TypeError, "in method 'IsVisible', argument 1 of type 'Corvantis::GenApi::EVisibility'"),
        ("IsVisible", (1, 1 << 31), OverflowError, "in method 'IsVisible', argument 2 of type 'Corvantis::GenApi::EVisibility'"),
        ("IsCacheable", ("0",), TypeError, "in method 'IsCacheable', argument 1 of type 'Corvantis::GenApi::ECachingMode'"),
        ("IsCacheable", (0, 1), TypeError, None),
        ("Combine", (1,), NotImplementedError, None),
        ("Combine", (1.0, 2), NotImplementedError, None),
        ("Combine", (1, 1 << 31), NotImplementedError, None),
    ],
)
def test_helper_argument_errors(corv, fn, args, exc, text):
    with pytest.raises(exc) as ei:
        getattr(corv, fn)(*args)
    if text:
        assert str(ei.value) == text
    if exc is NotImplementedError:
        assert str(ei.value).endswith(
            "    Corvantis::GenApi::Combine(Corvantis::GenApi::EAccessMode,Corvantis::GenApi::EAccessMode)\n"
            "    Corvantis::GenApi::Combine(Corvantis::GenApi::EVisibility,Corvantis::GenApi::EVisibility)\n"
            "    Corvantis::GenApi::Combine(Corvantis::GenApi::ECachingMode,Corvantis::GenApi::ECachingMode)\n"
        )


# ---- GenICam utilities ---------------------------------------------------------------------


def test_environment_functions(corv, monkeypatch):
    monkeypatch.setenv("CORV_TEST_VAR", "va lue")
    monkeypatch.delenv("CORV_TEST_MISSING", raising=False)
    assert corv.DoesEnvironmentVariableExist("CORV_TEST_VAR") is True
    assert corv.DoesEnvironmentVariableExist(b"CORV_TEST_MISSING") is False
    assert corv.DoesEnvironmentVariableExist("") is False
    assert corv.GetValueOfEnvironmentVariable("CORV_TEST_VAR") == "va lue"
    assert corv.GetValueOfEnvironmentVariable("CORV_TEST_MISSING") == ""
    out = corv.new_gcstring("untouched")
    assert corv.GetValueOfEnvironmentVariable("CORV_TEST_MISSING", out) is False
    assert corv.gcstring_c_str(out) == "untouched"
    assert corv.GetValueOfEnvironmentVariable("CORV_TEST_VAR", out) is True
    assert corv.gcstring_c_str(out) == "va lue"
    with pytest.raises(ValueError, match="argument 2 of type 'Corvantis::GenICam::gcstring &'"):
        corv.GetValueOfEnvironmentVariable("CORV_TEST_VAR", None)
    with pytest.raises(NotImplementedError):
        corv.GetValueOfEnvironmentVariable("CORV_TEST_VAR", "not a proxy")


@pytest.mark.parametrize(
    "text, args, expected",
    [
        ("$(CORV_A)/x", (), "aa/x"),
        ("$(CORV_A) $(CORV_B)", (), "aa b b"),
        ("$(CORV_A) $(CORV_B)", (True,), "aa%20b%20b"),
        ("a b", (False,), "a b"),
        ("$(CORV_MISSING)/x", (), "$(CORV_MISSING)/x"),  # unknown references stay
        ("$(CORV_NESTED)", (), "$(CORV_A)"),  # values are not expanded again
        ("$(CORV_A", (), "$(CORV_A"),
        ("$(CORV_A; touch corv_pwned)", (), "$(CORV_A; touch corv_pwned)"),
    ],
)
def test_replace_environment_variables(corv, monkeypatch, tmp_path, text, args, expected):
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("CORV_A", "aa")
    monkeypatch.setenv("CORV_B", "b b")
    monkeypatch.setenv("CORV_NESTED", "$(CORV_A)")
    monkeypatch.delenv("CORV_MISSING", raising=False)
    buf = corv.new_gcstring(text)
    assert corv.ReplaceEnvironmentVariables(buf, *args) is None
    assert corv.gcstring_c_str(buf) == expected
    assert os.listdir(tmp_path) == []  # nothing was ever run


def test_replace_environment_variables_argument_errors(corv):
    proto = (
        "    Corvantis::GenICam::ReplaceEnvironmentVariables(Corvantis::GenICam::gcstring &,bool)\n"
        "    Corvantis::GenICam::ReplaceEnvironmentVariables(Corvantis::GenICam::gcstring &)\n"
    )
    for args in (("x",), (b"x",), (corv.new_gcstring("x"), 1), ()):
        with pytest.raises(NotImplementedError) as ei:
            corv.ReplaceEnvironmentVariables(*args)
        assert str(ei.value).endswith(proto)
    with pytest.raises(ValueError) as ei:
        corv.ReplaceEnvironmentVariables(None)
    assert str(ei.value) == (
        "invalid null reference in method 'ReplaceEnvironmentVariables', argument 1 of type 'Corvantis::GenICam::gcstring &'"
    )


def test_genicam_folders():
    # The paths are process-wide, so each case runs in its own interpreter.
    code = """
        import os
        from PyCorv import _PyCorv as m
        out = []
        for get, set_, var in (("GetGenICamCacheFolder", "SetGenICamCacheFolder", "GENICAM_CACHE_V3_0"),
                               ("GetGenICamLogConfig", "SetGenICamLogConfig", "GENICAM_LOG_CONFIG_V3_0"),
                               ("GetGenICamCLProtocolFolder", "SetGenICamCLProtocolFolder", "GENICAM_CLPROTOCOL")):
            os.environ.pop(var, None)
            try:
                getattr(m, get)()
                out.append("no error")
            except m.CorvantisException:
                out.append(m.CorvantisException.errorcode)
            os.environ[var] = "/from/env"
            out.append(getattr(m, get)())
            out.append(getattr(m, set_)(b"/stored\\0ignored"))
            out.append(getattr(m, get)())
            try:
                getattr(m, set_)(None)
            except ValueError as e:
                out.append(str(e))
            out.append(getattr(m, get)())
        print(out)
        """
    r = run_python(code)
    assert r.returncode == 0, r.stderr
    one = [-2004, "/from/env", None, "/stored", "Input not of type str.", "/stored"]
    assert r.stdout.strip() == repr(one * 3)


@pytest.mark.parametrize(
    "fn, text, expected",
    [
        ("UrlEncode", "C:\\dir\\file name.xml", "C:/dir/file%20name.xml"),
        ("UrlEncode", "a?b=c&d#e%", "a%3Fb%3Dc%26d%23e%25"),
        ("UrlEncode", "é", "%C3%A9"),
        ("UrlEncode", "AZaz09-_.~/:", "AZaz09-_.~/:"),
        ("UrlDecode", "file%20name%2Exml", "file name.xml"),
        ("UrlDecode", "%c3%a9", "é"),
        ("UrlDecode", "100%", "100%"),
        ("UrlDecode", "%4", "%4"),
        ("UrlDecode", "%G1x", "%G1x"),
        ("UrlDecode", "a+b", "a+b"),
    ],
)
def test_url_coding(corv, fn, text, expected):
    assert getattr(corv, fn)(text) == expected
    assert getattr(corv, fn)(text.encode()) == expected


def test_url_round_trip(corv):
    text = "dir/some file;v=1?x%y#z\t\x7f"
    assert corv.UrlDecode(corv.UrlEncode(text)) == text


def test_get_files(corv, tmp_path, monkeypatch):
    for name in ("a.xml", "b.xml", "c.zip", ".hidden.xml"):
        (tmp_path / name).write_text("x")
    (tmp_path / "sub.xml").mkdir()
    (tmp_path / "dir2").mkdir()
    t = str(tmp_path)
    assert corv.GetFiles(t + "/*.xml") == ["a.xml", "b.xml"]
    assert corv.GetFiles(t + "/*.xml", False) == ["a.xml", "b.xml"]
    assert corv.GetFiles(t + "/*.xml", True) == ["sub.xml"]
    assert corv.GetFiles(t + "/*", True) == ["dir2", "sub.xml"]
    assert corv.GetFiles(t + "/?.zip") == ["c.zip"]
    assert corv.GetFiles(t + "/nothing*") == []
    assert corv.GetFiles(t + "/missing/*") == []
    monkeypatch.chdir(tmp_path)
    assert corv.GetFiles("*.zip") == ["c.zip"]
    # a template is matched, never run
    assert corv.GetFiles("`touch corv_pwned`*") == [] and corv.GetFiles("$(touch corv_pwned)") == []
    assert not (tmp_path / "corv_pwned").exists()
    for args in ((t + "/*", 1), (b"*",), ()):
        with pytest.raises(NotImplementedError) as ei:
            corv.GetFiles(*args)
        assert str(ei.value).endswith(
            "    Corvantis::GenICam::GetFiles(Corvantis::GenICam::gcstring const &,Corvantis::GenICam::gcstring_vector &,bool const)\n"
            "    Corvantis::GenICam::GetFiles(Corvantis::GenICam::gcstring const &,Corvantis::GenICam::gcstring_vector &)\n"
        )


@pytest.mark.parametrize(
    "args, expected",
    [
        (("a b  c",), ["a", "b", "c"]),
        ((" lead and trail ",), ["lead", "and", "trail"]),
        (("",), []),
        (("a,b;;c", ",;"), ["a", "b", "c"]),
        (("a b", ","), ["a b"]),
        (("a\0b c",), ["a"]),
    ],
)
def test_tokenize(corv, args, expected):
    r = corv.Tokenize(*args)
    assert type(r) is list and r == expected


def test_module_path_from_function(corv, simext):
    path = corv.GetModulePathFromFunction(simext.CoreLibraryAddress())
    assert os.path.isabs(path) and os.path.basename(path) == "libCorvantis.so.2"
    assert corv.GetModulePathFromFunction(None) == ""
    assert corv.GetModulePathFromFunction(corv.new_gcstring("x")) == ""  # heap memory is no module
    for bad in (b"x", 5):
        with pytest.raises(TypeError) as ei:
            corv.GetModulePathFromFunction(bad)
        assert str(ei.value) == "in method 'GetModulePathFromFunction', argument 1 of type 'void *'"


def test_throw_bad_alloc(corv):
    with pytest.raises(corv.CorvantisException):
        corv.ThrowBadAlloc()
    assert corv.CorvantisException.errorcode == corv.GENICAM_ERR_BAD_ALLOCATION
    with pytest.raises(TypeError):
        corv.ThrowBadAlloc(1)


def test_environment_results_are_bools(corv):
    assert corv.DoesEnvironmentVariableExist("PATH") is True
    assert corv.GetValueOfEnvironmentVariable("PATH", corv.new_gcstring()) is True
