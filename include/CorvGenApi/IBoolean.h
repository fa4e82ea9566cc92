//=============================================================================
// Corvantis SDK - GenApi boolean interface
//=============================================================================
#ifndef CORVGENAPI_IBOOLEAN_H
#define CORVGENAPI_IBOOLEAN_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node with a boolean value. */
    struct IBoolean : virtual public IValue
    {
        // Sets the value.
        virtual void SetValue(bool Value, bool Verify = true) = 0;

        // Sets the value (with verification).
        virtual void operator=(bool Value) = 0;

        // The value; with IgnoreCache, reads past the caches.
        virtual bool GetValue(bool Verify = false, bool IgnoreCache = false) const = 0;

        // The value (read without verification, through the caches).
        virtual bool operator()() const { return GetValue(false, false); }

      protected:
        ~IBoolean() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IBOOLEAN_H
