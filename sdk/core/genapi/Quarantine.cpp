// Memory of the objects Python may keep borrowed references to (node maps and nodes,
// system, interface and camera objects, chunk data): an address handed out once is never
// handed out again.
//
// Python keeps borrowed references that outlive their objects. When an object ends, its
// pages and their address range go back to the system, but the range stays on record:
// one bit per page says it was released. A stale reference is told apart from a live
// object by that bit (IsReleased) and never meets a new object of ours: our objects are
// only ever made in ranges never handed out before. The system may place memory of its
// own in a range given back (a heap, a mapping of another library); objects there are
// not ours, so only references of the kinds made here are checked against the bits, and
// those kinds are made here whoever makes them (their operator new). What stays behind
// of an ended map is its bookkeeping: two bits per page.
//
// Large objects take pages of their own (AllocatePages). Small ones share pages (slots):
// an ended small object stays where it is, inert, until the rest of its page has ended
// too; then the page goes back like any other.
//
// Node maps, and the system, interface and camera objects that handles lend out, end while
// other threads may be on their way into them (a reference checked, the call not yet inside
// the object). Their memory is marked released at once; the object is destroyed and its
// memory given back only after those threads have moved on (ReclaimLater, below).
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "Engine.h"

extern "C" {
// Present under the leak checker: memory of our own pages holds pointers into the heap.
void __lsan_register_root_region(const void* p, size_t size) __attribute__((weak));
void __lsan_unregister_root_region(const void* p, size_t size) __attribute__((weak));
}

namespace Corvantis
{
namespace GenApi
{
namespace Engine
{
    namespace
    {
        /** One reserved address range, handed out from the bottom up. */
        struct Region
        {
            char* base;
            size_t size;
            std::atomic<uint64_t>* released; // one bit per page released
            std::atomic<uint64_t>* guarded;  // one bit per page of node-map memory (set before it is handed out)
            size_t carved;                   // bytes handed out (under g_mutex)
        };

        constexpr size_t kMaxRegions = 4096;
        Region g_regions[kMaxRegions];
        std::atomic<size_t> g_regionCount{0};
        std::mutex g_mutex;

        size_t Page()
        {
            static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            return page;
        }

        /** log2 of the page size (a power of two): the page of an address without a division. */
        unsigned PageShift()
        {
            static const unsigned shift = static_cast<unsigned>(__builtin_ctzl(Page()));
            return shift;
        }

        size_t RoundToPages(size_t bytes) { return (bytes + Page() - 1) / Page() * Page(); }

        /**
         * Gives a range of ours back to the system: the system call itself. A memory
         * checker's hook on munmap clears the range's shadow, which nothing here ever sets,
         * and keeps that shadow committed; addresses are never reused, so it would grow
         * with every range given back.
         */
        int GiveBack(void* p, size_t bytes) { return static_cast<int>(syscall(SYS_munmap, p, bytes)); }

        const Region* Find(const void* p)
        {
            const uintptr_t a = reinterpret_cast<uintptr_t>(p);
            for (size_t i = g_regionCount.load(std::memory_order_acquire); i-- > 0;)
            {
                const Region& r = g_regions[i];
                if (a - reinterpret_cast<uintptr_t>(r.base) < r.size) return &r;
            }
            return nullptr;
        }

        void MarkReleased(const Region& r, const char* p, size_t bytes)
        {
            const size_t first = static_cast<size_t>(p - r.base) / Page();
            for (size_t i = first; i < first + bytes / Page(); ++i)
                r.released[i / 64].fetch_or(uint64_t(1) << (i % 64), std::memory_order_seq_cst);
        }

        /** True when [base, base + size) meets a range on record (g_mutex held). */
        bool OnRecord(const char* base, size_t size)
        {
            for (size_t i = 0; i < g_regionCount.load(std::memory_order_relaxed); ++i)
            {
                const Region& r = g_regions[i];
                if (base < r.base + r.size && r.base < base + size) return true;
            }
            return false;
        }

        // Where ranges are reserved from: low in the address space, above the program and
        // its heap (and a memory checker's shadow), far below where the system places
        // mappings of its own from the top down. The system's mappings then keep reusing
        // their own addresses instead of moving into ranges given back here.
        constexpr uintptr_t kFirstRange = uintptr_t(1) << 45;

        /**
         * A fresh range of size bytes, outside every range on record (g_mutex held): next
         * above the ranges on record, else where the system offers one, unless that is
         * where a range was (stale references may still point there).
         */
        void* MapFresh(size_t size)
        {
            const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
            uintptr_t hint = kFirstRange;
            for (size_t i = 0; i < g_regionCount.load(std::memory_order_relaxed); ++i)
                hint = std::max(hint, reinterpret_cast<uintptr_t>(g_regions[i].base + g_regions[i].size));
            for (int attempt = 0; attempt < 64 && sizeof(void*) == 8; ++attempt)
            {
                void* base = mmap(reinterpret_cast<void*>(hint), size, PROT_NONE, flags | MAP_FIXED_NOREPLACE, -1, 0);
                if (base == MAP_FAILED)
                {
                    if (errno != EEXIST) break;
                    hint += size; // something of the system's there: further up
                    continue;
                }
                if (!OnRecord(static_cast<char*>(base), size)) return base;
                munmap(base, size); // a kernel that took the address for a hint only
                break;
            }
            void* base = mmap(nullptr, size, PROT_NONE, flags, -1, 0);
            if (base == MAP_FAILED || !OnRecord(static_cast<char*>(base), size)) return base;
            munmap(base, size);
            return MAP_FAILED;
        }

        /** A new region of at least bytes (g_mutex held); null when the system refuses. */
        Region* Reserve(size_t bytes)
        {
            if (g_regionCount.load(std::memory_order_relaxed) == kMaxRegions) return nullptr;
            const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
            for (size_t size : {size_t(8) << 30, size_t(1) << 30, size_t(64) << 20})
            {
                size = size < bytes ? RoundToPages(bytes) : size;
                void* base = MapFresh(size);
                if (base == MAP_FAILED) continue;
                const size_t bitmap = (size / Page() + 63) / 64 * 8;
                void* released = mmap(nullptr, 2 * bitmap, PROT_READ | PROT_WRITE, flags, -1, 0);
                if (released == MAP_FAILED)
                {
                    munmap(base, size);
                    continue;
                }
                Region& r = g_regions[g_regionCount.load(std::memory_order_relaxed)];
                r.base = static_cast<char*>(base);
                r.size = size;
                r.released = static_cast<std::atomic<uint64_t>*>(released);
                r.guarded = r.released + bitmap / 8;
                r.carved = 0;
                g_regionCount.fetch_add(1, std::memory_order_release);
                return &r;
            }
            return nullptr;
        }
    } // namespace

    void* AllocatePages(size_t bytes, bool guarded)
    {
        bytes = RoundToPages(bytes ? bytes : 1);
        std::lock_guard<std::mutex> g(g_mutex);
        size_t n = g_regionCount.load(std::memory_order_relaxed);
        Region* r = n ? &g_regions[n - 1] : nullptr;
        if (!r || r->size - r->carved < bytes)
        {
            Region* full = r;
            r = Reserve(bytes);
            if (!r) throw std::bad_alloc();
            // Nothing was handed out in the rest of the full region: it goes back.
            if (full && full->carved < full->size && GiveBack(full->base + full->carved, full->size - full->carved) == 0)
                full->carved = full->size;
        }
        char* p = r->base + r->carved;
        if (mprotect(p, bytes, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
        r->carved += bytes;
        if (guarded)
        {
            const size_t first = static_cast<size_t>(p - r->base) / Page();
            for (size_t i = first; i < first + bytes / Page(); ++i)
                r->guarded[i / 64].fetch_or(uint64_t(1) << (i % 64), std::memory_order_relaxed);
        }
        if (__lsan_register_root_region) __lsan_register_root_region(p, bytes);
        return p;
    }

    void ShrinkPages(void* p, size_t bytes, size_t keep)
    {
        char* c = static_cast<char*>(p);
        bytes = RoundToPages(bytes);
        keep = RoundToPages(keep ? keep : 1);
        if (keep >= bytes) return;
        char* tail = c + keep;
        const size_t n = bytes - keep;
        std::lock_guard<std::mutex> g(g_mutex);
        Region* r = const_cast<Region*>(Find(c));
        if (!r) return;
        if (__lsan_unregister_root_region)
        {
            __lsan_unregister_root_region(c, bytes);
            __lsan_register_root_region(c, keep);
        }
        // Nothing was ever handed out there, so no reference can point into the tail.
        if (tail + n == r->base + r->carved)
        {
            // the top of its region: handed out again from there
            void* m = mmap(tail, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
            if (m != MAP_FAILED)
            {
                r->carved -= n;
                const size_t first = static_cast<size_t>(tail - r->base) / Page();
                for (size_t i = first; i < first + n / Page(); ++i)
                    r->guarded[i / 64].fetch_and(~(uint64_t(1) << (i % 64)), std::memory_order_relaxed);
            }
        }
        else
        {
            // below later allocations: the range goes back to the system; a foreign object
            // placed there later is never taken for a released one (its bits stay clear)
            GiveBack(tail, n);
        }
    }

    namespace
    {
        // Calls that checked an address and may still be using it (PinPages); released
        // pages wait in g_pending while there are any.
        std::atomic<long> g_pins{0};
        std::mutex& g_pendingMutex = *new std::mutex;
        std::vector<std::pair<char*, size_t>>& g_pending = *new std::vector<std::pair<char*, size_t>>;

        /** The pages and their range go back to the system; their released bits stay. */
        void Unmap(char* c, size_t bytes)
        {
            if (GiveBack(c, bytes) == 0) return;
            // no room to split the mapping: the range stays reserved, its memory goes back
            void* m = mmap(c, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
            if (m == MAP_FAILED) madvise(c, bytes, MADV_DONTNEED);
        }

        /** Unmaps the waiting pages once no call is pinned. */
        void UnmapPending()
        {
            std::vector<std::pair<char*, size_t>> due;
            {
                std::lock_guard<std::mutex> g(g_pendingMutex);
                if (g_pending.empty() || g_pins.load() != 0) return;
                due.swap(g_pending);
            }
            // A call pinned from here on finds these pages released and never reads them.
            for (const auto& d : due) Unmap(d.first, d.second);
        }
    } // namespace

    void ReleasePages(void* p, size_t bytes)
    {
        if (!p) return;
        char* c = static_cast<char*>(p);
        bytes = RoundToPages(bytes ? bytes : 1);
        const Region* r = Find(c);
        if (!r) return;
        if (__lsan_unregister_root_region) __lsan_unregister_root_region(c, bytes);
        // Marked first: from here on a stale reference is refused before the memory goes.
        MarkReleased(*r, c, bytes);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (g_pins.load() == 0)
        {
            Unmap(c, bytes);
        }
        else
        {
            // a pinned call may have checked the address before it was marked
            try
            {
                std::lock_guard<std::mutex> g(g_pendingMutex);
                g_pending.emplace_back(c, bytes);
            }
            catch (const std::bad_alloc&)
            {
                // no room to wait: the pages stay mapped (and reserved) as they are
            }
        }
        UnmapPending();
    }

    void PinPages()
    {
        g_pins.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }

    void UnpinPages()
    {
        if (g_pins.fetch_sub(1) == 1) UnmapPending();
    }

    // ---------------------------------------------------------------- threads on their way in
    //
    // A caller checks an address (IsReleased) and then calls into the object there; the
    // object's map may be torn down on another thread in between. So a thread is pinned
    // from its first check of page memory until its outermost engine call ends (or, with
    // no engine call, until its next one ends), and is pinned for the length of every engine
    // call. A wrapper of the Python module is one engine call from its first line to its
    // return, whichever way it returns, so a thread that left the SDK holds up nothing.
    // Teardown marks the memory released at once, so that a check from then on refuses
    // it, and hands the reclaiming of it to ReclaimLater: it runs once every thread pinned
    // at that moment has been unpinned since.

    namespace
    {
        /** A thread's pin: bit 0 pinned, the bits above count its unpins. */
        struct PinRecord
        {
            std::atomic<uint64_t> state{0};
            bool used = false; // under g_threadMutex
        };

        // Records are never freed: a record whose thread ended serves the next thread.
        std::mutex& g_threadMutex = *new std::mutex;
        std::vector<PinRecord*>& g_threads = *new std::vector<PinRecord*>;

        /** The calling thread's pin: its record, whether it is pinned, its depth of engine calls. */
        struct ThreadPin
        {
            PinRecord* pin;
            bool pinned;
            bool reclaiming; // running reclaims
            int calls;
        };
        // read on every node call
        thread_local ThreadPin t_thread = {nullptr, false, false, 0};

        void UnpinThread(ThreadPin& t);

        /** At the end of a thread: its record is unpinned and free for another thread. */
        void ThreadEnds(void*)
        {
            UnpinThread(t_thread);
            std::lock_guard<std::mutex> g(g_threadMutex);
            if (t_thread.pin) t_thread.pin->used = false;
            t_thread.pin = nullptr;
        }

        pthread_key_t ThreadKey()
        {
            static const pthread_key_t key = [] {
                pthread_key_t k;
                if (pthread_key_create(&k, &ThreadEnds) != 0) throw std::bad_alloc();
                return k;
            }();
            return key;
        }

        PinRecord* OwnRecord()
        {
            if (t_thread.pin) return t_thread.pin;
            const pthread_key_t key = ThreadKey();
            std::lock_guard<std::mutex> g(g_threadMutex);
            PinRecord* rec = nullptr;
            for (PinRecord* r : g_threads)
                if (!r->used)
                {
                    rec = r;
                    break;
                }
            if (!rec)
            {
                g_threads.reserve(g_threads.size() + 1);
                rec = new PinRecord;
                g_threads.push_back(rec);
            }
            rec->used = true;
            t_thread.pin = rec;
            pthread_setspecific(key, rec); // a value set: ThreadEnds runs when the thread ends
            return rec;
        }

        void PinThread(ThreadPin& t)
        {
            PinRecord* rec = t.pin ? t.pin : OwnRecord();
            // Before the caller reads a released bit: a teardown marking after this sees the pin.
            rec->state.fetch_or(1, std::memory_order_seq_cst);
            t.pinned = true;
        }

        // Reclaims waiting for pinned threads to move on, oldest first.
        struct Reclaim
        {
            std::function<void()> run;
            std::vector<std::pair<PinRecord*, uint64_t>> waitFor;
        };
        std::mutex& g_reclaimMutex = *new std::mutex; // one reclaimer at a time, in order
        std::mutex& g_graveMutex = *new std::mutex;
        std::deque<Reclaim>& g_grave = *new std::deque<Reclaim>;
        std::atomic<size_t> g_graveSize{0};

        bool Due(const Reclaim& r)
        {
            for (const auto& w : r.waitFor)
                if (w.first->state.load(std::memory_order_acquire) == w.second) return false;
            return true;
        }

        /** Runs the reclaims that are due, in the order they were asked for, one thread at a time. */
        void RunDue()
        {
            if (t_thread.reclaiming) return; // a reclaim asked for by a reclaim: the loop below takes it
            for (;;)
            {
                {
                    std::unique_lock<std::mutex> running(g_reclaimMutex, std::try_to_lock);
                    if (!running) return; // the thread running them takes what is due
                    t_thread.reclaiming = true;
                    for (;;)
                    {
                        std::function<void()> run;
                        {
                            std::lock_guard<std::mutex> g(g_graveMutex);
                            if (g_grave.empty() || !Due(g_grave.front())) break;
                            run.swap(g_grave.front().run);
                            g_grave.pop_front();
                            g_graveSize.fetch_sub(1, std::memory_order_relaxed);
                        }
                        run();
                    }
                    t_thread.reclaiming = false;
                }
                // A reclaim queued while this thread ran the others, by a thread that found
                // them running, is this thread's to run.
                std::lock_guard<std::mutex> g(g_graveMutex);
                if (g_grave.empty() || !Due(g_grave.front())) return;
            }
        }

        void UnpinThread(ThreadPin& t)
        {
            if (!t.pinned) return;
            t.pinned = false;
            const uint64_t s = t.pin->state.load(std::memory_order_relaxed);
            t.pin->state.store((s | 1) + 1, std::memory_order_release); // unpinned, one more unpin
            if (g_graveSize.load(std::memory_order_relaxed)) RunDue();
        }
    } // namespace

    void EnterCall()
    {
        ThreadPin& t = t_thread;
        if (t.calls++ == 0 && !t.pinned) PinThread(t);
    }

    void LeaveCall()
    {
        ThreadPin& t = t_thread;
        if (--t.calls == 0) UnpinThread(t);
    }

    void ReclaimLater(std::function<void()> run, bool runDue)
    {
        Reclaim r;
        r.run = std::move(run);
        try
        {
            // After the memory was marked: a thread pinned later finds it released.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            {
                // The calling thread outside every engine call uses nothing of what it ends.
                const PinRecord* own = t_thread.calls == 0 ? t_thread.pin : nullptr;
                std::lock_guard<std::mutex> g(g_threadMutex);
                for (PinRecord* rec : g_threads)
                {
                    const uint64_t s = rec->state.load(std::memory_order_seq_cst);
                    if (rec != own && (s & 1)) r.waitFor.emplace_back(rec, s);
                }
            }
            // Queued even when due: reclaims run in order, after those asked for before.
            std::lock_guard<std::mutex> g(g_graveMutex);
            g_grave.push_back(std::move(r));
            g_graveSize.fetch_add(1, std::memory_order_relaxed);
        }
        catch (const std::bad_alloc&)
        {
            return; // no room to wait: the memory stays as it is, reserved and never reused
        }
        if (runDue) RunDue();
    }

    void ReclaimDue() { RunDue(); }

    void ForkChildPins()
    {
        // Only the forking thread lives on in the child: the pins of the others are let go,
        // so that nothing ended from here on waits for a thread that is not there.
        for (PinRecord* rec : g_threads)
        {
            if (rec == t_thread.pin) continue;
            const uint64_t s = rec->state.load(std::memory_order_relaxed);
            if (s & 1) rec->state.store(s + 1, std::memory_order_relaxed); // unpinned, one more unpin
            rec->used = false;
        }
        // The thread that ran reclaims in the parent is not here to run them either.
        if (!t_thread.reclaiming) new (&g_reclaimMutex) std::mutex;
    }

    void MarkPagesReleased(void* p, size_t bytes)
    {
        if (!p) return;
        char* c = static_cast<char*>(p);
        if (const Region* r = Find(c)) MarkReleased(*r, c, RoundToPages(bytes ? bytes : 1));
    }

    void ReleasePagesLater(void* p, size_t bytes)
    {
        MarkPagesReleased(p, bytes);
        ReclaimLater([p, bytes] { ReleasePages(p, bytes); });
    }

    bool IsReleased(const void* p)
    {
        const Region* r = Find(p);
        if (!r) return false;
        const size_t page = static_cast<size_t>(static_cast<const char*>(p) - r->base) >> PageShift();
        ThreadPin& t = t_thread;
        // Only node-map memory (and the objects made as such) is reclaimed after the threads
        // on their way in (ReclaimLater).
        if (!t.pinned && ((r->guarded[page / 64].load(std::memory_order_relaxed) >> (page % 64)) & 1)) PinThread(t);
        return (r->released[page / 64].load(std::memory_order_seq_cst) >> (page % 64)) & 1;
    }

    bool IsPageMemory(const void* p) { return Find(p) != nullptr; }

    // ---------------------------------------------------------------- slots

    namespace
    {
        // A page of slots starts with its count of live slots; the page that slots are
        // being carved from is open and stays while it has room, even with none live.
        struct SlotPage
        {
            uint32_t live;
            uint32_t open;
        };
        constexpr size_t kSlotHeader = 16;
        constexpr size_t kSlotAlign = 16;
        constexpr size_t kSlotClasses = 16; // 16 .. 256 bytes

        std::mutex g_slotMutex;
        char* g_slotOpen[kSlotClasses] = {};
        size_t g_slotTop[kSlotClasses] = {};

        // Each lock of this file is a leaf: a forked child finds them free. (The one that
        // runs reclaims is only ever tried.)
        [[maybe_unused]] const bool g_forkTracked = [] {
            for (std::mutex* m : {&g_mutex, &g_pendingMutex, &g_threadMutex, &g_graveMutex, &g_slotMutex})
                TrackMutexForFork(*m, kForkLeaf);
            return true;
        }();

        SlotPage& PageOf(void* p)
        {
            const uintptr_t a = reinterpret_cast<uintptr_t>(p);
            return *reinterpret_cast<SlotPage*>(a - a % Page());
        }
    } // namespace

    void* AllocateSlot(size_t size)
    {
        size = (size ? size + kSlotAlign - 1 : kSlotAlign) / kSlotAlign * kSlotAlign;
        const size_t cls = size / kSlotAlign - 1;
        if (cls >= kSlotClasses) throw std::bad_alloc();
        std::lock_guard<std::mutex> g(g_slotMutex);
        char*& page = g_slotOpen[cls];
        size_t& top = g_slotTop[cls];
        if (!page || top + size > Page())
        {
            char* fresh = static_cast<char*>(AllocatePages(Page()));
            if (page)
            {
                SlotPage& old = *reinterpret_cast<SlotPage*>(page);
                old.open = 0;
                if (old.live == 0) ReleasePages(page, Page());
            }
            page = fresh;
            *reinterpret_cast<SlotPage*>(page) = SlotPage{0, 1};
            top = kSlotHeader;
        }
        void* p = page + top;
        top += size;
        ++reinterpret_cast<SlotPage*>(page)->live;
        return p;
    }

    void ReleaseSlot(void* p)
    {
        if (!p) return;
        std::lock_guard<std::mutex> g(g_slotMutex);
        SlotPage& page = PageOf(p);
        if (--page.live == 0 && !page.open) ReleasePages(&page, Page());
    }

    // ---------------------------------------------------------------- node arena

    namespace
    {
        constexpr size_t kChunk = 256 * 1024;
        constexpr size_t kAlign = 16;
        thread_local NodeArena* t_current = nullptr;
    } // namespace

    NodeArena::~NodeArena() { Release(); }

    void* NodeArena::Allocate(size_t size)
    {
        size = (size + kAlign - 1) / kAlign * kAlign;
        if (static_cast<size_t>(m_end - m_top) < size)
        {
            const size_t bytes = size > kChunk ? RoundToPages(size) : kChunk;
            char* chunk = static_cast<char*>(AllocatePages(bytes, true));
            m_chunks.push_back({chunk, bytes});
            m_top = chunk;
            m_end = chunk + bytes;
        }
        void* p = m_top;
        m_top += size;
        return p;
    }

    void NodeArena::Free(void* p, size_t size)
    {
        size = (size + kAlign - 1) / kAlign * kAlign;
        if (static_cast<char*>(p) + size == m_top) m_top = static_cast<char*>(p);
    }

    void NodeArena::Release()
    {
        for (const Chunk& c : m_chunks) ReleasePages(c.base, c.size);
        m_chunks.clear();
        m_top = m_end = nullptr;
    }

    std::function<void()> NodeArena::Retire()
    {
        for (const Chunk& c : m_chunks) MarkPagesReleased(c.base, c.size);
        std::shared_ptr<std::vector<Chunk>> chunks;
        try
        {
            chunks = std::make_shared<std::vector<Chunk>>();
            chunks->swap(m_chunks);
        }
        catch (const std::bad_alloc&)
        {
            m_chunks.clear(); // no room to wait: the memory stays reserved as it is
        }
        m_top = m_end = nullptr;
        if (!chunks) return [] {};
        return [chunks] {
            for (const Chunk& c : *chunks) ReleasePages(c.base, c.size);
        };
    }

    void NodeArena::Trim()
    {
        if (m_chunks.empty()) return;
        Chunk& last = m_chunks.back();
        const size_t used = static_cast<size_t>(m_top - last.base);
        const size_t keep = RoundToPages(used ? used : 1);
        if (keep >= last.size) return;
        ShrinkPages(last.base, last.size, keep);
        last.size = keep;
        m_end = last.base + keep;
        if (m_top > m_end) m_top = m_end;
    }

    NodeArena* NodeArena::Current() { return t_current; }

    NodeArena::Scope::Scope(NodeArena& arena) : m_prev(t_current) { t_current = &arena; }

    NodeArena::Scope::~Scope() { t_current = m_prev; }

    void* NodeBase::operator new(size_t size)
    {
        if (NodeArena* a = NodeArena::Current()) return a->Allocate(size);
        return ::operator new(size);
    }

    void NodeBase::operator delete(void* p, size_t size)
    {
        if (!IsPageMemory(p))
            ::operator delete(p);
        else if (NodeArena* a = NodeArena::Current())
            a->Free(p, size); // a node made and dropped while loading
        // else the memory goes with its arena
    }
} // namespace Engine
} // namespace GenApi
} // namespace Corvantis
