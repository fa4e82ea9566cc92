/*
 * Conversion of gcstring arguments and results, shared by every interface file of
 * the package (included once, before the first declaration that uses gcstring).
 *
 * - const gcstring & argument: bytes (up to its first NUL byte) or str (its UTF-8
 *   form up to the first NUL), copied into a temporary gcstring that lives until the
 *   result is built; anything else raises ValueError "Input not of type str.".  In
 *   an overloaded function the variant test is the char const * test: str or None
 *   passes, bytes does not.
 * - gcstring by value or by non-constant reference: a gcstring proxy, as any
 *   wrapped object (no typemap here).
 * - gcstring result by value: str, decoded strictly as UTF-8 up to the first NUL.
 * - CORV_STRING_LIST: a gcstring_vector & that the wrapper makes itself and returns
 *   as a list of str (apply it by parameter name:
 *   %apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST { ... &Names };).
 *
 * The gcstring class's own operations take gcstring proxies only; GCString.i clears
 * these typemaps around the class and applies them again afterwards.
 */

%{
#include <cstring>
#include "CorvGenApi/GCString.h"
#include "CorvGenApi/GCTypes.h"
%}

%fragment("corv_gcstring_conv", "header") {
/* A new string holding the text of a const gcstring & argument, or NULL with a
   Python error set (a str that UTF-8 cannot encode keeps its UnicodeEncodeError). */
SWIGINTERN Corvantis::GenICam::gcstring *corv_new_gcstring_arg(PyObject *obj) {
  const char *text = 0;
  if (PyBytes_Check(obj)) {
    text = PyBytes_AS_STRING(obj);
  } else if (PyUnicode_Check(obj)) {
    text = PyUnicode_AsUTF8(obj);
    if (!text) return 0;
  } else {
    PyErr_SetString(PyExc_ValueError, "Input not of type str.");
    return 0;
  }
  try {
    return new Corvantis::GenICam::gcstring(text);
  } catch (const Corvantis::Exception &e) {
    corv_raise_sdk_exception(e);
  } catch (const std::exception &e) {
    corv_raise_native_exception(e);
  }
  return 0;
}

/* The str of a gcstring result: its text up to the first NUL, strict UTF-8. */
SWIGINTERN PyObject *corv_gcstring_result(const Corvantis::GenICam::gcstring &s) {
  const char *text = s;
  return PyUnicode_DecodeUTF8(text, (Py_ssize_t)strlen(text), "strict");
}

/* A list of str, one per element of a string list; NULL with the error set when an
   element is not valid UTF-8. */
SWIGINTERN PyObject *corv_gcstring_list(const Corvantis::GenICam::gcstring_vector &v) {
  size_t n = v.size();
  PyObject *list = PyList_New((Py_ssize_t)n);
  if (!list) return 0;
  for (size_t i = 0; i < n; ++i) {
    PyObject *item = corv_gcstring_result(v.at(i));
    if (!item) {
      Py_DECREF(list);
      return 0;
    }
    PyList_SET_ITEM(list, (Py_ssize_t)i, item);
  }
  return list;
}
}

%define CORV_GCSTRING_TYPEMAPS
%typemap(in, noblock=1, fragment="corv_gcstring_conv") const Corvantis::GenICam::gcstring & {
  $1 = corv_new_gcstring_arg($input);
  if (!$1) SWIG_fail;
}
%typemap(freearg, noblock=1) const Corvantis::GenICam::gcstring & {
  delete $1;
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1, fragment="SWIG_AsCharPtrAndSize") const Corvantis::GenICam::gcstring & {
  {
    int res = SWIG_AsCharPtrAndSize($input, 0, NULL, 0);
    $1 = SWIG_CheckState(res);
    if (!$1) PyErr_Clear();
  }
}
%typemap(out, noblock=1, fragment="corv_gcstring_conv") Corvantis::GenICam::gcstring, const Corvantis::GenICam::gcstring {
  $result = corv_gcstring_result($1);
  if (!$result) SWIG_fail;
}
%enddef

CORV_GCSTRING_TYPEMAPS

%typemap(in, numinputs=0, noblock=1) Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST (Corvantis::GenICam::gcstring_vector temp) {
  $1 = &temp;
}
%typemap(argout, noblock=1, fragment="corv_gcstring_conv") Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST {
  {
    PyObject *corv_list = corv_gcstring_list(*$1);
    if (!corv_list) {
      Py_XDECREF($result);
      $result = 0;
      SWIG_fail;
    }
    $result = SWIG_Python_AppendOutput($result, corv_list);
  }
}
