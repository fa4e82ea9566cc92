//=============================================================================
// Event handler registrations (the EventHandler class: events/Handlers.cpp).
//=============================================================================
#include <map>
#include <sched.h>

#include "device/SimDevices.h"

namespace Corvantis
{
namespace sim
{
    namespace
    {
        std::mutex& RegistriesLock()
        {
            static std::mutex* m = new std::mutex; // never destroyed: used until the process ends
            return *m;
        }
        struct Registry
        {
            void (*forget)(void*, EventHandler*);
            std::mutex* lock;
        };
        std::map<void*, Registry>& Registries()
        {
            static auto* r = new std::map<void*, Registry>;
            return *r;
        }
    }

    void TrackRegistry(void* owner, void (*forget)(void*, EventHandler*), std::mutex& lock)
    {
        std::lock_guard<std::mutex> g(RegistriesLock());
        Registries()[owner] = Registry{forget, &lock};
    }

    void UntrackRegistry(void* owner)
    {
        std::lock_guard<std::mutex> g(RegistriesLock());
        Registries().erase(owner);
    }

    void ForgetHandlerEverywhere(EventHandler* handler)
    {
        std::lock_guard<std::mutex> g(RegistriesLock());
        for (auto& r : Registries())
            r.second.forget(r.first, handler);
    }

    void LockRegistriesForFork()
    {
        // A registry's lock may be held by a thread that waits for the list of
        // registries (a camera ending while an interface's list is locked): every
        // registry is only tried, and on a miss everything is let go and tried anew.
        for (;;)
        {
            RegistriesLock().lock();
            auto r = Registries().begin();
            for (; r != Registries().end(); ++r)
                if (!r->second.lock->try_lock())
                    break;
            if (r == Registries().end())
                return;
            for (auto held = Registries().begin(); held != r; ++held)
                held->second.lock->unlock();
            RegistriesLock().unlock();
            sched_yield();
        }
    }

    void UnlockRegistriesAfterFork()
    {
        for (auto& r : Registries())
            r.second.lock->unlock();
        RegistriesLock().unlock();
    }
} // namespace sim
} // namespace Corvantis
