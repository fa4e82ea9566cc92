//=============================================================================
// Whether the calls a wait is for get on.  A wait for a handler's or a callback's
// call on another thread gives up once that call makes no progress for a while (it
// may wait for what the waiting thread holds).  A call gets on when it ends, or
// while its thread works: a call that converts or saves a large frame on a host
// whose cores other work shares may run for longer than the wait's patience.  A
// thread that waits (for a lock, a queue, a condition, an interpreter's lock) or
// sleeps uses next to no CPU time.  Header only: the engine's sources use it too.
//=============================================================================
#ifndef CORV_EVENTS_CALL_PROGRESS_H
#define CORV_EVENTS_CALL_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

#include <pthread.h>

namespace Corvantis
{
namespace events
{
    /** CPU time a call's thread uses, from when it was last seen getting on, to count
        as getting on again: within a wait's patience of a second, 1 % of a core.  A
        thread that works gets more than that even on a host whose cores much other
        work shares; one that waits or sleeps uses next to none, one that polls every
        10 ms about 0.2 % (one that polls every millisecond, about 2 %, counts). */
    constexpr std::chrono::milliseconds kCallBusyCpu(10);

    /** The calling thread's CPU clock, which other threads of the process can read for
        as long as the thread runs. */
    inline bool ThisThreadCpuClock(clockid_t& clock)
    {
        return pthread_getcpuclockid(pthread_self(), &clock) == 0;
    }

    /** The CPU time a thread has used, in ns, by its clock; -1 when it cannot be read
        (the thread ended). */
    inline int64_t ThreadCpuNs(clockid_t clock)
    {
        timespec ts;
        if (clock_gettime(clock, &ts) != 0)
            return -1;
        return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

    /** The CPU time that the threads with clocks (thread -> its CPU clock) other than
        this one, and still in a call (calling(thread)), have used together, in ns (-1:
        none could be read). */
    template <class Clocks, class Calling> int64_t OthersCpuNs(const Clocks& clocks, Calling calling)
    {
        int64_t total = -1;
        for (const auto& c : clocks)
            if (c.first != std::this_thread::get_id() && calling(c.first))
            {
                const int64_t ns = ThreadCpuNs(c.second);
                if (ns >= 0)
                    total = (total < 0 ? 0 : total) + ns;
            }
        return total;
    }

    /** When the threads of the calls a wait is for were last seen working. */
    class CallProgress
    {
    public:
        /** Looks at the CPU time those threads have used together (-1: none could be
            read); returns when they were last seen to use kCallBusyCpu more (the start
            of the wait at the earliest).  A total that fell (a thread left) is the new
            starting point. */
        std::chrono::steady_clock::time_point Seen(int64_t cpu)
        {
            if (cpu >= 0)
            {
                if (m_cpu < 0 || cpu < m_cpu)
                    m_cpu = cpu; // the first look, or a thread left
                else if (cpu - m_cpu >= std::chrono::nanoseconds(kCallBusyCpu).count())
                {
                    m_cpu = cpu;
                    m_seen = std::chrono::steady_clock::now();
                }
            }
            return m_seen;
        }

    private:
        int64_t m_cpu = -1;
        std::chrono::steady_clock::time_point m_seen = std::chrono::steady_clock::now();
    };
} // namespace events
} // namespace Corvantis

#endif
