// The simulated devices' GenICam descriptions, loaded into the node engine
// over an in-memory register port laid out as RegisterMap.h says.
#include <cstring>
#include <memory>
#include <string>

#include "CorvGenApi/GenApi.h"
#include "CorvGenApi/MemoryPort.h"
#include "CorvGenApi/NodeMap.h"
#include "sim/Descriptions.h"
#include "sim/RegisterMap.h"
#include "unit.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;
namespace Reg = Corvantis::Sim::CameraRegisters;

namespace
{
    const size_t kPortSize = 0x80000;

    // Writes the 8 raw bytes straight to the port, past the node map, so a test can set device
    // state that no feature writes.
    void WriteInt(IPort& port, uint64_t address, int64_t value)
    {
        port.Write(&value, static_cast<int64_t>(address), 8); // little endian host
    }

    // Reads what a register really holds, independent of the node map, to prove that a feature
    // write arrived there.
    int64_t ReadInt(IPort& port, uint64_t address)
    {
        int64_t value = 0;
        port.Read(&value, static_cast<int64_t>(address), 8);
        return value;
    }

    // Fills the port with the power-up values of a register table.
    void PowerUp(IPort& port, const std::vector<Sim::RegisterSlot>& slots)
    {
        for (const auto& s : slots)
        {
            switch (s.kind)
            {
            case Sim::RegisterKind::Integer:
                WriteInt(port, s.address, s.intValue);
                break;
            case Sim::RegisterKind::Float:
                port.Write(&s.floatValue, static_cast<int64_t>(s.address), 8);
                break;
            case Sim::RegisterKind::String:
            {
                // The text is padded with zeros to the full length of the slot, so nothing after
                // it is left undefined. It must not be longer than the slot, since the copy takes
                // its whole length.
                std::string text(s.length, '\0');
                std::memcpy(&text[0], s.textValue, std::strlen(s.textValue));
                port.Write(text.data(), static_cast<int64_t>(s.address), s.length);
                break;
            }
            default:
                break;
            }
        }
    }

    // One device description running on its own memory. The port is declared before the map, so it
    // is destroyed after the map that is connected to it.
    struct Loaded
    {
        MemoryPort port{kPortSize};
        NodeMap map;
        Loaded(const std::string& xml, const std::vector<Sim::RegisterSlot>& slots)
        {
            // The registers are filled before the map is connected, so the first read through a
            // node already finds the power-up values.
            PowerUp(port, slots);
            map.LoadXMLFromString(xml.c_str());
            map.Connect(&port);
        }
        // Gives a feature by name as the wanted interface. A missing node and a node of another
        // type end the same way, because dynamic_cast turns both into null. The reference belongs
        // to the map and must not outlive this object.
        template <typename T> T& Node(const char* name)
        {
            INode* node = map.GetNode(name);
            T* typed = dynamic_cast<T*>(node);
            if (!typed)
                throw std::runtime_error(std::string("no node of the wanted interface: ") + name);
            return *typed;
        }
    };
} // namespace

// Walks the register table and reads each readable feature as text, which catches a description
// whose formulas or references do not resolve.
TEST(descriptions_camera_reads_every_feature)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    CHECK(cam.map.GetNumNodes() > 671);
    int read = 0;
    for (const auto& s : Sim::CameraRegisterSlots())
    {
        INode* node = cam.map.GetNode(s.feature);
        CHECK(node != nullptr);
        if (!node)
            continue;
        EAccessMode mode = node->GetAccessMode();
        IValue* value = dynamic_cast<IValue*>(node);
        // Skips nodes that have no value, are not readable at the moment, or are raw registers;
        // these do not count towards the total below.
        if (!value || (mode != RO && mode != RW) || dynamic_cast<IRegister*>(node))
            continue;
        try
        {
            value->ToString();
            ++read;
        }
        catch (const Exception& e)
        {
            // The failure is recorded with the feature's name and the loop goes on, so one run
            // reports every feature that cannot be read.
            unit::Fail(__FILE__, __LINE__, std::string(s.feature) + ": " + e.what());
        }
    }
    // Without this lower bound the test would pass even if the filter above skipped nearly all
    // features.
    CHECK(read > 380);
}

// Follows PayloadSize through changes of width, pixel format and chunk mode; each step builds on
// the state left by the one before.
TEST(descriptions_camera_image_format_drives_payload)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& width = cam.Node<IInteger>("Width");
    auto& height = cam.Node<IInteger>("Height");
    auto& payload = cam.Node<IInteger>("PayloadSize");
    auto& format = cam.Node<IEnumeration>("PixelFormat");
    CHECK_EQ(width.GetValue(), Reg::kSensorWidth);
    CHECK_EQ(height.GetValue(), Reg::kSensorHeight);
    CHECK_EQ(payload.GetValue(), Reg::kSensorWidth * Reg::kSensorHeight); // Mono8

    width.SetValue(640);
    CHECK_EQ(ReadInt(cam.port, Reg::Width), 640);
    CHECK_EQ(payload.GetValue(), 640 * Reg::kSensorHeight);

    format.SetIntValue(format.GetEntryByName("Mono16")->GetValue());
    CHECK_EQ(ReadInt(cam.port, Reg::PixelFormat), 1);
    CHECK_EQ(payload.GetValue(), 2 * 640 * Reg::kSensorHeight);
    // the model decides the formats: a monochrome sensor offers no colour, a colour one no grey
    CHECK_THROWS_CODE(format.SetIntValue(format.GetEntryByName("RGB8")->GetValue()), GENICAM_ERR_ACCESS);
    // The sensor type is changed directly in the register. The same RGB8 entry that was refused
    // above must now be accepted, so the entry's access has to follow the register's current
    // value.
    WriteInt(cam.port, Reg::kSensorColor, 1);
    format.SetIntValue(format.GetEntryByName("RGB8")->GetValue());
    CHECK_EQ(payload.GetValue(), 3 * 640 * Reg::kSensorHeight);
    CHECK_THROWS_CODE(format.SetIntValue(format.GetEntryByName("Mono12p")->GetValue()), GENICAM_ERR_ACCESS);
    WriteInt(cam.port, Reg::kSensorColor, 0);
    format.SetIntValue(format.GetEntryByName("Mono12p")->GetValue());
    // 12 bits per pixel, rounded up to whole bytes. A row of 640 pixels takes 640 * 12 / 8 = 960
    // bytes, so here the rounding adds nothing.
    CHECK_EQ(payload.GetValue(), (640 * Reg::kSensorHeight * 12 + 7) / 8);

    cam.Node<IBoolean>("ChunkModeActive").SetValue(true);
    // Chunk data adds a fixed number of bytes after the image, whatever its format.
    CHECK_EQ(payload.GetValue(), (640 * Reg::kSensorHeight * 12 + 7) / 8 + Reg::kChunkDataSize);
}

// Width and OffsetX limit each other: together they may not exceed the sensor's width, so changing
// one moves the other's maximum.
TEST(descriptions_camera_offsets_and_binning_bound_the_size)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& width = cam.Node<IInteger>("Width");
    auto& offsetX = cam.Node<IInteger>("OffsetX");
    // At full width there is no room left to shift the image.
    CHECK_EQ(offsetX.GetMax(), 0);
    // Sensor width + 4 keeps to the increment, so it is the maximum that refuses it; 642 below is
    // within the range and fails on the increment alone.
    CHECK_THROWS_CODE(width.SetValue(Reg::kSensorWidth + 4), GENICAM_ERR_OUT_OF_RANGE);
    CHECK_THROWS_CODE(width.SetValue(642), GENICAM_ERR_OUT_OF_RANGE); // increment 4
    width.SetValue(640);
    CHECK_EQ(offsetX.GetMax(), Reg::kSensorWidth - 640);
    offsetX.SetValue(100);
    CHECK_EQ(width.GetMax(), Reg::kSensorWidth - 100);

    cam.Node<IInteger>("BinningHorizontal").SetValue(2);
    // WidthMax is halved by the binning but not reduced by the offset of 100 still set above.
    CHECK_EQ(cam.Node<IInteger>("WidthMax").GetValue(), Reg::kSensorWidth / 2);
    CHECK_EQ(ReadInt(cam.port, Reg::BinningHorizontal), 2);
}

// The resulting rate is the lowest of the limits in force: the requested rate while enabled, the
// exposure time, and the camera's maximum.
TEST(descriptions_camera_frame_timing)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& exposure = cam.Node<IFloat>("ExposureTime");
    auto& rate = cam.Node<IFloat>("AcquisitionFrameRate");
    auto& resulting = cam.Node<IFloat>("AcquisitionResultingFrameRate");
    CHECK_EQ(resulting.GetValue(), 30.0);
    // 1000000 / 50000 microseconds gives 20, which is below the 30 in force before.
    exposure.SetValue(50000.0); // 20 frames per second at most
    CHECK_EQ(resulting.GetValue(), 20.0);
    exposure.SetValue(1000.0);
    // An exposure of 1000 microseconds would allow 1000 frames per second, so the requested 150 is
    // now the limit.
    rate.SetValue(150.0);
    CHECK_EQ(resulting.GetValue(), 150.0);
    // With the requested rate switched off, the 150 no longer counts and the camera's maximum
    // applies.
    cam.Node<IBoolean>("AcquisitionFrameRateEnable").SetValue(false);
    CHECK_EQ(resulting.GetValue(), Reg::kMaxFrameRate);
    // The register is read as a raw double, since float features are stored as 8-byte floating
    // point values and not as integers.
    double stored = 0;
    cam.port.Read(&stored, Reg::ExposureTime, 8);
    CHECK_EQ(stored, 1000.0);
}

TEST(descriptions_camera_trigger_and_commands_reach_their_registers)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& mode = cam.Node<IEnumeration>("TriggerMode");
    auto& source = cam.Node<IEnumeration>("TriggerSource");
    mode.SetIntValue(mode.GetEntryByName("On")->GetValue());
    source.SetIntValue(source.GetEntryByName("Software")->GetValue());
    CHECK_EQ(ReadInt(cam.port, Reg::TriggerMode), 1);
    CHECK_EQ(ReadInt(cam.port, Reg::TriggerSource), 0);
    CHECK_EQ(ReadInt(cam.port, Reg::TriggerSoftware), 0);
    // Executing a command writes 1 to its register. The memory port has no device behind it to
    // carry the command out, so the value stays there to be checked.
    cam.Node<ICommand>("TriggerSoftware").Execute();
    CHECK_EQ(ReadInt(cam.port, Reg::TriggerSoftware), 1);
    cam.Node<ICommand>("AcquisitionStart").Execute();
    CHECK_EQ(ReadInt(cam.port, Reg::AcquisitionStart), 1);
    auto& acqMode = cam.Node<IEnumeration>("AcquisitionMode");
    // AcquisitionMode was not set in this test, so this checks its power-up value.
    CHECK_EQ(acqMode.GetIntValue(), acqMode.GetEntryByName("Continuous")->GetValue());
}

TEST(descriptions_camera_identity_follows_the_device)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& serial = cam.Node<IString>("DeviceSerialNumber");
    CHECK_EQ(std::string(cam.Node<IString>("DeviceVendorName").GetValue().c_str()), "Corvantis");
    // The serial number is written through the port because the feature itself is read-only. The
    // zero padding ends the string after its 8 characters.
    std::string text(Reg::DeviceSerialNumber_Length, '\0');
    std::memcpy(&text[0], "21430001", 8);
    cam.port.Write(text.data(), Reg::DeviceSerialNumber, Reg::DeviceSerialNumber_Length);
    CHECK_EQ(std::string(serial.GetValue().c_str()), "21430001");
    CHECK(serial.GetAccessMode() == RO);
}

TEST(descriptions_camera_pixel_formats)
{
    Loaded cam(Sim::CameraDescription(), Sim::CameraRegisterSlots());
    auto& format = cam.Node<IEnumeration>("PixelFormat");
    NodeList_t entries;
    format.GetEntries(entries);
    // The list holds all entries of the description, including those the camera does not
    // implement, such as Coord3D_ABC8 below.
    CHECK_EQ(entries.size(), size_t(251));
    IEnumEntry* coord = format.GetEntryByName("Coord3D_ABC8");
    CHECK(coord != nullptr);
    if (coord)
        CHECK(coord->GetAccessMode() == NI);
    // Each format the simulator knows must carry the same number in the description, because that
    // number is what the PixelFormat register holds.
    for (const auto& f : Sim::SimPixelFormats())
    {
        IEnumEntry* entry = format.GetEntryByName(f.name);
        CHECK(entry != nullptr);
        if (entry)
            CHECK_EQ(entry->GetValue(), f.value);
    }
}

// Loads the four transport layer descriptions, each over its own port and map, so no register of
// one can hide a mistake in another.
TEST(descriptions_transport_layer_modules_load)
{
    Loaded system(Sim::SystemDescription(), Sim::SystemRegisterSlots());
    auto& tlType = system.Node<IEnumeration>("TLType");
    CHECK_EQ(tlType.GetIntValue(), tlType.GetEntryByName("Mixed")->GetValue());
    CHECK_EQ(std::string(system.Node<IString>("TLVendorName").GetValue().c_str()), "Corvantis");

    Loaded iface(Sim::InterfaceDescription(), Sim::InterfaceRegisterSlots());
    CHECK_EQ(iface.Node<IInteger>("DeviceCount").GetValue(), 1);
    // The selector counts from 0, so one device gives a maximum of 0.
    CHECK_EQ(iface.Node<IInteger>("DeviceSelector").GetMax(), 0);

    Loaded device(Sim::DeviceDescription(), Sim::DeviceRegisterSlots());
    auto& ccp = device.Node<IEnumeration>("GevCCP");
    CHECK(ccp.GetEntryByName("ControlAccess") != nullptr);
    CHECK_EQ(std::string(device.Node<IString>("DeviceVendorName").GetValue().c_str()), "Corvantis");

    Loaded stream(Sim::StreamDescription(), Sim::StreamRegisterSlots());
    auto& buffers = stream.Node<IInteger>("StreamBufferCountManual");
    CHECK_EQ(buffers.GetValue(), 10);
    buffers.SetValue(4);
    CHECK_EQ(ReadInt(stream.port, Sim::StreamRegisters::StreamBufferCountManual), 4);
}
