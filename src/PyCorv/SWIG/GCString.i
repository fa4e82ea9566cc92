/*
 * The GenICam string class gcstring, and the module-wide gcstring conversion.
 *
 * Inside the class's own operations a gcstring parameter is a gcstring proxy (None
 * gives the null-reference ValueError) and substr returns a new owning proxy; the
 * conversion of GCStringTypemaps.i is cleared for the class and applied again
 * afterwards.  The static npos reaches cvar as gcstring_npos.
 */
%include "GCStringTypemaps.i"

%{
#include "CorvGenApi/GCString.h"
%}

%clear const Corvantis::GenICam::gcstring &;
%clear Corvantis::GenICam::gcstring;
%clear const Corvantis::GenICam::gcstring;

%ignore GCSTRING_NPOS;
%ignore Corvantis::GenICam::gcstring::operator=;
%ignore Corvantis::GenICam::gcstring::operator const char*;
%ignore Corvantis::GenICam::gcstring::operator new;
%ignore Corvantis::GenICam::gcstring::operator delete;
%rename(__eq__) Corvantis::GenICam::gcstring::operator==;
%rename(__ne__) Corvantis::GenICam::gcstring::operator!=;
%rename(__lt__) Corvantis::GenICam::gcstring::operator<;
%rename(__gt__) Corvantis::GenICam::gcstring::operator>;

%extend Corvantis::GenICam::gcstring {
  /* The string's own text, so that repr() shows it. */
  const char *__repr__() const { return $self->c_str(); }
}

/* A text parameter of the class: a str's UTF-8 form (read in place for the call), None
   (a null text) or a native character-pointer proxy; nothing to release afterwards, so
   the comparison variants end the way the other wrappers do. */
%typemap(in, noblock=1, fragment="SWIG_pchar_descriptor") const char *pc (void *corv_vptr = 0) {
  if (PyUnicode_Check($input)) {
    $1 = ($1_ltype)PyUnicode_AsUTF8($input);
    if (!$1) {
      %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
    }
  } else if (SWIG_IsOK(SWIG_ConvertPtr($input, &corv_vptr, SWIG_pchar_descriptor(), 0))) {
    $1 = ($1_ltype)corv_vptr;
  } else {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
}

/* assign and append return the string they changed, as a borrowed proxy: it keeps the
   string's own proxy alive, and is cleared when that string is destroyed. */
%include "MemberOwners.i"
%typemap(ret, noblock=1) Corvantis::GenICam::gcstring &assign, Corvantis::GenICam::gcstring &append {
  corv_member_keeps_owner($result, obj0, arg1);
}

%include "CorvGenApi/GCString.h"

%clear const char *pc;
%clear Corvantis::GenICam::gcstring &assign, Corvantis::GenICam::gcstring &append;

CORV_GCSTRING_TYPEMAPS
