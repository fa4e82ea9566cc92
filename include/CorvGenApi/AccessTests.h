//=============================================================================
// Corvantis SDK - GenApi access tests
//
// Whether a node is implemented, available, readable or writable, asked of an
// access mode, a node or a node pointer. A null node and an empty pointer are
// none of these; the tests never throw for them.
//=============================================================================
#ifndef CORVGENAPI_ACCESSTESTS_H
#define CORVGENAPI_ACCESSTESTS_H

#include "GCString.h"
#include "INode.h"
#include "Pointer.h"
#include "Types.h"

namespace Corvantis
{
namespace GenApi
{
    //-------------------------------------------------------------------------
    // IsAvailable: the mode is neither NI nor NA.
    //-------------------------------------------------------------------------

    inline bool IsAvailable(EAccessMode AccessMode)
    {
        return !(AccessMode == NA || AccessMode == NI);
    }

    inline bool IsAvailable(const IBase* p)
    {
        return (p != 0) && IsAvailable(p->GetAccessMode());
    }

    inline bool IsAvailable(const IBase& r)
    {
        return IsAvailable(r.GetAccessMode());
    }

    /** Checks if a node is Available */
    template <class T, class B> inline bool IsAvailable(const Corvantis::GenApi::CPointer<T, B>& ptr)
    {
        return ptr.IsValid() && IsAvailable(ptr->GetAccessMode());
    }

    //-------------------------------------------------------------------------
    // IsReadable: the mode is RO or RW.
    //-------------------------------------------------------------------------

    inline bool IsReadable(EAccessMode AccessMode)
    {
        return AccessMode == RO || AccessMode == RW;
    }

    inline bool IsReadable(const IBase* p)
    {
        return (p != 0) && IsReadable(p->GetAccessMode());
    }

    inline bool IsReadable(const IBase& r)
    {
        return IsReadable(r.GetAccessMode());
    }

    /** Checks if a node is readable */
    template <class T, class B> inline bool IsReadable(const Corvantis::GenApi::CPointer<T, B>& ptr)
    {
        return ptr.IsValid() && IsReadable(ptr->GetAccessMode());
    }

    //-------------------------------------------------------------------------
    // IsWritable: the mode is WO or RW.
    //-------------------------------------------------------------------------

    inline bool IsWritable(EAccessMode AccessMode)
    {
        return AccessMode == WO || AccessMode == RW;
    }

    inline bool IsWritable(const IBase* p)
    {
        return (p != 0) && IsWritable(p->GetAccessMode());
    }

    inline bool IsWritable(const IBase& r)
    {
        return IsWritable(r.GetAccessMode());
    }

    /** Checks if a node is Writable */
    template <class T, class B> inline bool IsWritable(const Corvantis::GenApi::CPointer<T, B>& ptr)
    {
        return ptr.IsValid() && IsWritable(ptr->GetAccessMode());
    }

    //-------------------------------------------------------------------------
    // IsImplemented: the mode is not NI.
    //-------------------------------------------------------------------------

    inline bool IsImplemented(EAccessMode AccessMode)
    {
        return AccessMode != NI;
    }

    inline bool IsImplemented(const IBase* p)
    {
        return (p != 0) && IsImplemented(p->GetAccessMode());
    }

    inline bool IsImplemented(const IBase& r)
    {
        return IsImplemented(r.GetAccessMode());
    }

    /** Checks if a node is Implemented */
    template <class T, class B> inline bool IsImplemented(const Corvantis::GenApi::CPointer<T, B>& ptr)
    {
        return ptr.IsValid() && IsImplemented(ptr->GetAccessMode());
    }

    /**
     * Returns the name of the main interface as string DEPRICATED, use
     * IBase::GetPrincipalInterfaceType() instead
     */
    inline GenICam::gcstring GetInterfaceName(IBase* pBase)
    {
        // A null pointer, or an object that is not a node, fails in the
        // dereference of the empty node pointer.
        CNodePtr ptrNode(pBase);
        switch (ptrNode->GetPrincipalInterfaceType())
        {
        case intfIValue: return "IValue";
        case intfIBase: return "IBase";
        case intfIInteger: return "IInteger";
        case intfIBoolean: return "IBoolean";
        case intfICommand: return "ICommand";
        case intfIFloat: return "IFloat";
        case intfIString: return "IString";
        case intfIRegister: return "IRegister";
        case intfICategory: return "ICategory";
        case intfIEnumeration: return "IEnumeration";
        case intfIEnumEntry: return "IEnumEntry";
        case intfIPort: return "IPort";
        default: return "IBase";
        }
    }
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ACCESSTESTS_H
