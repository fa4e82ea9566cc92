// Selector digits: one integer or enumeration selector stepped through its values.
// Internal to the SDK; the selector set builds its digits with MakeSelectorDigit.
#ifndef CORV_GENAPI_CLASSES_SELECTORDIGITS_H
#define CORV_GENAPI_CLASSES_SELECTORDIGITS_H

#include <memory>

#include "CorvGenApi/SelectorSet.h"

namespace Corvantis
{
namespace GenApi
{
namespace Classes
{
    class SelectorDigit : public ISelectorDigit
    {
      public:
        virtual ~SelectorDigit() {}
        /** Remembers the selector's current value, unless one is remembered already. */
        virtual void Save() = 0;
        /** True if the last step (SetFirst or a ticking SetNext) changed the selector. */
        bool Changed() const { return m_changed; }
        void ClearChanged() { m_changed = false; }
        INode* Selector() const { return m_node; }

      protected:
        explicit SelectorDigit(INode* node) : m_node(node) {}
        INode* m_node;
        bool m_changed = false;
    };

    /** A digit over an integer or enumeration selector; null for any other node. */
    std::unique_ptr<SelectorDigit> MakeSelectorDigit(INode* selector);
} // namespace Classes
} // namespace GenApi
} // namespace Corvantis

#endif
