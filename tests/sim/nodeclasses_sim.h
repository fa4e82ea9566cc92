// Test controls of the node classes, selector iteration and feature bags: objects
// that _PyCorv never creates, made over real nodes of the engine.
#pragma once

#include <string>

#include "CorvGenApi/FeatureBag.h"
#include "CorvGenApi/NodeClasses.h"
#include "CorvGenApi/SelectorSet.h"

namespace CorvSimNodeClasses
{
    /** New node objects of each class, bound to pNode (null: to no node); the caller owns them. */
    Corvantis::GenApi::ValueNode* NewValueNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::BooleanNode* NewBooleanNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::CategoryNode* NewCategoryNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::FloatNode* NewFloatNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IntegerNode* NewIntegerNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::EnumNode* NewEnumNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::StringNode* NewStringNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::CommandNode* NewCommandNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::EnumEntryNode* NewEnumEntryNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::RegisterNode* NewRegisterNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IntRegNode* NewIntRegNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::FloatRegNode* NewFloatRegNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::StringRegNode* NewStringRegNode(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::Node* NewNode(Corvantis::GenApi::INode* pNode);

    /** A new selector set over the selectors of pFeature; the caller owns it. */
    Corvantis::GenApi::CSelectorSet* NewSelectorSet(Corvantis::GenApi::INode* pFeature);

    /**
     * A selector digit over one integer or enumeration selector (null for any
     * other node). Digits have no destroy function; they live until the process ends.
     */
    Corvantis::GenApi::ISelectorDigit* NewSelectorDigit(Corvantis::GenApi::INode* pSelector);

    /** A new, empty feature bag; the caller owns it. */
    Corvantis::GenApi::CFeatureBag* NewFeatureBag();

    /** Writes the bag's text form to the file Path (through operator<<). */
    void SaveBag(const Corvantis::GenApi::CFeatureBag& Bag, const std::string& Path);

    /** Replaces the bag's contents and info with those of the file Path (through operator>>). */
    void ReadBag(Corvantis::GenApi::CFeatureBag& Bag, const std::string& Path);

    /** The bag's text form. */
    std::string BagText(const Corvantis::GenApi::CFeatureBag& Bag);

    /** Replaces the bag's contents with the text form Text. */
    void BagFromText(Corvantis::GenApi::CFeatureBag& Bag, const std::string& Text);

    /** LoadFromBag with an error list; the errors joined by line feeds ("" when none). */
    std::string LoadErrors(Corvantis::GenApi::CFeatureBag& Bag, Corvantis::GenApi::INodeMap* pNodeMap, bool Verify);

    /** A new input stream reading Text; it lives until the process ends. */
    std::istream* NewInputStream(const std::string& Text);

    /** A new output stream collecting text; it lives until the process ends. */
    std::ostream* NewOutputStream();

    /** The text written to an output stream made by NewOutputStream. */
    std::string OutputText(std::ostream* pStream);

    /** What remains to be read of an input stream made by NewInputStream. */
    std::string RemainingText(std::istream* pStream);

} // namespace CorvSimNodeClasses
