"""The conversion frame every wrapper stands on: argument kinds and their limits,
overload dispatch, owning and borrowed results, the exception translation.

Exercised on the test-control module's probe class, which is wrapped through the
same conversion layer as _PyCorv."""
import math

import pytest

UNI_BAD = "\udc80"
BIG = 1 << 100

# (method, accepted values, (value, error class) rejected)
ARGUMENT_TABLE = [
    ("TakeBool", [True, False], [(1, TypeError), (0, TypeError), (None, TypeError), ("x", TypeError)]),
    (
        "TakeInt",
        [-2147483648, 2147483647, True],
        [(2147483648, OverflowError), (-2147483649, OverflowError), (1.0, TypeError), ("1", TypeError)],
    ),
    ("TakeLong", [-2147483648, 2147483647], [(2147483648, OverflowError), (-2147483649, OverflowError)]),
    ("TakeShort", [-32768, 32767], [(32768, OverflowError), (-32769, OverflowError), (None, TypeError)]),
    ("TakeUInt16", [0, 65535], [(65536, OverflowError), (-1, OverflowError)]),
    ("TakeUInt", [0, 4294967295], [(4294967296, OverflowError), (-1, OverflowError), (2.0, TypeError)]),
    ("TakeSize", [0, 4294967295], [(4294967296, OverflowError), (-1, OverflowError)]),
    ("TakeULong", [0, 4294967295], [(4294967296, OverflowError), (-1, OverflowError)]),
    (
        "TakeInt64",
        [-(1 << 63), (1 << 63) - 1],
        [(1 << 63, OverflowError), (-(1 << 63) - 1, OverflowError), (BIG, OverflowError)],
    ),
    ("TakeUInt64", [0, (1 << 64) - 1], [(1 << 64, OverflowError), (-1, OverflowError)]),
    ("TakeDouble", [1.5, 3, float("inf")], [(1 << 1024, TypeError), ("1.0", TypeError), (None, TypeError)]),
    ("TakeFloat", [0.5, float("inf"), float("-inf")], [(1e39, OverflowError), (-1e39, OverflowError)]),
    ("TakeEnum", [-1011, 0, 2147483647, 12345], [(2147483648, OverflowError), (None, TypeError)]),
    ("TakeCharPtr", ["abc", None], [(b"abc", TypeError), (5, TypeError)]),
    ("TakeStdString", ["abc", ""], [(b"abc", TypeError), (None, TypeError), (5, TypeError)]),
    ("TakeChar", ["a", "", None, 0, 255, True], [("ab", TypeError), ("é", TypeError), (256, OverflowError), (-1, OverflowError), (1.0, TypeError)]),
]

PARAM_TYPE = {
    "TakeBool": "bool", "TakeInt": "int", "TakeLong": "long", "TakeShort": "short",
    "TakeUInt16": "uint16_t", "TakeUInt": "unsigned int", "TakeSize": "size_t",
    "TakeULong": "unsigned long", "TakeInt64": "int64_t", "TakeUInt64": "uint64_t",
    "TakeDouble": "double", "TakeFloat": "float", "TakeEnum": "Corvantis::Error",
    "TakeCharPtr": "char const *", "TakeStdString": "std::string", "TakeChar": "char",
}


@pytest.fixture
def probe(simpy):
    return simpy.FrameProbe(5)


@pytest.mark.parametrize("method, good, bad", ARGUMENT_TABLE, ids=[r[0] for r in ARGUMENT_TABLE])
def test_argument_conversion(simext, probe, method, good, bad):
    fn = getattr(simext, "FrameProbe_" + method)
    for value in good:
        fn(probe, value)
    for value, exc in bad:
        with pytest.raises(exc) as ei:
            fn(probe, value)
        assert type(ei.value) is exc, (value, ei.value)
        assert str(ei.value) == f"in method 'FrameProbe_{method}', argument 2 of type '{PARAM_TYPE[method]}'"


def test_values_round_trip(simext, probe):
    assert simext.FrameProbe_TakeUInt64(probe, (1 << 64) - 1) == (1 << 64) - 1
    assert simext.FrameProbe_TakeInt64(probe, -(1 << 63)) == -(1 << 63)
    assert simext.FrameProbe_TakeFloat(probe, 0.1) == pytest.approx(0.1, rel=1e-7)
    assert simext.FrameProbe_TakeFloat(probe, 0.1) != 0.1  # rounded to single precision
    assert math.isnan(simext.FrameProbe_TakeFloat(probe, float("nan")))
    assert simext.FrameProbe_TakeChar(probe, "A") == 65
    assert simext.FrameProbe_TakeChar(probe, "") == 0
    assert simext.FrameProbe_TakeChar(probe, 200) == 200
    assert simext.FrameProbe_TakeCharPtr(probe, "a\0b") == "a"  # seen up to the first NUL
    assert simext.FrameProbe_TakeCharPtr(probe, None) is None
    assert simext.FrameProbe_TakeStdString(probe, "a\0b") == "a\0b"  # NULs kept
    assert simext.FrameProbe_TakeStdString(probe, "grüße") == "grüße"
    assert simext.FrameProbe_TakeBool(probe, True) is True


@pytest.mark.parametrize("method", ["TakeCharPtr", "TakeStdString"])
def test_lone_surrogate_is_encoding_error(simext, probe, method):
    with pytest.raises(UnicodeEncodeError):
        getattr(simext, "FrameProbe_" + method)(probe, "x" + UNI_BAD)


def test_lone_surrogate_in_dispatch_fits_no_variant(simext, probe):
    with pytest.raises(NotImplementedError):
        simext.FrameProbe_Describe(probe, UNI_BAD)
    # The failed test leaves no stray error behind.
    assert simext.FrameProbe_Describe(probe, "ok") == "text:ok"


def test_overload_dispatch(simext, probe):
    assert simext.FrameProbe_Describe(probe, 3) == "int:3"
    assert simext.FrameProbe_Describe(probe, "t") == "text:t"
    simext.FrameProbe_SetValue(probe, 9)
    assert simext.FrameProbe_GetLastVerify(probe) is True  # the default fills in
    simext.FrameProbe_SetValue(probe, 9, False)
    assert simext.FrameProbe_GetLastVerify(probe) is False
    assert simext.FrameProbe_GetValue(probe) == 9.0
    assert simext.FrameProbe_GetValue(probe, True, True) == 9.5
    assert simext.FrameProbe_GetLastVerify(probe) is True


@pytest.mark.parametrize(
    "args, prototypes",
    [
        ((1 << 70,), ["CorvSim::FrameProbe::SetValue(int64_t,bool)", "CorvSim::FrameProbe::SetValue(int64_t)"]),
        ((1, 1), ["CorvSim::FrameProbe::SetValue(int64_t,bool)", "CorvSim::FrameProbe::SetValue(int64_t)"]),
        ((), ["CorvSim::FrameProbe::SetValue(int64_t,bool)", "CorvSim::FrameProbe::SetValue(int64_t)"]),
    ],
)
def test_no_variant_fits(simext, probe, args, prototypes):
    with pytest.raises(NotImplementedError) as ei:
        simext.FrameProbe_SetValue(probe, *args)
    expected = (
        "Wrong number or type of arguments for overloaded function 'FrameProbe_SetValue'.\n"
        "  Possible C/C++ prototypes are:\n" + "".join(f"    {p}\n" for p in prototypes)
    )
    assert str(ei.value) == expected


def test_int_is_not_bool_in_dispatch(simext, probe):
    with pytest.raises(NotImplementedError):
        simext.FrameProbe_GetValue(probe, 1)


def test_wrong_count_single_variant(simext, probe):
    with pytest.raises(TypeError) as ei:
        simext.FrameProbe_TakeInt(probe)
    assert str(ei.value) == "FrameProbe_TakeInt expected 2 arguments, got 1"
    with pytest.raises(TypeError):
        simext.FrameProbe_TakeInt(probe, 1, 2)


def test_object_conversion(simext, simpy, probe):
    # an unrelated class: argument 1's text
    with pytest.raises(TypeError) as ei:
        simext.FrameProbe_GetSeed(simpy.UnrelatedProbe())
    assert str(ei.value) == "in method 'FrameProbe_GetSeed', argument 1 of type 'CorvSim::FrameProbe const *'"
    # a derived class works on its base part
    assert simext.FrameProbe_GetSeed(simpy.DerivedProbe()) == 7
    # the bare proxy object and any object whose "this" leads to one
    assert simext.FrameProbe_GetSeed(probe.this) == 5

    class Holder:
        pass

    h = Holder()
    h.this = probe
    assert simext.FrameProbe_GetSeed(h) == 5
    with pytest.raises(TypeError):
        simext.FrameProbe_GetSeed(object())


def test_none_arguments(simext, probe):
    # a pointer parameter passes null, a reference raises
    assert simext.FrameProbe_TakeProbePtr(probe, None) == -1
    with pytest.raises(ValueError) as ei:
        simext.FrameProbe_TakeProbe(probe, None)
    assert str(ei.value) == (
        "invalid null reference in method 'FrameProbe_TakeProbe', argument 2 of type 'CorvSim::FrameProbe const &'"
    )


def test_none_as_object_raises_instead_of_calling(simext):
    with pytest.raises(TypeError) as ei:
        simext.FrameProbe_TakeInt(None, 1)
    assert str(ei.value) == "in method 'FrameProbe_TakeInt', argument 1 of type 'CorvSim::FrameProbe *'"
    with pytest.raises(TypeError):
        simext.FrameProbe_Fail(None, -1001, "x")
    # destroy functions do nothing with None
    assert simext.delete_FrameProbe(None) is None


def test_comparisons(simext, simpy, probe):
    other = simpy.FrameProbe(5)
    assert simext.FrameProbe___eq__(probe, other) is True
    assert simext.FrameProbe___eq__(probe, 5) is True
    # overloaded __eq__: nothing fits -> NotImplemented; None fits the reference
    # variant and then raises
    assert simext.FrameProbe___eq__(probe, "x") is NotImplemented
    with pytest.raises(ValueError):
        simext.FrameProbe___eq__(probe, None)
    # single-variant comparisons raise their errors
    with pytest.raises(TypeError) as ei:
        simext.FrameProbe___lt__(probe, 5)
    assert str(ei.value) == "in method 'FrameProbe___lt__', argument 2 of type 'CorvSim::FrameProbe const &'"
    with pytest.raises(TypeError):
        simext.FrameProbe___ne__(probe, "x")
    assert (probe == "x") is False  # Python falls back to identity


def test_constructors_return_bare_owning_proxy(simext, simpy):
    before = simext.FrameProbe_LiveCount()
    raw = simext.new_FrameProbe(11)
    assert type(raw).__name__ == "SwigPyObject"
    assert raw.own()
    assert simext.FrameProbe_LiveCount() == before + 1
    del raw
    assert simext.FrameProbe_LiveCount() == before
    with pytest.raises(ValueError) as ei:
        simext.new_FrameProbe(None)
    assert "invalid null reference in method 'new_FrameProbe'" in str(ei.value)


def test_owning_and_borrowed_results(simext, simpy, probe):
    before = simext.FrameProbe_LiveCount()
    copy = simext.FrameProbe_Copy(probe)  # by value: an owning instance
    assert isinstance(copy, simpy.FrameProbe)
    assert copy.thisown
    assert simext.FrameProbe_LiveCount() == before + 1
    borrowed = simext.FrameProbe_Self(probe)
    assert isinstance(borrowed, simpy.FrameProbe)
    assert not borrowed.thisown
    del borrowed
    assert simext.FrameProbe_LiveCount() == before + 1
    del copy
    assert simext.FrameProbe_LiveCount() == before


def test_delete_destroys_even_a_borrowed_proxy(simext, simpy):
    owner = simpy.FrameProbe(1)
    before = simext.FrameProbe_LiveCount()
    borrowed = simext.FrameProbe_Self(owner)
    owner.thisown = False  # keep the owner from destroying it a second time
    simext.delete_FrameProbe(borrowed)
    assert simext.FrameProbe_LiveCount() == before - 1


def test_swigregister_and_instance_method(simext, corv):
    with pytest.raises(TypeError) as ei:
        simext.FrameProbe_swigregister()
    assert str(ei.value) == "swigregister expected 1 argument, got 0"
    im = corv.SWIG_PyInstanceMethod_New(len)
    assert type(im).__name__ == "instancemethod"


def test_leak_message_for_class_without_destroy(tmp_path):
    from conftest import run_python

    r = run_python(
        """
        from PyCorv import sim
        p = sim.LeakProbe()
        del p
        print("after")
        """
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout == "swig/python detected a memory leak of type 'CorvSim::LeakProbe *', no destructor found.\nafter\n"


def test_sdk_exception_translation(corv, simext, probe):
    E = corv.CorvantisException
    with pytest.raises(E) as ei:
        simext.FrameProbe_Fail(probe, -1011, "Timed out waiting")
    assert E.errorcode == -1011
    assert E.message == "Timed out waiting"
    assert "Timed out waiting" in E.fullmessage and "-1011" in E.fullmessage
    assert str(ei.value) == "Corvantis: Timed out waiting [-1011]"
    assert ei.value.args == ("Corvantis: Timed out waiting [-1011]",)
    # the attributes belong to the class and follow the latest error
    with pytest.raises(E):
        simext.FrameProbe_Fail(probe, -2005, "second")
    assert ei.value.errorcode == -2005 and E.message == "second"


def test_argument_error_leaves_exception_attributes(corv, simext, probe):
    E = corv.CorvantisException
    with pytest.raises(E):
        simext.FrameProbe_Fail(probe, -1001, "kept")
    with pytest.raises(TypeError):
        simext.FrameProbe_Fail(probe, "x", "y")
    assert (E.errorcode, E.message) == (-1001, "kept")


def test_lock_released_during_call(simext, probe):
    # Wrappers release the interpreter lock around the action; a thread started
    # from Python keeps running while many short calls go on.
    import threading

    counter = {"n": 0}
    stop = threading.Event()

    def spin():
        while not stop.is_set():
            counter["n"] += 1

    import time

    t = threading.Thread(target=spin)
    t.start()
    # bounded by time, not by count: on a busy machine the other thread may need
    # many lock releases before the scheduler lets it in
    end = time.monotonic() + 60
    while not counter["n"] and time.monotonic() < end:
        for _ in range(1000):
            simext.FrameProbe_TakeInt(probe, 1)
    stop.set()
    t.join()
    assert counter["n"] > 0


# What the daemon threads keep doing while the interpreter exits: calls that
# succeed, calls whose action fails, and calls whose action calls back into Python.
EXIT_SPINS = {
    "reads": "m.CIntegerPtr_GetValue(width)",
    "failing reads": "m.CIntegerPtr_GetValue(empty)",
    "writes calling back": "m.CIntegerPtr_SetValue(width, 64 + 16 * (i % 4))",
}


@pytest.mark.parametrize("spin", sorted(EXIT_SPINS))
def test_interpreter_exit_with_threads_inside_wrappers(spin):
    # Daemon threads keep calling wrappers (each releases and retakes the
    # interpreter lock) while the main thread exits; the interpreter ends them
    # when they ask for the lock, and the process must exit normally.
    import textwrap

    from conftest import CHILD_WAIT_UNTIL, run_python

    for _ in range(3):
        r = run_python(CHILD_WAIT_UNTIL + textwrap.dedent("""
            import threading, time
            import PyCorv
            from PyCorv import _PyCorv as m
            s = m.System_GetInstance()
            cams = m._SWIG_SysPtr_GetCameras(s)
            cam = m.CameraList_GetByIndex(cams, 0)
            m._SWIG_CamPtr_Init(cam)
            node = m.INodeMap_GetNode(m._SWIG_CamPtr_GetNodeMap(cam), "Width")
            width, empty = m.new_CIntegerPtr(node), m.new_CIntegerPtr(None)

            class Seen(PyCorv.NodeCallback):
                def CallbackFunction(self, node):
                    pass

            seen = Seen()
            m.RegisterNodeCallback(node, seen)

            calls = [0]

            def spin():
                i = 0
                while True:
                    i += 1
                    try:
                        %s
                    except PyCorv.CorvantisException:
                        pass
                    calls[0] += 1

            for _ in range(3):
                threading.Thread(target=spin, daemon=True).start()
            assert wait_until(lambda: calls[0] > 10), calls
            print("ok")
        """ % EXIT_SPINS[spin]), timeout=60)
        assert r.returncode == 0, (r.returncode, r.stderr)
        assert r.stdout.strip() == "ok"


# ---- texts of particular functions ----------------------------------------------------------

SEL = "Corvantis::GenApi::{0}::GetSelectorList(Corvantis::GenApi::FeatureList_t &{1})\n"

# (function, arguments, error class, text)
MODULE_TEXTS = [
    # const members name the const object; the others, __len__ included, the plain one
    ("ICameraList_GetSize", (5,), TypeError, "in method 'ICameraList_GetSize', argument 1 of type 'Corvantis::ICameraList const *'"),
    ("ICameraList_GetBySerial", (5, "x"), TypeError, "in method 'ICameraList_GetBySerial', argument 1 of type 'Corvantis::ICameraList const *'"),
    ("ICameraList___len__", (5,), TypeError, "in method 'ICameraList___len__', argument 1 of type 'Corvantis::ICameraList *'"),
    ("ICameraList_Clear", (5,), TypeError, "in method 'ICameraList_Clear', argument 1 of type 'Corvantis::ICameraList *'"),
    ("IInterfaceList_GetByIndex", (5, 0), TypeError, "in method 'IInterfaceList_GetByIndex', argument 1 of type 'Corvantis::IInterfaceList const *'"),
    ("IInterfaceList___len__", (5,), TypeError, "in method 'IInterfaceList___len__', argument 1 of type 'Corvantis::IInterfaceList *'"),
    ("Node_GetNodeHandle", (5,), TypeError, "in method 'Node_GetNodeHandle', argument 1 of type 'Corvantis::GenApi::Node const *'"),
    ("Node_SetNodeHandle", (5, None), TypeError, "in method 'Node_SetNodeHandle', argument 1 of type 'Corvantis::GenApi::Node *'"),
    # the selector lists name the qualified list type, the interfaces' own lists the bare one
    ("ISelectorDigit_GetSelectorList", (), NotImplementedError,
     "Wrong number or type of arguments for overloaded function 'ISelectorDigit_GetSelectorList'.\n"
     "  Possible C/C++ prototypes are:\n    " + SEL.format("ISelectorDigit", ",bool") + "    " + SEL.format("ISelectorDigit", "")),
    ("CSelectorSet_GetSelectorList", (5, 5, 5), NotImplementedError,
     "Wrong number or type of arguments for overloaded function 'CSelectorSet_GetSelectorList'.\n"
     "  Possible C/C++ prototypes are:\n    " + SEL.format("CSelectorSet", ",bool") + "    " + SEL.format("CSelectorSet", "")),
    ("ISelector_GetSelectedFeatures", (None, None), ValueError,
     "invalid null reference in method 'ISelector_GetSelectedFeatures', argument 2 of type 'FeatureList_t &'"),
]


@pytest.mark.parametrize("name, args, exc, text", MODULE_TEXTS, ids=[t[0] for t in MODULE_TEXTS])
def test_module_texts(corv, name, args, exc, text):
    with pytest.raises(exc) as ei:
        getattr(corv, name)(*args)
    assert str(ei.value) == text


DISOWN = ["ImageEventHandler", "DeviceEventHandler", "DeviceArrivalEventHandler", "DeviceRemovalEventHandler",
          "InterfaceEventHandler", "LoggingEventHandler", "NodeCallback", "CameraList", "InterfaceList"]


def test_disown_takes_none_as_no_object(corv):
    assert sorted(n[len("disown_"):] for n in dir(corv) if n.startswith("disown_")) == sorted(DISOWN)
    for cls in DISOWN:
        assert getattr(corv, "disown_" + cls)(None) is None
        with pytest.raises(TypeError) as ei:
            getattr(corv, "disown_" + cls)(5)
        assert str(ei.value).startswith("in method 'disown_%s', argument 1 of type 'Corvantis::" % cls) \
            or str(ei.value) == "in method 'disown_NodeCallback', argument 1 of type 'NodeCallback *'"
