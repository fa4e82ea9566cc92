// The simulated camera end to end in native code (so the sanitizer build runs the
// device layer's per-frame paths): acquisition of the scene with the auto
// functions on, the look-up table, user sets and the acquisition lock.
#include <cstring>
#include <string>
#include <vector>

#include "ChunkData.h"
#include "CorvGenApi/GenApi.h"
#include "device/SimDevices.h"
#include "sim_system.h"
#include "unit.h"

using namespace Corvantis;

namespace
{
    // Drives simulated cameras through their node maps, setting and reading features as text. One
    // test streams images from a mono and a colour camera across pixel formats and binnings,
    // checking each image's format and exposure chunk. The other saves and reloads settings
    // through user sets, then shows that the width cannot be changed while acquisition runs.
    void SetText(CameraPtr& cam, const char* name, const std::string& value)
    {
        auto* node = dynamic_cast<GenApi::IValue*>(cam->GetNodeMap().GetNode(name));
        // Casting a null pointer yields null, so this one check covers both a missing node and one
        // that holds no value.
        if (!node)
            throw std::runtime_error(std::string("no value node ") + name);
        node->FromString(value.c_str());
    }

    std::string Text(CameraPtr& cam, const char* name)
    {
        auto* node = dynamic_cast<GenApi::IValue*>(cam->GetNodeMap().GetNode(name));
        // The returned std::string copies the characters before the temporary from ToString is
        // destroyed.
        return node ? node->ToString().c_str() : "";
    }

    void Execute(CameraPtr& cam, const char* name)
    {
        dynamic_cast<GenApi::ICommand&>(*cam->GetNodeMap().GetNode(name)).Execute();
    }
} // namespace

TEST(sim_camera_scene_with_auto_functions)
{
    unit_sim::SimSystemBase s("CV-SIM-M13,61;CV-SIM-C13,62");
    for (const char* serial : {"61", "62"})
    {
        CameraPtr cam = s.cameras.GetBySerial(serial);
        cam->Init();
        const bool colour = std::string(serial) == "62";
        SetText(cam, "TestPattern", "Off");
        SetText(cam, "ExposureTime", "1000");
        SetText(cam, "AcquisitionFrameRate", "200");
        SetText(cam, "ExposureAuto", "Continuous");
        SetText(cam, "GainAuto", "Continuous");
        SetText(cam, "AasRoiEnable", "1");
        if (colour)
            SetText(cam, "BalanceWhiteAuto", "Continuous");
        SetText(cam, "LUTEnable", "1");
        // The index picks the table entry that the next write fills, so it has to come first.
        SetText(cam, "LUTIndex", "100");
        SetText(cam, "LUTValue", "4000");
        SetText(cam, "ChunkModeActive", "1");
        // ChunkEnable applies to the selected chunk; the exposure time read from each image below
        // depends on it.
        SetText(cam, "ChunkSelector", "ExposureTime");
        SetText(cam, "ChunkEnable", "1");
        for (const char* format : colour ? std::vector<const char*>{"BayerRG8", "RGB8", "YUV422_8", "BayerRG12p"}
                                         : std::vector<const char*>{"Mono8", "Mono12", "Mono10p", "Mono12Packed"})
        {
            SetText(cam, "PixelFormat", format);
            for (const char* bin : {"1", "2"})
            {
                SetText(cam, "BinningHorizontal", bin);
                // Mirroring is tied to binning: 1 runs unmirrored and 2 mirrored, so two runs per
                // format exercise both settings.
                SetText(cam, "ReverseX", std::string(bin) == "2" ? "1" : "0");
                cam->BeginAcquisition();
                CHECK_EQ(Text(cam, "TLParamsLocked"), "1");
                for (int i = 0; i < 3; ++i)
                {
                    ImagePtr img = cam->GetNextImage(30000);
                    CHECK_EQ(std::string(img->GetPixelFormatName().c_str()), std::string(format));
                    CHECK(img->GetChunkData().GetExposureTime() > 0);
                    img->Release();
                }
                // Acquisition must end before the next pass, which writes the format and binning
                // again.
                cam->EndAcquisition();
                CHECK_EQ(Text(cam, "TLParamsLocked"), "0");
            }
        }
        SetText(cam, "ExposureAuto", "Off");
        SetText(cam, "GainAuto", "Off");
        cam->DeInit();
    }
}

TEST(sim_camera_user_sets_and_lock)
{
    unit_sim::SimSystemBase s("CV-SIM-M13,71");
    CameraPtr cam = s.cameras.GetBySerial("71");
    cam->Init();
    SetText(cam, "Width", "640");
    SetText(cam, "TriggerSelector", "FrameStart");
    SetText(cam, "TriggerMode", "On");
    SetText(cam, "UserSetSelector", "UserSet1");
    Execute(cam, "UserSetSave");
    // Loading Default replaces the live values, 640 with 1280 and On with Off, so the later reload
    // of UserSet1 has something to restore.
    SetText(cam, "UserSetSelector", "Default");
    Execute(cam, "UserSetLoad");
    CHECK_EQ(Text(cam, "Width"), "1280");
    CHECK_EQ(Text(cam, "TriggerMode"), "Off");
    SetText(cam, "UserSetSelector", "UserSet1");
    Execute(cam, "UserSetLoad");
    CHECK_EQ(Text(cam, "Width"), "640");
    CHECK_EQ(Text(cam, "TriggerMode"), "On");
    // UserSet1 brought the trigger back on, and nothing here fires one, so the camera has to run
    // free to deliver the image below.
    SetText(cam, "TriggerMode", "Off");
    cam->BeginAcquisition();
    uint32_t width = 320;
    // Writing the register directly goes around the Width node, so the device itself has to refuse
    // it; the next check covers the node, which reports a different error code.
    CHECK_THROWS_CODE(cam->WritePort(Sim::CameraRegisters::Width, &width, 4), CORVANTIS_ERR_ACCESS_DENIED);
    CHECK_THROWS_CODE(SetText(cam, "Width", "320"), GENICAM_ERR_ACCESS);
    cam->GetNextImage(30000)->Release();
    cam->EndAcquisition();
    // The same write succeeds once acquisition has ended, and it moves the width off 1280 so that
    // the reset has a visible effect.
    SetText(cam, "Width", "320");
    Execute(cam, "FactoryReset");
    CHECK_EQ(Text(cam, "Width"), "1280");
    cam->DeInit();
}
