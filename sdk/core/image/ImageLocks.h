//=============================================================================
// The locks of images' members, and what a fork does with them.
//=============================================================================
#ifndef CORV_IMAGE_LOCKS_H
#define CORV_IMAGE_LOCKS_H

#include <mutex>

namespace Corvantis
{
    /**
     * The locks of images' members.  Images are many and short-lived; their locks are
     * spread over a fixed table, so that a fork can take every one of them (after
     * every other SDK lock: nothing is taken while one is held) and the child gets
     * them all free.
     */
    namespace ImageLocks
    {
        enum Kind
        {
            PIXELS,
            CHUNKS
        };
        std::mutex& For(const void* owner, Kind kind);
        void ForkPrepare();
        void ForkParent();
        void ForkChild();
    } // namespace ImageLocks
} // namespace Corvantis

#endif
