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
// 1280 x 1024) and "CV-SIM-C13" (Bayer RG, 1280 x 1024); any other name gets
// the mono sensor.  The test-control module can set the list instead, and add
// and remove cameras while the system runs.
//
// Register space of a camera (ReadPort/WritePort; 32-bit little-endian words
// unless noted; the node map's registers read and write the same space):
//=============================================================================
#ifndef CORV_SIM_DEVICES_H
#define CORV_SIM_DEVICES_H

#include <atomic>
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

#define CORV_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
namespace sim
{
    namespace reg
    {
        const uint64_t Size = 0x10000;
        // identity strings, 64 bytes each, NUL-padded
        const uint64_t VendorName = 0x0000;
        const uint64_t ModelName = 0x0040;
        const uint64_t SerialNumber = 0x0080;
        const uint64_t FirmwareVersion = 0x00C0;
        const uint64_t DeviceVersion = 0x0100;
        const uint64_t UserID = 0x0140;
        const uint64_t StringLength = 0x40;
        // image format
        const uint64_t SensorWidth = 0x1000;   // read-only
        const uint64_t SensorHeight = 0x1004;  // read-only
        const uint64_t Width = 0x1008;
        const uint64_t Height = 0x100C;
        const uint64_t OffsetX = 0x1010;
        const uint64_t OffsetY = 0x1014;
        const uint64_t PixelFormat = 0x1018;   // a PixelFormatEnums value
        const uint64_t BinningHorizontal = 0x101C;
        const uint64_t BinningVertical = 0x1020;
        const uint64_t PayloadSize = 0x1024;   // read-only, follows the format
        const uint64_t TestPattern = 0x1028;   // 0 moving gradient, 1 off (black)
        // acquisition
        const uint64_t ExposureTime = 0x1100;  // microseconds
        const uint64_t AcquisitionFrameRate = 0x1104; // millihertz
        const uint64_t TriggerMode = 0x1108;   // TriggerModeEnums
        const uint64_t TriggerSource = 0x110C; // TriggerSourceEnums
        const uint64_t TriggerSoftware = 0x1110; // write 1: one trigger
        const uint64_t AcquisitionStatus = 0x1114; // read-only, 1 while acquiring
        // action commands
        const uint64_t ActionDeviceKey = 0x1200;
        const uint64_t ActionGroupKey = 0x1204;
        const uint64_t ActionGroupMask = 0x1208;
        // transport
        const uint64_t IPAddress = 0x1300;
        const uint64_t PacketSize = 0x1304;
        const uint64_t FrameCounter = 0x1308; // read-only, frames produced
    }

    enum Transport
    {
        TL_GEV = 0,
        TL_U3V = 1,
        TL_CXP = 2,
        TL_CL = 3,
        TL_COUNT = 4
    };

    const char* TransportName(Transport t);

    struct CameraSpec
    {
        std::string model;
        std::string serial;
        Transport transport = TL_GEV;
    };

    /** The specs the next system starts with (environment or test-control override). */
    std::vector<CameraSpec> StartupSpecs();

    /** Test control: replaces the start-up specs (an empty list means: back to the default). */
    void OverrideStartupSpecs(const std::vector<CameraSpec>& specs, bool active);

    /** Parses the CORV_SIM_CAMERAS format; throws Corvantis::Exception on a malformed value. */
    std::vector<CameraSpec> ParseSpecs(const std::string& text);

    class StreamState;
    class SimInterface;

    /** The simulated device behind a camera object: register space and stream. */
    class Device
    {
      public:
        explicit Device(const CameraSpec& spec);
        ~Device();

        CameraSpec spec;
        std::shared_ptr<std::atomic<bool>> valid;

        // register space
        void Read(uint64_t address, void* buffer, size_t size);
        void Write(uint64_t address, const void* buffer, size_t size);
        uint32_t Get(uint64_t address) const;
        void Set(uint64_t address, uint32_t value);
        std::string GetString(uint64_t address) const;
        void SetString(uint64_t address, const std::string& value);

        // derived values
        static unsigned BitsPerPixel(int pixelFormat);
        static const char* PixelFormatName(int pixelFormat);
        uint32_t ComputePayloadSize() const;

        bool initialized = false;
        std::shared_ptr<StreamState> stream;
        mutable std::recursive_mutex lock;

      private:
        mutable std::mutex m_regLock;
        std::vector<uint8_t> m_regs;
    };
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
        static std::shared_ptr<Camera> Create(const sim::CameraSpec& spec, sim::SimInterface* iface);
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

        void Attach(const std::shared_ptr<Camera>& cam);
        bool Detach(const std::string& serial);
        /** Updates the reported list; true when it changed. */
        bool Refresh() const;
        std::vector<std::shared_ptr<Camera>> Reported() const;
    };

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
        static void AddCamera(const CameraSpec& spec);
        static bool RemoveCamera(const std::string& serial);
        static size_t HandlerCount(const std::string& where);
        /** Tests only: releases the running system even while its objects are held. */
        static void ForceRelease();
    };

    /** Every registration of a handler is dropped (the handler is being destroyed). */
    void ForgetHandlerEverywhere(EventHandler* handler);

    /** Registries of event handlers take part in ForgetHandlerEverywhere. */
    void TrackRegistry(void* owner, void (*forget)(void*, EventHandler*));
    void UntrackRegistry(void* owner);
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_DEVICES_H
