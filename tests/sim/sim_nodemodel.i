/* Test controls of the node maps: memory ports, reloadable engine maps and typed
   views of nodes (the node pointers that would give them belong to another part). */
%{
#include "CorvGenApi/GenApi.h"
#include "nodemodel_sim.h"
%}

/* The node types as _PyCorv registers them. */
/* The node interfaces are known here by their types only; their assignments, which
   Python has no form for, are left out as in _PyCorv (NodeModel.i). */
%ignore Corvantis::GenApi::IInteger::operator=;
%ignore Corvantis::GenApi::IFloat::operator=;
%ignore Corvantis::GenApi::IBoolean::operator=;
%ignore Corvantis::GenApi::IString::operator=;
%ignore Corvantis::GenApi::IEnumeration::operator=;
%import "CorvGenApi/INode.h"
%import "CorvGenApi/IInteger.h"
%import "CorvGenApi/IFloat.h"
%import "CorvGenApi/IBoolean.h"
%import "CorvGenApi/ICommand.h"
%import "CorvGenApi/IString.h"
%import "CorvGenApi/IEnumeration.h"
%import "CorvGenApi/IRegister.h"
%import "CorvGenApi/ICategory.h"
%import "CorvGenApi/INodeMap.h"

%include "nodemodel_sim.h"
