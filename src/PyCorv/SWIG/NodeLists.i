/*
 * Node and value lists as Python lists.
 *
 * CORV_NODE_RESULT_LIST(TYPE) and CORV_VALUE_RESULT_LIST(TYPE) hide a NodeList_t / FeatureList_t
 * parameter: the wrapper fills a list of its own and returns a new Python list of
 * borrowed INode / IValue proxies in the list's order, None for a null element.
 * Apply them to the declarations that need them and %clear them afterwards.
 */

%fragment("corv_node_lists", "header") {
/* A Python list of borrowed proxies, one per pointer of a node or value list; NULL
   with the error set when the list cannot be made. */
template <class List>
SWIGINTERN PyObject *corv_pointer_list(List &v, swig_type_info *type) {
  size_t n = v.size();
  PyObject *list = PyList_New((Py_ssize_t)n);
  if (!list) return 0;
  for (size_t i = 0; i < n; ++i) {
    PyObject *item = SWIG_NewPointerObj(SWIG_as_voidptr(v.at(i)), type, 0);
    if (!item) {
      Py_DECREF(list);
      return 0;
    }
    PyList_SET_ITEM(list, (Py_ssize_t)i, item);
  }
  return list;
}
}

%define CORV_POINTER_RESULT_LIST(TYPE, LISTCLASS, ELEMENT)
%typemap(in, numinputs=0, noblock=1) TYPE (LISTCLASS temp) {
  $1 = &temp;
}
%typemap(argout, noblock=1, fragment="corv_node_lists") TYPE {
  {
    PyObject *corv_list = corv_pointer_list(*$1, $descriptor(ELEMENT));
    if (!corv_list) {
      Py_XDECREF($result);
      $result = 0;
      SWIG_fail;
    }
    $result = SWIG_Python_AppendOutput($result, corv_list);
  }
}
%enddef

%define CORV_NODE_RESULT_LIST(TYPE)
CORV_POINTER_RESULT_LIST(TYPE, Corvantis::GenApi::node_vector, Corvantis::GenApi::INode *)
%enddef

%define CORV_VALUE_RESULT_LIST(TYPE)
CORV_POINTER_RESULT_LIST(TYPE, Corvantis::GenApi::value_vector, Corvantis::GenApi::IValue *)
%enddef
