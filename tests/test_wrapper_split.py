"""The _PyCorv wrapper compiled in parts (tools/split_wrapper.py): the parts hold the
wrapper's definitions once each, in order, and the module built from them has one
copy of every variable of the runtime and the helpers (the type table, the caches,
the thread-locals), as the module compiled whole has."""
import collections
import glob
import os
import re
import subprocess
import sys

import pytest

from conftest import BUILD_DIR, ROOT

GEN = os.path.join(BUILD_DIR, "generated")
WRAP = os.path.join(GEN, "PyCorv_wrap.cxx")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import split_wrapper  # noqa: E402

needs_split_build = pytest.mark.skipif(
    not os.path.exists(os.path.join(GEN, "PyCorv_wrap_main.cxx")), reason="the wrapper was compiled whole")


@pytest.fixture(scope="module")
def wrapper_text():
    if not os.path.exists(WRAP):
        pytest.skip("no generated wrapper in " + GEN)
    with open(WRAP, encoding="utf-8") as f:
        return f.read()


def definitions(text):
    return re.findall(r"^(?:SWIGINTERN|SWIG_SHARDED) [^\n;{(]*?\b(\w+)\(([^\n;{]*)\)\s*\{", text, re.M)


def test_every_definition_lands_in_one_part_in_order(wrapper_text):
    _, _, body, tail = split_wrapper.find_regions(wrapper_text)
    region = wrapper_text[body:tail]
    main, shards, count = split_wrapper.split(wrapper_text, 3)
    assert len(shards) == 3
    # the shards' wrapper functions, one after another, are the wrapper region's
    defined = []
    for s in shards:
        part = s[s.index("#ifdef __cplusplus\nextern \"C\" {\n#endif\n", s.index("TYPES TABLE (END)")):]
        defined += [n for n, _ in definitions(part) if not n.startswith("SWIG_set_constants_")]
    original = [n for n, _ in definitions(region)]
    assert defined == original and count == len(original)
    assert not [n for n, _ in definitions(main) if n.startswith("_wrap_")]
    # each part declares every wrapper function; the method table lists only declared ones
    declared = set(re.findall(r"^SWIG_SHARDED [^\n(]*?\b(\w+)\([^\n]*\);$", main, re.M))
    listed = set(re.findall(r'^\s*\{\s*"[^"]*",\s*(\w+)\s*,', main[main.index("SwigMethods[] = {"):], re.M))
    assert listed - {"SWIG_PyInstanceMethod_New", "SWIG_PyStaticMethod_New"} <= declared
    # the constants, set by the shards' functions, are all set, in their order
    setters = re.findall(r"^  (SWIG_set_constants_\d+)\(d\);$", main, re.M)
    bodies = dict(re.findall(r"^SWIG_SHARDED void (SWIG_set_constants_\d+)\(PyObject \*d\) \{\n(.*?)^\}",
                             "".join(shards), re.M | re.S))
    assert "".join(bodies[s] for s in setters) == "".join(
        re.findall(r'^  SWIG_Python_SetConstant\(d, "\w+",[^\n]*\);\n', wrapper_text, re.M))


@pytest.mark.parametrize("text, error", [
    # a function of the preamble with external linkage would be defined by every part
    ("int corv_counter_next(void) { return 1; }\n", "external linkage"),
    ("PyObject *corv_cache = 0;\n", "external linkage"),
])
def test_preamble_definitions_the_split_cannot_share_stop_it(wrapper_text, text, error):
    at = wrapper_text.index("/* -------- TYPES TABLE (END) -------- */")
    with pytest.raises(split_wrapper.SplitError, match=error):
        split_wrapper.split(wrapper_text[:at] + text + wrapper_text[at:], 2)


@needs_split_build
def test_the_module_has_one_copy_of_each_variable(wrapper_text):
    # Every variable of namespace scope and every function's static is one symbol of
    # the module: a name that several symbols share is a variable each part kept for
    # itself.  Only constant data may be so (and the standard streams' initialiser).
    (so,) = glob.glob(os.path.join(BUILD_DIR, "python", "PyCorv", "_PyCorv.*.so"))
    out = subprocess.run(["nm", "--defined-only", so], capture_output=True, text=True, check=True).stdout
    symbols = collections.Counter(
        name for _, kind, name in (line.split(None, 2) for line in out.splitlines() if line.count(" ") >= 2)
        if kind in "bBdDvVu")

    def constant(name):
        return name == "_ZStL8__ioinit" or re.search(
            r"^static const\b[^=]{0,400}?\b%s\s*(?:\[[^\]]*\])?\s*=" % re.escape(name), wrapper_text, re.M)

    repeated = sorted(n for n, c in symbols.items() if c > 1 and not constant(n))
    assert not repeated, repeated[:20]
    # the runtime's type table and module record, a helper's thread-local
    for name in ("swig_types", "swig_module", "corv_wrapper_depth"):
        assert symbols[name] == 1, name
