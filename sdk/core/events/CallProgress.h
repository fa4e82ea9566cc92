//=============================================================================
// Whether the calls a wait is for get on.  A wait for a handler's or a callback's
// call on another thread gives up once that call makes no progress for a while (it
// may wait for what the waiting thread holds).  A call gets on when it ends, or
// while its thread works: a call that converts or saves a large frame on a host
// whose cores other work shares may run for longer than the wait's patience, and
// on a crowded host it may get next to no processor time for a second while it is
// ready to run.  A thread that waits (for a lock, a queue, a condition, an
// interpreter's lock) or sleeps uses next to no CPU time and is not ready to run.
// Header only: the engine's sources use it too.
//=============================================================================
#ifndef CORV_EVENTS_CALL_PROGRESS_H
#define CORV_EVENTS_CALL_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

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

    /**
     * What the scheduler says of the thread whose CPU clock is `clock` (a thread's CPU
     * clock names its thread: the kernel's encoding, ~tid << 3 with the per-thread bit):
     * whether it is ready to run (running, or waiting for a processor), and the times it
     * gave up its processor of its own accord (to sleep or to wait).  False where it
     * cannot be read.
     */
    inline bool ThreadSchedule(clockid_t clock, bool& ready, long& voluntary)
    {
        if ((clock & 7) != 6) return false; // not a thread's own CPU clock
        const long tid = static_cast<long>(~(clock >> 3));
        char path[64], buf[2048];
        auto readFile = [&](const char* name) -> bool {
            std::snprintf(path, sizeof path, "/proc/self/task/%ld/%s", tid, name);
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            const ssize_t n = ::read(fd, buf, sizeof buf - 1);
            ::close(fd);
            if (n <= 0) return false;
            buf[n] = 0;
            return true;
        };
        if (!readFile("stat")) return false; // "tid (name) state ...": the name may hold ')'
        const char* state = std::strrchr(buf, ')');
        if (!state || state[1] != ' ') return false;
        ready = state[2] == 'R';
        if (!readFile("status")) return false;
        const char* v = std::strstr(buf, "\nvoluntary_ctxt_switches:");
        if (!v) return false;
        voluntary = std::strtol(v + std::strlen("\nvoluntary_ctxt_switches:"), nullptr, 10);
        return true;
    }

    /** A wait's record of one call's thread (ThreadGotOnNs). */
    struct ThreadSeen
    {
        clockid_t clock;
        int64_t at;     // when it was last looked at (steady clock, ns; 0: not yet)
        bool ready;     // whether it was ready to run then
        long voluntary; // and its switches of its own accord
        int64_t credit; // the time it stayed ready, counted as getting on
    };

    /** Switches of its own accord a thread that works makes in a second at most: it hands
        an interpreter's lock to a waiting thread that asks for it every 100 ms, a few
        times a second.  One that polls every 10 ms makes 100. */
    constexpr int64_t kWorkingSwitchesPerSecond = 40;

    /**
     * How far the call's thread t.clock has got on, in ns: the CPU time it used, and
     * the time it stayed ready to run (seen ready when looked at, and the time before
     * when it was last looked at) while it neither slept nor waited for anything to
     * speak of (one switch of its own accord, and kWorkingSwitchesPerSecond).  A thread
     * that works on a host whose cores much other work shares gets on so even while it
     * gets next to no processor time; one that waits for a lock, a queue or a
     * condition, or sleeps, is not ready; one that polls gives its processor up at every
     * turn.  -1: its clock cannot be read (it ended).
     */
    inline int64_t ThreadGotOnNs(ThreadSeen& t)
    {
        const int64_t cpu = ThreadCpuNs(t.clock);
        if (cpu < 0) return -1;
        bool ready;
        long voluntary;
        if (ThreadSchedule(t.clock, ready, voluntary))
        {
            const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch()).count();
            if (t.at && t.ready && ready &&
                voluntary - t.voluntary <= 1 + (now - t.at) * kWorkingSwitchesPerSecond / 1000000000)
                t.credit += now - t.at;
            t.at = now;
            t.ready = ready;
            t.voluntary = voluntary;
        }
        return cpu + t.credit;
    }

    /** ThreadGotOnNs of the thread whose CPU clock is `clock`, by its record in `seen`
        (a wait's records: one is added for a thread not seen before). */
    inline int64_t SampleThread(std::vector<ThreadSeen>& seen, clockid_t clock)
    {
        for (ThreadSeen& t : seen)
            if (t.clock == clock) return ThreadGotOnNs(t);
        seen.push_back(ThreadSeen{clock, 0, false, 0, 0});
        return ThreadGotOnNs(seen.back());
    }

    /** When the threads of the calls a wait is for were last seen getting on. */
    class CallProgress
    {
    public:
        /** SampleThread, by this wait's records. */
        int64_t Sample(clockid_t clock) { return SampleThread(m_threads, clock); }

        /** Sample's sum over the threads with clocks (thread -> its CPU clock) other
            than this one and still in a call (calling(thread)); -1: none could be read. */
        template <class Clocks, class Calling> int64_t Others(const Clocks& clocks, Calling calling)
        {
            int64_t total = -1;
            for (const auto& c : clocks)
                if (c.first != std::this_thread::get_id() && calling(c.first))
                {
                    const int64_t ns = Sample(c.second);
                    if (ns >= 0)
                        total = (total < 0 ? 0 : total) + ns;
                }
            return total;
        }

        /** Looks at how far those threads have got on together (Sample's sum; -1: none
            could be read); returns when they were last seen to get kCallBusyCpu further
            (the start of the wait at the earliest).  A total that fell (a thread left) is
            the new starting point. */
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
        std::vector<ThreadSeen> m_threads;
        int64_t m_cpu = -1;
        std::chrono::steady_clock::time_point m_seen = std::chrono::steady_clock::now();
    };
} // namespace events
} // namespace Corvantis

#endif
