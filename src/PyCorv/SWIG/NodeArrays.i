/*
 * Register contents as NumPy arrays.
 *
 * IRegister::Get(uint8_t *pBuffer, int64_t Length, ...) takes the byte count from
 * Python and returns a new one-dimensional uint8 array that the SDK fills in place.
 * IRegister::Set(const uint8_t *pBuffer, int64_t Length, ...) takes an array or any
 * sequence, brought to a contiguous one-dimensional uint8 array, and writes all of
 * it.  The array helpers below follow NumPy's helpers for wrapper generators.
 */

%fragment("corv_numpy_arrays", "header") {
SWIGINTERN int corv_is_array(PyObject *a) {
  return a && PyArray_Check(a);
}

/* The object as an array of the type: an equivalent array unchanged, anything
   else converted by NumPy under its safe-casting rule. */
SWIGINTERN PyArrayObject *obj_to_array_allow_conversion(PyObject *input, int typecode, int *is_new_object) {
  if (corv_is_array(input) &&
      (typecode == NPY_NOTYPE || PyArray_EquivTypenums(PyArray_TYPE((PyArrayObject *)input), typecode))) {
    *is_new_object = 0;
    return (PyArrayObject *)input;
  }
  PyObject *py_obj = PyArray_FromAny(input, PyArray_DescrFromType(typecode), 0, 0, NPY_ARRAY_DEFAULT, NULL);
  *is_new_object = 1;
  return (PyArrayObject *)py_obj;
}

/* The array itself when C-contiguous, else a contiguous copy. */
SWIGINTERN PyArrayObject *make_contiguous(PyArrayObject *ary, int *is_new_object, int min_dims, int max_dims) {
  if (PyArray_IS_C_CONTIGUOUS(ary)) {
    *is_new_object = 0;
    return ary;
  }
  *is_new_object = 1;
  return (PyArrayObject *)PyArray_ContiguousFromObject((PyObject *)ary, PyArray_TYPE(ary), min_dims, max_dims);
}

SWIGINTERN PyArrayObject *obj_to_array_contiguous_allow_conversion(PyObject *input, int typecode, int *is_new_object) {
  int is_new1 = 0;
  int is_new2 = 0;
  PyArrayObject *ary1 = obj_to_array_allow_conversion(input, typecode, &is_new1);
  if (ary1) {
    PyArrayObject *ary2 = make_contiguous(ary1, &is_new2, 0, 0);
    if (is_new1 && is_new2) {
      Py_DECREF(ary1);
    }
    ary1 = ary2;
  }
  *is_new_object = is_new1 || is_new2;
  return ary1;
}

SWIGINTERN int require_dimensions(PyArrayObject *ary, int exact_dimensions) {
  if (PyArray_NDIM(ary) != exact_dimensions) {
    PyErr_Format(PyExc_TypeError, "Array must have %d dimensions.  Given array has %d dimensions",
                 exact_dimensions, PyArray_NDIM(ary));
    return 0;
  }
  return 1;
}

/* A size of -1 accepts any extent. */
SWIGINTERN int require_size(PyArrayObject *ary, npy_intp *size, int n) {
  for (int i = 0; i < n; ++i) {
    if (size[i] != -1 && size[i] != PyArray_DIM(ary, i)) {
      PyErr_Format(PyExc_TypeError, "Array has the wrong size in dimension %d", i);
      return 0;
    }
  }
  return 1;
}

/* A read length: a 32-bit signed count; anything beyond gives -1, which NumPy
   refuses as a negative dimension. */
SWIGINTERN npy_intp corv_register_length(PyObject *obj) {
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
  if (v == -1 && PyErr_Occurred()) PyErr_Clear();
  if (overflow || v < -2147483647LL - 1 || v > 2147483647LL) return -1;
  return (npy_intp)v;
}
}

%define CORV_REGISTER_ARRAYS
/* reads: the count in, a new array out */
%typemap(in, numinputs=1, noblock=1, fragment="corv_numpy_arrays") (uint8_t *pBuffer, int64_t Length) (PyObject *corv_array = 0) {
  {
    npy_intp corv_dims[1];
    corv_dims[0] = corv_register_length($input);
    corv_array = PyArray_New(&PyArray_Type, 1, corv_dims, NPY_UBYTE, NULL, NULL, 0, 0, NULL);
    if (!corv_array) SWIG_fail;
    $1 = ($1_ltype)PyArray_DATA((PyArrayObject *)corv_array);
    $2 = (int64_t)corv_dims[0];
  }
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_INTEGER, noblock=1) (uint8_t *pBuffer, int64_t Length) {
  $1 = PyLong_Check($input) ? 1 : 0;
}
%typemap(argout, noblock=1) (uint8_t *pBuffer, int64_t Length) {
  $result = SWIG_Python_AppendOutput($result, corv_array$argnum);
  corv_array$argnum = 0;
}
%typemap(freearg, noblock=1) (uint8_t *pBuffer, int64_t Length) {
  Py_XDECREF(corv_array$argnum);
}

/* writes: any array or sequence in, as contiguous uint8 */
%typemap(in, numinputs=1, noblock=1, fragment="corv_numpy_arrays") (const uint8_t *pBuffer, int64_t Length) (PyArrayObject *corv_array = 0, int corv_is_new = 0) {
  {
    npy_intp corv_size[1] = { -1 };
    corv_array = obj_to_array_contiguous_allow_conversion($input, NPY_UBYTE, &corv_is_new);
    if (!corv_array || !require_dimensions(corv_array, 1) || !require_size(corv_array, corv_size, 1)) SWIG_fail;
    $1 = ($1_ltype)PyArray_DATA(corv_array);
    $2 = (int64_t)PyArray_DIM(corv_array, 0);
  }
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1, fragment="corv_numpy_arrays") (const uint8_t *pBuffer, int64_t Length) {
  $1 = (corv_is_array($input) || PySequence_Check($input)) ? 1 : 0;
}
%typemap(freearg, noblock=1) (const uint8_t *pBuffer, int64_t Length) {
  if (corv_is_new$argnum && corv_array$argnum) {
    Py_DECREF(corv_array$argnum);
  }
}
%enddef

%define CORV_REGISTER_ARRAYS_CLEAR
%clear (uint8_t *pBuffer, int64_t Length);
%clear (const uint8_t *pBuffer, int64_t Length);
%enddef

/* The register descriptions are the binding's own; like the node callback's, each
   stands after an empty line of its own. */
%feature("docstring") Corvantis::GenApi::IRegister::Get %{
Gets a NumPy array representing the contents of the register, as 8-bit unsigned ints.

Parameters:
-----------

pBuffer:  The number of bytes to retrieve

Verify:  Enables Range verification (default = false). The AccessMode
is always checked

IgnoreCache:  If true the value is read ignoring any caches (default =
false)

%}
%feature("docstring") Corvantis::GenApi::IRegister::Set %{
Set the register's contents with the contents (as 8-bit unsigned ints) of the given array.

Parameters:
-----------

pBuffer:  The NumPy array containing the data to set

Verify:  Enables AccessMode and Range verification (default = true)

%}
