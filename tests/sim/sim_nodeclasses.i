/* Test controls of the node classes, selector sets, selector digits and feature bags:
   factories over real nodes of the engine, bag files and in-memory streams. */
%{
#include "nodeclasses_sim.h"
%}

namespace std {
  class istream;
  class ostream;
}
namespace Corvantis {
namespace GenApi {
  struct IBase;
  struct ISelector;
  struct INode;
  struct IValue;
  struct INodeMap;
  struct ISelectorDigit;
  class Node;
  class ValueNode;
  class BooleanNode;
  class CategoryNode;
  class FloatNode;
  class IntegerNode;
  class EnumNode;
  class StringNode;
  class CommandNode;
  class EnumEntryNode;
  class RegisterNode;
  class IntRegNode;
  class FloatRegNode;
  class StringRegNode;
  class CSelectorSet;
  class CFeatureBag;
}
}

%newobject CorvSimNodeClasses::NewNode;
%newobject CorvSimNodeClasses::NewValueNode;
%newobject CorvSimNodeClasses::NewBooleanNode;
%newobject CorvSimNodeClasses::NewCategoryNode;
%newobject CorvSimNodeClasses::NewFloatNode;
%newobject CorvSimNodeClasses::NewIntegerNode;
%newobject CorvSimNodeClasses::NewEnumNode;
%newobject CorvSimNodeClasses::NewStringNode;
%newobject CorvSimNodeClasses::NewCommandNode;
%newobject CorvSimNodeClasses::NewEnumEntryNode;
%newobject CorvSimNodeClasses::NewRegisterNode;
%newobject CorvSimNodeClasses::NewIntRegNode;
%newobject CorvSimNodeClasses::NewFloatRegNode;
%newobject CorvSimNodeClasses::NewStringRegNode;
%newobject CorvSimNodeClasses::NewSelectorSet;
%newobject CorvSimNodeClasses::NewFeatureBag;

%include "nodeclasses_sim.h"
