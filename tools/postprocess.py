#!/usr/bin/env python3
"""Post-process a generated wrapper (C++ file and proxy layer).

Each step rewrites one pattern of the generator's output and checks how many places
it changed against an independent count taken from the same files; a step whose
count is off stops the build.

  1. row 0 of the method table is SWIG_PyInstanceMethod_New (one-object convention);
  2. the <Class>_swiginit rows go; the proxy layer stores the constructor's result
     as `this`;
  3. an overloaded function whose arguments fit no variant raises NotImplementedError;
  4. single-variant comparison wrappers raise their errors instead of returning
     NotImplemented (only the dispatchers of __eq__/__ne__ return it);
  5. <Class>_swigregister rows take an argument tuple unpacked as "swigregister";
  6. (with --xml) every documentation string is rebuilt from the interface's XML
     tree (tools/docstrings.py);
  7. the destructor of the runtime's Python reference holder may be unwound: when
     the interpreter ends a thread (at exit) inside the release of a reference,
     the thread's unwinding passes through it instead of ending the process;
  8. that destructor releases its reference through corv_release_reference
     (Compat.i), which never asks for the interpreter lock on a thread that the
     interpreter is ending or would end (it leaves the reference instead);
  9. in the proxy layer, the action-command results array (a null pointer by
     default, which the generator writes as 0) defaults to None, so the methods'
     shorter calls pass the type test of that argument as the module functions do;
 10. an overloaded function converts its first argument once per variant test and
     once more in the chosen variant, as the single-variant frame does, but hands the
     answer on: where the dispatcher's variant test converts argv[0] to the very type
     (and with the same flags) that the chosen variant then converts its first
     argument to, the test converts through CorvFirstSelf (Compat.i), which keeps the
     proxy object it found with what it held, and hands its result on to the variant.
     Every test looks an object other than a proxy object up through its attribute
     "this" again (a look-up may run Python code and find another object each time)
     and takes the answer of the test before it only when it found the very proxy
     object that test converted, still holding the pointer and ownership it held then
     (a proxy object given itself needs no look-up, under the same condition).  The
     variant's own conversion (corv_convert_self_again) takes the test's result when
     the argument is that proxy object or its attribute "this" leads to it again, and
     the proxy object still holds what it held then; it converts whatever the
     argument leads to now otherwise (so a "this" that yields another object on a
     later look-up, or a proxy object whose object was destroyed in between, fails
     with the variant's argument-1 error).  A variant gets it only when every call of
     it passes it; one called only with the count it unpacks exactly reads the
     tuple's items directly (its unpacking could not fail there), and the dispatchers
     count a tuple's items without the generic length call;
 11. the runtime's look-up of a proxy object follows an object's attribute "this" at
     most CORV_THIS_CHAIN_LIMIT times (Compat.i) and fails beyond, so an object whose
     "this" leads round in a circle is refused instead of being looked at for ever;
 12. every wrapper function keeps its thread pinned from its first line to its return
     (CorvCallPin, Compat.i), whichever way it returns: what its argument conversions
     found alive stays so until it is done, and nothing waits for a thread that left it.
 13. the runtime's look-up of "this" raises no AttributeError it would only clear.
 14. a proxy object the runtime makes for a result only has its attribute "this" set:
     its class is not marked as changed (which cleared the interpreter's attribute
     cache for that class on every result, so each later attribute look-up on any of
     its objects searched the class and its bases again), and the class's __new__
     is given no keywords rather than a new empty dict.
 15. a proxy object that owns its object and ends hands its destroy function the
     runtime's stand-in proxy object, which owns nothing, marked for the length of the
     call as standing for the owner's release (corv_destroy_standin, Destroy.i: a
     destroy function that looks at the ownership, as the string's does, takes it as
     owned, whether the class's destroy function or Python code it runs calls it),
     and calls a built-in destroy function that unpacks an argument tuple straight
     through its C function with a one-item tuple, not through the interpreter's
     generic call; any other destroy function is called as before, with the stand-in
     as its one argument.
 16. the runtime's name "this" is the interpreter's interned string, the very key the
     proxy layer's own `self.this = ...` puts in an object's dict: a look-up finds it
     by identity instead of comparing the text.
 18. the proxy object the runtime's look-up found through an attribute "this" is held
     until the wrapper returns (corv_keep_found, Compat.i), not released before its
     pointer is used: a "this" that makes a new proxy object at each look-up is the only
     holder of what it returned; the look-up is counted (corv_this_lookups: while the
     count stays, no conversion ran Python code);
 19. a class's data reads the calling convention of its destroy function (its
     "__swig_destroy__") only from a built-in function; any other callable takes the
     argument tuple.
 20. a proxy argument that a conversion which may run Python code follows (another
     proxy argument's or a text's look-up of "this", a sequence converted to an array)
     is converted again before the call when Python code may have run since, from the
     proxy object its conversion found, as that is now (CorvSeen, Compat.i): Python code
     can end any object, that argument's included.  It then fails as it would given in
     that state (an argument taken by value is copied again, as it is now).  The array
     conversion counts as a look-up (corv_this_lookups).
 21. a destroy function clears the proxy object whose object it destroyed, the one its
     conversion chose (a proxy object linked behind the one given, when that one fits the
     class), not the first of the chain it was given.
 22. a text result longer than INT_MAX bytes is decoded like any other, instead of being
     handed out as a bare character pointer into a text that may end before it.
"""
import argparse
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docstrings  # noqa: E402

EXPECTED_SWIG = "0x040100"


class StepError(Exception):
    pass


def check(step, got, want):
    if got != want:
        raise StepError(f"step {step}: changed {got} places, expected {want}")


def step1_instance_method_row(cxx):
    head = "static PyMethodDef SwigMethods[] = {\n"
    if cxx.count(head) != 1:
        raise StepError("step 1: method table not found exactly once")
    if '{ "SWIG_PyInstanceMethod_New"' in cxx:
        raise StepError("step 1: row already present")
    row = '\t { "SWIG_PyInstanceMethod_New", SWIG_PyInstanceMethod_New, METH_O, NULL},\n'
    check(1, 1, 1)
    return cxx.replace(head, head + row, 1)


def step2_swiginit(cxx, py, module):
    row_re = re.compile(r'^\t \{ "(\w+)_swiginit", \w+_swiginit, METH_VARARGS, NULL\},\n', re.M)
    classes = row_re.findall(cxx)
    cxx, n_rows = row_re.subn("", cxx)
    defs = len(re.findall(r"^SWIGINTERN PyObject \*\w+_swiginit\(", cxx, re.M))
    check(2, n_rows, defs)
    # The functions stay unused; drop them so the compiler does not warn.
    func_re = re.compile(
        r"^SWIGINTERN PyObject \*(\w+)_swiginit\(PyObject \*SWIGUNUSEDPARM\(self\), PyObject \*args\) \{\n"
        r"(?:.*\n)*?^\}\n",
        re.M,
    )
    cxx, n_funcs = func_re.subn("", cxx)
    check(2, n_funcs, n_rows)
    py_re = re.compile(r"\b%s\.(\w+)_swiginit\(self, (.*)\)$" % re.escape(module), re.M)
    py, n_py = py_re.subn(r"self.this = \2", py)
    check(2, n_py, n_rows)
    return cxx, py, classes


def step3_not_implemented(cxx):
    old = 'SWIG_Python_RaiseOrModifyTypeError("Wrong number or type of arguments for overloaded function'
    new = 'SWIG_Python_SetErrorMsg(PyExc_NotImplementedError, "Wrong number or type of arguments for overloaded function'
    dispatchers = len(re.findall(r"^  argc = PyObject_Length\(args\);$", cxx, re.M))
    comparisons = len(
        re.findall(r"^  \n?fail:\n  Py_INCREF\(Py_NotImplemented\);\n  return Py_NotImplemented;\n\}", cxx, re.M)
    )
    n = cxx.count(old)
    check(3, n, dispatchers - comparisons)
    return cxx.replace(old, new)


def step4_comparisons(cxx):
    # The tail may follow the wrapper's own clean-up lines (freeing converted
    # arguments); those stay.
    tail_re = re.compile(
        r"^fail:\n((?:  (?!PyErr_Clear\(\);).*\n)*?)"
        r"  PyErr_Clear\(\);\n  Py_INCREF\(Py_NotImplemented\);\n  return Py_NotImplemented;\n\}",
        re.M,
    )
    wrappers = len(re.findall(r"^SWIGINTERN PyObject \*_wrap_\w+___(?:eq|ne|lt|gt|le|ge)__(?:__SWIG_\d+)?\(", cxx, re.M))
    dispatchers = len(
        re.findall(r"^fail:\n  Py_INCREF\(Py_NotImplemented\);\n  return Py_NotImplemented;\n\}", cxx, re.M)
    )
    cxx, n = tail_re.subn(r"fail:\n\1  return NULL;\n}", cxx)
    check(4, n, wrappers - dispatchers)
    return cxx


def step5_swigregister(cxx):
    row_re = re.compile(r'^(\t \{ "\w+_swigregister", \w+_swigregister, )METH_O(, NULL\},)$', re.M)
    cxx, n_rows = row_re.subn(r"\1METH_VARARGS\2", cxx)
    old = 'SWIG_Python_UnpackTuple(args, "swigregister", 1, 1, &obj)'
    n_calls = cxx.count(old)
    defs = len(re.findall(r"^SWIGINTERN PyObject \*\w+_swigregister\(", cxx, re.M))
    check(5, n_rows, defs)
    check(5, n_calls, defs)
    return cxx.replace(old, 'PyArg_UnpackTuple(args, "swigregister", 1, 1, &obj)'), n_rows


def step6_docstrings(cxx, xml):
    want = docstrings.documented_rows(cxx)
    try:
        cxx, n = docstrings.rewrite(cxx, xml)
    except docstrings.DocError as e:
        raise StepError(f"step 6: {e}")
    check(6, n, want)
    return cxx


def step7_reference_holder(cxx):
    old = "    ~SwigPtr_PyObject() \n"
    want = cxx.count("class SwigPtr_PyObject {")
    check(7, cxx.count(old), want)
    return cxx.replace(old, "    ~SwigPtr_PyObject() noexcept(false)\n")


def step8_reference_release(cxx):
    old = ("    ~SwigPtr_PyObject() noexcept(false)\n    {\n      SWIG_PYTHON_THREAD_BEGIN_BLOCK;\n"
           "      Py_XDECREF(_obj);\n      SWIG_PYTHON_THREAD_END_BLOCK;\n    }\n")
    new = "    ~SwigPtr_PyObject() noexcept(false)\n    {\n      corv_release_reference(_obj);\n    }\n"
    check(8, cxx.count(old), cxx.count("class SwigPtr_PyObject {"))
    return cxx.replace(old, new)


def step9_results_default(cxx, py):
    # One dispatcher per SendActionCommand function lists the prototype with the
    # results array; each has one proxy method.
    want = cxx.count("Corvantis::ActionCommandResult [])")
    py, n = re.subn(r"^(    def \w+\(self, [^)\n]*\bresults=)0\):$", r"\1None):", py, flags=re.M)
    check(9, n, want)
    return py


# A dispatcher's variant test whose first step converts argv[0] to a pointer type,
# up to the call of the variant it selects (the test's lines are indented deeper
# than the block's closing brace, so a match never runs into the next block).
_SELF_TEST_RE = re.compile(
    r"^  if \(argc == (\d+)\) \{\n    int _v = 0;\n    void \*vptr = 0;\n"
    r"    int res = SWIG_ConvertPtr\(argv\[0\], &vptr, (\w+), 0\);\n"
    r"((?:    .*\n)*?)"
    r"(\s+)return (_wrap_\w+__SWIG_\d+)\(self, args\);\n",
    re.M,
)
# A variant whose first step after unpacking converts its first argument to a pointer.
_VARIANT_SELF_RE = re.compile(
    r"^SWIGINTERN PyObject \*(_wrap_\w+__SWIG_\d+)\(PyObject \*self, PyObject \*args\) \{\n"
    r"((?:  .*\n|\n)*?)"
    r"(  if \(!PyArg_UnpackTuple\(args, \"\w+\", (\d+), (\d+), (&obj0[^\n]*)\)\) SWIG_fail;\n)"
    r"  res1 = SWIG_ConvertPtr\(obj0, &argp1,(\w+), 0 \|  0 \);\n",
    re.M,
)
_DISPATCH_COUNT = "  if (!PyTuple_Check(args)) SWIG_fail;\n  argc = PyObject_Length(args);\n"
# A dispatcher's first lines: the test of its arguments' count follows.
_DISPATCH_HEAD = "(PyObject *self, PyObject *args) {\n  Py_ssize_t argc;\n"


def step10_self_once(cxx):
    # the dispatchers' argument count: args is a tuple there
    n_dispatchers = len(re.findall(r"^  argc = PyObject_Length\(args\);$", cxx, re.M))
    check(10, cxx.count(_DISPATCH_COUNT), n_dispatchers)
    cxx = cxx.replace(_DISPATCH_COUNT, "  if (!PyTuple_Check(args)) SWIG_fail;\n  argc = PyTuple_GET_SIZE(args);\n")

    tests = [(m.group(5), m.group(2), int(m.group(1))) for m in _SELF_TEST_RE.finditer(cxx)]
    variants = {m.group(1): m.group(7) for m in _VARIANT_SELF_RE.finditer(cxx)}
    all_calls = collections.Counter(re.findall(r"\b(_wrap_\w+__SWIG_\d+)\(self, args\)", cxx))
    # every call of a variant must come from such a test of the variant's own type
    test_calls = collections.Counter(v for v, _, _ in tests)
    mismatched = {v for v, desc, _ in tests if variants.get(v) != desc}
    eligible = {v for v in test_calls if v in variants and v not in mismatched and test_calls[v] == all_calls[v]}
    if not eligible:
        raise StepError("step 10: no variant converts its first argument as its dispatcher's test does")
    want_calls = sum(test_calls[v] for v in eligible)
    counts = {}
    for v, _, argc in tests:
        counts.setdefault(v, set()).add(argc)

    def call(m):
        if m.group(5) not in eligible:
            return m.group(0)
        return (m.group(0)
                .replace("    void *vptr = 0;\n    int res = SWIG_ConvertPtr(argv[0], &vptr, %s, 0);\n" % m.group(2),
                         "    void *corv_self = 0;\n"
                         "    int res = corv_first.convert_shared(argv[0], &corv_self, %s);\n" % m.group(2), 1)
                .replace("(self, args);\n", "(self, args, corv_self, corv_first);\n"))

    direct = []

    def definition(m):
        variant = m.group(1)
        if variant not in eligible:
            return m.group(0)
        unpack = m.group(3)
        # Called only with the one count it unpacks exactly: the items are read as they are.
        n = int(m.group(4))
        objs = [o.strip() for o in m.group(6).split(",")]
        if counts[variant] == {n} and int(m.group(5)) == n and objs == ["&obj%d" % i for i in range(n)]:
            unpack = "".join("  obj%d = PyTuple_GET_ITEM(args, %d);\n" % (i, i) for i in range(n))
            direct.append(variant)
        return ("SWIGINTERN PyObject *%s(PyObject *self, PyObject *args, void *corv_self, const CorvFirstSelf &corv_first) {\n"
                "%s%s"
                "  res1 = corv_convert_self_again(obj0, corv_first, corv_self, &argp1, %s); /* after the dispatcher's test */\n"
                % (variant, m.group(2), unpack, m.group(7)))

    cxx = _SELF_TEST_RE.sub(call, cxx)
    check(10, cxx.count("(self, args, corv_self, corv_first);\n"), want_calls)
    check(10, cxx.count("    int res = corv_first.convert_shared(argv[0], &corv_self, "), want_calls)
    # one CorvFirstSelf per dispatcher, which its variant tests share
    heads, at = [], 0
    while True:
        at = cxx.find("    int res = corv_first.convert_shared(argv[0], &corv_self, ", at)
        if at < 0:
            break
        head = cxx.rfind(_DISPATCH_HEAD, 0, at)
        if head < 0 or cxx.rfind("\n}\n", head, at) >= 0:
            raise StepError("step 10: a variant test outside a dispatcher")
        if not heads or heads[-1] != head:
            heads.append(head)
        at += 1
    # (the text is put together once: a copy of the whole wrapper per dispatcher took
    # half of the post-processing's time)
    pieces, prev = [], 0
    for head in heads:
        pieces += [cxx[prev:head], _DISPATCH_HEAD, "  CorvFirstSelf corv_first;\n"]
        prev = head + len(_DISPATCH_HEAD)
    pieces.append(cxx[prev:])
    cxx = "".join(pieces)
    check(10, cxx.count(_DISPATCH_HEAD + "  CorvFirstSelf corv_first;\n"), len(heads))
    cxx = _VARIANT_SELF_RE.sub(definition, cxx)
    check(10, len(re.findall(r"^  res1 = corv_convert_self_again\(obj0, corv_first, corv_self, &argp1, \w+\);", cxx, re.M)),
          len(eligible))
    check(10, len(re.findall(r"^SWIGINTERN PyObject \*\w+\(PyObject \*self, PyObject \*args, void \*corv_self, "
                             r"const CorvFirstSelf &corv_first\) \{$", cxx, re.M)), len(eligible))
    check(10, len(re.findall(r"^  obj\d+ = PyTuple_GET_ITEM\(args, \d+\);\n  res1 = corv_convert_self_again\(", cxx, re.M)),
          len(direct))
    return cxx


# The runtime's look-up of a proxy object behind an attribute "this", as step 11 leaves it.
THIS_CHAIN = ("  if (obj && !SwigPyObject_Check(obj)) {\n"
              "    /* a PyObject is called 'this', try to get the 'real this'\n"
              "       SwigPyObject from it, unless the chain is taken as a circle */\n"
              "    if (corv_this_depth >= CORV_THIS_CHAIN_LIMIT) return 0;\n"
              "    ++corv_this_depth;\n"
              "    SwigPyObject *sobj = SWIG_Python_GetSwigThis(obj);\n"
              "    --corv_this_depth;\n"
              "    return sobj;\n"
              "  }\n")


def step11_this_chain(cxx):
    old = ("  if (obj && !SwigPyObject_Check(obj)) {\n"
           "    /* a PyObject is called 'this', try to get the 'real this'\n"
           "       SwigPyObject from it */ \n"
           "    return SWIG_Python_GetSwigThis(obj);\n"
           "  }\n")
    new = THIS_CHAIN
    check(11, cxx.count(old), len(re.findall(r"^SWIG_Python_GetSwigThis\(PyObject \*pyobj\) $", cxx, re.M)))
    return cxx.replace(old, new)


def step13_quiet_this_lookup(cxx):
    """Any object is asked for 'this' without raising an AttributeError when it has
    none: the overload dispatchers try numbers and texts against pointer types on
    most calls, and an AttributeError made and cleared each time costs more than the
    call.  Another error is cleared as before."""
    old = ("#else\n"
           "  obj = PyObject_GetAttr(pyobj,SWIG_This());\n"
           "  if (obj) {\n")
    new = ("#else\n"
           "  (void)corv_lookup_attr(pyobj, SWIG_This(), &obj); /* 0 when absent; another error is cleared below */\n"
           "  if (obj) {\n")
    helper = ("/* the attribute or 0, with no AttributeError raised (-1: another error is set) */\n"
              "SWIGRUNTIME int corv_lookup_attr(PyObject *o, PyObject *name, PyObject **result) {\n"
              "#if PY_VERSION_HEX >= 0x030D0000\n"
              "  return PyObject_GetOptionalAttr(o, name, result);\n"
              "#else\n"
              "  return _PyObject_LookupAttr(o, name, result);\n"
              "#endif\n"
              "}\n\n")
    head = "SWIGRUNTIME SwigPyObject *\nSWIG_Python_GetSwigThis(PyObject *pyobj) \n"
    defs = len(re.findall(r"^SWIG_Python_GetSwigThis\(PyObject \*pyobj\) $", cxx, re.M))
    check(13, cxx.count(old), defs)
    check(13, cxx.count(head), defs)
    return cxx.replace(old, new).replace(head, helper + head)


def step14_shadow_instance(cxx):
    head = "SWIG_Python_NewShadowInstance(SwigPyClientData *data, PyObject *swig_this)\n"
    old = ("    PyObject *empty_args = PyTuple_New(0);\n"
           "    if (empty_args) {\n"
           "      PyObject *empty_kwargs = PyDict_New();\n"
           "      if (empty_kwargs) {\n"
           "        inst = ((PyTypeObject *)data->newargs)->tp_new((PyTypeObject *)data->newargs, empty_args, empty_kwargs);\n"
           "        Py_DECREF(empty_kwargs);\n"
           "        if (inst) {\n"
           "          if (PyObject_SetAttr(inst, SWIG_This(), swig_this) == -1) {\n"
           "            Py_DECREF(inst);\n"
           "            inst = 0;\n"
           "          } else {\n"
           "            PyType_Modified(Py_TYPE(inst));\n"
           "          }\n"
           "        }\n"
           "      }\n"
           "      Py_DECREF(empty_args);\n"
           "    }\n")
    new = ("    PyObject *empty_args = PyTuple_New(0);\n"
           "    if (empty_args) {\n"
           "      /* an attribute of the new object: its class has not changed */\n"
           "      inst = ((PyTypeObject *)data->newargs)->tp_new((PyTypeObject *)data->newargs, empty_args, NULL);\n"
           "      if (inst) {\n"
           "        if (PyObject_SetAttr(inst, SWIG_This(), swig_this) == -1) {\n"
           "          Py_DECREF(inst);\n"
           "          inst = 0;\n"
           "        }\n"
           "      }\n"
           "      Py_DECREF(empty_args);\n"
           "    }\n")
    defs = cxx.count(head)
    check(14, defs, 1)
    check(14, cxx.count(old), defs)
    return cxx.replace(old, new)


def step15_destroy_call(cxx):
    old = ("        PyObject *tmp = SwigPyObject_New(sobj->ptr, ty, 0);\n"
           "        if (tmp) {\n"
           "          res = SWIG_Python_CallFunctor(destroy, tmp);\n"
           "        } else {\n")
    new = ("        PyObject *tmp = SwigPyObject_New(sobj->ptr, ty, 0);\n"
           "        /* it owns nothing; for the length of the call it stands for the proxy object\n"
           "           that owned the object (a destroy function that looks at the ownership, as\n"
           "           the string's does, takes it as owned) */\n"
           "        PyObject *outer_standin = corv_destroy_standin;\n"
           "        corv_destroy_standin = tmp;\n"
           "        if (tmp && PyCFunction_Check(destroy) && PyCFunction_GET_FLAGS(destroy) == METH_VARARGS) {\n"
           "          /* the module's own destroy function: its C function, with the tuple it unpacks */\n"
           "          PyObject *args = PyTuple_New(1);\n"
           "          if (args) {\n"
           "            Py_INCREF(tmp);\n"
           "            PyTuple_SET_ITEM(args, 0, tmp);\n"
           "            res = PyCFunction_GET_FUNCTION(destroy)(PyCFunction_GET_SELF(destroy), args);\n"
           "            Py_DECREF(args);\n"
           "          } else {\n"
           "            res = 0;\n"
           "          }\n"
           "        } else if (tmp) {\n"
           "          res = SWIG_Python_CallFunctor(destroy, tmp);\n"
           "        } else {\n")
    old_end = ("          res = 0;\n"
               "        }\n"
               "        Py_XDECREF(tmp);\n")
    new_end = ("          res = 0;\n"
               "        }\n"
               "        corv_destroy_standin = outer_standin;\n"
               "        Py_XDECREF(tmp);\n")
    defs = len(re.findall(r"^SwigPyObject_dealloc\(PyObject \*v\)$", cxx, re.M))
    check(15, defs, 1)
    check(15, cxx.count(old), defs)
    check(15, cxx.count(old_end), defs)
    return cxx.replace(old, new).replace(old_end, new_end)


def step16_interned_this(cxx):
    old = ("  if (Swig_This_global == NULL)\n"
           "    Swig_This_global = SWIG_Python_str_FromChar(\"this\");\n")
    new = ("  if (Swig_This_global == NULL)\n"
           "    Swig_This_global = PyUnicode_InternFromString(\"this\");\n")
    defs = len(re.findall(r"^SWIG_This\(void\)$", cxx, re.M))
    check(16, defs, 1)
    check(16, cxx.count(old), defs)
    return cxx.replace(old, new)


_FIX_METHODS_CALL = "  SWIG_Python_FixMethods(SwigMethods, swig_const_table, swig_types, swig_type_initial);\n"
_FIX_METHODS_DEF_RE = re.compile(
    r"^  SWIGINTERN void\n  SWIG_Python_FixMethods\(PyMethodDef \*methods, .*\) \{\n(?:.*\n)*?^  \} \n", re.M)


def step17_no_callback_docstrings(cxx):
    # At import the runtime searches every method's docstring for the pointer text a
    # callback function carries.  A module without callbacks has none to find.
    head = "static PyMethodDef SwigMethods[] = {\n"
    start = cxx.find(head)
    end = cxx.find("\n};\n", start)
    check(17, start >= 0 and end > start, True)
    if "swig_ptr: " in cxx[start:end]:
        return cxx
    check(17, cxx.count(_FIX_METHODS_CALL), 1)
    cxx, n = _FIX_METHODS_DEF_RE.subn("", cxx)
    check(17, n, 1)
    return cxx.replace(_FIX_METHODS_CALL, "  /* no method is a callback: no docstring holds a pointer text to fill in */\n")


def step12_call_pin(cxx):
    head_re = re.compile(r"^(SWIGINTERN PyObject \*_wrap_\w+\(.*\) \{\n)", re.M)
    defs = len(re.findall(r"^SWIGINTERN PyObject \*_wrap_\w+\(", cxx, re.M))
    cxx, n = head_re.subn(r"\1  CorvCallPin corv_call_pin;\n", cxx)
    check(12, n, defs)
    return cxx


def step18_keep_found(cxx):
    """The proxy object the runtime's look-up found through an attribute "this" is held
    until the wrapper returns (corv_keep_found, Compat.i) instead of being released before
    its pointer is used: a "this" that makes a new proxy object at each look-up is the
    only holder of what it returned.  An object met on the way to it is released once the
    look-up behind it is done.  Each look-up is counted (corv_this_lookups)."""
    old = ("  (void)corv_lookup_attr(pyobj, SWIG_This(), &obj); /* 0 when absent; another error is cleared below */\n"
           "  if (obj) {\n"
           "    Py_DECREF(obj);\n"
           "  } else {\n"
           "    if (PyErr_Occurred()) PyErr_Clear();\n"
           "    return 0;\n"
           "  }\n"
           "#endif\n"
           + THIS_CHAIN +
           "  return (SwigPyObject *)obj;\n")
    new = ("  ++corv_this_lookups;\n"
           "  (void)corv_lookup_attr(pyobj, SWIG_This(), &obj); /* 0 when absent; another error is cleared below */\n"
           "  if (!obj) {\n"
           "    if (PyErr_Occurred()) PyErr_Clear();\n"
           "    return 0;\n"
           "  }\n"
           "#endif\n"
           "#if !defined(SWIG_PYTHON_SLOW_GETSET_THIS)\n"
           "#error the look-up below owns the reference it found\n"
           "#endif\n"
           "  if (obj && !SwigPyObject_Check(obj)) {\n"
           "    /* a PyObject is called 'this', try to get the 'real this'\n"
           "       SwigPyObject from it, unless the chain is taken as a circle */\n"
           "    SwigPyObject *sobj = 0;\n"
           "    if (corv_this_depth < CORV_THIS_CHAIN_LIMIT) {\n"
           "      ++corv_this_depth;\n"
           "      sobj = SWIG_Python_GetSwigThis(obj);\n"
           "      --corv_this_depth;\n"
           "    }\n"
           "    Py_DECREF(obj); /* what it led to is held by the look-up that found it */\n"
           "    return sobj;\n"
           "  }\n"
           "  corv_keep_found(obj); /* held until the wrapper returns */\n"
           "  return (SwigPyObject *)obj;\n")
    defs = len(re.findall(r"^SWIG_Python_GetSwigThis\(PyObject \*pyobj\) $", cxx, re.M))
    check(18, defs, 1)
    check(18, cxx.count(old), defs)
    return cxx.replace(old, new)


def step19_destroy_flags(cxx):
    """The class data reads the calling convention of its destroy function only from a
    built-in function; any other callable (a Python function, a bound method) takes an
    argument tuple.  The flags of another object are no flags at all."""
    old = "      data->delargs = !(PyCFunction_GET_FLAGS(data->destroy) & METH_O);\n"
    new = ("      data->delargs = !(PyCFunction_Check(data->destroy) && (PyCFunction_GET_FLAGS(data->destroy) & METH_O));\n")
    defs = len(re.findall(r"^SwigPyClientData_New\(PyObject\* obj\)$", cxx, re.M))
    check(19, defs, 1)
    check(19, cxx.count(old), defs)
    return cxx.replace(old, new)


# A wrapper function, whole.
_WRAPPER_RE = re.compile(r"^SWIGINTERN PyObject \*_wrap_(\w+)\(.*\) \{\n(?:.*\n)*?\}\n", re.M)
# A proxy argument's conversion, with the checks the generator puts after it: the
# argument's error, the null-reference error of a reference or value, then either the
# copy of an argument taken by value or the assignment of the argument (directly,
# through a temporary, or after the block of a method's object of Destroy.i).
_PROXY_ARG_RE = re.compile(
    r"^(?P<ind> +)res(?P<n>\d+) = (?:SWIG_ConvertPtr\((?P<obj>obj\d+), &argp(?P=n), ?(?P<ty>\w+), (?P<flags>[^;\n]*)\);"
    r"|corv_convert_self_again\((?P<self>obj0), corv_first, corv_self, &argp(?P=n), (?P<sty>\w+)\);"
    r"(?P<note> /\* after the dispatcher's test \*/))\n"
    r"(?P<err>(?P=ind)if \(!SWIG_IsOK\(res(?P=n)\)\) \{\n(?P=ind)  SWIG_exception_fail\(SWIG_ArgError\(res(?P=n)\), [^\n]*\n"
    r"(?P=ind)\} *\n)"
    r"(?:(?P<null>(?P=ind)if \(!argp(?P=n)\) \{\n(?P=ind)  SWIG_exception_fail\(SWIG_ValueError, \"invalid null reference [^\n]*\n"
    r"(?P=ind)\})(?: else \{\n(?P<byvalue>(?:(?P=ind)  [^\n]*\n)+?)(?P=ind)\}\n| *\n))?"
    r"(?P<lent>    if \(corv_starts_with\(\"\w+\", \"delete_\"\) && !corv_disowned_owned\) argp(?P=n) = 0; [^\n]*\n  \}\n)?"
    r"(?P<assign>  arg(?P=n) = reinterpret_cast< [^\n]* >\(argp(?P=n)\);\n"
    r"|  temp(?P=n) = reinterpret_cast< [^\n]* >\(argp(?P=n)\);\n  arg(?P=n) = reinterpret_cast< [^\n]* >\(&temp(?P=n)\);\n)?",
    re.M)
# Conversions that may run Python code: of a proxy argument (its look-up of "this"), of
# a text (SWIG_AsCharPtrAndSize and the class string's own text parameter look a
# non-str up as a character-pointer proxy) and of a sequence to an array (its methods).
_RUNS_CODE_CALLS = {"SWIG_ConvertPtr", "corv_convert_self_again", "SWIG_AsCharPtrAndSize",
                    "obj_to_array_contiguous_allow_conversion"}
# What else wrappers do with an argument object; none of it runs Python code (numbers
# are read only from int and float, texts only from str and bytes, lists and tuples item
# by item).
_NO_CODE_CALLS = {
    "SWIG_AsVal_bool", "SWIG_AsVal_int", "SWIG_AsVal_long_SS_long", "SWIG_AsVal_unsigned_SS_int",
    "SWIG_AsVal_unsigned_SS_long_SS_long", "SWIG_AsVal_short", "SWIG_AsVal_unsigned_SS_short",
    "SWIG_AsVal_double", "SWIG_AsVal_float", "corv_AsVal_char", "corv_AsStdString", "corv_new_gcstring_arg",
    "corv_register_length", "corv_clear_proxy", "PyUnicode_Check", "PyUnicode_AsUTF8",
    "PyArray_Check", "PyLong_Check", "PyLong_AsLongLongAndOverflow", "PyTuple_Check", "PyTuple_Size",
    "PyTuple_GetItem", "PyList_Check", "PyList_Size", "PyList_GetItem",
}
_CALLEE_RE = re.compile(r"(\w+)$")


def _argument_calls(text):
    """(position, function) of every call whose first argument is an argument object."""
    calls, at = [], text.find("(obj")
    while at >= 0:
        if text[at + 4:at + 5].isdigit():
            callee = _CALLEE_RE.search(text, max(0, at - 64), at)
            if callee:
                calls.append((callee.start(), callee.group(1)))
        at = text.find("(obj", at + 4)
    return calls


# Where a wrapper's conversions end: its object's null check, or its action.
_CONVERSIONS_END_RE = re.compile(r"^  if \(!arg1\) \{\n    if \(!corv_null_self_ok\(|^  \{\n    try \{\n", re.M)
_ARRAY_CONVERSION_RE = re.compile(
    r"^(    corv_array\d+ = obj_to_array_contiguous_allow_conversion\(obj\d+, \w+, &corv_is_new\d+\);\n)", re.M)
_PIN_LINE = "  CorvCallPin corv_call_pin;\n"


def step20_later_arguments(cxx):
    unknown = set()
    stats = collections.Counter()

    def wrapper(m):
        text = m.group(0)
        calls = _argument_calls(text)
        unknown.update({f for _, f in calls} - _NO_CODE_CALLS - _RUNS_CODE_CALLS)
        runs = [at for at, f in calls if f in _RUNS_CODE_CALLS]
        if len(runs) < 2:
            return text
        args = [a for a in _PROXY_ARG_RE.finditer(text)
                if a.start() + len(a.group("ind")) + len("res%s = " % a.group("n")) < runs[-1]]
        if not args:
            return text
        if any(a.group("byvalue") is None and a.group("assign") is None for a in args):
            raise StepError("step 20: a proxy argument of %s converted in a form not known" % m.group(1))
        # every proxy argument converted before the last conversion that may run code
        converted = (text.count(" = SWIG_ConvertPtr(obj", 0, runs[-1])
                     + text.count(" = corv_convert_self_again(obj0, ", 0, runs[-1]))
        if len(args) != converted:
            raise StepError("step 20: %s: %d proxy arguments in a known form of %d" % (m.group(1), len(args), converted))
        checked = args
        if m.group(1).startswith("delete_") and any(a.group("lent") for a in checked):
            raise StepError("step 20: a destroy function with further arguments: %s" % m.group(1))
        end = _CONVERSIONS_END_RE.search(text, runs[-1])
        if not end:
            raise StepError("step 20: the end of the conversions of %s not found" % m.group(1))
        head = text.find(_PIN_LINE)
        if head < 0 or head > checked[0].start():
            raise StepError("step 20: %s has no call pin on its first line" % m.group(1))
        decls, again, pieces, prev = [], [], [], 0
        for a in checked:
            n, ind = a.group("n"), a.group("ind")
            seen = "corv_seen%s" % n
            decls.append("  CorvSeen %s = {0, 0};\n" % seen)
            if a.group("self"):
                ty, flags = a.group("sty"), "0"
                conv = "%sres%s = corv_convert_self_again(obj0, corv_first, corv_self, &argp%s, %s, &%s);%s\n" % (
                    ind, n, n, ty, seen, a.group("note"))
            else:
                ty, flags = a.group("ty"), a.group("flags").strip()
                # (a conversion that takes the ownership would take it again: none is checked)
                if flags not in ("0", "0 |  0", "0  | 0"):
                    raise StepError("step 20: conversion flags %r of %s" % (flags, m.group(1)))
                conv = "%sres%s = corv_convert_seen(%s, &argp%s, %s, %s, %s);\n" % (
                    ind, n, a.group("obj"), n, ty, flags, seen)
            pieces += [text[prev:a.start()], conv]
            prev = a.start() + len(a.group(0).split("\n", 1)[0]) + 1

            def reindent(block):
                return "".join("    " + line[len(ind):] + "\n" for line in block.splitlines())

            if a.group("byvalue"):
                # a copy of the object as it is now
                tail = reindent(a.group("null"))[:-1] + " else {\n" + reindent(a.group("byvalue")) + "    }\n"
            else:
                tail = reindent(a.group("null") or "") + "".join("  " + line + "\n" for line in a.group("assign").splitlines())
            again.append(
                "  if (corv_seen_moved(%s)) {\n"
                "    /* Python code ran since argument %s was converted: it is converted again */\n"
                "    res%s = corv_convert_seen_again(%s, &argp%s, %s, %s);\n" % (seen, n, n, seen, n, ty, flags)
                + reindent(a.group("err")) + tail + "  }\n")
        pieces.append(text[prev:end.start()])
        pieces += again
        pieces.append(text[end.start():])
        text = "".join(pieces)
        at = text.find(_PIN_LINE) + len(_PIN_LINE)
        stats["wrappers"] += 1
        stats["arguments"] += len(checked)
        return text[:at] + "".join(decls) + text[at:]

    n_arrays = len(_ARRAY_CONVERSION_RE.findall(cxx))
    check(20, n_arrays, cxx.count("obj_to_array_contiguous_allow_conversion(obj"))
    cxx = _ARRAY_CONVERSION_RE.sub(
        r"\1    ++corv_this_lookups; /* the sequence's own methods may have run */\n", cxx)
    cxx = _WRAPPER_RE.sub(wrapper, cxx)
    if unknown:
        raise StepError("step 20: argument conversions not known to run no Python code: %s" % ", ".join(sorted(unknown)))
    check(20, cxx.count("\n  if (corv_seen_moved(corv_seen"), stats["arguments"])
    check(20, cxx.count("\n  CorvSeen corv_seen"), stats["arguments"])
    check(20, cxx.count(" = corv_convert_seen(obj") + cxx.count(", &corv_seen1); /* after the dispatcher's test */"),
          stats["arguments"])
    return cxx, stats


_DESTROY_RE = re.compile(r"^SWIGINTERN PyObject \*_wrap_(delete_\w+)\(.*\) \{\n(?:.*\n)*?\}\n", re.M)
_DESTROY_CONVERSION_RE = re.compile(
    r"^( +)res1 = SWIG_ConvertPtr\(obj0, &argp1, ?(\w+), SWIG_POINTER_DISOWN \|  0 \);$", re.M)


def step21_destroyed_proxy(cxx):
    """A destroy function clears the proxy object whose object it destroyed: the one its
    conversion chose (the one given, or a proxy object linked behind it that fits the
    class), not the first of the chain given."""
    stats = collections.Counter()

    def wrapper(m):
        text = m.group(0)
        name = m.group(1)
        text, n = _DESTROY_CONVERSION_RE.subn(
            r"\1res1 = corv_convert_found(obj0, &argp1, \2, SWIG_POINTER_DISOWN |  0 , &corv_destroyed);", text)
        check(21, n, 1)
        clear = '  if (corv_starts_with("%s", "delete_")) corv_clear_proxy(obj0);\n' % name
        check(21, text.count(clear), 1)
        text = text.replace(clear, "  corv_clear_proxy(corv_destroyed);\n")
        check(21, text.count(_PIN_LINE), 1)
        text = text.replace(_PIN_LINE, _PIN_LINE + "  PyObject *corv_destroyed = 0; /* the proxy object whose object it destroys */\n")
        stats["destroy"] += 1
        return text

    defs = len(re.findall(r"^SWIGINTERN PyObject \*_wrap_delete_\w+\(", cxx, re.M))
    cxx = _DESTROY_RE.sub(wrapper, cxx)
    check(21, stats["destroy"], defs)
    return cxx


def step22_long_texts(cxx):
    """A text result longer than INT_MAX bytes is decoded as every other text is, not handed
    out as a bare character pointer into a text that may end before it."""
    old = ("    if (size > INT_MAX) {\n"
           "      swig_type_info* pchar_descriptor = SWIG_pchar_descriptor();\n"
           "      return pchar_descriptor ? \n"
           "\tSWIG_InternalNewPointerObj(const_cast< char * >(carray), pchar_descriptor, 0) : SWIG_Py_Void();\n"
           "    } else {\n")
    new = ("    /* a text of any length is decoded: a bare pointer into it could outlive it */\n"
           "    {\n")
    defs = len(re.findall(r"^SWIG_FromCharPtrAndSize\(const char\* carray, size_t size\)$", cxx, re.M))
    check(22, cxx.count(old), defs)
    return cxx.replace(old, new)


def process(cxx, py, module, expect=None, xml=None):
    m = re.search(r"^#define SWIG_VERSION (0x[0-9A-Fa-f]+)", cxx, re.M)
    if not m or m.group(1).lower() != EXPECTED_SWIG:
        raise StepError(f"generated by SWIG {m.group(1) if m else '?'}, this build needs {EXPECTED_SWIG}")
    cxx = step1_instance_method_row(cxx)
    cxx, py, _ = step2_swiginit(cxx, py, module)
    cxx = step3_not_implemented(cxx)
    cxx = step4_comparisons(cxx)
    cxx, n_register = step5_swigregister(cxx)
    if xml:
        cxx = step6_docstrings(cxx, xml)
    cxx = step7_reference_holder(cxx)
    cxx = step8_reference_release(cxx)
    py = step9_results_default(cxx, py)
    cxx = step10_self_once(cxx)
    cxx = step11_this_chain(cxx)
    cxx = step12_call_pin(cxx)
    cxx = step13_quiet_this_lookup(cxx)
    cxx = step14_shadow_instance(cxx)
    cxx = step15_destroy_call(cxx)
    cxx = step16_interned_this(cxx)
    cxx = step17_no_callback_docstrings(cxx)
    cxx = step18_keep_found(cxx)
    cxx = step19_destroy_flags(cxx)
    cxx, _ = step20_later_arguments(cxx)
    cxx = step21_destroyed_proxy(cxx)
    cxx = step22_long_texts(cxx)
    rows = len(re.findall(r'^\t \{ "\w+", \w+, METH_', cxx, re.M))
    if expect:
        for key, want in expect.items():
            got = {"rows": rows, "swigregister": n_register}[key]
            check("table", got, want)
    return cxx, py, rows


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cxx-in", required=True)
    ap.add_argument("--py-in", required=True)
    ap.add_argument("--cxx-out", required=True)
    ap.add_argument("--py-out", required=True)
    ap.add_argument("--module", required=True, help="extension module name as the proxy layer calls it")
    ap.add_argument("--xml", help="swig -xmlout tree of the same interface (rebuilds the docstrings)")
    ap.add_argument("--expect", action="append", default=[], help="key=count (rows, swigregister)")
    args = ap.parse_args(argv)
    with open(args.cxx_in, encoding="utf-8") as f:
        cxx = f.read()
    with open(args.py_in, encoding="utf-8") as f:
        py = f.read()
    expect = {k: int(v) for k, v in (e.split("=", 1) for e in args.expect)}
    try:
        cxx, py, rows = process(cxx, py, args.module, expect, args.xml)
    except StepError as e:
        print(f"postprocess: {args.cxx_in}: {e}", file=sys.stderr)
        return 1
    with open(args.cxx_out, "w", encoding="utf-8") as f:
        f.write(cxx)
    with open(args.py_out, "w", encoding="utf-8") as f:
        f.write(py)
    print(f"postprocess: {args.module}: {rows} functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
