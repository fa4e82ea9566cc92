//=============================================================================
// Corvantis SDK - node classes: references to the nodes of a node map
//
// A node class object implements a node interface by forwarding every
// operation to the node it is bound to. SetReference binds (or rebinds) it;
// SetNodeMap rebinds it to the node of the same name in another node map;
// GetNodeHandle and SetNodeHandle let several objects share one binding.
// Operations on an object bound to no node (or to a node without the class's
// interface) throw Corvantis::Exception (GENICAM_ERR_ACCESS); only the
// comparison with 0 tells whether an object is bound.
//=============================================================================
#ifndef CORVGENAPI_NODECLASSES_H
#define CORVGENAPI_NODECLASSES_H

#include <cstdint>
#include <memory>

#include "IBoolean.h"
#include "ICategory.h"
#include "ICommand.h"
#include "IEnumeration.h"
#include "IFloat.h"
#include "IInteger.h"
#include "INode.h"
#include "INodeMap.h"
#include "IRegister.h"
#include "IString.h"

namespace Corvantis
{
namespace GenApi
{
    /** A reference to a node: implements INode by forwarding to the bound node. */
    class Node : virtual public INode
    {
      public:
        /** The shared binding of one or more node objects. */
        struct NodeImpl;

        /** Creates an object bound to no node. */
        Node();

        /** Destroys the object; the bound node is not affected. */
        virtual ~Node();

        /** Gets the access mode of the node. */
        virtual EAccessMode GetAccessMode() const;

        /** True if the node selects other features. */
        virtual bool IsSelector() const;

        /** Fills Features with the features the node selects. */
        virtual void GetSelectedFeatures(FeatureList_t& Features) const;

        /** Fills Features with the features that select the node. */
        virtual void GetSelectingFeatures(FeatureList_t& Features) const;

        /** Binds the object to the node behind pBase (null: to no node). */
        virtual void SetReference(IBase* pBase);

        /** Gets the name of the node; with FullQualified, prefixed with its name space. */
        virtual GenICam::gcstring GetName(bool FullQualified = false) const;

        /** Gets the name space of the node. */
        virtual ENameSpace GetNameSpace() const;

        /** Gets the recommended visibility of the node. */
        virtual EVisibility GetVisibility() const;

        /** Marks the cached value of the node as invalid. */
        virtual void InvalidateNode();

        /** True if the value of the node may be cached. */
        virtual bool IsCachable() const;

        /** Whether the access mode of the node may be cached. */
        virtual EYesNo IsAccessModeCacheable() const;

        /** Gets the caching mode of the node. */
        virtual ECachingMode GetCachingMode() const;

        /** Gets the recommended polling time in milliseconds (-1 for none). */
        virtual int64_t GetPollingTime() const;

        /** Gets the short description of the node. */
        virtual GenICam::gcstring GetToolTip() const;

        /** Gets the long description of the node. */
        virtual GenICam::gcstring GetDescription() const;

        /** Gets the name of the node for display. */
        virtual GenICam::gcstring GetDisplayName() const;

        /** Gets the name of the device the node belongs to. */
        virtual GenICam::gcstring GetDeviceName() const;

        /** Fills Children with the nodes linked to the node by LinkType. */
        virtual void GetChildren(NodeList_t& Children, ELinkType LinkType = ctReadingChildren) const;

        /** Fills Parents with the nodes that read the node. */
        virtual void GetParents(NodeList_t& Parents) const;

        /** Registers a callback on the node; the node takes ownership. Returns the handle. */
        virtual CallbackHandleType RegisterCallback(CNodeCallback* pCallback);

        /** Removes a callback registration; false for an unknown handle. */
        virtual bool DeregisterCallback(CallbackHandleType hCallback);

        /** Gets the node map holding the node. */
        virtual INodeMap* GetNodeMap() const;

        /** Gets the event identifier of the node as hexadecimal text (empty for none). */
        virtual GenICam::gcstring GetEventID() const;

        /** True if the value of the node belongs to a streamed configuration. */
        virtual bool IsStreamable() const;

        /** Fills PropertyNames with the names of the properties of the node. */
        virtual void GetPropertyNames(GenICam::gcstring_vector& PropertyNames) const;

        /** Reads the value and attribute texts of a property; false if the node has no such property. */
        virtual bool GetProperty(const GenICam::gcstring& PropertyName, GenICam::gcstring& ValueStr, GenICam::gcstring& AttributeStr);

        /** Restricts the access mode of the node. */
        virtual void ImposeAccessMode(EAccessMode ImposedAccessMode);

        /** Restricts the visibility of the node. */
        virtual void ImposeVisibility(EVisibility ImposedVisibility);

        /** Gets the alias node, or null. */
        virtual INode* GetAlias() const;

        /** Gets the cast alias node, or null. */
        virtual INode* GetCastAlias() const;

        /** Gets the address of the documentation of the feature. */
        virtual GenICam::gcstring GetDocuURL() const;

        /** True if the node should no longer be used. */
        virtual bool IsDeprecated() const;

        /** Gets the principal interface of the node. */
        virtual EInterfaceType GetPrincipalInterfaceType() const;

        /** True if the node is a feature (reachable from the category Root). */
        virtual bool IsFeature() const;

        // True when nullPtr is 0 and the object is bound to no node.
        virtual bool operator==(int nullPtr) const;

        // Opposite of operator==.
        virtual bool operator!=(int nullPtr) const;

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);

        /** Binds the object to the selector pBase (null: to no node). */
        virtual void SetReference(ISelector* pBase);

        /** Rebinds the object to the node of the same name in pNodeMap (to no node if there is none). */
        void SetNodeMap(INodeMap* pNodeMap);

        /** Gets the binding of the object, to share it with other node objects. */
        std::shared_ptr<NodeImpl> GetNodeHandle() const;

        /** Makes the object share the binding pNodeHandle (an empty handle: a binding of its own, to no node). */
        void SetNodeHandle(std::shared_ptr<NodeImpl> pNodeHandle);

      protected:
        /** The bound node; throws when the object is bound to no node. */
        INode* Target() const;
        /** The bound node, or null. */
        INode* TargetOrNull() const;
        /** The node pNode stands for: the node a node object is bound to, else pNode itself. */
        static INode* Resolve(INode* pNode);
        /** Binds to pNode (already resolved), or to no node when pNode is null. */
        void Bind(INode* pNode);

      private:
        Node(const Node&);
        Node& operator=(const Node&);
        std::shared_ptr<NodeImpl> m_pImpl;
    };

    typedef Node CNodeRef;
    typedef Node CSelectorRef;

    /** A reference to a value node: implements IValue by forwarding to the bound node. */
    class ValueNode : virtual public Node, virtual public IValue
    {
      public:
        /** Creates an object bound to no node. */
        ValueNode();

        /** Gets the node itself. */
        virtual INode* GetNode();

        /** Gets the value of the node as text. */
        virtual GenICam::gcstring ToString(bool Verify = false, bool IgnoreCache = false);

        /** Sets the value of the node from text. */
        virtual void FromString(const GenICam::gcstring& ValueStr, bool Verify = true);

        /** True if the cached value of the node is valid. */
        virtual bool IsValueCacheValid() const;

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef ValueNode CValueRef;

    /** A reference to a boolean node. */
    class BooleanNode : virtual public ValueNode, virtual public IBoolean
    {
      public:
        /** Creates an object bound to no node. */
        BooleanNode();

        /** Sets the value of the node. */
        virtual void SetValue(bool Value, bool Verify = true);

        // Sets the value of the node (with verification).
        virtual void operator=(bool Value);

        /** Gets the value of the node. */
        virtual bool GetValue(bool Verify = false, bool IgnoreCache = false) const;

        /** Destroys the object; the bound node is not affected. */
        virtual ~BooleanNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef BooleanNode CBooleanRef;

    /** A reference to a category node. */
    class CategoryNode : virtual public ValueNode, virtual public ICategory
    {
      public:
        /** Creates an object bound to no node. */
        CategoryNode();

        /** Fills Features with the features of the category. */
        virtual void GetFeatures(FeatureList_t& Features) const;

        /** Destroys the object; the bound node is not affected. */
        virtual ~CategoryNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef CategoryNode CCategoryRef;

    /** A reference to a floating-point node. */
    class FloatNode : virtual public ValueNode, virtual public IFloat
    {
      public:
        /** Creates an object bound to no node. */
        FloatNode();

        /** Sets the value of the node. */
        virtual void SetValue(double Value, bool Verify = true);

        // Sets the value of the node (with verification).
        virtual IFloat& operator=(double Value);

        /** Gets the value of the node. */
        virtual double GetValue(bool Verify = false, bool IgnoreCache = false);

        // The value of the node.
        virtual double operator()();

        // The value of the node.
        virtual double operator*();

        /** Gets the smallest allowed value. */
        virtual double GetMin();

        /** Gets the largest allowed value. */
        virtual double GetMax();

        /** True if the valid values are spaced by an increment. */
        virtual bool HasInc();

        /** Gets how the valid values are spaced. */
        virtual EIncMode GetIncMode();

        /** Gets the increment between valid values. */
        virtual double GetInc();

        /** Gets the list of valid values; bounded keeps those between the minimum and the maximum. */
        virtual double_autovector_t GetListOfValidValues(bool bounded = true);

        /** Gets the recommended representation. */
        virtual ERepresentation GetRepresentation();

        /** Gets the physical unit. */
        virtual GenICam::gcstring GetUnit() const;

        /** Gets how the value is written as text. */
        virtual EDisplayNotation GetDisplayNotation() const;

        /** Gets the number of digits when the value is written as text. */
        virtual int64_t GetDisplayPrecision() const;

        /** Raises the minimum. */
        virtual void ImposeMin(double Value);

        /** Lowers the maximum. */
        virtual void ImposeMax(double Value);

        /** Destroys the object; the bound node is not affected. */
        virtual ~FloatNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);

        /** Gets the integer interface of the node's alias, or null. */
        IInteger* GetIntAlias();

        /** Gets the enumeration interface of the node's alias, or null. */
        IEnumeration* GetEnumAlias();
    };

    typedef FloatNode CFloatRef;

    /** A reference to an integer node. */
    class IntegerNode : virtual public ValueNode, virtual public IInteger
    {
      public:
        /** Creates an object bound to no node. */
        IntegerNode();

        /** Sets the value of the node. */
        virtual void SetValue(int64_t Value, bool Verify = true);

        // Sets the value of the node (with verification).
        virtual IInteger& operator=(int64_t Value);

        /** Gets the value of the node. */
        virtual int64_t GetValue(bool Verify = false, bool IgnoreCache = false);

        // The value of the node.
        virtual int64_t operator()();

        // The value of the node.
        virtual int64_t operator*();

        /** Gets the smallest allowed value. */
        virtual int64_t GetMin();

        /** Gets the largest allowed value. */
        virtual int64_t GetMax();

        /** Gets how the valid values are spaced. */
        virtual EIncMode GetIncMode();

        /** Gets the increment between valid values. */
        virtual int64_t GetInc();

        /** Gets the list of valid values; bounded keeps those between the minimum and the maximum. */
        virtual int64_autovector_t GetListOfValidValues(bool bounded = true);

        /** Gets the recommended representation. */
        virtual ERepresentation GetRepresentation();

        /** Gets the physical unit. */
        virtual GenICam::gcstring GetUnit();

        /** Raises the minimum. */
        virtual void ImposeMin(int64_t Value);

        /** Lowers the maximum. */
        virtual void ImposeMax(int64_t Value);

        /** Destroys the object; the bound node is not affected. */
        virtual ~IntegerNode();

        /** Gets the floating-point interface of the node's alias, or null. */
        virtual IFloat* GetFloatAlias();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef IntegerNode CIntegerRef;

    /** A reference to an enumeration node. */
    class EnumNode : virtual public ValueNode, virtual public IEnumeration
    {
      public:
        /** Creates an object bound to no node. */
        EnumNode();

        /** Fills Symbolics with the symbolic names of the available entries. */
        virtual void GetSymbolics(StringList_t& Symbolics);

        /** Fills Entries with all entry nodes. */
        virtual void GetEntries(NodeList_t& Entries);

        // Sets the entry with the given symbolic name (with verification).
        virtual IEnumeration& operator=(const GenICam::gcstring& ValueStr);

        /** Sets the entry with the given integer value. */
        virtual void SetIntValue(int64_t Value, bool Verify = true);

        // The symbolic name of the current entry.
        virtual GenICam::gcstring operator*();

        /** Gets the integer value of the current entry. */
        virtual int64_t GetIntValue(bool Verify = false, bool IgnoreCache = false);

        /** Gets the entry with the symbolic name, or null. */
        virtual IEnumEntry* GetEntryByName(const GenICam::gcstring& Symbolic);

        /** Gets the entry with the integer value, or null. */
        virtual IEnumEntry* GetEntry(const int64_t IntValue);

        /** Gets the current entry, or null. */
        virtual IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false);

        /** Destroys the object; the bound node is not affected. */
        virtual ~EnumNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef EnumNode CEnumerationRef;

    /** A reference to a string node. */
    class StringNode : virtual public ValueNode, virtual public IString
    {
      public:
        /** Creates an object bound to no node. */
        StringNode();

        /** Sets the value of the node. */
        virtual void SetValue(const GenICam::gcstring& Value, bool Verify = true);

        // Sets the value of the node (with verification).
        virtual IString& operator=(const GenICam::gcstring& Value);

        /** Gets the value of the node. */
        virtual GenICam::gcstring GetValue(bool Verify = false, bool IgnoreCache = false);

        // The value of the node.
        virtual GenICam::gcstring operator()();

        // The value of the node.
        virtual GenICam::gcstring operator*();

        /** Gets the largest length of the value. */
        virtual int64_t GetMaxLength();

        /** Destroys the object; the bound node is not affected. */
        virtual ~StringNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef StringNode CStringRef;

    /** A reference to a command node. */
    class CommandNode : virtual public ValueNode, virtual public ICommand
    {
      public:
        /** Creates an object bound to no node. */
        CommandNode();

        /** Executes the command. */
        virtual void Execute(bool Verify = true);

        // Executes the command.
        virtual void operator()();

        /** True once the command has finished. */
        virtual bool IsDone(bool Verify = true);

        /** Destroys the object; the bound node is not affected. */
        virtual ~CommandNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef CommandNode CCommandRef;

    /** A reference to an entry of an enumeration. */
    class EnumEntryNode : virtual public ValueNode, virtual public IEnumEntry
    {
      public:
        /** Creates an object bound to no node. */
        EnumEntryNode();

        /** Gets the integer value of the entry. */
        virtual int64_t GetValue();

        /** Gets the symbolic name of the entry. */
        virtual GenICam::gcstring GetSymbolic() const;

        /** Gets the numeric value of the entry. */
        virtual double GetNumericValue();

        /** True if the enumeration returns to another entry by itself once this one is set. */
        virtual bool IsSelfClearing();

        /** Destroys the object; the bound node is not affected. */
        virtual ~EnumEntryNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef EnumEntryNode CEnumEntryRef;

    /** A reference to a register node. */
    class RegisterNode : virtual public ValueNode, virtual public IRegister
    {
      public:
        /** Creates an object bound to no node. */
        RegisterNode();

        /** Writes Length bytes (at most the register's length) from pBuffer. */
        virtual void Set(const uint8_t* pBuffer, int64_t Length, bool Verify = true);

        /** Reads Length bytes (at most the register's length) into pBuffer. */
        virtual void Get(uint8_t* pBuffer, int64_t Length, bool Verify = false, bool IgnoreCache = false);

        /** Gets the length of the register in bytes. */
        virtual int64_t GetLength();

        /** Gets the address of the register. */
        virtual int64_t GetAddress();

        /** Destroys the object; the bound node is not affected. */
        virtual ~RegisterNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);
    };

    typedef RegisterNode CRegisterRef;

    /** A reference to an integer register: both an integer and a register. */
    class IntRegNode : virtual public IntegerNode, virtual public RegisterNode
    {
      public:
        /** Creates an object bound to no node. */
        IntRegNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);

        /** Destroys the object; the bound node is not affected. */
        virtual ~IntRegNode();
    };

    /** A reference to a floating-point register: both a floating-point node and a register. */
    class FloatRegNode : virtual public FloatNode, virtual public RegisterNode
    {
      public:
        /** Creates an object bound to no node. */
        FloatRegNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);

        /** Destroys the object; the bound node is not affected. */
        virtual ~FloatRegNode();
    };

    /** A reference to a string register: both a string node and a register. */
    class StringRegNode : virtual public StringNode, virtual public RegisterNode
    {
      public:
        /** Creates an object bound to no node. */
        StringRegNode();

        /** Binds the object to the node pBase (null: to no node). */
        virtual void SetReference(INode* pBase);

        /** Destroys the object; the bound node is not affected. */
        virtual ~StringRegNode();
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_NODECLASSES_H
