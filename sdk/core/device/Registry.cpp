//=============================================================================
// Event handler registrations (the EventHandler class: events/Handlers.cpp).
//=============================================================================
#include <map>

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
        std::map<void*, void (*)(void*, EventHandler*)>& Registries()
        {
            static auto* r = new std::map<void*, void (*)(void*, EventHandler*)>;
            return *r;
        }
    }

    void TrackRegistry(void* owner, void (*forget)(void*, EventHandler*))
    {
        std::lock_guard<std::mutex> g(RegistriesLock());
        Registries()[owner] = forget;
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
            r.second(r.first, handler);
    }
} // namespace sim
} // namespace Corvantis
