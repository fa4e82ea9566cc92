/*
 * Delays process exit for chosen threads: each call adds a thread id and possibly a later deadline
 * to one shared record, and a function run by exit() polls until the threads are gone or the
 * deadline passes.
 */
#include "exit_sim.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace CorvSim
{
    namespace
    {
        struct ExitHold
        {
            std::mutex lock;
            std::vector<long> threads;
            std::chrono::steady_clock::time_point until;
            bool registered = false;
        };

        ExitHold &Hold()
        {
            static ExitHold *h = new ExitHold; /* used from exit(): never destroyed */
            return *h;
        }

        bool ThreadAlive(long tid)
        {
            // Linux lists each live thread of the process as a directory under /proc/self/task, so
            // the path exists only while the thread does.
            return access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
        }

        /* Run by exit(), after the interpreter ended: no Python here. */
        void WaitForHeldThreads()
        {
            ExitHold &h = Hold();
            std::vector<long> threads;
            std::chrono::steady_clock::time_point until;
            {
                // Copies under the lock and waits without it, so another thread can still call
                // HoldExitUntilThreadEnds meanwhile.
                std::lock_guard<std::mutex> g(h.lock);
                threads = h.threads;
                until = h.until;
            }
            for (long tid : threads)
                while (ThreadAlive(tid) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void HoldExitUntilThreadEnds(long tid, double seconds)
    {
        ExitHold &h = Hold();
        bool first;
        {
            std::lock_guard<std::mutex> g(h.lock);
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(seconds));
            // The deadline only moves later: a 5 second hold followed one second later by a 2
            // second hold keeps the first deadline.
            if (h.threads.empty() || until > h.until)
                h.until = until;
            h.threads.push_back(tid);
            // Decided under the lock, so just one caller registers the exit function.
            first = !h.registered;
            h.registered = true;
        }
        /* Registered after the libraries' own exit functions, so it runs before them. */
        if (first)
            std::atexit(WaitForHeldThreads);
    }
}
