// Row bands on the worker threads: every row handed out once, exceptions, callers
// on several threads at once, bands that split their own rows again.
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "imaging/Parallel.h"
#include "unit.h"

using namespace Corvantis::Imaging;

namespace
{
    struct BandRowsOf
    {
        explicit BandRowsOf(uint32_t rows) { Testing::SetBandRows(rows); }
        ~BandRowsOf() { Testing::SetBandRows(0); }
    };

    // Runs one job and counts how often each row was handed out; true when each was once.
    bool EachRowOnce(uint32_t rows, uint64_t workPerRow)
    {
        std::vector<std::atomic<uint32_t>> seen(rows);
        for (auto& s : seen) s.store(0);
        std::atomic<uint32_t> calls{0}, empty{0};
        ParallelRows(rows, workPerRow, [&](uint32_t first, uint32_t last) {
            calls.fetch_add(1);
            if (first >= last || last > rows) empty.fetch_add(1);
            for (uint32_t y = first; y < last && y < rows; ++y) seen[y].fetch_add(1);
        });
        if (empty.load() != 0 || (rows > 0 && calls.load() == 0)) return false;
        for (auto& s : seen)
            if (s.load() != 1) return false;
        return true;
    }
} // namespace

TEST(parallel_rows_hands_out_every_row_once)
{
    CHECK(ParallelThreads() >= 1);
    struct Case
    {
        uint32_t rows;
        uint64_t work;
        uint32_t band;
    };
    // small and large jobs on the normal policy, then forced band sizes
    const Case cases[] = {{0, 1000, 0},       {1, 1u << 30, 0},  {2, 1u << 20, 0},      {480, 640, 0},
                          {480, 1920, 0},     {2048, 4896, 0},   {1u << 20, 1, 0},     {1u << 20, 64, 0},
                          {7, 1, 1},          {480, 1, 3},       {2049, 1, 64},        {5, 1, 0xFFFFFFFFu},
                          {100000, 1, 1}};
    for (const Case& c : cases)
    {
        BandRowsOf forced(c.band);
        for (int i = 0; i < 3; ++i)
        {
            const bool ok = EachRowOnce(c.rows, c.work);
            if (!ok) std::cerr << "rows " << c.rows << " work " << c.work << " band " << c.band << std::endl;
            CHECK(ok);
        }
    }
}

// Bands of two rows, and a large job on the normal policy (whose claims take several
// bands at once): the call holding row 10 throws.
TEST(parallel_rows_rethrows_the_first_exception_after_every_band_ended)
{
    struct Case
    {
        uint32_t band, rows;
        uint64_t work;
    };
    for (const Case& c : {Case{2, 64, 1}, Case{0, 2048, 1u << 16}})
    {
        BandRowsOf forced(c.band);
        for (int round = 0; round < 50; ++round)
        {
            std::atomic<int> running{0}, after{0};
            bool caught = false;
            try
            {
                ParallelRows(c.rows, c.work, [&](uint32_t first, uint32_t last) {
                    running.fetch_add(1);
                    if (first <= 10 && 10 < last) throw std::runtime_error("band 10");
                    for (volatile int k = 0; k < 2000; ++k)
                    {
                    }
                    running.fetch_sub(1);
                });
            }
            catch (const std::runtime_error& e)
            {
                caught = std::string(e.what()) == "band 10";
                // every band that started has ended, the failed one included
                after.store(running.load());
            }
            CHECK(caught);
            CHECK_EQ(after.load(), 1);
            // the pool goes on as before
            CHECK(EachRowOnce(300, 1));
        }
    }
}

TEST(parallel_rows_from_several_threads_and_from_inside_a_band)
{
    std::atomic<int> failures{0};
    auto caller = [&](uint32_t band, int jobs) {
        BandRowsOf forced(band);
        for (int i = 0; i < jobs; ++i)
        {
            const uint32_t rows = 1 + static_cast<uint32_t>(i * 37 % 500);
            if (!EachRowOnce(rows, band == 0 ? 4096 : 1)) failures.fetch_add(1);
            // a band that splits its own rows again gets each of them once too
            std::atomic<uint32_t> inner{0};
            ParallelRows(8, 1, [&](uint32_t first, uint32_t last) {
                for (uint32_t y = first; y < last; ++y)
                    ParallelRows(100, 1u << 20, [&](uint32_t a, uint32_t b) { inner.fetch_add(b - a); });
            });
            if (inner.load() != 800) failures.fetch_add(1);
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t) threads.emplace_back(caller, t == 0 ? 0 : t, 400);
    for (auto& t : threads) t.join();
    CHECK_EQ(failures.load(), 0);
}

namespace
{
    // Waits, up to a deadline, for cond(); its last answer.
    template <typename Cond> bool WaitFor(Cond cond, std::chrono::milliseconds most = std::chrono::seconds(20))
    {
        const auto until = std::chrono::steady_clock::now() + most;
        while (!cond())
        {
            if (std::chrono::steady_clock::now() >= until) return cond();
            std::this_thread::yield();
        }
        return true;
    }
} // namespace

// Callers on every processor: one held the pool, the others ran alone while it did.
// Once the pool is free again, the next job finds every processor taken by a caller,
// so no worker is idle: the job runs whole on its caller.  Its first band waits a
// while for any other thread to start a band, which a worker would.
TEST(parallel_rows_with_no_idle_worker_runs_on_the_caller)
{
    const unsigned threads = ParallelThreads();
    std::atomic<bool> releaseFirst{false}, releaseOthers{false};
    std::atomic<unsigned> inside{0};
    auto blockingJob = [&](std::atomic<bool>& release) {
        BandRowsOf forced(1);
        std::atomic<bool> once{false};
        ParallelRows(4, 1, [&](uint32_t, uint32_t) {
            if (once.exchange(true)) return;
            inside.fetch_add(1);
            WaitFor([&] { return release.load(); });
        });
    };
    // the pool's job, then a caller on each other processor but one, kept for this thread
    std::vector<std::thread> callers;
    callers.emplace_back(blockingJob, std::ref(releaseFirst));
    CHECK(WaitFor([&] { return inside.load() == 1; }));
    for (unsigned i = 1; i < threads; ++i) callers.emplace_back(blockingJob, std::ref(releaseOthers));
    CHECK(WaitFor([&] { return inside.load() == threads; }));
    releaseFirst.store(true);
    callers[0].join();

    BandRowsOf forced(1);
    const std::thread::id me = std::this_thread::get_id();
    std::atomic<unsigned> elsewhere{0}, started{0}, rows{0};
    ParallelRows(16, 1, [&](uint32_t first, uint32_t last) {
        if (std::this_thread::get_id() != me) elsewhere.fetch_add(1);
        if (started.fetch_add(1) == 0)
            WaitFor([&] { return started.load() > 1; }, std::chrono::milliseconds(500));
        rows.fetch_add(last - first);
    });
    releaseOthers.store(true);
    for (size_t i = 1; i < callers.size(); ++i) callers[i].join();
    CHECK_EQ(rows.load(), 16u);
    CHECK_EQ(elsewhere.load(), 0u);

    // with the callers gone, once the pool's memory of them has passed, the workers take part
    // again (the caller's first band waits a while for one: on a busy machine a woken worker
    // may not run before the caller has done every band alone)
    if (threads > 1)
        CHECK(WaitFor([&] {
            std::atomic<unsigned> others{0};
            std::atomic<bool> waited{false};
            ParallelRows(16, 1, [&](uint32_t, uint32_t) {
                if (std::this_thread::get_id() != me)
                    others.fetch_add(1);
                else if (!waited.exchange(true))
                    WaitFor([&] { return others.load() > 0; }, std::chrono::milliseconds(200));
            });
            return others.load() > 0;
        }));
}
