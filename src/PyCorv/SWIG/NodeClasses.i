/*
 * Node classes, selector iteration and feature bags.
 *
 * - Node, ValueNode, the nine typed node classes and IntRegNode, FloatRegNode,
 *   StringRegNode: node objects that forward to the node they are bound to.  No
 *   constructor is published and no function of the module returns one; each
 *   wrapper mirrors the interface wrapper of the same operation (same typemaps as
 *   NodeModel.i), except that the lists the SDK fills (children, parents, selected
 *   and selecting features, property names, entries, category features) come back
 *   as Python lists.
 * - ISelectorDigit and CSelectorSet: stepping selectors, no constructors.
 * - IPersistScript and CFeatureBag (their stream functions: FeatureBagStreams.i).
 * Included from Subsystems.i after NodeModel.i, whose operator renames apply here.
 */

%{
#include <istream>
#include <ostream>
#include "CorvGenApi/NodeClasses.h"
#include "CorvGenApi/SelectorSet.h"
#include "CorvGenApi/FeatureBag.h"
%}

namespace std {
  class istream;
  class ostream;
}

/* ---- node classes ------------------------------------------------------------------- */
%define CORV_NODE_CLASS_NO_CTOR(CLS)
%ignore Corvantis::GenApi::CLS::CLS;
%enddef
CORV_NODE_CLASS_NO_CTOR(Node)
CORV_NODE_CLASS_NO_CTOR(ValueNode)
CORV_NODE_CLASS_NO_CTOR(BooleanNode)
CORV_NODE_CLASS_NO_CTOR(CategoryNode)
CORV_NODE_CLASS_NO_CTOR(FloatNode)
CORV_NODE_CLASS_NO_CTOR(IntegerNode)
CORV_NODE_CLASS_NO_CTOR(EnumNode)
CORV_NODE_CLASS_NO_CTOR(StringNode)
CORV_NODE_CLASS_NO_CTOR(CommandNode)
CORV_NODE_CLASS_NO_CTOR(EnumEntryNode)
CORV_NODE_CLASS_NO_CTOR(RegisterNode)
CORV_NODE_CLASS_NO_CTOR(IntRegNode)
CORV_NODE_CLASS_NO_CTOR(FloatRegNode)
CORV_NODE_CLASS_NO_CTOR(StringRegNode)
CORV_NODE_CLASS_NO_CTOR(CSelectorSet)

/* The IBase form of SetReference is IReference's; the classes publish the INode and
   ISelector forms. */
%ignore Corvantis::GenApi::Node::SetReference(IBase *);
%ignore Corvantis::GenApi::Node::NodeImpl;
%ignore Corvantis::GenApi::BooleanNode::operator=;
%ignore Corvantis::GenApi::FloatNode::operator=;
%ignore Corvantis::GenApi::IntegerNode::operator=;
%ignore Corvantis::GenApi::EnumNode::operator=;
%ignore Corvantis::GenApi::StringNode::operator=;

CORV_NODE_RESULT_LIST(Corvantis::GenApi::NodeList_t &)
CORV_VALUE_RESULT_LIST(FeatureList_t &)
%apply Corvantis::GenICam::gcstring_vector &CORV_STRING_LIST { Corvantis::GenICam::gcstring_vector &PropertyNames };
CORV_REGISTER_ARRAYS

%include "CorvGenApi/NodeClasses.h"

/* ---- selector iteration ----------------------------------------------------------- */
/* The selector header names the value list after the list class is known, so its
   prototypes read Corvantis::GenApi::FeatureList_t (the interfaces above keep the
   plain name, see Container.h). */
namespace Corvantis {
namespace GenApi {
  typedef value_vector FeatureList_t;
}
}
CORV_VALUE_RESULT_LIST(Corvantis::GenApi::FeatureList_t &)
%include "CorvGenApi/SelectorSet.h"
%clear Corvantis::GenApi::FeatureList_t &;

CORV_REGISTER_ARRAYS_CLEAR
%clear Corvantis::GenICam::gcstring_vector &PropertyNames;
%clear FeatureList_t &;
%clear Corvantis::GenApi::NodeList_t &;

/* ---- feature bags ------------------------------------------------------------------ */
/* The stream functions of FeatureBag.h are wrapped by FeatureBagStreams.i. */
%include "CorvGenApi/FeatureBag.h"
