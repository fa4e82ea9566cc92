//=============================================================================
// Corvantis SDK - GenApi enumeration interfaces: IEnumEntry, IEnumeration and
// the typed enumeration IEnumerationT
//=============================================================================
#ifndef CORVGENAPI_IENUMERATION_H
#define CORVGENAPI_IENUMERATION_H

#include "INode.h"

namespace Corvantis
{
namespace GenApi
{
    /** An entry of an enumeration. */
    struct IEnumEntry : virtual public IValue
    {
        // The entry's integer value.
        virtual int64_t GetValue() = 0;

        // The entry's symbolic name.
        virtual GenICam::gcstring GetSymbolic() const = 0;

        // The entry's numeric value (its integer value unless the description gives one).
        virtual double GetNumericValue() = 0;

        // True if the enumeration returns to another entry by itself once this one is set.
        virtual bool IsSelfClearing() = 0;

      protected:
        ~IEnumEntry() {}
    };

    /** A node whose value is one of a list of entries. */
    struct IEnumeration : virtual public IValue
    {
        // Fills Symbolics with the symbolic names of the available entries.
        virtual void GetSymbolics(StringList_t& Symbolics) = 0;

        // Fills the list with all entry nodes.
        virtual void GetEntries(NodeList_t&) = 0;

        // Sets the entry with the given symbolic name (with verification).
        virtual IEnumeration& operator=(const GenICam::gcstring& ValueStr) = 0;

        // Sets the entry with the given integer value.
        virtual void SetIntValue(int64_t Value, bool Verify = true) = 0;

        // The symbolic name of the current entry.
        virtual GenICam::gcstring operator*() = 0;

        // The integer value of the current entry.
        virtual int64_t GetIntValue(bool Verify = false, bool IgnoreCache = false) = 0;

        // The entry with that symbolic name, or null.
        virtual IEnumEntry* GetEntryByName(const GenICam::gcstring& Symbolic) = 0;

        // The entry with that integer value, or null.
        virtual IEnumEntry* GetEntry(const int64_t IntValue) = 0;

        // The current entry, or null.
        virtual IEnumEntry* GetCurrentEntry(bool Verify = false, bool IgnoreCache = false) = 0;

      protected:
        ~IEnumeration() {}
    };

    /** An enumeration whose entries map to the values of the C++ enumeration EnumT. */
    template <typename EnumT> struct IEnumerationT : virtual public IEnumeration, virtual public IEnumReference
    {
        // Sets the entry mapped to Value.
        virtual void SetValue(EnumT Value, bool Verify = true) = 0;

        // Sets the entry mapped to Value (with verification).
        virtual IEnumeration& operator=(EnumT Value) = 0;

        // The value mapped to the current entry.
        virtual EnumT GetValue(bool Verify = false, bool IgnoreCache = false) = 0;

        // The value mapped to the current entry.
        virtual EnumT operator()() = 0;

        using IEnumeration::GetEntry;

        // The entry mapped to Value, or null.
        virtual IEnumEntry* GetEntry(const EnumT Value) = 0;

        using IEnumeration::GetCurrentEntry;
        using IEnumeration::operator=;

      protected:
        ~IEnumerationT() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_IENUMERATION_H
