"""Importing the extension: the module object, the shared type registry, NumPy's
array interface, cvar and the module exception."""
import sys

import pytest

from conftest import run_python


def test_module_facts(corv):
    assert corv.__name__.endswith("_PyCorv")
    assert corv.__doc__ is None
    assert hasattr(corv, "CorvantisException")
    assert hasattr(corv, "SWIG_PyInstanceMethod_New")


def test_registry_capsule_published(corv):
    holder = sys.modules["swig_runtime_data4"]
    cap = holder.type_pointer_capsule
    assert type(cap).__name__ == "PyCapsule"
    assert "swig_runtime_data4.type_pointer_capsule" in repr(cap)


@pytest.mark.parametrize("first", ["PyCorv._PyCorv", "PyCorv._sim"])
def test_registry_shared_whichever_module_comes_first(first):
    # Whichever module is imported first publishes the registry; the other joins
    # it, and proxies of one module's types convert in the other.
    r = run_python(
        f"""
        import importlib, sys
        importlib.import_module({first!r})
        from PyCorv import _PyCorv, _sim, sim
        cap = sys.modules["swig_runtime_data4"].type_pointer_capsule
        p = sim.FrameProbe(3)
        print(_sim.FrameProbe_GetSeed(p))
        try:
            p.Fail(-1011, "late")
        except _PyCorv.CorvantisException as e:
            print(type(e).__module__, _PyCorv.CorvantisException.errorcode)
        """
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.split() == ["3", "_PyCorv", "-1011"]


def test_cvar_values_and_texts(corv):
    cvar = corv.cvar
    assert cvar.EVENT_TIMEOUT_NONE == 0
    assert cvar.EVENT_TIMEOUT_INFINITE == 18446744073709551615
    assert repr(cvar) == "<Swig global variables>"
    names = str(cvar)[1:-1].split(", ")
    assert names[-2:] == ["EVENT_TIMEOUT_INFINITE", "EVENT_TIMEOUT_NONE"]
    assert type(cvar).__name__ == "swigvarlink"


@pytest.mark.parametrize("name", ["EVENT_TIMEOUT_NONE", "EVENT_TIMEOUT_INFINITE"])
def test_cvar_read_only(corv, name):
    before = getattr(corv.cvar, name)
    with pytest.raises(AttributeError) as ei:
        setattr(corv.cvar, name, 5)
    assert str(ei.value) == f"Variable {name} is read-only."
    assert getattr(corv.cvar, name) == before


def test_cvar_unknown_name(corv):
    with pytest.raises(AttributeError) as ei:
        corv.cvar.NO_SUCH_VARIABLE
    assert str(ei.value) == "Unknown C global variable 'NO_SUCH_VARIABLE'"
    with pytest.raises(AttributeError) as ei:
        corv.cvar.OTHER = 1
    assert str(ei.value) == "Unknown C global variable 'OTHER'"


def test_exception_class_shape(corv):
    E = corv.CorvantisException
    assert issubclass(E, Exception)
    assert E.__module__ == "_PyCorv"
    assert E.__name__ == "CorvantisException"
    assert E.__doc__ == (
        "Exception class for the PyCorv module. This class has these attributes: message, errorcode, fullmessage"
    )
    own = [k for k in E.__dict__ if k in ("errorcode", "message", "fullmessage")]
    assert own == ["errorcode", "message", "fullmessage"]


def test_exception_attributes_before_any_error():
    r = run_python(
        """
        from PyCorv import _PyCorv
        E = _PyCorv.CorvantisException
        print(repr((E.errorcode, E.message, E.fullmessage)))
        """
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "(0, '', '')"


# A fake NumPy 1.x: the packages numpy and numpy.core as plain modules (no
# numpy._core), and numpy.core._multiarray_umath whose _ARRAY_API the case sets
# up.  The function table is built with ctypes: slot 0 the ABI version, 210 the
# byte order, 211 the feature version.
FAKE_NUMPY = """
import ctypes, sys, types
for name in ("numpy", "numpy.core"):
    m = types.ModuleType(name)
    m.__path__ = []
    sys.modules[name] = m
umath = types.ModuleType("numpy.core._multiarray_umath")
sys.modules["numpy.core._multiarray_umath"] = umath

VER = ctypes.CFUNCTYPE(ctypes.c_uint)
END = ctypes.CFUNCTYPE(ctypes.c_int)
def table(abi=0x1000009, feature=0xd, endian=1):
    keep = [VER(lambda: abi), END(lambda: endian), VER(lambda: feature)]
    t = (ctypes.c_void_p * 300)()
    t[0] = ctypes.cast(keep[0], ctypes.c_void_p).value
    t[210] = ctypes.cast(keep[1], ctypes.c_void_p).value
    t[211] = ctypes.cast(keep[2], ctypes.c_void_p).value
    keep.append(t)
    return keep, ctypes.addressof(t)

new = ctypes.pythonapi.PyCapsule_New
new.restype = ctypes.py_object
new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
"""


@pytest.mark.parametrize(
    "setup, cause",
    [
        ("pass", "AttributeError: _ARRAY_API not found"),
        ("umath._ARRAY_API = 5", "RuntimeError: _ARRAY_API is not PyCapsule object"),
        (
            "keep, addr = table(); umath._ARRAY_API = new(addr, b'named', None)",
            "RuntimeError: _ARRAY_API is NULL pointer",
        ),
        (
            "keep, addr = table(abi=0x1000008); umath._ARRAY_API = new(addr, None, None)",
            "RuntimeError: module compiled against ABI version 0x2000000 but this version of numpy is 0x1000008",
        ),
        (
            "keep, addr = table(abi=0x3000000); umath._ARRAY_API = new(addr, None, None)",
            "RuntimeError: module compiled against ABI version 0x2000000 but this version of numpy is 0x3000000",
        ),
        (
            "keep, addr = table(feature=12); umath._ARRAY_API = new(addr, None, None)",
            "RuntimeError: module compiled against API version 0xd but this version of numpy is 0xc",
        ),
        (
            "keep, addr = table(endian=0); umath._ARRAY_API = new(addr, None, None)",
            "RuntimeError: FATAL: module compiled as unknown endian",
        ),
        (
            "keep, addr = table(endian=2); umath._ARRAY_API = new(addr, None, None)",
            "RuntimeError: FATAL: module compiled as little endian, but detected different endianness at runtime",
        ),
    ],
    ids=["missing", "not-capsule", "null", "abi-older", "abi-newer", "feature-12", "unknown-endian", "big-endian"],
)
def test_numpy_import_failures(setup, cause):
    r = run_python(
        FAKE_NUMPY
        + setup
        + """
try:
    import PyCorv._PyCorv
except ImportError as e:
    print("IMPORT-ERROR:", e)
"""
    )
    assert r.returncode == 0, r.stderr
    assert cause in r.stderr
    assert "IMPORT-ERROR: numpy.core.multiarray failed to import" in r.stdout


def test_numpy_absent():
    r = run_python(
        """
        import sys
        sys.modules["numpy"] = None
        try:
            import PyCorv._PyCorv
        except ImportError as e:
            print("IMPORT-ERROR:", e)
        """
    )
    assert r.returncode == 0, r.stderr
    assert "ModuleNotFoundError" in r.stderr
    assert "IMPORT-ERROR: numpy.core.multiarray failed to import" in r.stdout


# NumPy 1.x (ABI 0x1000009) and 2.x (0x2000000), at the oldest feature version
# taken and at newer ones.
@pytest.mark.parametrize("abi, feature", [(0x1000009, 0xD), (0x1000009, 0x11), (0x2000000, 0x15)])
def test_numpy_versions_accepted(abi, feature):
    r = run_python(
        FAKE_NUMPY
        + f"""
keep, addr = table(abi={abi:#x}, feature={feature:#x})
umath._ARRAY_API = new(addr, None, None)
import PyCorv._PyCorv as m
print(m.cvar.EVENT_TIMEOUT_NONE)
"""
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "0"


def test_numpy_2_table_taken_from_numpy_core_private_package():
    # NumPy 2 keeps the table in numpy._core._multiarray_umath; its numpy.core
    # forwarder refuses the table (with NumPy's message for modules built for 1.x).
    r = run_python(
        FAKE_NUMPY
        + """
class Refusing(types.ModuleType):
    def __getattr__(self, name):
        raise ImportError("forwarder asked for " + name)
sys.modules["numpy.core._multiarray_umath"] = Refusing("numpy.core._multiarray_umath")
core = types.ModuleType("numpy._core")
core.__path__ = []
sys.modules["numpy._core"] = core
umath2 = types.ModuleType("numpy._core._multiarray_umath")
sys.modules["numpy._core._multiarray_umath"] = umath2
keep, addr = table(abi=0x2000000, feature=0x15)
umath2._ARRAY_API = new(addr, None, None)
import PyCorv._PyCorv as m
print(m.cvar.EVENT_TIMEOUT_NONE)
"""
    )
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip() == "0"
    assert "forwarder" not in r.stderr


def test_package_import():
    import PyCorv

    assert PyCorv.CorvantisException is PyCorv._PyCorv.CorvantisException
    assert PyCorv.cvar.EVENT_TIMEOUT_NONE == 0
