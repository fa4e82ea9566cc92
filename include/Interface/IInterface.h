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

        // Const even though it may update the cameras: constness does not extend to the data
        // behind m_pInterfaceData, so an implementation can still change that.
        virtual CameraList GetCameras(bool updateCameras = true) const = 0;

        virtual bool UpdateCameras() = 0;

        virtual GenApi::INodeMap& GetTLNodeMap() const = 0;

        virtual void RegisterEventHandler(EventHandler& evtHandlerToRegister) = 0;

        virtual void UnregisterEventHandler(EventHandler& evtHandlerToUnregister) = 0;

        virtual bool IsInUse() const = 0;

        // An array parameter is really a pointer, so the length of results travels separately
        // through pResultSize. Both default to null for callers that want no answers.
        virtual void SendActionCommand(
            unsigned int deviceKey,
            unsigned int groupKey,
            unsigned int groupMask,
            unsigned long long actionTime = 0,
            unsigned int* pResultSize = 0,
            ActionCommandResult results[] = NULL) const = 0;

        virtual bool IsValid() = 0;

        // Held by value and public, so it lives exactly as long as this object.
        TransportLayerInterface TLInterface;

      protected:
        struct InterfaceData;
        InterfaceData* m_pInterfaceData;

        // Starts out null, and the destructor above does not free it. The implementing class must
        // set it before use and release it.
        IInterface(void) : m_pInterfaceData(0) {}
        // A memberwise copy would leave two objects pointing at one InterfaceData.
        IInterface(const IInterface&);
        IInterface& operator=(const IInterface&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IINTERFACE_H
