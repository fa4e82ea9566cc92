//=============================================================================
// Corvantis SDK - GenApi string interface
//=============================================================================
#ifndef CORVGENAPI_ISTRING_H
#define CORVGENAPI_ISTRING_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node with a text value. */
    struct IString : virtual public IValue
    {
        // Sets the value; a text longer than GetMaxLength() is refused.
        virtual void SetValue(const GenICam::gcstring& Value, bool Verify = true) = 0;

        // Sets the value (with verification).
        virtual IString& operator=(const GenICam::gcstring& Value) = 0;

        // The value; with IgnoreCache, reads past the caches.
        virtual GenICam::gcstring GetValue(bool Verify = false, bool IgnoreCache = false) = 0;

        // The value.
        virtual GenICam::gcstring operator()() = 0;

        // The value.
        virtual GenICam::gcstring operator*() = 0;

        // Largest length of the value.
        virtual int64_t GetMaxLength() = 0;

      protected:
        ~IString() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ISTRING_H
