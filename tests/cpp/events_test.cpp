// Event delivery: call marks, waiting for a call in progress, destruction from
// inside a call, payload records and the journal of failed handlers.
#include <atomic>
#include <chrono>
#include <thread>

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
    events::Detach(h); // returns only once the call has ended
    CHECK_EQ(h->calls.load(), 1);
    delete h;
    t.join();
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
