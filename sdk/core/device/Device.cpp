//=============================================================================
// The simulated device: register spaces, identity, image format and node maps,
// and what the camera does when its features are written.
//=============================================================================
#include "device/SimDevices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "CorvantisDefs.h"
#include "device/Stream.h"
#include "events/Events.h"
#include "genapi/Engine.h"
#include "genapi/Parse.h"
#include "image/ChunkDataAccess.h"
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
        const int64_t kTriggerSelectorAcquisitionStart = 0;
        // FrameStart and FrameBurstStart share the path through Trigger that applies divider and
        // multiplier; AcquisitionStart bypasses it.
        const int64_t kTriggerSelectorFrameStart = 1;
        const int64_t kTriggerSelectorFrameBurstStart = 2;
        const int64_t kTriggerSourceSoftware = 0;
        const int64_t kAcquisitionModeSingleFrame = 1;
        const int64_t kAcquisitionModeMultiFrame = 2;
        // A mode that is neither Off nor Once runs on every rendered frame until it is changed;
        // Once is set back to Off by RunAutoFunctions.
        const int64_t kAutoOff = 0, kAutoOnce = 1;
        const int64_t kPriorityExposureTime = 1;
        const int64_t kBalanceRed = 0, kBalanceBlue = 1;
        const int64_t kModeAverage = 1;
        const int64_t kEventSelectorExposureEnd = 1;
        // On is the value 0 here, so a zeroed notification register means that the event is sent.
        const int64_t kNotificationOn = 0;
        const int64_t kUserSetDefault = 0;
        const int64_t kUserSetCount = 3; // Default, UserSet0, UserSet1
        const int64_t kBufferCountAuto = 1;
        const uint64_t kAutoBufferCount = 10;
        enum AcquisitionStatusEntry
        {
            // OnRead compares these with AcquisitionStatusSelector, so their order fixes the
            // values 0 to 5 and must not change.
            kStatusAcquisitionTriggerWait, kStatusAcquisitionActive, kStatusAcquisitionTransfer,
            kStatusFrameTriggerWait, kStatusFrameActive, kStatusExposureActive
        };

        // event identifiers the camera sends
        const uint64_t kTestEventId = 0x4FFF;
        const uint64_t kExposureEndEventId = 0x9001;

        // Tells whether two half-open address ranges overlap. For a slot at 100 of 8 bytes, 4
        // bytes written at 96 end at 100 and miss it, while 5 bytes touch it.
        bool Hit(uint64_t address, uint64_t length, uint64_t slot, uint64_t slotLength = 8)
        {
            return address < slot + slotLength && address + length > slot;
        }

        /** A command register was written with a non-zero value: it reads 0 again. */
        bool Executed(RegisterSpace& r, uint64_t address, uint64_t length, uint64_t slot)
        {
            // Reads the register back instead of the written bytes, so a write that covers only
            // part of the slot is judged by the value that results. A zero value executes nothing.
            if (!Hit(address, length, slot) || r.GetInt(slot) == 0)
                return false;
            r.SetInt(slot, 0);
            return true;
        }

        uint64_t SerialNumber(const std::string& serial)
        {
            // Stops at the first character that is not a digit, so a serial that starts with a
            // letter counts as 0. The number only feeds the MAC and IP address in SetIdentity.
            return strtoull(serial.c_str(), nullptr, 10);
        }

        // ---- user sets: kept for the life of the process, by serial number ----------
        struct StoredSets
        {
            // Keyed by set number. SaveUserSet admits only 1 and 2, so the factory set has no
            // snapshot here and is rebuilt by LoadUserSet.
            std::map<int64_t, RegisterSpace::Snapshot> sets;
            // Recorded as soon as UserSetDefault is written, independently of whether that set has
            // been saved.
            int64_t defaultSet = kUserSetDefault;
        };
        std::mutex& g_setsLock = *new std::mutex;
        // Keyed by serial number, so a Device made later with the same serial finds the sets and
        // the default choice of the earlier one.
        std::map<std::string, StoredSets>& g_sets = *new std::map<std::string, StoredSets>;

        // LUT entries live in the LUTValueAll block, 4 bytes each
        constexpr uint64_t kLutEntries = kSensorMax + 1;

        // ---- the camera node maps, for the log: a node's refusal names its camera ------
        std::mutex& g_mapNamesLock = *new std::mutex;
        // Keyed by the address of the map object. An entry has to go when its map is retired, or a
        // later map at the same address would be logged under the wrong name.
        std::map<const void*, std::string>& g_mapNames = *new std::map<const void*, std::string>;

        // both are leaves: a forked child finds them free
        [[maybe_unused]] const bool g_forkTracked = [] {
            GenApi::Engine::TrackMutexForFork(g_setsLock, GenApi::Engine::kForkLeaf);
            GenApi::Engine::TrackMutexForFork(g_mapNamesLock, GenApi::Engine::kForkLeaf);
            return true;
        }();

        // The failure observer for node maps. Only the camera's map is given a name, so refusals
        // from the device and stream module maps find no entry and are not logged here.
        void NodeFailed(const GenApi::Engine::NodeMapImpl* map, const std::string& node, Error, const std::string& msg)
        {
            if (!LogWanted(LOG_LEVEL_WARN))
                return;
            std::string camera;
            {
                // The name is copied out so that the lock is free again before the message is
                // logged.
                std::lock_guard<std::mutex> g(g_mapNamesLock);
                auto it = g_mapNames.find(map);
                if (it == g_mapNames.end())
                    return;
                camera = it->second;
            }
            LogMessage(LOG_LEVEL_WARN, camera + ": " + node + " refused: " + msg);
        }

        // Names a map for the log, or forgets it when the name is empty. The first call also
        // registers NodeFailed, once for the process, so the observer is in place before the first
        // name is.
        void NameMap(const void* map, const std::string& name)
        {
            static std::once_flag observe;
            std::call_once(observe, [] { GenApi::Engine::SetFailureObserver(&NodeFailed); });
            std::lock_guard<std::mutex> g(g_mapNamesLock);
            if (name.empty())
                g_mapNames.erase(map);
            else
                g_mapNames[map] = name;
        }
    } // namespace

    // The result is stored in DeviceTLType, DeviceType and StreamType, so the numbers have to
    // agree with the enumeration entries of all three descriptions.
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

    // Builds a map from the description text and connects it to the register space. The caller
    // owns the result and ends it with RetireNodeMap; the register space must outlive the map
    // because the map reads and writes through it.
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
            // A map that failed to load or connect is ended the same way as a finished one, and
            // the original exception goes on to the caller.
            RetireNodeMap(map);
            throw;
        }
        return map;
    }

    // Takes the pointer by reference and clears it, which is what lets CameraNodeMap see that it
    // has to build a new map. Retiring twice through the same variable therefore hands over null
    // the second time.
    void RetireNodeMap(GenApi::Engine::NodeMapImpl*& map)
    {
        // The map and its nodes end now; references Python still holds are refused from here
        // on, and its memory goes once no call on its way in can still touch it.
        GenApi::Engine::NodeMapImpl::Retire(map);
        map = nullptr;
    }

    // Converts to the interface type. The pointer must not be null, which the three callers ensure
    // by building the map first under m_mapLock.
    GenApi::INodeMap& AsNodeMap(GenApi::Engine::NodeMapImpl* map)
    {
        return *map;
    }

    // Whether the sensor is a colour one follows from "-C" anywhere in the model name: CV-SIM-C13
    // has it, while CV-SIM-M13 does not, as its first C has no dash before it.
    Device::Device(const CameraConfig& s)
        : config(s), valid(std::make_shared<std::atomic<bool>>(true)),
          m_regs(new RegisterSpace(CameraLayout())), m_tlDevice(new RegisterSpace(DeviceModuleLayout())),
          m_tlStream(new RegisterSpace(StreamLayout())), m_sensor(config.model.find("-C") != std::string::npos),
          m_clockZero(), m_noise(NoiseFromEnvironment())
    {
        namespace E = GenApi::Engine;
        // Each mutex is registered with a rank for fork handling. The destructor has to untrack it
        // with the same rank.
        E::TrackMutexForFork(lock, E::kForkCamera);
        E::TrackMutexForFork(m_mapLock, E::kForkCameraMaps);
        E::TrackMutexForFork(m_stateLock, E::kForkDeviceState);
        E::TrackMutexForFork(m_lutLock, E::kForkDeviceState);
        SetIdentity();
        // The hooks capture this, so the device must stay at its address for as long as the
        // register spaces can be accessed. OnRead and OnWrite also use stream, which is created
        // further down.
        m_regs->SetHooks([this](uint64_t a, uint64_t n) { OnRead(a, n); }, [this](uint64_t a, uint64_t n) { OnWrite(a, n); });

        RegisterSpace& d = *m_tlDevice;
        d.SetString(Dev::DeviceID, Dev::DeviceID_Length, config.serial);
        d.SetString(Dev::DeviceSerialNumber, Dev::DeviceSerialNumber_Length, config.serial);
        d.SetString(Dev::DeviceVendorName, Dev::DeviceVendorName_Length, "Corvantis");
        d.SetString(Dev::DeviceModelName, Dev::DeviceModelName_Length, config.model);
        d.SetString(Dev::DeviceDisplayName, Dev::DeviceDisplayName_Length, config.model + " (" + config.serial + ")");
        d.SetString(Dev::DeviceVersion, Dev::DeviceVersion_Length, "SIM-1");
        d.SetInt(Dev::DeviceType, TransportType(config.transport));
        // The read hook ignores the address: a read anywhere in this module refreshes all the
        // values mirrored from the camera.
        d.SetHooks([this](uint64_t, uint64_t) { OnDeviceModuleRead(); },
                   [this](uint64_t a, uint64_t n) { OnDeviceModuleWrite(a, n); });

        RegisterSpace& st = *m_tlStream;
        st.SetInt(Str::StreamType, TransportType(config.transport));
        // There is no write hook here. Writes to the stream module just change registers, which
        // Timing and StreamBufferCount read later.
        st.SetHooks([this](uint64_t, uint64_t) { OnStreamModuleRead(); }, nullptr);
        stream = std::make_shared<StreamState>();

        // power-up: the user set chosen as default is loaded
        int64_t set = kUserSetDefault;
        {
            // The guard must end before LoadUserSet is called, because that takes g_setsLock
            // itself and the mutex is not recursive.
            std::lock_guard<std::mutex> g(g_setsLock);
            auto it = g_sets.find(config.serial);
            if (it != g_sets.end())
                set = it->second.defaultSet;
        }
        m_regs->SetInt(Cam::UserSetDefault, set);
        if (set != kUserSetDefault)
            LoadUserSet(set);
    }

    // Stops the stream first, then retires the maps while the register spaces they are connected
    // to still exist. The mutexes are untracked last because RetireNodeMaps still locks m_mapLock.
    Device::~Device()
    {
        if (stream)
            stream->Stop();
        RetireNodeMaps();
        namespace E = GenApi::Engine;
        E::UntrackForFork(&lock, E::kForkCamera);
        E::UntrackForFork(&m_mapLock, E::kForkCameraMaps);
        E::UntrackForFork(&m_stateLock, E::kForkDeviceState);
        E::UntrackForFork(&m_lutLock, E::kForkDeviceState);
    }

    // Writes everything that depends on the model, the serial and the transport. It runs in the
    // constructor and again in Reset, where PowerUp has just wiped these registers.
    void Device::SetIdentity()
    {
        const bool color = m_sensor.Color();
        RegisterSpace& r = *m_regs;
        r.SetString(Cam::DeviceVendorName, Cam::DeviceVendorName_Length, "Corvantis");
        r.SetString(Cam::DeviceModelName, Cam::DeviceModelName_Length, config.model);
        r.SetString(Cam::DeviceSerialNumber, Cam::DeviceSerialNumber_Length, config.serial);
        r.SetString(Cam::DeviceID, Cam::DeviceID_Length, config.serial);
        r.SetString(Cam::DeviceFirmwareVersion, Cam::DeviceFirmwareVersion_Length, "1.0.0.0");
        r.SetString(Cam::DeviceVersion, Cam::DeviceVersion_Length, "SIM-1");
        // the sensor's size: models named ...50 carry a 5 MP sensor, the others 1.3 MP
        const bool large = config.model.size() >= 2 && config.model.compare(config.model.size() - 2, 2, "50") == 0;
        // The suffix decides alone: CV-SIM-M50 gets 2448 x 2048, and other names get the sizes the
        // camera description is built with.
        const int64_t sensorWidth = large ? 2448 : Cam::kSensorWidth, sensorHeight = large ? 2048 : Cam::kSensorHeight;
        r.SetInt(Cam::SensorWidth, sensorWidth);
        r.SetInt(Cam::SensorHeight, sensorHeight);
        // The region of interest starts as the full sensor. FitImageFormat can shrink it later but
        // does not enlarge it again.
        r.SetInt(Cam::Width, sensorWidth);
        r.SetInt(Cam::Height, sensorHeight);
        r.SetString(Cam::SensorDescription, Cam::SensorDescription_Length,
            std::string("Simulated ") + (large ? "5.0" : "1.3") + " MP " +
                (color ? "colour sensor (Bayer RG, 12 bit)" : "monochrome sensor (12 bit)"));
        r.SetInt(Cam::DeviceTLType, TransportType(config.transport));
        r.SetInt(Cam::kSensorColor, color ? 1 : 0);
        FactoryValues();
        // GigE Vision identity: a locally administered MAC address and a link-local
        // address, both from the serial number
        const uint64_t serialNo = SerialNumber(config.serial);
        const bool gev = config.transport == TL_GEV;
        // The low 24 bits of the serial fill the last three bytes. Serial 21000001 is 0x1406F41,
        // so the address ends in 40 6F 41. Other transports show 0.
        r.SetInt(Cam::GevMACAddress, gev ? (int64_t)(0x02434F000000ull | (serialNo & 0xFFFFFF)) : 0);
        r.SetInt(Cam::GevCurrentSubnetMask, gev ? 0xFFFF0000ll : 0);
        r.SetInt(Cam::GevCurrentDefaultGateway, 0);
        // The first two bytes are the link-local prefix and the last two are the low 16 bits of
        // the serial: 21000001 ends in 0x6F41, which gives 111 and 65.
        SetIPAddress(gev ? (169u << 24) | (254u << 16) | (uint32_t)((serialNo >> 8) & 0xFF) << 8 | (uint32_t)(serialNo & 0xFF)
                         : 0);
    }

    // Sets the values that depend on the sensor or the transport, or that fill a table. It has to
    // run after PowerUp or PowerUpSlots, which would otherwise overwrite them.
    void Device::FactoryValues()
    {
        RegisterSpace& r = *m_regs;
        r.SetInt(Cam::PixelFormat, m_sensor.Color() ? PixelFormat_BayerRG8 : PixelFormat_Mono8);
        r.SetInt(Cam::GevSCPSPacketSize, config.transport == TL_GEV ? 1500 : 0);
        // both test pattern generators are off: the camera images the scene
        r.SetSelectedInt(Cam::TestPatternGeneratorSelector, 0, Cam::TestPattern, 0);
        r.SetSelectedInt(Cam::TestPatternGeneratorSelector, 1, Cam::TestPattern, 0);
        // an identity look-up table
        for (uint64_t i = 0; i < kLutEntries; ++i)
        {
            const uint32_t v = (uint32_t)i;
            // Entry i is a 4-byte value at offset 4 * i of the block. OnWrite, RegistersChanged
            // and Lut use the same layout.
            r.SetBytes(Cam::LUTValueAll + 4 * i, &v, 4);
        }
        r.SetInt(Cam::LUTValue, 0);
        // Makes the next call of Lut rebuild its converted table from these registers.
        m_lutDirty = true;
    }

    std::string Device::Name() const
    {
        return config.model + " (" + config.serial + ")";
    }

    // Reads registers directly, past the node map. A null buffer is accepted only together with
    // size 0.
    void Device::Read(uint64_t address, void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Read buffer is null.");
        // RegisterSpace takes signed values, and anything above INT64_MAX would turn negative in
        // the casts below.
        if (address > (uint64_t)INT64_MAX || size > (uint64_t)INT64_MAX)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Read outside the device's register space.");
        m_regs->Read(buffer, (int64_t)address, (int64_t)size);
    }

    // Writes registers directly, past the node map. A refused write is logged with its address and
    // thrown on unchanged, in which case the node maps are not invalidated.
    void Device::Write(uint64_t address, const void* buffer, size_t size)
    {
        if (!buffer && size)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Write buffer is null.");
        if (address > (uint64_t)INT64_MAX || size > (uint64_t)INT64_MAX)
            CORV_THROW(CORVANTIS_ERR_INVALID_ADDRESS, "Write outside the device's register space.");
        try
        {
            m_regs->Write(buffer, (int64_t)address, (int64_t)size);
        }
        catch (const Exception& e)
        {
            LogIf(LOG_LEVEL_WARN, [&] {
                char where[32];
                std::snprintf(where, sizeof where, "0x%llX", (unsigned long long)address);
                return Name() + ": write to " + where + " refused: " + e.GetErrorMessage();
            });
            throw;
        }
        InvalidateNodeMaps(); // written past the node map
    }

    // ---- what the camera does when written -------------------------------------------

    std::string Device::ValueText(uint64_t address) const
    {
        // Only a write that starts exactly at a slot is named after its feature; one that begins
        // inside a slot falls through to the hexadecimal text at the end.
        for (const Sim::RegisterSlot& s : *m_regs->Layout().slots)
        {
            if (s.address != address)
                continue;
            switch (s.kind)
            {
            case Sim::RegisterKind::Float:
            {
                // Seventeen significant digits are enough to tell any two doubles apart.
                return std::string(s.feature) + " = " + GenApi::Engine::FormatFloat(m_regs->GetFloat(address), 'g', 17);
            }
            case Sim::RegisterKind::String:
                return std::string(s.feature) + " = \"" + m_regs->GetString(address, s.length) + "\"";
            case Sim::RegisterKind::Command:
                return std::string(s.feature) + " executed";
            case Sim::RegisterKind::Bytes:
                return std::string(s.feature) + " written";
            default:
                return std::string(s.feature) + " = " + std::to_string(m_regs->GetInt(address));
            }
        }
        char buf[48];
        std::snprintf(buf, sizeof buf, "register 0x%llX written", (unsigned long long)address);
        return buf;
    }

    // Write hook of the camera registers. The checks are separate instead of an else chain because
    // one block write may cover several registers. The registers it sets in turn must not raise
    // the hook again, or the two black level registers would call each other without end.
    void Device::OnWrite(uint64_t address, uint64_t length)
    {
        RegisterSpace& r = *m_regs;
        // Logged before anything is executed, since the steps below clear command registers and
        // change values.
        LogIf(LOG_LEVEL_DEBUG, [&] { return Name() + ": " + ValueText(address); });

        // acquisition commands
        if (Executed(r, address, length, Cam::AcquisitionStart))
        {
            LogIf(LOG_LEVEL_DEBUG, [&] { return Name() + ": the device starts acquiring"; });
            stream->DeviceStart();
        }
        if (Executed(r, address, length, Cam::AcquisitionStop) || Executed(r, address, length, Cam::AcquisitionAbort))
        {
            LogIf(LOG_LEVEL_DEBUG, [&] { return Name() + ": the device stops acquiring"; });
            stream->DeviceStop();
        }
        if (Executed(r, address, length, Cam::TriggerSoftware))
        {
            // the software trigger of the trigger TriggerSelector shows
            if (r.GetInt(Cam::TriggerMode) == 1 && r.GetInt(Cam::TriggerSource) == kTriggerSourceSoftware)
            {
                LogIf(LOG_LEVEL_DEBUG, [&] { return Name() + ": software trigger"; });
                Trigger(r.GetInt(Cam::TriggerSelector), std::chrono::steady_clock::now());
            }
        }

        // device control
        if (Executed(r, address, length, Cam::TimestampLatch))
            r.SetInt(Cam::TimestampLatchValue, (int64_t)ClockNs());
        // Comes after the latch, so a write that covers both commands latches the time of the old
        // clock. The lock is needed because DeviceTime reads m_clockZero from other calls.
        if (Executed(r, address, length, Cam::TimestampReset))
        {
            std::lock_guard<std::mutex> g(m_stateLock);
            m_clockZero = std::chrono::steady_clock::now();
        }
        // Reset and LoadUserSet replace many registers at once, so the checks further down see the
        // new contents, not those of the write.
        if (Executed(r, address, length, Cam::DeviceReset))
            Reset(false);
        if (Executed(r, address, length, Cam::FactoryReset))
            Reset(true);
        if (Executed(r, address, length, Cam::TestEventGenerate) || Executed(r, address, length, Cam::TriggerEventTest))
            SendTestEvent();

        // user sets
        if (Executed(r, address, length, Cam::UserSetSave))
            SaveUserSet(r.GetInt(Cam::UserSetSelector));
        if (Executed(r, address, length, Cam::UserSetLoad))
            LoadUserSet(r.GetInt(Cam::UserSetSelector));
        // The choice is remembered for the serial straight away, without a save, and therefore
        // outlives this Device.
        if (Hit(address, length, Cam::UserSetDefault))
        {
            std::lock_guard<std::mutex> g(g_setsLock);
            g_sets[config.serial].defaultSet = r.GetInt(Cam::UserSetDefault);
        }

        // the look-up table: LUTValue is the entry LUTIndex picks from the table
        const uint64_t lutIndex = (uint64_t)std::min<int64_t>(std::max<int64_t>(0, r.GetInt(Cam::LUTIndex)), kSensorMax);
        // The table is the real storage and LUTValue a window on one entry. Index and value are
        // both clamped to 0..kSensorMax, so the write stays inside the block.
        if (Hit(address, length, Cam::LUTValue))
        {
            const uint32_t v = (uint32_t)std::min<int64_t>(std::max<int64_t>(0, r.GetInt(Cam::LUTValue)), kSensorMax);
            r.SetBytes(Cam::LUTValueAll + 4 * lutIndex, &v, 4);
            m_lutDirty = true;
        }
        if (Hit(address, length, Cam::LUTValueAll, kLutEntries * 4))
            m_lutDirty = true;
        // Moving the window or replacing the table refreshes LUTValue, which would otherwise show
        // the entry picked before.
        if (Hit(address, length, Cam::LUTIndex) || Hit(address, length, Cam::LUTValueAll, kLutEntries * 4))
        {
            uint32_t v = 0;
            r.GetBytes(Cam::LUTValueAll + 4 * lutIndex, &v, 4);
            r.SetInt(Cam::LUTValue, v);
        }

        // BlackLevel (percent) and BlackLevelRaw (DN) are one setting
        if (Hit(address, length, Cam::BlackLevel))
            r.SetInt(Cam::BlackLevelRaw, std::lround(r.GetFloat(Cam::BlackLevel) / 100.0 * kSensorMax));
        // If one write covers both registers the percentage wins: it has just been converted to
        // raw, and this line turns it back into a percentage rounded to whole DN.
        if (Hit(address, length, Cam::BlackLevelRaw))
            r.SetFloat(Cam::BlackLevel, (double)r.GetInt(Cam::BlackLevelRaw) * 100.0 / kSensorMax);

        // a smaller read-out area keeps the region of interest inside it
        if (Hit(address, length, Cam::BinningHorizontal) || Hit(address, length, Cam::BinningVertical) ||
            Hit(address, length, Cam::DecimationHorizontal) || Hit(address, length, Cam::DecimationVertical))
            FitImageFormat();

        // a new auto-function run starts afresh
        if (Hit(address, length, Cam::ExposureAuto) || Hit(address, length, Cam::GainAuto) ||
            Hit(address, length, Cam::BalanceWhiteAuto))
        {
            // RunAutoFunctions counts frames in these under the same lock. Starting from 0 gives a
            // new Once run its full number of frames.
            std::lock_guard<std::mutex> g(m_stateLock);
            m_autoOnceFrames = 0;
            m_balanceOnceFrames = 0;
        }
    }

    // Read hook of the camera registers. These registers hold computed values, so each one is
    // brought up to date when a read touches it, and the read then returns the fresh value.
    void Device::OnRead(uint64_t address, uint64_t length)
    {
        RegisterSpace& r = *m_regs;
        if (Hit(address, length, Cam::PayloadSize))
            r.SetInt(Cam::PayloadSize, (int64_t)ComputePayloadSize());
        if (Hit(address, length, Cam::Timestamp))
            r.SetInt(Cam::Timestamp, (int64_t)ClockNs());
        // Rounds a line up to whole bytes: 5 pixels of 12 bits are 60 bits, and (60 + 7) / 8 gives
        // 8. An unknown format has 0 bits per pixel and gives 0.
        if (Hit(address, length, Cam::LinePitch))
            r.SetInt(Cam::LinePitch, (r.GetInt(Cam::Width) * BitsPerPixel((int)r.GetInt(Cam::PixelFormat)) + 7) / 8);
        if (Hit(address, length, Cam::AcquisitionStatus))
        {
            // One snapshot serves all the cases, so the flags tested together belong to the same
            // moment.
            const StreamState::Status s = stream->GetStatus();
            bool on = false;
            switch (r.GetInt(Cam::AcquisitionStatusSelector))
            {
            case kStatusAcquisitionTriggerWait: on = s.active && s.waitingForAcquisitionTrigger; break;
            case kStatusAcquisitionActive: on = s.active; break;
            case kStatusAcquisitionTransfer: on = s.active && s.running; break;
            case kStatusFrameTriggerWait: on = s.active && s.waitingForFrameTrigger; break;
            case kStatusFrameActive:
            case kStatusExposureActive:
                // Frame and exposure are not told apart: both count as active whenever an active
                // stream waits for neither kind of trigger.
                on = s.active && !s.waitingForAcquisitionTrigger && !s.waitingForFrameTrigger;
                break;
            default: break;
            }
            r.SetInt(Cam::AcquisitionStatus, on ? 1 : 0);
        }
    }

    // Brings size and offset back inside the read-out area that binning and decimation leave. It
    // only ever lowers the values, and it is also used after a user set or reset has replaced the
    // registers.
    void Device::FitImageFormat()
    {
        RegisterSpace& r = *m_regs;
        const int64_t sw = r.GetInt(Cam::SensorWidth), sh = r.GetInt(Cam::SensorHeight);
        // Factors below 1 are taken as 1, which keeps the divisions below defined.
        const int64_t bh = std::max<int64_t>(1, r.GetInt(Cam::BinningHorizontal));
        const int64_t bv = std::max<int64_t>(1, r.GetInt(Cam::BinningVertical));
        const int64_t dh = std::max<int64_t>(1, r.GetInt(Cam::DecimationHorizontal));
        const int64_t dv = std::max<int64_t>(1, r.GetInt(Cam::DecimationVertical));
        // The largest width is a multiple of 4 and the largest height is even. A sensor width of
        // 2448 with binning 4 and decimation 4 gives 612, then 153, and so 152. CurrentSettings
        // uses the same formula, and the two must stay alike.
        const int64_t wmax = sw / bh / dh - (sw / bh / dh) % 4, hmax = sh / bv / dv - (sh / bv / dv) % 2;
        const int64_t w = std::min(r.GetInt(Cam::Width), wmax), h = std::min(r.GetInt(Cam::Height), hmax);
        r.SetInt(Cam::Width, w);
        r.SetInt(Cam::Height, h);
        // Uses the width already reduced above. As w is at most wmax, the remaining room cannot be
        // negative.
        r.SetInt(Cam::OffsetX, std::min(r.GetInt(Cam::OffsetX), wmax - w));
        r.SetInt(Cam::OffsetY, std::min(r.GetInt(Cam::OffsetY), hmax - h));
        // The registers were changed below the node map, which may still hold the old size and
        // offset.
        InvalidateNodeMaps();
    }

    // Restores what OnWrite normally keeps in step, after registers were replaced as a whole: the
    // LUTValue window, the converted table, the counters and the image format.
    void Device::RegistersChanged()
    {
        RegisterSpace& r = *m_regs;
        uint32_t v = 0;
        r.GetBytes(Cam::LUTValueAll + 4 * (uint64_t)std::min<int64_t>(std::max<int64_t>(0, r.GetInt(Cam::LUTIndex)), kSensorMax),
                   &v, 4);
        r.SetInt(Cam::LUTValue, v);
        m_lutDirty = true;
        {
            std::lock_guard<std::mutex> g(m_stateLock);
            // With the count at 0 the next frame trigger passes the divider, whatever its setting.
            m_triggerCount = 0;
            m_autoOnceFrames = 0;
            m_balanceOnceFrames = 0;
        }
        FitImageFormat(); // also drops what the node maps cached
    }

    // Only sets 1 and 2 can be written. A refused set throws before anything is stored.
    void Device::SaveUserSet(int64_t set)
    {
        if (set <= kUserSetDefault || set >= kUserSetCount)
            CORV_THROW(CORVANTIS_ERR_ACCESS_DENIED, "The factory user set Default cannot be overwritten.");
        std::vector<size_t> slots = m_regs->Layout().persistent;
        const RegisterLayout& l = m_regs->Layout();
        // The table is found by its address and added to the persistent slots, so a user set
        // carries its own look-up table. For the factory set FactoryValues rebuilds the table
        // instead.
        for (size_t i = 0; i < l.slots->size(); ++i)
            if ((*l.slots)[i].address == Cam::LUTValueAll)
                slots.push_back(i);
        // The snapshot is taken before g_setsLock is held, then moved into place, replacing an
        // earlier save of the same set.
        RegisterSpace::Snapshot s = m_regs->Save(slots);
        {
            std::lock_guard<std::mutex> g(g_setsLock);
            g_sets[config.serial].sets[set] = std::move(s);
        }
        // Set numbers are one ahead of the names: set 1 is UserSet0.
        LogIf(LOG_LEVEL_INFO, [&] { return Name() + ": user set " + std::to_string(set - 1) + " saved"; });
    }

    // Replaces the persistent settings by a saved snapshot, or by the factory values for set 0.
    // Both failures, an unknown set and one never saved, throw before any register has changed.
    void Device::LoadUserSet(int64_t set)
    {
        if (set < kUserSetDefault || set >= kUserSetCount)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "No such user set.");
        bool stored = false;
        RegisterSpace::Snapshot s;
        if (set != kUserSetDefault)
        {
            // The snapshot is copied under the lock, so Restore below can work without it while
            // another device saves a set.
            std::lock_guard<std::mutex> g(g_setsLock);
            auto it = g_sets.find(config.serial);
            if (it != g_sets.end())
            {
                auto found = it->second.sets.find(set);
                if (found != it->second.sets.end())
                {
                    s = found->second;
                    stored = true;
                }
            }
        }
        if (set != kUserSetDefault && !stored)
            CORV_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "The user set has not been saved yet.");
        if (stored)
            m_regs->Restore(s);
        else
        {
            // the factory settings: every stored feature at its power-up value
            m_regs->PowerUpSlots(m_regs->Layout().persistent);
            // Has to follow PowerUpSlots: pixel format and packet size depend on this camera's
            // model and transport and would otherwise stay at the layout's general values.
            FactoryValues();
        }
        RegistersChanged();
        LogIf(LOG_LEVEL_INFO, [&] {
            return Name() + ": " + (set == kUserSetDefault ? std::string("factory settings") : "user set " + std::to_string(set - 1)) +
                   " loaded";
        });
    }

    // Puts all registers back to power-up and then loads the default user set, as a restart would.
    // The factory variant first forgets the saved sets, and with them the choice of default, so it
    // ends on the factory settings.
    void Device::Reset(bool factory)
    {
        if (factory)
        {
            std::lock_guard<std::mutex> g(g_setsLock);
            g_sets.erase(config.serial);
        }
        int64_t set = kUserSetDefault;
        {
            // A separate short lock, released before LoadUserSet takes the same mutex. A serial
            // without an entry keeps set 0.
            std::lock_guard<std::mutex> g(g_setsLock);
            auto it = g_sets.find(config.serial);
            if (it != g_sets.end())
                set = it->second.defaultSet;
        }
        // Saved because SetIdentity writes the address derived from the serial number. An address
        // forced earlier thus survives the reset.
        const uint32_t ip = IPAddress();
        m_regs->PowerUp();
        SetIdentity();
        SetIPAddress(ip);
        // PowerUp wiped this register too, so the remembered choice is written back to keep it in
        // step with g_sets.
        m_regs->SetInt(Cam::UserSetDefault, set);
        {
            std::lock_guard<std::mutex> g(m_stateLock);
            m_clockZero = std::chrono::steady_clock::now();
        }
        if (set != kUserSetDefault)
            LoadUserSet(set);
        // Needed for set 0, which skips LoadUserSet. After a loaded set it merely repeats the same
        // work.
        RegistersChanged();
        LogIf(LOG_LEVEL_INFO, [&] { return Name() + (factory ? ": factory reset" : ": device reset"); });
    }

    // The registers are set before the event goes out, so a handler that reads the event's data
    // nodes finds the values of this event.
    void Device::SendTestEvent()
    {
        const uint64_t now = ClockNs();
        m_regs->SetInt(Cam::EventTest, (int64_t)kTestEventId);
        m_regs->SetInt(Cam::EventTestTimestamp, (int64_t)now);
        std::vector<uint8_t> payload;
        // Sends the timestamp as 8 bytes, lowest first: 0x0102 becomes 02 01 followed by six zero
        // bytes.
        for (int i = 0; i < 8; ++i)
            payload.push_back((uint8_t)(now >> (8 * i)));
        LogIf(LOG_LEVEL_DEBUG, [&] { return Name() + ": test event"; });
        events::DeviceEvent(*stream, "EventTest", kTestEventId, payload);
    }

    // Copies the camera's current values into the device module at each read, so nothing has to be
    // pushed here when the user ID or the address changes. The address registers read 0 for
    // transports other than GigE Vision.
    void Device::OnDeviceModuleRead()
    {
        RegisterSpace& d = *m_tlDevice;
        const bool gev = config.transport == TL_GEV;
        d.SetString(Dev::DeviceUserID, Dev::DeviceUserID_Length,
            m_regs->GetString(Cam::DeviceUserID, Cam::DeviceUserID_Length));
        d.SetString(Dev::DeviceVersion, Dev::DeviceVersion_Length,
            m_regs->GetString(Cam::DeviceVersion, Cam::DeviceVersion_Length));
        d.SetInt(Dev::GevDeviceIPAddress, gev ? (int64_t)IPAddress() : 0);
        d.SetInt(Dev::GevDeviceSubnetMask, gev ? m_regs->GetInt(Cam::GevCurrentSubnetMask) : 0);
        d.SetInt(Dev::GevDeviceGateway, gev ? m_regs->GetInt(Cam::GevCurrentDefaultGateway) : 0);
        d.SetInt(Dev::GevDeviceMACAddress, gev ? m_regs->GetInt(Cam::GevMACAddress) : 0);
        d.SetInt(Dev::DeviceAccessStatus, valid->load() ? 1 : 0); // ReadWrite, Unknown
    }

    void Device::OnDeviceModuleWrite(uint64_t address, uint64_t length)
    {
        RegisterSpace& d = *m_tlDevice;
        // All the commands below concern the network link, so on other transports they have no
        // effect.
        if (config.transport != TL_GEV)
            return;
        // Address, mask and gateway are taken from their registers as they stand now, so they must
        // be written before the command.
        if (Executed(d, address, length, Dev::GevDeviceForceIP))
            ForceAddress((uint32_t)d.GetInt(Dev::GevDeviceForceIPAddress), (uint32_t)d.GetInt(Dev::GevDeviceForceSubnetMask),
                (uint32_t)d.GetInt(Dev::GevDeviceForceGateway));
        // Keeps the low 16 bits of the current address and puts the link-local prefix in front of
        // them, without a gateway.
        if (Executed(d, address, length, Dev::GevDeviceAutoForceIP))
            ForceAddress((169u << 24) | (254u << 16) | (IPAddress() & 0xFFFF), kLinkLocalMask, 0);
        if (Executed(d, address, length, Dev::GevDeviceDiscoverMaximumPacketSize))
            d.SetInt(Dev::GevDeviceMaximumPacketSize, 9000); // the simulated link carries jumbo frames
    }

    // Takes effect in the camera registers at once; the device module picks the values up at its
    // next read. The first byte of the dotted address is the top byte of the number.
    void Device::ForceAddress(uint32_t address, uint32_t mask, uint32_t gateway)
    {
        SetIPAddress(address);
        m_regs->SetInt(Cam::GevCurrentSubnetMask, mask);
        m_regs->SetInt(Cam::GevCurrentDefaultGateway, gateway);
        InvalidateNodeMaps();
        LogIf(LOG_LEVEL_INFO, [&] {
            char text[64];
            std::snprintf(text, sizeof text, ": forced to %u.%u.%u.%u", address >> 24, (address >> 16) & 255,
                          (address >> 8) & 255, address & 255);
            return Name() + text;
        });
    }

    void Device::OnStreamModuleRead()
    {
        RegisterSpace& t = *m_tlStream;
        // The three buffer counts come from one call, but the frame counters below are loaded one
        // by one and may be a frame apart while the stream runs.
        const StreamState::Counters c = stream->GetCounters();
        const uint64_t delivered = stream->framesDelivered.load();
        t.SetInt(Str::StreamIsGrabbing, stream->Running() ? 1 : 0);
        t.SetInt(Str::StreamAnnouncedBufferCount, (int64_t)c.announced);
        t.SetInt(Str::StreamInputBufferCount, (int64_t)c.input);
        t.SetInt(Str::StreamOutputBufferCount, (int64_t)c.output);
        t.SetInt(Str::StreamStartedFrameCount, (int64_t)stream->framesStarted.load());
        t.SetInt(Str::StreamDeliveredFrameCount, (int64_t)delivered);
        t.SetInt(Str::StreamLostFrameCount, (int64_t)stream->framesDropped.load());
        t.SetInt(Str::StreamFailedBufferCount, (int64_t)stream->framesFailed.load());
        if (config.transport == TL_GEV)
        {
            // a frame travels as a leader, payload packets of GevSCPSPacketSize (less 36 bytes of headers) and a trailer
            const int64_t packet = std::max<int64_t>(64, m_regs->GetInt(Cam::GevSCPSPacketSize) - 36);
            const int64_t payload = (int64_t)ComputePayloadSize();
            // Rounds the payload up to whole packets and adds two for leader and trailer. With
            // packet size 1500 a packet holds 1464 bytes, so an image of 1310720 bytes takes 896 +
            // 2 = 898. The minimum of 64 keeps the divisor positive when the packet size is tiny.
            // The total uses the present payload for all frames produced so far.
            t.SetInt(Str::GevTotalPacketCount, (int64_t)stream->framesProduced.load() * ((payload + packet - 1) / packet + 2));
        }
    }

    int64_t Device::Get(uint64_t address) const
    {
        return m_regs->GetInt(address);
    }

    // Makes no call to InvalidateNodeMaps, unlike Write, so a camera map that has cached this
    // register is not told of the change.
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

    // Looks the format up in the simulated list. The 0 for an unknown format is what
    // CurrentSettings tests to refuse it.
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
        // The limits keep width times height below 2^48, which leaves room for the multiplication
        // by the bits per pixel. A size outside them gives a payload of 0.
        if (w <= 0 || h <= 0 || w > 0xFFFFFF || h > 0xFFFFFF)
            return 0;
        const uint64_t bits = BitsPerPixel((int)r.GetInt(Cam::PixelFormat));
        // Pixels are packed over the whole image and rounded once, not line by line: 5 x 3 pixels
        // of 12 bits are 180 bits and take 23 bytes, while three lines of LinePitch would take 24.
        uint64_t size = ((uint64_t)w * (uint64_t)h * bits + 7) / 8;
        if (r.GetInt(Cam::ChunkModeActive))
            size += Cam::kChunkDataSize;
        return size;
    }

    // Checks the format registers and freezes them for a stream. The checks are needed because
    // values can reach the registers without passing through the node map. A combination that does
    // not fit throws before a stream uses it.
    StreamSettings Device::CurrentSettings() const
    {
        const RegisterSpace& r = *m_regs;
        StreamSettings s;
        const int64_t pf = r.GetInt(Cam::PixelFormat);
        if (BitsPerPixel((int)pf) == 0 || !m_sensor.Supports((int)pf))
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The selected pixel format is not supported by the camera.");
        const int64_t w = r.GetInt(Cam::Width), h = r.GetInt(Cam::Height);
        const int64_t ox = r.GetInt(Cam::OffsetX), oy = r.GetInt(Cam::OffsetY);
        const int64_t bh = r.GetInt(Cam::BinningHorizontal), bv = r.GetInt(Cam::BinningVertical);
        const int64_t dh = r.GetInt(Cam::DecimationHorizontal), dv = r.GetInt(Cam::DecimationVertical);
        const int64_t sw = r.GetInt(Cam::SensorWidth), sh = r.GetInt(Cam::SensorHeight);
        // Must come before the divisions below, which need factors of at least 1. Limiting size
        // and offset to the sensor also keeps their sums from overflowing.
        if (bh < 1 || bv < 1 || dh < 1 || dv < 1 || bh > 4 || bv > 4 || dh > 4 || dv > 4 || w < 1 || h < 1 || ox < 0 ||
            oy < 0 || sw < 1 || sh < 1 || w > sw || h > sh || ox > sw || oy > sh)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format does not fit the sensor.");
        const int64_t widthMax = sw / bh / dh - (sw / bh / dh) % 4, heightMax = sh / bv / dv - (sh / bv / dv) % 2;
        // For a sensor width of 2448 and binning 2 the limit is 1224, so width 1000 fits at offset
        // 200 but not at offset 300.
        if (ox + w > widthMax || oy + h > heightMax)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format does not fit the sensor.");
        s.width = (uint32_t)w;
        s.height = (uint32_t)h;
        s.offX = (uint32_t)ox;
        s.offY = (uint32_t)oy;
        s.pixelFormat = (int)pf;
        s.payload = ComputePayloadSize();
        s.chunks = ReadChunkSettings(r);
        // Timing is not declared const but only reads registers, so the cast changes nothing in
        // the device.
        const FrameTiming t = const_cast<Device*>(this)->Timing();
        s.periodUs = t.periodUs;
        s.exposureUs = t.exposureUs;
        s.triggered = t.frameTriggered;
        const int64_t mode = r.GetInt(Cam::AcquisitionMode);
        // In other modes frameCount keeps the default of StreamSettings.
        if (mode == kAcquisitionModeSingleFrame)
            s.frameCount = 1;
        else if (mode == kAcquisitionModeMultiFrame)
            s.frameCount = std::max<int64_t>(1, r.GetInt(Cam::AcquisitionFrameCount));
        return s;
    }

    // Derives frame period, exposure and trigger state from the registers as they stand. An
    // exposure of 20000 us allows 50 frames per second; with a frame rate of 30 enabled the period
    // becomes 33333 us.
    FrameTiming Device::Timing()
    {
        const RegisterSpace& r = *m_regs;
        FrameTiming t;
        // frame timing as the description computes AcquisitionResultingFrameRate
        double exposure = r.GetFloat(Cam::ExposureTime);
        // The negated test also turns NaN into the minimum of 1 us.
        if (!(exposure >= 1.0))
            exposure = 1.0;
        if (exposure > 1e8)
            exposure = 1e8;
        // the format's pixel rate may keep a large image below kMaxFrameRate
        double rate = std::min(1e6 / exposure, Sim::FrameRateMax(r.GetInt(Cam::PixelFormat), r.GetInt(Cam::Width),
                                                                  r.GetInt(Cam::Height)));
        // The requested rate can only slow the camera down. Zero, negative or higher requests
        // leave the rate that exposure and format allow.
        const double wanted = r.GetFloat(Cam::AcquisitionFrameRate);
        if (r.GetInt(Cam::AcquisitionFrameRateEnable) && wanted > 0 && wanted < rate)
            rate = wanted;
        // Keeps the divisions below finite; the longest period is therefore 1e9 us.
        if (rate < 0.001)
            rate = 0.001;
        t.periodUs = (uint64_t)std::llround(1e6 / rate);
        // Kept unrounded beside periodUs, which drops the fraction of a microsecond.
        t.periodNs = 1e9 / rate;
        t.exposureUs = (uint64_t)std::llround(exposure);
        // Reads the mode stored for a given selector, so TriggerSelector itself stays where the
        // user left it.
        auto on = [&](int64_t selector) { return r.SelectedInt(Cam::TriggerSelector, selector, Cam::TriggerMode) == 1; };
        t.frameTriggered = on(kTriggerSelectorFrameStart) || on(kTriggerSelectorFrameBurstStart);
        t.acquisitionTriggered = on(kTriggerSelectorAcquisitionStart);
        // The delay of FrameBurstStart applies only if that trigger is on and FrameStart is off;
        // in all other cases the delay of FrameStart is used.
        const int64_t selector = on(kTriggerSelectorFrameBurstStart) && !on(kTriggerSelectorFrameStart)
                                     ? kTriggerSelectorFrameBurstStart
                                     : kTriggerSelectorFrameStart;
        const double delay = r.SelectedFloat(Cam::TriggerSelector, selector, Cam::TriggerDelay);
        // A delay that is negative, NaN or at least 1e9 us counts as no delay.
        t.triggerDelayUs = delay > 0 && delay < 1e9 ? (uint64_t)std::llround(delay) : 0;
        t.bufferHandling = (int)m_tlStream->GetInt(Str::StreamBufferHandlingMode);
        return t;
    }

    // Takes a trigger that has already been accepted and turns it into frames for the stream.
    // Callers check mode and source first; this method does not.
    void Device::Trigger(int64_t selector, std::chrono::steady_clock::time_point at)
    {
        const RegisterSpace& r = *m_regs;
        if (selector == kTriggerSelectorAcquisitionStart)
        {
            // Acquisition triggers go straight through: divider and multiplier are not applied to
            // them.
            stream->AcquisitionTrigger(at);
            return;
        }
        if (selector != kTriggerSelectorFrameStart && selector != kTriggerSelectorFrameBurstStart)
            return;
        int64_t frames = 0;
        {
            // every TriggerDivider-th trigger counts, for TriggerMultiplier frames (bursts each)
            std::lock_guard<std::mutex> g(m_stateLock);
            const int64_t divider = std::max<int64_t>(1, r.SelectedInt(Cam::TriggerSelector, selector, Cam::TriggerDivider));
            // The count is tested before it is raised, so the first trigger counts: with divider 3
            // it is triggers 1, 4 and 7. A counted burst trigger with multiplier 2 and burst
            // length 5 asks for 10 frames. FrameStart and FrameBurstStart share this one count.
            if (m_triggerCount++ % divider == 0)
                frames = std::max<int64_t>(1, r.SelectedInt(Cam::TriggerSelector, selector, Cam::TriggerMultiplier)) *
                         (selector == kTriggerSelectorFrameBurstStart
                              ? std::max<int64_t>(1, r.GetInt(Cam::AcquisitionBurstFrameCount))
                              : 1);
        }
        // The stream is called after m_stateLock has been released.
        if (frames)
            stream->Trigger((unsigned)frames, at);
    }

    void Device::TriggerFrom(int64_t source, std::chrono::steady_clock::time_point at)
    {
        // every trigger whose source this is (an action command reaches all of them), all at its time
        const RegisterSpace& r = *m_regs;
        // The order matters when one source drives several triggers: the acquisition trigger
        // reaches the stream before the frame triggers that depend on it.
        for (int64_t selector : {kTriggerSelectorAcquisitionStart, kTriggerSelectorFrameBurstStart, kTriggerSelectorFrameStart})
            if (r.SelectedInt(Cam::TriggerSelector, selector, Cam::TriggerMode) == 1 &&
                r.SelectedInt(Cam::TriggerSelector, selector, Cam::TriggerSource) == source)
                Trigger(selector, at);
    }

    // Returns the table converted for rendering and rebuilds it only after a change. The result is
    // shared and constant, so a frame that still uses the old table keeps it alive while a new one
    // replaces it.
    std::shared_ptr<const std::vector<uint16_t>> Device::Lut()
    {
        std::lock_guard<std::mutex> g(m_lutLock);
        // The flag is cleared before the registers are read. A write that arrives during the copy
        // sets it again, and the next call rebuilds the table.
        if (m_lutDirty.exchange(false) || !m_lut)
        {
            auto lut = std::make_shared<std::vector<uint16_t>>(kLutEntries);
            std::vector<uint32_t> raw(kLutEntries);
            m_regs->GetBytes(Cam::LUTValueAll, raw.data(), kLutEntries * 4);
            // Writes to the whole block are not range checked, so entries are limited here, before
            // they are narrowed to 16 bits.
            for (uint64_t i = 0; i < kLutEntries; ++i)
                (*lut)[i] = (uint16_t)std::min<uint32_t>(raw[i], kSensorMax);
            m_lut = lut;
        }
        return m_lut;
    }

    // Renders one image into data, adds the chunk block behind the pixels and then lets the auto
    // functions react to what was measured. Size, pixel format and the set of chunks come from
    // layout, since the buffer was measured for them; the other settings are read afresh.
    FrameInfo Device::RenderFrame(uint64_t frameId, uint64_t timeStamp, const StreamSettings& layout, uint8_t* data,
                                  size_t size)
    {
        const RegisterSpace& r = *m_regs;
        SensorFrame f;
        // the payload's layout stays as the stream started; the rest is read for this frame
        f.width = layout.width;
        f.height = layout.height;
        f.pixelFormat = layout.pixelFormat;
        f.offX = (uint32_t)r.GetInt(Cam::OffsetX);
        f.offY = (uint32_t)r.GetInt(Cam::OffsetY);
        f.binH = (uint32_t)r.GetInt(Cam::BinningHorizontal);
        f.binV = (uint32_t)r.GetInt(Cam::BinningVertical);
        f.decH = (uint32_t)r.GetInt(Cam::DecimationHorizontal);
        f.decV = (uint32_t)r.GetInt(Cam::DecimationVertical);
        f.binHAverage = r.GetInt(Cam::BinningHorizontalMode) == kModeAverage;
        f.binVAverage = r.GetInt(Cam::BinningVerticalMode) == kModeAverage;
        f.reverseX = r.GetInt(Cam::ReverseX) != 0;
        f.reverseY = r.GetInt(Cam::ReverseY) != 0;
        f.sensorWidth = (uint32_t)r.GetInt(Cam::SensorWidth);
        f.sensorHeight = (uint32_t)r.GetInt(Cam::SensorHeight);
        f.exposureUs = r.GetFloat(Cam::ExposureTime);
        f.gainDb = r.GetFloat(Cam::Gain);
        // A monochrome sensor keeps the default balance of SensorFrame.
        if (m_sensor.Color())
        {
            f.balanceRed = r.SelectedFloat(Cam::BalanceRatioSelector, kBalanceRed, Cam::BalanceRatio);
            f.balanceBlue = r.SelectedFloat(Cam::BalanceRatioSelector, kBalanceBlue, Cam::BalanceRatio);
        }
        f.blackLevelPercent = r.GetFloat(Cam::BlackLevel);
        f.whiteClip = r.GetFloat(Cam::WhiteClip);
        f.lutEnable = r.GetInt(Cam::LUTEnable) != 0;
        if (f.lutEnable)
            f.lut = Lut();
        f.gammaEnable = r.GetInt(Cam::GammaEnable) != 0;
        f.gamma = r.GetFloat(Cam::Gamma);
        // the sensor's generator first, then the one at the start of the pipeline
        const int64_t sensorPattern = r.SelectedInt(Cam::TestPatternGeneratorSelector, 0, Cam::TestPattern);
        // A pattern chosen for the sensor wins; the second generator is looked at only when the
        // first one is off.
        f.testPattern = (int)(sensorPattern ? sensorPattern : r.SelectedInt(Cam::TestPatternGeneratorSelector, 1, Cam::TestPattern));
        f.meterRoi = r.GetInt(Cam::AasRoiEnable) != 0;
        // Negative register values become 0 here, as the cast to unsigned would make them huge.
        f.meterX = (uint32_t)std::max<int64_t>(0, r.GetInt(Cam::AasRoiOffsetX));
        f.meterY = (uint32_t)std::max<int64_t>(0, r.GetInt(Cam::AasRoiOffsetY));
        f.meterW = (uint32_t)std::max<int64_t>(0, r.GetInt(Cam::AasRoiWidth));
        f.meterH = (uint32_t)std::max<int64_t>(0, r.GetInt(Cam::AasRoiHeight));
        {
            std::lock_guard<std::mutex> g(m_stateLock);
            // Read under the lock because SetNoise replaces the noise settings and restarts the
            // acquisition number together.
            f.noise = m_noise;
            f.acquisition = m_acquisition;
            f.camera = SensorIdentity(config.serial);
        }
        ChunkSettings chunks = ReadChunkSettings(r);
        // Which chunks are present and their image layout are taken from the stream's start, so
        // the block keeps the size the buffer was made for. The remaining chunk values are those
        // just read for this frame.
        chunks.active = layout.chunks.active;
        std::copy(std::begin(layout.chunks.enabled), std::end(layout.chunks.enabled), std::begin(chunks.enabled));
        chunks.width = layout.width;
        chunks.height = layout.height;
        chunks.pixelFormat = layout.pixelFormat;
        const size_t block = ChunkBlockSize(chunks);
        // Guards the unsigned subtraction: a buffer smaller than the chunk block leaves no room
        // for pixels instead of wrapping to a huge size.
        const size_t pixels = size >= block ? size - block : 0;
        SensorStatistics stats;
        const bool automatic = r.GetInt(Cam::ExposureAuto) != kAutoOff || r.GetInt(Cam::GainAuto) != kAutoOff ||
                               (m_sensor.Color() && r.GetInt(Cam::BalanceWhiteAuto) != kAutoOff);
        // Statistics are gathered only when an auto function will use them.
        m_sensor.Render(f, frameId, data, pixels, automatic ? &stats : nullptr);
        WriteChunkBlock(chunks, frameId, timeStamp, data, pixels, size);

        // Comes last, after f and the chunk settings were read, so the chunks describe this
        // frame's exposure and gain and the corrected values apply from the next frame.
        if (automatic && stats.valid)
            RunAutoFunctions(stats);
        FrameInfo info;
        info.offX = f.offX;
        info.offY = f.offY;
        return info;
    }

    // Makes one control step from one frame's statistics: it compares the measured grey with the
    // target and writes new exposure, gain and balance registers. Repeated over the frames this
    // closes the loop.
    void Device::RunAutoFunctions(const SensorStatistics& stats)
    {
        RegisterSpace& r = *m_regs;
        const int64_t exposureMode = r.GetInt(Cam::ExposureAuto), gainMode = r.GetInt(Cam::GainAuto);
        std::lock_guard<std::mutex> g(m_stateLock);
        if (exposureMode != kAutoOff || gainMode != kAutoOff)
        {
            // On a colour sensor the grey value is a weighted sum of the red, green and blue
            // means; a monochrome sensor has only the first mean.
            const double grey = m_sensor.Color() ? 0.299 * stats.mean[0] + 0.587 * stats.mean[1] + 0.114 * stats.mean[2]
                                                 : stats.mean[0];
            double target = r.GetFloat(Cam::AutoExposureTargetGreyValue) / 100.0 * kSensorMax *
                            std::pow(2.0, r.GetFloat(Cam::AutoExposureEVCompensation));
            // Keeps the target above 0, as it is divided by and compared with below, and under
            // full scale, where clipping would hide the error.
            target = std::min(std::max(target, 1.0), 0.98 * kSensorMax);
            const double damping = std::min(0.99, std::max(0.0, r.GetFloat(Cam::AutoExposureControlLoopDamping)));
            // Damping 0 corrects the whole error in one step, and higher values correct less. For
            // target 2000, grey 500 and damping 0.5 the factor is the square root of 4, so the
            // brightness is doubled.
            const double ratio = std::pow(target / std::max(grey, 1.0), 1.0 - damping);
            double exposure = r.GetFloat(Cam::ExposureTime), gainDb = r.GetFloat(Cam::Gain);
            const double eLo = std::max(10.0, r.GetFloat(Cam::AutoExposureExposureTimeLowerLimit));
            // The upper limit is raised to the lower one if the user has set them crosswise, so
            // that clamping has a valid range. The gain limits below are treated the same way.
            const double eHi = std::max(eLo, std::min(1e7, r.GetFloat(Cam::AutoExposureExposureTimeUpperLimit)));
            const double gLo = std::max(0.0, r.GetFloat(Cam::AutoExposureGainLowerLimit));
            const double gHi = std::max(gLo, std::min(24.0, r.GetFloat(Cam::AutoExposureGainUpperLimit)));
            // the product exposure * gain is what the image follows; the priority says which moves first
            double want = exposure * std::pow(10.0, gainDb / 20.0) * ratio;
            // Finds the exposure that reaches the wanted product at the given linear gain, within
            // its limits. It does nothing if automatic exposure is off, so the exposure set by the
            // user stays.
            auto setExposure = [&](double linearGain) {
                if (exposureMode != kAutoOff)
                    exposure = std::min(eHi, std::max(eLo, want / linearGain));
            };
            auto setGain = [&]() {
                if (gainMode != kAutoOff)
                {
                    // The gain covers what the exposure in force leaves over. The floor of 1 means
                    // 0 dB, so the logarithm does not turn negative.
                    const double lin = std::max(1.0, want / exposure);
                    gainDb = std::min(gHi, std::max(gLo, 20.0 * std::log10(lin)));
                }
            };
            if (r.GetInt(Cam::AutoExposureControlPriority) == kPriorityExposureTime || gainMode == kAutoOff)
            {
                // Exposure moves first, reckoned at the lowest gain, or at the fixed gain if that
                // is not automatic. With 10000 us, 0 dB, factor 4 and an upper limit of 20000 us,
                // exposure goes to 20000 and the gain takes the remaining factor 2, about 6 dB.
                setExposure(gainMode == kAutoOff ? std::pow(10.0, gainDb / 20.0) : std::pow(10.0, gLo / 20.0));
                setGain();
            }
            else
            {
                // Gain moves first at the present exposure: 10000 us with factor 4 gives about 12
                // dB and leaves the exposure as it is. Exposure changes only by what the gain
                // limits did not allow.
                setGain();
                setExposure(std::pow(10.0, gainDb / 20.0));
            }
            r.SetFloat(Cam::ExposureTime, exposure);
            r.SetFloat(Cam::Gain, gainDb);
            // Once: settled (or given up after a second's worth of frames): back to Off
            if (++m_autoOnceFrames >= 60 || std::fabs(grey - target) < 0.02 * target)
            {
                // Reached when the measured grey is within 2 percent of the target, 40 for a
                // target of 2000, or after 60 frames. Only Once modes are switched off; a
                // continuous mode carries on with the count restarted.
                if (exposureMode == kAutoOnce)
                    r.SetInt(Cam::ExposureAuto, kAutoOff);
                if (gainMode == kAutoOnce)
                    r.SetInt(Cam::GainAuto, kAutoOff);
                m_autoOnceFrames = 0;
            }
        }
        const int64_t balanceMode = m_sensor.Color() ? r.GetInt(Cam::BalanceWhiteAuto) : kAutoOff;
        if (balanceMode != kAutoOff)
        {
            const double damping = std::min(0.99, std::max(0.0, r.GetFloat(Cam::BalanceWhiteAutoDamping)));
            const double lo = std::max(0.125, r.GetFloat(Cam::BalanceWhiteAutoLowerLimit));
            const double hi = std::max(lo, std::min(8.0, r.GetFloat(Cam::BalanceWhiteAutoUpperLimit)));
            bool settled = true;
            for (int64_t which : {kBalanceRed, kBalanceBlue})
            {
                // The means are ordered red, green, blue. The floor of 1 avoids a division by zero
                // on a dark image.
                const double mean = std::max(1.0, stats.mean[which == kBalanceRed ? 0 : 2]);
                // Green is the reference and has no ratio of its own. With green 1200, red 800 and
                // damping 0 the step is 1.5, so a red ratio of 1.2 becomes 1.8 before the limits
                // apply.
                const double step = std::pow(std::max(1.0, stats.mean[1]) / mean, 1.0 - damping);
                // Both colours must need less than 1 percent of correction. A ratio held at its
                // limit may not get there, which is why the frame count below also ends a Once
                // run.
                settled = settled && std::fabs(step - 1.0) < 0.01;
                const double current = r.SelectedFloat(Cam::BalanceRatioSelector, which, Cam::BalanceRatio);
                r.SetSelectedFloat(Cam::BalanceRatioSelector, which, Cam::BalanceRatio,
                                   std::min(hi, std::max(lo, current * step)));
            }
            if (balanceMode == kAutoOnce && (settled || ++m_balanceOnceFrames >= 60))
            {
                r.SetInt(Cam::BalanceWhiteAuto, kAutoOff);
                m_balanceOnceFrames = 0;
            }
        }
    }

    void Device::ExposureEnded(uint64_t frameId, uint64_t timeStamp, uint64_t exposureUs)
    {
        // sent when subscribed (EventSelector ExposureEnd, EventNotification On); its data nodes follow it
        const RegisterSpace& r = *m_regs;
        if (r.SelectedInt(Cam::EventSelector, kEventSelectorExposureEnd, Cam::EventNotification) != kNotificationOn)
            return;
        // The timestamp is in nanoseconds and the exposure in microseconds.
        const uint64_t end = timeStamp + exposureUs * 1000;
        // The data registers are filled before the event is sent, so its handlers read the values
        // that belong to this frame.
        m_regs->SetInt(Cam::EventExposureEnd, (int64_t)kExposureEndEventId);
        m_regs->SetInt(Cam::EventExposureEndFrameID, (int64_t)frameId);
        m_regs->SetInt(Cam::EventExposureEndTimestamp, (int64_t)end);
        std::vector<uint8_t> payload;
        // The payload is 16 bytes: first the frame number, then the end time, each with its lowest
        // byte first.
        for (uint64_t word : {frameId, end})
            for (int i = 0; i < 8; ++i)
                payload.push_back((uint8_t)(word >> (8 * i)));
        events::DeviceEvent(*stream, "EventExposureEnd", kExposureEndEventId, payload);
    }

    // Converts a steady clock time to nanoseconds since the last clock reset. A moment before the
    // reset gives 0, where the unsigned cast would otherwise give a huge number.
    uint64_t Device::DeviceTime(std::chrono::steady_clock::time_point t) const
    {
        std::lock_guard<std::mutex> g(m_stateLock);
        return t <= m_clockZero ? 0 : (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(t - m_clockZero).count();
    }

    // Takes m_stateLock through DeviceTime, so it must not be called with that lock held.
    uint64_t Device::ClockNs() const
    {
        return DeviceTime(std::chrono::steady_clock::now());
    }

    void Device::Delivered(const ChunkValues& v)
    {
        // the camera's chunk nodes show the chunks of the image handed out last
        // (never destroyed: stream threads may hand out images while the process exits)
        static const std::vector<std::pair<int, const Sim::RegisterSlot*>>& map = *[] {
            auto* m = new std::vector<std::pair<int, const Sim::RegisterSlot*>>;
            for (int id = 0; id < CHUNK_VALUE_COUNT; ++id)
            {
                // A chunk is matched to the camera register called "Chunk" plus its name. Chunks
                // without such a register, or whose register is not an 8-byte integer or float,
                // are left out. The table is built on the first call and shared by all devices.
                const std::string name = std::string("Chunk") + ChunkInfo(id).name;
                const Sim::RegisterSlot* s = CameraLayout().Find(name.c_str());
                if (s && s->length == 8 && (s->kind == Sim::RegisterKind::Integer || s->kind == Sim::RegisterKind::Float))
                    m->emplace_back(id, s);
            }
            return m;
        }();
        for (const auto& e : map)
        {
            // The chunk's id indexes both value arrays, and the kind of the register decides which
            // of them holds the value.
            if (e.second->kind == Sim::RegisterKind::Float)
                m_regs->SetFloat(e.second->address, v.floats[e.first]);
            else
                m_regs->SetInt(e.second->address, v.ints[e.first]);
        }
    }

    void Device::OnInit()
    {
        // the scene is made now, not by the first frame: frame times are regular from the start
        m_sensor.Prepare();
        // Loads the default set again on each initialisation, so settings changed since then give
        // way to the saved ones. With the factory set as default the current registers are kept.
        const int64_t set = m_regs->GetInt(Cam::UserSetDefault);
        if (set != kUserSetDefault)
        {
            try
            {
                LoadUserSet(set);
            }
            catch (const Exception&)
            {
                // the chosen set was never saved: the camera keeps its settings
            }
        }
    }

    uint64_t Device::StreamBufferCount() const
    {
        const RegisterSpace& s = *m_tlStream;
        if (s.GetInt(Str::StreamBufferCountMode) == kBufferCountAuto)
            return kAutoBufferCount;
        // The manual count is raised to at least 1 and then limited by the maximum register.
        return (uint64_t)std::min<int64_t>(std::max<int64_t>(1, s.GetInt(Str::StreamBufferCountManual)),
                                           s.GetInt(Str::StreamBufferCountMax));
    }

    // Stores the number of buffers really used, which may differ from the number StreamBufferCount
    // asked for.
    void Device::StreamStarted(size_t buffers)
    {
        m_tlStream->SetInt(Str::StreamBufferCountResult, (int64_t)buffers);
        m_tlStream->SetInt(Str::StreamAnnouncedBufferCount, (int64_t)buffers);
    }

    void Device::LockParameters(bool locked)
    {
        m_regs->SetInt(Cam::TLParamsLocked, locked ? 1 : 0);
        InvalidateNodeMaps(); // the node map caches the lock register
    }

    // Restarts the acquisition numbers along with the new settings, so a repeated run with the
    // same settings passes the same numbers to the sensor again.
    void Device::SetNoise(const SensorNoise& noise)
    {
        std::lock_guard<std::mutex> g(m_stateLock);
        m_noise = noise;
        m_acquisition = 0;
        m_acquisitions = 1;
    }

    void Device::AcquisitionBegins()
    {
        std::lock_guard<std::mutex> g(m_stateLock);
        // The number stays the same for all frames of one acquisition, since RenderFrame only
        // reads it. After SetNoise the first acquisition gets 1.
        m_acquisition = m_acquisitions++;
    }

    // Reads the key stored for action n without moving ActionSelector.
    int64_t Device::ActionGroupKey(int64_t n) const
    {
        return m_regs->SelectedInt(Cam::ActionSelector, n, Cam::ActionGroupKey);
    }

    int64_t Device::ActionGroupMask(int64_t n) const
    {
        return m_regs->SelectedInt(Cam::ActionSelector, n, Cam::ActionGroupMask);
    }

    // Builds the map on first use and returns the same one until it is retired; after that the
    // next call builds a new map. If building throws, the pointer stays null and a later call
    // tries again. The reference must not be used past ReleaseCameraNodeMap or the end of the
    // device.
    GenApi::INodeMap& Device::CameraNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        if (!m_nodeMap)
        {
            m_nodeMap = MakeNodeMap("Device", Sim::CameraDescription(), *m_regs);
            // Hands the map the counter that InvalidateNodeMaps raises, which is how it learns of
            // registers changed behind its back.
            m_nodeMap->WatchOutsideChanges(m_registersChanged);
            NameMap(m_nodeMap, Name());
        }
        return AsNodeMap(m_nodeMap);
    }

    // Built on first use like the camera's map, but it is given neither the change counter nor a
    // name for the log. ReleaseCameraNodeMap leaves it alone, so it lasts until the device ends.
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
        // The name is removed first, because RetireNodeMap clears the pointer that serves as its
        // key.
        NameMap(m_nodeMap, "");
        RetireNodeMap(m_nodeMap);
    }

    void Device::RetireNodeMaps()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        // A camera map that was not built gives a null key here, for which there is no entry to
        // erase.
        NameMap(m_nodeMap, "");
        RetireNodeMap(m_nodeMap);
        RetireNodeMap(m_tlDeviceMap);
        RetireNodeMap(m_tlStreamMap);
    }

    // Raises a counter instead of touching the maps, so it also works before the camera map
    // exists. Only that map was given the counter.
    void Device::InvalidateNodeMaps()
    {
        // no lock: a node write holding its map's lock gets here through the write hook
        m_registersChanged->fetch_add(1, std::memory_order_release);
    }
} // namespace sim
} // namespace Corvantis
