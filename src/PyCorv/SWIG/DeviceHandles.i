/*
 * The handle template: its operations are published on each instance, and the
 * target's members are forwarded through member access (operator->).
 */
%{
#include "BasePtr.h"
%}

/* The null-pointer type of the handle constructors and comparisons. */
namespace std {
  class nullptr_t;
}

%ignore Corvantis::BasePtr::operator=;
/* A handle answers IsValid for itself, not for its target (whose IsValid member
   access would otherwise forward), and the image handle adds the image class's
   statics (ImageHandle.i): that these hide the target's members of the same names
   is the handle's design.  (SWIG notes it while it lays out the class, so the
   class is where it is silenced.) */
%warnfilter(508) Corvantis::BasePtr;
/* The int and long comparisons with 0 both take a Python int: the int form,
   declared first, is the one called; the long form stays in the documentation. */
%warnfilter(509) Corvantis::BasePtr::operator==;
%ignore Corvantis::BasePtr::Reset;
%ignore Corvantis::BasePtr::Shared;
%ignore Corvantis::BasePtr::PointerData;
%rename(__deref__) Corvantis::BasePtr::operator->;
%rename(__nonzero__) Corvantis::BasePtr::operator bool;
%rename(__eq__) Corvantis::BasePtr::operator==;
%ignore Corvantis::BasePtr::operator Corvantis::ISystem*;
%ignore Corvantis::BasePtr::operator Corvantis::IInterface*;
%ignore Corvantis::BasePtr::operator Corvantis::Camera*;
%ignore Corvantis::BasePtr::operator Corvantis::IImage*;
%ignore Corvantis::BasePtr::operator T*;

/* The reference prints the virtual members of the handle template with the
   qualifiers on a line of their own. */
%feature("docstring") Corvantis::BasePtr::~BasePtr "virtual
Corvantis::BasePtr< T, B >::~BasePtr(void) 
";
%feature("docstring") Corvantis::BasePtr::IsValid "virtual bool
Corvantis::BasePtr< T, B >::IsValid() const  throw () true if the
pointer is valid 
";

/* The target a handle gives out through get() and member access (__deref__) is a raw,
   borrowed proxy: it holds no share of the target, which ends with the last handle (an
   image's buffer goes back to its pool, a camera's state ends).  So its pointer object
   keeps the pointer object of the handle it came from alive (MemberOwners.i), and the raw
   proxy answers as that handle does for as long as it lives, after Release() too; the
   handle's explicit destroy (its destroy function or __swig_destroy__) clears it with the
   handle, and it then fails as a proxy of no object.  A raw proxy cleared (with its handle,
   or by a destroy function given the raw proxy itself, which leaves the target to its
   handles) holds the handle no longer: a camera's raw proxy destroyed lets the system
   release while the program still holds the proxy.  One rule for every handle class of
   this template: the image, camera, interface, system and logging-event handles. */
%include "MemberOwners.i"
/* (the handle template's get and member access are the only functions of these names
   wrapped from here on: the node pointers' come before) */
%typemap(ret, noblock=1) SWIGTYPE *get, SWIGTYPE *operator-> {
  corv_member_keeps_owner($result, obj0, arg1);
}

%include "BasePtr.h"
