// Transport-layer feature records: members bound to the nodes of the transport-layer
// node maps, the typed views of enumeration members, and records that outlive
// their node maps.
#include <memory>
#include <string>

#include "CorvGenApi/GenApi.h"
#include "TransportLayerStream.h"
#include "device/SimDevices.h"
#include "sim_system.h"
#include "unit.h"

using namespace Corvantis;

namespace
{
    using SimSystem = unit_sim::SimSystemBase;

    std::string Text(GenApi::INodeMap& map, const char* name)
    {
        return dynamic_cast<GenApi::IValue&>(*map.GetNode(name)).ToString().c_str();
    }
} // namespace

TEST(tl_embedded_records_refer_to_the_nodes_of_their_maps)
{
    SimSystem s("CV-SIM-M13,111;CV-SIM-C13,222,U3V");
    CameraPtr cam = s.cameras.GetBySerial("222");
    CHECK(&cam->TLDevice.DeviceSerialNumber ==
          dynamic_cast<GenApi::IString*>(cam->GetTLDeviceNodeMap().GetNode("DeviceSerialNumber")));
    CHECK(&cam->TLStream.StreamBufferCountManual ==
          dynamic_cast<GenApi::IInteger*>(cam->GetTLStreamNodeMap().GetNode("StreamBufferCountManual")));
    CHECK(&s.system->TLSystem.InterfaceUpdateList ==
          dynamic_cast<GenApi::ICommand*>(s.system->GetTLNodeMap().GetNode("InterfaceUpdateList")));
    CHECK_EQ(std::string(cam->TLDevice.DeviceSerialNumber.GetValue().c_str()), std::string("222"));
    CHECK_EQ(cam->TLDevice.DeviceType.GetValue(), DeviceType_USB3Vision);
    CHECK_EQ(s.system->TLSystem.TLType(), TLType_Mixed);

    // a write through a member is a write to the node map
    cam->TLStream.StreamBufferCountManual.SetValue(7);
    CHECK_EQ(Text(cam->GetTLStreamNodeMap(), "StreamBufferCountManual"), std::string("7"));
}

TEST(tl_typed_enumeration_maps_values_to_entries_by_name)
{
    SimSystem s("CV-SIM-M13,111");
    CameraPtr cam = s.cameras.GetByIndex(0);
    GenApi::IEnumerationT<StreamBufferHandlingModeEnum>& mode = cam->TLStream.StreamBufferHandlingMode;

    mode.SetValue(StreamBufferHandlingMode_NewestOnly);
    CHECK_EQ(Text(cam->GetTLStreamNodeMap(), "StreamBufferHandlingMode"), std::string("NewestOnly"));
    CHECK_EQ(mode.GetValue(), StreamBufferHandlingMode_NewestOnly);
    CHECK_EQ(mode(), StreamBufferHandlingMode_NewestOnly);
    mode = StreamBufferHandlingMode_OldestFirstOverwrite;
    CHECK_EQ(mode.GetValue(true, true), StreamBufferHandlingMode_OldestFirstOverwrite);

    GenApi::IEnumEntry* entry = mode.GetEntry(StreamBufferHandlingMode_NewestFirst);
    CHECK(entry != nullptr);
    if (entry)
        CHECK_EQ(std::string(entry->GetSymbolic().c_str()), std::string("NewestFirst"));
    CHECK(mode.GetEntry(NUMSTREAMBUFFERHANDLINGMODE) == nullptr);
    CHECK(mode.GetEntry(static_cast<StreamBufferHandlingModeEnum>(-1)) == nullptr);
    // the integer look-up of the node itself is still there
    CHECK(mode.GetEntry(int64_t(2)) == mode.GetEntry(StreamBufferHandlingMode_NewestOnly));

    // values without an entry are refused, the node keeps its value
    CHECK_THROWS_CODE(mode.SetValue(NUMSTREAMBUFFERHANDLINGMODE), GENICAM_ERR_INVALID_ARGUMENT);
    CHECK_THROWS_CODE(mode.SetValue(static_cast<StreamBufferHandlingModeEnum>(-1), false), GENICAM_ERR_INVALID_ARGUMENT);
    CHECK_EQ(mode.GetValue(), StreamBufferHandlingMode_OldestFirstOverwrite);

    // the entry prefix of GevCCP is part of the value name only
    CHECK_EQ(cam->TLDevice.GevCCP.GetValue(), GevCCP_EnumEntry_GevCCP_OpenAccess);
    CHECK(cam->TLDevice.GevCCP.GetEntry(GevCCP_EnumEntry_GevCCP_ControlAccess) != nullptr);

    // the node interfaces reach the node itself
    CHECK(mode.GetNode() == cam->GetTLStreamNodeMap().GetNode("StreamBufferHandlingMode"));
    CHECK_EQ(std::string(mode.GetName().c_str()), std::string("StreamBufferHandlingMode"));
}

TEST(tl_records_over_one_map_share_the_typed_views)
{
    SimSystem s("CV-SIM-M13,111");
    CameraPtr cam = s.cameras.GetByIndex(0);
    TransportLayerStream record(&cam->GetTLStreamNodeMap());
    CHECK(&record.StreamType == &cam->TLStream.StreamType);
    CHECK(&record.StreamID == &cam->TLStream.StreamID);
}

TEST(tl_record_construction_failures)
{
    SimSystem s("CV-SIM-M13,111");
    CameraPtr cam = s.cameras.GetByIndex(0);
    CHECK_THROWS_CODE(TransportLayerStream(nullptr), CORVANTIS_ERR_INVALID_PARAMETER);
    // the device map has no stream features
    CHECK_THROWS_CODE(TransportLayerStream(&cam->GetTLDeviceNodeMap()), CORVANTIS_ERR_NOT_AVAILABLE);
}

TEST(tl_typed_view_refuses_calls_once_its_map_is_gone)
{
    GenApi::IEnumerationT<StreamTypeEnum>* view = nullptr;
    {
        SimSystem s("CV-SIM-M13,111");
        CameraPtr cam = s.cameras.GetByIndex(0);
        view = &cam->TLStream.StreamType;
        CHECK_EQ(view->GetValue(), StreamType_GigEVision);
        CHECK(sim::SystemControl::RemoveCamera("111"));
        CHECK_THROWS_CODE(view->GetValue(), GENICAM_ERR_ACCESS);
    }
    // the system is released and its node maps freed: the view still answers
    CHECK_THROWS_CODE(view->GetValue(), GENICAM_ERR_ACCESS);
    CHECK_THROWS_CODE(view->GetName(), GENICAM_ERR_ACCESS);
}
