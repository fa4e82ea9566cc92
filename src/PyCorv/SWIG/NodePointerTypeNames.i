/*
 * The type text of each node pointer class's registry entry: its spellings of the
 * pointer type in the class's own order.  The last one is the name a bare proxy
 * object of the class shows.
 */
%init %{
  {
    static const struct { swig_type_info *type; const char *str; } corv_pointer_type_names[] = {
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
    };
    for (size_t i = 0; i < sizeof(corv_pointer_type_names) / sizeof(corv_pointer_type_names[0]); ++i)
      corv_pointer_type_names[i].type->str = corv_pointer_type_names[i].str;
  }
%}
