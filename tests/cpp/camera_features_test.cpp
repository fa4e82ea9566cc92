// The camera's feature members: bound at Init to the nodes of the same name,
// typed enumerations mapped to their entries by name, nothing bound before Init.
#include <string>

#include "CorvGenApi/GenApi.h"
#include "device/SimDevices.h"
#include "unit.h"

using namespace Corvantis;

namespace
{
    // Brings up a system with one simulated camera for the length of a test. The members are
    // released by hand in the destructor, because the order matters there.
    struct SimCamera
    {
        SystemPtr system;
        CameraList cameras;
        CameraPtr cam;

        SimCamera()
        {
            sim::SystemControl::ForceRelease();
            sim::OverrideStartupConfigs(sim::ParseConfigs("CV-SIM-M13,801"), true);
            // The override is in force just around this call, so the system created here sees the
            // simulated configuration and later ones do not.
            system = System::GetInstance();
            sim::OverrideStartupConfigs({}, false);
            cameras = system->GetCameras();
            cam = cameras.GetByIndex(0);
        }
        ~SimCamera()
        {
            // A test may end with the camera initialized or not, so DeInit is called only when
            // needed. The camera and list references are then dropped before the system is
            // forcibly released.
            if (cam->IsInitialized())
                cam->DeInit();
            cam = 0;
            cameras.Clear();
            sim::SystemControl::ForceRelease();
        }
    };

    std::string Name(GenApi::INode& node) { return node.GetName().c_str(); }
} // namespace

TEST(camera_features_bound_by_name)
{
    SimCamera s;
    Camera& c = *s.cam.operator->();
    CHECK_THROWS_CODE(c.Width.GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(c.TriggerMode.GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(c.TriggerMode.SetValue(TriggerMode_On), GENICAM_ERR_ACCESS);
    c.Init();
    CHECK_EQ(Name(c.Width), std::string("Width"));
    CHECK_EQ(Name(c.ExposureTime), std::string("ExposureTime"));
    CHECK_EQ(Name(c.LUTSelector), std::string("LUTSelector"));
    CHECK_EQ(Name(c.ChunkInferenceBoundingBoxResult), std::string("ChunkInferenceBoundingBoxResult"));
    CHECK_EQ(Name(c.V3_3Enable), std::string("V3_3Enable"));
    c.Width.SetValue(512);
    // Looks the node up through the node map, not the member: reading 512 here shows that the
    // member's write reached the shared node.
    auto* node = dynamic_cast<GenApi::IInteger*>(c.GetNodeMap().GetNode("Width"));
    CHECK(node != nullptr);
    CHECK_EQ(node->GetValue(), (int64_t)512);
}

TEST(camera_features_typed_enumerations)
{
    SimCamera s;
    Camera& c = *s.cam.operator->();
    c.Init();
    c.TriggerSelector.SetValue(TriggerSelector_FrameStart);
    CHECK_EQ(c.TriggerSelector.GetValue(), TriggerSelector_FrameStart);
    c.TriggerMode.SetValue(TriggerMode_On);
    CHECK_EQ(c.TriggerMode.GetValue(), TriggerMode_On);
    CHECK_EQ(c.TriggerMode(), TriggerMode_On);
    CHECK_EQ(std::string(c.TriggerMode.ToString().c_str()), std::string("On"));
    c.TriggerMode = TriggerMode_Off;
    // The node's integer value is compared here, not the enumeration constant; it is 0 for the
    // entry "Off".
    CHECK_EQ(c.TriggerMode.GetIntValue(), (int64_t)0);
    GenApi::IEnumEntry* on = c.TriggerMode.GetEntry(TriggerMode_On);
    CHECK(on != nullptr);
    CHECK_EQ(std::string(on->GetSymbolic().c_str()), std::string("On"));
    // The two values just outside the enumeration's range, NUM_TRIGGERMODE and -1, give null from
    // GetEntry instead of an exception.
    CHECK(c.TriggerMode.GetEntry((TriggerModeEnums)NUM_TRIGGERMODE) == nullptr);
    CHECK(c.TriggerMode.GetEntry((TriggerModeEnums)-1) == nullptr);
    // a value without an entry in the node
    CHECK_THROWS_CODE(c.PixelFormat.SetValue(UNKNOWN_PIXELFORMAT), GENICAM_ERR_INVALID_ARGUMENT);
    c.PixelFormat.SetValue(PixelFormat_Mono8);
    CHECK_EQ(c.PixelFormat.GetValue(), PixelFormat_Mono8);

    // the value-to-entry map can be changed, as an enumeration reference allows
    GenApi::IEnumReference& ref = c.TriggerMode;
    // TriggerMode_On now leads to the entry "Off", so the SetValue below stores 0 although its
    // argument is unchanged.
    ref.SetEnumReference(TriggerMode_On, "Off");
    c.TriggerMode.SetValue(TriggerMode_On);
    CHECK_EQ(c.TriggerMode.GetIntValue(), (int64_t)0);
    CHECK_THROWS_CODE(ref.SetEnumReference(NUM_TRIGGERMODE, "On"), GENICAM_ERR_OUT_OF_RANGE);
    // Shrinking the map to one value leaves TriggerMode_On without an entry, so the same SetValue
    // that worked above now throws.
    ref.SetNumEnums(1);
    CHECK_THROWS_CODE(c.TriggerMode.SetValue(TriggerMode_On), GENICAM_ERR_INVALID_ARGUMENT);
}

TEST(camera_features_after_deinit_and_reinit)
{
    SimCamera s;
    Camera& c = *s.cam.operator->();
    c.Init();
    // Taken before DeInit on purpose: the feature member stays at one address while its node is
    // unbound and bound again, so a pointer kept by a caller works again after the second Init.
    GenApi::IInteger* width = &c.Width;
    c.DeInit();
    CHECK_THROWS_CODE(width->GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(c.TriggerMode.GetValue(), GENICAM_ERR_ACCESS);
    c.Init();
    CHECK(&c.Width == width);
    CHECK_EQ(width->GetValue(), (int64_t)1280);
}
