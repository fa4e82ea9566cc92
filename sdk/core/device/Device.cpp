//=============================================================================
// The simulated device: register spaces, identity, image format and node maps.
//=============================================================================
#include "device/SimDevices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "device/Stream.h"
#include "genapi/Engine.h"
#include "imaging/Imaging.h"
#include "sim/Descriptions.h"

namespace Corvantis
{
namespace sim
{
    namespace Cam = Sim::CameraRegisters;
    namespace Dev = Sim::DeviceRegisters;
    namespace Str = Sim::StreamRegisters;

    namespace
    {
        // enumeration entries of the camera description
        const int64_t kTriggerSelectorFrameStart = 1;
        const int64_t kTriggerSourceSoftware = 0;
        const int64_t kAcquisitionModeSingleFrame = 1;
        const int64_t kAcquisitionModeMultiFrame = 2;

        bool Hit(uint64_t address, uint64_t length, uint64_t slot, uint64_t slotLength = 8)
        {
            return address < slot + slotLength && address + length > slot;
        }
    }

    int64_t TransportType(Transport t)
    {
        switch (t)
        {
        case TL_GEV: return 0;
        case TL_CL: return 1;
        case TL_CXP: return 3;
        case TL_U3V: return 4;
        default: return 5;
        }
    }

    const char* TransportName(Transport t)
    {
        switch (t)
        {
        case TL_GEV: return "GigE Vision";
        case TL_U3V: return "USB3 Vision";
        case TL_CXP: return "CoaXPress";
        case TL_CL: return "Camera Link";
        default: return "Unknown";
        }
    }

    GenApi::Engine::NodeMapImpl* MakeNodeMap(const char* name, const std::string& description, RegisterSpace& port)
    {
        GenApi::Engine::NodeMapImpl* map = nullptr;
        try
        {
            map = new GenApi::Engine::NodeMapImpl(name);
        }
        catch (const std::bad_alloc&)
        {
            CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Not enough memory for the node map.");
        }
        try
        {
            map->LoadXMLFromString(GenICam::gcstring(description.c_str()));
            map->Connect(&port, "Device");
        }
        catch (...)
        {
            RetireNodeMap(map);
            throw;
        }
        return map;
    }

    void RetireNodeMap(GenApi::Engine::NodeMapImpl*& map)
    {
        // The map and its nodes end now; references Python still holds are refused from here on.
        delete map;
        map = nullptr;
    }

    GenApi::INodeMap& AsNodeMap(GenApi::Engine::NodeMapImpl* map)
    {
        return *map;
    }

    Device::Device(const CameraConfig& s)
        : config(s), valid(std::make_shared<std::atomic<bool>>(true)),
          m_regs(new RegisterSpace(CameraLayout())), m_tlDevice(new RegisterSpace(DeviceModuleLayout())),
          m_tlStream(new RegisterSpace(StreamLayout()))
    {
        const bool color = config.model.find("-C") != std::string::npos;
        RegisterSpace& r = *m_regs;
        r.SetString(Cam::DeviceVendorName, Cam::DeviceVendorName_Length, "Corvantis");
        r.SetString(Cam::DeviceModelName, Cam::DeviceModelName_Length, config.model);
        r.SetString(Cam::DeviceSerialNumber, Cam::DeviceSerialNumber_Length, config.serial);
        r.SetString(Cam::DeviceID, Cam::DeviceID_Length, config.serial);
        r.SetString(Cam::DeviceFirmwareVersion, Cam::DeviceFirmwareVersion_Length, "1.0.0.0");
        r.SetString(Cam::DeviceVersion, Cam::DeviceVersion_Length, "SIM-1");
        r.SetInt(Cam::DeviceTLType, TransportType(config.transport));
        r.SetInt(Cam::PixelFormat, color ? PixelFormat_BayerRG8 : PixelFormat_Mono8);
        r.SetInt(Cam::GevSCPSPacketSize, config.transport == TL_GEV ? 1500 : 0);
        const uint32_t serialNo = (uint32_t)strtoul(config.serial.c_str(), nullptr, 10);
        SetIPAddress((169u << 24) | (254u << 16) | ((serialNo >> 8) & 0xFF) << 8 | (serialNo & 0xFF));
        r.SetHooks([this](uint64_t a, uint64_t n) { OnRead(a, n); }, [this](uint64_t a, uint64_t n) { OnWrite(a, n); });

        RegisterSpace& d = *m_tlDevice;
        d.SetString(Dev::DeviceID, Dev::DeviceID_Length, config.serial);
        d.SetString(Dev::DeviceSerialNumber, Dev::DeviceSerialNumber_Length, config.serial);
        d.SetString(Dev::DeviceVendorName, Dev::DeviceVendorName_Length, "Corvantis");
        d.SetString(Dev::DeviceModelName, Dev::DeviceModelName_Length, config.model);
        d.SetString(Dev::DeviceDisplayName, Dev::DeviceDisplayName_Length, config.model + " (" + config.serial + ")");
        d.SetString(Dev::DeviceVersion, Dev::DeviceVersion_Length, "SIM-1");
        d.SetInt(Dev::DeviceType, TransportType(config.transport));
        d.SetHooks([this](uint64_t, uint64_t) { OnDeviceModuleRead(); }, nullptr);

        RegisterSpace& st = *m_tlStream;
        st.SetInt(Str::StreamType, TransportType(config.transport));
        st.SetHooks(
            [this](uint64_t, uint64_t) {
                RegisterSpace& t = *m_tlStream;
                t.SetInt(Str::StreamIsGrabbing, stream->Running() ? 1 : 0);
                t.SetInt(Str::StreamDeliveredFrameCount, (int64_t)stream->framesProduced.load());
                t.SetInt(Str::StreamLostFrameCount, (int64_t)stream->framesDropped.load());
            },
            nullptr);
        stream = std::make_shared<StreamState>();
    }

    Device::~Device()
    {
        if (stream)
            stream->Stop();
        RetireNodeMaps();
    }

    void Device::Read(uint64_t address, void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Read buffer is null.");
        if (address > (uint64_t)INT64_MAX || size > (uint64_t)INT64_MAX)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Read outside the device's register space.");
        m_regs->Read(buffer, (int64_t)address, (int64_t)size);
    }

    void Device::Write(uint64_t address, const void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Write buffer is null.");
        if (address > (uint64_t)INT64_MAX || size > (uint64_t)INT64_MAX)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Write outside the device's register space.");
        m_regs->Write(buffer, (int64_t)address, (int64_t)size);
        InvalidateNodeMaps(); // written past the node map
    }

    void Device::OnWrite(uint64_t address, uint64_t length)
    {
        RegisterSpace& r = *m_regs;
        // commands: act on a non-zero write, then the slot reads 0 again
        if (Hit(address, length, Cam::AcquisitionStart) && r.GetInt(Cam::AcquisitionStart) != 0)
        {
            r.SetInt(Cam::AcquisitionStart, 0);
            stream->DeviceStart();
        }
        if (Hit(address, length, Cam::AcquisitionStop) && r.GetInt(Cam::AcquisitionStop) != 0)
        {
            r.SetInt(Cam::AcquisitionStop, 0);
            stream->DeviceStop();
        }
        if (Hit(address, length, Cam::TriggerSoftware) && r.GetInt(Cam::TriggerSoftware) != 0)
        {
            r.SetInt(Cam::TriggerSoftware, 0);
            if (r.GetInt(Cam::TriggerSelector) == kTriggerSelectorFrameStart &&
                r.GetInt(Cam::TriggerSource) == kTriggerSourceSoftware)
                stream->Trigger();
        }
    }

    void Device::OnRead(uint64_t address, uint64_t length)
    {
        if (Hit(address, length, Cam::PayloadSize))
            m_regs->SetInt(Cam::PayloadSize, (int64_t)ComputePayloadSize());
    }

    void Device::OnDeviceModuleRead()
    {
        RegisterSpace& d = *m_tlDevice;
        d.SetString(Dev::DeviceUserID, Dev::DeviceUserID_Length,
            m_regs->GetString(Cam::DeviceUserID, Cam::DeviceUserID_Length));
        d.SetString(Dev::DeviceVersion, Dev::DeviceVersion_Length,
            m_regs->GetString(Cam::DeviceVersion, Cam::DeviceVersion_Length));
        d.SetInt(Dev::GevDeviceIPAddress, config.transport == TL_GEV ? (int64_t)IPAddress() : 0);
        d.SetInt(Dev::DeviceAccessStatus, valid->load() ? 1 : 0); // ReadWrite, Unknown
    }

    int64_t Device::Get(uint64_t address) const
    {
        return m_regs->GetInt(address);
    }

    void Device::Set(uint64_t address, int64_t value)
    {
        m_regs->SetInt(address, value);
    }

    std::string Device::GetString(uint64_t address, uint32_t length) const
    {
        return m_regs->GetString(address, length);
    }

    void Device::SetFirmwareVersion(const std::string& version)
    {
        m_regs->SetString(Cam::DeviceFirmwareVersion, Cam::DeviceFirmwareVersion_Length, version);
        InvalidateNodeMaps();
    }

    uint32_t Device::IPAddress() const
    {
        return (uint32_t)m_regs->GetInt(Cam::GevCurrentIPAddress);
    }

    void Device::SetIPAddress(uint32_t address)
    {
        m_regs->SetInt(Cam::GevCurrentIPAddress, address);
    }

    unsigned Device::BitsPerPixel(int pf)
    {
        for (const Sim::SimPixelFormat& f : Sim::SimPixelFormats())
            if (f.value == pf)
                return (unsigned)f.bitsPerPixel;
        return 0;
    }

    uint64_t Device::ComputePayloadSize() const
    {
        const RegisterSpace& r = *m_regs;
        const int64_t w = r.GetInt(Cam::Width), h = r.GetInt(Cam::Height);
        if (w <= 0 || h <= 0 || w > 0xFFFFFF || h > 0xFFFFFF)
            return 0;
        const uint64_t bits = BitsPerPixel((int)r.GetInt(Cam::PixelFormat));
        uint64_t size = ((uint64_t)w * (uint64_t)h * bits + 7) / 8;
        if (r.GetInt(Cam::ChunkModeActive))
            size += Cam::kChunkDataSize;
        return size;
    }

    StreamSettings Device::CurrentSettings() const
    {
        const RegisterSpace& r = *m_regs;
        StreamSettings s;
        const int64_t pf = r.GetInt(Cam::PixelFormat);
        if (BitsPerPixel((int)pf) == 0 || !Imaging::CanRenderTestPattern(static_cast<PixelFormatEnums>(pf)))
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The selected pixel format is not supported by the camera.");
        const int64_t w = r.GetInt(Cam::Width), h = r.GetInt(Cam::Height);
        const int64_t ox = r.GetInt(Cam::OffsetX), oy = r.GetInt(Cam::OffsetY);
        const int64_t bh = r.GetInt(Cam::BinningHorizontal), bv = r.GetInt(Cam::BinningVertical);
        const int64_t dh = r.GetInt(Cam::DecimationHorizontal), dv = r.GetInt(Cam::DecimationVertical);
        const int64_t sw = r.GetInt(Cam::SensorWidth), sh = r.GetInt(Cam::SensorHeight);
        if (bh < 1 || bv < 1 || dh < 1 || dv < 1 || w < 1 || h < 1 || ox < 0 || oy < 0 || sw < 1 || sh < 1 ||
            w > sw || h > sh || ox > sw || oy > sh)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format does not fit the sensor.");
        const int64_t widthMax = sw / bh / dh - (sw / bh / dh) % 4, heightMax = sh / bv / dv - (sh / bv / dv) % 2;
        if (ox + w > widthMax || oy + h > heightMax)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format does not fit the sensor.");
        s.width = (uint32_t)w;
        s.height = (uint32_t)h;
        s.offX = (uint32_t)ox;
        s.offY = (uint32_t)oy;
        s.pixelFormat = (int)pf;
        s.payload = ComputePayloadSize();
        s.chunks = ReadChunkSettings(r);
        // frame timing as the description computes AcquisitionResultingFrameRate
        double exposure = r.GetFloat(Cam::ExposureTime);
        if (!(exposure >= 1.0))
            exposure = 1.0;
        if (exposure > 1e8)
            exposure = 1e8;
        double rate = std::min(1e6 / exposure, Cam::kMaxFrameRate);
        const double wanted = r.GetFloat(Cam::AcquisitionFrameRate);
        if (r.GetInt(Cam::AcquisitionFrameRateEnable) && wanted > 0 && wanted < rate)
            rate = wanted;
        if (rate < 0.001)
            rate = 0.001;
        s.periodUs = (uint64_t)std::llround(1e6 / rate);
        s.exposureUs = (uint64_t)std::llround(exposure);
        s.triggered = FrameTriggerOn();
        const int64_t mode = r.GetInt(Cam::AcquisitionMode);
        if (mode == kAcquisitionModeSingleFrame)
            s.frameCount = 1;
        else if (mode == kAcquisitionModeMultiFrame)
            s.frameCount = std::max<int64_t>(1, r.GetInt(Cam::AcquisitionFrameCount));
        return s;
    }

    bool Device::FrameTriggerOn() const
    {
        return m_regs->SelectedInt(Cam::TriggerSelector, kTriggerSelectorFrameStart, Cam::TriggerMode) == 1;
    }

    int64_t Device::FrameTriggerSource() const
    {
        return m_regs->SelectedInt(Cam::TriggerSelector, kTriggerSelectorFrameStart, Cam::TriggerSource);
    }

    int64_t Device::ActionGroupKey(int64_t n) const
    {
        return m_regs->SelectedInt(Cam::ActionSelector, n, Cam::ActionGroupKey);
    }

    int64_t Device::ActionGroupMask(int64_t n) const
    {
        return m_regs->SelectedInt(Cam::ActionSelector, n, Cam::ActionGroupMask);
    }

    GenApi::INodeMap& Device::CameraNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        if (!m_nodeMap)
            m_nodeMap = MakeNodeMap("Device", Sim::CameraDescription(), *m_regs);
        return AsNodeMap(m_nodeMap);
    }

    GenApi::INodeMap& Device::TLDeviceNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        if (!m_tlDeviceMap)
            m_tlDeviceMap = MakeNodeMap("TLDevice", Sim::DeviceDescription(), *m_tlDevice);
        return AsNodeMap(m_tlDeviceMap);
    }

    GenApi::INodeMap& Device::TLStreamNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        if (!m_tlStreamMap)
            m_tlStreamMap = MakeNodeMap("TLStream", Sim::StreamDescription(), *m_tlStream);
        return AsNodeMap(m_tlStreamMap);
    }

    void Device::ReleaseCameraNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        RetireNodeMap(m_nodeMap);
    }

    void Device::RetireNodeMaps()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        RetireNodeMap(m_nodeMap);
        RetireNodeMap(m_tlDeviceMap);
        RetireNodeMap(m_tlStreamMap);
    }

    void Device::InvalidateNodeMaps()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        if (m_nodeMap)
            m_nodeMap->InvalidateNodes();
    }
} // namespace sim
} // namespace Corvantis
