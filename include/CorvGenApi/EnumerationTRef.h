//=============================================================================
// Corvantis SDK - typed enumeration node: CEnumerationTRef<EnumT>
//
// A CEnumerationTRef<EnumT> is an enumeration node object (EnumNode) bound to
// an enumeration node of a node map, whose values are typed by the C++
// enumeration EnumT.  Value i of EnumT stands for the entry whose symbolic
// name SetEnumReference(i, Name) gave; SetNumEnums sets how many values
// EnumT has.  An object given no names maps value i to the entry of integer
// value i.
//
// A value that stands for no entry of the node is refused by SetValue
// (GENICAM_ERR_INVALID_ARGUMENT) and gives a null entry from GetEntry; a
// current entry that no value stands for makes GetValue throw
// GENICAM_ERR_RUN_TIME.  Everything else is the bound node's own behaviour.
//=============================================================================
#ifndef CORVGENAPI_ENUMERATIONTREF_H
#define CORVGENAPI_ENUMERATIONTREF_H

#include <memory>

#include "IEnumeration.h"
#include "NodeClasses.h"

namespace Corvantis
{
namespace GenApi
{
    /** The map between the values of a typed enumeration and the entries of its node. */
    class EnumValueMap
    {
      public:
        EnumValueMap();
        ~EnumValueMap();

        /** Sets the number of values; names of values beyond it are dropped. */
        void SetNumEnums(int NumEnums);

        /** Value Index stands for the entry named Name. */
        void SetEnumReference(int Index, const GenICam::gcstring& Name);

        /** The entry of Node that Value stands for, or null. */
        IEnumEntry* Entry(IEnumeration& Node, int Value) const;

        /** Sets Node to the entry that Value stands for. */
        void Set(IEnumeration& Node, int Value, bool Verify) const;

        /** The value that stands for the current entry of Node. */
        int Get(IEnumeration& Node, bool Verify, bool IgnoreCache) const;

      private:
        EnumValueMap(const EnumValueMap&);
        EnumValueMap& operator=(const EnumValueMap&);
        struct Impl;
        std::unique_ptr<Impl> m_pImpl;
    };

    /** An enumeration node object typed by the enumeration EnumT. */
    template <typename EnumT> class CEnumerationTRef : public EnumNode, public IEnumerationT<EnumT>
    {
      public:
        /** Creates an object bound to no node and given no names. */
        CEnumerationTRef() {}

        /** Destroys the object; the bound node is not affected. */
        virtual ~CEnumerationTRef() {}

        // ---- IEnumReference ----
        virtual void SetEnumReference(int Index, GenICam::gcstring Name) { m_map.SetEnumReference(Index, Name); }
        virtual void SetNumEnums(int NumEnums) { m_map.SetNumEnums(NumEnums); }

        // ---- IEnumerationT<EnumT> ----
        virtual void SetValue(EnumT Value, bool Verify = true) { m_map.Set(*this, static_cast<int>(Value), Verify); }

        virtual IEnumeration& operator=(EnumT Value)
        {
            SetValue(Value);
            return *this;
        }

        virtual EnumT GetValue(bool Verify = false, bool IgnoreCache = false)
        {
            return static_cast<EnumT>(m_map.Get(*this, Verify, IgnoreCache));
        }

        virtual EnumT operator()() { return GetValue(); }

        virtual IEnumEntry* GetEntry(const EnumT Value) { return m_map.Entry(*this, static_cast<int>(Value)); }

        using EnumNode::GetEntry;
        using EnumNode::GetCurrentEntry;
        using EnumNode::operator=;
        using EnumNode::SetReference;

      private:
        CEnumerationTRef(const CEnumerationTRef&);
        CEnumerationTRef& operator=(const CEnumerationTRef&);
        EnumValueMap m_map;
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_ENUMERATIONTREF_H
