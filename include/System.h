//=============================================================================
// Corvantis SDK - the system singleton
//=============================================================================
#ifndef CORVANTIS_SYSTEM_H
#define CORVANTIS_SYSTEM_H

#include "Interface/ISystem.h"
#include "SystemPtr.h"

namespace Corvantis
{
    /**
     * The system singleton.  GetInstance() returns a handle to it; ReleaseInstance()
     * ends it once every camera list, camera handle and image is released.
     */
    class System : public ISystem
    {
      public:
        static SystemPtr GetInstance();

        /** Virtual destructor. */
        virtual ~System(void);

        /** Ends the system singleton; refused while cameras or images are still held. */
        void ReleaseInstance();

        /** The interfaces of the system, first updating the interface list when asked. */
        InterfaceList GetInterfaces(bool updateInterface = true);

        /** The cameras of all interfaces, first updating the lists when asked. */
        CameraList GetCameras(bool updateInterfaces = true, bool updateCameras = true);

        /** Updates the camera lists; true when a list changed since the last update. */
        bool UpdateCameras(bool updateInterfaces = true);

        void UpdateInterfaceList();
        void RegisterEventHandler(EventHandler& evtHandlerToRegister);
        void UnregisterEventHandler(EventHandler& evtHandlerToUnregister);
        void RegisterInterfaceEventHandler(EventHandler& evtHandlerToRegister, bool updateInterface = true);
        void UnregisterInterfaceEventHandler(EventHandler& evtHandlerToUnregister);
        void RegisterLoggingEventHandler(LoggingEventHandler& handler);
        void UnregisterAllLoggingEventHandlers();
        void UnregisterLoggingEventHandler(LoggingEventHandler& handler);

        /** Logging events below this level reach no logging handler. */
        void SetLoggingEventPriorityLevel(CorvantisLogLevel level);

        /** The logging priority level. */
        CorvantisLogLevel GetLoggingEventPriorityLevel();

        /** True while interface or camera objects use the system. */
        bool IsInUse();

        /**
         * Sends an action command to the devices of all interfaces.  *pResultSize gives
         * how many records results can take and receives how many answers were stored.
         */
        void SendActionCommand(
            unsigned int deviceKey,
            unsigned int groupKey,
            unsigned int groupMask,
            unsigned long long actionTime = 0,
            unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL);

        const LibraryVersion GetLibraryVersion();
        GenApi::INodeMap& GetTLNodeMap() const;

#ifndef SWIG
        struct SystemData;
        /** SDK-internal: the system's private data. */
        SystemData& Data() { return *m_pSystemData; }
        /** SDK-internal: ends the singleton (the caller holds the singleton lock). */
        void Release(bool checkInUse);
#endif

      protected:
#ifdef SWIG
        struct SystemData;
#endif
        SystemData* m_pSystemData;

        System(void);

      private:
        System(const System&);
        System& operator=(const System&);
    };
} // namespace Corvantis

#endif // CORVANTIS_SYSTEM_H
