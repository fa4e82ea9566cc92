//=============================================================================
// Corvantis SDK - GenApi integer interface
//=============================================================================
#ifndef CORVGENAPI_IINTEGER_H
#define CORVGENAPI_IINTEGER_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node with a 64-bit integer value. */
    struct IInteger : virtual public IValue
    {
        // Sets the value; with Verify, checks range, increment and valid values.
        virtual void SetValue(int64_t Value, bool Verify = true) = 0;

        // Sets the value (with verification).
        virtual IInteger& operator=(int64_t Value) = 0;

        // The value; with Verify, checks its range; with IgnoreCache, reads past the caches.
        virtual int64_t GetValue(bool Verify = false, bool IgnoreCache = false) = 0;

        // The value.
        virtual int64_t operator()() = 0;

        // The value.
        virtual int64_t operator*() = 0;

        // Smallest allowed value.
        virtual int64_t GetMin() = 0;

        // Largest allowed value.
        virtual int64_t GetMax() = 0;

        // How the valid values are spaced.
        virtual EIncMode GetIncMode() = 0;

        // Increment between valid values.
        virtual int64_t GetInc() = 0;

        // The valid values of a node with a list of them (empty otherwise); bounded keeps those within Min and Max.
        virtual int64_autovector_t GetListOfValidValues(bool bounded = true) = 0;

        // Recommended representation.
        virtual ERepresentation GetRepresentation() = 0;

        // Physical unit.
        virtual GenICam::gcstring GetUnit() = 0;

        // Raises the minimum.
        virtual void ImposeMin(int64_t Value) = 0;

        // Lowers the maximum.
        virtual void ImposeMax(int64_t Value) = 0;

      protected:
        ~IInteger() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IINTEGER_H
