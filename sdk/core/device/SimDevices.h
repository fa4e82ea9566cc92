//=============================================================================
// Simulated transport layer: internal interfaces of the stand-in SDK.
//
// Simulated cameras
// -----------------
// One camera by default.  The environment variable CORV_SIM_CAMERAS, read when
// the system singleton is created, replaces that default:
//
//   CORV_SIM_CAMERAS=<n>                    n cameras of the default model
//   CORV_SIM_CAMERAS=<entry>[;<entry>...]   one camera per entry
//   entry = <model>[,<serial>[,<transport>]]
//   transport = GEV | U3V | CXP | CL        (default GEV)
//
// An empty model takes the default model; an empty or missing serial number
// takes the next free one (from 21000001 up).  Models: "CV-SIM-M13" (mono,
// 1280 x 1024), "CV-SIM-C13" (Bayer RG, 1280 x 1024), "CV-SIM-M50" and
// "CV-SIM-C50" (2448 x 2048); a model whose name holds "-C" gets the colour
// sensor, any other the mono one, and a name ending in "50" the 5 MP size.  The test-control
// module can set the list instead, and add and remove cameras while the
// system runs.
//
// CORV_SIM_NOISE=<shot>,<read>[,<seed>] (or "on") gives every camera made
// afterwards sensor noise, new in every frame the camera renders and its own in
// every camera; the seed gives the same frames in every process, whatever the
// host's timing (the noise of a frame follows the camera's serial number, the
// number of its acquisition since the seeding and its ID).
// Without it frames are noise free and frame n is always the same picture
// (Sensor.h).
//
// Register space of a camera: laid out as sim/RegisterMap.h says (one 8-byte
// slot per feature, strings and register blocks beyond); ReadPort/WritePort and
// the camera's node map read and write the same space (device/Registers.h).
// The camera node map is built by Init() and retired by DeInit(); the
// transport-layer device and stream node maps are built on first use.  Node
// maps end with the camera or the system instance; nodes borrowed from an
// ended map refuse every call.
//=============================================================================
#ifndef CORV_SIM_DEVICES_H
#define CORV_SIM_DEVICES_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Camera.h"
#include "CameraList.h"
#include "Exception.h"
#include "Image.h"
#include "InterfaceList.h"
#include "Interface/IInterface.h"
#include "System.h"
#include "device/Registers.h"
#include "device/Sensor.h"
#include "device/StreamChunks.h"

#define CORV_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
struct ChunkValues;
namespace GenApi
{
namespace Engine
{
    class NodeMapImpl;
}
}

namespace sim
{
    enum Transport
    {
        TL_GEV = 0,
        TL_U3V = 1,
        TL_CXP = 2,
        TL_CL = 3,
        TL_COUNT = 4
    };

    const char* TransportName(Transport t);

    struct CameraConfig
    {
        std::string model;
        std::string serial;
        Transport transport = TL_GEV;
    };

    /** The configs the next system starts with (environment or test-control override). */
    std::vector<CameraConfig> StartupConfigs();

    /** Test control: replaces the start-up configs (an empty list means: back to the default). */
    void OverrideStartupConfigs(const std::vector<CameraConfig>& configs, bool active);

    /** Parses the CORV_SIM_CAMERAS format; throws Corvantis::Exception on a malformed value. */
    std::vector<CameraConfig> ParseConfigs(const std::string& text);

    /** The sensor noise of new cameras: CORV_SIM_NOISE, or off. */
    SensorNoise NoiseFromEnvironment();
    /** Parses the CORV_SIM_NOISE format ("on", "off", "<shot>,<read>[,<seed>]"). */
    SensorNoise ParseNoise(const std::string& text);

    /** SDK log messages from the device layer: formatted only when a handler takes them. */
    bool LogWanted(int priority);
    /**
     * The wait-interrupt hook's answer (Stream.h: SetWaitInterruptHook): whether a wait of
     * the SDK for another thread gives up now.  Asked on the waiting thread, with no lock
     * of the SDK held.  False without a hook.
     */
    bool WaitInterrupted();
    void LogMessage(int priority, const std::string& message);
    template <class F> void LogIf(int priority, F&& text)
    {
        if (LogWanted(priority))
            LogMessage(priority, text());
    }

    class StreamState;
    class SimInterface;

    /**
     * What the payload looks like, read from the camera's registers when the
     * stream starts; the features behind it are locked (TLParamsLocked) while
     * it runs.  Everything else is read for each frame (FrameSource).
     */
    struct StreamSettings
    {
        uint32_t width = 0, height = 0, offX = 0, offY = 0;
        int pixelFormat = 0;
        uint64_t payload = 0;
        int64_t frameCount = -1; // frames per acquisition start; -1: continuous
        ChunkSettings chunks;    // chunk data appended to each frame
        // the first frame's timing (FrameSource::Timing gives each frame's own)
        uint64_t periodUs = 0;
        uint64_t exposureUs = 0;
        bool triggered = false;
    };

    /** The timing of the next frame, as the camera's registers say now. */
    struct FrameTiming
    {
        uint64_t periodUs = 0;       // free-running frame period
        double periodNs = 0;         // the same, unrounded (0: periodUs)
        uint64_t exposureUs = 0;     // exposure time
        uint64_t triggerDelayUs = 0; // from a trigger to the start of its exposure
        bool frameTriggered = false; // frames wait for frame (or burst) triggers
        bool acquisitionTriggered = false; // the acquisition waits for an acquisition trigger
        int bufferHandling = 0;      // StreamBufferHandlingMode
    };

    /** Where a rendered frame sits: its offsets (they may change between frames). */
    struct FrameInfo
    {
        uint32_t offX = 0, offY = 0;
    };

    /** The camera as its stream sees it: timing, rendering and delivery of each frame. */
    class FrameSource
    {
      public:
        virtual ~FrameSource() {}
        virtual FrameTiming Timing() = 0;
        /** Renders frame frameId (exposure started at timeStamp, device clock) with its chunks, in
            the payload layout the stream started with (size: the payload). */
        virtual FrameInfo RenderFrame(uint64_t frameId, uint64_t timeStamp, const StreamSettings& layout, uint8_t* data,
                                      size_t size) = 0;
        /** The device clock (ns) at a point of the host's steady clock. */
        virtual uint64_t DeviceTime(std::chrono::steady_clock::time_point t) const = 0;
        /** The exposure of frame frameId (started at timeStamp) ended: its event, if subscribed. */
        virtual void ExposureEnded(uint64_t frameId, uint64_t timeStamp, uint64_t exposureUs) = 0;
        /** An image was handed out: the camera's chunk nodes show its chunks. */
        virtual void Delivered(const ChunkValues& chunks) = 0;
    };

    /** The simulated device behind a camera object: register spaces, node maps and stream. */
    class Device : public FrameSource
    {
      public:
        explicit Device(const CameraConfig& config);
        ~Device();

        CameraConfig config;
        std::shared_ptr<std::atomic<bool>> valid;

        // the camera's register space, as ReadPort/WritePort reach it (checked)
        void Read(uint64_t address, void* buffer, size_t size);
        void Write(uint64_t address, const void* buffer, size_t size);
        // the device's own access
        RegisterSpace& Regs() const { return *m_regs; }
        int64_t Get(uint64_t address) const;
        void Set(uint64_t address, int64_t value);
        std::string GetString(uint64_t address, uint32_t length) const;
        /** The firmware version the camera reports (after an update). */
        void SetFirmwareVersion(const std::string& version);
        uint32_t IPAddress() const;
        void SetIPAddress(uint32_t address);
        /** GigE Vision ForceIP: a new address, subnet mask and gateway. */
        void ForceAddress(uint32_t address, uint32_t mask, uint32_t gateway);

        /** Bits per pixel of a pixel format the simulated sensor produces, 0 for the others. */
        static unsigned BitsPerPixel(int pixelFormat);
        /** PayloadSize as the description computes it from the current registers. */
        uint64_t ComputePayloadSize() const;
        /** The acquisition parameters; throws when they do not fit the sensor. */
        StreamSettings CurrentSettings() const;
        /** A trigger from a source (the TriggerSource entry) reached the camera at this time. */
        void TriggerFrom(int64_t source, std::chrono::steady_clock::time_point at);
        /** The group key and mask of action n (ActionSelector n). */
        int64_t ActionGroupKey(int64_t n) const;
        int64_t ActionGroupMask(int64_t n) const;
        /** "CV-SIM-M13 (21000001)": how messages name the camera. */
        std::string Name() const;

        /** Init: the user set chosen by UserSetDefault is loaded. */
        void OnInit();
        /** Acquisition begins or ends on the host: TLParamsLocked follows it. */
        void LockParameters(bool locked);
        /** Buffers the stream announces: StreamBufferCountManual, or the automatic count. */
        uint64_t StreamBufferCount() const;
        /** The stream started with this many buffers (the stream module's counters). */
        void StreamStarted(size_t buffers);
        /** The sensor noise (test controls and CORV_SIM_NOISE); its sequence starts again
            from the seed: the acquisitions begun after it count from 1, and the frames of
            one running meanwhile are those of acquisition 0 from now on. */
        void SetNoise(const SensorNoise& noise);
        /** BeginAcquisition, before the stream starts: the acquisition takes the next number
            since the noise was seeded. */
        void AcquisitionBegins();
        /** The device clock now, in ns: the host's uptime clock until TimestampReset (or a
            DeviceReset) starts it from 0. */
        uint64_t ClockNs() const;

        // FrameSource
        FrameTiming Timing() override;
        FrameInfo RenderFrame(uint64_t frameId, uint64_t timeStamp, const StreamSettings& layout, uint8_t* data,
                              size_t size) override;
        uint64_t DeviceTime(std::chrono::steady_clock::time_point t) const override;
        void ExposureEnded(uint64_t frameId, uint64_t timeStamp, uint64_t exposureUs) override;
        void Delivered(const ChunkValues& chunks) override;

        // node maps
        GenApi::INodeMap& CameraNodeMap();
        GenApi::INodeMap& TLDeviceNodeMap();
        GenApi::INodeMap& TLStreamNodeMap();
        /** Retires the camera node map (DeInit). */
        void ReleaseCameraNodeMap();
        /** Retires every node map of the camera (removal, system release). */
        void RetireNodeMaps();
        /** The registers changed behind the camera node map: its next call drops what it cached (no lock taken). */
        void InvalidateNodeMaps();

        bool initialized = false;
        std::shared_ptr<StreamState> stream;
        mutable std::recursive_mutex lock;

      private:
        void OnWrite(uint64_t address, uint64_t length);
        void OnRead(uint64_t address, uint64_t length);
        void OnDeviceModuleRead();
        void OnDeviceModuleWrite(uint64_t address, uint64_t length);
        void OnStreamModuleRead();
        void SetIdentity();
        void FactoryValues();
        void RegistersChanged();
        void FitImageFormat();
        void SaveUserSet(int64_t set);
        void LoadUserSet(int64_t set);
        void Reset(bool factory);
        void SendTestEvent();
        void Trigger(int64_t selector, std::chrono::steady_clock::time_point at);
        void RunAutoFunctions(const SensorStatistics& stats);
        std::shared_ptr<const std::vector<uint16_t>> Lut();
        std::string ValueText(uint64_t address) const;

        std::unique_ptr<RegisterSpace> m_regs, m_tlDevice, m_tlStream;
        Sensor m_sensor;
        std::atomic<bool> m_lutDirty{true};
        std::mutex m_lutLock;
        std::shared_ptr<const std::vector<uint16_t>> m_lut;
        mutable std::mutex m_stateLock; // clock, noise, trigger counting, auto functions
        std::chrono::steady_clock::time_point m_clockZero; // the device clock's 0
        SensorNoise m_noise;
        // The noise of a frame is drawn from the seed, the number of its acquisition and its
        // frame ID (Sensor.h): m_acquisition is the number of the acquisition under way (or
        // the last one), m_acquisitions that of the next; seeding (camera made, SetNoise)
        // starts them over.
        uint64_t m_acquisition = 0;
        uint64_t m_acquisitions = 1;
        int64_t m_triggerCount = 0;
        int m_autoOnceFrames = 0;
        int m_balanceOnceFrames = 0;
        // Lock order of a camera, outermost first (a thread holding one never waits for one above it):
        //   1. lock            the camera object's calls (Init/DeInit, acquisition start/stop, removal)
        //   2. m_mapLock       which node maps exist (made, retired)
        //   3. a node map's lock  held by a node call throughout, with the register write and the
        //                      device's write hook in it (refit, user-set load, ForceIP)
        //   4. m_stateLock, m_lutLock (their holders read registers)
        //   5. RegisterSpace's lock  (the hooks run outside it)
        //   6. leaves: the user-set store, the stream's lock
        //   7. the binding's call gate, which a node callback into the interpreter takes inside 3
        // The same order is the order in which they are taken around fork (genapi/Engine.h).
        // Registers changed behind the camera node map (write hooks, WritePort, LockParameters,
        // ForceIP) are counted in m_registersChanged without any lock; the map's calls catch up
        // with the count under the map's own lock. So no path holding a node map's lock takes
        // m_mapLock or lock.
        std::mutex m_mapLock;
        std::shared_ptr<std::atomic<uint64_t>> m_registersChanged = std::make_shared<std::atomic<uint64_t>>(0);
        GenApi::Engine::NodeMapImpl* m_nodeMap = nullptr;
        GenApi::Engine::NodeMapImpl* m_tlDeviceMap = nullptr;
        GenApi::Engine::NodeMapImpl* m_tlStreamMap = nullptr;
    };

    /** A node map of the engine over a register space: the description loaded and the port connected. */
    GenApi::Engine::NodeMapImpl* MakeNodeMap(const char* name, const std::string& description, RegisterSpace& port);
    /** Ends a node map and frees it; references that outlive it are refused. */
    void RetireNodeMap(GenApi::Engine::NodeMapImpl*& map);
    GenApi::INodeMap& AsNodeMap(GenApi::Engine::NodeMapImpl* map);
} // namespace sim

    /** The private data of a camera object. */
    struct ICameraBase::CameraBaseData
    {
        std::shared_ptr<sim::Device> device;
        std::weak_ptr<Camera> self;
        sim::SimInterface* iface = nullptr;
        std::mutex handlerLock;
        std::vector<std::pair<EventHandler*, std::string>> handlers;
        BufferOwnership ownership = BUFFER_OWNERSHIP_SYSTEM;
        // user buffers: one block, or a list of buffers
        void* userBlock = nullptr;
        uint64_t userBlockSize = 0;
        std::vector<void*> userBuffers;
        uint64_t userBufferSize = 0;
        // handles share one root; the camera is held while the root lives
        std::mutex rootLock;
        std::weak_ptr<Camera> handleRoot;
    };

    /** SDK-internal access to camera objects. */
    struct CameraAccess
    {
        static std::shared_ptr<Camera> Create(const sim::CameraConfig& config, sim::SimInterface* iface);
        static ICameraBase::CameraBaseData& Data(const ICameraBase& cam) { return *cam.m_pCameraBaseData; }
    };

namespace sim
{
    /** A simulated transport-layer interface. */
    class SimInterface : public IInterface
    {
      public:
        SimInterface(Transport t, unsigned index);
        ~SimInterface();

        CameraList GetCameras(bool updateCameras = true) const;
        bool UpdateCameras();
        GenApi::INodeMap& GetTLNodeMap() const;
        void RegisterEventHandler(EventHandler& evtHandlerToRegister);
        void UnregisterEventHandler(EventHandler& evtHandlerToUnregister);
        bool IsInUse() const;
        void SendActionCommand(unsigned int deviceKey, unsigned int groupKey, unsigned int groupMask,
            unsigned long long actionTime = 0, unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL) const;
        bool IsValid();

        Transport transport;
        unsigned index;
        std::shared_ptr<std::atomic<bool>> valid;

        // the cameras attached (present) and the list last reported by an update
        mutable std::mutex lock;
        std::vector<std::shared_ptr<Camera>> attached;
        mutable std::vector<std::shared_ptr<Camera>> reported;
        mutable std::vector<EventHandler*> handlers;
        // handles share one root; the interface is held while the root lives
        std::mutex rootLock;
        std::weak_ptr<SimInterface> handleRoot;
        std::weak_ptr<SimInterface> self;

        /** Identity as the transport-layer node maps report it. */
        std::string ID() const;
        std::string DisplayName() const;
        /** Retires the interface's node map (system release). */
        void RetireNodeMap();

        void Attach(const std::shared_ptr<Camera>& cam);
        bool Detach(const std::string& serial);
        /** Updates the reported list; true when it changed. */
        bool Refresh() const;
        std::vector<std::shared_ptr<Camera>> Reported() const;

      private:
        void OnTLWrite(uint64_t address, uint64_t length);
        void ShowDevice();
        std::unique_ptr<RegisterSpace> m_tlRegs;
        mutable std::mutex m_mapLock;
        mutable GenApi::Engine::NodeMapImpl* m_tlMap = nullptr;
    };

    /** The simulated GigE Vision link: link-local addresses (169.254.0.0/16). */
    constexpr uint32_t kLinkLocalMask = 0xFFFF0000u;
    /** MAC address and address of interface n's host adapter. */
    uint64_t InterfaceMAC(unsigned index);
    uint32_t InterfaceAddress(unsigned index);

    /** DeviceType / InterfaceType / TLType value of a transport. */
    int64_t TransportType(Transport t);

    /** Sends an action command to a set of cameras; fills results, bounded by *pResultSize. */
    void ActionCommand(const std::vector<std::shared_ptr<Camera>>& cams, unsigned deviceKey,
        unsigned groupKey, unsigned groupMask, unsigned long long actionTime,
        unsigned int* pResultSize, ActionCommandResult* results);

    void FillCameraList(CameraList& list, const std::vector<std::shared_ptr<Camera>>& cams);
    void FillInterfaceList(InterfaceList& list, const std::vector<std::shared_ptr<SimInterface>>& ifaces);

    /** Makes a handle to a camera object. */
    CameraPtr MakeCameraPtr(const std::shared_ptr<Camera>& cam);
    InterfacePtr MakeInterfacePtr(const std::shared_ptr<SimInterface>& iface);

    /** The running system (null when none). */
    std::shared_ptr<System> CurrentSystem();

    /** Test control and update library: the running system's state. */
    struct SystemControl
    {
        static std::shared_ptr<Camera> FindCamera(const std::string& serial);
        static std::vector<std::shared_ptr<Camera>> AllCameras();
        static void AddCamera(const CameraConfig& config);
        static bool RemoveCamera(const std::string& serial);
        static size_t HandlerCount(const std::string& where);
        /** Tests only: releases the running system even while its objects are held. */
        static void ForceRelease();
    };

    /** Every registration of a handler is dropped (the handler is being destroyed). */
    void ForgetHandlerEverywhere(EventHandler* handler);

    /** Registries of event handlers take part in ForgetHandlerEverywhere; lock guards
        the registry's list. */
    void TrackRegistry(void* owner, void (*forget)(void*, EventHandler*), std::mutex& lock);
    void UntrackRegistry(void* owner);
    /** Fork: every registry's lock is held across it (both processes give them back). */
    void LockRegistriesForFork();
    void UnlockRegistriesAfterFork();
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_DEVICES_H
