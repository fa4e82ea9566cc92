// The imaging thread pool: one job at a time, split in row bands that the
// workers and the submitting thread claim one by one.
//
// The bands of a job are dealt out in contiguous parts, one per thread of the
// pool: the submitter's part first, then one per worker, each worker always the
// same one.  A thread claims the bands of its own part first, then those left in
// the others' parts; frame after frame each thread gets the same rows, still in
// its own cache from the frame before, and a thread held up elsewhere is made up
// for by the others.  Bands are claimed by one compare-and-swap on their part's
// word, which holds the job's generation and the range of the part's bands not
// yet handed out; the job's description is written before those words and read
// only by a thread that has claimed a band of it, so no lock guards it.  A claim
// takes one band, or in a large job a share of those left in the part, run in
// one call: large claims first, single bands at the end of a part, so that a
// large frame's bands are small where it counts (a thread woken late, or slowed
// by other work, holds the others up by one small band at most) while its
// kernels are called a few times per part.  The job ends when its own counter of
// ended bands reaches the number of bands.
//
// Workers spin for a short while after the last job they saw, so that a caller
// converting frame after frame finds them awake, then sleep on a futex.  The
// submitter wakes only sleeping workers, takes bands itself, then spins
// briefly on the end of the job before it sleeps too.  While the pool runs one
// job, another thread that submits runs its own bands alone (a band that
// submits runs its rows at once, as on a worker).
//
// Every thread that runs a job of its own holds a processor while it does, on the
// pool or alone, and between its jobs too when they come one after the other; the
// pool counts them, and remembers the most seen at once for a few frame times.  A
// job takes only the workers that the processors left over can run: when the
// callers already fill every processor (several cameras converting at once), a
// worker woken would only take turns with a caller, and the job runs whole on its
// caller instead.
//
// Each word that threads write is on a cache line of its own.
#include "imaging/Parallel.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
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
        const uint64_t kMinParallelWork = 96 * 1024;
        // Each thread a job is spread over gets at least this much work, so that a
        // small frame takes as many threads as pay for themselves.
        const uint64_t kMinThreadWork = 48 * 1024;
        // Bands per thread: a thread slowed by other work is made up for by the others.
        const uint64_t kBandsPerThread = 4;
        // A band holds at least this much work, so that its start-up stays small.
        const uint64_t kMinBandWork = 16 * 1024;
        // From this much work per thread on, a job is large.  The submitter wakes every
        // sleeper it needs itself: their shares outlast the calls into the kernel many
        // times over, and a cascade of wakes would leave the last of them idle for a
        // good part of the job.  Smaller jobs wake one sleeper, and each woken worker
        // wakes two more.
        const uint64_t kWakeAllThreadWork = 256 * 1024;
        // Bands per thread of a large job.  The threads done first wait for the last
        // bands, and they take over only the bands another has not claimed: a thread
        // woken late, or slowed by other work on its processor, holds the job up by up
        // to a band.  A large job's bands are four times smaller, claimed GuidedShare at
        // a time (measured on 6 of 8 busy cores, 2448x2048 frames: RGB8 into BGR8 and
        // Mono8 into RGB8 7 to 20% faster, the demosaic kernels as fast as before).
        const uint64_t kLargeBandsPerThread = 16;
        // A claim of a large job takes a quarter of the bands left in a part, at least
        // one: a part's first claims run several bands in one call, so that a kernel's
        // start-up (the rows around a band that some read first) is paid about as often
        // as with a smaller job's bands, and its last ones a band each.
        inline uint32_t GuidedShare(uint32_t left) { return (left + 3) / 4; }
        const unsigned kMaxThreads = 64;
        // How long a worker stays awake after its last band, and how long the
        // submitter waits awake for the last band of its job.  Past kPauseSpin a
        // waiting thread gives its processor to any other thread that is ready to
        // run: on a busy machine a spinning thread would otherwise hold up the very
        // thread it waits for, or its own process's other work.  A waiting thread
        // looks at the clock every 32 rounds, and from then on yields at each look;
        // once a yield shows the processor in demand, it sleeps at once.
        const std::chrono::microseconds kWorkerSpin{200};
        const std::chrono::microseconds kSubmitterSpin{200};
        const std::chrono::microseconds kPauseSpin{20};
        // A yield that took this long gave the processor to another thread.
        const std::chrono::microseconds kContended{30};
        // How long the most callers seen at once count as holding processors (several
        // frame times of a camera at its maximum rate).
        const std::chrono::microseconds kCallersMemory{20000};

        // A part's word: generation (16 low bits of the job's) | end (24 bits) | next
        // (24 bits); the part's bands [next, end) are still to be handed out.
        const unsigned kFieldBits = 24;
        const uint64_t kFieldMask = (uint64_t(1) << kFieldBits) - 1;
        const uint32_t kMaxBands = static_cast<uint32_t>(kFieldMask);

        inline uint32_t NextOf(uint64_t w) { return static_cast<uint32_t>(w & kFieldMask); }
        inline uint32_t EndOf(uint64_t w) { return static_cast<uint32_t>((w >> kFieldBits) & kFieldMask); }
        inline uint64_t TagOf(uint64_t w) { return w >> (2 * kFieldBits); }
        inline uint64_t Tag(uint64_t generation) { return generation & 0xFFFF; }

        // The job word: the job's generation << 8 | kGuided when a claim takes GuidedShare of
        // a part's bands left rather than one | the number of its parts (at most kMaxThreads).
        const uint64_t kGuided = 0x80;
        inline uint64_t GenerationOfJob(uint64_t w) { return w >> 8; }
        inline unsigned PartsOfJob(uint64_t w) { return static_cast<unsigned>(w & 0x7F); }
        inline bool GuidedJob(uint64_t w) { return (w & kGuided) != 0; }
        static_assert(kMaxThreads < kGuided, "the parts of a job fit below the guided flag");

        thread_local bool t_inWorker = false;
        thread_local bool t_direct = true;
        thread_local uint32_t t_bandRows = 0;
        thread_local bool t_vector = true;
        std::atomic<int> g_swapStores{Testing::kStoresOfProcessor};
        std::atomic<int> g_realignedWrites{Testing::kWritesOfProcessor};

        using Clock = std::chrono::steady_clock;

        /**
         * Gives the processor to any other thread ready to run on it; false when one
         * did run for a while: the processor is in demand, and a thread that waits
         * there had better sleep (the scheduler then also runs it sooner once woken).
         */
        bool YieldBriefly()
        {
            const Clock::time_point before = Clock::now();
            sched_yield();
            return Clock::now() - before < kContended;
        }

        static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "futex words are plain 32-bit words");

        void FutexWait(std::atomic<uint32_t>& word, uint32_t expected)
        {
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
        }

        void FutexWake(std::atomic<uint32_t>& word, int count)
        {
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
        }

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
            const unsigned threads = CountProcessors();

            /** Threads running a job of their own now, the calling one included once it is counted. */
            std::atomic<uint32_t>& Callers() { return m_callers.count; }

            /**
             * The callers that hold processors, given `now` of them running a job: the
             * most seen at once lately.  A caller between two jobs (a camera's thread
             * taking its next frame) still holds its processor; the count of the
             * moment would hand its processor to a job's helpers just before it needs
             * it again.
             */
            uint32_t RecentCallers(uint32_t now)
            {
                const int64_t t = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
                const uint32_t peak = m_callers.peak.load(std::memory_order_relaxed);
                if (now >= peak || t - m_callers.peakAt.load(std::memory_order_relaxed) > kCallersMemory.count())
                {
                    m_callers.peak.store(now, std::memory_order_relaxed);
                    m_callers.peakAt.store(t, std::memory_order_relaxed);
                    return now;
                }
                return peak;
            }

            /** Starts the workers; false when none could be started (the caller then works alone). */
            bool Start()
            {
                if (m_ready.load(std::memory_order_acquire))
                    return m_workers.load(std::memory_order_relaxed) > 0;
                std::lock_guard<std::mutex> g(m_startLock);
                if (!m_ready.load(std::memory_order_relaxed))
                {
                    unsigned started = 0;
                    for (unsigned i = 1; i < threads; ++i)
                    {
                        try
                        {
                            std::thread(&Pool::Work, this, i).detach();
                            ++started;
                        }
                        catch (...)
                        {
                            break; // fewer workers: the jobs still end
                        }
                    }
                    m_workers.store(started, std::memory_order_relaxed);
                    m_ready.store(true, std::memory_order_release);
                }
                return m_workers.load(std::memory_order_relaxed) > 0;
            }

            /**
             * Runs the job's bands on the pool, the calling thread included; false
             * (nothing run) when the pool runs another job.
             */
            bool Run(void (*call)(void*, uint32_t, uint32_t), void* ctx, uint32_t rows, uint32_t bandRows,
                     uint32_t bands, bool guided, unsigned helpers, bool wakeAll, std::exception_ptr& error)
            {
                if (m_busy.flag.exchange(true, std::memory_order_acquire))
                    return false;
                // Every band of the previous job has ended: nobody reads the description now.
                m_job.call = call;
                m_job.ctx = ctx;
                m_job.rows = rows;
                m_job.bandRows = bandRows;
                m_job.bands = bands;
                m_job.failed.store(false, std::memory_order_relaxed);
                m_job.error = nullptr;
                m_done.ended.store(0, std::memory_order_relaxed);
                const uint64_t generation = GenerationOfJob(m_jobWord.word.load(std::memory_order_relaxed)) + 1;
                // one part per thread of the pool (fewer when there are fewer bands)
                const unsigned parts = std::min<unsigned>(threads, bands);
                for (unsigned p = 0; p < parts; ++p)
                {
                    const uint64_t first = uint64_t(bands) * p / parts, end = uint64_t(bands) * (p + 1) / parts;
                    // released: a thread that claims from it sees the description above
                    m_parts[p].word.store((Tag(generation) << (2 * kFieldBits)) | (end << kFieldBits) | first,
                                          std::memory_order_release);
                }
                m_jobWord.word.store((generation << 8) | (guided ? kGuided : 0) | parts, std::memory_order_seq_cst);
                // Only sleepers need a call into the kernel; the others are spinning.  The
                // submitter wakes one (or, for a long job, all it needs) and goes to work;
                // each worker woken wakes two more while the job has helpers to spare, so
                // no thread makes many such calls.
                m_sleep.budget.store(helpers, std::memory_order_seq_cst);
                WakeSleepers(wakeAll ? helpers : 1);
                RunBands(0, generation, parts, guided);
                WaitForEnd(bands);
                error = std::move(m_job.error);
                m_job.error = nullptr;
                m_busy.flag.store(false, std::memory_order_release);
                return true;
            }

          private:
            struct alignas(64) PartLine
            {
                std::atomic<uint64_t> word{0};
            };
            struct alignas(64) JobWordLine
            {
                std::atomic<uint64_t> word{0};
            };
            struct alignas(64) JobLine
            {
                void (*call)(void*, uint32_t, uint32_t) = nullptr;
                void* ctx = nullptr;
                uint32_t rows = 0, bandRows = 0, bands = 0;
                std::atomic<bool> failed{false}; // a band threw: the bands not yet started are skipped
                std::exception_ptr error;        // the first band's exception; written by the thread that set `failed`
            };
            struct alignas(64) DoneLine
            {
                std::atomic<uint32_t> ended{0};   // bands of the job that have ended (run, failed or skipped)
                std::atomic<uint32_t> waiting{0}; // the submitter sleeps on `ended`
            };
            struct alignas(64) SleepLine
            {
                std::atomic<uint32_t> sleepers{0}; // workers asleep or about to be
                std::atomic<uint32_t> seq{0};      // the futex word sleepers wait on; bumped to wake them
                std::atomic<uint32_t> budget{0};   // sleepers the current job may still wake
            };
            struct alignas(64) BusyLine
            {
                std::atomic<bool> flag{false}; // a submitter owns the job slot
            };
            struct alignas(64) CallersLine
            {
                std::atomic<uint32_t> count{0};
                std::atomic<uint32_t> peak{0};   // the most callers at once since peakAt
                std::atomic<int64_t> peakAt{0}; // steady clock, microseconds
            };

            JobWordLine m_jobWord;
            PartLine m_parts[kMaxThreads];
            JobLine m_job;
            DoneLine m_done;
            SleepLine m_sleep;
            BusyLine m_busy;
            CallersLine m_callers;
            std::mutex m_startLock;
            std::atomic<bool> m_ready{false};
            std::atomic<unsigned> m_workers{0};

            /**
             * Claims bands [first, first + count) of job `generation` from part p: one,
             * or for a guided job GuidedShare of those left; false when the part has
             * none left for it.
             */
            bool Claim(unsigned p, uint64_t generation, bool guided, uint32_t& first, uint32_t& count)
            {
                uint64_t w = m_parts[p].word.load(std::memory_order_acquire);
                for (;;)
                {
                    if (TagOf(w) != Tag(generation) || NextOf(w) >= EndOf(w))
                        return false;
                    const uint32_t take = guided ? GuidedShare(EndOf(w) - NextOf(w)) : 1;
                    if (m_parts[p].word.compare_exchange_weak(w, w + take, std::memory_order_acq_rel,
                                                              std::memory_order_acquire))
                    {
                        first = NextOf(w);
                        count = take;
                        return true;
                    }
                }
            }

            /**
             * Runs the bands of job `generation` that thread `slot` can claim: its own
             * part's, then those left in the parts after it, in turn.  A worker
             * without a part of its own (the job has fewer parts than the pool has
             * threads) starts past the submitter's.  The bands of a part run one after
             * the other are counted as ended together, once the part has none left:
             * the counter's cache line then moves between the threads once per part
             * rather than once per band (between processors that share no cache, each
             * move costs about as much as a small band).
             */
            void RunBands(unsigned slot, uint64_t generation, unsigned parts, bool guided)
            {
                if (parts == 0)
                    return;
                const unsigned own = slot < parts ? slot : parts > 1 ? 1 + (slot - parts) % (parts - 1) : 0;
                for (unsigned k = 0; k < parts; ++k)
                {
                    const unsigned p = (own + k) % parts;
                    uint32_t first, count, ran = 0;
                    while (Claim(p, generation, guided, first, count))
                    {
                        RunClaim(first, count);
                        ran += count;
                    }
                    if (ran)
                        Ended(ran);
                }
            }

            /** Runs bands [band, band + count) claimed from the current job, in one call; the caller counts them as ended. */
            void RunClaim(uint32_t band, uint32_t count)
            {
                if (m_job.failed.load(std::memory_order_relaxed))
                    return;
                const uint64_t first = uint64_t(band) * m_job.bandRows;
                const uint32_t last =
                    static_cast<uint32_t>(std::min<uint64_t>(m_job.rows, first + uint64_t(count) * m_job.bandRows));
                try
                {
                    m_job.call(m_job.ctx, static_cast<uint32_t>(first), last);
                }
                catch (...)
                {
                    if (!m_job.failed.exchange(true, std::memory_order_acq_rel))
                        m_job.error = std::current_exception();
                }
            }

            /**
             * Counts `n` bands that this thread ran as ended.  The bands stay ours until
             * then, so the job stays as it is; after this the job may be gone: nothing
             * of it is read again.
             */
            void Ended(uint32_t n)
            {
                const uint32_t bands = m_job.bands;
                if (m_done.ended.fetch_add(n, std::memory_order_seq_cst) + n == bands &&
                    m_done.waiting.load(std::memory_order_seq_cst))
                    FutexWake(m_done.ended, INT_MAX);
            }

            void WaitForEnd(uint32_t bands)
            {
                const Clock::time_point start = Clock::now();
                const Clock::time_point yieldFrom = start + kPauseSpin, until = start + kSubmitterSpin;
                for (unsigned i = 1;; ++i)
                {
                    if (m_done.ended.load(std::memory_order_acquire) == bands)
                        return;
                    if (i % 32 == 0)
                    {
                        const Clock::time_point now = Clock::now();
                        if (now >= until)
                            break;
                        if (now >= yieldFrom)
                        {
                            if (!YieldBriefly())
                                break; // the processor is in demand: sleep
                            continue;
                        }
                    }
                    SpinPause();
                }
                m_done.waiting.store(1, std::memory_order_seq_cst);
                for (;;)
                {
                    const uint32_t ended = m_done.ended.load(std::memory_order_seq_cst);
                    if (ended == bands)
                        break;
                    FutexWait(m_done.ended, ended);
                }
                m_done.waiting.store(0, std::memory_order_relaxed);
            }

            /** Wakes up to `most` sleepers, as far as the job's budget and its bands left allow. */
            void WakeSleepers(uint32_t most)
            {
                if (m_sleep.sleepers.load(std::memory_order_seq_cst) == 0 || !HasWork())
                    return;
                uint32_t budget = m_sleep.budget.load(std::memory_order_relaxed), take;
                do
                {
                    take = std::min(budget, most);
                    if (take == 0)
                        return;
                } while (!m_sleep.budget.compare_exchange_weak(budget, budget - take, std::memory_order_relaxed));
                m_sleep.seq.fetch_add(1, std::memory_order_seq_cst);
                FutexWake(m_sleep.seq, static_cast<int>(take));
            }

            /** True while the current job has bands not yet handed out. */
            bool HasWork() const
            {
                const uint64_t job = m_jobWord.word.load(std::memory_order_seq_cst);
                const uint64_t tag = Tag(GenerationOfJob(job));
                for (unsigned p = 0, parts = PartsOfJob(job); p < parts; ++p)
                {
                    const uint64_t w = m_parts[p].word.load(std::memory_order_seq_cst);
                    if (TagOf(w) == tag && NextOf(w) < EndOf(w))
                        return true;
                }
                return false;
            }

            void Work(unsigned slot)
            {
                t_inWorker = true;
                uint64_t seen = GenerationOfJob(m_jobWord.word.load(std::memory_order_acquire));
                Clock::time_point idleSince = Clock::now();
                for (unsigned i = 1;; ++i)
                {
                    const uint64_t job = m_jobWord.word.load(std::memory_order_acquire);
                    if (GenerationOfJob(job) != seen)
                    {
                        // a job seen counts as work, whether or not a band of it was left:
                        // a worker stays awake while jobs keep coming
                        seen = GenerationOfJob(job);
                        RunBands(slot, seen, PartsOfJob(job), GuidedJob(job));
                        idleSince = Clock::now();
                        continue;
                    }
                    if (i % 32 != 0)
                    {
                        SpinPause();
                        continue;
                    }
                    const auto idle = Clock::now() - idleSince;
                    if (idle < kPauseSpin)
                    {
                        SpinPause();
                        continue;
                    }
                    if (idle < kWorkerSpin)
                    {
                        if (!YieldBriefly())
                            idleSince = Clock::now() - kWorkerSpin; // the processor is in demand: sleep
                        continue;
                    }
                    // Asleep until a submitter sees this sleeper; it looks after publishing its job.
                    const uint32_t seq = m_sleep.seq.load(std::memory_order_seq_cst);
                    m_sleep.sleepers.fetch_add(1, std::memory_order_seq_cst);
                    if (!HasWork())
                        FutexWait(m_sleep.seq, seq);
                    m_sleep.sleepers.fetch_sub(1, std::memory_order_seq_cst);
                    WakeSleepers(2);
                    idleSince = Clock::now();
                }
            }
        };

        // The pool is never destroyed (see Parallel.h); a fork child replaces its
        // parent's, whose threads do not exist in the child: a handler the child runs
        // right after the fork lets go of it, and the child's first job makes its own.
        // (A look at the process id on every job took a system call, which AMD's
        // processors pay 0.4 us for with their mitigations: 1.5% of a 640x480 frame's
        // red-blue swap.)
        std::atomic<Pool*> g_pool{nullptr};

        void ForgetPool() { g_pool.store(nullptr, std::memory_order_relaxed); }

        Pool* GetPool()
        {
            Pool* p = g_pool.load(std::memory_order_acquire);
            if (p)
                return p;
            // before the first pool exists: a fork from then on has a pool to forget
            static const int forget = pthread_atfork(nullptr, nullptr, ForgetPool);
            if (forget != 0)
                return nullptr; // no pool that a child could take for its own: every job on its caller
            Pool* fresh = new (std::nothrow) Pool;
            if (!fresh)
                return nullptr;
            if (g_pool.compare_exchange_strong(p, fresh, std::memory_order_acq_rel))
                return fresh;
            delete fresh; // another thread was first; no thread of ours has started
            return p;
        }

        void Sequential(uint32_t rows, uint32_t bandRows, void (*call)(void*, uint32_t, uint32_t), void* ctx)
        {
            for (uint32_t first = 0; first < rows; first += std::min(bandRows, rows - first))
                call(ctx, first, first + std::min(bandRows, rows - first));
        }

        // The pool this thread is counted in as a caller, while it runs a job of its own.
        thread_local Pool* t_callerOf = nullptr;

        /**
         * Counts the calling thread among the pool's callers for as long as it lives;
         * a job started inside a job of the same thread counts it once.  It undoes its
         * count on the pool it was made in: a fork child's fresh pool never sees the
         * counts of its parent's callers.
         */
        class CallerCount
        {
          public:
            explicit CallerCount(Pool* pool) : m_pool(t_callerOf == pool ? nullptr : pool)
            {
                if (m_pool)
                {
                    m_callers = m_pool->Callers().fetch_add(1, std::memory_order_seq_cst) + 1;
                    m_outer = t_callerOf;
                    t_callerOf = m_pool;
                }
                else
                    m_callers = pool->Callers().load(std::memory_order_seq_cst);
            }
            ~CallerCount()
            {
                if (!m_pool) return;
                t_callerOf = m_outer;
                m_pool->Callers().fetch_sub(1, std::memory_order_seq_cst);
            }
            CallerCount(const CallerCount&) = delete;
            CallerCount& operator=(const CallerCount&) = delete;

            /** Callers when this one was counted, itself included. */
            uint32_t Callers() const { return std::max<uint32_t>(m_callers, 1); }

          private:
            Pool* m_pool;
            Pool* m_outer = nullptr;
            uint32_t m_callers = 0;
        };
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
        uint32_t aloneRows;   // the bands when they run one after the other on the caller
        unsigned helpers;     // workers worth waking for this job
        bool wakeAll = false; // the submitter wakes them all at once
        bool large = false;   // fine bands, claimed GuidedShare at a time
        Pool* pool = nullptr;
        if (forced)
        {
            bandRows = std::max(forced, static_cast<uint32_t>((uint64_t(rows) + kMaxBands - 1) / kMaxBands));
            aloneRows = bandRows;
            pool = GetPool();
            helpers = pool ? pool->threads - 1 : 0;
        }
        else
        {
            const uint64_t work = static_cast<uint64_t>(rows) * std::max<uint64_t>(workPerRow, 1);
            if (work < kMinParallelWork || rows < 2)
                return call(ctx, 0, rows);
            pool = GetPool();
            if (!pool || pool->threads < 2)
                return call(ctx, 0, rows);
            // as many threads as the work pays for, a few bands each, so that a
            // thread slowed by other work is made up for
            const uint64_t useful = std::max<uint64_t>(std::min<uint64_t>(pool->threads, work / kMinThreadWork), 2);
            large = work / useful >= kWakeAllThreadWork;
            uint64_t bands = std::min<uint64_t>((large ? kLargeBandsPerThread : kBandsPerThread) * useful, work / kMinBandWork);
            bands = std::max<uint64_t>(std::min<uint64_t>(bands, rows), 2);
            bandRows = static_cast<uint32_t>((rows + bands - 1) / bands);
            // alone, a large job runs its bands in groups of the size a smaller job's are
            aloneRows = large ? static_cast<uint32_t>(std::min<uint64_t>(
                                    rows, uint64_t(bandRows) * (kLargeBandsPerThread / kBandsPerThread)))
                              : bandRows;
            helpers = static_cast<unsigned>(useful - 1);
            wakeAll = large;
        }
        if (!pool || !pool->Start())
            return Sequential(rows, aloneRows, call, ctx); // no workers: the bands one after the other
        const CallerCount caller(pool);
        // the processors that the callers leave over are those the job's helpers can have
        const uint32_t busy = pool->RecentCallers(caller.Callers());
        const uint32_t idle = pool->threads > busy ? pool->threads - busy : 0;
        if (idle == 0) // no idle worker: the job runs on its caller, in one band unless bands are set
            return forced ? Sequential(rows, bandRows, call, ctx) : call(ctx, 0, rows);
        helpers = std::min<unsigned>(helpers, idle);
        const uint32_t bands = static_cast<uint32_t>((static_cast<uint64_t>(rows) + bandRows - 1) / bandRows);
        std::exception_ptr error;
        if (!pool->Run(call, ctx, rows, bandRows, bands, large, std::min(helpers, bands - 1), wakeAll, error))
            return Sequential(rows, aloneRows, call, ctx); // the pool is busy with another caller's job
        if (error)
            std::rethrow_exception(error);
    }

    namespace Testing
    {
        void SetDirectKernels(bool on) { t_direct = on; }
        bool DirectKernels() { return t_direct; }
        void SetBandRows(uint32_t rows) { t_bandRows = rows; }
        uint32_t BandRows() { return t_bandRows; }
        void SetVectorKernels(bool on) { t_vector = on; }
        bool VectorKernels() { return t_vector; }
        void SetSwapStores(int form) { g_swapStores.store(form, std::memory_order_relaxed); }
        int SwapStores() { return g_swapStores.load(std::memory_order_relaxed); }
        void SetRealignedWrites(int form) { g_realignedWrites.store(form, std::memory_order_relaxed); }
        int RealignedWrites() { return g_realignedWrites.load(std::memory_order_relaxed); }
    } // namespace Testing
} // namespace Imaging
} // namespace Corvantis
