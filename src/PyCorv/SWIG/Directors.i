/*
 * Director bridge: what every director of the module shares.
 *
 * A Python method that raises while the SDK calls it through a director becomes
 * a Swig::DirectorMethodException whose RuntimeError reads
 *   "SWIG director method error. In method '<Method>': <ExcClass>: <str(value)>"
 * (the Python error itself is consumed).  CORV_DIRECTOR_METHOD(Class, Method)
 * installs that rule for one overriding method.
 */
%{
#include <string>

/* Every director cast of a wrapper happens with the interpreter lock held (see
   corv_lock_for_director). */
template <class T> Swig::Director *corv_director_cast(T *object) {
  corv_lock_for_director();
  return dynamic_cast<Swig::Director *>(object);
}
#undef SWIG_DIRECTOR_CAST
#define SWIG_DIRECTOR_CAST(ARG) corv_director_cast(ARG)

/* Fetches the pending Python error, composes the director message and throws. */
SWIGINTERN void corv_director_method_error(const char *method) {
  PyObject *type = 0, *value = 0, *tb = 0;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  std::string msg = "In method '";
  msg += method;
  msg += "': ";
  PyObject *name = type ? PyObject_GetAttrString(type, "__name__") : 0;
  const char *text = name ? PyUnicode_AsUTF8(name) : 0;
  if (text) {
    msg += text;
  } else {
    PyErr_Clear();
    msg += "<unknown exception>";
  }
  Py_XDECREF(name);
  if (value) {
    PyObject *str = PyObject_Str(value);
    const char *vtext = str ? PyUnicode_AsUTF8(str) : 0;
    msg += ": ";
    if (vtext) {
      msg += vtext;
    } else {
      PyErr_Clear();
      msg += "<unprintable exception value>";
    }
    Py_XDECREF(str);
  }
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(tb);
  throw Swig::DirectorMethodException(msg.c_str());
}
%}

%define CORV_DIRECTOR_METHOD(Class, Method)
%feature("director:except") Class::Method {
  if ($error != NULL) {
    corv_director_method_error(#Method);
  }
}
%enddef
