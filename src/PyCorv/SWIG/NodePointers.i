/*
 * Node pointers: CPointer<T, IBase> for every node interface (CBasePtr ..
 * CCommandPtr; the float pointer as the class CFloatPtr over its base, published
 * as _SWIG_CFltPtr), with construction, dereference, comparisons and the node
 * operations each forwards; the access tests IsAvailable, IsReadable, IsWritable,
 * IsImplemented and GetInterfaceName.
 *
 * Included from Subsystems.i after NodeModel.i, which declares the template (its
 * operator renames and ignores apply here).  Forwarded operations are generated
 * where the classes are instantiated below, so the typemaps they need stand just
 * before and are cleared after:
 *   - lists that the node fills (children, parents, entries, category features,
 *     property names) come back as Python lists;
 *   - the caller's lists of GetSelectedFeatures, GetSelectingFeatures and
 *     GetSymbolics have a type nothing converts to (None: ValueError, else TypeError);
 *   - SetReference takes None only;
 *   - register contents travel as NumPy arrays.
 */

%{
#include "CorvGenApi/Pointer.h"
#include "CorvGenApi/FloatPtr.h"
#include "CorvGenApi/AccessTests.h"

/* The node pointers are instantiated with the interfaces' short names. */
using Corvantis::GenApi::IBase;
using Corvantis::GenApi::INode;
using Corvantis::GenApi::IValue;
using Corvantis::GenApi::ICategory;
using Corvantis::GenApi::IBoolean;
using Corvantis::GenApi::IInteger;
using Corvantis::GenApi::IString;
using Corvantis::GenApi::IRegister;
using Corvantis::GenApi::IEnumeration;
using Corvantis::GenApi::IEnumEntry;
using Corvantis::GenApi::ISelector;
using Corvantis::GenApi::ICommand;
using Corvantis::GenApi::IFloat;
%}

/* ---- typemaps of the forwarded operations ------------------------------------------ */

CORV_NODE_RESULT_LIST(Corvantis::GenApi::NodeList_t &)
%apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST { Corvantis::GenICam::gcstring_vector & };

/* ISelector's feature lists: no Python value converts. */
%typemap(in, noblock=1) FeatureList_t & {
  if ($input == Py_None) {
    SWIG_exception_fail(SWIG_ValueError, "invalid null reference in method '" "$symname" "', argument " "$argnum" " of type '" "FeatureList_t &" "'");
  }
  SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "FeatureList_t &" "'");
}
/* ICategory's features (declared below with this parameter name): a Python list. */
CORV_VALUE_RESULT_LIST(Corvantis::GenApi::FeatureList_t &Features)

/* IEnumeration's symbolic names: no Python value converts. */
%typemap(in, noblock=1) Corvantis::GenApi::StringList_t &Symbolics {
  if ($input == Py_None) {
    SWIG_exception_fail(SWIG_ValueError, "invalid null reference in method '" "$symname" "', argument " "$argnum" " of type '" "Corvantis::GenApi::StringList_t &" "'");
  }
  SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "Corvantis::GenApi::StringList_t &" "'");
}

/* SetReference: None only. */
%typemap(in, noblock=1) Corvantis::GenApi::IBase *pBase {
  if ($input != Py_None) {
    SWIG_exception_fail(SWIG_TypeError, "in method '" "$symname" "', argument " "$argnum" " of type '" "INode *" "'");
  }
  $1 = 0;
}

CORV_REGISTER_ARRAYS

/* ---- the pointer classes, in the order of the method table --------------------------- */

/* ICategory::GetFeatures fills a list the caller cannot make: the category pointer
   publishes its own GetFeatures that returns the list. */
%extend Corvantis::GenApi::CPointer<ICategory, IBase> {
  void GetFeatures(Corvantis::GenApi::FeatureList_t &Features) const {
    (*$self)->GetFeatures(Features);
  }
}

%template(_SWIG_CFltPtr) Corvantis::GenApi::CPointer<Corvantis::GenApi::IFloat, Corvantis::GenApi::IBase>;

%nodefaultdtor Corvantis::GenApi::CFloatPtr;
%ignore Corvantis::GenApi::CFloatPtr::operator=;
%include "CorvGenApi/FloatPtr.h"

%template(CBasePtr) Corvantis::GenApi::CPointer<IBase, IBase>;
%template(CNodePtr) Corvantis::GenApi::CPointer<INode, IBase>;
%template(CValuePtr) Corvantis::GenApi::CPointer<IValue, IBase>;
%template(CCategoryPtr) Corvantis::GenApi::CPointer<ICategory, IBase>;
%template(CBooleanPtr) Corvantis::GenApi::CPointer<IBoolean, IBase>;
%template(CIntegerPtr) Corvantis::GenApi::CPointer<IInteger, IBase>;
%template(CStringPtr) Corvantis::GenApi::CPointer<IString, IBase>;
%template(CRegisterPtr) Corvantis::GenApi::CPointer<IRegister, IBase>;
%template(CEnumerationPtr) Corvantis::GenApi::CPointer<IEnumeration, IBase>;
%template(CEnumEntryPtr) Corvantis::GenApi::CPointer<IEnumEntry, IBase>;
%template(CSelectorPtr) Corvantis::GenApi::CPointer<ISelector, IBase>;
%template(CCommandPtr) Corvantis::GenApi::CPointer<ICommand, IBase>;

CORV_REGISTER_ARRAYS_CLEAR
%clear Corvantis::GenApi::IBase *pBase;
%clear Corvantis::GenApi::StringList_t &Symbolics;
%clear Corvantis::GenApi::FeatureList_t &Features;
%clear FeatureList_t &;
%clear Corvantis::GenICam::gcstring_vector &;
%clear Corvantis::GenApi::NodeList_t &;

/* ---- access tests ------------------------------------------------------------------ */
%define CORV_ACCESS_TEST(NAME)
%template(NAME) Corvantis::GenApi::NAME<IBase, IBase>;
%template(NAME) Corvantis::GenApi::NAME<INode, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IValue, IBase>;
%template(NAME) Corvantis::GenApi::NAME<ICategory, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IBoolean, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IInteger, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IString, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IRegister, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IEnumeration, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IEnumEntry, IBase>;
%template(NAME) Corvantis::GenApi::NAME<ISelector, IBase>;
%template(NAME) Corvantis::GenApi::NAME<ICommand, IBase>;
%template(NAME) Corvantis::GenApi::NAME<IFloat, IBase>;
%enddef

/* A node reference and a node pointer are the same proxy to Python: the IBase
   pointer form of each test, declared first, takes both, and the reference form
   stays declared for the documentation's list of forms. */
%warnfilter(509) Corvantis::GenApi::IsAvailable;
%warnfilter(509) Corvantis::GenApi::IsReadable;
%warnfilter(509) Corvantis::GenApi::IsWritable;
%warnfilter(509) Corvantis::GenApi::IsImplemented;
%include "CorvGenApi/AccessTests.h"

CORV_ACCESS_TEST(IsAvailable)
CORV_ACCESS_TEST(IsReadable)
CORV_ACCESS_TEST(IsWritable)
CORV_ACCESS_TEST(IsImplemented)
