//=============================================================================
// The simulated device: register space, identity and image format.
//=============================================================================
#include "device/SimDevices.h"

#include <cstdlib>
#include <cstring>

#include "CorvantisVersion.h"
#include "device/Stream.h"

namespace Corvantis
{
namespace sim
{
    namespace
    {
        struct ReadOnlyRange
        {
            uint64_t begin, end;
        };
        // identity strings but UserID, and the values the device computes
        const ReadOnlyRange kReadOnly[] = {
            {reg::VendorName, reg::UserID},
            {reg::SensorWidth, reg::SensorHeight + 4},
            {reg::PayloadSize, reg::PayloadSize + 4},
            {reg::AcquisitionStatus, reg::AcquisitionStatus + 4},
            {reg::FrameCounter, reg::FrameCounter + 4},
        };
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

    Device::Device(const CameraSpec& s)
        : spec(s), valid(std::make_shared<std::atomic<bool>>(true)), m_regs(reg::Size, 0)
    {
        const bool color = spec.model.find("-C") != std::string::npos;
        SetString(reg::VendorName, "Corvantis");
        SetString(reg::ModelName, spec.model);
        SetString(reg::SerialNumber, spec.serial);
        SetString(reg::FirmwareVersion, "1.0.0.0");
        SetString(reg::DeviceVersion, "SIM-1");
        Set(reg::SensorWidth, 1280);
        Set(reg::SensorHeight, 1024);
        Set(reg::Width, 1280);
        Set(reg::Height, 1024);
        Set(reg::PixelFormat, color ? PixelFormat_BayerRG8 : PixelFormat_Mono8);
        Set(reg::BinningHorizontal, 1);
        Set(reg::BinningVertical, 1);
        Set(reg::ExposureTime, 10000);
        Set(reg::AcquisitionFrameRate, 30000);
        Set(reg::TriggerMode, TriggerMode_Off);
        Set(reg::TriggerSource, TriggerSource_Software);
        Set(reg::ActionGroupMask, 0);
        Set(reg::PacketSize, spec.transport == TL_GEV ? 1500 : 0);
        uint32_t serialNo = (uint32_t)strtoul(spec.serial.c_str(), nullptr, 10);
        Set(reg::IPAddress, (169u << 24) | (254u << 16) | ((serialNo >> 8) & 0xFF) << 8 | (serialNo & 0xFF));
        stream = std::make_shared<StreamState>(this);
    }

    Device::~Device()
    {
        if (stream)
            stream->Stop();
    }

    void Device::Read(uint64_t address, void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Read buffer is null.");
        if (address > reg::Size || size > reg::Size - address)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Read outside the device's register space.");
        if (address <= reg::PayloadSize && address + size > reg::PayloadSize)
            Set(reg::PayloadSize, ComputePayloadSize());
        std::lock_guard<std::mutex> g(m_regLock);
        memcpy(buffer, m_regs.data() + address, size);
    }

    void Device::Write(uint64_t address, const void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Write buffer is null.");
        if (address > reg::Size || size > reg::Size - address)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Write outside the device's register space.");
        for (const ReadOnlyRange& r : kReadOnly)
            if (address < r.end && address + size > r.begin)
                CORV_THROW(CORVANTIS_ERR_ACCESS_DENIED, "Write to a read-only register.");
        {
            std::lock_guard<std::mutex> g(m_regLock);
            memcpy(m_regs.data() + address, buffer, size);
        }
        if (address <= reg::TriggerSoftware && address + size > reg::TriggerSoftware)
        {
            const bool fire = Get(reg::TriggerSoftware) != 0 && Get(reg::TriggerSource) == TriggerSource_Software;
            Set(reg::TriggerSoftware, 0); // self-clearing
            if (fire && stream)
                stream->Trigger();
        }
    }

    uint32_t Device::Get(uint64_t address) const
    {
        uint32_t v;
        std::lock_guard<std::mutex> g(m_regLock);
        memcpy(&v, m_regs.data() + address, 4);
        return v;
    }

    void Device::Set(uint64_t address, uint32_t value)
    {
        std::lock_guard<std::mutex> g(m_regLock);
        memcpy(m_regs.data() + address, &value, 4);
    }

    std::string Device::GetString(uint64_t address) const
    {
        std::lock_guard<std::mutex> g(m_regLock);
        const char* p = reinterpret_cast<const char*>(m_regs.data() + address);
        return std::string(p, strnlen(p, reg::StringLength));
    }

    void Device::SetString(uint64_t address, const std::string& value)
    {
        std::lock_guard<std::mutex> g(m_regLock);
        memset(m_regs.data() + address, 0, reg::StringLength);
        memcpy(m_regs.data() + address, value.data(), std::min<size_t>(value.size(), reg::StringLength - 1));
    }

    unsigned Device::BitsPerPixel(int pf)
    {
        switch (pf)
        {
        case PixelFormat_Mono8:
        case PixelFormat_BayerGR8:
        case PixelFormat_BayerRG8:
        case PixelFormat_BayerGB8:
        case PixelFormat_BayerBG8:
            return 8;
        case PixelFormat_Mono10:
        case PixelFormat_Mono12:
        case PixelFormat_Mono16:
        case PixelFormat_BayerGR16:
        case PixelFormat_BayerRG16:
        case PixelFormat_BayerGB16:
        case PixelFormat_BayerBG16:
            return 16;
        case PixelFormat_RGB8Packed:
        case PixelFormat_RGB8:
        case PixelFormat_BGR8:
            return 24;
        default:
            return 0; // not produced by the simulated sensor
        }
    }

    const char* Device::PixelFormatName(int pf)
    {
        switch (pf)
        {
        case PixelFormat_Mono8: return "Mono8";
        case PixelFormat_Mono10: return "Mono10";
        case PixelFormat_Mono12: return "Mono12";
        case PixelFormat_Mono16: return "Mono16";
        case PixelFormat_BayerGR8: return "BayerGR8";
        case PixelFormat_BayerRG8: return "BayerRG8";
        case PixelFormat_BayerGB8: return "BayerGB8";
        case PixelFormat_BayerBG8: return "BayerBG8";
        case PixelFormat_BayerGR16: return "BayerGR16";
        case PixelFormat_BayerRG16: return "BayerRG16";
        case PixelFormat_BayerGB16: return "BayerGB16";
        case PixelFormat_BayerBG16: return "BayerBG16";
        case PixelFormat_RGB8Packed: return "RGB8Packed";
        case PixelFormat_RGB8: return "RGB8";
        case PixelFormat_BGR8: return "BGR8";
        default: return "Unknown";
        }
    }

    uint32_t Device::ComputePayloadSize() const
    {
        uint64_t bits = BitsPerPixel((int)Get(reg::PixelFormat));
        uint64_t size = ((uint64_t)Get(reg::Width) * bits + 7) / 8 * Get(reg::Height);
        return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)size;
    }
} // namespace sim
} // namespace Corvantis
