//=============================================================================
// The system singleton and the simulated interfaces.
//=============================================================================
#include <algorithm>

#include "CorvantisVersion.h"
#include "device/SimDevices.h"
#include "device/Stream.h"
#include "events/Events.h"
#include "device/TLFeatures.h"
#include "genapi/Engine.h"
#include "imaging/Imaging.h"
#include "sim/Descriptions.h"

namespace Corvantis
{
    // Keeps the one running system, with an interface per transport kind, their cameras and the
    // handler lists that event delivery reads. GetInstance builds it under g_systemLock; Running
    // and CurrentSystem lend shared ownership, so it outlives the call that uses it. Each
    // interface has two camera lists: attached is what is plugged in, reported is what the last
    // Refresh published to the application. Release turns everything invalid under the lock, and
    // EndReleased stops streams and retires node maps after the lock is given back. Writes to the
    // transport-layer registers reach the same operations through hooks.
    struct System::SystemData
    {
        // A shared flag instead of a plain member: GetInstance hands it to the SystemPtr beside
        // the object, and Release turns it false for all holders at once.
        std::shared_ptr<std::atomic<bool>> valid = std::make_shared<std::atomic<bool>>(true);
        // Filled in Transport order by the constructor, so interfaces[config.transport] finds the
        // right one. A running system never changes this vector, which is why the loops over it
        // take no lock.
        std::vector<std::shared_ptr<sim::SimInterface>> interfaces;
        // Guards the three handler lists and logLevel; the interfaces and their camera lists have
        // locks of their own.
        std::mutex lock;
        CorvantisLogLevel logLevel = LOG_LEVEL_ERROR;
        std::vector<EventHandler*> eventHandlers;
        std::vector<EventHandler*> interfaceHandlers;
        std::vector<LoggingEventHandler*> loggingHandlers;
        // the transport layer's system module
        std::unique_ptr<sim::RegisterSpace> tlRegs;
        // Held while tlMap is made in GetTLNodeMap or retired in EndReleased, so that two callers
        // cannot both make a map.
        std::mutex mapLock;
        GenApi::Engine::NodeMapImpl* tlMap = nullptr;
        // the cameras of a released system whose streams and maps are still to be ended
        std::vector<std::shared_ptr<Camera>> ending;
    };

    namespace
    {
        namespace SysReg = Sim::SystemRegisters;
        namespace IfReg = Sim::InterfaceRegisters;

        // Whether an access of length bytes at address overlaps the 8-byte register at slot. With
        // slot 0x100, 4 bytes at 0x104 hit (0x104 < 0x108 and 0x108 > 0x100), while an access
        // starting at 0x108 does not. Testing the overlap and not equality catches partial
        // accesses and those that span several registers.
        bool Hit(uint64_t address, uint64_t length, uint64_t slot)
        {
            return address < slot + 8 && address + length > slot;
        }

        /**
         * A T made in pages of its own (place(memory) makes it there), owned by the result.
         * Handles lend it out: a proxy that outlives it meets a released address, and a
         * thread that checked its address (and is pinned since) may still be inside one of
         * its calls when its last owner goes. So its end marks the pages released at once,
         * and the object is destroyed, and its pages go back, after those threads moved on.
         */
        template <class T, class F> std::shared_ptr<T> MakeLent(F place)
        {
            void* mem = GenApi::Engine::AllocatePages(sizeof(T), true);
            T* p;
            try
            {
                // The pointer that place returns also serves as the page address in the deleter
                // below, so place must build the object at the very start of mem.
                p = place(mem);
            }
            catch (...)
            {
                // The constructor threw, so there is no object to destroy and no owner yet: only
                // the pages go back.
                GenApi::Engine::ReleasePages(mem, sizeof(T));
                throw;
            }
            return std::shared_ptr<T>(p, [](T* ended) {
                GenApi::Engine::MarkPagesReleased(ended, sizeof(T));
                GenApi::Engine::ReclaimLater([ended] {
                    // An explicit destructor call, because placement new has no matching delete
                    // here; the pages may go back only after it has run.
                    ended->~T();
                    GenApi::Engine::ReleasePages(ended, sizeof(T));
                });
            });
        }

        // never destroyed: the system may still run while the process exits
        std::mutex& g_systemLock = *new std::mutex;
        // The owning reference to the singleton, read and replaced only with g_systemLock held. It
        // is null before the first GetInstance and again after a release.
        std::shared_ptr<System>& g_system = *new std::shared_ptr<System>;
        // Registers the lock during static initialisation; the comma expression only gives the
        // constant a value, so that the call can run as an initialiser.
        [[maybe_unused]] const bool g_systemForkTracked =
            (GenApi::Engine::TrackMutexForFork(g_systemLock, GenApi::Engine::kForkLeaf), true);

        // the least urgent priority a logging handler takes now (-2: nobody listens);
        // the device layer asks it before it formats a message
        std::atomic<int> g_logThreshold{-2};

        /** Recomputes g_logThreshold; the system's lock is held. */
        void UpdateLogThreshold(const System::SystemData& d)
        {
            if (!d.valid->load())
                return; // a released system's handlers no longer count
            // LogWanted lets a priority p pass when p <= this value, so lower numbers are the more
            // urgent ones. At level 3 with one handler, 3 passes and 4 does not; without handlers
            // the level has no effect.
            g_logThreshold = d.loggingHandlers.empty() ? -2 : (int)d.logLevel;
        }

        // Adds a handler, compared by address, at the end of the list. The caller holds the lock
        // of that list; a duplicate throws and leaves the list as it was, so no handler is called
        // twice for one event.
        template <class T> void AddUnique(std::vector<T*>& v, T* h, const char* what)
        {
            if (std::find(v.begin(), v.end(), h) != v.end())
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, what);
            v.push_back(h);
        }

        // Takes a handler off its list and keeps the order of the others. The caller holds the
        // list's lock. An unknown handler throws, so unregistering the same one twice is an error.
        template <class T> void RemoveOne(std::vector<T*>& v, T* h, const char* what)
        {
            auto it = std::find(v.begin(), v.end(), h);
            if (it == v.end())
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, what);
            v.erase(it);
        }

        // The callback that System's constructor gives to TrackRegistry; owner is the SystemData
        // passed there. It takes the handler out of all three lists and, unlike the Unregister
        // methods, accepts one that is in none of them.
        void ForgetSystemHandler(void* owner, EventHandler* h)
        {
            System::SystemData* d = static_cast<System::SystemData*>(owner);
            std::lock_guard<std::mutex> g(d->lock);
            d->eventHandlers.erase(std::remove(d->eventHandlers.begin(), d->eventHandlers.end(), h), d->eventHandlers.end());
            d->interfaceHandlers.erase(
                std::remove(d->interfaceHandlers.begin(), d->interfaceHandlers.end(), h), d->interfaceHandlers.end());
            // Compared as EventHandler pointers: the base part of a LoggingEventHandler may lie at
            // another address than the object itself, so h cannot be matched by its raw address.
            d->loggingHandlers.erase(std::remove_if(d->loggingHandlers.begin(), d->loggingHandlers.end(),
                                         [h](LoggingEventHandler* l) { return static_cast<EventHandler*>(l) == h; }),
                d->loggingHandlers.end());
            // If the last logging handler just went, this puts the threshold back to -2 and
            // messages are no longer formatted.
            UpdateLogThreshold(*d);
        }

        // The counterpart of ForgetSystemHandler for one interface: owner is the SimInterface that
        // registered it, and a handler that is not in the list is no error.
        void ForgetInterfaceHandler(void* owner, EventHandler* h)
        {
            sim::SimInterface* i = static_cast<sim::SimInterface*>(owner);
            std::lock_guard<std::mutex> g(i->lock);
            i->handlers.erase(std::remove(i->handlers.begin(), i->handlers.end(), h), i->handlers.end());
        }

        // True while a handle made by MakeCameraPtr is left. Those handles share the root that
        // handleRoot watches, so the references held by the interfaces' own lists do not count.
        // rootLock keeps the test apart from a root being made at that moment.
        bool CameraHeld(const std::shared_ptr<Camera>& c)
        {
            ICameraBase::CameraBaseData& d = CameraAccess::Data(*c);
            std::lock_guard<std::mutex> g(d.rootLock);
            return !d.handleRoot.expired();
        }

        /**
         * Ends a camera that leaves the system (removal, release): invalid from now
         * on, its stream stopped and its node maps retired.  The caller holds no
         * lock of the system or an interface: the wait for the stream thread is a
         * wait for the handler call it may be in, and that call may ask for the
         * camera lists (which take those locks).
         */
        void EndCamera(sim::Device& dev)
        {
            // Declared outside the locked block because it carries the stream's threads from Halt,
            // which needs the camera's lock, to Finish, which must run without it.
            sim::StreamState::Halted halted;
            {
                // under the camera's lock: an acquisition being started ends first,
                // and none starts after it
                std::lock_guard<std::recursive_mutex> g(dev.lock);
                dev.valid->store(false);
                halted = dev.stream->Halt();
            }
            // Waits with dev.lock given back: the handler call being waited for may itself want
            // that lock, and both sides would then stall.
            dev.stream->Finish(std::move(halted));
            dev.RetireNodeMaps();
        }

        // Checks that self is the running system and returns a reference that keeps it alive;
        // callers that need only the check drop the result. The addresses are compared, so once
        // system A is released and B was made, a call on A throws although a system is running. It
        // takes g_systemLock, so it must not be called with that lock held.
        std::shared_ptr<System> Running(const System* self)
        {
            std::lock_guard<std::mutex> g(g_systemLock);
            if (!g_system || g_system.get() != self)
                CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, "The system instance has been released.");
            return g_system;
        }
    }

namespace sim
{
    bool LogWanted(int priority)
    {
        // A relaxed load is enough, since the value guards no other data. A stale one costs at
        // most a message formatted in vain or skipped around a change, and EnterSystemHandlers
        // compares the priority with the level again under the lock.
        return priority <= g_logThreshold.load(std::memory_order_relaxed);
    }

    void LogMessage(int priority, const std::string& message)
    {
        events::Log(priority, "Corvantis.Camera", message);
    }

    // Makes a handle whose ownership can be told from the library's own. All handles of a camera
    // share one root, a second shared_ptr to the same object with its own count, so the root
    // expires with the last handle even though the interface still owns the camera. CameraHeld
    // relies on this.
    CameraPtr MakeCameraPtr(const std::shared_ptr<Camera>& cam)
    {
        ICameraBase::CameraBaseData& d = CameraAccess::Data(*cam);
        std::shared_ptr<Camera> root;
        {
            std::lock_guard<std::mutex> g(d.rootLock);
            root = d.handleRoot.lock();
            if (!root)
            {
                // The deleter frees no camera, it only lets go of keep, the real reference. The
                // explicit reset matters: the weak handleRoot inside the camera keeps this control
                // block and its deleter in existence, so a keep that stayed set would own the
                // camera that holds the block, and neither would ever end.
                root = std::shared_ptr<Camera>(cam.get(), [keep = cam](Camera*) mutable { keep.reset(); });
                // Stored before rootLock is given back, so that a second caller finds this root
                // and does not make another, which CameraHeld could not see.
                d.handleRoot = root;
            }
        }
        CameraPtr p;
        p.Reset(root, d.device->valid);
        return p;
    }

    // Built like MakeCameraPtr, with a root shared by all handles of the interface;
    // System::IsInUse asks whether that root has expired.
    InterfacePtr MakeInterfacePtr(const std::shared_ptr<SimInterface>& iface)
    {
        std::shared_ptr<SimInterface> root;
        {
            std::lock_guard<std::mutex> g(iface->rootLock);
            root = iface->handleRoot.lock();
            if (!root)
            {
                root = std::shared_ptr<SimInterface>(iface.get(), [keep = iface](SimInterface*) mutable { keep.reset(); });
                iface->handleRoot = root;
            }
        }
        InterfacePtr p;
        p.Reset(std::static_pointer_cast<IInterface>(root), iface->valid);
        return p;
    }

    // Returns null when no system runs. The caller must keep the returned pointer while it uses
    // Data(), since another thread may release the system meanwhile.
    std::shared_ptr<System> CurrentSystem()
    {
        std::lock_guard<std::mutex> g(g_systemLock);
        return g_system;
    }

    SimInterface::SimInterface(Transport t, unsigned i)
        : transport(t), index(i), valid(std::make_shared<std::atomic<bool>>(true)),
          m_tlRegs(new RegisterSpace(InterfaceLayout()))
    {
        // Names this object as owner with the lock that guards handlers; ForgetInterfaceHandler
        // casts the owner back to SimInterface, so the two must stay in step.
        TrackRegistry(this, &ForgetInterfaceHandler, lock);
        GenApi::Engine::TrackMutexForFork(m_mapLock, GenApi::Engine::kForkCameraMaps);
        RegisterSpace& r = *m_tlRegs;
        r.SetString(IfReg::InterfaceID, IfReg::InterfaceID_Length, ID());
        r.SetString(IfReg::InterfaceDisplayName, IfReg::InterfaceDisplayName_Length, DisplayName());
        r.SetInt(IfReg::InterfaceType, TransportType(t));
        if (t == TL_GEV)
        {
            // the host adapter on the simulated link-local subnet
            r.SetInt(IfReg::GevInterfaceMACAddress, (int64_t)InterfaceMAC(i));
            r.SetInt(IfReg::GevInterfaceSubnetIPAddress, (int64_t)InterfaceAddress(i));
            r.SetInt(IfReg::GevInterfaceSubnetMask, (int64_t)kLinkLocalMask);
            r.SetInt(IfReg::GevInterfaceGateway, 0);
        }
        // The first hook brings computed registers up to date, the second acts on what was
        // written. Both capture this, which holds because the interface owns m_tlRegs.
        r.SetHooks(
            [this](uint64_t address, uint64_t length) {
                // Counted anew each time, because the number can fall without a Refresh: a
                // detached camera stays in reported but turns invalid, and Reported leaves it out.
                if (Hit(address, length, IfReg::DeviceCount))
                    m_tlRegs->SetInt(IfReg::DeviceCount, (int64_t)Reported().size());
                // the selected device's entries show the list as it is now
                if (Hit(address, length, IfReg::DeviceID) || Hit(address, length, IfReg::DeviceVendorName) ||
                    Hit(address, length, IfReg::DeviceModelName) || Hit(address, length, IfReg::DeviceSerialNumber) ||
                    Hit(address, length, IfReg::DeviceAccessStatus) || Hit(address, length, IfReg::GevDeviceIPAddress))
                    ShowDevice();
            },
            [this](uint64_t address, uint64_t length) { OnTLWrite(address, length); });
        ShowDevice();
        m_tlMap = MakeNodeMap("TLInterface", Sim::InterfaceDescription(), r);
        TransportLayerBinding::Bind(TLInterface, AsNodeMap(m_tlMap));
    }

    SimInterface::~SimInterface()
    {
        // The lock and the handler list leave their trackers before the members end, so that
        // neither a fork nor ForgetInterfaceHandler meets a dead interface. The node map is
        // retired while the registers it was made over still exist.
        GenApi::Engine::UntrackForFork(&m_mapLock, GenApi::Engine::kForkCameraMaps);
        UntrackRegistry(this);
        RetireNodeMap();
    }

    uint64_t InterfaceMAC(unsigned index)
    {
        // The low sixteen bits of the constant are zero and take the index: index 2 gives
        // 0x02434FFF0002. Addresses stay distinct as long as the index fits in those bits.
        return 0x02434FFF0000ull | index; // locally administered
    }

    uint32_t InterfaceAddress(unsigned index)
    {
        // The added 1 keeps index 0 off the subnet's own address: 0 gives 0xA9FE0001, the value
        // with the first octet in the top byte.
        return (169u << 24) | (254u << 16) | (index + 1); // 169.254.0.<index + 1>
    }

    std::string SimInterface::ID() const
    {
        // Indexed by Transport, so the entries must follow the order of that enum; a value at or
        // above TL_COUNT gets the plain name instead of reading past the table.
        static const char* const ids[] = {"SIM_GEV", "SIM_U3V", "SIM_CXP", "SIM_CL"};
        return transport < TL_COUNT ? ids[transport] : "SIM";
    }

    std::string SimInterface::DisplayName() const
    {
        return std::string("Simulated ") + TransportName(transport) + " interface";
    }

    void SimInterface::RetireNodeMap()
    {
        std::lock_guard<std::mutex> g(m_mapLock);
        // The sim:: is needed, as the member of the same name hides the namespace function here.
        // For a released system this runs in EndReleased and again in the destructor.
        sim::RetireNodeMap(m_tlMap);
    }

    // Carries out the commands among the registers after a write. A command runs when the write
    // touched its register and left it non-zero, and the register is set back to 0 so that it can
    // be given again. One write may cover several registers, so each test stands alone and not in
    // an else chain.
    void SimInterface::OnTLWrite(uint64_t address, uint64_t length)
    {
        RegisterSpace& r = *m_tlRegs;
        if (Hit(address, length, IfReg::DeviceUpdateList) && r.GetInt(IfReg::DeviceUpdateList) != 0)
        {
            r.SetInt(IfReg::DeviceUpdateList, 0);
            Refresh();
            // Count and shown device follow the Refresh, because both are derived from the
            // reported list it has just replaced.
            r.SetInt(IfReg::DeviceCount, (int64_t)Reported().size());
            ShowDevice();
        }
        if (Hit(address, length, IfReg::DeviceSelector))
            ShowDevice();
        // the selected device gets a new address: the given one, or one of the link-local subnet
        const bool force = Hit(address, length, IfReg::GevDeviceForceIP) && r.GetInt(IfReg::GevDeviceForceIP) != 0;
        const bool autoForce = Hit(address, length, IfReg::GevDeviceAutoForceIP) && r.GetInt(IfReg::GevDeviceAutoForceIP) != 0;
        if (force || autoForce)
        {
            r.SetInt(IfReg::GevDeviceForceIP, 0);
            r.SetInt(IfReg::GevDeviceAutoForceIP, 0);
            const int64_t i = r.GetInt(IfReg::DeviceSelector);
            const std::vector<std::shared_ptr<Camera>> cams = Reported();
            // The selector indexes the list from Reported, the same one ShowDevice displays, so
            // the address goes to the device the caller sees. An index outside it changes nothing,
            // though the command still reads as done.
            if (i >= 0 && (size_t)i < cams.size())
            {
                Device& dev = *CameraAccess::Data(*cams[(size_t)i]).device;
                if (force)
                    dev.ForceAddress((uint32_t)r.GetInt(IfReg::GevDeviceForceIPAddress),
                        (uint32_t)r.GetInt(IfReg::GevDeviceForceSubnetMask), (uint32_t)r.GetInt(IfReg::GevDeviceForceGateway));
                else
                    dev.ForceAddress((169u << 24) | (254u << 16) | (dev.IPAddress() & 0xFFFF), kLinkLocalMask, 0);
            }
            ShowDevice();
        }
        if (Hit(address, length, IfReg::ActionCommand) && r.GetInt(IfReg::ActionCommand) != 0)
        {
            r.SetInt(IfReg::ActionCommand, 0);
            // Copies the list so that the triggers run without the interface's lock. It takes
            // attached, not reported, so a camera that the application has not listed yet is
            // reached as well.
            std::vector<std::shared_ptr<Camera>> cams;
            {
                std::lock_guard<std::mutex> g(lock);
                cams = attached;
            }
            ActionCommand(cams, (unsigned)r.GetInt(IfReg::GevActionDeviceKey), (unsigned)r.GetInt(IfReg::GevActionGroupKey),
                (unsigned)r.GetInt(IfReg::GevActionGroupMask), (unsigned long long)r.GetInt(IfReg::GevActionTime), nullptr,
                nullptr);
        }
    }

    // Writes the entries of the device chosen by DeviceSelector into the registers. The values
    // start empty and are written in every case, so a selector past the end, or a list that has
    // shrunk, shows blanks and not the previous device.
    void SimInterface::ShowDevice()
    {
        RegisterSpace& r = *m_tlRegs;
        const int64_t i = r.GetInt(IfReg::DeviceSelector);
        const std::vector<std::shared_ptr<Camera>> cams = Reported();
        std::string id, vendor, model;
        int64_t access = 0, ip = 0, mask = 0, gateway = 0, mac = 0;
        if (i >= 0 && (size_t)i < cams.size())
        {
            const Device& dev = *CameraAccess::Data(*cams[(size_t)i]).device;
            // The serial number stands for both DeviceID and DeviceSerialNumber below.
            id = dev.config.serial;
            vendor = "Corvantis";
            model = dev.config.model;
            access = 1; // ReadWrite
            // Only GigE Vision cameras have an address; for the other transports the network
            // entries stay 0.
            if (dev.config.transport == TL_GEV)
            {
                namespace Cam = Sim::CameraRegisters;
                ip = dev.IPAddress();
                mask = dev.Get(Cam::GevCurrentSubnetMask);
                gateway = dev.Get(Cam::GevCurrentDefaultGateway);
                mac = dev.Get(Cam::GevMACAddress);
            }
        }
        r.SetInt(IfReg::GevDeviceSubnetMask, mask);
        r.SetInt(IfReg::GevDeviceGateway, gateway);
        r.SetInt(IfReg::GevDeviceMACAddress, mac);
        r.SetString(IfReg::DeviceID, IfReg::DeviceID_Length, id);
        r.SetString(IfReg::DeviceVendorName, IfReg::DeviceVendorName_Length, vendor);
        r.SetString(IfReg::DeviceModelName, IfReg::DeviceModelName_Length, model);
        r.SetString(IfReg::DeviceSerialNumber, IfReg::DeviceSerialNumber_Length, id);
        r.SetInt(IfReg::DeviceAccessStatus, access);
        r.SetInt(IfReg::GevDeviceIPAddress, ip);
    }

    // Connects a new camera to its node maps and the event layer and puts it in attached. It is
    // not in reported yet, so the application's camera lists show it only after the next Refresh.
    void SimInterface::Attach(const std::shared_ptr<Camera>& cam)
    {
        // the camera's transport-layer records refer to its device and stream node maps
        Device& dev = *CameraAccess::Data(*cam).device;
        TransportLayerBinding::Bind(cam->TLDevice, dev.TLDeviceNodeMap());
        TransportLayerBinding::Bind(cam->TLStream, dev.TLStreamNodeMap());
        events::IndexStream(CameraAccess::Data(*cam).device->stream.get(), cam, &CameraAccess::Data(*cam));
        // Added last, and only this under the lock: whoever finds the camera through the list
        // finds it fully bound.
        std::lock_guard<std::mutex> g(lock);
        attached.push_back(cam);
    }

    // Unplugs the camera with this serial and ends it; false when there is none. The camera stays
    // in reported until the next Refresh, which then sees a change, but Reported already hides it
    // because EndCamera made it invalid.
    bool SimInterface::Detach(const std::string& serial)
    {
        std::shared_ptr<Camera> gone;
        {
            std::lock_guard<std::mutex> g(lock);
            for (auto it = attached.begin(); it != attached.end(); ++it)
                if (CameraAccess::Data(**it).device->config.serial == serial)
                {
                    // Copied before the erase, which may drop the list's reference and makes the
                    // iterator unusable; hence also the break.
                    gone = *it;
                    attached.erase(it);
                    break;
                }
        }
        if (!gone)
            return false;
        EndCamera(*CameraAccess::Data(*gone).device); // with the interface's lock given back
        return true;
    }

    bool SimInterface::Refresh() const
    {
        std::vector<std::shared_ptr<Camera>> before; // a camera that ends with it does so unlocked
        std::lock_guard<std::mutex> g(lock);
        // Compares the shared pointers in order, so a camera that was removed and attached again
        // under the same serial counts as a change.
        const bool changed = reported != attached;
        // Locals end in reverse order, so before, declared ahead of the guard, gives up the old
        // cameras after the unlock. Declared after the guard, it could run a camera's destructor
        // with the interface's lock held.
        before.swap(reported);
        reported = attached;
        return changed;
    }

    // Returns a copy, so callers walk the cameras without holding the lock, and drops those that
    // turned invalid since the last Refresh.
    std::vector<std::shared_ptr<Camera>> SimInterface::Reported() const
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<std::shared_ptr<Camera>> out;
        for (const auto& c : reported)
            if (CameraAccess::Data(*c).device->valid->load())
                out.push_back(c);
        return out;
    }

    static void CheckInterface(const SimInterface& i)
    {
        if (!i.valid->load())
            CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, "The interface is no longer valid.");
    }

    // Without an update this gives the list as last published, less the cameras that have ended
    // since: one attached after the last Refresh is missing from it.
    CameraList SimInterface::GetCameras(bool updateCameras) const
    {
        CheckInterface(*this);
        if (updateCameras)
            Refresh();
        CameraList list;
        FillCameraList(list, Reported());
        return list;
    }

    bool SimInterface::UpdateCameras()
    {
        CheckInterface(*this);
        return Refresh();
    }

    GenApi::INodeMap& SimInterface::GetTLNodeMap() const
    {
        CheckInterface(*this);
        std::lock_guard<std::mutex> g(m_mapLock);
        // Makes the map again after it was retired, over the same registers, so values written
        // earlier are still there. ShowDevice takes the interface's lock while m_mapLock is held;
        // code that holds the interface's lock must therefore not ask for m_mapLock.
        if (!m_tlMap)
        {
            const_cast<SimInterface*>(this)->ShowDevice();
            m_tlMap = MakeNodeMap("TLInterface", Sim::InterfaceDescription(), *m_tlRegs);
        }
        return AsNodeMap(m_tlMap);
    }

    void SimInterface::RegisterEventHandler(EventHandler& evtHandlerToRegister)
    {
        CheckInterface(*this);
        std::lock_guard<std::mutex> g(lock);
        AddUnique(handlers, &evtHandlerToRegister, "The event handler is already registered on this interface.");
    }

    void SimInterface::UnregisterEventHandler(EventHandler& evtHandlerToUnregister)
    {
        // No validity check here, unlike registering: a handler can still be taken off an
        // interface whose system has been released.
        std::lock_guard<std::mutex> g(lock);
        RemoveOne(handlers, &evtHandlerToUnregister, "The event handler is not registered on this interface.");
    }

    bool SimInterface::IsInUse() const
    {
        std::vector<std::shared_ptr<Camera>> cams;
        {
            std::lock_guard<std::mutex> g(lock);
            cams = attached;
            // The reported cameras are included because a detached one may be in that list alone
            // and still be held. Duplicates only repeat the test, and these copies do not count as
            // handles.
            cams.insert(cams.end(), reported.begin(), reported.end());
        }
        for (const auto& c : cams)
            if (CameraHeld(c))
                return true;
        return false;
    }

    void SimInterface::SendActionCommand(unsigned int deviceKey, unsigned int groupKey, unsigned int groupMask,
        unsigned long long actionTime, unsigned int* pResultSize, ActionCommandResult results[]) const
    {
        CheckInterface(*this);
        std::vector<std::shared_ptr<Camera>> cams;
        {
            std::lock_guard<std::mutex> g(lock);
            cams = attached;
        }
        ActionCommand(cams, deviceKey, groupKey, groupMask, actionTime, pResultSize, results);
    }

    bool SimInterface::IsValid()
    {
        return valid->load();
    }

    namespace
    {
        const int64_t kActionCount = 2;            // ActionSelector 0 .. 1
        const int64_t kTriggerSourceAction0 = 15;  // TriggerSource entry Action0
    }

    // Triggers and answers for the cameras the command addresses: valid, on GigE Vision, with the
    // same device key, and with at least one action whose group key is equal and whose mask shares
    // a bit with groupMask. The caller holds no interface lock and passes copies of the lists.
    void ActionCommand(const std::vector<std::shared_ptr<Camera>>& cams, unsigned deviceKey, unsigned groupKey,
        unsigned groupMask, unsigned long long actionTime, unsigned int* pResultSize, ActionCommandResult* results)
    {
        // One packet that every camera acts on at once: the command's time is taken once
        // and goes with the trigger to each camera addressed, however long the host takes
        // to reach the last of them.
        const auto at = std::chrono::steady_clock::now();
        // answers are stored from the first record on, never beyond the given count
        const unsigned capacity = (pResultSize && results) ? *pResultSize : 0;
        unsigned stored = 0;
        for (const auto& c : cams)
        {
            Device& dev = *CameraAccess::Data(*c).device;
            if (!dev.valid->load() || dev.config.transport != TL_GEV)
                continue; // action commands are a GigE Vision feature
            namespace Cam = Sim::CameraRegisters;
            if ((uint64_t)dev.Get(Cam::ActionDeviceKey) != deviceKey)
                continue;
            // the camera's actions (ActionSelector 0 and 1) whose group key and mask match
            bool addressed = false, action0 = false;
            // The masks need one common bit, not equality: a camera mask of 0x6 and a command mask
            // of 0x4 match, 0x6 and 0x1 do not.
            for (int64_t n = 0; n < kActionCount; ++n)
                if ((uint64_t)dev.ActionGroupKey(n) == groupKey && ((uint64_t)dev.ActionGroupMask(n) & groupMask) != 0)
                {
                    addressed = true;
                    action0 = action0 || n == 0;
                }
            if (!addressed)
                continue;
            // the simulated cameras have no synchronised clock: a scheduled action cannot be honoured
            ActionCommandStatus status = actionTime ? ACTION_COMMAND_STATUS_NO_REF_TIME : ACTION_COMMAND_STATUS_OK;
            // Only action 0 is tied to a trigger source here; a camera matched through action 1
            // alone is answered without being triggered.
            if (status == ACTION_COMMAND_STATUS_OK && action0)
                dev.TriggerFrom(kTriggerSourceAction0, at);
            // Limits the answers, not the command: with room for two records and three cameras
            // addressed, all three are handled, two are recorded and *pResultSize ends as 2.
            if (stored < capacity)
            {
                results[stored].DeviceAddress = dev.IPAddress();
                results[stored].Status = status;
                ++stored;
            }
        }
        // Written even when no camera matched, and 0 when the caller gave a count but no result
        // array.
        if (pResultSize)
            *pResultSize = stored;
    }

    std::shared_ptr<Camera> SystemControl::FindCamera(const std::string& serial)
    {
        for (const auto& c : AllCameras())
            if (CameraAccess::Data(*c).device->config.serial == serial)
                return c;
        return nullptr;
    }

    // Collects the attached cameras, with each interface's lock taken in turn, so the result is no
    // single snapshot across interfaces. It is empty when no system runs.
    std::vector<std::shared_ptr<Camera>> SystemControl::AllCameras()
    {
        std::vector<std::shared_ptr<Camera>> out;
        std::shared_ptr<System> s = CurrentSystem();
        if (!s)
            return out;
        for (const auto& i : s->Data().interfaces)
        {
            std::lock_guard<std::mutex> g(i->lock);
            out.insert(out.end(), i->attached.begin(), i->attached.end());
        }
        return out;
    }

    // Plugs in a camera while the system runs. Serial numbers are unique over all interfaces,
    // since FindCamera and Detach identify a camera by nothing else.
    void SystemControl::AddCamera(const CameraConfig& config)
    {
        std::shared_ptr<System> s = CurrentSystem();
        if (!s)
            CORV_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "No system instance is running.");
        if (FindCamera(config.serial))
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "A camera with that serial number is attached already.");
        auto& iface = s->Data().interfaces[config.transport];
        iface->Attach(CameraAccess::Create(config, iface.get()));
        // Announced after Attach, so a handler that looks for the new camera can find it.
        events::DeviceArrival(iface.get(), config.serial, true);
    }

    bool SystemControl::RemoveCamera(const std::string& serial)
    {
        std::shared_ptr<System> s = CurrentSystem();
        if (!s)
            return false;
        for (const auto& i : s->Data().interfaces)
            if (i->Detach(serial))
            {
                // Detach has returned, so the camera is off the list and its stream has been
                // halted before the removal is announced.
                events::DeviceArrival(i.get(), serial, false);
                return true;
            }
        return false;
    }

    // ---- event delivery: the system's handler lists (events/Events.h) ----------
    std::vector<events::Call> EnterSystemHandlers(SystemHandlers which, int priority, bool (*accept)(EventHandler*))
    {
        std::vector<events::Call> out;
        std::shared_ptr<System> s = CurrentSystem();
        if (!s)
            return out;
        System::SystemData& d = s->Data();
        std::lock_guard<std::mutex> g(d.lock);
        if (which == SYSTEM_LOGGING_HANDLERS)
        {
            // Higher numbers are less urgent: at level 4 a message of priority 5 reaches nobody.
            if (priority > (int)d.logLevel)
                return out;
            // The handlers are entered with d.lock held. Unregistering needs the same lock, so a
            // handler is either off the list before this loop or already entered when it is
            // removed.
            for (LoggingEventHandler* h : d.loggingHandlers)
                out.push_back(events::Enter(h));
            return out;
        }
        // A null accept takes every handler of the chosen list; otherwise it picks the ones that
        // want this event.
        for (EventHandler* h : which == SYSTEM_EVENT_HANDLERS ? d.eventHandlers : d.interfaceHandlers)
            if (!accept || accept(h))
                out.push_back(events::Enter(h));
        return out;
    }

    // The second half of a release, run by ReleaseInstance and ForceRelease after g_systemLock is
    // given back. The caller must hold a reference to the system throughout, because Release has
    // already dropped the singleton's.
    void EndReleased(System& system)
    {
        System::SystemData& d = system.Data();
        std::vector<std::shared_ptr<Camera>> cams;
        {
            std::lock_guard<std::mutex> g(d.lock);
            // Swapped out under the lock, so each entry is ended by one caller and the waits in
            // EndCamera hold no system lock. A camera that was both attached and reported is in
            // here twice, so EndCamera has to bear a second run on the same device.
            cams.swap(d.ending);
        }
        for (const auto& c : cams)
            EndCamera(*CameraAccess::Data(*c).device);
        for (const auto& i : d.interfaces)
            i->RetireNodeMap();
        std::lock_guard<std::mutex> mg(d.mapLock);
        sim::RetireNodeMap(d.tlMap);
    }

    void SystemControl::ForceRelease()
    {
        std::shared_ptr<System> ending; // the system may end with it, after the lock is given up
        {
            std::lock_guard<std::mutex> g(g_systemLock);
            // Without this copy, the reset of g_system inside Release could destroy the system
            // while its own member function is running under the lock.
            ending = g_system;
            if (g_system)
                g_system->Release(false);
        }
        if (ending)
            EndReleased(*ending);
    }

    // Counts the handlers registered at the named place; a name it does not know gives 0, as does
    // the absence of a system. The interface and camera counts are sums over all of them, with one
    // lock held at a time.
    size_t SystemControl::HandlerCount(const std::string& where)
    {
        std::shared_ptr<System> s = CurrentSystem();
        if (!s)
            return 0;
        System::SystemData& d = s->Data();
        if (where == "system")
        {
            std::lock_guard<std::mutex> g(d.lock);
            return d.eventHandlers.size();
        }
        if (where == "interface-events")
        {
            std::lock_guard<std::mutex> g(d.lock);
            return d.interfaceHandlers.size();
        }
        if (where == "logging")
        {
            std::lock_guard<std::mutex> g(d.lock);
            return d.loggingHandlers.size();
        }
        if (where == "interfaces")
        {
            size_t n = 0;
            for (const auto& i : d.interfaces)
            {
                std::lock_guard<std::mutex> g(i->lock);
                n += i->handlers.size();
            }
            return n;
        }
        if (where == "cameras")
        {
            size_t n = 0;
            for (const auto& c : AllCameras())
            {
                ICameraBase::CameraBaseData& cd = CameraAccess::Data(*c);
                std::lock_guard<std::mutex> g(cd.handlerLock);
                n += cd.handlers.size();
            }
            return n;
        }
        return 0;
    }
} // namespace sim

    System::System(void) : m_pSystemData(new SystemData)
    {
        // The owner is the SystemData and not the System: ForgetSystemHandler casts it back to
        // exactly that type.
        sim::TrackRegistry(m_pSystemData, &ForgetSystemHandler, m_pSystemData->lock);
        GenApi::Engine::TrackMutexForFork(m_pSystemData->mapLock, GenApi::Engine::kForkCameraMaps);
        for (int t = 0; t < sim::TL_COUNT; ++t)
        {
            auto iface = MakeLent<sim::SimInterface>(
                [t](void* mem) { return new (mem) sim::SimInterface(static_cast<sim::Transport>(t), (unsigned)t); });
            iface->self = iface;
            m_pSystemData->interfaces.push_back(iface);
        }
        m_pSystemData->tlRegs.reset(new sim::RegisterSpace(sim::SystemLayout()));
        sim::RegisterSpace& r = *m_pSystemData->tlRegs;
        // The highest valid selector value, one less than the count, as the selector starts from
        // 0.
        r.SetInt(SysReg::InterfaceSelectorMax, (int64_t)m_pSystemData->interfaces.size() - 1);
        SystemData* d = m_pSystemData;
        // Fills the entries of the interface chosen by InterfaceSelector, blank or 0 when the
        // index is out of range. It captures the SystemData, which owns the registers that keep
        // this hook, so the pointer stays good as long as the hook can run.
        auto show = [d] {
            sim::RegisterSpace& regs = *d->tlRegs;
            const int64_t i = regs.GetInt(SysReg::InterfaceSelector);
            const bool ok = i >= 0 && (size_t)i < d->interfaces.size();
            regs.SetString(SysReg::InterfaceID, SysReg::InterfaceID_Length, ok ? d->interfaces[(size_t)i]->ID() : "");
            regs.SetString(SysReg::InterfaceDisplayName, SysReg::InterfaceDisplayName_Length,
                ok ? d->interfaces[(size_t)i]->DisplayName() : "");
            const bool gev = ok && d->interfaces[(size_t)i]->transport == sim::TL_GEV;
            regs.SetInt(SysReg::GevInterfaceMACAddress, gev ? (int64_t)sim::InterfaceMAC((unsigned)i) : 0);
            regs.SetInt(SysReg::GevInterfaceDefaultIPAddress, gev ? (int64_t)sim::InterfaceAddress((unsigned)i) : 0);
            regs.SetInt(SysReg::GevInterfaceDefaultSubnetMask, gev ? (int64_t)sim::kLinkLocalMask : 0);
            regs.SetInt(SysReg::GevInterfaceDefaultGateway, 0);
        };
        // Run once by hand, because no selector write has happened yet and the entries would
        // otherwise be empty.
        show();
        // No hook for reads, unlike the interfaces: these entries depend on the selector alone,
        // since the set of interfaces is fixed.
        r.SetHooks(nullptr, [show](uint64_t address, uint64_t length) {
            if (Hit(address, length, SysReg::InterfaceSelector))
                show();
        });
        m_pSystemData->tlMap = sim::MakeNodeMap("TLSystem", Sim::SystemDescription(), r);
        TransportLayerBinding::Bind(TLSystem, sim::AsNodeMap(m_pSystemData->tlMap));
    }

    System::~System(void)
    {
        // Both trackers let go before the data is deleted, and the map is retired while tlRegs,
        // which it was made over, still exists.
        GenApi::Engine::UntrackForFork(&m_pSystemData->mapLock, GenApi::Engine::kForkCameraMaps);
        sim::UntrackRegistry(m_pSystemData);
        sim::RetireNodeMap(m_pSystemData->tlMap);
        delete m_pSystemData;
    }

    // Returns a handle to the running system and builds one if there is none. The lock is held
    // during the whole construction, so two threads asking at once get the same instance.
    SystemPtr System::GetInstance()
    {
        std::lock_guard<std::mutex> g(g_systemLock);
        if (!g_system)
        {
            const std::vector<sim::CameraConfig> configs = sim::StartupConfigs();
            std::shared_ptr<System> s = MakeLent<System>([](void* mem) { return new (mem) System; });
            for (const sim::CameraConfig& config : configs)
            {
                auto& iface = s->m_pSystemData->interfaces[config.transport];
                iface->Attach(CameraAccess::Create(config, iface.get()));
            }
            // Publishes the cameras of the startup configuration, so the first list shows them
            // without an update. One added later through AddCamera has to wait for a Refresh.
            for (auto& i : s->m_pSystemData->interfaces)
                i->Refresh();
            // Assigned only when everything is in place: if a camera's creation throws, g_system
            // stays null and the next call starts from the beginning.
            g_system = s;
        }
        SystemPtr p;
        p.Reset(std::static_pointer_cast<ISystem>(g_system), g_system->m_pSystemData->valid);
        return p;
    }

    void System::ReleaseInstance()
    {
        std::shared_ptr<System> ending; // the system may end with it, after the lock is given up
        {
            std::lock_guard<std::mutex> g(g_systemLock);
            if (!g_system || g_system.get() != this)
                CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, "The system instance has been released already.");
            // Keeps this object alive through EndReleased below, after Release has dropped the
            // singleton's reference.
            ending = g_system;
            Release(true);
        }
        sim::EndReleased(*this);
    }

    // Both callers hold g_systemLock. All checks come before the first change, so when this
    // throws, the system runs on untouched; with checkInUse false the checks are skipped. It ends
    // no stream itself but leaves the cameras in ending for EndReleased.
    void System::Release(bool checkInUse)
    {
        std::vector<std::shared_ptr<Camera>> cams;
        for (const auto& i : m_pSystemData->interfaces)
        {
            std::lock_guard<std::mutex> ig(i->lock);
            cams.insert(cams.end(), i->attached.begin(), i->attached.end());
            // A detached camera may be left in this list alone, and the application may still hold
            // it.
            cams.insert(cams.end(), i->reported.begin(), i->reported.end());
        }
        for (const auto& c : cams)
        {
            if (!checkInUse)
                break;
            if (CameraHeld(c))
                CORV_THROW(CORVANTIS_ERR_RESOURCE_IN_USE,
                    "Cameras are still held: clear every camera list and release every camera handle first.");
            if (CameraAccess::Data(*c).device->stream->imagesInUse.load() > 0)
                CORV_THROW(CORVANTIS_ERR_RESOURCE_IN_USE, "Images are still in use: release them first.");
        }
        // Everything turns invalid here; streams and maps end in EndReleased, once
        // the singleton's lock is given back (a handler may be asking for the system).
        for (const auto& c : cams)
        {
            sim::Device& dev = *CameraAccess::Data(*c).device;
            dev.initialized = false;
            dev.valid->store(false);
        }
        for (const auto& i : m_pSystemData->interfaces)
            i->valid->store(false);
        // From here on UpdateLogThreshold ignores this system, so handlers unregistered from it
        // later do not disturb the threshold of the next one.
        m_pSystemData->valid->store(false);
        m_pSystemData->ending.insert(m_pSystemData->ending.end(), cams.begin(), cams.end());
        g_logThreshold = -2; // the next system starts without logging handlers
        g_system.reset();
        Imaging::ReleasePooledBlocks(); // the image blocks kept for reuse
    }

    InterfaceList System::GetInterfaces(bool updateInterface)
    {
        std::shared_ptr<System> keep = Running(this);
        if (updateInterface)
            UpdateInterfaceList();
        InterfaceList list;
        sim::FillInterfaceList(list, m_pSystemData->interfaces);
        return list;
    }

    CameraList System::GetCameras(bool updateInterfaces, bool updateCameras)
    {
        std::shared_ptr<System> keep = Running(this);
        if (updateInterfaces)
            UpdateInterfaceList();
        std::vector<std::shared_ptr<Camera>> cams;
        for (const auto& i : m_pSystemData->interfaces)
        {
            if (updateCameras)
                i->Refresh();
            auto r = i->Reported();
            cams.insert(cams.end(), r.begin(), r.end());
        }
        CameraList list;
        sim::FillCameraList(list, cams);
        return list;
    }

    bool System::UpdateCameras(bool updateInterfaces)
    {
        std::shared_ptr<System> keep = Running(this);
        if (updateInterfaces)
            UpdateInterfaceList();
        bool changed = false;
        // Refresh stands first in the expression: with changed on the left, the short circuit
        // would skip the interfaces after the first one that changed.
        for (const auto& i : m_pSystemData->interfaces)
            changed = i->Refresh() || changed;
        return changed;
    }

    void System::UpdateInterfaceList()
    {
        // the simulated interfaces are fixed: one per transport kind
        Running(this);
    }

    void System::RegisterEventHandler(EventHandler& evtHandlerToRegister)
    {
        Running(this);
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        AddUnique(m_pSystemData->eventHandlers, &evtHandlerToRegister, "The event handler is already registered.");
    }

    void System::UnregisterEventHandler(EventHandler& evtHandlerToUnregister)
    {
        // Does not ask for a running system, so handlers can be taken off after the release while
        // the object still exists.
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        RemoveOne(m_pSystemData->eventHandlers, &evtHandlerToUnregister, "The event handler is not registered.");
    }

    void System::RegisterInterfaceEventHandler(EventHandler& evtHandlerToRegister, bool updateInterface)
    {
        Running(this);
        if (updateInterface)
            UpdateInterfaceList();
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        AddUnique(m_pSystemData->interfaceHandlers, &evtHandlerToRegister,
            "The interface event handler is already registered.");
    }

    void System::UnregisterInterfaceEventHandler(EventHandler& evtHandlerToUnregister)
    {
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        RemoveOne(m_pSystemData->interfaceHandlers, &evtHandlerToUnregister,
            "The interface event handler is not registered.");
    }

    void System::RegisterLoggingEventHandler(LoggingEventHandler& handler)
    {
        Running(this);
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        AddUnique(m_pSystemData->loggingHandlers, &handler, "The logging event handler is already registered.");
        UpdateLogThreshold(*m_pSystemData);
    }

    // Unregistering a logging handler first lets the event thread deliver what was logged
    // before (a call's log events are queued by the time it returns): no event of a call
    // that returned before the unregistering is lost, and none comes after it.  On the
    // event thread (a handler, a hook) nothing is waited for.  The wait holds no lock, and
    // ends: a handler that makes no progress for a second (it may wait for what the caller
    // holds) is not waited for any longer, the unregistering goes on and the events it
    // holds up are said to be lost; an interrupted wait (a signal) leaves the handlers
    // registered and throws CORVANTIS_ERR_ABORT.
    void System::UnregisterAllLoggingEventHandlers()
    {
        size_t left = 0;
        // Waits before taking the lock: delivery gets its handlers through EnterSystemHandlers,
        // which needs that same lock, so waiting with it held would stall the very events awaited.
        const bool complete = events::AwaitEarlierEvents(&left);
        {
            std::lock_guard<std::mutex> g(m_pSystemData->lock);
            m_pSystemData->loggingHandlers.clear();
            UpdateLogThreshold(*m_pSystemData);
        }
        if (!complete)
            events::SayUndelivered(nullptr, left);
    }

    void System::UnregisterLoggingEventHandler(LoggingEventHandler& handler)
    {
        size_t left = 0;
        const bool complete = events::AwaitEarlierEvents(&left);
        {
            std::lock_guard<std::mutex> g(m_pSystemData->lock);
            // Throws for an unknown handler, but only after the wait; the threshold is then left
            // as it was.
            RemoveOne(m_pSystemData->loggingHandlers, &handler, "The logging event handler is not registered.");
            UpdateLogThreshold(*m_pSystemData);
        }
        if (!complete)
            events::SayUndelivered(&handler, left);
    }

    void System::SetLoggingEventPriorityLevel(CorvantisLogLevel level)
    {
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        m_pSystemData->logLevel = level;
        // Without a logging handler the threshold stays at -2; the new level takes effect when one
        // is registered.
        UpdateLogThreshold(*m_pSystemData);
    }

    CorvantisLogLevel System::GetLoggingEventPriorityLevel()
    {
        std::lock_guard<std::mutex> g(m_pSystemData->lock);
        return m_pSystemData->logLevel;
    }

    // Looks for handles to interfaces and cameras. Release tests something slightly different:
    // camera handles and images in use, but not interface handles.
    bool System::IsInUse()
    {
        for (const auto& i : m_pSystemData->interfaces)
        {
            {
                std::lock_guard<std::mutex> g(i->rootLock);
                if (!i->handleRoot.expired())
                    return true;
            }
            if (i->IsInUse())
                return true;
        }
        return false;
    }

    void System::SendActionCommand(unsigned int deviceKey, unsigned int groupKey, unsigned int groupMask,
        unsigned long long actionTime, unsigned int* pResultSize, ActionCommandResult results[])
    {
        Running(this);
        std::vector<std::shared_ptr<Camera>> cams;
        for (const auto& i : m_pSystemData->interfaces)
        {
            std::lock_guard<std::mutex> g(i->lock);
            // Gathers the cameras of all interfaces first, so that one ActionCommand call gives
            // them a common time and fills a single result array.
            cams.insert(cams.end(), i->attached.begin(), i->attached.end());
        }
        sim::ActionCommand(cams, deviceKey, groupKey, groupMask, actionTime, pResultSize, results);
    }

    const LibraryVersion System::GetLibraryVersion()
    {
        LibraryVersion v;
        v.major = ZOVA_CORVANTIS_VERSION_MAJOR;
        v.minor = ZOVA_CORVANTIS_VERSION_MINOR;
        v.type = ZOVA_CORVANTIS_VERSION_TYPE;
        v.build = ZOVA_CORVANTIS_VERSION_BUILD;
        return v;
    }

    GenApi::INodeMap& System::GetTLNodeMap() const
    {
        // Throws for a released system before the lock is taken, so a retired map is not made
        // again for it.
        Running(this);
        std::lock_guard<std::mutex> g(m_pSystemData->mapLock);
        if (!m_pSystemData->tlMap)
            m_pSystemData->tlMap = sim::MakeNodeMap("TLSystem", Sim::SystemDescription(), *m_pSystemData->tlRegs);
        return sim::AsNodeMap(m_pSystemData->tlMap);
    }

    // ---- stand-ins for released objects (the wrapper's conversions) -----------------

    namespace
    {
        /** A system as it is once released: its maps ended, no interfaces. */
        class RetiredSystemObject final : public System
        {
          public:
            // Lets the System constructor build everything, then takes it down to the state after
            // a release. It is never stored in g_system, so Running refuses every call on it.
            RetiredSystemObject()
            {
                SystemData& d = *m_pSystemData;
                for (const auto& i : d.interfaces)
                {
                    i->valid->store(false);
                    i->RetireNodeMap();
                }
                // After the loop, as this may destroy the interfaces; what walks them later finds
                // none.
                d.interfaces.clear();
                {
                    std::lock_guard<std::mutex> mg(d.mapLock);
                    sim::RetireNodeMap(d.tlMap);
                }
                d.valid->store(false);
            }
        };
    } // namespace

    System* RetiredSystem()
    {
        // Made on first use, once even if several threads ask together, as the language guarantees
        // for a local static.
        static System* system = new RetiredSystemObject; // never destroyed: stale references may be used at exit
        return system;
    }

    IInterface* RetiredInterface()
    {
        // Belongs to no system; the transport and index serve only to satisfy the constructor, and
        // CheckInterface rejects the object because valid is false.
        static sim::SimInterface* iface = [] {
            // an interface as it is once its system is released; never destroyed, as above
            auto* i = new sim::SimInterface(sim::TL_GEV, 0);
            i->valid->store(false);
            i->RetireNodeMap();
            return i;
        }();
        return iface;
    }
} // namespace Corvantis
