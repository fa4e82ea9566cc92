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

        virtual void ReleaseInstance() = 0;

        // SystemPtr points to ISystem, so calls through a handle use the defaults written here,
        // not those in System. Keep the two declarations in step.
        virtual InterfaceList GetInterfaces(bool updateInterface = true) = 0;

        // GetCameras(false, false) skips both updates and returns the lists as they were last
        // updated.
        virtual CameraList GetCameras(bool updateInterfaces = true, bool updateCameras = true) = 0;

        // Tells only that something changed, not which camera. GetCameras(false, false) then
        // fetches the result without updating again.
        virtual bool UpdateCameras(bool updateInterfaces = true) = 0;

        virtual void UpdateInterfaceList() = 0;

        // The handler is passed by reference and not through a counted handle, so the caller must
        // keep it alive until it is unregistered.
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        virtual void RegisterInterfaceEventHandler(EventHandler& evtHandlerToRegister, bool updateInterface = true) = 0;

        virtual void UnregisterInterfaceEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        virtual void RegisterLoggingEventHandler(LoggingEventHandler& handler) = 0;

        virtual void UnregisterAllLoggingEventHandlers() = 0;

        virtual void UnregisterLoggingEventHandler(LoggingEventHandler& handler) = 0;

        virtual void SetLoggingEventPriorityLevel(CorvantisLogLevel level) = 0;

        virtual CorvantisLogLevel GetLoggingEventPriorityLevel() = 0;

        virtual bool IsInUse() = 0;

        // Set *pResultSize before the call. With an array of 8, pass 8; if it comes back as 3,
        // only results[0] to results[2] hold answers.
        virtual void SendActionCommand(
            unsigned int deviceKey,
            unsigned int groupKey,
            unsigned int groupMask,
            unsigned long long actionTime = 0,
            unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL) = 0;

        virtual const LibraryVersion GetLibraryVersion() = 0;

        virtual GenApi::INodeMap& GetTLNodeMap() const = 0;

        TransportLayerSystem TLSystem;

      protected:
        ISystem(void) {}
        // Protected, so a second system cannot be made by copying; share the one instance through
        // SystemPtr.
        ISystem(const ISystem&);
        ISystem& operator=(const ISystem&);
    };
} // namespace Corvantis

#endif // CORVANTIS_ISYSTEM_H
