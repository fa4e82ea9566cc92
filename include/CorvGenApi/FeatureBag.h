//=============================================================================
// Corvantis SDK - feature bags: stored feature values of a node map
//
// StoreToBag records the streamable features of a node map (every readable and
// writable integer, floating-point, boolean, string and enumeration feature
// whose description marks it Streamable), each selected feature once per
// combination of its selectors, preceded by the selector values. LoadFromBag
// writes the entries back in order. The stream operators write a bag as text
// and read it back:
//
//     # comment lines start with '#'; "# Info: " lines carry the bag's info
//     <name> TAB <value>
//
// with backslash, tab, line feed and carriage return in names, values and the
// info written as \\, \t, \n and \r. Floating-point values are written with
// all their digits, so a bag reproduces them exactly.
//=============================================================================
#ifndef CORVGENAPI_FEATUREBAG_H
#define CORVGENAPI_FEATUREBAG_H

#include <cstdint>
#include <iosfwd>

#include "GCString.h"
#include "GCTypes.h"
#include "INode.h"
#include "INodeMap.h"

#ifndef CORVANTIS_API
#define CORVANTIS_API
#endif

namespace Corvantis
{
namespace GenApi
{
    // Receives the features of a node map one by one.
    struct IPersistScript
    {
        // Sets information about the node map.
        virtual void SetInfo(GenICam::gcstring& Info) = 0;

        // Stores a feature.
        virtual void PersistFeature(IValue& item) = 0;

      protected:
        ~IPersistScript() {}
    };

    // A container of stored feature values.
    class CFeatureBag : public IPersistScript
    {
      public:
        /** */
        CFeatureBag();

        //! Sets the information about the node map stored with the bag.
        virtual void SetInfo(GenICam::gcstring& Info);

        //! Stores the current value of a feature.
        virtual void PersistFeature(IValue& item);

        /** */
        virtual ~CFeatureBag();

        /**
         * Writes the stored entries into a node map, in the order they were stored.
         *
         * Selectors are set; with Verify, every other feature is read back and compared.
         * Entries whose node is missing, that cannot be set, that read back differently,
         * or that depend on a selector which could not be set, are reported; the others
         * are still written.
         *
         * @param pNodeMap The node map to write into
         * @param Verify Read back and compare every feature that is not a selector
         * @param pErrorList If not null, receives one text per entry that failed
         * @return true if every entry was written (and verified)
         */
        bool LoadFromBag(INodeMap* pNodeMap, bool Verify = true, GenICam::gcstring_vector* pErrorList = NULL);

        /**
         * Replaces the entries with the streamable features of a node map.
         *
         * @param pNodeMap The node map to read
         * @param MaxNumPersistSkriptEntries The largest number of entries to store; -1 for no limit
         * @return The number of entries stored
         */
        int64_t StoreToBag(INodeMap* pNodeMap, const int MaxNumPersistSkriptEntries = -1);

        // True if both bags hold the same entries in the same order.
        bool operator==(const CFeatureBag& FeatureBag) const;

        /** */
        void* GetFeatureBagHandle();

      private:
        CFeatureBag(const CFeatureBag&);
        CFeatureBag& operator=(const CFeatureBag&);
        struct BagImpl;
        BagImpl* m_pImpl;
    };

    // Writes the bag as text.
    std::ostream& operator<<(std::ostream& os, const CFeatureBag& FeatureBag);

    // Replaces the bag's entries and info with those read from the text; throws on a malformed line.
    std::istream& operator>>(std::istream& is, CFeatureBag& FeatureBag);

    //! Skips the lines that begin with the comment character '#'.
    CORVANTIS_API std::istream& EatComments(std::istream& is);
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_FEATUREBAG_H
