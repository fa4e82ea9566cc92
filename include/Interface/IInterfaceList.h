//=============================================================================
// Corvantis SDK - interface list interface
//=============================================================================
#ifndef CORVANTIS_IINTERFACELIST_H
#define CORVANTIS_IINTERFACELIST_H

#include "InterfacePtr.h"

namespace Corvantis
{
    /** A list of interface handles. */
    class IInterfaceList
    {
      public:
        virtual ~IInterfaceList(void) {}

        // The interface at that index; throws for an index out of range.
        virtual InterfacePtr operator[](unsigned int index) = 0;

        // Number of interfaces in the list.
        virtual unsigned int GetSize() const = 0;

        // The interface at that index; throws for an index out of range.
        virtual InterfacePtr GetByIndex(unsigned int index) const = 0;

        // Removes every interface from the list.
        virtual void Clear() = 0;

      protected:
        friend struct ListAccess;
        struct InterfaceListData;
        InterfaceListData* m_pInterfaceListData;

        IInterfaceList(void) : m_pInterfaceListData(0) {}
        IInterfaceList(const IInterfaceList&) : m_pInterfaceListData(0) {}
        IInterfaceList& operator=(const IInterfaceList&) { return *this; }
    };
} // namespace Corvantis

#endif // CORVANTIS_IINTERFACELIST_H
