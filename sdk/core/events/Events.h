//=============================================================================
// Event delivery inside the stand-in SDK.
//
// Registries (the system's, each interface's and each camera's handler lists)
// keep handlers by address.  Delivering an event takes a snapshot of a registry
// and marks every handler in it as called ("Enter", with the registry's lock
// held); the handlers are then called without any registry lock, one event at a
// time per handler, and released ("Leave").  Right before its call a handler is
// looked up in its registry again: one unregistered meanwhile is not called.  A
// handler that is destroyed first leaves every registry and then waits until no
// other thread is calling it (Detach), so no call ever reaches a destroyed
// handler.  A handler that is destroyed from inside its own call (on the calling
// thread) does not wait for itself.
//
// Handlers that live in a runtime with a lock of its own (Python objects behind
// the binding's directors) are called through that runtime's bridge: its lock is
// taken before the checks above, so a handler that the runtime retires while
// holding that lock is never called again, and the runtime holds the handler's
// owner for the length of the call.
//
// A handler that fails (throws) is reported through the SDK's logging: the
// failure is kept in the callback journal and sent to the logging handlers.  A
// handler that lives in a runtime is reported to that runtime too (its bridge's
// failure function), whose own side would not see the failure otherwise.
//=============================================================================
#ifndef CORV_EVENTS_H
#define CORV_EVENTS_H

#include <chrono>
#include <cstdint>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "events/CallProgress.h"
#include "EventHandlers.h"
#include "LoggingEventData.h"

namespace Corvantis
{
namespace sim
{
    class StreamState;
    class SimInterface;
}

namespace events
{
    /** The calls of one handler: one at a time; none once it is destroyed. */
    struct Gate
    {
        std::recursive_mutex serial;
        bool dead = false;                     // guarded by the marks' lock
        std::multiset<std::thread::id> callers; // threads running a call of the handler
        // their CPU clocks (each set as its thread starts a call; guarded as callers)
        std::map<std::thread::id, clockid_t> clocks;
        // the thread that holds serial, and how often (guarded by serial; a fork
        // child starts serial anew unless its own thread holds it)
        std::thread::id owner;
        unsigned depth = 0;

        void Lock()
        {
            serial.lock();
            if (depth++ == 0)
                owner = std::this_thread::get_id();
        }
        void Unlock()
        {
            if (--depth == 0)
                owner = std::thread::id();
            serial.unlock();
        }
    };

    /** One handler marked as called. */
    struct Call
    {
        EventHandler* handler = nullptr;
        std::shared_ptr<Gate> gate;
        /** True while the handler is still registered where the call comes from
            (empty: no registry to ask). */
        std::function<bool()> listed;
        /** What the bridge gave for the handler when it was marked (null: no bridge). */
        void* bridged = nullptr;
    };

    /**
     * The runtime that handlers may live in (installed once by the binding).  For a
     * bridged handler a delivery runs: Open, the checks (registered, not destroyed),
     * Hold, the call, Close.
     */
    struct CallBridge
    {
        /** At Enter, with the registry locked and the handler alive: a non-null
            cookie for a handler that lives in the runtime. */
        void* (*probe)(EventHandler* handler);
        /** Enters the runtime (takes its lock); a negative result: no call now. */
        int (*open)();
        /** After the checks: holds the handler's owner for the call; false when
            the owner is already going away. */
        bool (*hold)(void* cookie);
        /** Drops the hold (when held) and leaves the runtime (open's result). */
        void (*close)(int opened, void* cookie, bool held);
    };
    /** Installs the bridge (once, before any handler of the runtime registers). */
    void SetCallBridge(void* (*probe)(EventHandler*), int (*open)(), bool (*hold)(void*),
        void (*close)(int, void*, bool));
    const CallBridge* TheCallBridge();
    /**
     * Installs the runtime's fork handlers (once, with the bridge): prepare takes the lock
     * that open and close take, parent gives it back, child makes it anew.  The SDK's own
     * prepare handler calls prepare after it took every lock of its own: a thread enters
     * the runtime holding a node map's lock (around a node callback), so the fork takes the
     * maps' locks before the runtime's, as every thread does.  Nothing is taken under the
     * runtime's lock.
     */
    void SetCallBridgeFork(void (*prepare)(), void (*parent)(), void (*child)());
    /**
     * Installs the runtime's part in a failed call of one of its handlers (once, with the
     * bridge).  Deliver's catch clause calls failed(cookie, what) for a bridged handler,
     * with the runtime entered (between open and close) and the handler's exception being
     * handled, before the SDK's own report: the runtime takes what it needs to report the
     * failure on its own side, where nothing else would (the SDK never lets it pass).
     */
    void SetCallBridgeFailure(void (*failed)(void* cookie, const char* what));
    /** Hands a failure being handled to the runtime (when one was installed). */
    void BridgedCallFailed(void* cookie, const char* what);
    /**
     * Runs run() on the event thread, after what is queued there, with no lock of the SDK
     * held.  Callable from any thread, also one that holds a lock of the SDK (it takes only
     * the queue's, a leaf).  A fork child drops what its parent had queued.
     */
    void RunOnEventThread(void (*run)());

    /** Marks a handler as called; the registry that lists it must be locked. */
    Call Enter(EventHandler* handler);
    /** Starts the call of a marked handler: false when it was destroyed or
        unregistered meanwhile. */
    bool BeginCall(const Call& call);
    void EndCall(const Call& call);
    /** Ends the mark of Enter (never touches the handler itself). */
    void Leave(const Call& call);
    /** Leaves every registry; calls marked but not started are dropped (no waiting). */
    void Retire(EventHandler* handler);
    /**
     * Retires the handler, then waits for the calls in progress on other threads, while
     * they end: once none has ended for kEventStall (a handler may wait for what the
     * caller holds), it gives up and returns false: a call still runs, and the handler
     * must not be destroyed (none starts any more).
     */
    bool Detach(EventHandler* handler);

    /** The event record of a handler: type, payload, last device event. */
    void SetPayload(EventHandler& handler, int type, const void* data, size_t size);
    void SetDeviceEvent(EventHandler& handler, uint64_t id, const std::string& name);

    // ---- firing ---------------------------------------------------------------
    /** A new frame is ready in a camera's stream (called by its delivery thread): the
        image handlers take the frames waiting whose IDs are at most frameId. */
    void FrameReady(sim::StreamState& stream, uint64_t generation, uint64_t frameId, uint64_t timeStamp);
    /** A camera sends a device event to its device event handlers. */
    void DeviceEvent(sim::StreamState& stream, const std::string& name, uint64_t id, const std::vector<uint8_t>& payload);
    /** A device arrived at (or left) an interface. */
    void DeviceArrival(sim::SimInterface* iface, const std::string& serial, bool arrived);
    /** Records which camera a stream belongs to (the camera attached to an interface). */
    void IndexStream(sim::StreamState* stream, const std::shared_ptr<void>& camera, void* cameraData);

    // ---- logging --------------------------------------------------------------
    /** Writes a log message; delivered on the SDK's logging thread. */
    void Log(int priority, const std::string& category, const std::string& message, const char* ndc = nullptr);
    /** Waits until every message logged so far has been delivered. */
    void FlushLog();
    /** A wait for the event thread gives up once the task it runs has run this long. */
    constexpr std::chrono::milliseconds kEventStall(1000);
    /**
     * Waits until the event thread has run every task posted before the call: the log
     * events of calls that returned before it among them.  Takes only the queue's lock, a
     * leaf; the caller holds no lock of the SDK.  On the event thread itself (a handler or
     * a task there) it returns at once: what is queued behind its task cannot run first.
     * Every wait ends:
     *  - once the task the event thread runs has run for kEventStall without ending (a
     *    handler waits for something, perhaps for what the caller holds): the result is
     *    false, and *logEventsLeft the number of log events among the earlier tasks not
     *    started yet (true and 0 when every earlier task has run);
     *  - when the wait-interrupt hook says so (sim::WaitInterrupted, asked every 100 ms
     *    on the waiting thread: a signal to the binding's interpreter): it throws
     *    CORVANTIS_ERR_ABORT.
     */
    bool AwaitEarlierEvents(size_t* logEventsLeft);

    /** SampleThread (events/CallProgress.h), for the binding's own waits for the calls
        it has in flight. */
    int64_t GotOnNs(std::vector<ThreadSeen>& seen, clockid_t clock);
    /**
     * Installs what says that log events were not delivered (a wait that gave up, then
     * unregistered handler or handlers: null for all of them).  Called on the thread that
     * waited, with no lock of the SDK held.  Without it, a line goes to standard error.
     */
    void SetUndeliveredHook(void (*said)(EventHandler* handler, size_t logEvents));
    void SayUndelivered(EventHandler* handler, size_t logEvents);
    /**
     * A logging event record for one handler's call, owned by the result: it stays readable
     * for as long as a handle to it lives, also after the call returned.  When its last
     * handle goes, its memory becomes an inert shell (Records.h).
     */
    std::shared_ptr<LoggingEventData> MakeRecord(const LoggingEventData::Fields& fields);
    /** Failures of handlers and callbacks, oldest first; cleared by reading when asked. */
    std::vector<std::string> CallbackFailures(bool clear);
    /** Reports a handler that threw (journal and logging). */
    void ReportFailure(const char* what, const char* text);

    /** First call of a catch-all clause: the thread-end exception (the thread is
        being ended) passes on from here; any other exception returns.  One place
        binds it, exempt from the sanitizers' null check (it has no object). */
    void PassThreadEnd();
    /** In a catch clause: reports the exception being handled as a failure of what. */
    void ReportCurrentFailure(const char* what);

    /** Calls a marked handler (unless it was destroyed meanwhile), reporting what
        it throws, and ends the mark.  True when the call failed (threw). */
    template <class F> bool Deliver(const Call& call, const char* what, F f)
    {
        // The guards also close the call when the thread itself is being ended
        // (the interpreter ends threads that call into it while it shuts down).
        struct LeaveGuard
        {
            const Call& c;
            ~LeaveGuard() { Leave(c); }
        } leave{call};
        struct SerialGuard
        {
            Gate& g;
            ~SerialGuard() { g.Unlock(); }
        } serial{(call.gate->Lock(), *call.gate)};
        // a bridged handler: the runtime's lock first, then the checks
        struct BridgeGuard
        {
            const CallBridge* bridge;
            void* cookie;
            int opened = 0;
            bool held = false;
            ~BridgeGuard()
            {
                if (bridge && opened >= 0)
                    bridge->close(opened, cookie, held);
            }
        } bridge{call.bridged ? TheCallBridge() : nullptr, call.bridged};
        if (bridge.bridge && (bridge.opened = bridge.bridge->open()) < 0)
            return false;
        if (!BeginCall(call))
            return false;
        struct EndGuard
        {
            const Call& c;
            ~EndGuard() { EndCall(c); }
        } end{call};
        if (bridge.bridge && !(bridge.held = bridge.bridge->hold(bridge.cookie)))
            return false;
        try
        {
            f();
        }
        catch (...)
        {
            PassThreadEnd(); // the thread is being ended: it must unwind to its end
            if (bridge.bridge)
                BridgedCallFailed(bridge.cookie, what);
            ReportCurrentFailure(what);
            return true;
        }
        return false;
    }
} // namespace events

namespace sim
{
    /** The handler lists of the running system. */
    enum SystemHandlers
    {
        SYSTEM_EVENT_HANDLERS,     // RegisterEventHandler
        SYSTEM_INTERFACE_HANDLERS, // RegisterInterfaceEventHandler (every interface)
        SYSTEM_LOGGING_HANDLERS    // RegisterLoggingEventHandler
    };

    /**
     * Marks the handlers of one list of the running system as called (those that
     * accept says yes to; all when accept is null).  The logging list gives
     * nothing for a priority below the system's logging level.
     */
    std::vector<events::Call> EnterSystemHandlers(SystemHandlers which, int priority, bool (*accept)(EventHandler*));
} // namespace sim
} // namespace Corvantis

#endif // CORV_EVENTS_H
