// The imaging thread pool: a queue of jobs, each split in row bands that the
// workers and the submitting thread take one at a time.
#include "imaging/Parallel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
        // Below this many pixel-sized steps a job runs on the calling thread: the
        // hand-over costs more than it saves.
        const uint64_t kMinParallelWork = 192 * 1024;
        // A band holds at least this much work, so that its start-up stays small.
        const uint64_t kMinBandWork = 32 * 1024;
        const unsigned kMaxThreads = 64;

        thread_local bool t_inWorker = false;
        thread_local bool t_direct = true;
        thread_local uint32_t t_bandRows = 0;
        thread_local bool t_vector = true;

        struct Job
        {
            void (*call)(void*, uint32_t, uint32_t);
            void* ctx;
            uint32_t rows, bandRows, bands;
            uint32_t next = 0;     // next band to hand out
            uint32_t finished = 0; // bands ended (run, failed or skipped)
            std::exception_ptr error;
        };

        unsigned CountProcessors()
        {
            cpu_set_t set;
            CPU_ZERO(&set);
            int n = 0;
            if (sched_getaffinity(0, sizeof set, &set) == 0)
                n = CPU_COUNT(&set);
            if (n <= 0)
                n = static_cast<int>(std::thread::hardware_concurrency());
            return static_cast<unsigned>(std::max(1, std::min(n, static_cast<int>(kMaxThreads))));
        }

        class Pool
        {
          public:
            const pid_t pid = getpid();
            const unsigned threads = CountProcessors();

            /** Starts the workers; false when none could be started (the caller then works alone). */
            bool Start()
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (m_started)
                    return m_workers > 0;
                m_started = true;
                for (unsigned i = 1; i < threads; ++i)
                {
                    try
                    {
                        std::thread(&Pool::Work, this).detach();
                        ++m_workers;
                    }
                    catch (...)
                    {
                        break; // fewer workers: the jobs still end
                    }
                }
                return m_workers > 0;
            }

            void Run(Job& job)
            {
                std::unique_lock<std::mutex> g(m_lock);
                m_queue.push_back(&job);
                g.unlock();
                m_wake.notify_all();
                g.lock();
                // the submitting thread takes bands too, then waits for the rest
                uint32_t band;
                while (Claim(job, band))
                {
                    g.unlock();
                    RunBand(job, band);
                    g.lock();
                }
                m_done.wait(g, [&] { return job.finished == job.bands; });
                Remove(job);
            }

          private:
            std::mutex m_lock;
            std::condition_variable m_wake, m_done;
            std::deque<Job*> m_queue;
            bool m_started = false;
            unsigned m_workers = 0;

            // Called with m_lock held.
            bool Claim(Job& job, uint32_t& band)
            {
                while (job.next < job.bands)
                {
                    band = job.next++;
                    if (!job.error)
                        return true;
                    if (++job.finished == job.bands) // a band failed: the rest is skipped
                        m_done.notify_all();
                }
                Remove(job);
                return false;
            }

            void Remove(Job& job)
            {
                auto it = std::find(m_queue.begin(), m_queue.end(), &job);
                if (it != m_queue.end())
                    m_queue.erase(it);
            }

            void RunBand(Job& job, uint32_t band)
            {
                std::exception_ptr error;
                const uint32_t first = band * job.bandRows;
                const uint32_t last = std::min(job.rows, first + job.bandRows);
                try
                {
                    job.call(job.ctx, first, last);
                }
                catch (...)
                {
                    error = std::current_exception();
                }
                std::lock_guard<std::mutex> g(m_lock);
                if (error && !job.error)
                    job.error = error;
                // the last band ends the job: its owner may go as soon as the lock is free
                if (++job.finished == job.bands)
                    m_done.notify_all();
            }

            void Work()
            {
                t_inWorker = true;
                std::unique_lock<std::mutex> g(m_lock);
                for (;;)
                {
                    m_wake.wait(g, [&] { return !m_queue.empty(); });
                    Job& job = *m_queue.front();
                    uint32_t band;
                    if (!Claim(job, band))
                        continue;
                    g.unlock();
                    RunBand(job, band);
                    g.lock();
                }
            }
        };

        // The pool is never destroyed (see Parallel.h); a fork child replaces its
        // parent's, whose threads do not exist in the child.
        std::atomic<Pool*> g_pool{nullptr};

        Pool* GetPool()
        {
            Pool* p = g_pool.load(std::memory_order_acquire);
            if (p && p->pid == getpid())
                return p;
            Pool* fresh = new (std::nothrow) Pool;
            if (!fresh)
                return p && p->pid == getpid() ? p : nullptr;
            if (g_pool.compare_exchange_strong(p, fresh, std::memory_order_acq_rel))
                return fresh;
            delete fresh; // another thread was first; no thread of ours has started
            return p->pid == getpid() ? p : nullptr;
        }
    } // namespace

    unsigned ParallelThreads()
    {
        Pool* p = GetPool();
        return p ? p->threads : 1;
    }

    void ParallelRowsImpl(uint32_t rows, uint64_t workPerRow, void (*call)(void*, uint32_t, uint32_t), void* ctx)
    {
        if (rows == 0)
            return;
        const uint32_t forced = t_bandRows;
        if (t_inWorker || forced == 0xFFFFFFFFu)
            return call(ctx, 0, rows);
        uint32_t bandRows;
        Pool* pool = nullptr;
        if (forced)
        {
            bandRows = forced;
            pool = GetPool();
        }
        else
        {
            const uint64_t work = static_cast<uint64_t>(rows) * std::max<uint64_t>(workPerRow, 1);
            if (work < kMinParallelWork || rows < 2)
                return call(ctx, 0, rows);
            pool = GetPool();
            if (!pool || pool->threads < 2)
                return call(ctx, 0, rows);
            // a few bands per thread, so that a thread slowed by other work is made up for
            uint64_t bands = std::min<uint64_t>(4ull * pool->threads, work / kMinBandWork);
            bands = std::max<uint64_t>(std::min<uint64_t>(bands, rows), 2);
            bandRows = static_cast<uint32_t>((rows + bands - 1) / bands);
        }
        if (!pool || !pool->Start())
        {
            // no workers: the same bands, one after the other
            for (uint32_t first = 0; first < rows; first += std::min(bandRows, rows - first))
                call(ctx, first, first + std::min(bandRows, rows - first));
            return;
        }
        Job job;
        job.call = call;
        job.ctx = ctx;
        job.rows = rows;
        job.bandRows = bandRows;
        job.bands = static_cast<uint32_t>((static_cast<uint64_t>(rows) + bandRows - 1) / bandRows);
        pool->Run(job);
        if (job.error)
            std::rethrow_exception(job.error);
    }

    namespace Testing
    {
        void SetDirectKernels(bool on) { t_direct = on; }
        bool DirectKernels() { return t_direct; }
        void SetBandRows(uint32_t rows) { t_bandRows = rows; }
        uint32_t BandRows() { return t_bandRows; }
        void SetVectorKernels(bool on) { t_vector = on; }
        bool VectorKernels() { return t_vector; }
    } // namespace Testing
} // namespace Imaging
} // namespace Corvantis
