//=============================================================================
// Corvantis SDK - interface handle
//=============================================================================
#ifndef CORVANTIS_INTERFACEPTR_H
#define CORVANTIS_INTERFACEPTR_H

#include <cstddef>

#include "BasePtr.h"

namespace Corvantis
{
    class IInterface;


    /**
     * The interface handle the SDK returns: a reference-counted handle to a IInterface.
     */
    class InterfacePtr : public BasePtr<IInterface>
    {
      public:
        /** Default constructor: an empty handle. */
        InterfacePtr() throw() : BasePtr<IInterface>() {}

        /** Default constructor. */
        InterfacePtr(const int /*nMustBeNull*/) throw() : BasePtr<IInterface>() {}

        // Default constructor.
        InterfacePtr(const long /*nMustBeNull*/) throw() : BasePtr<IInterface>() {}

        // Default constructor.
        InterfacePtr(const std::nullptr_t /*nullPtr*/) throw() : BasePtr<IInterface>() {}

        /** Virtual destructor. */
        virtual ~InterfacePtr() {}
    };
} // namespace Corvantis

#endif // CORVANTIS_INTERFACEPTR_H
