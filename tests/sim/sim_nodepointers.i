/* Test controls of the node pointers: a probe integer node that answers what the
   test sets and records the calls it receives with their arguments. */
%{
#include "nodepointers_probe.h"
%}

%import "CorvGenApi/INode.h"
%import "CorvGenApi/IInteger.h"

%include "nodepointers_probe.h"
