//=============================================================================
// Corvantis SDK - GenApi lock
//=============================================================================
#ifndef CORVGENAPI_SYNCH_H
#define CORVGENAPI_SYNCH_H

#include <mutex>

namespace Corvantis
{
namespace GenApi
{
    /** A recursive lock; every node map has one. */
    class CLock
    {
      public:
        CLock() {}
        /** Waits for and takes the lock (the owning thread may take it again). */
        void Lock() { m_mutex.lock(); }
        /** Takes the lock if it is free; true on success. */
        bool TryLock() { return m_mutex.try_lock(); }
        /** Gives the lock back once. */
        void Unlock() { m_mutex.unlock(); }

      private:
        CLock(const CLock&);
        CLock& operator=(const CLock&);
        std::recursive_mutex m_mutex;
    };

    /** Holds a CLock for the lifetime of the object. */
    class AutoLock
    {
      public:
        explicit AutoLock(CLock& lock) : m_lock(lock) { m_lock.Lock(); }
        ~AutoLock() { m_lock.Unlock(); }

      private:
        AutoLock(const AutoLock&);
        AutoLock& operator=(const AutoLock&);
        CLock& m_lock;
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_SYNCH_H
