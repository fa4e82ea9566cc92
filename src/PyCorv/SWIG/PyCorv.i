/*
 * _PyCorv: the Corvantis SDK for Python.
 *
 * The order of this file is the order of start-up: NumPy, cvar, the core
 * constants, the exception class, the remaining constant blocks.  Class
 * declarations add no constants, so each subsystem's file may stand anywhere
 * below; a file that adds a cvar variable stands where that variable belongs.
 */
%module(directors="1") PyCorv
%feature("autodoc", "2");

%include "Compat.i"
%include "Warnings.i"
%include "Startup.i"
%include <stdint.i>

/* Registry entries of types no declaration below names as such:
   - the string list's alias, learnt before the GenICam namespace is known, keeps
     the relative name GenICam::gcstring_vector (an entry of its own);
   - the bare "INode *" of the SetReference functions and the "char **" argument
     vector of the console firmware update. */
namespace Corvantis {
namespace GenApi {
  typedef GenICam::gcstring_vector StringList_t;
}
}
%types(INode *, char **);

%{
#include "CorvantisDefs.h"
%}

/* cvar: the event time-outs */
%{
namespace Corvantis {
  const uint64_t EVENT_TIMEOUT_NONE = 0;
  const uint64_t EVENT_TIMEOUT_INFINITE = 0xFFFFFFFFFFFFFFFFULL;
}
%}
namespace Corvantis {
  extern const uint64_t EVENT_TIMEOUT_NONE;
  extern const uint64_t EVENT_TIMEOUT_INFINITE;
}

/* block A: SDK core enumerations */
%include "ConstantsCore.i"

/* the exception class follows block A */
%init %{
  {
    PyObject *cls = corv_create_exception_class();
    corv_exception_slot() = cls;
    Py_XINCREF(cls);
    PyDict_SetItemString(d, "CorvantisException", cls);
    Py_XDECREF(cls);
  }
%}

/* block B: camera feature enumerations */
%include "ConstantsCamera.i"

/* block C: node-model enumerations */
%include "ConstantsGenApi.i"

/* gcstring (adds gcstring_npos to cvar) */
%include "GCString.i"

/* blocks D to G: header macros, transport-layer enumerations, inference box types,
   version numbers */
%include "ConstantsTail.i"

/* subsystems */
%include "Subsystems.i"
