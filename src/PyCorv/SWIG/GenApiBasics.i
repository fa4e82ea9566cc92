/*
 * Small types and free functions of the node model:
 *   - the version record Version_t (no destroy function: a record is never freed);
 *   - the number lists int64_autovector_t and double_autovector_t with __len__ and
 *     __getitem__ (any SDK error while indexing is IndexError "Index out of bounds");
 *   - the node and value lists node_vector and value_vector;
 *   - the thirteen enumeration text converters E<X>Class (no destroy function);
 *   - the access-mode helpers IsVisible, IsCacheable and Combine;
 *   - the GenICam utility functions.
 * gcstring_vector has no Python class: functions that fill one return a list of str.
 */

%{
#include "CorvGenApi/GCTypes.h"
#include "CorvGenApi/Container.h"
#include "CorvGenApi/EnumClasses.h"
#include "CorvGenApi/AccessModeHelpers.h"
#include "CorvGenApi/GCUtilities.h"
%}

/* ---- version record and string list ------------------------------------------------ */
%nodefaultdtor Corvantis::GenICam::Version_t;
%noexception Corvantis::GenICam::Version_t::Major;
%noexception Corvantis::GenICam::Version_t::Minor;
%noexception Corvantis::GenICam::Version_t::SubMinor;
%ignore Corvantis::GenICam::gcstring_vector;
/* (and so none of its members: named here, as the other lists' are below, the
   operators Python has no form for are left out without a word) */
%ignore Corvantis::GenICam::gcstring_vector::operator=;
%ignore Corvantis::GenICam::gcstring_vector::operator[];
%ignore Corvantis::GenICam::gcstring_vector::operator new;
%ignore Corvantis::GenICam::gcstring_vector::operator delete;
%include "CorvGenApi/GCTypes.h"

/* ---- number lists -------------------------------------------------------------------- */
%define CORV_NUMBER_LIST(LIST, ELEM)
%ignore Corvantis::GenApi::LIST::operator=;
%ignore Corvantis::GenApi::LIST::operator[];
%ignore Corvantis::GenApi::LIST::push_back;
%ignore Corvantis::GenApi::LIST::operator new;
%ignore Corvantis::GenApi::LIST::operator delete;
/* Indexing reports every SDK error as IndexError; a director error keeps its own. */
%exception Corvantis::GenApi::LIST::__getitem__ {
  try {
    $action
  }
%#ifdef SWIG_DIRECTORS
  catch (Swig::DirectorException &) {
    corv_retake_lock();
    SWIG_fail;
  }
%#endif
  catch (const Corvantis::Exception &) {
    corv_retake_lock();
    SWIG_exception_fail(SWIG_IndexError, "Index out of bounds");
  }
  catch (const std::exception &_corv_e) {
    corv_retake_lock();
    corv_raise_native_exception(_corv_e);
    SWIG_fail;
  }
  catch (...) {
    corv_pass_thread_end();
    throw;
  }
}
%extend Corvantis::GenApi::LIST {
  ELEM __getitem__(size_t i) { return (*$self)[i]; }
  size_t __len__() { return $self->size(); }
}
%enddef

CORV_NUMBER_LIST(int64_autovector_t, int64_t)
CORV_NUMBER_LIST(double_autovector_t, double)

/* ---- node and value lists ------------------------------------------------------------- */
%define CORV_NODE_LIST(LIST)
%ignore Corvantis::GenApi::LIST::operator=;
%ignore Corvantis::GenApi::LIST::operator new;
%ignore Corvantis::GenApi::LIST::operator delete;
%ignore Corvantis::GenApi::LIST::iterator;
%ignore Corvantis::GenApi::LIST::const_iterator;
%ignore Corvantis::GenApi::LIST::iterator::operator++;
%ignore Corvantis::GenApi::LIST::const_iterator::operator++;
%enddef

CORV_NODE_LIST(node_vector)
CORV_NODE_LIST(value_vector)

/* An element place (at, back, front) points into the list's storage: it keeps the list
   alive (MemberOwners.i). */
%include "MemberOwners.i"
%define CORV_ELEMENT_PLACE(T)
%typemap(ret, noblock=1) T *&at, T *&back, T *&front, T *const &at, T *const &back, T *const &front {
  corv_member_keeps_owner($result, obj0, arg1);
}
%enddef
CORV_ELEMENT_PLACE(Corvantis::GenApi::INode)
CORV_ELEMENT_PLACE(Corvantis::GenApi::IValue)

%include "CorvGenApi/Container.h"

%clear Corvantis::GenApi::INode *&at, Corvantis::GenApi::INode *&back, Corvantis::GenApi::INode *&front;
%clear Corvantis::GenApi::INode *const &at, Corvantis::GenApi::INode *const &back, Corvantis::GenApi::INode *const &front;
%clear Corvantis::GenApi::IValue *&at, Corvantis::GenApi::IValue *&back, Corvantis::GenApi::IValue *&front;
%clear Corvantis::GenApi::IValue *const &at, Corvantis::GenApi::IValue *const &back, Corvantis::GenApi::IValue *const &front;

/* An element place (at, back, front) reads as the list's own element type. */
%init %{
  SWIGTYPE_p_p_Corvantis__GenApi__INode->str = "Corvantis::GenApi::INode **|Corvantis::GenApi::node_vector::T *";
  SWIGTYPE_p_p_Corvantis__GenApi__IValue->str = "Corvantis::GenApi::IValue **|Corvantis::GenApi::value_vector::T *";
%}

/* The iterators the lists' begin, end, insert and erase return are copies the proxy
   owns, of types with no class of their own (so no destroy function): the pointer
   object's dealloc deletes an owned one and gives its ownership up before the runtime's
   own dealloc sees it, which would leak it with a line on standard output.  The hook runs
   behind the borrowed proxies' one, which stays the type's own (MemberOwners.i). */
%{
static destructor corv_list_iterator_next_dealloc = 0;

SWIGINTERN void corv_list_iterator_dealloc(PyObject *v) {
  SwigPyObject *sobj = (SwigPyObject *)v;
  if (sobj->own == SWIG_POINTER_OWN && sobj->ptr) {
    const swig_type_info *ty = sobj->ty;
    bool deleted = true;
    if (ty == SWIGTYPE_p_Corvantis__GenApi__node_vector__iterator)
      delete (Corvantis::GenApi::node_vector::iterator *)sobj->ptr;
    else if (ty == SWIGTYPE_p_Corvantis__GenApi__node_vector__const_iterator)
      delete (Corvantis::GenApi::node_vector::const_iterator *)sobj->ptr;
    else if (ty == SWIGTYPE_p_Corvantis__GenApi__value_vector__iterator)
      delete (Corvantis::GenApi::value_vector::iterator *)sobj->ptr;
    else if (ty == SWIGTYPE_p_Corvantis__GenApi__value_vector__const_iterator)
      delete (Corvantis::GenApi::value_vector::const_iterator *)sobj->ptr;
    else
      deleted = false;
    if (deleted) {
      sobj->own = 0;
      sobj->ptr = 0;
      /* the reference an owning pointer object holds on the module's type data */
      Py_XDECREF(Swig_Capsule_global);
    }
  }
  corv_list_iterator_next_dealloc(v);
}
%}

%init %{
  {
    PyTypeObject *pointer_type = SwigPyObject_type();
    if (pointer_type && !corv_list_iterator_next_dealloc) {
      if (pointer_type->tp_dealloc == corv_member_owner_dealloc) {
        corv_list_iterator_next_dealloc = corv_member_owner_next_dealloc;
        corv_member_owner_next_dealloc = corv_list_iterator_dealloc;
      } else {
        corv_list_iterator_next_dealloc = pointer_type->tp_dealloc;
        pointer_type->tp_dealloc = corv_list_iterator_dealloc;
      }
    }
  }
%}

/* ---- enumeration text converters ------------------------------------------------------ */
%nodefaultdtor Corvantis::GenApi::ESignClass;
%nodefaultdtor Corvantis::GenApi::EEndianessClass;
%nodefaultdtor Corvantis::GenApi::ERepresentationClass;
%nodefaultdtor Corvantis::GenApi::EVisibilityClass;
%nodefaultdtor Corvantis::GenApi::EAccessModeClass;
%nodefaultdtor Corvantis::GenApi::ECachingModeClass;
%nodefaultdtor Corvantis::GenApi::ENameSpaceClass;
%nodefaultdtor Corvantis::GenApi::EYesNoClass;
%nodefaultdtor Corvantis::GenApi::EStandardNameSpaceClass;
%nodefaultdtor Corvantis::GenApi::ESlopeClass;
%nodefaultdtor Corvantis::GenApi::EDisplayNotationClass;
%nodefaultdtor Corvantis::GenApi::EInputDirectionClass;
%nodefaultdtor Corvantis::GenApi::EGenApiSchemaVersionClass;
%include "CorvGenApi/EnumClasses.h"

/* ---- access-mode helpers (inline header code) ----------------------------------------- */
/* The three Combine forms take enumerations, which Python passes as int: the
   access-mode form, declared first, is the one every call reaches.  The others
   stay declared, so the documentation lists all three as the SDK has them. */
%warnfilter(509) Corvantis::GenApi::Combine;
%include "CorvGenApi/AccessModeHelpers.h"

/* ---- GenICam utility functions -------------------------------------------------------- */
%apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST {
  Corvantis::GenICam::gcstring_vector &FileNames,
  Corvantis::GenICam::gcstring_vector &tokens
};
%include "CorvGenApi/GCUtilities.h"
%clear Corvantis::GenICam::gcstring_vector &FileNames, Corvantis::GenICam::gcstring_vector &tokens;
