/*
 * Node model: the node interfaces (IBase .. ICategory), the node-map interfaces
 * (INodeMap, INodeMapDyn, IDeviceInfo, IDestroy), the node map class NodeMap and
 * the node-map pointers CNodeMapPtr, CNodeMapDynPtr, CDeviceInfoPtr.
 *
 * - Every node and node-map result is a borrowed proxy; the interfaces have no
 *   constructor or destroy function.
 * - The operations that fill a node list, value list or string list the caller
 *   would have to make return a Python list instead (NodeLists below); the ones
 *   that take the list from Python (GetChildren, GetParents) keep it.
 * - Register contents travel as NumPy arrays (NodeArrays.i).
 * - IPort has no Python class and is left undeclared here, so its parameters
 *   read "IPort *" and only None passes.
 * - A proxy whose node or node map has ended converts to a stand-in that raises the
 *   SDK's error (Released.i).
 */

/* Proxies that outlive their node map raise the SDK's error instead of reaching it. */
%include "Released.i"

%{
#include "CorvGenApi/GenApi.h"
#include "CorvGenApi/Pointer.h"

/* IPort is deliberately unknown to the wrapper generator (no class, no cast);
   the generated code names it unqualified. */
using Corvantis::GenApi::IPort;
/* The node-map pointers are instantiated with the interfaces' short names. */
using Corvantis::GenApi::INodeMap;
using Corvantis::GenApi::FeatureList_t;
using Corvantis::GenApi::INodeMapDyn;
using Corvantis::GenApi::IDeviceInfo;
%}

/* Types that other files wrap (or keep without a class); known here whichever
   way those files treat them. */
%import "CorvGenApi/GCString.h"
%import "CorvGenApi/GCTypes.h"
%import "CorvGenApi/Container.h"

namespace Corvantis {
namespace GenApi {
  /* Known by name only: no Python class, only None converts. */
  class CNodeCallback;
  typedef intptr_t CallbackHandleType;
}
}

%include "NodeLists.i"
%include "NodeArrays.i"

/* ---- operators ----------------------------------------------------------------- */
%rename(__call__) *::operator();
%rename(__ref__) *::operator*;
/* operator* is a dereference here, not a multiplication: its wrappers raise their
   argument errors instead of answering NotImplemented. */
%feature("python:maybecall", "0") *::operator*;
%rename(__deref__) *::operator->;
%rename(__eq__) *::operator==;
%rename(__ne__) *::operator!=;
%rename(__nonzero__) *::operator bool;

/* Assignments and the map's lock are not published. */
%ignore Corvantis::GenApi::IInteger::operator=;
%ignore Corvantis::GenApi::IFloat::operator=;
%ignore Corvantis::GenApi::IBoolean::operator=;
%ignore Corvantis::GenApi::IString::operator=;
%ignore Corvantis::GenApi::IEnumeration::operator=;
%ignore Corvantis::GenApi::INodeMap::GetLock;

/* ---- base interfaces: IBase, ISelector, IReference, IEnumReference, INode, IValue -- */

/* The feature lists of ISelector have a type no Python value converts to. */
%typemap(in, noblock=1) FeatureList_t & {
  if ($input == Py_None) {
    SWIG_exception_fail(SWIG_ValueError, "invalid null reference in method '" "$symname" "', argument " "$argnum" " of type '" "FeatureList_t &" "'");
  }
  SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "FeatureList_t &" "'");
}

/* SetReference takes a node pointer that nothing converts to: None only. */
%typemap(in, noblock=1) Corvantis::GenApi::IBase *pBase {
  if ($input != Py_None) {
    SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "INode *" "'");
  }
  $1 = 0;
}

%apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST { Corvantis::GenICam::gcstring_vector & };

/* Its documentation names the parameter's type as its argument errors do. */
%feature("doctype_pBase") Corvantis::GenApi::IReference::SetReference "INode *";
%include "CorvGenApi/INode.h"

%clear FeatureList_t &;
%clear Corvantis::GenApi::IBase *pBase;
%clear Corvantis::GenICam::gcstring_vector &;

/* ---- value interfaces ------------------------------------------------------------- */
%include "CorvGenApi/IInteger.h"
%include "CorvGenApi/IFloat.h"
%include "CorvGenApi/IBoolean.h"
%include "CorvGenApi/ICommand.h"
%include "CorvGenApi/IString.h"

CORV_NODE_RESULT_LIST(Corvantis::GenApi::NodeList_t &)
/* IEnumerationT<E> is declared for the typed enumerations; nothing is
   instantiated here. */
%include "CorvGenApi/IEnumeration.h"
%clear Corvantis::GenApi::NodeList_t &;

CORV_REGISTER_ARRAYS
%include "CorvGenApi/IRegister.h"
CORV_REGISTER_ARRAYS_CLEAR

CORV_VALUE_RESULT_LIST(FeatureList_t &)
%include "CorvGenApi/ICategory.h"
%clear FeatureList_t &;

/* ---- node maps -------------------------------------------------------------------- */
CORV_NODE_RESULT_LIST(Corvantis::GenApi::NodeList_t &)
%apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST { Corvantis::GenICam::gcstring_vector & };

%include "CorvGenApi/INodeMap.h"

%include "NodeMapClass.i"

/* ---- node-map pointers -------------------------------------------------------------- */
%ignore Corvantis::GenApi::PointerDetail::Cast;
%ignore Corvantis::GenApi::PointerDetail::CheckTarget;
%ignore CORVGENAPI_POINTER_FILE;
%ignore Corvantis::GenApi::CPointer::operator=;
%ignore Corvantis::GenApi::CPointer::operator T*;
/* operator!= with a long is published beside the int form but never chosen
   before it: the int form is tried first. */
%typemap(typecheck, precedence=SWIG_TYPECHECK_INT64, noblock=1, fragment=SWIG_AsVal_frag(int)) const long nMustBeNull {
  $1 = SWIG_CheckState(SWIG_AsVal_int($input, NULL));
}

/* A node pointer publishes its own comparisons and dereferences (and the category
   pointer its GetFeatures, NodePointers.i) in place of the node's members of the
   same names, which member access would otherwise forward: that they hide the
   node's is the pointer's design.  (SWIG notes it while it lays out the class, so
   the class is where it is silenced.) */
%warnfilter(508) Corvantis::GenApi::CPointer;
%include "CorvGenApi/Pointer.h"

%template(CNodeMapPtr) Corvantis::GenApi::CPointer<INodeMap, INodeMap>;
%template(CNodeMapDynPtr) Corvantis::GenApi::CPointer<INodeMapDyn, INodeMap>;
%template(CDeviceInfoPtr) Corvantis::GenApi::CPointer<IDeviceInfo, INodeMap>;

%clear Corvantis::GenApi::NodeList_t &;
%clear Corvantis::GenICam::gcstring_vector &;
