//=============================================================================
// Corvantis SDK - GenApi node interfaces: IBase, ISelector, IReference,
// IEnumReference, INode and IValue
//=============================================================================
#ifndef CORVGENAPI_INODE_H
#define CORVGENAPI_INODE_H

#include <cstdint>

#include "Container.h"
#include "GCString.h"
#include "GCTypes.h"
#include "NodeCallback.h"
#include "Types.h"

namespace Corvantis
{
namespace GenApi
{
    struct INodeMap;

    /** Base of every node interface. */
    struct IBase
    {
        // The node's access mode.
        virtual EAccessMode GetAccessMode() const = 0;

      protected:
        ~IBase() {}
    };

    /** A node that may select other features. */
    struct ISelector : virtual public IBase
    {
        // True if the node selects other features.
        virtual bool IsSelector() const = 0;

        // Fills the list with the features this node selects.
        virtual void GetSelectedFeatures(FeatureList_t&) const = 0;

        // Fills the list with the features that select this node.
        virtual void GetSelectingFeatures(FeatureList_t&) const = 0;

      protected:
        ~ISelector() {}
    };

    /** A node reference that can be pointed at a node. */
    struct IReference
    {
        // Points the reference at a node.
        virtual void SetReference(IBase* pBase) = 0;

      protected:
        ~IReference() {}
    };

    /** The mapping of a typed enumeration's values to entry names. */
    struct IEnumReference
    {
        // Maps the enumeration value Index to the entry named Name.
        virtual void SetEnumReference(int Index, GenICam::gcstring Name) = 0;

        // Sets the number of enumeration values.
        virtual void SetNumEnums(int NumEnums) = 0;

      protected:
        ~IEnumReference() {}
    };

    /** A node of a node map. */
    struct INode : virtual public ISelector, virtual public IReference
    {
        // The node's name; with FullQualified true, prefixed "Std::" or "Cust::".
        virtual GenICam::gcstring GetName(bool FullQualified = false) const = 0;

        // The node's name space.
        virtual ENameSpace GetNameSpace() const = 0;

        // The recommended visibility.
        virtual EVisibility GetVisibility() const = 0;

        // Marks the node's cached value as invalid.
        virtual void InvalidateNode() = 0;

        // True if the node's value may be cached.
        virtual bool IsCachable() const = 0;

        // Whether the node's access mode may be cached.
        virtual EYesNo IsAccessModeCacheable() const = 0;

        // The caching mode.
        virtual ECachingMode GetCachingMode() const = 0;

        // The recommended polling time in milliseconds (-1 for none).
        virtual int64_t GetPollingTime() const = 0;

        // Short description.
        virtual GenICam::gcstring GetToolTip() const = 0;

        // Long description.
        virtual GenICam::gcstring GetDescription() const = 0;

        // Name for display.
        virtual GenICam::gcstring GetDisplayName() const = 0;

        // Name of the device that the node map belongs to.
        virtual GenICam::gcstring GetDeviceName() const = 0;

        // Fills Children with the nodes linked to this one by LinkType.
        virtual void GetChildren(NodeList_t& Children, ELinkType LinkType = ctReadingChildren) const = 0;

        // Fills Parents with the nodes that read this one.
        virtual void GetParents(NodeList_t& Parents) const = 0;

        // Registers a callback; the node takes ownership. Returns the handle.
        virtual CallbackHandleType RegisterCallback(CNodeCallback* pCallback) = 0;

        // Removes a callback registration; false for an unknown handle.
        virtual bool DeregisterCallback(CallbackHandleType hCallback) = 0;

        // The node map holding the node.
        virtual INodeMap* GetNodeMap() const = 0;

        // The event identifier as hexadecimal text (empty for none).
        virtual GenICam::gcstring GetEventID() const = 0;

        // True if the node's value belongs to a streamed configuration.
        virtual bool IsStreamable() const = 0;

        // Fills the list with the names of the node's properties.
        virtual void GetPropertyNames(GenICam::gcstring_vector&) const = 0;

        // Reads a property's value and attribute texts; false if the node has no such property.
        virtual bool GetProperty(const GenICam::gcstring& PropertyName, GenICam::gcstring& ValueStr, GenICam::gcstring& AttributeStr) = 0;

        // Restricts the access mode.
        virtual void ImposeAccessMode(EAccessMode ImposedAccessMode) = 0;

        // Restricts the visibility.
        virtual void ImposeVisibility(EVisibility ImposedVisibility) = 0;

        // The alias node, or null.
        virtual INode* GetAlias() const = 0;

        // The cast alias node, or null.
        virtual INode* GetCastAlias() const = 0;

        // Address of the feature's documentation.
        virtual GenICam::gcstring GetDocuURL() const = 0;

        // True if the node should no longer be used.
        virtual bool IsDeprecated() const = 0;

        // The node's principal interface.
        virtual EInterfaceType GetPrincipalInterfaceType() const = 0;

        // True if the node is a feature: it can be reached from the Root category.
        virtual bool IsFeature() const = 0;

        // Comparison with a null pointer (nullPtr must be 0): false, a node is never null.
        virtual bool operator==(int nullPtr) const = 0;

        // Opposite of operator==.
        virtual bool operator!=(int nullPtr) const = 0;

      protected:
        ~INode() {}
    };

    /** A node with a value. */
    struct IValue : virtual public INode
    {
        // The node itself.
        virtual INode* GetNode() = 0;

        // The value as text.
        virtual GenICam::gcstring ToString(bool Verify = false, bool IgnoreCache = false) = 0;

        // Sets the value from text.
        virtual void FromString(const GenICam::gcstring& ValueStr, bool Verify = true) = 0;

        // True if the cached value is valid.
        virtual bool IsValueCacheValid() const = 0;

      protected:
        ~IValue() {}
    };

    template <class Function> CallbackHandleType Register(INode* pNode, Function f, ECallbackType CallbackType)
    {
        if (!pNode) ThrowNullCallbackNode();
        CNodeCallback* pCallback = new Function_NodeCallback<Function>(pNode, f, CallbackType);
        try
        {
            return pNode->RegisterCallback(pCallback);
        }
        catch (...)
        {
            pCallback->Destroy();
            throw;
        }
    }
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_INODE_H
