/*
 * Module start-up: NumPy's array interface, cvar, the module exception.
 * The constant blocks and the exception class are published in a fixed order by
 * PyCorv.i, which includes this file's pieces where they belong.
 */

%header %{
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
/* Built with NumPy 2's headers for every NumPy from feature version 13 (0xd) on:
   1.x (ABI 0x1000009) as well as 2.x (ABI 0x2000000). */
#define NPY_TARGET_VERSION NPY_1_19_API_VERSION
#define PY_ARRAY_UNIQUE_SYMBOL CORV_PyArray_API
#include <numpy/arrayobject.h>

/* Our own import of NumPy's function table: ABI 0x1000009 (NumPy 1.x) or the ABI
   the headers are for (NumPy 2.x), feature version 0xd or later, little-endian.
   NumPy 2 keeps the table in numpy._core (numpy.core only forwards, and refuses
   the table to modules built for 1.x); NumPy before 1.26 has no numpy._core. */
SWIGINTERN int corv_import_numpy(void) {
  PyObject *numpy = PyImport_ImportModule("numpy._core._multiarray_umath");
  if (!numpy && PyErr_ExceptionMatches(PyExc_ModuleNotFoundError)) {
    PyErr_Clear();
    numpy = PyImport_ImportModule("numpy.core._multiarray_umath");
  }
  if (!numpy) return -1;
  PyObject *c_api = PyObject_GetAttrString(numpy, "_ARRAY_API");
  Py_DECREF(numpy);
  if (!c_api) {
    PyErr_SetString(PyExc_AttributeError, "_ARRAY_API not found");
    return -1;
  }
  if (!PyCapsule_CheckExact(c_api)) {
    PyErr_SetString(PyExc_RuntimeError, "_ARRAY_API is not PyCapsule object");
    Py_DECREF(c_api);
    return -1;
  }
  void **table = (void **)PyCapsule_GetPointer(c_api, NULL);
  Py_DECREF(c_api);
  if (!table) {
    PyErr_SetString(PyExc_RuntimeError, "_ARRAY_API is NULL pointer");
    return -1;
  }
  typedef unsigned int (*version_fn)(void);
  typedef int (*endian_fn)(void);
  unsigned int abi = ((version_fn)table[0])();
  if (abi != 0x1000009u && abi != (unsigned int)NPY_ABI_VERSION) {
    PyErr_Format(PyExc_RuntimeError, "module compiled against ABI version 0x%x but this version of numpy is 0x%x",
                 (int)NPY_ABI_VERSION, (int)abi);
    return -1;
  }
  unsigned int feature = ((version_fn)table[211])();
  if (feature < 0xdu) {
    PyErr_Format(PyExc_RuntimeError, "module compiled against API version 0x%x but this version of numpy is 0x%x",
                 0xd, (int)feature);
    return -1;
  }
  int endian = ((endian_fn)table[210])();
  if (endian == NPY_CPU_UNKNOWN_ENDIAN) {
    PyErr_SetString(PyExc_RuntimeError, "FATAL: module compiled as unknown endian");
    return -1;
  }
  if (endian != NPY_CPU_LITTLE) {
    PyErr_SetString(PyExc_RuntimeError, "FATAL: module compiled as little endian, but detected different endianness at runtime");
    return -1;
  }
  CORV_PyArray_API = table;
  /* the headers' accessors pick the 1.x or 2.x layout of NumPy's structures by it */
  PyArray_RUNTIME_VERSION = (int)feature;
  return 0;
}

/* The module exception class, with its three class attributes in this order. */
SWIGINTERN PyObject *corv_create_exception_class(void) {
  PyObject *dict = PyDict_New();
  if (!dict) return NULL;
  PyObject *v = PyLong_FromLong(0);
  PyDict_SetItemString(dict, "errorcode", v);
  Py_XDECREF(v);
  v = PyUnicode_FromString("");
  PyDict_SetItemString(dict, "message", v);
  Py_XDECREF(v);
  v = PyUnicode_FromString("");
  PyDict_SetItemString(dict, "fullmessage", v);
  Py_XDECREF(v);
  PyObject *cls = PyErr_NewExceptionWithDoc(
      "_PyCorv.CorvantisException",
      "Exception class for the PyCorv module. This class has these attributes: message, errorcode, fullmessage",
      NULL, dict);
  Py_DECREF(dict);
  return cls;
}
%}

%init %{
  if (corv_import_numpy() < 0) {
    PyErr_Print();
    PyErr_SetString(PyExc_ImportError, "numpy.core.multiarray failed to import");
    return NULL;
  }
%}
