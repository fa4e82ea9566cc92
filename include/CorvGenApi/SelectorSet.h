//=============================================================================
// Corvantis SDK - selector iteration
//
// A selector digit steps one selector through its values; a selector set steps
// every selector of a feature through all their combinations, like the digits
// of a counter:
//
//     for (bool ok = set.SetFirst(); ok; ok = set.SetNext())
//         ... the feature now shows the value of one combination ...
//     set.Restore();
//
// An integer selector runs from its minimum to its maximum in steps of its
// increment; an enumeration selector runs through its available entries. The
// first selector of the set changes fastest. A feature without selectors gives
// exactly one (empty) combination. Restore writes back the values the
// selectors had when SetFirst was called.
//=============================================================================
#ifndef CORVGENAPI_SELECTORSET_H
#define CORVGENAPI_SELECTORSET_H

#include <memory>

#include "NodeClasses.h"

namespace Corvantis
{
namespace GenApi
{
    // One selector stepped through its values.
    struct ISelectorDigit
    {
        // Remembers the selector's value (until Restore) and sets its first value; false if it has none.
        virtual bool SetFirst() = 0;

        // With Tick, sets the next value (false past the last one); without, writes the current value again.
        virtual bool SetNext(bool Tick = true) = 0;

        // Writes back the value remembered by SetFirst.
        virtual void Restore() = 0;

        // "Name=Value" of the selector.
        virtual GenICam::gcstring ToString() = 0;

        // Appends the selector to SelectorList; with Incremental, only if the last step changed it.
        virtual void GetSelectorList(FeatureList_t& SelectorList, bool Incremental = false) = 0;

      protected:
        ~ISelectorDigit() {}
    };

    // The selectors of a feature, stepped through all their combinations. The
    // set is a node object bound to the feature; rebinding it changes the
    // selectors it steps through.
    class CSelectorSet : virtual public Node
    {
      public:
        // Binds the set to the feature pBase (null: a set without selectors).
        explicit CSelectorSet(IBase* pBase = 0);

        // Sets the first combination; false if a selector has no value.
        /** */
        virtual bool SetFirst();

        // With Tick, sets the next combination (false past the last one); without, writes the current one again.
        /** */
        virtual bool SetNext(bool Tick = true);

        // Writes back the values the selectors had when SetFirst was called.
        /** */
        virtual void Restore();

        // "Name=Value" of every selector, separated by blanks.
        /** */
        virtual GenICam::gcstring ToString();

        // Fills SelectorList with the selectors; with Incremental, only those the last step changed.
        /** */
        virtual void GetSelectorList(FeatureList_t& SelectorList, bool Incremental = false);

        /** True if the feature has no selectors. */
        bool IsEmpty();

        /** Destroys the set; the selectors keep their values. */
        ~CSelectorSet();

      private:
        struct SetImpl;
        void Update();
        std::unique_ptr<SetImpl> m_pSet;
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_SELECTORSET_H
