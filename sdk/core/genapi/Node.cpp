// Node base of the engine: common properties, access rules, links, callbacks.
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Engine.h"
#include "Parse.h"

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    namespace
    {
        // Implements what engine nodes have in common: properties, links, access rules,
        // visibility, callbacks and default values. Init stores a node's properties, and Link
        // resolves the names in them to nodes of the map. CallScope holds the map's lock for a
        // call and counts nested calls; when the outermost finishes, it fires the callbacks of
        // changed nodes, first inside the lock and then outside. Access combines flag nodes, the
        // node's own mode and imposed modes. Registration counts its running calls, so that
        // removal can wait for them and Destroy happens once.
        thread_local int t_evalDepth = 0; // on every evaluation

        // Guards evaluation against reference loops the loader did not see.
        struct DepthGuard
        {
            DepthGuard()
            {
                // The 257th nested evaluation on a thread throws. A constructor that throws gets
                // no destructor call, so the count is taken back by hand first.
                if (++t_evalDepth > 256)
                {
                    --t_evalDepth;
                    GC_THROW(GENICAM_ERR_RUN_TIME, "Node references nest too deeply (reference loop)");
                }
            }
            ~DepthGuard() { --t_evalDepth; }
        };

        std::mutex g_handleMutex;
        CallbackHandleType g_nextHandle = 1;
        // The core is held weakly, so an open handle does not keep a map's state alive. Deregister
        // drops an entry whose core has gone.
        std::map<CallbackHandleType, std::pair<std::weak_ptr<Core>, NodeBase*>> g_handles;
        // Exists for its initialiser: the comma expression registers g_handleMutex for forks
        // during static initialisation and yields true.
        [[maybe_unused]] const bool g_handleForkTracked = (TrackMutexForFork(g_handleMutex, kForkLeaf), true);

        bool ParseYesNo(const std::string& s) { return s == "Yes" || s == "yes" || s == "true" || s == "1"; }
    } // namespace

    // ---------------------------------------------------------------- callbacks

    namespace
    {
        // The list of registrations; never destroyed (registrations end during static
        // destruction). Its lock comes before each registration's own.
        struct RegistrationList
        {
            std::mutex lock;
            Registration* first = nullptr;
        };
        RegistrationList& TheRegistrations()
        {
            static auto* list = new RegistrationList;
            return *list;
        }
    } // namespace

    // Joins the list at its head, so that the fork handlers can reach this registration's lock.
    // The destructor takes it out again.
    Registration::Registration()
    {
        RegistrationList& list = TheRegistrations();
        std::lock_guard<std::mutex> g(list.lock);
        m_next = list.first;
        if (m_next) m_next->m_prev = this;
        list.first = this;
    }

    // Takes the list's lock and then each registration's, and keeps them across the fork: no
    // registration can join, leave or change its callers until the parent or child handler has
    // run.
    void Registration::ForkPrepareCallbacks()
    {
        // Nothing is taken, or waited for, under a registration's lock: its holder lets go.
        RegistrationList& list = TheRegistrations();
        list.lock.lock();
        for (Registration* r = list.first; r; r = r->m_next) r->m_mutex.lock();
    }

    void Registration::ForkParentCallbacks()
    {
        RegistrationList& list = TheRegistrations();
        for (Registration* r = list.first; r; r = r->m_next) r->m_mutex.unlock();
        list.lock.unlock();
    }

    // Locks and condition variables are built anew instead of unlocked, because their state may
    // record threads that exist in the parent alone. The list's lock comes last, after the walk
    // that needs the list to stand still.
    void Registration::ForkChildCallbacks()
    {
        // Only the forking thread is here: the calls of every other thread have ended, and
        // the threads that waited for one are gone too.
        const std::thread::id self = std::this_thread::get_id();
        RegistrationList& list = TheRegistrations();
        for (Registration* r = list.first; r; r = r->m_next)
        {
            // Calls of the forking thread itself stay: a fork from inside a callback still returns
            // through Leave, which looks for this entry.
            r->m_callers.erase(std::remove_if(r->m_callers.begin(), r->m_callers.end(),
                                              [&](std::thread::id t) { return t != self; }),
                               r->m_callers.end());
            new (&r->m_cv) std::condition_variable;
            new (&r->m_mutex) std::mutex;
        }
        new (&list.lock) std::mutex;
    }

    // Books a call before the callback runs; false means the registration is dead and must not be
    // called. m_callers gets one entry per call, so a thread that re-enters the callback stands
    // there twice, and Leave removes one at a time.
    bool Registration::Enter()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (m_dead) return false;
        m_callers.push_back(std::this_thread::get_id());
        clockid_t clock;
        if (events::ThisThreadCpuClock(clock)) m_clocks[std::this_thread::get_id()] = clock;
        return true;
    }

    // Ends a call booked by Enter. If Kill came meanwhile and this was the last call, the callback
    // is destroyed here. m_destroyed is set under the lock, so no second thread calls Destroy; the
    // call itself comes after unlocking, because it runs foreign code.
    void Registration::Leave()
    {
        bool destroy = false;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            auto it = std::find(m_callers.begin(), m_callers.end(), std::this_thread::get_id());
            if (it != m_callers.end()) m_callers.erase(it);
            if (m_dead && m_callers.empty() && !m_destroyed) destroy = m_destroyed = true;
        }
        m_cv.notify_all();
        if (destroy && callback) callback->Destroy();
    }

    // Marks the registration dead, so that Enter refuses new calls, and with wait set holds on for
    // calls running on other threads. Destroy is called here if no call is left, otherwise by the
    // last Leave. The result is false when the wait was given up; the callback may then still be
    // running.
    bool Registration::Kill(bool wait)
    {
        bool destroy = false, waited = true;
        {
            std::unique_lock<std::mutex> lk(m_mutex);
            m_dead = true;
            if (wait)
            {
                auto self = std::this_thread::get_id();
                // The caller's own calls do not count: a callback that removes itself is in
                // m_callers, and waiting for it would mean waiting for this very function to
                // return.
                auto othersDone = [&] {
                    return std::all_of(m_callers.begin(), m_callers.end(), [&](std::thread::id t) { return t == self; });
                };
                // no call starts any more: the wait ends when those on their way have, or
                // when none of them got on for a second (ended, worked, or was ready to)
                size_t left = m_callers.size();
                auto since = std::chrono::steady_clock::now();
                events::CallProgress working;
                auto othersCpu = [&] {
                    return working.Others(m_clocks, [&](std::thread::id t) {
                        return std::find(m_callers.begin(), m_callers.end(), t) != m_callers.end();
                    });
                };
                while (!m_cv.wait_for(lk, std::chrono::milliseconds(100), othersDone))
                {
                    const auto now = std::chrono::steady_clock::now();
                    // m_dead stops new entries, so the number can only fall, and a smaller one
                    // means that a call has ended. With two calls, one of them ending after 0.9 s,
                    // the other gets a fresh second.
                    if (m_callers.size() < left)
                    {
                        left = m_callers.size();
                        since = now;
                    }
                    else if (now - std::max(since, working.Seen(othersCpu())) >= std::chrono::seconds(1))
                    {
                        waited = false;
                        break;
                    }
                }
            }
            if (m_callers.empty() && !m_destroyed) destroy = m_destroyed = true;
        }
        if (destroy && callback) callback->Destroy();
        if (!waited)
            Say("the removal of a node callback did not wait any longer for its call on another thread, which made "
                "no progress for a second: the call goes on, and no call comes after it");
        return waited;
    }

    Registration::~Registration()
    {
        {
            RegistrationList& list = TheRegistrations();
            std::lock_guard<std::mutex> g(list.lock);
            if (m_prev)
                m_prev->m_next = m_next;
            else
                list.first = m_next;
            if (m_next) m_next->m_prev = m_prev;
        }
        // A registration dropped without Kill still destroys its callback, and one that was
        // destroyed before is not destroyed twice.
        if (!m_destroyed && callback) callback->Destroy();
    }

    // Enter and Leave must pair up even when the callback throws: an entry left behind would make
    // Kill wait for a call that has ended. The callback runs without the registration's lock, so
    // it may remove itself.
    void Invoke(const std::shared_ptr<Registration>& reg, ECallbackType type)
    {
        if (!reg->Enter()) return;
        try
        {
            (*reg->callback)(type);
        }
        catch (...)
        {
            reg->Leave();
            throw;
        }
        reg->Leave();
    }

    // The counter wraps from 0x7FFFFFFF to 1, so 0 is never handed out. After a wrap, the loop
    // skips handles still in use.
    CallbackHandleType AddHandle(NodeBase* node, const std::shared_ptr<Core>& core)
    {
        std::lock_guard<std::mutex> g(g_handleMutex);
        // Handles stay within 31 bits so that 32-bit callers can hold them.
        CallbackHandleType h;
        do
        {
            h = g_nextHandle;
            g_nextHandle = g_nextHandle >= 0x7FFFFFFF ? 1 : g_nextHandle + 1;
        } while (g_handles.count(h));
        g_handles[h] = std::make_pair(std::weak_ptr<Core>(core), node);
        return h;
    }

    void RemoveHandle(CallbackHandleType h)
    {
        std::lock_guard<std::mutex> g(g_handleMutex);
        g_handles.erase(h);
    }

    // ---------------------------------------------------------------- calls into the interpreter

    namespace
    {
        thread_local int t_interpreterDepth = 0;

        // The callbacks a thread calls inside a node map's lock, innermost first: a call
        // into the interpreter that one of them makes (and none nested in that) marks the map.
        struct CallingOut
        {
            std::atomic<bool>& held;
            // The level at which the callbacks started. With depth 0, an interpreter call from a
            // callback raises the level to 1 and sets held; one nested in it reaches 2 and leaves
            // held alone.
            const int depth = t_interpreterDepth; // of the calls into the interpreter around
            CallingOut* const outer;
            static thread_local CallingOut* t_innermost;
            explicit CallingOut(std::atomic<bool>& record) : held(record), outer(t_innermost) { t_innermost = this; }
            ~CallingOut()
            {
                held.store(false);
                t_innermost = outer;
            }
            CallingOut(const CallingOut&) = delete;
            CallingOut& operator=(const CallingOut&) = delete;
        };
        thread_local CallingOut* CallingOut::t_innermost = nullptr;
    } // namespace

    namespace
    {
        std::atomic<void (*)(const char*)> g_say{nullptr};
    }

    void SetSayHook(void (*say)(const char* line))
    {
        g_say = say;
    }

    void Say(const char* line)
    {
        // Loaded once: if the hook were read again for the call, it could have become null since
        // the test.
        if (void (*say)(const char*) = g_say.load())
            say(line);
        else
            std::fprintf(stderr, "Corvantis: %s\n", line);
    }

    // The level is raised first and then compared, so the test sees the level of the call that
    // begins. The flag belongs to the innermost CallingOut of this thread.
    void BeginInterpreterCall()
    {
        ++t_interpreterDepth;
        CallingOut* out = CallingOut::t_innermost;
        if (out && t_interpreterDepth == out->depth + 1) out->held.store(true);
    }

    // Compares before lowering the level, so the same call that set held clears it. The test on
    // zero keeps an unmatched end from making the level negative.
    void EndInterpreterCall()
    {
        CallingOut* out = CallingOut::t_innermost;
        if (out && t_interpreterDepth == out->depth + 1) out->held.store(false);
        if (t_interpreterDepth > 0) --t_interpreterDepth;
    }

    // ---------------------------------------------------------------- call scope

    CallScope::CallScope(Core* core) : m_core(core)
    {
        // EnterCall comes before the lock and LeaveCall after its release, both in the destructor
        // and on the failing path in Enter.
        EnterCall();
        core->lock->Lock();
        Enter("The node map holding this node has been released");
    }

    CallScope::CallScope(CLock& lock, const std::shared_ptr<Core>& current)
    {
        EnterCall();
        lock.Lock();
        // current is read under the lock. That lock must be the one of the core it names, since
        // Enter and the destructor unlock through m_core.
        m_core = current.get();
        Enter("The node map has been released");
    }

    // Second half of both constructors, run with the lock held. If the map has ended it throws,
    // and as a throwing constructor gets no destructor call, the lock and EnterCall are undone
    // here. Otherwise it counts this call; depth 1 marks the outermost one.
    void CallScope::Enter(const char* released)
    {
        m_locked = true;
        if (!m_core->alive)
        {
            m_core->lock->Unlock();
            m_locked = false;
            LeaveCall();
            GC_THROW(GENICAM_ERR_ACCESS, released);
        }
        ++m_core->depth;
        m_counted = true;
        if (m_core->outsideChanges) CatchUpOutsideChanges(*m_core);
    }

    // After Finish both flags are false and just LeaveCall remains. If an exception skips Finish,
    // the count and the lock are given back here, and the outermost call drops the pending nodes,
    // so a failed call fires no callbacks for them.
    CallScope::~CallScope()
    {
        if (m_counted)
        {
            if (--m_core->depth == 0) m_core->pending.clear();
        }
        if (m_locked) m_core->lock->Unlock();
        LeaveCall();
    }

    // Ends a call that succeeded. A nested call leaves its changed nodes in pending for the
    // outermost one, so callbacks see the state after the whole operation.
    void CallScope::Finish()
    {
        Core& c = *m_core;
        if (c.depth != 1)
        {
            --c.depth;
            m_counted = false;
            c.lock->Unlock();
            m_locked = false;
            return;
        }
        // Outermost call: callbacks of every changed node, inside the lock first.
        std::vector<NodeBase*> fired;
        std::optional<CallingOut> callingOut;
        if (!c.pending.empty() && c.heldIntoInterpreter) callingOut.emplace(*c.heldIntoInterpreter);
        // A callback can change further nodes, which land in pending and form the next batch. If A
        // and B are pending and A's callback changes B and C, B fires twice inside the lock, but
        // fired holds A, B and C once, so their outside callbacks are collected once. depth stays
        // 1 meanwhile, so calls made by a callback count as nested.
        while (!c.pending.empty() && c.alive)
        {
            std::vector<NodeBase*> batch;
            batch.swap(c.pending);
            for (NodeBase* n : batch)
            {
                if (!c.alive) break; // a callback ended the map: its nodes are gone
                if (std::find(fired.begin(), fired.end(), n) == fired.end()) fired.push_back(n);
                n->FireCallbacks(cbPostInsideLock);
            }
        }
        callingOut.reset();
        // The registrations are gathered by shared pointer while the lock is held, so the calls
        // below need neither the nodes nor the map. One that is killed in between is refused by
        // Enter.
        std::vector<std::shared_ptr<Registration>> regs;
        if (c.alive)
            for (NodeBase* n : fired) n->CollectRegistrations(regs);
        c.pending.clear();
        --c.depth;
        m_counted = false;
        c.lock->Unlock();
        m_locked = false;
        // From here on m_core is not touched: a callback may release the map, and with both flags
        // false the destructor leaves the core alone too.
        for (auto& r : regs) Invoke(r, cbPostOutsideLock);
    }

    // Intersects two access modes. NI beats NA, NA beats the rest, RO with WO leaves nothing and
    // gives NA, and RW changes nothing. The order of the tests matters: once RO with WO is dealt
    // with, WO can meet just WO or RW. An undefined mode would act like RW, so Access leaves it
    // out beforehand.
    EAccessMode CombineAccess(EAccessMode a, EAccessMode b)
    {
        if (a == NI || b == NI) return NI;
        if (a == NA || b == NA) return NA;
        if ((a == RO && b == WO) || (a == WO && b == RO)) return NA;
        if (a == WO || b == WO) return WO;
        if (a == RO || b == RO) return RO;
        return RW;
    }

    // ---------------------------------------------------------------- node base

    NodeBase::NodeBase() {}

    NodeBase::~NodeBase() {}

    void NodeBase::Init(const std::shared_ptr<Core>& core, const std::string& name, const std::string& kind, int line,
                        std::vector<RawProp> props)
    {
        m_core = core;
        m_name = name;
        m_kind = kind;
        m_line = line;
        m_props = std::make_shared<const std::vector<RawProp>>(std::move(props));
    }

    // Shares the list with its other holders instead of copying it. A null list becomes an empty
    // one, so Prop and AllProps can dereference m_props after either Init.
    void NodeBase::Init(const std::shared_ptr<Core>& core, const std::string& name, const std::string& kind, int line,
                        std::shared_ptr<const std::vector<RawProp>> props)
    {
        m_core = core;
        m_name = name;
        m_kind = kind;
        m_line = line;
        m_props = props ? std::move(props) : std::make_shared<const std::vector<RawProp>>();
    }

    namespace
    {
        std::atomic<FailureObserver> g_failureObserver{nullptr};
    }

    void SetFailureObserver(FailureObserver observer) { g_failureObserver = observer; }

    // The observer hears of the failure before the throw, so it also learns of failures that a
    // caller catches, as Access does with its flag nodes.
    [[noreturn]] void NodeBase::Fail(Error code, const std::string& msg) const
    {
        if (FailureObserver observer = g_failureObserver.load())
            observer(m_core ? m_core->map : nullptr, m_name, code, msg);
        GC_THROW(code, "Node '" + m_name + "': " + msg);
    }

    // For errors in the description itself: these name the XML line and are not passed to the
    // observer.
    [[noreturn]] void NodeBase::FailAt(int line, const std::string& msg) const
    {
        GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "XML line " + std::to_string(line) + ": node '" + m_name + "': " + msg);
    }

    // Returns the first property of that name, or null. The first characters are compared as a
    // quick way out; an empty string has its terminator at index 0, so the test is defined for it
    // too.
    const RawProp* NodeBase::Prop(const char* name) const
    {
        for (const auto& p : *m_props)
            if (p.name[0] == name[0] && p.name == name) return &p; // (most names differ at once)
        return nullptr;
    }

    std::vector<const RawProp*> NodeBase::AllProps(const char* name) const
    {
        std::vector<const RawProp*> r;
        for (const auto& p : *m_props)
            if (p.name[0] == name[0] && p.name == name) r.push_back(&p);
        return r;
    }

    std::string NodeBase::Text(const char* name, const std::string& def) const
    {
        const RawProp* p = Prop(name);
        return p ? p->value : def;
    }

    // Find must already know the target, so this belongs in Link and not in Init. An unknown name
    // throws with the line of the property that holds it.
    NodeBase* NodeBase::Ref(const RawProp& p) const
    {
        NodeBase* n = m_core->map->Find(p.value);
        if (!n) FailAt(p.line, "<" + p.name + "> refers to the unknown node '" + p.value + "'");
        return n;
    }

    NodeBase* NodeBase::OptRef(const char* name) const
    {
        const RawProp* p = Prop(name);
        return p ? Ref(*p) : nullptr;
    }

    namespace
    {
        // Reads a decimal or 0x number with an optional sign. "010" is ten, as base 10 is given
        // outright, and "-0x10" is -16. Reading unsigned admits full 64-bit masks:
        // 0xFFFFFFFFFFFFFFFF becomes -1. Trailing characters and values over 64 bits return false
        // and leave out untouched.
        bool ParseI64(const std::string& s, int64_t& out)
        {
            if (s.empty()) return false;
            const char* b = s.c_str();
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE
            // would spoil the test below.
            errno = 0;
            bool neg = (*b == '-');
            const char* digits = (neg || *b == '+') ? b + 1 : b;
            unsigned long long v;
            if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
                v = std::strtoull(digits + 2, &end, 16);
            else
                v = std::strtoull(digits, &end, 10);
            if (end == digits || *end != '\0' || errno == ERANGE) return false;
            out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
            return true;
        }

        bool ParseF64(const std::string& s, double& out)
        {
            if (s.empty()) return false;
            char* end = nullptr;
            out = StrToDouble(s.c_str(), &end);
            return end && *end == '\0';
        }
    } // namespace

    int64_t ParseIntText(const std::string& s, bool& ok)
    {
        int64_t v = 0;
        ok = ParseI64(s, v);
        return v;
    }

    double ParseFloatText(const std::string& s, bool& ok)
    {
        double v = 0;
        ok = ParseF64(s, v);
        return v;
    }

    // Fills out from a constant, from a reference, or from both; a null name skips that source.
    // The constant is stored in both forms: an integer 5 gives i = 5 and d = 5.0. If a node is set
    // as well, GetNumI and GetNumF prefer it.
    void NodeBase::ReadNumProp(NumProp& out, const char* constName, const char* ptrName, bool isFloat) const
    {
        if (const RawProp* p = constName ? Prop(constName) : nullptr)
        {
            out.present = true;
            bool ok = isFloat ? ParseF64(p->value, out.d) : ParseI64(p->value, out.i);
            if (!ok) FailAt(p->line, "<" + p->name + "> is not a number: '" + p->value + "'");
            if (isFloat)
                out.i = SaturateToInt64(out.d);
            else
                out.d = static_cast<double>(out.i);
        }
        if (const RawProp* p = ptrName ? Prop(ptrName) : nullptr)
        {
            out.present = true;
            out.node = Ref(*p);
        }
    }

    // Asks the node at every call instead of keeping its value, so the number follows the node as
    // it changes.
    int64_t NodeBase::GetNumI(const NumProp& p) const { return p.node ? p.node->EvalInt(false, false) : p.i; }

    double NodeBase::GetNumF(const NumProp& p) const { return p.node ? p.node->EvalFloat(false, false) : p.d; }

    // Turns property texts into pointers and modes, for which the nodes referred to must be in the
    // map already. Unknown nodes, visibilities, access modes and caching modes throw with their
    // line instead of passing for a default; a NameSpace other than Standard counts as Custom.
    void NodeBase::Link()
    {
        std::string ns = Text("NameSpace", "Custom");
        m_nameSpace = ns == "Standard" ? Standard : Custom;
        // The default matches the first test, so the last branch is reached just when the property
        // exists, and Prop returns no null there.
        std::string vis = Text("Visibility", "Beginner");
        if (vis == "Beginner") m_visibility = Beginner;
        else if (vis == "Expert") m_visibility = Expert;
        else if (vis == "Guru") m_visibility = Guru;
        else if (vis == "Invisible") m_visibility = Invisible;
        else FailAt(Prop("Visibility")->line, "unknown visibility '" + vis + "'");
        if (const RawProp* p = Prop("ImposedAccessMode"))
        {
            const std::string& v = p->value;
            // _UndefinedAccesMode marks text that matched nothing. It has to be refused here,
            // because Access takes the same value to mean that no mode is imposed.
            m_xmlImposedAccess = v == "RO" ? RO : v == "WO" ? WO : v == "RW" ? RW : v == "NA" ? NA : v == "NI" ? NI : _UndefinedAccesMode;
            if (m_xmlImposedAccess == _UndefinedAccesMode) FailAt(p->line, "unknown access mode '" + v + "'");
        }
        m_pIsImplemented = OptRef("pIsImplemented");
        m_pIsAvailable = OptRef("pIsAvailable");
        m_pIsLocked = OptRef("pIsLocked");
        m_pAlias = OptRef("pAlias");
        m_pCastAlias = OptRef("pCastAlias");
        if (const RawProp* p = Prop("PollingTime"))
        {
            if (!ParseI64(p->value, m_pollingTime)) FailAt(p->line, "<PollingTime> is not a number");
        }
        if (const RawProp* p = Prop("Cachable"))
        {
            m_hasCachable = true;
            const std::string& v = p->value;
            m_cachable = v == "NoCache" ? NoCache : v == "WriteThrough" ? WriteThrough : v == "WriteAround" ? WriteAround : _UndefinedCachingMode;
            if (m_cachable == _UndefinedCachingMode) FailAt(p->line, "unknown caching mode '" + v + "'");
        }
        for (const RawProp* p : AllProps("pSelected")) m_selected.push_back(Ref(*p));
        for (const RawProp* p : AllProps("pInvalidator")) m_invalidators.push_back(Ref(*p));
    }

    // ---- access

    EAccessMode NodeBase::BaseAccess() { return RO; }

    // Works from the strongest reason down. Not implemented gives NI; an unreadable implemented
    // flag, or an available flag that is zero or unreadable, gives NA. A lock takes away writing,
    // so RW becomes RO and WO becomes NA. Imposed modes can narrow the result but not widen it:
    // RW, locked, with WO imposed ends as RO with WO, which is NA.
    EAccessMode NodeBase::Access()
    {
        DepthGuard guard;
        // Gives 1, 0, or -1 for unreadable. The exception stops here, so asking for the mode gives
        // an answer even when a flag fails.
        auto flag = [](NodeBase* n) {
            try
            {
                return n->EvalInt(false, false) != 0 ? 1 : 0;
            }
            catch (const Corvantis::Exception&)
            {
                return -1;
            }
        };
        if (m_pIsImplemented)
        {
            int f = flag(m_pIsImplemented);
            if (f == 0) return NI;
            if (f < 0) return NA;
        }
        if (m_pIsAvailable && flag(m_pIsAvailable) != 1) return NA;
        EAccessMode m = BaseAccess();
        if (m == NI || m == NA) return m;
        // An unreadable lock (-1) counts as locked, since it cannot be shown that writing is
        // allowed.
        if (m_pIsLocked && flag(m_pIsLocked) != 0)
        {
            if (m == RW) m = RO;
            else if (m == WO) m = NA;
        }
        if (m_xmlImposedAccess != _UndefinedAccesMode) m = CombineAccess(m, m_xmlImposedAccess);
        if (m_imposedAccess != _UndefinedAccesMode) m = CombineAccess(m, m_imposedAccess);
        return m;
    }

    namespace
    {
        /** Why a node refuses a read or a write, and what lifts the refusal. */
        std::string AccessRefusal(NodeBase* self, bool writing, EAccessMode m, EAccessMode base, NodeBase* implemented, NodeBase* available,
                                  NodeBase* locked)
        {
            // 1 set, 0 clear, -1 unreadable (as Access counts them)
            auto flag = [](NodeBase* n) {
                try
                {
                    return n->EvalInt(false, false) != 0 ? 1 : 0;
                }
                catch (const Corvantis::Exception&)
                {
                    return -1;
                }
            };
            auto quoted = [](NodeBase* n) { return "'" + n->Name() + "'"; };
            // A node the description hides from users is the device's own business: naming it
            // tells a user nothing to act on.
            auto hidden = [](NodeBase* n) {
                try
                {
                    return n->GetVisibility() == Invisible;
                }
                catch (const Corvantis::Exception&)
                {
                    return true;
                }
            };
            // The features a user can change that a hidden flag is computed from, with their
            // values now: "'UserSetSelector' is 'Default'". The walk goes down the flag's reading
            // children through hidden nodes; a visible writable node ends it, and a hidden one
            // that a visible writable feature keeps its value in stands for that feature.
            // A feature read here may be refused in turn; its refusal names no other feature,
            // so features that make each other unavailable do not send this round for ever.
            static thread_local bool t_naming = false;
            auto behind = [&](NodeBase* hiddenFlag) -> std::string {
                if (t_naming) return std::string();
                struct Naming
                {
                    Naming() { t_naming = true; }
                    ~Naming() { t_naming = false; }
                } naming;
                std::vector<NodeBase*> found;
                auto userChangeable = [&](NodeBase* n) {
                    // The refusing node is left out, as naming it would tell the user nothing new.
                    // Hidden features are left out too, since a user cannot see them.
                    if (n == self || hidden(n)) return false;
                    try
                    {
                        // by its nature, before locking: a feature locked now is still the one to change
                        EAccessMode a = n->BaseAccess();
                        return (a == RW || a == WO) && n->Access() != NI;
                    }
                    catch (const Corvantis::Exception&)
                    {
                        return false;
                    }
                };
                auto add = [&](NodeBase* n) {
                    if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
                };
                std::vector<NodeBase*> todo{hiddenFlag};
                std::set<NodeBase*> seen{hiddenFlag, self};
                while (!todo.empty())
                {
                    NodeBase* n = todo.back();
                    todo.pop_back();
                    if (n != hiddenFlag)
                        for (NodeBase* p : n->m_parents)
                        {
                            std::vector<NodeBase*> stores;
                            p->WritingChildren(stores);
                            if (std::find(stores.begin(), stores.end(), n) != stores.end() && userChangeable(p)) add(p);
                        }
                    std::vector<NodeBase*> kids;
                    n->ReadingChildren(kids);
                    for (NodeBase* k : kids)
                    {
                        // insert reports whether k is new, so loops and shared children are not
                        // walked twice.
                        if (!seen.insert(k).second) continue;
                        if (userChangeable(k))
                            add(k);
                        else
                            todo.push_back(k);
                    }
                }
                std::string out;
                for (NodeBase* f : found)
                {
                    std::string value;
                    try
                    {
                        value = f->ValueText(false, false);
                    }
                    catch (const Corvantis::Exception&)
                    {
                        continue;
                    }
                    out += (out.empty() ? "" : " and ") + quoted(f) + " is '" + value + "'";
                }
                return out;
            };
            // The branches test the flags in the same order as Access, so the first flag that
            // refuses is the one named.
            std::string text = std::string(writing ? "not writable" : "not readable") + " (access mode " + std::to_string(static_cast<int>(m)) + "): ";
            if (implemented && flag(implemented) != 1)
            {
                if (hidden(implemented)) return text + "this camera model does not implement it";
                return text + "not implemented, as " + quoted(implemented) + (flag(implemented) ? " cannot be read" : " is false");
            }
            if (available && flag(available) != 1)
            {
                if (hidden(available))
                {
                    std::string why = behind(available);
                    return text + (why.empty() ? std::string("not available in the camera's current state") : "not available while " + why);
                }
                return text + "not available now, as " + quoted(available) + (flag(available) ? " cannot be read" : " is false");
            }
            // Reading a write-only feature stays refused whatever unlocks it.
            if (!writing && base == WO) return text + "the feature is write-only";
            // Judged by base and not by m, which the lock has already narrowed: a locked RW node
            // arrives here with m as RO. Reads skip this branch, because a lock takes away
            // writing.
            if (writing && (base == RW || base == WO) && locked && flag(locked) != 0)
            {
                if (hidden(locked))
                {
                    std::string why = behind(locked);
                    return text + (why.empty() ? std::string("locked in the camera's current state") : "locked while " + why);
                }
                return text + "locked while " + quoted(locked) +
                       " is set, as it is while the camera acquires; end the acquisition (AcquisitionStop, EndAcquisition) to change it";
            }
            if (m == NI) return text + "not implemented";
            if (m == NA) return text + "not available now";
            return text + (writing ? "the feature is read-only" : "the feature is write-only");
        }
    } // namespace

    // Must come before a value is read, as in ToString. RO and RW pass. The explanation evaluates
    // the flags again, so it is built only on refusal.
    void NodeBase::CheckReadable()
    {
        EAccessMode m = Access();
        if (m != RO && m != RW) Fail(GENICAM_ERR_ACCESS, AccessRefusal(this, false, m, BaseAccess(), m_pIsImplemented, m_pIsAvailable, m_pIsLocked));
    }

    void NodeBase::CheckWritable()
    {
        EAccessMode m = Access();
        if (m != WO && m != RW) Fail(GENICAM_ERR_ACCESS, AccessRefusal(this, true, m, BaseAccess(), m_pIsImplemented, m_pIsAvailable, m_pIsLocked));
    }

    EAccessMode NodeBase::GetAccessMode() const
    {
        NodeBase* self = const_cast<NodeBase*>(this);
        return Locked([&] { return self->Access(); });
    }

    // ---- selectors

    bool NodeBase::IsSelector() const
    {
        return Locked([&] { return !m_selected.empty(); });
    }

    void NodeBase::GetSelectedFeatures(FeatureList_t& list) const
    {
        Locked([&] {
            list.clear();
            for (NodeBase* n : m_selected) list.push_back(n);
        });
    }

    void NodeBase::GetSelectingFeatures(FeatureList_t& list) const
    {
        Locked([&] {
            list.clear();
            for (NodeBase* n : m_selecting) list.push_back(n);
        });
    }

    void NodeBase::SetReference(IBase* pBase)
    {
        // A node of a node map refers to no other node: a null reference leaves it as it is.
        Locked([&] {
            if (pBase) Fail(GENICAM_ERR_LOGICAL, "a node of a node map cannot be pointed at another node");
        });
    }

    // ---- descriptive data

    gcstring NodeBase::GetName(bool FullQualified) const
    {
        return Locked([&] {
            // Gain in the custom namespace gives "Cust::Gain" when fully qualified and "Gain"
            // otherwise.
            std::string n = FullQualified ? (m_nameSpace == Standard ? "Std::" : "Cust::") + m_name : m_name;
            return gcstring(n.c_str());
        });
    }

    ENameSpace NodeBase::GetNameSpace() const
    {
        return Locked([&] { return m_nameSpace; });
    }

    EVisibility NodeBase::GetVisibility() const
    {
        return Locked([&] {
            // An imposed visibility can hide a node further but not reveal it. The enumerators
            // rise from Beginner to Invisible, so Guru imposed on Expert gives Guru, while
            // Beginner imposed on Expert leaves Expert.
            if (m_imposedVisibility != _UndefinedVisibility && m_imposedVisibility > m_visibility) return m_imposedVisibility;
            return m_visibility;
        });
    }

    void NodeBase::InvalidateNode()
    {
        Locked([&] { m_core->map->Propagate(this, false); });
    }

    bool NodeBase::IsCachable() const
    {
        return GetCachingMode() != NoCache;
    }

    EYesNo NodeBase::IsAccessModeCacheable() const
    {
        // The mode follows the flag nodes, so a single one of them is enough to forbid keeping it.
        return Locked([&] { return (m_pIsAvailable || m_pIsImplemented || m_pIsLocked) ? No : Yes; });
    }

    ECachingMode NodeBase::GetCachingMode() const
    {
        // An explicit Cachable wins. Without it, a node with a PollingTime of 500 is NoCache, and
        // one without polling is WriteThrough.
        return Locked([&] { return m_hasCachable ? m_cachable : (m_pollingTime > 0 ? NoCache : WriteThrough); });
    }

    int64_t NodeBase::GetPollingTime() const
    {
        return Locked([&] { return m_pollingTime; });
    }

    gcstring NodeBase::GetToolTip() const
    {
        return Locked([&] { return gcstring(Text("ToolTip").c_str()); });
    }

    gcstring NodeBase::GetDescription() const
    {
        // Falls back on ToolTip when there is no Description property; an empty Description is
        // returned as it is.
        return Locked([&] { return gcstring(Text("Description", Text("ToolTip")).c_str()); });
    }

    gcstring NodeBase::GetDisplayName() const
    {
        return Locked([&] { return gcstring(Text("DisplayName", m_name).c_str()); });
    }

    gcstring NodeBase::GetDeviceName() const
    {
        return Locked([&] { return m_core->map->GetDeviceName(); });
    }

    // The base knows the three flag nodes. CacheValidInternal, the terminal walk in GetChildren
    // and the search in AccessRefusal depend on this list to find what a node reads.
    void NodeBase::ReadingChildren(std::vector<NodeBase*>& out) const
    {
        for (NodeBase* n : {m_pIsImplemented, m_pIsAvailable, m_pIsLocked})
            if (n) out.push_back(n);
    }

    void NodeBase::WritingChildren(std::vector<NodeBase*>&) const {}

    void NodeBase::GetChildren(NodeList_t& Children, ELinkType LinkType) const
    {
        Locked([&] {
            Children.clear();
            std::vector<NodeBase*> out;
            switch (LinkType)
            {
            case ctParentNodes: out = m_parents; break;
            case ctReadingChildren: ReadingChildren(out); break;
            case ctWritingChildren: WritingChildren(out); break;
            case ctInvalidatingChildren: out = m_invalidators; break;
            case ctDependingNodes:
            case ctTerminalNodes:
            {
                // Walk the graph: dependents upwards, or reading children down to the leaves.
                std::vector<NodeBase*> todo{const_cast<NodeBase*>(this)};
                // Starting with this node in seen keeps a loop of links from putting it in its own
                // result.
                std::set<NodeBase*> seen{const_cast<NodeBase*>(this)};
                while (!todo.empty())
                {
                    NodeBase* n = todo.back();
                    todo.pop_back();
                    std::vector<NodeBase*> next;
                    if (LinkType == ctDependingNodes)
                        next = n->m_dependents;
                    else
                        n->ReadingChildren(next);
                    if (LinkType == ctTerminalNodes && next.empty() && n != this) out.push_back(n);
                    for (NodeBase* m : next)
                        if (seen.insert(m).second)
                        {
                            todo.push_back(m);
                            if (LinkType == ctDependingNodes) out.push_back(m);
                        }
                }
                break;
            }
            default: break;
            }
            // A node can be linked twice, for instance as both pIsAvailable and pIsLocked; it is
            // reported once, at its first place.
            std::vector<NodeBase*> unique;
            for (NodeBase* n : out)
                if (std::find(unique.begin(), unique.end(), n) == unique.end()) unique.push_back(n);
            for (NodeBase* n : unique) Children.push_back(n);
        });
    }

    void NodeBase::GetParents(NodeList_t& Parents) const { GetChildren(Parents, ctParentNodes); }

    // ---- callbacks

    CallbackHandleType NodeBase::RegisterCallback(CNodeCallback* pCallback)
    {
        return Locked([&] {
            // Checked before a handle is spent. From the registration on, the callback is tied to
            // it: Registration calls Destroy once the callback is removed and no call is left.
            if (!pCallback) Fail(GENICAM_ERR_INVALID_ARGUMENT, "null callback");
            auto reg = std::make_shared<Registration>();
            reg->handle = AddHandle(this, m_core);
            reg->callback = pCallback;
            m_callbacks.push_back(reg);
            return reg->handle;
        });
    }

    // Takes the registration out under the lock but kills it after letting go: Kill may wait for a
    // call on another thread, and that call may need this map's lock. Returns false if this node
    // has no such handle.
    bool NodeBase::DeregisterCallback(CallbackHandleType hCallback)
    {
        std::shared_ptr<Registration> reg;
        bool canWait = false;
        {
            CallScope scope(m_core.get());
            auto it = std::find_if(m_callbacks.begin(), m_callbacks.end(),
                                   [&](const std::shared_ptr<Registration>& r) { return r->handle == hCallback; });
            if (it != m_callbacks.end())
            {
                reg = *it;
                m_callbacks.erase(it);
            }
            // Depth 1 means that Finish really frees the lock. In a nested call the thread still
            // holds it through the outer one, and waiting could block the very call waited for, so
            // Kill is then told not to wait.
            canWait = m_core->depth == 1;
            // Finish fires pending callbacks, which may release the map; what follows uses the
            // parameter and local variables alone.
            scope.Finish();
        }
        if (!reg) return false;
        RemoveHandle(hCallback);
        reg->Kill(canWait);
        return true;
    }

    void NodeBase::FireCallbacks(ECallbackType type)
    {
        // Works on a copy, as a callback may register or remove callbacks and so change
        // m_callbacks during the loop. A removed one is turned away by Enter.
        std::vector<std::shared_ptr<Registration>> regs = m_callbacks;
        for (auto& r : regs) Invoke(r, type);
    }

    void NodeBase::CollectRegistrations(std::vector<std::shared_ptr<Registration>>& out) const
    {
        out.insert(out.end(), m_callbacks.begin(), m_callbacks.end());
    }

    // Does not wait: a call still running goes on, and its Leave destroys the callback. The handle
    // goes first, so that Deregister no longer finds it.
    void NodeBase::DestroyCallbacks()
    {
        for (auto& r : m_callbacks)
        {
            RemoveHandle(r->handle);
            r->Kill(false);
        }
        m_callbacks.clear();
    }

    INodeMap* NodeBase::GetNodeMap() const
    {
        return Locked([&] { return m_core->map->PublicMap(); });
    }

    gcstring NodeBase::GetEventID() const
    {
        return Locked([&] { return gcstring(Text("EventID").c_str()); });
    }

    bool NodeBase::IsStreamable() const
    {
        return Locked([&] { return ParseYesNo(Text("Streamable", "No")); });
    }

    void NodeBase::GetPropertyNames(GenICam::gcstring_vector& PropertyNames) const
    {
        Locked([&] {
            PropertyNames.clear();
            std::vector<std::string> names;
            for (const auto& p : *m_props)
                if (std::find(names.begin(), names.end(), p.name) == names.end()) names.push_back(p.name);
            for (const auto& n : names) PropertyNames.push_back(gcstring(n.c_str()));
        });
    }

    // Joins repeated properties with tabs: two pFeature elements A and B give "A\tB". Attributes
    // come as name=value, also joined with tabs. If there is no such property, both outputs stay
    // as they were and the result is false.
    bool NodeBase::GetProperty(const gcstring& PropertyName, gcstring& ValueStr, gcstring& AttributeStr)
    {
        return Locked([&] {
            std::string value, attrs;
            bool found = false;
            for (const auto& p : *m_props)
            {
                if (p.name != PropertyName.c_str()) continue;
                if (found) value += "\t";
                value += p.value;
                for (const auto& a : p.attrs)
                {
                    if (!attrs.empty()) attrs += "\t";
                    attrs += a.first + "=" + a.second;
                }
                found = true;
            }
            if (found)
            {
                ValueStr.assign(value.c_str());
                AttributeStr.assign(attrs.c_str());
            }
            return found;
        });
    }

    void NodeBase::ImposeAccessMode(EAccessMode ImposedAccessMode)
    {
        // Kept beside the mode from the description, and Access applies both. Imposing
        // _UndefinedAccesMode lifts this one again.
        Locked([&] { m_imposedAccess = ImposedAccessMode; });
    }

    void NodeBase::ImposeVisibility(EVisibility ImposedVisibility)
    {
        Locked([&] { m_imposedVisibility = ImposedVisibility; });
    }

    INode* NodeBase::GetAlias() const
    {
        return Locked([&] { return static_cast<INode*>(m_pAlias); });
    }

    INode* NodeBase::GetCastAlias() const
    {
        return Locked([&] { return static_cast<INode*>(m_pCastAlias); });
    }

    gcstring NodeBase::GetDocuURL() const
    {
        return Locked([&] { return gcstring(Text("DocuURL").c_str()); });
    }

    bool NodeBase::IsDeprecated() const
    {
        return Locked([&] { return ParseYesNo(Text("IsDeprecated", "No")); });
    }

    EInterfaceType NodeBase::GetPrincipalInterfaceType() const
    {
        return Locked([&] {
            // Goes by the element name stored as kind. Fields of a StructReg were planned as
            // MaskedIntReg and so report an integer; a kind not listed here reports intfIValue.
            const std::string& k = m_kind;
            if (k == "Integer" || k == "IntReg" || k == "MaskedIntReg" || k == "IntConverter" || k == "IntSwissKnife") return intfIInteger;
            if (k == "Float" || k == "FloatReg" || k == "Converter" || k == "SwissKnife") return intfIFloat;
            if (k == "Boolean") return intfIBoolean;
            if (k == "Command") return intfICommand;
            if (k == "String" || k == "StringReg") return intfIString;
            if (k == "Register") return intfIRegister;
            if (k == "Category") return intfICategory;
            if (k == "Enumeration") return intfIEnumeration;
            if (k == "EnumEntry") return intfIEnumEntry;
            if (k == "Port") return intfIPort;
            return intfIValue;
        });
    }

    bool NodeBase::IsFeature() const
    {
        return Locked([&] { return m_isFeature; });
    }

    // For comparisons with NULL or 0: a node that exists is not null, whatever the number.
    bool NodeBase::operator==(int) const { return false; }

    bool NodeBase::operator!=(int nullPtr) const { return !(*this == nullPtr); }

    // ---- IValue

    INode* NodeBase::GetNode()
    {
        return Locked([&] { return static_cast<INode*>(this); });
    }

    gcstring NodeBase::ToString(bool Verify, bool IgnoreCache)
    {
        return Locked([&] {
            // Check and read happen within one Locked call, so they see the same state of the map.
            CheckReadable();
            return gcstring(ValueText(Verify, IgnoreCache).c_str());
        });
    }

    void NodeBase::FromString(const gcstring& ValueStr, bool Verify)
    {
        Locked([&] {
            CheckWritable();
            ValueFromText(ValueStr.c_str(), Verify);
        });
    }

    bool NodeBase::IsValueCacheValid() const
    {
        NodeBase* self = const_cast<NodeBase*>(this);
        return Locked([&] { return self->CacheValidInternal(); });
    }

    // Valid when everything it reads is valid, so a node without reading children answers true.
    // The guard is needed because the call recurses along the links.
    bool NodeBase::CacheValidInternal()
    {
        DepthGuard guard;
        std::vector<NodeBase*> kids;
        ReadingChildren(kids);
        for (NodeBase* k : kids)
            if (!k->CacheValidInternal()) return false;
        return true;
    }

    void NodeBase::DropCache() {}

    // From here on come defaults for node kinds to override. Those without a sensible answer fail
    // and name the kind; the float ones go through the integer ones, so a kind that handles
    // integers takes floats too.
    std::string NodeBase::ValueText(bool, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node has no text value"); }

    void NodeBase::ValueFromText(const std::string&, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node cannot be set from text"); }

    int64_t NodeBase::EvalInt(bool, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node has no integer value"); }

    double NodeBase::EvalFloat(bool Verify, bool IgnoreCache) { return static_cast<double>(EvalInt(Verify, IgnoreCache)); }

    std::string NodeBase::EvalString(bool, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node has no string value"); }

    void NodeBase::StoreInt(int64_t, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node cannot take an integer value"); }

    // Saturating matters because C++ leaves the cast of a double outside the int64_t range
    // undefined.
    void NodeBase::StoreFloat(double v, bool Verify) { StoreInt(SaturateToInt64(v), Verify); }

    void NodeBase::StoreString(const std::string&, bool) { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node cannot take a string value"); }

    int64_t NodeBase::EvalIntMin() { return INT64_MIN; }
    int64_t NodeBase::EvalIntMax() { return INT64_MAX; }
    int64_t NodeBase::EvalIntInc() { return 1; }
    double NodeBase::EvalFloatMin() { return static_cast<double>(EvalIntMin()); }
    // INT64_MAX has no exact double; the conversion gives 9223372036854775808, one more.
    double NodeBase::EvalFloatMax() { return static_cast<double>(EvalIntMax()); }
    int64_t NodeBase::EvalMaxLength() { Fail(GENICAM_ERR_LOGICAL, "a " + m_kind + " node has no string value"); }

    void NodeBase::Changed(bool keepOwnCache) { m_core->map->Propagate(this, keepOwnCache); }

} // namespace Engine

    // Deregisters by handle alone. The table's lock covers the lookup and no more, because
    // DeregisterCallback ends in RemoveHandle, which takes the same non-recursive mutex. The
    // shared pointer to the core keeps the map's state in being across that gap. An unknown
    // handle, or one whose core has gone, gives false.
    bool Deregister(CallbackHandleType pCallbackInfo)
    {
        std::shared_ptr<Engine::Core> core;
        Engine::NodeBase* node = nullptr;
        {
            std::lock_guard<std::mutex> g(Engine::g_handleMutex);
            auto it = Engine::g_handles.find(pCallbackInfo);
            if (it == Engine::g_handles.end()) return false;
            core = it->second.first.lock();
            node = it->second.second;
            if (!core) Engine::g_handles.erase(it);
        }
        if (!core) return false;
        try
        {
            return node->DeregisterCallback(pCallbackInfo);
        }
        catch (const Corvantis::Exception&)
        {
            return false; // the map was released meanwhile; its callbacks are gone
        }
    }

    void ThrowNullCallbackNode() { GC_THROW(GENICAM_ERR_INVALID_ARGUMENT, "Cannot register a callback on a null node"); }
} // namespace GenApi
} // namespace Corvantis
