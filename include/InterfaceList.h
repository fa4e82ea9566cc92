//=============================================================================
// Corvantis SDK - interface list
//=============================================================================
#ifndef CORVANTIS_INTERFACELIST_H
#define CORVANTIS_INTERFACELIST_H

#include "Interface/IInterfaceList.h"

namespace Corvantis
{
    /** The list of interfaces the system returns. */
    class InterfaceList : public IInterfaceList
    {
      public:
        /** Default constructor: an empty list. */
        InterfaceList(void);

        /** Virtual destructor. */
        virtual ~InterfaceList(void);

        /** Copy constructor. */
        InterfaceList(const InterfaceList& iface);

        /** Assignment. */
        InterfaceList& operator=(const InterfaceList& iface);

        /** The interface at that index. */
        InterfacePtr operator[](unsigned int index);

        /** Number of interfaces in the list. */
        unsigned int GetSize() const;

        /** The interface at that index. */
        InterfacePtr GetByIndex(unsigned int index) const;

        /** Removes every interface from the list. */
        void Clear();
    };
} // namespace Corvantis

#endif // CORVANTIS_INTERFACELIST_H
