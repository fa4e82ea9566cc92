// Test controls of the typed enumeration classes (see features_enum_sim.h).
#include "features_enum_sim.h"

#include <mutex>
#include <vector>

#include "features_enum_make.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

namespace CorvSimFeatureEnums
{
    namespace
    {
        // One state is shared by all journal objects and by the test controls below; every access
        // to its fields holds mutex.
        struct JournalState
        {
            std::mutex mutex;
            std::vector<std::string> calls;
            bool failArmed = false;
            int64_t failCode = 0;
            std::string failMessage;
            bool nullEntries = false;
        };

        JournalState& State()
        {
            static JournalState* s = new JournalState; // reached from objects that live until exit
            return *s;
        }

        // Number of Depth guards alive on this thread. It is per thread so that a call running on
        // one thread cannot make a call on another look nested.
        thread_local int t_depth = 0;

        /** Objects made here; never destroyed, as proxies of them may outlive any test. */
        struct Kept
        {
            std::mutex mutex;
            std::vector<std::shared_ptr<void>> objects;
        };

        Kept& KeptObjects()
        {
            static Kept* k = new Kept;
            return *k;
        }

// Each name is emitted with a comma before it, so the list continues the "" at index 0. Real names
// therefore start at index 1, which leaves 0 free to mean "not found" in TypePosition.
#define CORV_SIM_NAME(E) , #E
        const char* const TYPE_NAMES[] = {"" CORV_SIM_FEATURE_ENUMS(CORV_SIM_NAME)};
#undef CORV_SIM_NAME
        static_assert(sizeof(TYPE_NAMES) / sizeof(TYPE_NAMES[0]) == detail::TYPE_COUNT + 1, "one name a type");

        // Indexed by position modulo the number of parts, so entry i has to be the maker
        // instantiated for part i. Reordering the entries would send positions to a maker of
        // another part.
        const detail::PartMaker PART_MAKERS[detail::FEATURE_ENUM_PARTS] = {detail::MakePart0, detail::MakePart1,
                                                                           detail::MakePart2, detail::MakePart3};
    } // namespace

    namespace detail
    {
        // outer is set before the increment, so it is true just for the first guard on the thread.
        // A typed operation that calls another one creates a second guard, which sees a depth of 1
        // and gets false.
        Depth::Depth() : outer(t_depth == 0) { ++t_depth; }
        Depth::~Depth() { --t_depth; }

        // Logs the call if depth is the outermost guard; nested calls return false at once and
        // neither reach the journal nor use up an armed failure. The result tells the caller
        // whether entry reads should give null. The call is logged before the failure is thrown,
        // so a failed call still shows in the journal.
        bool Record(const Depth& depth, const std::string& call)
        {
            if (!depth.outer) return false;
            JournalState& s = State();
            std::unique_lock<std::mutex> guard(s.mutex);
            s.calls.push_back(call);
            if (s.failArmed)
            {
                // Disarmed before the throw, so that one FailNextCall fails exactly one call.
                s.failArmed = false;
                // Code and message are copied while the lock is held, as another thread may arm a
                // new failure as soon as it is released.
                const int64_t code = s.failCode;
                const std::string message = s.failMessage;
                guard.unlock();
                throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, message.c_str(), static_cast<Error>(code));
            }
            return s.nullEntries;
        }

        const char* Flag(bool b) { return b ? "true" : "false"; }

        // The shared_ptr<void> still carries the deleter of the original type, and the reference
        // stored here is never dropped.
        void Keep(std::shared_ptr<void> object)
        {
            Kept& k = KeptObjects();
            std::lock_guard<std::mutex> guard(k.mutex);
            k.objects.push_back(std::move(object));
        }

        // Returns the 1-based index into TYPE_NAMES, or 0 for an unknown name. The comparison is
        // exact, including case.
        size_t TypePosition(const std::string& TypeName)
        {
            for (size_t p = 1; p <= TYPE_COUNT; ++p)
                if (TypeName == TYPE_NAMES[p]) return p;
            return 0;
        }
    } // namespace detail

    void* MakeTypedEnumeration(INodeMap* pNodeMap, const std::string& Name, const std::string& TypeName, bool Named,
                               bool Journal)
    {
        const size_t position = detail::TypePosition(TypeName);
        if (!position) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No feature enumeration is named '" + TypeName + "'.");
        // With four parts, position 6 goes to entry 2. The name passed on is the one in the static
        // table, not TypeName's buffer, so the pointer stays valid after the caller's string is
        // gone.
        return PART_MAKERS[position % detail::FEATURE_ENUM_PARTS](position, pNodeMap, Name, TYPE_NAMES[position], Named,
                                                                  Journal);
    }

    // "TLTypeEnum" becomes "_p_Corvantis__GenApi__IEnumerationTT_Corvantis__TLTypeEnum_t". The
    // name is not checked against the known types.
    std::string MangledTypeName(const std::string& TypeName)
    {
        return "_p_Corvantis__GenApi__IEnumerationTT_Corvantis__" + TypeName + "_t";
    }

    std::string EnumerationTypes()
    {
        size_t n = 0;
        const EnumTables::Table* t = EnumTables::All(n);
        std::string out;
        for (size_t i = 0; i < n; ++i) out += std::string(t[i].type) + "\n";
        return out;
    }

    std::string FeatureOf(const std::string& TypeName)
    {
        const EnumTables::Table* t = EnumTables::Find(TypeName.c_str());
        if (!t) GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "No feature enumeration is named '" + TypeName + "'.");
        return t->feature;
    }

    std::string Journal()
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        std::string out;
        for (const std::string& call : s.calls) out += call + "\n";
        return out;
    }

    void ClearJournal()
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        // Besides the calls, this drops a pending failure and the null mode. failCode and
        // failMessage may stay, since they are read only while failArmed is set.
        s.calls.clear();
        s.failArmed = false;
        s.nullEntries = false;
    }

    void FailNextCall(int64_t Code, const std::string& Message)
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        // A single failure can be pending: arming again before a recorded call replaces the code
        // and message instead of queueing a second failure.
        s.failArmed = true;
        s.failCode = Code;
        s.failMessage = Message;
    }

    void SetNullEntries(bool Null)
    {
        JournalState& s = State();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.nullEntries = Null;
    }
} // namespace CorvSimFeatureEnums
