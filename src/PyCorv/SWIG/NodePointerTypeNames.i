/*
 * Registry type texts that the generator writes in another order than the SDK's:
 * the alternative spellings of each pointer type, in the entry's own order.  The
 * last one is the name a bare proxy object of the type shows.  Covered here: the
 * node pointer classes, the node-map pointer classes, the base handles of the
 * system and interface families, and the node and value node classes.
 */
%init %{
  {
    static const struct { swig_type_info *type; const char *str; } corv_type_texts[] = {
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IFloat_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IFloat,Corvantis::GenApi::IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CFloatPtr, "Corvantis::GenApi::CFloatPtr *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IBase_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IBase,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CBasePtr *|Corvantis::GenApi::CPointer< IBase,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INode_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::INode,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CNodePtr *|Corvantis::GenApi::CPointer< INode,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IValue_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IValue,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CValuePtr *|Corvantis::GenApi::CPointer< IValue,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__ICategory_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CCategoryPtr *|Corvantis::GenApi::CPointer< Corvantis::GenApi::ICategory,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CPointer< ICategory,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IBoolean_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CBooleanPtr *|Corvantis::GenApi::CPointer< Corvantis::GenApi::IBoolean,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CPointer< IBoolean,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IInteger_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CIntegerPtr *|Corvantis::GenApi::CPointer< Corvantis::GenApi::IInteger,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CPointer< IInteger,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IString_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IString,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CStringPtr *|Corvantis::GenApi::CPointer< IString,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IRegister_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CRegisterPtr *|Corvantis::GenApi::CPointer< IRegister,IBase > *|Corvantis::GenApi::CPointer< Corvantis::GenApi::IRegister,Corvantis::GenApi::IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IEnumeration_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IEnumeration,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CEnumerationPtr *|Corvantis::GenApi::CPointer< IEnumeration,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IEnumEntry_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::IEnumEntry,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CEnumEntryPtr *|Corvantis::GenApi::CPointer< IEnumEntry,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__ISelector_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::ISelector,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CSelectorPtr *|Corvantis::GenApi::CPointer< ISelector,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__ICommand_Corvantis__GenApi__IBase_t, "Corvantis::GenApi::CCommandPtr *|Corvantis::GenApi::CPointer< Corvantis::GenApi::ICommand,Corvantis::GenApi::IBase > *|Corvantis::GenApi::CPointer< ICommand,IBase > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMap_Corvantis__GenApi__INodeMap_t, "Corvantis::GenApi::CPointer< Corvantis::GenApi::INodeMap,Corvantis::GenApi::INodeMap > *|Corvantis::GenApi::CNodeMapPtr *|Corvantis::GenApi::CPointer< INodeMap,INodeMap > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__INodeMapDyn_Corvantis__GenApi__INodeMap_t, "Corvantis::GenApi::CNodeMapDynPtr *|Corvantis::GenApi::CPointer< INodeMapDyn,INodeMap > *|Corvantis::GenApi::CPointer< Corvantis::GenApi::INodeMapDyn,Corvantis::GenApi::INodeMap > *" },
      { SWIGTYPE_p_Corvantis__GenApi__CPointerT_Corvantis__GenApi__IDeviceInfo_Corvantis__GenApi__INodeMap_t, "Corvantis::GenApi::CPointer< IDeviceInfo,INodeMap > *|Corvantis::GenApi::CDeviceInfoPtr *|Corvantis::GenApi::CPointer< Corvantis::GenApi::IDeviceInfo,Corvantis::GenApi::INodeMap > *" },
      { SWIGTYPE_p_Corvantis__BasePtrT_Corvantis__ISystem_Corvantis__ISystem_t, "Corvantis::BasePtr< Corvantis::ISystem,Corvantis::ISystem > *|Corvantis::BasePtr< ISystem > *|Corvantis::BasePtr< Corvantis::ISystem > *" },
      { SWIGTYPE_p_Corvantis__BasePtrT_Corvantis__IInterface_Corvantis__IInterface_t, "Corvantis::BasePtr< IInterface > *|Corvantis::BasePtr< Corvantis::IInterface > *|Corvantis::BasePtr< Corvantis::IInterface,Corvantis::IInterface > *" },
      { SWIGTYPE_p_Corvantis__GenApi__Node, "Corvantis::GenApi::CNodeRef *|Corvantis::GenApi::Node *|Corvantis::GenApi::CSelectorRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__ValueNode, "Corvantis::GenApi::ValueNode *|Corvantis::GenApi::CValueRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__CategoryNode, "Corvantis::GenApi::CategoryNode *|Corvantis::GenApi::CCategoryRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__IntegerNode, "Corvantis::GenApi::IntegerNode *|Corvantis::GenApi::CIntegerRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__EnumNode, "Corvantis::GenApi::EnumNode *|Corvantis::GenApi::CEnumerationRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__StringNode, "Corvantis::GenApi::StringNode *|Corvantis::GenApi::CStringRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__EnumEntryNode, "Corvantis::GenApi::EnumEntryNode *|Corvantis::GenApi::CEnumEntryRef *" },
      { SWIGTYPE_p_Corvantis__GenApi__RegisterNode, "Corvantis::GenApi::RegisterNode *|Corvantis::GenApi::CRegisterRef *" },
    };
    for (size_t i = 0; i < sizeof(corv_type_texts) / sizeof(corv_type_texts[0]); ++i)
      corv_type_texts[i].type->str = corv_type_texts[i].str;
  }
%}
