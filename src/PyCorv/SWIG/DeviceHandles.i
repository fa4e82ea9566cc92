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

%include "BasePtr.h"
