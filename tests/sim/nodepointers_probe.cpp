// Test controls of the node pointers: the probe integer node.
#include "nodepointers_probe.h"

#include <mutex>
#include <sstream>
#include <string>

using namespace Corvantis;
using namespace Corvantis::GenApi;
using Corvantis::GenICam::gcstring;

namespace CorvSimNodePointers
{
    namespace
    {
        // Integer node with scripted answers: the public fields supply what the getters return,
        // and Note adds a line for each call that is journaled. Other methods return constants and
        // leave no line, so a test can't tell from the journal whether they were called. The Probe
        // functions at the end of the file reach the fields and the journal through P().
        class Probe : public IInteger
        {
          public:
            // ---- answers
            int accessMode = RW;
            // Held as int rather than as the enum, so a test can store a number that names no
            // enumerator. The getters cast it back unchecked.
            int visibility = Beginner;
            int interfaceType = intfIInteger;
            int64_t value = 0, min = 0, max = 100;
            bool childrenWithNull = false;
            // Makes GetDescription return bytes that are not valid UTF-8; the other texts stay as
            // they are.
            bool badText = false;

            // ---- journal
            void Note(const std::string& call)
            {
                // m_lock guards m_journal and m_copy; the answer fields are read and written
                // without it.
                std::lock_guard<std::mutex> lock(m_lock);
                m_journal += call + "\n";
            }
            const char* Journal()
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // The caller gets a pointer into m_copy, not m_journal, so later Note or Reset
                // calls leave the text it holds unchanged. The next Journal call overwrites it.
                m_copy = m_journal;
                return m_copy.c_str();
            }
            void Reset()
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_journal.clear();
            }

            // Writes flags as single digits, so GetValue(true, false) is journaled as
            // "GetValue(1,0)".
            static std::string B(bool b) { return b ? "1" : "0"; }

            // ---- IBase, ISelector, IReference
            EAccessMode GetAccessMode() const override
            {
                // Note changes the journal, so const getters must cast const away. This is well
                // defined because NewProbeInteger creates the object as non-const.
                const_cast<Probe*>(this)->Note("GetAccessMode()");
                return static_cast<EAccessMode>(accessMode);
            }
            bool IsSelector() const override { return false; }
            void GetSelectedFeatures(FeatureList_t&) const override {}
            void GetSelectingFeatures(FeatureList_t&) const override {}
            void SetReference(IBase* pBase) override
            {
                // Records just whether a pointer was passed; pBase itself is neither stored nor
                // used.
                Note(std::string("SetReference(") + (pBase ? "node" : "null") + ")");
            }

            // ---- INode
            gcstring GetName(bool FullQualified) const override
            {
                const_cast<Probe*>(this)->Note("GetName(" + B(FullQualified) + ")");
                return FullQualified ? "Cust::Probe" : "Probe";
            }
            ENameSpace GetNameSpace() const override { return Custom; }
            EVisibility GetVisibility() const override { return static_cast<EVisibility>(visibility); }
            void InvalidateNode() override { Note("InvalidateNode()"); }
            bool IsCachable() const override { return true; }
            EYesNo IsAccessModeCacheable() const override { return Yes; }
            ECachingMode GetCachingMode() const override { return WriteThrough; }
            int64_t GetPollingTime() const override { return -1; }
            gcstring GetToolTip() const override { return "probe tip"; }
            gcstring GetDescription() const override
            {
                // 0xff and 0xfe never occur in UTF-8. The space after \xfe also ends the escape,
                // since a hex escape takes in every hex digit that follows it.
                return badText ? gcstring("bad \xff\xfe text") : gcstring("probe description");
            }
            gcstring GetDisplayName() const override { return "Probe"; }
            gcstring GetDeviceName() const override { return "ProbeDevice"; }
            void GetChildren(NodeList_t& Children, ELinkType LinkType) const override
            {
                // The link type is journaled as its number and doesn't affect which children are
                // reported.
                const_cast<Probe*>(this)->Note("GetChildren(" + std::to_string(static_cast<int>(LinkType)) + ")");
                if (childrenWithNull)
                {
                    INode* self = const_cast<Probe*>(this);
                    // Appends to the caller's list without clearing it. With the null in the
                    // middle, code that stops at the first null misses the third entry, and code
                    // that skips nulls sees the same node twice.
                    Children.push_back(self);
                    Children.push_back(0);
                    Children.push_back(self);
                }
            }
            void GetParents(NodeList_t&) const override {}
            CallbackHandleType RegisterCallback(CNodeCallback* pCallback) override
            {
                Note(std::string("RegisterCallback(") + (pCallback ? "callback" : "null") + ")");
                // The handle is the same for every registration, null included. The callback isn't
                // kept, so the probe never fires it.
                return 77;
            }
            bool DeregisterCallback(CallbackHandleType hCallback) override
            {
                Note("DeregisterCallback(" + std::to_string(static_cast<long long>(hCallback)) + ")");
                // True for the one handle RegisterCallback gives out, however often it is passed;
                // any other handle returns false.
                return hCallback == 77;
            }
            // The probe belongs to no node map, so code that walks from a node to its map gets
            // null here.
            INodeMap* GetNodeMap() const override { return 0; }
            gcstring GetEventID() const override { return ""; }
            bool IsStreamable() const override { return false; }
            void GetPropertyNames(GenICam::gcstring_vector&) const override {}
            bool GetProperty(const gcstring& PropertyName, gcstring& ValueStr, gcstring& AttributeStr) override
            {
                Note(std::string("GetProperty(") + PropertyName.c_str() + ")");
                // Every property name succeeds with the same value and attribute, so the journal
                // line is the only trace of which name was asked for.
                ValueStr = "v";
                AttributeStr = "a";
                return true;
            }
            void ImposeAccessMode(EAccessMode ImposedAccessMode) override
            {
                // Journaled only: accessMode keeps its value, and GetAccessMode goes on returning
                // what the test set. ImposeVisibility treats visibility the same way.
                Note("ImposeAccessMode(" + std::to_string(static_cast<int>(ImposedAccessMode)) + ")");
            }
            void ImposeVisibility(EVisibility ImposedVisibility) override
            {
                Note("ImposeVisibility(" + std::to_string(static_cast<int>(ImposedVisibility)) + ")");
            }
            INode* GetAlias() const override { return 0; }
            INode* GetCastAlias() const override { return 0; }
            gcstring GetDocuURL() const override { return ""; }
            bool IsDeprecated() const override { return false; }
            EInterfaceType GetPrincipalInterfaceType() const override
            {
                return static_cast<EInterfaceType>(interfaceType);
            }
            bool IsFeature() const override { return false; }
            bool operator==(int) const override { return false; }
            bool operator!=(int) const override { return true; }

            // ---- IValue
            INode* GetNode() override { return this; }
            gcstring ToString(bool Verify, bool IgnoreCache) override
            {
                Note("ToString(" + B(Verify) + "," + B(IgnoreCache) + ")");
                // Reads the field directly instead of calling GetValue, so one ToString call
                // leaves one journal line.
                return std::to_string(static_cast<long long>(value)).c_str();
            }
            void FromString(const gcstring& ValueStr, bool Verify) override
            {
                // The text is recorded but not parsed; value stays as it was.
                Note(std::string("FromString(") + ValueStr.c_str() + "," + B(Verify) + ")");
            }
            bool IsValueCacheValid() const override { return true; }

            // ---- IInteger
            void SetValue(int64_t Value, bool Verify) override
            {
                Note("SetValue(" + std::to_string(static_cast<long long>(Value)) + "," + B(Verify) + ")");
                // Stored without a check against min and max, whatever Verify says: with the
                // default range 0 to 100, SetValue(150, true) leaves value at 150.
                value = Value;
            }
            IInteger& operator=(int64_t Value) override
            {
                // Goes through SetValue, so assigning 5 is journaled as "SetValue(5,1)", just like
                // a direct call with Verify set.
                SetValue(Value, true);
                return *this;
            }
            int64_t GetValue(bool Verify, bool IgnoreCache) override
            {
                Note("GetValue(" + B(Verify) + "," + B(IgnoreCache) + ")");
                return value;
            }
            // Both operators forward to GetValue, so either one is journaled as "GetValue(0,0)".
            int64_t operator()() override { return GetValue(false, false); }
            int64_t operator*() override { return GetValue(false, false); }
            int64_t GetMin() override { return min; }
            int64_t GetMax() override { return max; }
            EIncMode GetIncMode() override { return fixedIncrement; }
            int64_t GetInc() override { return 1; }
            int64_autovector_t GetListOfValidValues(bool bounded) override
            {
                Note("GetListOfValidValues(" + B(bounded) + ")");
                int64_autovector_t list;
                // Lists the two bounds and nothing between them, whatever bounded is: 0 and 100 by
                // default. When min equals max, the same number appears twice.
                list.push_back(min);
                list.push_back(max);
                return list;
            }
            ERepresentation GetRepresentation() override { return Linear; }
            gcstring GetUnit() override { return "units"; }
            // As with ImposeMax, the limit is recorded but not applied; min and max change only
            // through ProbeSetNumbers.
            void ImposeMin(int64_t Value) override { Note("ImposeMin(" + std::to_string(static_cast<long long>(Value)) + ")"); }
            void ImposeMax(int64_t Value) override { Note("ImposeMax(" + std::to_string(static_cast<long long>(Value)) + ")"); }

          private:
            std::mutex m_lock;
            std::string m_journal, m_copy;
        };

        // Gives null for a null pointer and for an integer node that is not a Probe. The functions
        // below rely on this to do nothing in those cases.
        Probe* P(IInteger* p) { return dynamic_cast<Probe*>(p); }
    } // namespace

    // No function here deletes a probe, so pointers to it stay valid after a test ends.
    IInteger* NewProbeInteger() { return new Probe(); }

    // Returns an empty string both for a node that is not a probe and for a probe with no recorded
    // calls.
    const char* ProbeJournal(IInteger* pProbe) { return P(pProbe) ? P(pProbe)->Journal() : ""; }

    void ProbeReset(IInteger* pProbe)
    {
        // Clears the journal only; the answers set by the test stay in place.
        if (P(pProbe)) P(pProbe)->Reset();
    }

    void ProbeSetAccessMode(IInteger* pProbe, int AccessMode)
    {
        if (P(pProbe)) P(pProbe)->accessMode = AccessMode;
    }

    void ProbeSetVisibility(IInteger* pProbe, int Visibility)
    {
        if (P(pProbe)) P(pProbe)->visibility = Visibility;
    }

    void ProbeSetInterfaceType(IInteger* pProbe, int InterfaceType)
    {
        if (P(pProbe)) P(pProbe)->interfaceType = InterfaceType;
    }

    void ProbeSetNumbers(IInteger* pProbe, int64_t Value, int64_t Min, int64_t Max)
    {
        if (Probe* p = P(pProbe))
        {
            // Writes the fields directly, so no SetValue line appears in the journal. The three
            // numbers are stored as given, even when Min is above Max or Value lies outside them.
            p->value = Value;
            p->min = Min;
            p->max = Max;
        }
    }

    void ProbeSetChildrenWithNull(IInteger* pProbe, bool On)
    {
        if (P(pProbe)) P(pProbe)->childrenWithNull = On;
    }

    void ProbeSetBadText(IInteger* pProbe, bool On)
    {
        if (P(pProbe)) P(pProbe)->badText = On;
    }
} // namespace CorvSimNodePointers
