// Feature bags: the streamable features of a node map as (name, value text)
// entries, written back in order, and their text form.
#include "CorvGenApi/FeatureBag.h"

#include <cstdio>
#include <istream>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CorvGenApi/SelectorSet.h"
#include "genapi/Errors.h"
#include "genapi/Parse.h"

namespace Corvantis
{
namespace GenApi
{
    namespace
    {
        typedef std::pair<std::string, std::string> Entry;

        // Only RW counts: a read-only value could not be written back, and a write-only one could
        // not be read for storing.
        bool ReadWrite(INode* node)
        {
            return node->GetAccessMode() == RW;
        }

        // Read-only and write-only nodes pass here. StoreToBag uses this to decide whether to
        // descend into a category, which need not be writable.
        bool Available(INode* node)
        {
            EAccessMode m = node->GetAccessMode();
            return m != NI && m != NA && m != _UndefinedAccesMode;
        }

        // The value text of a feature as the bag stores it; false for a node of a kind the bag does not store.
        bool ValueText(INode* node, std::string& text)
        {
            // The casts are tried in order and the first interface that matches decides the text,
            // so changing their order could change the stored form of a node with several
            // interfaces.
            if (IFloat* f = dynamic_cast<IFloat*>(node))
            {
                // All digits: the display precision would lose part of the value.
                text = Engine::FormatFloat(f->GetValue(), 'g', 17);
                return true;
            }
            if (IInteger* i = dynamic_cast<IInteger*>(node))
            {
                text = std::to_string(i->GetValue());
                return true;
            }
            if (IBoolean* b = dynamic_cast<IBoolean*>(node))
            {
                // LoadFromBag compares this text with the stored one, so both sides have to keep
                // to the same two spellings.
                text = b->GetValue() ? "1" : "0";
                return true;
            }
            if (IString* s = dynamic_cast<IString*>(node))
            {
                text = s->GetValue().c_str();
                return true;
            }
            if (IEnumeration* e = dynamic_cast<IEnumeration*>(node))
            {
                text = e->ToString().c_str();
                return true;
            }
            return false;
        }

        // Tabs separate name from value and line ends separate entries in the text form, so
        // neither may appear raw. The backslash is doubled too; otherwise a value holding a
        // backslash followed by the letter t would be read back as a tab.
        std::string Escape(const std::string& s)
        {
            std::string out;
            for (char c : s)
            {
                switch (c)
                {
                case '\\': out += "\\\\"; break;
                case '\t': out += "\\t"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                default: out += c;
                }
            }
            return out;
        }

        // The inverse of Escape. It returns false for a backslash at the very end or before any
        // letter Escape does not produce; out then holds only the part decoded so far.
        bool Unescape(const std::string& s, std::string& out)
        {
            out.clear();
            for (size_t i = 0; i < s.size(); ++i)
            {
                char c = s[i];
                if (c != '\\')
                {
                    out += c;
                    continue;
                }
                if (++i >= s.size()) return false;
                switch (s[i])
                {
                case '\\': out += '\\'; break;
                case 't': out += '\t'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                default: return false;
                }
            }
            return true;
        }

        // An array rather than a pointer, because operator>> takes the prefix length from sizeof:
        // 9 bytes with the terminator, so 8 characters.
        const char kInfoPrefix[] = "# Info: ";

        // The contents of a bag; the bag's handle points at them.
        struct BagData
        {
            // Mutable so that the output operator can lock a bag it sees only as const. It guards
            // both info and entries.
            mutable std::mutex mutex;
            std::string info;
            std::vector<Entry> entries;
        };

        // The stream operators are free functions and reach the contents through the public
        // handle. The const_cast is needed only because the handle getter is not const.
        BagData* Data(const CFeatureBag& bag) { return static_cast<BagData*>(const_cast<CFeatureBag&>(bag).GetFeatureBagHandle()); }
    } // namespace

    // Adds nothing to BagData. It links the class's own nested type to a type that the free
    // functions of this file can name.
    struct CFeatureBag::BagImpl : BagData
    {
    };

    CFeatureBag::CFeatureBag() : m_pImpl(0) { GC_TRANSLATE(m_pImpl = new BagImpl); }

    CFeatureBag::~CFeatureBag() { delete m_pImpl; }

    // Converted to BagData* before it becomes void*, because Data casts the void* back to exactly
    // that type.
    void* CFeatureBag::GetFeatureBagHandle() { return static_cast<BagData*>(m_pImpl); }

    // The text is copied before the lock is taken and swapped in under it, so the lock covers no
    // allocation; the old text is freed after the lock is released.
    void CFeatureBag::SetInfo(GenICam::gcstring& Info)
    {
        GC_TRANSLATE({
            std::string text = Info.c_str();
            std::lock_guard<std::mutex> guard(m_pImpl->mutex);
            m_pImpl->info.swap(text);
        });
    }

    // Appends one entry and leaves earlier ones of the same name in place, so on loading both are
    // written in turn. Neither access mode nor streamability is tested here, unlike in StoreToBag.
    void CFeatureBag::PersistFeature(IValue& item)
    {
        INode* node = item.GetNode();
        if (!node) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "The feature has no node");
        std::string value;
        // For kinds that ValueText does not know, the node's own text is stored; LoadFromBag uses
        // the same fallback when it reads a value back.
        if (!ValueText(node, value)) value = item.ToString().c_str();
        GC_TRANSLATE({
            Entry e(node->GetName().c_str(), value);
            std::lock_guard<std::mutex> guard(m_pImpl->mutex);
            m_pImpl->entries.push_back(std::move(e));
        });
    }

    // Replaces the entries and keeps the info. The new list is built apart and swapped in at the
    // end, so an exception on the way leaves the bag as it was. Returns the number of entries
    // stored, which includes the selector entries.
    int64_t CFeatureBag::StoreToBag(INodeMap* pNodeMap, const int MaxNumPersistSkriptEntries)
    {
        if (!pNodeMap) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "StoreToBag needs a node map");
        // A negative maximum means no limit: -1 converted to size_t is the largest value it can
        // hold. A maximum of 0 stores nothing.
        const size_t limit = MaxNumPersistSkriptEntries < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(MaxNumPersistSkriptEntries);
        std::vector<Entry> entries;
        GC_TRANSLATE({
            // The features in the order of the category tree below Root (every node
            // when the map has no Root category).
            std::vector<INode*> features;
            std::set<INode*> seen;
            ICategory* root = dynamic_cast<ICategory*>(pNodeMap->GetNode("Root"));
            if (root)
            {
                std::vector<INode*> stack(1, dynamic_cast<INode*>(root));
                // Nodes are marked when pushed, not when visited, so one listed in several
                // categories is taken once and a cycle of categories cannot loop forever.
                seen.insert(stack.back());
                while (!stack.empty())
                {
                    INode* n = stack.back();
                    stack.pop_back();
                    features.push_back(n);
                    ICategory* cat = dynamic_cast<ICategory*>(n);
                    // The children of an unavailable category are not reached through it. The
                    // category itself is already in the list, but the loop below drops categories.
                    if (!cat || !Available(n)) continue;
                    FeatureList_t list;
                    cat->GetFeatures(list);
                    // Pushed in reverse because the stack gives back the last one first: children
                    // A, B, C are pushed as C, B, A and visited as A, B, C.
                    for (size_t i = list.size(); i-- > 0;)
                    {
                        INode* child = dynamic_cast<INode*>(list.at(i));
                        if (child && seen.insert(child).second) stack.push_back(child);
                    }
                }
            }
            else
            {
                NodeList_t nodes;
                pNodeMap->GetNodes(nodes);
                for (size_t i = 0; i < nodes.size(); ++i) features.push_back(nodes.at(i));
            }

            auto add = [&](INode* n) -> bool {
                // False means that the limit is reached and storing must stop. A node without a
                // storable value, or a null node from a failed cast, gives true and is simply
                // passed over.
                if (entries.size() >= limit) return false;
                std::string value;
                if (!ValueText(n, value)) return true;
                entries.push_back(Entry(n->GetName().c_str(), value));
                return true;
            };
            for (INode* f : features)
            {
                if (entries.size() >= limit) break;
                if (!f->IsStreamable() || dynamic_cast<ICategory*>(f) || dynamic_cast<ICommand*>(f)) continue;
                CSelectorSet selectors(f);
                if (selectors.IsEmpty())
                {
                    // The result of add can be ignored, because the limit is tested again at the
                    // top of the loop.
                    if (ReadWrite(f)) add(f);
                    continue;
                }
                // Once per combination of the selectors: the selectors that changed, then
                // the feature; afterwards the selectors' own values again.
                bool more = true;
                // Stepping through the combinations changes selectors in the node map itself, so
                // they have to be put back even when a read fails halfway.
                try
                {
                    for (bool ok = selectors.SetFirst(); ok && more; ok = selectors.SetNext())
                    {
                        // The loop still steps to the next combination: a feature may be writable
                        // under one selector setting and not under another.
                        if (!ReadWrite(f)) continue;
                        FeatureList_t changed;
                        selectors.GetSelectorList(changed, true);
                        for (size_t i = changed.size(); more && i-- > 0;) more = add(dynamic_cast<INode*>(changed.at(i)));
                        if (more) more = add(f);
                    }
                }
                catch (...)
                {
                    selectors.Restore();
                    throw;
                }
                selectors.Restore();
                // Read after Restore, so these entries hold the original settings. For a selector
                // S now at B, with values A and B, the bag gets S=A, the feature, S=B, the feature
                // and finally S=B, and loading leaves S where it was.
                FeatureList_t all;
                selectors.GetSelectorList(all, false);
                for (size_t i = all.size(); more && i-- > 0;) more = add(dynamic_cast<INode*>(all.at(i)));
            }
        });
        // Counted before the swap, after which the local list holds the bag's previous entries.
        int64_t n = static_cast<int64_t>(entries.size());
        std::lock_guard<std::mutex> guard(m_pImpl->mutex);
        m_pImpl->entries.swap(entries);
        return n;
    }

    // Writes the entries in stored order and goes on after a failed one. Returns true only if
    // there were no errors; their messages are appended to pErrorList, if given, without clearing
    // it.
    bool CFeatureBag::LoadFromBag(INodeMap* pNodeMap, bool Verify, GenICam::gcstring_vector* pErrorList)
    {
        if (!pNodeMap) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "LoadFromBag needs a node map");
        std::vector<Entry> entries;
        {
            // The entries are copied so that the lock is not held while nodes are written, which
            // may take long or run callbacks that use this bag.
            std::lock_guard<std::mutex> guard(m_pImpl->mutex);
            GC_TRANSLATE(entries = m_pImpl->entries);
        }
        std::vector<std::string> errors;
        GC_TRANSLATE({
            std::set<std::string> failedSelectors;
            for (const Entry& e : entries)
            {
                const std::string& name = e.first;
                INode* node = pNodeMap->GetNode(name.c_str());
                if (!node)
                {
                    errors.push_back(name + ": the node map has no such node");
                    failedSelectors.insert(name);
                    continue;
                }
                IValue* value = dynamic_cast<IValue*>(node);
                if (!value)
                {
                    errors.push_back(name + ": not a value node");
                    failedSelectors.insert(name);
                    continue;
                }
                // A value stored under a selector setting that could not be made would
                // land in the wrong place: skip it.
                std::string blocked;
                FeatureList_t selecting;
                node->GetSelectingFeatures(selecting);
                for (size_t i = 0; i < selecting.size() && blocked.empty(); ++i)
                {
                    INode* s = dynamic_cast<INode*>(selecting.at(i));
                    if (s && failedSelectors.count(s->GetName().c_str())) blocked = s->GetName().c_str();
                }
                if (!blocked.empty())
                {
                    errors.push_back(name + ": not set, because the selector " + blocked + " could not be set");
                    // A blocked selector counts as failed itself, so the block passes down a
                    // chain: if A fails, B selected by A is skipped, and so is C selected by B.
                    if (node->IsSelector()) failedSelectors.insert(name);
                    continue;
                }
                try
                {
                    value->FromString(e.second.c_str(), Verify);
                    if (Verify && !node->IsSelector())
                    {
                        std::string back;
                        // Uses the same conversion as storing, so equal values give equal text. A
                        // difference is reported as an error, but the value stays written.
                        if (!ValueText(node, back)) back = value->ToString().c_str();
                        if (back != e.second) errors.push_back(name + ": reads back '" + back + "' instead of '" + e.second + "'");
                    }
                    // A selector usually occurs several times, and a later success lifts the
                    // block. If S=A fails, the feature after it is skipped; if S=B then works, the
                    // feature stored under B is set.
                    failedSelectors.erase(name);
                }
                catch (const Corvantis::Exception& x)
                {
                    errors.push_back(name + ": " + x.GetErrorMessage());
                    if (node->IsSelector()) failedSelectors.insert(name);
                }
            }
            if (pErrorList)
                for (const std::string& s : errors) pErrorList->push_back(GenICam::gcstring(s.c_str()));
        });
        return errors.empty();
    }

    // Compares names and value texts in order; the info is not part of the comparison. The same
    // entries in a different order make two bags unequal.
    bool CFeatureBag::operator==(const CFeatureBag& FeatureBag) const
    {
        // Needed as well as quick: comparing a bag with itself would otherwise lock one mutex
        // twice, which std::mutex does not allow.
        if (&FeatureBag == this) return true;
        // Takes both locks without risk of deadlock when another thread compares the same two bags
        // the other way round.
        std::scoped_lock guard(m_pImpl->mutex, FeatureBag.m_pImpl->mutex);
        return m_pImpl->entries == FeatureBag.m_pImpl->entries;
    }

    std::ostream& operator<<(std::ostream& os, const CFeatureBag& FeatureBag)
    {
        std::string text;
        GC_TRANSLATE({
            const BagData* impl = Data(FeatureBag);
            std::lock_guard<std::mutex> guard(impl->mutex);
            text = "# Corvantis feature bag\n";
            text += kInfoPrefix + Escape(impl->info) + "\n";
            for (const Entry& e : impl->entries) text += Escape(e.first) + "\t" + Escape(e.second) + "\n";
        });
        // Written after the lock is released, so a slow stream does not hold up other users of the
        // bag.
        os << text;
        return os;
    }

    // Peeks before reading, so the first line that does not start with # stays in the stream
    // untouched. An empty line also ends the skipping.
    std::istream& EatComments(std::istream& is)
    {
        GC_TRANSLATE({
            while (is.good())
            {
                int c = is.peek();
                if (c != '#') break;
                std::string line;
                std::getline(is, line);
            }
        });
        return is;
    }

    // Reads to the end of the stream and changes the bag only after the whole text has parsed; a
    // bad line throws and leaves the old contents. A text without an info line empties the info.
    std::istream& operator>>(std::istream& is, CFeatureBag& FeatureBag)
    {
        std::string info;
        std::vector<Entry> entries;
        GC_TRANSLATE({
            std::string line;
            int number = 0;
            while (std::getline(is, line))
            {
                ++number;
                // Accepts text with CR LF line ends. No data is lost, since Escape writes a
                // carriage return in a value as backslash and r.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                if (line[0] == '#')
                {
                    if (line.compare(0, sizeof kInfoPrefix - 1, kInfoPrefix) == 0 && !Unescape(line.substr(sizeof kInfoPrefix - 1), info))
                        GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Feature bag line " + std::to_string(number) + ": bad escape in the info");
                    continue;
                }
                // The first tab ends the name. The name must not be empty, but the value may be: a
                // name followed by a tab alone gives an empty value.
                size_t tab = line.find('\t');
                Entry e;
                if (tab == std::string::npos || tab == 0 || !Unescape(line.substr(0, tab), e.first) || !Unescape(line.substr(tab + 1), e.second))
                    GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Feature bag line " + std::to_string(number) + ": expected a name, a tab and a value");
                entries.push_back(std::move(e));
            }
        });
        BagData* impl = Data(FeatureBag);
        // Info and entries change under one lock, so another thread never sees the new info with
        // the old entries.
        std::lock_guard<std::mutex> guard(impl->mutex);
        impl->info.swap(info);
        impl->entries.swap(entries);
        return is;
    }
} // namespace GenApi
} // namespace Corvantis
