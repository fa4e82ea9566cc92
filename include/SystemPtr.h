//=============================================================================
// Corvantis SDK - system handle
//=============================================================================
#ifndef CORVANTIS_SYSTEMPTR_H
#define CORVANTIS_SYSTEMPTR_H

#include <cstddef>

#include "BasePtr.h"

namespace Corvantis
{
    class ISystem;


    /**
     * The system handle the SDK returns: a reference-counted handle to a ISystem.
     */
    class SystemPtr : public BasePtr<ISystem>
    {
      public:
        /** Default constructor: an empty handle. */
        SystemPtr() throw() : BasePtr<ISystem>() {}

        /** Default constructor. */
        SystemPtr(const int /*nMustBeNull*/) throw() : BasePtr<ISystem>() {}

        // Default constructor.
        SystemPtr(const long /*nMustBeNull*/) throw() : BasePtr<ISystem>() {}

        // Default constructor.
        SystemPtr(const std::nullptr_t /*nullPtr*/) throw() : BasePtr<ISystem>() {}

        /** Virtual destructor. */
        virtual ~SystemPtr() {}
    };
} // namespace Corvantis

#endif // CORVANTIS_SYSTEMPTR_H
