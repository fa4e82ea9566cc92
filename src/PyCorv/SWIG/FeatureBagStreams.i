/*
 * The feature bag's stream functions EatComments, __rshift__ and __lshift__.
 *
 * They are declared here, ahead of the transport-layer records, and not where
 * NodeClasses.i wraps the bag itself (which ignores them): the records' rows follow
 * them in the method table.  No Python class converts to a stream, so every call
 * is refused before the SDK is reached.
 */
%{
#include <istream>
#include <ostream>
#include "CorvGenApi/FeatureBag.h"
%}

namespace std {
  class istream;
  class ostream;
}

%rename(__lshift__) Corvantis::GenApi::operator<<;
%rename(__rshift__) Corvantis::GenApi::operator>>;
/* Stream operators, not arithmetic: their argument errors raise instead of
   answering NotImplemented. */
%feature("python:maybecall", "0") Corvantis::GenApi::operator<<;
%feature("python:maybecall", "0") Corvantis::GenApi::operator>>;
/* The reference prints the export macro of the stream helper before its prototype. */
%feature("docstring") Corvantis::GenApi::EatComments "CORVANTIS_API std::istream&
Corvantis::GenApi::EatComments(std::istream &is) Skips the lines that
begin with the comment character '#'. 
";

namespace Corvantis {
namespace GenApi {
  class CFeatureBag;
  std::istream& EatComments(std::istream& is);
  std::istream& operator>>(std::istream& is, CFeatureBag& FeatureBag);
  std::ostream& operator<<(std::ostream& os, const CFeatureBag& FeatureBag);
}
}

/* FeatureBag.h declares them again; those declarations add nothing. */
%ignore Corvantis::GenApi::EatComments;
%ignore Corvantis::GenApi::operator<<;
%ignore Corvantis::GenApi::operator>>;
