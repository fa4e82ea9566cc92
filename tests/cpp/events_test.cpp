// Event delivery: call marks, waiting for a call in progress, destruction from
// inside a call, payload records and the journal of failed handlers; the checks
// right before a call and the bridge to handlers that live in a runtime.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "EventHandlers.h"
#include "events/Events.h"
#include "unit.h"

using namespace Corvantis;

namespace
{
    struct Arrivals : public DeviceArrivalEventHandler
    {
        std::atomic<int> calls{0};
        std::atomic<bool> inside{false};
        int sleepMs = 0;
        void OnDeviceArrival(uint64_t) override
        {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            ++calls;
        }
    };

    void CallOnce(EventHandler* h)
    {
        events::Call c = events::Enter(h);
        events::Deliver(c, "OnDeviceArrival", [&] { dynamic_cast<IDeviceArrivalEventHandler*>(h)->OnDeviceArrival(1); });
    }
}

TEST(events_destruction_waits_for_the_call_in_progress)
{
    auto* h = new Arrivals;
    h->sleepMs = 100;
    std::thread t([&] { CallOnce(h); });
    while (!h->inside)
        std::this_thread::yield();
    CHECK(events::Detach(h)); // returns only once the call has ended
    CHECK_EQ(h->calls.load(), 1);
    delete h;
    t.join();
}

TEST(events_destruction_gives_up_on_a_call_that_makes_no_progress)
{
    // The call waits for what the destroying thread holds: the wait gives up after about
    // a second, and the handler is left to the call, which ends once it is let go.
    struct Blocked : public DeviceArrivalEventHandler
    {
        std::mutex m;
        std::atomic<bool> inside{false}, done{false};
        void OnDeviceArrival(uint64_t) override
        {
            inside = true;
            std::lock_guard<std::mutex> g(m);
            done = true;
        }
    };
    auto* h = new Blocked;
    std::unique_lock<std::mutex> held(h->m);
    std::thread t([&] { CallOnce(h); });
    while (!h->inside)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    CHECK(!events::Detach(h));
    CHECK(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(900));
    held.unlock();
    t.join();
    CHECK(h->done.load());
    delete h; // the call has ended: nothing waits any more
}

TEST(events_marked_calls_of_a_destroyed_handler_never_start)
{
    auto* h = new Arrivals;
    events::Call c = events::Enter(h); // listed for an event, not called yet
    Arrivals* raw = h;
    delete h; // the handler leaves: the pending call is dropped
    bool ran = false;
    events::Deliver(c, "OnDeviceArrival", [&] { ran = true; raw->OnDeviceArrival(1); });
    CHECK(!ran);
}

TEST(events_handler_destroyed_inside_its_own_call)
{
    struct SelfDeleting : public DeviceArrivalEventHandler
    {
        void OnDeviceArrival(uint64_t) override { delete this; }
    };
    EventHandler* h = new SelfDeleting;
    CallOnce(h); // must neither wait for itself nor touch the handler afterwards
    CHECK(true);
}

TEST(events_failures_are_journaled_and_payloads_bounded)
{
    events::CallbackFailures(true);
    struct Throwing : public DeviceArrivalEventHandler
    {
        void OnDeviceArrival(uint64_t) override { throw std::runtime_error("nope"); }
    } h;
    CallOnce(&h);
    std::vector<std::string> f = events::CallbackFailures(true);
    CHECK_EQ(f.size(), (size_t)1);
    CHECK_EQ(f[0], std::string("OnDeviceArrival: nope"));
    events::FlushLog();

    std::vector<uint8_t> big(5000, 7);
    events::SetPayload(h, CORVANTIS_EVENT_DEVICE, big.data(), big.size());
    CHECK(h.GetEventPayloadDataSize() <= 1024u);
    CHECK_EQ((int)h.GetEventType(), (int)CORVANTIS_EVENT_DEVICE);
    CHECK_EQ((int)static_cast<const uint8_t*>(h.GetEventPayloadData())[0], 7);
}

// ---- re-checks right before a call, and the bridge to a runtime -----------------------

namespace
{
    // A handler that lives in a "runtime" (as a Python handler does); the others
    // are not bridged.
    struct Hosted : public Arrivals
    {
        bool refuseOpen = false, refuseHold = false;
        std::function<void()> onOpen;
    };

    std::vector<std::string>& BridgeLog()
    {
        static std::vector<std::string> log;
        return log;
    }

    void* Probe(EventHandler* h) { return dynamic_cast<Hosted*>(h); }
    Hosted* current = nullptr; // the hosted handler a test delivers to
    int Open()
    {
        BridgeLog().push_back("open");
        if (current->onOpen)
            current->onOpen();
        return current->refuseOpen ? -1 : 7;
    }
    bool Hold(void* cookie)
    {
        BridgeLog().push_back("hold");
        return !static_cast<Hosted*>(cookie)->refuseHold;
    }
    void Close(int opened, void*, bool held)
    {
        BridgeLog().push_back(std::string("close ") + std::to_string(opened) + (held ? " held" : ""));
    }

    void Bridge()
    {
        events::SetCallBridge(&Probe, &Open, &Hold, &Close);
    }
}

TEST(events_call_skipped_when_no_longer_listed)
{
    Arrivals h;
    bool listed = true;
    events::Call c = events::Enter(&h);
    c.listed = [&] { return listed; };
    listed = false; // unregistered between the snapshot and the call
    events::Deliver(c, "OnDeviceArrival", [&] { h.OnDeviceArrival(1); });
    CHECK_EQ(h.calls.load(), 0);
    events::Call again = events::Enter(&h);
    again.listed = [&] { return true; };
    events::Deliver(again, "OnDeviceArrival", [&] { h.OnDeviceArrival(1); });
    CHECK_EQ(h.calls.load(), 1);
}

TEST(events_retire_drops_marked_calls_without_waiting)
{
    Arrivals h;
    events::Call c = events::Enter(&h);
    events::Retire(&h); // returns at once; the marked call never starts
    events::Deliver(c, "OnDeviceArrival", [&] { h.OnDeviceArrival(1); });
    CHECK_EQ(h.calls.load(), 0);
}

TEST(events_bridged_handler_runtime_entered_before_the_checks)
{
    Bridge();
    Hosted h;
    current = &h;
    auto deliver = [&](std::function<bool()> listed) {
        BridgeLog().clear();
        events::Call c = events::Enter(&h);
        CHECK(c.bridged == &h);
        c.listed = listed;
        events::Deliver(c, "OnDeviceArrival", [&] {
            BridgeLog().push_back("call");
            h.OnDeviceArrival(1);
        });
    };

    deliver(nullptr);
    CHECK_EQ(h.calls.load(), 1);
    CHECK(BridgeLog() == std::vector<std::string>({"open", "hold", "call", "close 7 held"}));

    // unregistered while the thread waited to enter the runtime: no call
    bool listed = true;
    h.onOpen = [&] { listed = false; };
    deliver([&] { return listed; });
    h.onOpen = nullptr;
    CHECK_EQ(h.calls.load(), 1);
    CHECK(BridgeLog() == std::vector<std::string>({"open", "close 7"}));

    // the owner is going away: no call
    h.refuseHold = true;
    deliver(nullptr);
    h.refuseHold = false;
    CHECK_EQ(h.calls.load(), 1);
    CHECK(BridgeLog() == std::vector<std::string>({"open", "hold", "close 7"}));

    // the runtime takes no more calls: nothing else happens
    h.refuseOpen = true;
    deliver(nullptr);
    CHECK_EQ(h.calls.load(), 1);
    CHECK(BridgeLog() == std::vector<std::string>({"open"}));

    // handlers outside the runtime are called as before
    Arrivals plain;
    events::Call c = events::Enter(&plain);
    CHECK(c.bridged == nullptr);
    BridgeLog().clear();
    events::Deliver(c, "OnDeviceArrival", [&] { plain.OnDeviceArrival(1); });
    CHECK_EQ(plain.calls.load(), 1);
    CHECK(BridgeLog().empty());
    current = nullptr;
}
