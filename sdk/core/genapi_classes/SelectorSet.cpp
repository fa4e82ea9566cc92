// Selector digits and the selector set: every combination of a feature's selectors,
// stepped like the digits of a counter (digit 0 changes fastest).
#include "CorvGenApi/SelectorSet.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "SelectorDigits.h"
#include "genapi/Engine.h"
#include "genapi/Errors.h"

namespace Corvantis
{
namespace GenApi
{
namespace Classes
{
    namespace
    {
        // Update uses this to decide which selectors become digits; one that cannot be written
        // gets none, because stepping it would fail.
        bool Writable(INode* node)
        {
            EAccessMode m = node->GetAccessMode();
            return m == RW || m == WO;
        }

        // A read-only or write-only entry passes, since just the three modes that mean "not there"
        // are ruled out. EnumDigit::SetFirst filters the entries with it.
        bool Available(INode* node)
        {
            EAccessMode m = node->GetAccessMode();
            return m != NI && m != NA && m != _UndefinedAccesMode;
        }

        // Yields "Name=Value", for example "GainSelector=All". A node without the IValue interface
        // gives "Name=" and nothing after it.
        std::string Text(INode* node)
        {
            std::string s = node->GetName().c_str();
            s += "=";
            if (IValue* v = dynamic_cast<IValue*>(node)) s += v->ToString().c_str();
            return s;
        }

        // Walks from the minimum upwards by the increment. With minimum 0, maximum 5 and increment
        // 2 it visits 0, 2 and 4; at 4 the remaining distance of 1 is less than 2, so the digit is
        // exhausted.
        class IntDigit : public SelectorDigit
        {
          public:
            IntDigit(INode* node, IInteger* value) : SelectorDigit(node), m_int(value) {}

            virtual void Save()
            {
                // SetFirst runs again whenever a higher digit moves. Without this test the stepped
                // value would replace the one Restore has to write back.
                if (m_saved) return;
                m_original = m_int->GetValue();
                m_saved = true;
            }
            virtual bool SetFirst()
            {
                Save();
                // Cleared before the node is touched, so an empty range or an exception leaves a
                // digit that refuses SetNext until SetFirst succeeds.
                m_valid = false;
                int64_t min = m_int->GetMin(), max = m_int->GetMax();
                if (min > max) return false;
                m_current = min;
                m_int->SetValue(m_current);
                m_valid = true;
                m_changed = true;
                return true;
            }
            virtual bool SetNext(bool Tick = true)
            {
                if (!m_valid) return false;
                // Without a tick the digit stays where it is and writes its value again, which
                // puts back a selector that something else has moved.
                if (!Tick)
                {
                    m_int->SetValue(m_current);
                    return true;
                }
                // Read afresh for each step, so a limit that has moved since SetFirst is
                // respected.
                int64_t inc = m_int->GetInc(), max = m_int->GetMax();
                // An increment of zero would repeat the same value for ever, and a negative one
                // would walk away from the maximum.
                if (inc < 1) inc = 1;
                // Comparing the remaining distance avoids forming m_current + inc, which could
                // overflow close to the top of int64_t.
                if (m_current >= max || max - m_current < inc)
                {
                    m_valid = false;
                    return false;
                }
                m_current += inc;
                m_int->SetValue(m_current);
                m_changed = true;
                return true;
            }
            virtual void Restore()
            {
                m_valid = false;
                if (!m_saved) return;
                // Forgetting the value lets the next Save read a new one; a second Restore in a
                // row writes nothing.
                m_saved = false;
                m_int->SetValue(m_original);
            }
            virtual GenICam::gcstring ToString() { return GenICam::gcstring(Text(m_node).c_str()); }
            virtual void GetSelectorList(FeatureList_t& SelectorList, bool Incremental = false)
            {
                if (!Incremental || m_changed) SelectorList.push_back(dynamic_cast<IValue*>(m_node));
            }

          private:
            IInteger* m_int;
            bool m_saved = false, m_valid = false;
            int64_t m_original = 0, m_current = 0;
        };

        // Steps through the entry values collected by the last SetFirst. An entry that becomes
        // available later is not visited until SetFirst runs again.
        class EnumDigit : public SelectorDigit
        {
          public:
            EnumDigit(INode* node, IEnumeration* value) : SelectorDigit(node), m_enum(value) {}

            virtual void Save()
            {
                if (m_saved) return;
                m_original = m_enum->GetIntValue();
                m_saved = true;
            }
            virtual bool SetFirst()
            {
                Save();
                m_valid = false;
                // The list is rebuilt each time, because the available entries can depend on an
                // outer selector that has just moved.
                m_values.clear();
                NodeList_t entries;
                m_enum->GetEntries(entries);
                for (size_t i = 0; i < entries.size(); ++i)
                {
                    INode* e = entries.at(i);
                    IEnumEntry* entry = dynamic_cast<IEnumEntry*>(e);
                    if (entry && Available(e)) m_values.push_back(entry->GetValue());
                }
                if (m_values.empty()) return false;
                m_index = 0;
                m_enum->SetIntValue(m_values[0]);
                m_valid = true;
                m_changed = true;
                return true;
            }
            virtual bool SetNext(bool Tick = true)
            {
                if (!m_valid) return false;
                if (!Tick)
                {
                    m_enum->SetIntValue(m_values[m_index]);
                    return true;
                }
                // With three values and index 2, 3 >= 3 ends the digit. The index stays on the
                // last value, but m_valid now blocks further steps.
                if (m_index + 1 >= m_values.size())
                {
                    m_valid = false;
                    return false;
                }
                ++m_index;
                m_enum->SetIntValue(m_values[m_index]);
                m_changed = true;
                return true;
            }
            virtual void Restore()
            {
                m_valid = false;
                if (!m_saved) return;
                m_saved = false;
                m_enum->SetIntValue(m_original);
            }
            virtual GenICam::gcstring ToString() { return GenICam::gcstring(Text(m_node).c_str()); }
            virtual void GetSelectorList(FeatureList_t& SelectorList, bool Incremental = false)
            {
                if (!Incremental || m_changed) SelectorList.push_back(dynamic_cast<IValue*>(m_node));
            }

          private:
            IEnumeration* m_enum;
            bool m_saved = false, m_valid = false;
            int64_t m_original = 0;
            std::vector<int64_t> m_values;
            size_t m_index = 0;
        };
    } // namespace

    // The enumeration interface is tried first, so a node offering both is stepped through its
    // entries rather than through a numeric range.
    std::unique_ptr<SelectorDigit> MakeSelectorDigit(INode* selector)
    {
        std::unique_ptr<SelectorDigit> digit;
        if (!selector) return digit;
        GC_TRANSLATE({
            if (IEnumeration* e = dynamic_cast<IEnumeration*>(selector))
                digit.reset(new EnumDigit(selector, e));
            else if (IInteger* i = dynamic_cast<IInteger*>(selector))
                digit.reset(new IntDigit(selector, i));
        });
        return digit;
    }
} // namespace Classes

    // ---- CSelectorSet ---------------------------------------------------------------

    struct CSelectorSet::SetImpl
    {
        // Recursive, so that a call back into the set on the same thread, made while a selector is
        // being written, does not deadlock.
        std::recursive_mutex mutex;
        // Kept apart from builtFor because a null target is a valid built state, with no digits.
        bool built = false;
        INode* builtFor = nullptr;
        std::vector<std::unique_ptr<Classes::SelectorDigit>> digits;
    };

    CSelectorSet::CSelectorSet(IBase* pBase)
    {
        GC_TRANSLATE(m_pSet.reset(new SetImpl));
        SetReference(pBase);
    }

    CSelectorSet::~CSelectorSet() {}

    // Callers hold the mutex. The digits are kept until the target changes; a rebuild starts with
    // new digits that have no remembered values.
    void CSelectorSet::Update()
    {
        SetImpl& s = *m_pSet;
        INode* target = TargetOrNull();
        // The digits point into the target's node map: refused once that has ended.
        Engine::CheckNotReleased(target);
        if (s.built && target == s.builtFor) return;
        std::vector<std::unique_ptr<Classes::SelectorDigit>> digits;
        if (target)
        {
            // The feature's selectors first, then the selectors of those selectors.
            std::vector<INode*> seen(1, target), queue;
            // Breadth-first search: if A selects the feature and B selects A, the digits become A,
            // B, so B is outermost and changes slowest.
            auto add = [&](INode* n) {
                FeatureList_t list;
                n->GetSelectingFeatures(list);
                for (size_t i = 0; i < list.size(); ++i)
                    if (INode* sel = dynamic_cast<INode*>(list.at(i))) queue.push_back(sel);
            };
            add(target);
            for (size_t q = 0; q < queue.size(); ++q)
            {
                INode* sel = queue[q];
                // The target itself is in the list from the start, so circular selections end and
                // a selector reached by two paths gives one digit.
                if (std::find(seen.begin(), seen.end(), sel) != seen.end()) continue;
                seen.push_back(sel);
                if (Classes::Writable(sel))
                    if (auto d = Classes::MakeSelectorDigit(sel)) digits.push_back(std::move(d));
                // Runs for a selector without a digit too, so a writable selector behind a
                // read-only one is still found.
                add(sel);
            }
        }
        // Swapped in after the whole search, so an exception on the way leaves the previous digits
        // in place.
        s.digits.swap(digits);
        s.builtFor = target;
        s.built = true;
    }

    bool CSelectorSet::SetFirst()
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        auto& d = m_pSet->digits;
        // Every value is remembered before any selector changes.
        for (auto& digit : d) digit->Save();
        // Outermost first, since an inner selector's range can depend on the outer values. With no
        // digits this returns true: a feature without selectors has one combination.
        for (size_t i = d.size(); i-- > 0;)
            if (!d[i]->SetFirst()) return false;
        return true;
    }

    bool CSelectorSet::SetNext(bool Tick)
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        auto& d = m_pSet->digits;
        // Ends the walk after the single combination that SetFirst reported for an empty set.
        if (d.empty()) return false;
        if (!Tick)
        {
            for (size_t i = d.size(); i-- > 0;)
                if (!d[i]->SetNext(false)) return false;
            for (auto& digit : d) digit->ClearChanged();
            return true;
        }
        // Cleared first, so that an incremental GetSelectorList reports what this step moved and
        // nothing earlier.
        for (auto& digit : d) digit->ClearChanged();
        for (size_t i = 0; i < d.size(); ++i)
        {
            // With two digits of values 0 and 1 and digit 0 at its end, digit 0 fails, digit 1
            // moves from 0 to 1 and digit 0 restarts at 0. If a lower digit has no first value,
            // the loop advances this digit again.
            while (d[i]->SetNext(true))
            {
                bool ok = true;
                for (size_t j = i; ok && j-- > 0;) ok = d[j]->SetFirst();
                if (ok) return true;
            }
        }
        // All digits are exhausted here. The selectors keep their last values until Restore.
        return false;
    }

    void CSelectorSet::Restore()
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        auto& d = m_pSet->digits;
        // Outer selectors first, so that each inner value lands where it was read.
        for (size_t i = d.size(); i-- > 0;) d[i]->Restore();
    }

    GenICam::gcstring CSelectorSet::ToString()
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        std::string text;
        for (auto& digit : m_pSet->digits)
        {
            if (!text.empty()) text += " ";
            text += digit->ToString().c_str();
        }
        return GenICam::gcstring(text.c_str());
    }

    void CSelectorSet::GetSelectorList(FeatureList_t& SelectorList, bool Incremental)
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        // Each digit appends to the list, so earlier contents have to go first.
        SelectorList.clear();
        for (auto& digit : m_pSet->digits) digit->GetSelectorList(SelectorList, Incremental);
    }

    bool CSelectorSet::IsEmpty()
    {
        std::lock_guard<std::recursive_mutex> guard(m_pSet->mutex);
        Update();
        return m_pSet->digits.empty();
    }
} // namespace GenApi
} // namespace Corvantis
