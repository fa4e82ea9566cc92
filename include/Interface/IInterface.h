//=============================================================================
// Corvantis SDK - transport-layer interface
//=============================================================================
#ifndef CORVANTIS_IINTERFACE_H
#define CORVANTIS_IINTERFACE_H

#include "CorvantisRecords.h"
#include "EventHandler.h"
#include "CameraList.h"
#include "TransportLayerInterface.h"

namespace Corvantis
{
    namespace GenApi
    {
        struct INodeMap;
    }

    /** One transport-layer interface of the host, with the cameras found on it. */
    class IInterface
    {
      public:
        virtual ~IInterface(void) {}

        /** The cameras on this interface, first updating the list when asked. */
        virtual CameraList GetCameras(bool updateCameras = true) const = 0;

        /** Updates the camera list; true when it changed since the last update. */
        virtual bool UpdateCameras() = 0;

        /** The interface's transport-layer node map. */
        virtual GenApi::INodeMap& GetTLNodeMap() const = 0;

        /** Registers a handler for the interface's events. */
        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        /** Unregisters a handler for the interface's events. */
        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        /** True while camera objects of this interface are in use. */
        virtual bool IsInUse() const = 0;

        /** Sends an action command to the devices on this interface. */
        virtual void SendActionCommand(
            unsigned int deviceKey,
            unsigned int groupKey,
            unsigned int groupMask,
            unsigned long long actionTime = 0,
            unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL) const = 0;

        /** True while the interface may be used. */
        virtual bool IsValid() = 0;

        /** The interface's transport-layer features. */
        TransportLayerInterface TLInterface;

      protected:
        struct InterfaceData;
        InterfaceData* m_pInterfaceData;

        IInterface(void) : m_pInterfaceData(0) {}
        IInterface(const IInterface&);
        IInterface& operator=(const IInterface&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IINTERFACE_H
