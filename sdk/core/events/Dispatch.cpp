//=============================================================================
// Event delivery: call marks, the event thread, image, device, arrival and
// logging events, and the journal of failed callbacks.
//=============================================================================
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cxxabi.h>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <thread>

#include <pthread.h>

#include "LoggingEventDataPtr.h"
#include "device/SimDevices.h"
#include "device/Stream.h"
#include "events/Events.h"
#include "genapi/Engine.h"
#include "image/ImageData.h"
#include "image/ImageLocks.h"
#include "events/Records.h"

namespace Corvantis
{
namespace events
{
    namespace
    {
        // ---- call marks ----------------------------------------------------------
        struct Mark
        {
            std::shared_ptr<Gate> gate;
            unsigned pending = 0; // deliveries that entered and did not leave yet
        };

        struct Marks
        {
            std::mutex lock;
            std::condition_variable idle;
            std::map<const EventHandler*, Mark> marks;
        };

        Marks& TheMarks()
        {
            static Marks* m = new Marks; // never destroyed: SDK threads may outlive static destruction
            return *m;
        }

        std::atomic<const CallBridge*> g_bridge{nullptr};

        struct BridgeFork
        {
            void (*prepare)();
            void (*parent)();
            void (*child)();
        };
        std::atomic<const BridgeFork*> g_bridgeFork{nullptr};

        std::atomic<void (*)(void*, const char*)> g_bridgeFailed{nullptr};

        std::atomic<void (*)(EventHandler*, size_t)> g_undelivered{nullptr};

        // a wait for the event thread asks every slice whether to give up
        const std::chrono::milliseconds kWaitSlice(100);

        bool OthersCalling(const Gate& g)
        {
            const std::thread::id self = std::this_thread::get_id();
            return std::any_of(g.callers.begin(), g.callers.end(), [&](std::thread::id t) { return t != self; });
        }

        // ---- streams of cameras --------------------------------------------------
        struct StreamOwner
        {
            std::weak_ptr<sim::StreamState> stream;
            std::weak_ptr<void> camera;
            void* data = nullptr;
        };

        std::mutex& StreamLock()
        {
            static std::mutex* m = new std::mutex;
            return *m;
        }

        std::map<sim::StreamState*, StreamOwner>& Streams()
        {
            static auto* s = new std::map<sim::StreamState*, StreamOwner>;
            return *s;
        }

        // ---- the event thread ------------------------------------------------------
        struct Task
        {
            std::function<void()> run;
            bool log = false; // a log event on its way to the logging handlers
        };

        struct Queue
        {
            std::mutex lock;
            std::condition_variable wake, drained;
            std::deque<Task> tasks;
            bool busy = false;
            bool started = false;
            // tasks posted and tasks run, ever: the first `done` of the `posted` have run
            // (one thread runs them, in order)
            uint64_t posted = 0, done = 0;
            // when the task running now started (while busy)
            std::chrono::steady_clock::time_point taskStart;
            // the thread's CPU clock (once it runs): a wait sees it get on
            clockid_t cpuClock{};
            bool hasCpuClock = false;
        };

        Queue& TheQueue()
        {
            static Queue* q = new Queue;
            return *q;
        }

        thread_local bool t_onEventThread = false;
        thread_local bool t_reporting = false;

        void RunQueue()
        {
            t_onEventThread = true;
            Queue& q = TheQueue();
            {
                clockid_t clock;
                if (ThisThreadCpuClock(clock))
                {
                    std::lock_guard<std::mutex> g(q.lock);
                    q.cpuClock = clock;
                    q.hasCpuClock = true;
                }
            }
            for (;;)
            {
                std::function<void()> task;
                {
                    std::unique_lock<std::mutex> g(q.lock);
                    q.wake.wait(g, [&] { return !q.tasks.empty(); });
                    task = std::move(q.tasks.front().run);
                    q.tasks.pop_front();
                    q.busy = true;
                    q.taskStart = std::chrono::steady_clock::now();
                }
                try
                {
                    task();
                }
                catch (...)
                {
                    // a task reports its own failures; nothing may end this thread
                    // but the thread-end exception
                    try
                    {
                        PassThreadEnd();
                    }
                    catch (...)
                    {
                        // The thread is being ended (the interpreter ends threads that
                        // call into it while it shuts down): a fresh thread takes over
                        // what is left, so nothing waits for this one.
                        std::lock_guard<std::mutex> g(q.lock);
                        q.busy = false;
                        ++q.done;
                        q.drained.notify_all();
                        if (q.tasks.empty())
                        {
                            q.started = false;
                            q.drained.notify_all();
                        }
                        else
                            std::thread(RunQueue).detach();
                        throw;
                    }
                }
                {
                    std::lock_guard<std::mutex> g(q.lock);
                    q.busy = false;
                    ++q.done;
                    q.drained.notify_all(); // FlushLog and AwaitEarlierEvents wait on it
                }
            }
        }

        void Post(std::function<void()> task, bool log = false)
        {
            Queue& q = TheQueue();
            std::lock_guard<std::mutex> g(q.lock);
            if (!q.started)
            {
                std::thread(RunQueue).detach();
                q.started = true;
            }
            q.tasks.push_back(Task{std::move(task), log});
            ++q.posted;
            q.wake.notify_one();
        }

        // ---- the journal ---------------------------------------------------------------
        std::mutex& JournalLock()
        {
            static std::mutex* m = new std::mutex;
            return *m;
        }

        std::vector<std::string>& Journal()
        {
            static auto* j = new std::vector<std::string>;
            return *j;
        }

        const size_t kJournalMax = 1000;

        uint64_t SerialValue(const std::string& serial)
        {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(serial.c_str(), &end, 10);
            if (!serial.empty() && end && *end == 0)
                return v;
            uint64_t h = 1469598103934665603ull; // not a number: a stable 64-bit digest
            for (unsigned char c : serial)
                h = (h ^ c) * 1099511628211ull;
            return h;
        }

        void PutWord(std::vector<uint8_t>& out, uint64_t v)
        {
            for (int i = 0; i < 8; ++i)
                out.push_back((uint8_t)(v >> (8 * i)));
        }

        const char* PriorityName(int priority)
        {
            switch (priority)
            {
            case LOG_LEVEL_FATAL: return "FATAL";
            case LOG_LEVEL_ALERT: return "ALERT";
            case LOG_LEVEL_CRIT: return "CRIT";
            case LOG_LEVEL_ERROR: return "ERROR";
            case LOG_LEVEL_WARN: return "WARN";
            case LOG_LEVEL_NOTICE: return "NOTICE";
            case LOG_LEVEL_INFO: return "INFO";
            case LOG_LEVEL_DEBUG: return "DEBUG";
            default: return "NOTSET";
            }
        }

        std::string Now()
        {
            using namespace std::chrono;
            // The calendar date is worked out here rather than by gmtime_r, which takes
            // the C library's time-zone lock: a process forked while this thread held it
            // would find it taken for good.
            const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
            const int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
            const int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
            const int64_t daySecs = secs - days * 86400;
            // days since 1970-01-01 into a proleptic Gregorian date (eras of 400 years from 0000-03-01)
            const int64_t z = days + 719468;
            const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
            const int64_t doe = z - era * 146097;
            const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const int64_t mp = (5 * doy + 2) / 153;
            const int64_t day = doy - (153 * mp + 2) / 5 + 1;
            const int64_t month = mp < 10 ? mp + 3 : mp - 9;
            const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%03lld", (long long)year,
                (long long)month, (long long)day, (long long)(daySecs / 3600), (long long)(daySecs / 60 % 60),
                (long long)(daySecs % 60), (long long)(ms - secs * 1000));
            return buf;
        }

        std::mutex& ThreadNameLock()
        {
            static std::mutex* m = new std::mutex;
            return *m;
        }

        std::string ThreadName()
        {
            static auto* names = new std::map<std::thread::id, unsigned>;
            std::lock_guard<std::mutex> g(ThreadNameLock());
            auto it = names->find(std::this_thread::get_id());
            if (it == names->end())
                it = names->emplace(std::this_thread::get_id(), (unsigned)names->size() + 1).first;
            return "Thread-" + std::to_string(it->second);
        }

        template <class I> I* As(EventHandler* h)
        {
            return dynamic_cast<I*>(h);
        }
    } // namespace

    // ---- fork ----------------------------------------------------------------------------
    //
    // A process may fork while SDK threads run (streams, the event thread).  Their
    // locks are taken across the fork, so the child's copies of the lists they guard
    // are whole; the child, where only the forking thread exists, starts those locks
    // and the conditions that parent threads waited on anew, forgets the parent's
    // threads (stream threads, the event thread and its queue, calls in progress of
    // handlers) and so never waits for a thread that is not there.
    namespace
    {
        std::vector<std::shared_ptr<sim::StreamState>>& ForkStreams()
        {
            static auto* v = new std::vector<std::shared_ptr<sim::StreamState>>;
            return *v;
        }

        // The runtime's fork handlers, as the prepare handler found them (the parent and
        // child handlers give back what it took; forks are serialised by the engine's lock).
        const BridgeFork* g_forkBridge = nullptr;

        void ForkPrepare()
        {
            // the cameras' and node maps' locks first: a node write takes a stream's lock,
            // and a node callback enters the runtime (takes the call gate's lock) inside
            // its node map's lock
            GenApi::Engine::ForkPrepareLocks();
            std::vector<std::shared_ptr<sim::StreamState>>& streams = ForkStreams();
            {
                std::lock_guard<std::mutex> g(StreamLock());
                for (auto& e : Streams())
                    if (std::shared_ptr<sim::StreamState> st = e.second.stream.lock())
                        streams.push_back(std::move(st));
            }
            // the handler lists first (a thread holding one takes the marks' lock);
            // each of the others is a leaf: none is held while another is taken
            sim::LockRegistriesForFork();
            for (auto& st : streams)
                st->ForkPrepare();
            StreamLock().lock();
            TheMarks().lock.lock();
            TheQueue().lock.lock();
            JournalLock().lock();
            ThreadNameLock().lock();
            // nothing is taken under a node callback's registration, nor under an
            // image's lock
            GenApi::Engine::Registration::ForkPrepareCallbacks();
            ImageLocks::ForkPrepare();
            // last of all the runtime's call gate, a leaf: a thread takes it holding a
            // node map's lock (around a node callback) or a handler's serialising lock,
            // and takes nothing under it
            g_forkBridge = g_bridgeFork.load();
            if (g_forkBridge)
                g_forkBridge->prepare();
        }

        void ForkParent()
        {
            if (g_forkBridge)
                g_forkBridge->parent();
            g_forkBridge = nullptr;
            ImageLocks::ForkParent();
            GenApi::Engine::Registration::ForkParentCallbacks();
            ThreadNameLock().unlock();
            JournalLock().unlock();
            TheQueue().lock.unlock();
            TheMarks().lock.unlock();
            StreamLock().unlock();
            std::vector<std::shared_ptr<sim::StreamState>> streams;
            streams.swap(ForkStreams());
            for (auto& st : streams)
                st->ForkParent();
            sim::UnlockRegistriesAfterFork();
            GenApi::Engine::ForkParentLocks();
            // the references go with the locks given back (a stream that ends here
            // waits for no one: its thread had ended)
        }

        void ForkChild()
        {
            const std::thread::id self = std::this_thread::get_id();
            if (g_forkBridge)
                g_forkBridge->child();
            g_forkBridge = nullptr;
            ImageLocks::ForkChild();
            GenApi::Engine::Registration::ForkChildCallbacks();
            new (&ThreadNameLock()) std::mutex;
            new (&JournalLock()) std::mutex;
            new (&StreamLock()) std::mutex;
            // the event thread is gone, and with it what it was still to deliver
            // (the parent delivers that); the next event starts a new one
            Queue& q = TheQueue();
            new (&q.lock) std::mutex;
            new (&q.wake) std::condition_variable;
            new (&q.drained) std::condition_variable;
            if (!t_onEventThread)
            {
                q.tasks.clear();
                q.busy = false;
                q.started = false;
                q.done = q.posted; // nothing is left to wait for
            }
            // calls in progress on the parent's threads do not go on here: a handler
            // destroyed in the child waits for none of them, and its next call does not
            // wait for a serialising lock that such a thread held
            Marks& m = TheMarks();
            new (&m.lock) std::mutex;
            new (&m.idle) std::condition_variable;
            for (auto& e : m.marks)
            {
                Gate& g = *e.second.gate;
                for (auto c = g.callers.begin(); c != g.callers.end();)
                    c = *c == self ? std::next(c) : g.callers.erase(c);
                if (g.owner != self)
                {
                    new (&g.serial) std::recursive_mutex;
                    g.owner = std::thread::id();
                    g.depth = 0;
                }
            }
            std::vector<std::shared_ptr<sim::StreamState>> streams;
            streams.swap(ForkStreams());
            for (auto& st : streams)
                st->ForkChild();
            sim::UnlockRegistriesAfterFork(); // taken by this thread: given back as in the parent
            GenApi::Engine::ForkChildLocks();
        }

        [[maybe_unused]] const bool g_forkHandlers = pthread_atfork(&ForkPrepare, &ForkParent, &ForkChild) == 0;
    } // namespace

    // ---- call marks ------------------------------------------------------------------

    void SetCallBridge(void* (*probe)(EventHandler*), int (*open)(), bool (*hold)(void*),
        void (*close)(int, void*, bool))
    {
        static CallBridge* b = new CallBridge; // never destroyed: SDK threads may use it until the process ends
        if (g_bridge.load())
            return;
        b->probe = probe;
        b->open = open;
        b->hold = hold;
        b->close = close;
        g_bridge = b;
    }

    const CallBridge* TheCallBridge()
    {
        return g_bridge.load();
    }

    void SetCallBridgeFork(void (*prepare)(), void (*parent)(), void (*child)())
    {
        static BridgeFork* f = new BridgeFork; // never destroyed: forks may come until the process ends
        if (g_bridgeFork.load())
            return;
        f->prepare = prepare;
        f->parent = parent;
        f->child = child;
        g_bridgeFork = f;
    }

    void SetCallBridgeFailure(void (*failed)(void*, const char*))
    {
        void (*none)(void*, const char*) = nullptr;
        g_bridgeFailed.compare_exchange_strong(none, failed);
    }

    void BridgedCallFailed(void* cookie, const char* what)
    {
        if (void (*failed)(void*, const char*) = g_bridgeFailed.load())
            failed(cookie, what);
    }

    void RunOnEventThread(void (*run)())
    {
        Post([run] { run(); });
    }

    Call Enter(EventHandler* handler)
    {
        Call c;
        c.handler = handler;
        // the registry is locked: the handler lives, and asking about it is safe
        if (const CallBridge* b = g_bridge.load())
            c.bridged = b->probe(handler);
        Marks& m = TheMarks();
        std::lock_guard<std::mutex> g(m.lock);
        Mark& mk = m.marks[handler];
        if (!mk.gate)
            mk.gate = std::make_shared<Gate>();
        ++mk.pending;
        c.gate = mk.gate;
        return c;
    }

    bool BeginCall(const Call& call)
    {
        // the registry first (its lock comes before the marks' lock)
        if (call.listed && !call.listed())
            return false;
        Marks& m = TheMarks();
        std::lock_guard<std::mutex> g(m.lock);
        if (call.gate->dead)
            return false;
        call.gate->callers.insert(std::this_thread::get_id());
        clockid_t clock;
        if (ThisThreadCpuClock(clock))
            call.gate->clocks[std::this_thread::get_id()] = clock;
        return true;
    }

    void EndCall(const Call& call)
    {
        Marks& m = TheMarks();
        std::lock_guard<std::mutex> g(m.lock);
        auto c = call.gate->callers.find(std::this_thread::get_id());
        if (c != call.gate->callers.end())
            call.gate->callers.erase(c);
        m.idle.notify_all();
    }

    void Leave(const Call& call)
    {
        Marks& m = TheMarks();
        std::lock_guard<std::mutex> g(m.lock);
        auto it = m.marks.find(call.handler);
        if (it == m.marks.end() || it->second.gate != call.gate)
            return; // the handler was destroyed meanwhile
        if (--it->second.pending == 0)
            m.marks.erase(it);
    }

    void Retire(EventHandler* handler)
    {
        // out of every registry first: no new mark can follow the one closed here
        sim::ForgetHandlerEverywhere(handler);
        Marks& m = TheMarks();
        std::lock_guard<std::mutex> g(m.lock);
        auto it = m.marks.find(handler);
        if (it != m.marks.end())
            it->second.gate->dead = true; // deliveries that entered but did not start never start
    }

    bool Detach(EventHandler* handler)
    {
        Retire(handler);
        Marks& m = TheMarks();
        std::unique_lock<std::mutex> g(m.lock);
        auto it = m.marks.find(handler);
        if (it == m.marks.end())
            return true;
        std::shared_ptr<Gate> gate = it->second.gate;
        // the calls in progress on other threads end first (a call on this thread
        // is the one that destroys the handler: it is not waited for), while they end
        size_t left = gate->callers.size();
        auto since = std::chrono::steady_clock::now();
        CallProgress working;
        while (!m.idle.wait_for(g, kWaitSlice, [&] { return !OthersCalling(*gate); }))
        {
            const auto now = std::chrono::steady_clock::now();
            if (gate->callers.size() < left)
            {
                left = gate->callers.size();
                since = now;
            }
            else if (now - std::max(since, working.Seen(working.Others(gate->clocks, [&](std::thread::id t) { return gate->callers.count(t) > 0; }))) >= kEventStall)
                return false; // its call goes on: the handler must stay
        }
        m.marks.erase(handler);
        return true;
    }

    // ---- image and device events -------------------------------------------------------

    void IndexStream(sim::StreamState* stream, const std::shared_ptr<void>& camera, void* cameraData)
    {
        std::lock_guard<std::mutex> g(StreamLock());
        // streams that ended leave the index (their address may come again)
        for (auto it = Streams().begin(); it != Streams().end();)
            it = it->second.stream.expired() ? Streams().erase(it) : std::next(it);
        StreamOwner& o = Streams()[stream];
        o.stream = stream->weak_from_this();
        o.camera = camera;
        o.data = cameraData;
    }

    namespace
    {
        // the camera of a stream, held for the time of a delivery
        std::shared_ptr<void> CameraOf(sim::StreamState& stream, ICameraBase::CameraBaseData*& data)
        {
            std::lock_guard<std::mutex> g(StreamLock());
            auto it = Streams().find(&stream);
            if (it == Streams().end())
                return nullptr;
            std::shared_ptr<void> cam = it->second.camera.lock();
            data = cam ? static_cast<ICameraBase::CameraBaseData*>(it->second.data) : nullptr;
            return cam;
        }

        // a handler still registered on the camera (the camera is held meanwhile)
        Call EnterCamera(ICameraBase::CameraBaseData& d, EventHandler* h)
        {
            Call c = Enter(h);
            c.listed = [&d, h] {
                std::lock_guard<std::mutex> g(d.handlerLock);
                return std::any_of(d.handlers.begin(), d.handlers.end(),
                    [h](const std::pair<EventHandler*, std::string>& e) { return e.first == h; });
            };
            return c;
        }

        void SendDeviceEvent(ICameraBase::CameraBaseData& d, const std::string& name, uint64_t id,
            const std::vector<uint8_t>& payload)
        {
            std::vector<Call> calls;
            {
                std::lock_guard<std::mutex> g(d.handlerLock);
                for (auto& e : d.handlers)
                    if ((e.second.empty() || e.second == name) && As<IDeviceEventHandler>(e.first))
                        calls.push_back(EnterCamera(d, e.first));
            }
            for (const Call& c : calls)
                Deliver(c, "OnDeviceEvent", [&] {
                    SetPayload(*c.handler, CORVANTIS_EVENT_DEVICE, payload.data(), payload.size());
                    SetDeviceEvent(*c.handler, id, name);
                    As<IDeviceEventHandler>(c.handler)->OnDeviceEvent(GenICam::gcstring(name.c_str()));
                });
        }
    } // namespace

    void FrameReady(sim::StreamState& stream, uint64_t generation, uint64_t frameId, uint64_t timeStamp)
    {
        ICameraBase::CameraBaseData* d = nullptr;
        std::shared_ptr<void> keep = CameraOf(stream, d);
        if (!keep)
            return;
        // (the camera sends its device events, EventExposureEnd among them, as it subscribes them)
        // image handlers take the images: every frame waiting in the stream is theirs,
        // not GetNextImage's.  They take those up to the frame noticed and return: the
        // camera's later events go out before its later frames, so a slow handler holds
        // them back by no more than the frames that were waiting.
        for (;;)
        {
            std::vector<Call> calls;
            {
                std::lock_guard<std::mutex> g(d->handlerLock);
                for (auto& e : d->handlers)
                    if (As<IImageEventHandler>(e.first))
                        calls.push_back(EnterCamera(*d, e.first));
            }
            if (calls.empty())
                return;
            ImagePtr image;
            try
            {
                image = stream.NextFor(generation, frameId);
            }
            catch (const std::exception&)
            {
                // no frame waits (or another thread took it first, or acquisition ended)
            }
            for (const Call& c : calls)
            {
                // (acquisition ended meanwhile, or a wait for this thread let it go: the
                // image goes back unseen)
                if (!image.IsValid() || !stream.Delivering(generation))
                {
                    Leave(c);
                    continue;
                }
                const bool failed = Deliver(c, "OnImageEvent", [&] {
                    SetPayload(*c.handler, CORVANTIS_EVENT_NEW_BUFFER, nullptr, 0);
                    As<IImageEventHandler>(c.handler)->OnImageEvent(image);
                });
                // A failed call whose image is still held by another than this handle (the
                // failure's report may keep it, whatever in the exception reaches it, for as
                // long as the report waits): the image keeps a copy of its pixels and the
                // stream gets its buffer back, as if the image had been released.
                if (failed && image.Sharers() > 1)
                    if (Image* img = dynamic_cast<Image*>(image.get()))
                        ImageAccess::HandBackBuffer(*img);
                stream.CallEnded();
            }
            if (!image.IsValid())
                return;
        }
    }

    void DeviceEvent(sim::StreamState& stream, const std::string& name, uint64_t id, const std::vector<uint8_t>& payload)
    {
        ICameraBase::CameraBaseData* d = nullptr;
        std::shared_ptr<void> keep = CameraOf(stream, d);
        if (keep)
            SendDeviceEvent(*d, name, id, payload);
        stream.CallEnded();
    }

    // ---- arrival and removal ------------------------------------------------------------

    namespace
    {
        bool IsArrival(EventHandler* h) { return As<IDeviceArrivalEventHandler>(h) != nullptr; }
        bool IsRemoval(EventHandler* h) { return As<IDeviceRemovalEventHandler>(h) != nullptr; }

        thread_local EventHandler* t_probe = nullptr;
        bool IsProbe(EventHandler* h) { return h == t_probe; }

        // a handler still in one of the running system's lists
        bool ListedInSystem(sim::SystemHandlers which, EventHandler* h)
        {
            t_probe = h;
            std::vector<Call> found = sim::EnterSystemHandlers(which, INT_MIN, &IsProbe);
            t_probe = nullptr;
            bool listed = false;
            for (const Call& c : found)
            {
                listed = listed || c.handler == h;
                Leave(c);
            }
            return listed;
        }

        std::vector<Call> EnterSystem(sim::SystemHandlers which, int priority, bool (*accept)(EventHandler*))
        {
            std::vector<Call> calls = sim::EnterSystemHandlers(which, priority, accept);
            for (Call& c : calls)
            {
                EventHandler* h = c.handler;
                c.listed = [which, h] { return ListedInSystem(which, h); };
            }
            return calls;
        }
    }

    void DeviceArrival(sim::SimInterface* iface, const std::string& serial, bool arrived)
    {
        std::shared_ptr<sim::SimInterface> keep = iface ? iface->self.lock() : nullptr;
        const uint64_t number = SerialValue(serial);
        Post([keep, number, arrived] {
            bool (*accept)(EventHandler*) = arrived ? &IsArrival : &IsRemoval;
            // system handlers, handlers for every interface, then the interface's own
            std::vector<Call> system = EnterSystem(sim::SYSTEM_EVENT_HANDLERS, 0, accept);
            std::vector<Call> ifaces = EnterSystem(sim::SYSTEM_INTERFACE_HANDLERS, 0, accept);
            if (keep)
            {
                std::lock_guard<std::mutex> g(keep->lock);
                for (EventHandler* h : keep->handlers)
                    if (accept(h))
                    {
                        ifaces.push_back(Enter(h));
                        sim::SimInterface* iface = keep.get();
                        ifaces.back().listed = [iface, h] {
                            std::lock_guard<std::mutex> lg(iface->lock);
                            return std::find(iface->handlers.begin(), iface->handlers.end(), h) != iface->handlers.end();
                        };
                    }
            }
            std::vector<uint8_t> payload;
            PutWord(payload, number);
            auto deliver = [&](const Call& c, EventType type) {
                Deliver(c, arrived ? "OnDeviceArrival" : "OnDeviceRemoval", [&] {
                    SetPayload(*c.handler, type, payload.data(), payload.size());
                    if (arrived)
                        As<IDeviceArrivalEventHandler>(c.handler)->OnDeviceArrival(number);
                    else
                        As<IDeviceRemovalEventHandler>(c.handler)->OnDeviceRemoval(number);
                });
            };
            for (const Call& c : system)
                deliver(c, CORVANTIS_EVENT_ARRIVAL_REMOVAL);
            for (const Call& c : ifaces)
                deliver(c, CORVANTIS_EVENT_INTERFACE_ARRIVAL_REMOVAL);
        });
    }

    // ---- logging ------------------------------------------------------------------------

    void Log(int priority, const std::string& category, const std::string& message, const char* ndc)
    {
        auto fields = std::make_shared<LoggingEventData::Fields>();
        fields->Set(LoggingEventData::Fields::Category, category.c_str());
        fields->Set(LoggingEventData::Fields::Message, message.c_str());
        fields->Set(LoggingEventData::Fields::Timestamp, Now().c_str());
        fields->Set(LoggingEventData::Fields::NDC, ndc);
        fields->Set(LoggingEventData::Fields::ThreadName, ThreadName().c_str());
        fields->Set(LoggingEventData::Fields::PriorityName, PriorityName(priority));
        fields->priority = priority;
        Post(
            [fields, priority] {
            std::vector<Call> calls = EnterSystem(sim::SYSTEM_LOGGING_HANDLERS, priority, nullptr);
            if (calls.empty())
                return;
            // each handler's call gets a record of its own, held by the handle it is given:
            // a handle the handler keeps (or a copy of it) reads the event for as long as it lives
            for (const Call& c : calls)
            {
                LoggingEventDataPtr event;
                try
                {
                    event.Reset(MakeRecord(*fields));
                }
                catch (const std::exception&)
                {
                    Leave(c); // no room for the record: this handler misses the event
                    continue;
                }
                Deliver(c, "OnLogEvent", [&] {
                    SetPayload(*c.handler, CORVANTIS_EVENT_LOGGING_EVENT, nullptr, 0);
                    As<ILoggingEventHandler>(c.handler)->OnLogEvent(event);
                });
            }
            },
            true);
    }

    int64_t GotOnNs(std::vector<ThreadSeen>& seen, clockid_t clock) { return SampleThread(seen, clock); }

    bool AwaitEarlierEvents(size_t* logEventsLeft)
    {
        *logEventsLeft = 0;
        if (t_onEventThread)
            return true; // a task of the event thread cannot wait for the tasks behind it
        Queue& q = TheQueue();
        std::unique_lock<std::mutex> g(q.lock);
        const uint64_t posted = q.posted;
        auto ran = [&] { return q.done >= posted; };
        // in slices: between them the waiting thread is asked whether to give up (a
        // signal), and whether the event thread still gets on: a task ended, or its
        // thread works (a handler's call that computes for longer than kEventStall)
        CallProgress working;
        while (!q.drained.wait_for(g, kWaitSlice, ran))
        {
            // (a thread just started makes its clock known as it starts)
            const auto seen = working.Seen(q.hasCpuClock ? working.Sample(q.cpuClock) : -1);
            if (q.busy && std::chrono::steady_clock::now() - std::max(q.taskStart, seen) >= kEventStall)
            {
                // the task running makes no progress (a handler waits, perhaps for what the
                // caller holds): the log events among those it holds up are not waited for
                const uint64_t queued = posted - q.done - 1; // the earlier ones not started yet
                for (size_t i = 0; i < q.tasks.size() && i < queued; ++i)
                    *logEventsLeft += q.tasks[i].log;
                return false;
            }
            g.unlock();
            const bool stop = sim::WaitInterrupted();
            g.lock();
            if (stop)
                CORV_THROW(CORVANTIS_ERR_ABORT, "The wait for the log events on their way was interrupted.");
        }
        return true;
    }

    void SetUndeliveredHook(void (*said)(EventHandler* handler, size_t logEvents))
    {
        g_undelivered = said;
    }

    void SayUndelivered(EventHandler* handler, size_t logEvents)
    {
        if (void (*said)(EventHandler*, size_t) = g_undelivered.load())
            said(handler, logEvents);
        else
            std::fprintf(stderr,
                "Corvantis: %zu log events on their way were not delivered: the event thread made no "
                "progress for a second\n",
                logEvents);
    }

    void FlushLog()
    {
        if (t_onEventThread)
            return; // the event thread itself cannot wait for its own queue
        Queue& q = TheQueue();
        std::unique_lock<std::mutex> g(q.lock);
        q.drained.wait(g, [&] { return q.tasks.empty() && !q.busy; });
    }

#if defined(__GNUC__)
    // out of line: inlined into a checked caller, its binding would be checked
    __attribute__((noinline, no_sanitize("null")))
#endif
    void PassThreadEnd()
    {
        try
        {
            throw;
        }
        catch (abi::__forced_unwind&)
        {
            throw;
        }
        catch (...)
        {
        }
    }

    void ReportCurrentFailure(const char* what)
    {
        try
        {
            throw;
        }
        catch (const std::exception& e)
        {
            ReportFailure(what, e.what());
        }
        catch (...)
        {
            ReportFailure(what, "unknown exception");
        }
    }

    void ReportFailure(const char* what, const char* text)
    {
        const std::string line = std::string(what) + ": " + text;
        {
            std::lock_guard<std::mutex> g(JournalLock());
            if (Journal().size() >= kJournalMax)
                Journal().erase(Journal().begin());
            Journal().push_back(line);
        }
        // a failing logging handler is journaled only: logging it would call it again;
        // and nothing is formatted or queued when no logging handler takes the entry
        if (t_reporting || std::string(what) == "OnLogEvent" || !sim::LogWanted(LOG_LEVEL_ERROR))
            return;
        t_reporting = true;
        Log(LOG_LEVEL_ERROR, "Corvantis.Events", "An event handler failed: " + line);
        t_reporting = false;
    }

    std::vector<std::string> CallbackFailures(bool clear)
    {
        std::lock_guard<std::mutex> g(JournalLock());
        std::vector<std::string> out = Journal();
        if (clear)
            Journal().clear();
        return out;
    }
} // namespace events
} // namespace Corvantis
