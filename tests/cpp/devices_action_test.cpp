// Action commands on the simulated transport layer: which cameras answer, what
// the answers hold, and that the answers never pass the caller's count.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CorvGenApi/GenApi.h"
#include "device/SimDevices.h"
#include "device/Stream.h"
#include "sim_system.h"
#include "unit.h"

using namespace Corvantis;

namespace
{
    const unsigned kSentinel = 0xDEADBEEF;

    /** A fresh system with the given cameras; released (with everything held) at the end. */
    struct SimSystem : unit_sim::SimSystemBase
    {
        using SimSystemBase::SimSystemBase;

        /** An initialised camera with its action keys set through the node map. */
        CameraPtr Camera(const char* serial, int64_t deviceKey, int64_t groupKey, int64_t groupMask)
        {
            CameraPtr cam = cameras.GetBySerial(serial);
            cam->Init();
            Set(cam, "ActionDeviceKey", deviceKey);
            Set(cam, "ActionGroupKey", groupKey);
            Set(cam, "ActionGroupMask", groupMask);
            return cam;
        }

        static void Set(CameraPtr& cam, const char* name, int64_t value)
        {
            auto* node = dynamic_cast<GenApi::IInteger*>(cam->GetNodeMap().GetNode(name));
            if (!node)
                throw std::runtime_error(std::string("no integer node ") + name);
            node->SetValue(value);
        }

        static void SetText(CameraPtr& cam, const char* name, const char* value)
        {
            auto* node = dynamic_cast<GenApi::IValue*>(cam->GetNodeMap().GetNode(name));
            if (!node)
                throw std::runtime_error(std::string("no value node ") + name);
            node->FromString(value);
        }

        static void Execute(CameraPtr& cam, const char* name)
        {
            auto* node = dynamic_cast<GenApi::ICommand*>(cam->GetNodeMap().GetNode(name));
            if (!node)
                throw std::runtime_error(std::string("no command node ") + name);
            node->Execute();
        }

        static unsigned Address(CameraPtr& cam)
        {
            return CameraAccess::Data(*cam.get()).device->IPAddress();
        }
    };

    struct Answers
    {
        std::vector<ActionCommandResult> records;
        unsigned count;
        explicit Answers(unsigned capacity, unsigned size = 8) : records(size), count(capacity)
        {
            for (auto& r : records)
            {
                r.DeviceAddress = kSentinel;
                r.Status = ACTION_COMMAND_STATUS_ERROR;
            }
        }
    };
} // namespace

TEST(devices_action_results_name_each_addressed_camera)
{
    SimSystem s("CV-SIM-M13,11;CV-SIM-M13,12;CV-SIM-M13,13;CV-SIM-M13,14,U3V");
    CameraPtr a = s.Camera("11", 1, 2, 0x1);
    CameraPtr b = s.Camera("12", 1, 2, 0x2);
    s.Camera("13", 1, 3, 0x1);   // another group
    s.cameras.GetBySerial("14")->Init(); // no GigE Vision camera: no action features, never answers
    CHECK(SimSystem::Address(a) != SimSystem::Address(b));

    struct Case
    {
        unsigned deviceKey, groupKey, mask;
        std::vector<unsigned> answering;
    };
    const Case cases[] = {
        {1, 2, 0x3, {SimSystem::Address(a), SimSystem::Address(b)}},
        {1, 2, 0x2, {SimSystem::Address(b)}},
        {1, 2, 0x4, {}},
        {9, 2, 0x3, {}},
        {1, 4, 0x3, {}},
    };
    for (const Case& c : cases)
    {
        Answers ans(8);
        s.system->SendActionCommand(c.deviceKey, c.groupKey, c.mask, 0, &ans.count, ans.records.data());
        CHECK_EQ(ans.count, (unsigned)c.answering.size());
        for (size_t i = 0; i < c.answering.size(); ++i)
        {
            CHECK_EQ(ans.records[i].DeviceAddress, c.answering[i]);
            CHECK_EQ(ans.records[i].Status, ACTION_COMMAND_STATUS_OK);
        }
        CHECK_EQ(ans.records[c.answering.size()].DeviceAddress, kSentinel);
    }

    // a scheduled action: the simulated cameras have no reference time
    Answers late(8);
    s.system->SendActionCommand(1, 2, 0x1, 123456789ull, &late.count, late.records.data());
    CHECK_EQ(late.count, 1u);
    CHECK_EQ(late.records[0].Status, ACTION_COMMAND_STATUS_NO_REF_TIME);

    // through the interfaces: only the GigE Vision interface reaches them
    InterfaceList ifaces = s.system->GetInterfaces();
    Answers gev(8), u3v(8);
    ifaces.GetByIndex(0)->SendActionCommand(1, 2, 0x3, 0, &gev.count, gev.records.data());
    ifaces.GetByIndex(1)->SendActionCommand(1, 2, 0x3, 0, &u3v.count, u3v.records.data());
    CHECK_EQ(gev.count, 2u);
    CHECK_EQ(u3v.count, 0u);
    ifaces.Clear();
}

TEST(devices_action_results_stay_within_the_callers_count)
{
    SimSystem s("CV-SIM-M13,21;CV-SIM-M13,22;CV-SIM-M13,23");
    CameraPtr first = s.Camera("21", 5, 6, 0x1);
    s.Camera("22", 5, 6, 0x1);
    s.Camera("23", 5, 6, 0x1);
    for (unsigned capacity : {0u, 1u, 2u})
    {
        Answers ans(capacity, 4);
        s.system->SendActionCommand(5, 6, 0x1, 0, &ans.count, ans.records.data());
        CHECK_EQ(ans.count, capacity);
        for (unsigned i = capacity; i < 4; ++i)
            CHECK_EQ(ans.records[i].DeviceAddress, kSentinel);
        if (capacity)
            CHECK_EQ(ans.records[0].DeviceAddress, SimSystem::Address(first));
    }
    // no records: nothing is stored and the count says so
    unsigned count = 3;
    s.system->SendActionCommand(5, 6, 0x1, 0, &count, nullptr);
    CHECK_EQ(count, 0u);
    // no count at all
    s.system->SendActionCommand(5, 6, 0x1);
}

TEST(devices_action_selector_keeps_one_key_per_action)
{
    SimSystem s("CV-SIM-M13,31");
    CameraPtr cam = s.Camera("31", 1, 2, 0x1);
    SimSystem::Set(cam, "ActionSelector", 1);
    SimSystem::Set(cam, "ActionGroupKey", 7);
    SimSystem::Set(cam, "ActionGroupMask", 0x4);
    SimSystem::Set(cam, "ActionSelector", 0);
    auto* key = dynamic_cast<GenApi::IInteger*>(cam->GetNodeMap().GetNode("ActionGroupKey"));
    CHECK(key != nullptr);
    CHECK_EQ(key->GetValue(), 2);
    for (auto c : {std::make_pair(2u, 0x1u), std::make_pair(7u, 0x4u)})
    {
        Answers ans(4);
        s.system->SendActionCommand(1, c.first, c.second, 0, &ans.count, ans.records.data());
        CHECK_EQ(ans.count, 1u);
    }
    Answers none(4);
    s.system->SendActionCommand(1, 7, 0x1, 0, &none.count, none.records.data());
    CHECK_EQ(none.count, 0u);
}

TEST(devices_action_zero_triggers_frames)
{
    SimSystem s("CV-SIM-M13,41");
    CameraPtr cam = s.Camera("41", 1, 2, 0x1);
    SimSystem::Set(cam, "Width", 16);
    SimSystem::Set(cam, "Height", 16);
    SimSystem::SetText(cam, "TriggerSelector", "FrameStart");
    SimSystem::SetText(cam, "TriggerMode", "On");
    SimSystem::SetText(cam, "TriggerSource", "Action0");
    cam->BeginAcquisition();
    CHECK_THROWS_CODE(cam->GetNextImage(100), CORVANTIS_ERR_TIMEOUT);
    s.system->SendActionCommand(1, 2, 0x1);
    ImagePtr img = cam->GetNextImage(30000);
    CHECK_EQ(img->GetFrameID(), 0u);
    img->Release();
    // addressed but with another group: no frame
    s.system->SendActionCommand(1, 3, 0x1);
    CHECK_THROWS_CODE(cam->GetNextImage(150), CORVANTIS_ERR_TIMEOUT);
    cam->EndAcquisition();
}

TEST(devices_action_exposes_every_camera_at_the_commands_time)
{
    // Three cameras, each clock started at another time, on one action: their exposures
    // start at one instant of the host's clock, the trigger delay (or free running's first
    // period) from the time the command went out, and a frame period apart after that.
    using Clock = std::chrono::steady_clock;
    auto ns = [](Clock::duration d) { return (int64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); };
    struct Case
    {
        const char* selector;
        const char* delayUs;
        int64_t burst;
        unsigned frames;
        int64_t firstNs;  // the first exposure's start after the command
        const char* mode; // the acquisition's (a multi-frame one of `frames` frames)
    };
    // A frame whose time passed by more than a camera may fall behind its clock is lost and
    // its ID skipped, but never the last frame of a trigger's burst, nor of a multi-frame
    // acquisition: free running from the acquisition-start trigger takes the frames wanted
    // as a multi-frame acquisition, whose last one comes however late the camera's thread.
    const Case cases[] = {
        {"FrameStart", "0", 1, 1, 0, "Continuous"},
        {"FrameStart", "20000", 1, 1, 20000000, "Continuous"},
        {"FrameBurstStart", "0", 3, 3, 0, "Continuous"},
        {"AcquisitionStart", "0", 1, 3, 10000000 - 1000000, "MultiFrame"}, // the end of its period less the exposure
    };
    // The cameras' threads on time, then started late, as on a host too busy to run them:
    // by more than a camera may fall behind its clock before it loses frames.
    struct LateCameraThreads
    {
        explicit LateCameraThreads(unsigned ms) { sim::SetStreamThreadDelayForTesting(ms); }
        ~LateCameraThreads() { sim::SetStreamThreadDelayForTesting(0); }
    };
    for (unsigned lateMs : {0u, 300u})
        for (const Case& c : cases)
        {
            const LateCameraThreads late(lateMs);
            const int failuresBefore = unit::Failures();
            SimSystem s("CV-SIM-M13,51;CV-SIM-M13,52;CV-SIM-M13,53");
            std::vector<CameraPtr> cams;
            for (const char* serial : {"51", "52", "53"})
            {
                CameraPtr cam = s.Camera(serial, 1, 2, 0x1);
                SimSystem::Set(cam, "Width", 16);
                SimSystem::Set(cam, "Height", 16);
                SimSystem::SetText(cam, "ExposureTime", "1000");
                SimSystem::SetText(cam, "AcquisitionFrameRateEnable", "true");
                SimSystem::SetText(cam, "AcquisitionFrameRate", "100");
                SimSystem::Set(cam, "AcquisitionBurstFrameCount", c.burst);
                SimSystem::SetText(cam, "TriggerSelector", c.selector);
                SimSystem::SetText(cam, "TriggerMode", "On");
                SimSystem::SetText(cam, "TriggerSource", "Action0");
                SimSystem::SetText(cam, "TriggerDelay", c.delayUs);
                SimSystem::SetText(cam, "AcquisitionMode", c.mode);
                SimSystem::Set(cam, "AcquisitionFrameCount", c.frames);
                SimSystem::Execute(cam, "TimestampReset");
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                cams.push_back(cam);
            }
            const Clock::time_point ref = Clock::now();
            for (CameraPtr& cam : cams)
                cam->BeginAcquisition();
            const Clock::time_point before = Clock::now();
            s.system->SendActionCommand(1, 2, 0x1);
            const Clock::time_point after = Clock::now();
            // Each exposure start on the host's clock, from ref: the time stamp less the camera's
            // clock at ref.  Frame n of every camera starts n periods after the same first one; a
            // camera the host kept from making a frame in time loses it (its ID is skipped, see
            // above), so frames are taken up to the last ID wanted, which always comes.
            std::vector<int64_t> firsts; // per frame delivered: its start less n periods
            for (CameraPtr& cam : cams)
            {
                const sim::Device& dev = *CameraAccess::Data(*cam.get()).device;
                uint64_t id = 0;
                do
                {
                    ImagePtr img = cam->GetNextImage(30000);
                    id = img->GetFrameID();
                    firsts.push_back((int64_t)img->GetTimeStamp() - (int64_t)dev.DeviceTime(ref) - (int64_t)id * 10000000);
                    img->Release();
                } while (id + 1 < c.frames);
                CHECK_EQ(id + 1, (uint64_t)c.frames);
                cam->EndAcquisition();
            }
            CHECK(firsts[0] >= ns(before - ref) + c.firstNs);
            CHECK(firsts[0] <= ns(after - ref) + c.firstNs);
            for (int64_t first : firsts)
                CHECK_EQ(first, firsts[0]);
            if (unit::Failures() != failuresBefore)
                std::cerr << "case " << c.selector << ", trigger delay " << c.delayUs << " us, camera threads "
                          << lateMs << " ms late" << std::endl;
        }
}
