/* Test controls of the typed enumeration classes: typed enumeration node objects
   over real enumeration nodes, handed out as borrowed proxies of their
   IEnumerationT_<E> class, and a journal of the calls made on them. */
%{
#include "features_enum_sim.h"
%}

namespace Corvantis {
namespace GenApi {
  struct INodeMap;
}
}

%ignore CorvSimFeatureEnums::MakeTypedEnumeration;
%ignore CorvSimFeatureEnums::MangledTypeName;
%include "features_enum_sim.h"

/* It builds the proxy itself, so it keeps the interpreter lock. */
%nothreadallow NewTypedEnumeration;
%inline %{
/* The typed enumeration node object over the node Name of pNodeMap, as a borrowed
   proxy of its class IEnumerationT_<TypeName>. */
PyObject *NewTypedEnumeration(Corvantis::GenApi::INodeMap *pNodeMap, const std::string &Name,
                              const std::string &TypeName, bool Named = true, bool Journal = false) {
  swig_type_info *type = SWIG_MangledTypeQuery(CorvSimFeatureEnums::MangledTypeName(TypeName).c_str());
  if (!type) {
    PyErr_Format(PyExc_LookupError, "no registered type for IEnumerationT< %s >", TypeName.c_str());
    return NULL;
  }
  void *p = 0;
  try {
    p = CorvSimFeatureEnums::MakeTypedEnumeration(pNodeMap, Name, TypeName, Named, Journal);
  } catch (const Corvantis::Exception &e) {
    corv_raise_sdk_exception(e);
    return NULL;
  }
  return SWIG_NewPointerObj(p, type, 0);
}
%}
