/*
 * The firmware-update library's entry points.
 */
%{
#include "CorvUpdate.h"
%}

namespace std {
  template <class T> class vector;
}

/* A callback is a native function's address given as an integer. */
%define CORV_CALLBACK_ADDRESS(TYPE)
%typemap(in, noblock=1) TYPE {
  {
    if (!PyLong_Check($input)) {
      SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
    }
    int _corv_overflow = 0;
    long long _corv_v = PyLong_AsLongLongAndOverflow($input, &_corv_overflow);
    if (_corv_overflow || _corv_v < -2147483648LL || _corv_v > 4294967295LL) {
      SWIG_exception_fail(SWIG_OverflowError, "in method '" "$symname" "', argument " "$argnum" " of type '" "$1_type" "'");
    }
    $1 = reinterpret_cast< $1_ltype >((uintptr_t)(uint32_t)_corv_v);
  }
}
%enddef
CORV_CALLBACK_ADDRESS(CorvUpdate::UpdatorProgressCallback)
CORV_CALLBACK_ADDRESS(CorvUpdate::UpdatorMessageCallback)

/* The console entry takes one list or tuple of str (None: a null entry); the
   library gets the number of items and the argument vector built from them. */
%typemap(in, noblock=1) unsigned int numArgs (std::vector<char *> _corv_argv, int _corv_i = 0) {
  {
    int _corv_list = PyList_Check($input), _corv_tuple = !_corv_list && PyTuple_Check($input);
    if (!_corv_list && !_corv_tuple) {
      SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument 1 of type 'int ARGC, char **ARGV'");
    }
    Py_ssize_t _corv_n = _corv_list ? PyList_Size($input) : PyTuple_Size($input);
    for (_corv_i = 0; _corv_i < _corv_n; ++_corv_i) {
      PyObject *_corv_item = _corv_list ? PyList_GetItem($input, _corv_i) : PyTuple_GetItem($input, _corv_i);
      if (_corv_item == Py_None) {
        _corv_argv.push_back(0);
        continue;
      }
      Py_ssize_t _corv_len = 0;
      const char *_corv_s = PyUnicode_Check(_corv_item) ? PyUnicode_AsUTF8AndSize(_corv_item, &_corv_len) : 0;
      if (!_corv_s) {
        for (size_t k = 0; k < _corv_argv.size(); ++k) delete[] _corv_argv[k];
        _corv_argv.clear();
        SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument 1 of type 'int ARGC, char **ARGV'");
      }
      char *_corv_copy = new char[(size_t)_corv_len + 1];
      memcpy(_corv_copy, _corv_s, (size_t)_corv_len + 1);
      _corv_argv.push_back(_corv_copy);
    }
    $1 = (unsigned int)_corv_n;
    _corv_argv.push_back(0);
  }
}
%typemap(freearg, noblock=1) unsigned int numArgs {
  for (size_t k = 0; k < _corv_argv$argnum.size(); ++k) delete[] _corv_argv$argnum[k];
}

%ignore CorvUpdate::UpdateFirmwareConsole(int, char**);
%feature("action") CorvUpdate::UpdateFirmwareConsole {
  result = (int)CorvUpdate::UpdateFirmwareConsole((int)arg1, &_corv_argv1[0]);
}
namespace CorvUpdate {
  int UpdateFirmwareConsole(unsigned int numArgs);
}

%rename(CorvUpdate_SetProgCallback) CorvUpdate::SetProgressCallback;
%rename(CorvUpdate_SetMsgCallback) CorvUpdate::SetMessageCallback;

%include "CorvUpdate.h"
