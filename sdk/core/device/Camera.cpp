//=============================================================================
// Camera objects of the simulated transport layer.
//=============================================================================
#include <algorithm>
#include <cstring>

#include "CorvantisDefs.h"
#include "EventHandlers.h"
#include "device/SimDevices.h"
#include "device/Stream.h"
#include "device/TLFeatures.h"
#include "genapi/Engine.h"
#include "sim/Descriptions.h"

namespace Corvantis
{
    // Implements the camera object that users hold, as a thin layer over a simulated device which
    // does the real work. CameraAccess::Create builds a camera in pages of its own and attaches
    // the device; calls then pass through Dev or InitDev, which turn a removed or uninitialized
    // camera into an exception. Init, BeginAcquisition, EndAcquisition and DeInit are meant to run
    // in that order. The device's recursive lock guards state changes, while a separate lock
    // guards the list of event handlers. Buffers chosen beforehand are only stored, and are
    // checked against the image size when acquisition begins.
    const uint64_t EVENT_TIMEOUT_INFINITE = 0xFFFFFFFFFFFFFFFFULL;

    namespace
    {
        using Data = ICameraBase::CameraBaseData;

        // Gate for calls that need an attached camera. The answer holds only for the moment of the
        // check: the camera can be removed right after it, so code that then waits for a lock has
        // to test the flag again.
        sim::Device& Dev(const ICameraBase& cam)
        {
            Data& d = CameraAccess::Data(cam);
            if (!d.device->valid->load())
                CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, "The camera is no longer attached.");
            return *d.device;
        }

        // Dev comes first, so a removed camera reports an invalid handle even if it was not
        // initialized either.
        sim::Device& InitDev(const ICameraBase& cam)
        {
            sim::Device& dev = Dev(cam);
            if (!dev.initialized)
                CORV_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "The camera is not initialized: call Init() first.");
            return dev;
        }

        // Callback that the constructor gives to TrackRegistry; owner is the data pointer passed
        // along with it. It removes each entry of the handler, whatever its event name. It takes
        // handlerLock itself, and as that mutex is not recursive, the calling thread must not hold
        // it already.
        void ForgetCameraHandler(void* owner, EventHandler* h)
        {
            Data* d = static_cast<Data*>(owner);
            std::lock_guard<std::mutex> g(d->handlerLock);
            d->handlers.erase(std::remove_if(d->handlers.begin(), d->handlers.end(),
                                  [h](const std::pair<EventHandler*, std::string>& e) { return e.first == h; }),
                d->handlers.end());
        }
    }

    // Builds the camera in raw pages, hands it to a shared_ptr and then fills in its data. The
    // interface may be null, as RetiredCamera passes it.
    std::shared_ptr<Camera> CameraAccess::Create(const sim::CameraConfig& config, sim::SimInterface* iface)
    {
        // In pages of its own: a proxy that outlives it (or its feature records) meets a
        // released address. Node-map memory: a thread that checked the address of the camera
        // or of one of its records is pinned, and the camera is destroyed, and its pages go
        // back, only after that thread has moved on (the camera may end with its last handle
        // while another thread is inside cam.IsInitialized() or reads cam.TLStream).
        struct Deleter
        {
            void operator()(Camera* p) const
            {
                GenApi::Engine::MarkPagesReleased(p, sizeof(Camera));
                // The pointer is captured by value because the work can run after this deleter has
                // returned. The destructor comes before the release of the pages, since it still
                // uses them.
                GenApi::Engine::ReclaimLater([p] {
                    p->~Camera();
                    GenApi::Engine::ReleasePages(p, sizeof(Camera));
                });
            }
        };
        void* mem = GenApi::Engine::AllocatePages(sizeof(Camera), true);
        Camera* made;
        try
        {
            made = new (mem) Camera;
        }
        catch (...)
        {
            // Nothing owns the pages until the shared_ptr exists. When the constructor throws
            // there is no camera to destroy, so only the memory is given back.
            GenApi::Engine::ReleasePages(mem, sizeof(Camera));
            throw;
        }
        std::shared_ptr<Camera> cam(made, Deleter());
        ICameraBase::CameraBaseData& d = *static_cast<ICameraBase&>(*cam).m_pCameraBaseData;
        d.device = std::make_shared<sim::Device>(config);
        d.self = cam;
        d.iface = iface;
        return cam;
    }

    // Gives one shared camera that is already detached, for references whose own camera has ended.
    // It is built on the first call, and the language makes that initialization happen once even
    // with several threads.
    Camera* RetiredCamera()
    {
        static Camera* cam = [] {
            // a camera as it is once removed: its device gone, its maps ended
            sim::CameraConfig config;
            config.model = "CV-SIM-M13";
            std::shared_ptr<Camera> c = CameraAccess::Create(config, nullptr);
            sim::Device& dev = *CameraAccess::Data(*c).device;
            // The records are bound while the maps are still in use; only then is the device
            // marked as gone, its stream stopped and its maps retired.
            TransportLayerBinding::Bind(c->TLDevice, dev.TLDeviceNodeMap());
            TransportLayerBinding::Bind(c->TLStream, dev.TLStreamNodeMap());
            // From here on, camera methods that go through Dev throw CORVANTIS_ERR_INVALID_HANDLE
            // for this camera.
            dev.valid->store(false);
            dev.stream->Stop();
            dev.RetireNodeMaps();
            return new std::shared_ptr<Camera>(c); // never destroyed: stale references may be used at exit
        }()->get();
        return cam;
    }

    CameraBase::CameraBase(void)
    {
        m_pCameraBaseData = new CameraBaseData;
        // Comes after the allocation because the registry is given both the data pointer and the
        // lock inside it.
        sim::TrackRegistry(m_pCameraBaseData, &ForgetCameraHandler, m_pCameraBaseData->handlerLock);
    }

    CameraBase::~CameraBase(void)
    {
        // Has to precede the delete: the registry still knows the data pointer and its lock, and
        // the callback would otherwise work on freed memory.
        sim::UntrackRegistry(m_pCameraBaseData);
        delete m_pCameraBaseData;
        m_pCameraBaseData = 0;
    }

    // May be called again: OnInit is skipped on an initialized camera.
    void CameraBase::Init()
    {
        sim::Device& dev = Dev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        dev.CameraNodeMap(); // reads the description and builds the node map
        if (!dev.initialized)
            dev.OnInit();
        // Set last, so that an exception from the node map or OnInit leaves a camera that was not
        // initialized in that state, and the next Init tries again.
        dev.initialized = true;
        sim::LogIf(LOG_LEVEL_INFO, [&] { return dev.Name() + ": initialised"; });
    }

    // Does nothing on a camera that is not initialized, and refuses while images are being
    // acquired or handlers are registered. Both tests come before any change, so a refused call
    // leaves the camera as it was.
    void CameraBase::DeInit()
    {
        sim::Device& dev = Dev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        if (!dev.initialized)
            return;
        if (dev.stream->Running())
            CORV_THROW(CORVANTIS_ERR_RESOURCE_IN_USE, "The camera is still acquiring: call EndAcquisition() first.");
        {
            // Taken inside the device lock. Code that needs both must keep this order, or two
            // threads can block each other.
            std::lock_guard<std::mutex> hg(m_pCameraBaseData->handlerLock);
            if (!m_pCameraBaseData->handlers.empty())
                CORV_THROW(CORVANTIS_ERR_RESOURCE_IN_USE,
                    "Event handlers are still registered on the camera: unregister them before DeInit().");
        }
        // Cleared before the map is released, so that InitDev already turns away callers asking
        // for the map.
        dev.initialized = false;
        dev.ReleaseCameraNodeMap();
        sim::LogIf(LOG_LEVEL_INFO, [&] { return dev.Name() + ": de-initialised"; });
    }

    // Throws for a removed camera instead of returning false; IsValid is the query that answers
    // without an exception.
    bool CameraBase::IsInitialized()
    {
        return Dev(*this).initialized;
    }

    bool CameraBase::IsValid()
    {
        return m_pCameraBaseData->device->valid->load();
    }

    GenApi::INodeMap& CameraBase::GetNodeMap() const
    {
        return InitDev(*this).CameraNodeMap();
    }

    // Needs no Init, unlike GetNodeMap: the transport-layer maps of device and stream are
    // available on any attached camera.
    GenApi::INodeMap& CameraBase::GetTLDeviceNodeMap() const
    {
        return Dev(*this).TLDeviceNodeMap();
    }

    GenApi::INodeMap& CameraBase::GetTLStreamNodeMap() const
    {
        return Dev(*this).TLStreamNodeMap();
    }

    // Depends on attachment alone, so it reports RW even before Init.
    GenApi::EAccessMode CameraBase::GetAccessMode() const
    {
        return m_pCameraBaseData->device->valid->load() ? GenApi::RW : GenApi::NA;
    }

    void CameraBase::ReadPort(uint64_t iAddress, void* pBuffer, size_t iSize)
    {
        InitDev(*this).Read(iAddress, pBuffer, iSize);
    }

    void CameraBase::WritePort(uint64_t iAddress, const void* pBuffer, size_t iSize)
    {
        InitDev(*this).Write(iAddress, pBuffer, iSize);
    }

    // Collects the buffers first, then locks the parameters and starts the stream. A failure while
    // collecting therefore has nothing to undo but local memory.
    void CameraBase::BeginAcquisition()
    {
        sim::Device& dev = InitDev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        if (!dev.valid->load()) // removed while this call waited for the camera
            CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, "The camera is no longer attached.");
        if (dev.stream->Running())
            CORV_THROW(CORVANTIS_ERR_BUSY, "Acquisition has already been started.");
        // Read once under the lock, so the buffer sizes, the stream and the log all use the same
        // image format.
        const sim::StreamSettings settings = dev.CurrentSettings();
        const uint64_t payload = settings.payload;
        // Also keeps the divisions by payload below from dividing by zero.
        if (payload == 0)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image format gives no payload.");
        CameraBaseData& d = *m_pCameraBaseData;
        std::vector<sim::StreamState::Buffer> buffers;
        // The ownership decides first. For user memory one contiguous block is preferred to a list
        // of buffers, though the two SetUserBuffers forms leave at most one of them set.
        if (d.ownership == BUFFER_OWNERSHIP_SYSTEM)
        {
            const uint64_t count = dev.StreamBufferCount();
            // Dividing the limit avoids a product that could overflow. With a payload of 1310720
            // bytes the limit is 1638 buffers: 1638 take 2146959360 bytes and pass, 1639 would
            // exceed 2147483648 and are refused.
            if (count > (1ull << 31) / payload)
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "The stream's buffers would take more than 2 GiB.");
            try
            {
                for (uint64_t i = 0; i < count; ++i)
                {
                    sim::StreamState::Buffer b;
                    // The memory comes from new[], so the array deleter is given explicitly.
                    std::shared_ptr<uint8_t> mem(new uint8_t[payload], std::default_delete<uint8_t[]>());
                    b.data = mem.get();
                    b.size = payload;
                    // Shares ownership of the bytes that data points to. The two user branches
                    // leave this member unset, as that memory stays the user's to keep and free.
                    b.memory = mem;
                    buffers.push_back(b);
                }
            }
            catch (const std::bad_alloc&)
            {
                // The buffers made so far are freed as the vector unwinds; the caller sees the
                // SDK's own exception type.
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Not enough memory for the stream's buffers.");
            }
        }
        else if (d.userBlock)
        {
            // Whole images only: a block of 10000000 bytes with a payload of 1310720 gives 7
            // buffers, and the last 824960 bytes stay unused.
            const uint64_t n = d.userBlockSize / payload;
            if (n == 0)
                CORV_THROW(CORVANTIS_ERR_BUFFER_TOO_SMALL, "The user buffer memory is smaller than one image.");
            for (uint64_t i = 0; i < n; ++i)
            {
                sim::StreamState::Buffer b;
                b.data = static_cast<uint8_t*>(d.userBlock) + i * payload;
                b.size = payload;
                buffers.push_back(b);
            }
        }
        else if (!d.userBuffers.empty())
        {
            if (d.userBufferSize < payload)
                CORV_THROW(CORVANTIS_ERR_BUFFER_TOO_SMALL, "The user buffers are smaller than one image.");
            for (void* p : d.userBuffers)
            {
                sim::StreamState::Buffer b;
                b.data = static_cast<uint8_t*>(p);
                // The full size given by the user, which may be larger than the payload.
                b.size = d.userBufferSize;
                buffers.push_back(b);
            }
        }
        else
        {
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "Buffer ownership is the user's, but no user buffers are set.");
        }
        dev.LockParameters(true);
        try
        {
            // Needs the count before the next statements, because Start is given the vector by
            // move.
            dev.StreamStarted(buffers.size());
            dev.AcquisitionBegins();
            dev.stream->Start(std::move(buffers), settings, &dev);
        }
        catch (...)
        {
            // Without this a failed start would leave the parameters locked, and EndAcquisition
            // could not release them because it throws when the stream is not running.
            dev.LockParameters(false);
            throw;
        }
        sim::LogIf(LOG_LEVEL_INFO, [&] {
            return dev.Name() + ": acquisition started (" + std::to_string(settings.width) + " x " +
                   std::to_string(settings.height) + ", payload " + std::to_string(payload) + " bytes)";
        });
    }

    // Works in two steps: Halt under the device lock, then Finish without it, linked by the halted
    // value. It uses Dev and so throws for a removed camera.
    void CameraBase::EndAcquisition()
    {
        sim::Device& dev = Dev(*this);
        std::shared_ptr<sim::StreamState> stream;
        sim::StreamState::Halted halted;
        {
            std::lock_guard<std::recursive_mutex> g(dev.lock);
            if (!dev.stream->Running())
                CORV_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "Acquisition has not been started.");
            // The copy keeps the stream alive for the wait after the lock is released.
            stream = dev.stream;
            halted = stream->Halt();
            dev.LockParameters(false);
        }
        // The wait for the stream thread holds no camera lock: a handler it is still
        // calling may use the camera (and is told that acquisition has ended).  The wait
        // ends (Finish): an interrupted one leaves the acquisition ended all the same.
        const bool waited = stream->Finish(std::move(halted), true);
        sim::LogIf(LOG_LEVEL_INFO, [&] { return dev.Name() + ": acquisition ended"; });
        // Reports the interrupted wait only. The parameters are already unlocked, so the caller
        // need not end acquisition again.
        if (!waited)
            CORV_THROW(CORVANTIS_ERR_ABORT,
                "Acquisition has ended; the wait for the event handler's call on its way was interrupted.");
    }

    BufferOwnership CameraBase::GetBufferOwnership() const
    {
        Dev(*this);
        return m_pCameraBaseData->ownership;
    }

    // Changes the mode only: user buffers set earlier stay stored and are used again once the mode
    // returns to the user's.
    void CameraBase::SetBufferOwnership(const BufferOwnership mode)
    {
        sim::Device& dev = Dev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        // A cast can put other values into the enumeration, and BeginAcquisition would treat any
        // of them as user ownership.
        if (mode != BUFFER_OWNERSHIP_SYSTEM && mode != BUFFER_OWNERSHIP_USER)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Unknown buffer ownership.");
        if (dev.stream->Running())
            CORV_THROW(CORVANTIS_ERR_BUSY, "Buffer ownership cannot change while the camera acquires.");
        m_pCameraBaseData->ownership = mode;
    }

    // For a block the count follows the current payload, so it changes with the image format and
    // is 0 when the payload is 0.
    uint64_t CameraBase::GetUserBufferCount() const
    {
        const sim::Device& dev = Dev(*this);
        const CameraBaseData& d = *m_pCameraBaseData;
        if (d.userBlock)
        {
            uint64_t payload = dev.ComputePayloadSize();
            return payload ? d.userBlockSize / payload : 0;
        }
        return d.userBuffers.size();
    }

    uint64_t CameraBase::GetUserBufferSize() const
    {
        const sim::Device& dev = Dev(*this);
        const CameraBaseData& d = *m_pCameraBaseData;
        // A block has no buffer size of its own: the answer is the payload, or 0 if not even one
        // image fits.
        if (d.userBlock)
            return GetUserBufferCount() ? dev.ComputePayloadSize() : 0;
        return d.userBuffers.empty() ? 0 : d.userBufferSize;
    }

    uint64_t CameraBase::GetUserBufferTotalSize() const
    {
        Dev(*this);
        const CameraBaseData& d = *m_pCameraBaseData;
        // Includes a remainder too small for an image, so it can exceed count times size.
        if (d.userBlock)
            return d.userBlockSize;
        return d.userBuffers.size() * d.userBufferSize;
    }

    // Takes one contiguous block and drops any list of buffers. A total size of 0 clears both
    // forms, whatever the pointer. Only the address is kept, so the memory must stay valid while
    // the camera can use it.
    void CameraBase::SetUserBuffers(void* const pMemBuffers, uint64_t totalSize)
    {
        sim::Device& dev = Dev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        if (dev.stream->Running())
            CORV_THROW(CORVANTIS_ERR_BUSY, "User buffers cannot change while the camera acquires.");
        if (!pMemBuffers && totalSize)
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "The user buffer memory is null.");
        CameraBaseData& d = *m_pCameraBaseData;
        d.userBuffers.clear();
        d.userBufferSize = 0;
        d.userBlock = totalSize ? pMemBuffers : nullptr;
        d.userBlockSize = d.userBlock ? totalSize : 0;
    }

    // Copies the pointers, so the array itself may end after the call, but not the buffers it
    // names. A count of 0 clears the user buffers, even with a null list.
    void CameraBase::SetUserBuffers(void** const ppMemBuffers, const uint64_t bufferCount, const uint64_t bufferSize)
    {
        sim::Device& dev = Dev(*this);
        std::lock_guard<std::recursive_mutex> g(dev.lock);
        if (dev.stream->Running())
            CORV_THROW(CORVANTIS_ERR_BUSY, "User buffers cannot change while the camera acquires.");
        if (bufferCount && (!ppMemBuffers || !bufferSize))
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "The user buffer list is null or its buffers are empty.");
        if (bufferCount > 4096)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Too many user buffers (at most 4096).");
        // Filled apart from the camera's data, so that a null entry halfway through leaves the
        // previous buffers in force.
        std::vector<void*> list;
        for (uint64_t i = 0; i < bufferCount; ++i)
        {
            if (!ppMemBuffers[i])
                CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "A user buffer is null.");
            list.push_back(ppMemBuffers[i]);
        }
        CameraBaseData& d = *m_pCameraBaseData;
        d.userBlock = nullptr;
        d.userBlockSize = 0;
        d.userBuffers.swap(list);
        d.userBufferSize = bufferCount ? bufferSize : 0;
    }

    ImagePtr CameraBase::GetNextImage(uint64_t grabTimeout, uint64_t streamID)
    {
        sim::Device& dev = InitDev(*this);
        if (streamID != 0)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The camera has one stream (ID 0).");
        // Holds the stream for the length of the wait. The device lock is not taken, so another
        // thread can end acquisition meanwhile.
        std::shared_ptr<sim::StreamState> s = dev.stream;
        return s->Next(grabTimeout);
    }

    GenICam::gcstring CameraBase::GetUniqueID()
    {
        return GenICam::gcstring(Dev(*this).config.serial.c_str());
    }

    bool CameraBase::IsStreaming() const
    {
        return Dev(*this).stream->Running();
    }

    GenICam::gcstring CameraBase::GetGuiXml() const
    {
        // Called for its check alone; the returned text does not depend on the device.
        InitDev(*this);
        return GenICam::gcstring(Sim::CameraDescription().c_str());
    }

    void CameraBase::RegisterEventHandler(EventHandler& evtHandlerToRegister)
    {
        RegisterEventHandler(evtHandlerToRegister, GenICam::gcstring(""));
    }

    // The same handler may be registered under several names, each a separate entry; only a
    // repeated pair of handler and name is refused.
    void CameraBase::RegisterEventHandler(EventHandler& evtHandlerToRegister, const GenICam::gcstring& eventName)
    {
        Dev(*this);
        // A camera sends image and device events.  Arrival and removal are events of
        // the system and its interfaces, log messages the system's: a handler only for
        // those would be accepted here and never called.
        EventHandler* h = &evtHandlerToRegister;
        // Rejects a handler only if it lacks both camera interfaces. One that implements image and
        // arrival events passes, and its arrival part is simply not served by the camera.
        if (!dynamic_cast<IImageEventHandler*>(h) && !dynamic_cast<IDeviceEventHandler*>(h))
        {
            if (dynamic_cast<IDeviceArrivalEventHandler*>(h) || dynamic_cast<IDeviceRemovalEventHandler*>(h))
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                    "A camera calls image and device event handlers only: register device arrival and removal "
                    "handlers with the system (RegisterEventHandler) or an interface (RegisterEventHandler), "
                    "interface event handlers with the system (RegisterInterfaceEventHandler).");
            if (dynamic_cast<ILoggingEventHandler*>(h))
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                    "A camera calls image and device event handlers only: register logging event handlers with "
                    "the system (RegisterLoggingEventHandler).");
        }
        // Guards against a null c_str(), from which a std::string must not be built.
        std::string name(eventName.c_str() ? eventName.c_str() : "");
        std::lock_guard<std::mutex> g(m_pCameraBaseData->handlerLock);
        for (auto& e : m_pCameraBaseData->handlers)
            if (e.first == &evtHandlerToRegister && e.second == name)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The event handler is already registered.");
        // Stores the address, not a copy, so the handler object has to stay alive while it is
        // registered.
        m_pCameraBaseData->handlers.emplace_back(&evtHandlerToRegister, name);
    }

    // Removes the handler under all its names at once. It makes no attachment check, so handlers
    // can still be taken off a removed camera.
    void CameraBase::UnregisterEventHandler(EventHandler& evtHandlerToUnregister)
    {
        std::lock_guard<std::mutex> g(m_pCameraBaseData->handlerLock);
        auto& hs = m_pCameraBaseData->handlers;
        auto end = std::remove_if(hs.begin(), hs.end(),
            [&](const std::pair<EventHandler*, std::string>& e) { return e.first == &evtHandlerToUnregister; });
        // remove_if returns the end when nothing matched, and the list is then unchanged.
        if (end == hs.end())
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The event handler is not registered on this camera.");
        hs.erase(end, hs.end());
    }

    // Skips the attachment check, so images still held after a removal can be counted.
    unsigned int CameraBase::GetNumImagesInUse()
    {
        return m_pCameraBaseData->device->stream->imagesInUse.load();
    }

    unsigned int CameraBase::GetNumDataStreams()
    {
        Dev(*this);
        // Agrees with GetNextImage, which accepts stream ID 0 only.
        return 1;
    }

    unsigned int CameraBase::DiscoverMaxPacketSize()
    {
        sim::Device& dev = InitDev(*this);
        if (dev.config.transport != sim::TL_GEV)
            CORV_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "Packet sizes exist only for GigE Vision cameras.");
        // A fixed value for the simulated link; no packets are sent to find it.
        return 9000;
    }

    // Needs an attached GigE Vision camera but no Init, so an address can be corrected before the
    // camera is opened.
    void CameraBase::ForceIP()
    {
        sim::Device& dev = Dev(*this);
        if (dev.config.transport != sim::TL_GEV)
            CORV_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "ForceIP applies only to GigE Vision cameras.");
        const uint32_t ip = dev.IPAddress();
        // into the interface's link-local subnet, keeping the host part
        dev.ForceAddress((169u << 24) | (254u << 16) | (ip & 0xFFFF), sim::kLinkLocalMask, 0);
    }

    // Camera's own constructors, destructor and Init: CameraFeatures.cpp
} // namespace Corvantis
