// The pool of recently freed large blocks (see Imaging.h).
//
// A block that goes back is kept, newest last, while the pool holds at most
// kMaxBlocks blocks and kMaxBytes bytes; beyond that the oldest ones are freed.
// A taker gets the newest kept block of its exact size (its pages are mapped and
// likely cached).  Large blocks are mappings of their own, so that a block freed
// goes back to the system at once (a heap block may stay behind a live one);
// blocks below kMinBlock bytes come from the C allocator's heap, which reuses them
// without new mappings, and are never kept.
#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "imaging/Internal.h"

namespace Corvantis
{
namespace Imaging
{
    namespace
    {
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer every block is the C allocator's, freed when it
        // goes back: a read past an image buffer, or after its image ended, is reported
        // instead of landing in a block kept for reuse.
        constexpr size_t kMinBlock = SIZE_MAX;
#else
        constexpr size_t kMinBlock = 256 * 1024;
#endif
        // Readable bytes past a mapped block's end: vector code reading rows (a scaler's,
        // a codec's) may load a few bytes beyond the last one, as it may past a heap block.
        constexpr size_t kTail = 256;
        constexpr size_t kMaxBlocks = 16;
        constexpr size_t kMaxBytes = 160u * 1024 * 1024;

        struct Kept
        {
            void* block;
            size_t size;
        };

        struct Pool
        {
            std::mutex lock;
            std::vector<Kept> kept; // oldest first
            size_t bytes = 0;
        };

        // Never destroyed: blocks come back from arrays and images that outlive static
        // destruction.  A fork while another thread holds the lock leaves the child a
        // usable pool: the lock is taken around the fork and given up on both sides.
        Pool& ThePool()
        {
            static Pool* pool = [] {
                Pool* p = new Pool;
                p->kept.reserve(kMaxBlocks + 1);
                pthread_atfork([] { ThePool().lock.lock(); }, [] { ThePool().lock.unlock(); },
                               [] { ThePool().lock.unlock(); });
                return p;
            }();
            return *pool;
        }

        /**
         * A mapping of `bytes`; one of kHugeFrom bytes or more starts at a huge-page
         * boundary and asks for huge pages, as NumPy does for its large arrays: a frame
         * read or written through 4 KiB pages spends its time on address translation.
         */
        void* Map(size_t bytes)
        {
            constexpr size_t kHuge = 2u << 20, kHugeFrom = 4u << 20, kPage = 4096;
            if (bytes < kHugeFrom)
            {
                void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                return p == MAP_FAILED ? nullptr : p;
            }
            const size_t len = bytes + kHuge;
            void* m = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (m == MAP_FAILED)
                return nullptr;
            char* const p = static_cast<char*>(m);
            char* const start = p + (kHuge - reinterpret_cast<uintptr_t>(p) % kHuge) % kHuge;
            char* const end = start + (bytes + kPage - 1) / kPage * kPage;
            if (start > p)
                munmap(p, static_cast<size_t>(start - p));
            if (p + len > end)
                munmap(end, static_cast<size_t>(p + len - end));
            madvise(start, static_cast<size_t>(end - start), MADV_HUGEPAGE); // a hint: refused is fine
            return start;
        }

        void* NewBlock(size_t size)
        {
            if (size >= kMinBlock)
                return Map(size + kTail);
            void* p = nullptr;
            return posix_memalign(&p, 64, size ? size : 1) == 0 ? p : nullptr;
        }

        void FreeBlock(void* block, size_t size)
        {
            if (size >= kMinBlock)
                munmap(block, size + kTail);
            else
                std::free(block);
        }
    } // namespace

    void* TakeBlock(size_t size)
    {
        if (size >= kMinBlock)
        {
            Pool& pool = ThePool();
            std::lock_guard<std::mutex> g(pool.lock);
            for (size_t i = pool.kept.size(); i-- > 0;)
                if (pool.kept[i].size == size)
                {
                    void* p = pool.kept[i].block;
                    pool.kept.erase(pool.kept.begin() + (ptrdiff_t)i);
                    pool.bytes -= size;
                    return p;
                }
        }
        return NewBlock(size);
    }

    void GiveBlock(void* block, size_t size)
    {
        if (!block)
            return;
        if (size < kMinBlock || size > kMaxBytes)
        {
            FreeBlock(block, size);
            return;
        }
        Kept drop[kMaxBlocks + 1];
        size_t dropped = 0;
        {
            Pool& pool = ThePool();
            std::lock_guard<std::mutex> g(pool.lock);
            pool.kept.push_back(Kept{block, size}); // never allocates: room for one more is reserved
            pool.bytes += size;
            size_t n = 0;
            while (pool.kept.size() - n > kMaxBlocks || pool.bytes > kMaxBytes)
            {
                pool.bytes -= pool.kept[n].size;
                drop[dropped++] = pool.kept[n];
                ++n;
            }
            pool.kept.erase(pool.kept.begin(), pool.kept.begin() + (ptrdiff_t)n);
        }
        for (size_t i = 0; i < dropped; ++i)
            FreeBlock(drop[i].block, drop[i].size); // outside the lock: unmapping takes a while
    }

    void ReleasePooledBlocks()
    {
        std::vector<Kept> drop;
        {
            Pool& pool = ThePool();
            std::lock_guard<std::mutex> g(pool.lock);
            drop.swap(pool.kept);
            pool.bytes = 0;
        }
        for (const Kept& k : drop)
            FreeBlock(k.block, k.size);
    }

    void PooledBlocks(size_t& blocks, size_t& bytes)
    {
        Pool& pool = ThePool();
        std::lock_guard<std::mutex> g(pool.lock);
        blocks = pool.kept.size();
        bytes = pool.bytes;
    }
} // namespace Imaging
} // namespace Corvantis
