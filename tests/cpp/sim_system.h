// A fresh simulated system for native tests: the given cameras at start-up,
// everything released at the end.
#pragma once

#include "CorvGenApi/GenApi.h"
#include "device/SimDevices.h"

namespace unit_sim
{
    struct SimSystemBase
    {
        Corvantis::SystemPtr system;
        Corvantis::CameraList cameras;

        explicit SimSystemBase(const char* config)
        {
            using namespace Corvantis;
            sim::SystemControl::ForceRelease();
            sim::OverrideStartupConfigs(sim::ParseConfigs(config), true);
            system = System::GetInstance();
            sim::OverrideStartupConfigs({}, false);
            cameras = system->GetCameras();
        }
        ~SimSystemBase()
        {
            cameras.Clear();
            Corvantis::sim::SystemControl::ForceRelease();
        }
    };
} // namespace unit_sim
