//=============================================================================
// Corvantis SDK - system interface
//=============================================================================
#ifndef CORVANTIS_ISYSTEM_H
#define CORVANTIS_ISYSTEM_H

#include "CorvantisDefs.h"
#include "CorvantisRecords.h"
#include "EventHandler.h"
#include "CameraList.h"
#include "InterfaceList.h"
#include "TransportLayerSystem.h"

namespace Corvantis
{
    namespace GenApi
    {
        struct INodeMap;
    }

    /** The system: the process's entry to its interfaces and cameras. */
    class ISystem
    {
      public:
        virtual ~ISystem(void) {}

        /** Ends the system singleton; refused while cameras or images are still held. */
        virtual void ReleaseInstance() = 0;

        /** The interfaces of the system, first updating the interface list when asked. */
        virtual InterfaceList GetInterfaces(bool updateInterface = true) = 0;

        /** The cameras of all interfaces, first updating the lists when asked. */
        virtual CameraList GetCameras(bool updateInterfaces = true, bool updateCameras = true) = 0;

        /** Updates the camera lists; true when a list changed since the last update. */
        virtual bool UpdateCameras(bool updateInterfaces = true) = 0;

        /** Rescans the interfaces of the system. */
        virtual void UpdateInterfaceList() = 0;

        /** Registers a handler for the system's events. */
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        /** Unregisters a handler for the system's events. */
        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        /** Registers a handler for interface arrival and removal. */
        virtual void RegisterInterfaceEventHandler(EventHandler& evtHandlerToRegister, bool updateInterface = true) = 0;

        /** Unregisters a handler for interface arrival and removal. */
        virtual void UnregisterInterfaceEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        /** Registers a logging handler. */
        virtual void RegisterLoggingEventHandler(LoggingEventHandler& handler) = 0;

        /** Unregisters every logging handler. */
        virtual void UnregisterAllLoggingEventHandlers() = 0;

        /** Unregisters a logging handler. */
        virtual void UnregisterLoggingEventHandler(LoggingEventHandler& handler) = 0;

        /** Logging events below this level reach no logging handler. */
        virtual void SetLoggingEventPriorityLevel(CorvantisLogLevel level) = 0;

        /** The logging priority level. */
        virtual CorvantisLogLevel GetLoggingEventPriorityLevel() = 0;

        /** True while interface or camera objects use the system. */
        virtual bool IsInUse() = 0;

        /**
         * Sends an action command to the devices of all interfaces.  *pResultSize gives
         * how many records results can take and receives how many answers were stored.
         */
        virtual void SendActionCommand(
            unsigned int deviceKey,
            unsigned int groupKey,
            unsigned int groupMask,
            unsigned long long actionTime = 0,
            unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL) = 0;

        /** The version of the SDK library. */
        virtual const LibraryVersion GetLibraryVersion() = 0;

        /** The system's transport-layer node map. */
        virtual GenApi::INodeMap& GetTLNodeMap() const = 0;

        /** The system's transport-layer features. */
        TransportLayerSystem TLSystem;

      protected:
        ISystem(void) {}
        ISystem(const ISystem&);
        ISystem& operator=(const ISystem&);
    };
} // namespace Corvantis

#endif // CORVANTIS_ISYSTEM_H
