//=============================================================================
// Corvantis SDK - GenApi floating-point interface
//=============================================================================
#ifndef CORVGENAPI_IFLOAT_H
#define CORVGENAPI_IFLOAT_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** A node with a floating-point value. */
    struct IFloat : virtual public IValue
    {
        // Sets the value; with Verify, checks range, increment and valid values.
        virtual void SetValue(double Value, bool Verify = true) = 0;

        // Sets the value (with verification).
        virtual IFloat& operator=(double Value) = 0;

        // The value; with Verify, checks its range; with IgnoreCache, reads past the caches.
        virtual double GetValue(bool Verify = false, bool IgnoreCache = false) = 0;

        // The value.
        virtual double operator()() = 0;

        // The value.
        virtual double operator*() = 0;

        // Smallest allowed value.
        virtual double GetMin() = 0;

        // Largest allowed value.
        virtual double GetMax() = 0;

        // True if the valid values are spaced by an increment.
        virtual bool HasInc() = 0;

        // How the valid values are spaced.
        virtual EIncMode GetIncMode() = 0;

        // Increment between valid values.
        virtual double GetInc() = 0;

        // The valid values of a node with a list of them (empty otherwise); bounded keeps those within Min and Max.
        virtual double_autovector_t GetListOfValidValues(bool bounded = true) = 0;

        // Recommended representation.
        virtual ERepresentation GetRepresentation() = 0;

        // Physical unit.
        virtual GenICam::gcstring GetUnit() const = 0;

        // How the value is written as text.
        virtual EDisplayNotation GetDisplayNotation() const = 0;

        // Number of digits when written as text.
        virtual int64_t GetDisplayPrecision() const = 0;

        // Raises the minimum.
        virtual void ImposeMin(double Value) = 0;

        // Lowers the maximum.
        virtual void ImposeMax(double Value) = 0;

      protected:
        ~IFloat() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IFLOAT_H
