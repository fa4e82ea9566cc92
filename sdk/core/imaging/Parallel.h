// Row bands on the SDK's own worker threads.
//
// The pool starts on first use with one thread per processor the process may
// run on (the calling thread counts as one of them).  Its threads never call
// into Python and never end: at process exit nothing is joined, so an exit
// while a conversion runs on another thread neither hangs nor touches freed
// state.  A process forked from one whose pool ran starts a fresh pool.
#ifndef CORV_IMAGING_PARALLEL_H
#define CORV_IMAGING_PARALLEL_H

#include <cstdint>
#include <type_traits>

namespace Corvantis
{
namespace Imaging
{
    /** One round of a thread that spins waiting for another: a hint to the processor. */
    inline void SpinPause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield" ::: "memory");
#endif
    }

    /** Threads a large job is spread over (the calling thread included). */
    unsigned ParallelThreads();

    /**
     * Runs fn(first, last) over the rows [0, rows) in bands.  `workPerRow` is
     * the cost of one row in pixel-sized steps: small jobs run on the calling
     * thread as one band, large ones in bands spread over as many threads of
     * the pool as their work pays for, and as the processors left over by the
     * threads running jobs of their own allow.  While the pool runs another
     * caller's job, or when those threads hold every processor (no worker is
     * idle), the bands run one after the other on the calling thread.  Every row
     * is handed to exactly one call; fn must give the same result for a row
     * whatever band holds it.  The first exception thrown by a band is rethrown
     * here once every band has ended.
     */
    void ParallelRowsImpl(uint32_t rows, uint64_t workPerRow, void (*call)(void*, uint32_t, uint32_t), void* ctx);

    template <typename Fn> void ParallelRows(uint32_t rows, uint64_t workPerRow, Fn&& fn)
    {
        using F = typename std::remove_reference<Fn>::type;
        ParallelRowsImpl(
            rows, workPerRow, [](void* c, uint32_t first, uint32_t last) { (*static_cast<F*>(c))(first, last); },
            const_cast<void*>(static_cast<const void*>(&fn)));
    }

    /** Switches that tests use to compare the kernels with the generic path; per calling thread. */
    namespace Testing
    {
        /** false: every conversion, file and statistic takes the generic path. */
        void SetDirectKernels(bool on);
        bool DirectKernels();
        /**
         * Band size of ParallelRows on this thread: 0 the normal policy, 0xFFFFFFFF one
         * band on the calling thread, any other value bands of that many rows on the
         * pool whatever the size of the job.
         */
        void SetBandRows(uint32_t rows);
        uint32_t BandRows();
        /**
         * false: the conversions written for the processor's vector units (the 8-bit
         * demosaic kernels, luma of 8-bit colour) take their portable forms instead.
         */
        void SetVectorKernels(bool on);
        bool VectorKernels();

        /** How the AVX2 red-blue swap stores its vectors (Kernels.cpp). */
        enum
        {
            kStoresOfProcessor = 0, // the form chosen for the processor
            kStoresWhole = 1,       // whole 256-bit vectors
            kStoresByLane = 2       // each 128-bit lane on its own
        };
        /**
         * The store form of the red-blue swap from now on.  Process-wide, unlike the
         * switches above: the swap runs in bands on the pool's threads too.
         */
        void SetSwapStores(int form);
        int SwapStores();

        /** How the file writers send a large piece from an address at another offset in its line than in the file (ImageFiles.cpp). */
        enum
        {
            kWritesOfProcessor = 0, // the form chosen for the processor
            kWritesRealigned = 1,   // every such piece copied to the file's offset in a buffer first
            kWritesAsTheyLie = 2    // written from where they lie
        };
        /** The form of those writes from now on; process-wide, as SetSwapStores. */
        void SetRealignedWrites(int form);
        int RealignedWrites();
    } // namespace Testing
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_PARALLEL_H
