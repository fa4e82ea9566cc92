/*
 * Gives tests direct control of the simulated cameras: most functions forward to the simulator's
 * system control, or find a camera by serial number and reach into its device data. User buffers
 * and the update journal are kept in file-wide variables behind one mutex, so the buffers outlive
 * the call that hands them to a camera. The two recording callbacks append lines to the journal
 * once they are installed, and reading the journal takes those lines out.
 */
#include "devices_sim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "CameraPtr.h"
#include "CorvUpdate.h"
#include "device/SimDevices.h"
#include "device/Stream.h"

namespace CorvSim
{
    namespace
    {
        // Guards the buffers as well as the journal. It is not recursive, so code that holds it
        // must not call another function here that takes it.
        std::mutex g_lock;
        std::vector<std::vector<uint8_t>> g_buffers;
        std::vector<uint8_t> g_block;
        std::vector<void*> g_pointers;
        std::string g_journal;

        int RecordProgress(const char* stage, unsigned int percent, int step, int steps)
        {
            // The line is formatted before the lock is taken, so the lock covers only the append.
            // Stage "erase" at 40 percent, step 2 of 5, gives "progress erase 40 2/5".
            char line[256];
            snprintf(line, sizeof line, "progress %s %u %d/%d\n", stage ? stage : "(null)", percent, step, steps);
            std::lock_guard<std::mutex> g(g_lock);
            g_journal += line;
            return 0;
        }

        int RecordMessage(const char* text)
        {
            std::lock_guard<std::mutex> g(g_lock);
            g_journal += "message ";
            g_journal += text ? text : "(null)";
            g_journal += "\n";
            return 0;
        }
    }

    void SetStartupCameras(const std::string& config)
    {
        Corvantis::sim::OverrideStartupConfigs(Corvantis::sim::ParseConfigs(config), true);
    }

    void ResetStartupCameras()
    {
        // The false flag is what turns the override off; an empty list alone would not tell "no
        // override" from "start with no cameras".
        Corvantis::sim::OverrideStartupConfigs({}, false);
    }

    void AddCamera(const std::string& model, const std::string& serial, const std::string& transport)
    {
        // Builds one entry such as "M1,123,GEV", so an added camera goes through the same parser
        // as the startup list.
        std::string entry = model + "," + serial + "," + transport;
        std::vector<Corvantis::sim::CameraConfig> configs = Corvantis::sim::ParseConfigs(entry);
        // at() throws std::out_of_range when the parser yields no entry, so nothing is attached
        // then.
        Corvantis::sim::SystemControl::AddCamera(configs.at(0));
    }

    bool RemoveCamera(const std::string& serial)
    {
        return Corvantis::sim::SystemControl::RemoveCamera(serial);
    }

    void ForceReleaseSystem()
    {
        Corvantis::sim::SystemControl::ForceRelease();
    }

    unsigned HandlerCount(const std::string& where)
    {
        return (unsigned)Corvantis::sim::SystemControl::HandlerCount(where);
    }

    uint64_t FramesDropped(const std::string& serial)
    {
        auto cam = Corvantis::sim::SystemControl::FindCamera(serial);
        // An unknown serial number also gives 0, so a test cannot tell it from a camera that
        // dropped nothing.
        return cam ? Corvantis::CameraAccess::Data(*cam).device->stream->framesDropped.load() : 0;
    }

    int64_t ClockOffsetNs(const std::string& serial)
    {
        auto cam = Corvantis::sim::SystemControl::FindCamera(serial);
        if (!cam)
            throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, "No camera has that serial number.",
                Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
        // one instant read on both clocks
        const auto now = std::chrono::steady_clock::now();
        const int64_t host = (int64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
        // Both values are signed before the subtraction, so a camera clock ahead of the host gives
        // a negative offset instead of wrapping. Host 5000000 and device 2000000 give 3000000.
        return host - (int64_t)Corvantis::CameraAccess::Data(*cam).device->DeviceTime(now);
    }

    void SetCameraThreadDelay(unsigned ms) { Corvantis::sim::SetStreamThreadDelayForTesting(ms); }

    bool CameraStoppedAndIdle(Corvantis::CameraPtr& camera)
    {
        auto* cam = camera.get();
        if (!cam)
            throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, "The camera handle is empty.",
                Corvantis::CORVANTIS_ERR_INVALID_HANDLE);
        const auto& stream = Corvantis::CameraAccess::Data(*cam).device->stream;
        // A camera that has no stream counts as idle; the test for it must come first, as the
        // right side dereferences the pointer.
        return !stream || stream->StoppedAndIdle();
    }

    void SetSensorNoise(const std::string& serial, bool on, double shot, double read, uint64_t seed)
    {
        auto cam = Corvantis::sim::SystemControl::FindCamera(serial);
        if (!cam)
            throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, "No camera has that serial number.",
                Corvantis::CORVANTIS_ERR_INVALID_PARAMETER);
        Corvantis::sim::SensorNoise n;
        n.on = on;
        n.shot = shot;
        n.read = read;
        n.seed = seed;
        Corvantis::CameraAccess::Data(*cam).device->SetNoise(n);
    }

    double SensorRenderNs(bool color, int pixelFormat, unsigned width, unsigned height, unsigned frames)
    {
        using Clock = std::chrono::steady_clock;
        Corvantis::sim::Sensor sensor(color);
        Corvantis::sim::SensorFrame f;
        f.width = width;
        f.height = height;
        f.pixelFormat = pixelFormat;
        // a sensor at least as large as the image (the 5 MP models for larger ones)
        f.sensorWidth = std::max(f.sensorWidth, width);
        f.sensorHeight = std::max(f.sensorHeight, height);
        // The cast makes the whole product size_t. Eight bytes are reserved per pixel: 1920 x 1080
        // needs 16588800 bytes.
        std::vector<uint8_t> buffer((size_t)width * height * 8);
        // Frame 0 is rendered before the clock starts, so frames = 10 renders 11 frames and times
        // 10.
        sensor.Render(f, 0, buffer.data(), buffer.size(), nullptr);
        const auto start = Clock::now();
        for (unsigned i = 1; i <= frames; ++i)
            sensor.Render(f, i, buffer.data(), buffer.size(), nullptr);
        const double ns = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        // Zero frames gives 0.0 instead of a division by zero.
        return frames ? ns / frames : 0.0;
    }

    void SetUserBuffers(Corvantis::CameraPtr& camera, unsigned count, unsigned size, bool asBlock)
    {
        std::lock_guard<std::mutex> g(g_lock);
        // Both storage forms are emptied, whichever is filled next, because UserBufferHead prefers
        // the block whenever it is not empty. This frees the earlier buffers, so no camera may
        // still be writing to them.
        g_buffers.clear();
        g_pointers.clear();
        g_block.clear();
        if (asBlock)
        {
            g_block.assign((size_t)count * size, 0xAB);
            camera->SetUserBuffers(static_cast<void*>(g_block.data()), (uint64_t)g_block.size());
            return;
        }
        for (unsigned i = 0; i < count; ++i)
        {
            g_buffers.emplace_back(size, 0xAB);
            // The stored address stays valid while g_buffers grows: moving an inner vector keeps
            // its heap storage.
            g_pointers.push_back(g_buffers.back().data());
        }
        camera->SetUserBuffers(g_pointers.data(), (uint64_t)count, (uint64_t)size);
    }

    void FreeUserBuffers()
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_buffers.clear();
        g_pointers.clear();
        g_block.clear();
    }

    std::string UserBufferHead(unsigned i, unsigned n)
    {
        std::lock_guard<std::mutex> g(g_lock);
        const uint8_t* p = nullptr;
        size_t size = 0;
        if (!g_block.empty())
        {
            p = g_block.data();
            size = g_block.size();
        }
        else if (i < g_buffers.size())
        {
            p = g_buffers[i].data();
            size = g_buffers[i].size();
        }
        std::string out;
        char hex[4];
        // Stops at the smaller of n and the buffer's size; an index without a buffer leaves p null
        // and gives an empty string. Bytes 0x0A and 0xFF with n = 2 give "0aff".
        for (unsigned k = 0; p && k < n && k < size; ++k)
        {
            snprintf(hex, sizeof hex, "%02x", p[k]);
            out += hex;
        }
        return out;
    }

    void InstallUpdateRecorders()
    {
        CorvUpdate::SetProgressCallback(&RecordProgress);
        CorvUpdate::SetMessageCallback(&RecordMessage);
    }

    std::string UpdateJournal()
    {
        std::lock_guard<std::mutex> g(g_lock);
        std::string out;
        // Swapping under the lock takes the text and empties the journal in one step, so no line
        // recorded meanwhile is lost or returned twice.
        out.swap(g_journal);
        return out;
    }

    uint64_t ProgressRecorderAddress()
    {
        return (uint64_t)reinterpret_cast<uintptr_t>(&RecordProgress);
    }
}
