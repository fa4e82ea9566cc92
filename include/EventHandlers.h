//=============================================================================
// Corvantis SDK - event handler classes
//
// Applications derive their handlers from these classes and register them with
// the system, an interface or a camera.  The SDK calls the handlers on threads
// of its own; a handler must stay alive until it is unregistered (one that is
// destroyed earlier unregisters itself).
//=============================================================================
#ifndef CORVANTIS_EVENTHANDLERS_H
#define CORVANTIS_EVENTHANDLERS_H

#include "Interface/IEventHandlers.h"

namespace Corvantis
{
    /** Image events: OnImageEvent is called for every image of the stream. */
    class ImageEventHandler : public IImageEventHandler
    {
      public:
        ImageEventHandler();
        virtual ~ImageEventHandler();
        virtual void OnImageEvent(ImagePtr image) = 0;
    };

    /** Device events: OnDeviceEvent is called for every event the camera sends. */
    class DeviceEventHandler : public IDeviceEventHandler
    {
      public:
        DeviceEventHandler();
        virtual ~DeviceEventHandler();
        virtual void OnDeviceEvent(GenICam::gcstring eventName) = 0;
        // The id of the last device event.
        virtual uint64_t GetDeviceEventId() const;
        // The name of the last device event.
        virtual GenICam::gcstring GetDeviceEventName() const;
    };

    /** Device arrivals: OnDeviceArrival is called with each new device's serial number. */
    class DeviceArrivalEventHandler : public IDeviceArrivalEventHandler
    {
      public:
        DeviceArrivalEventHandler();
        virtual ~DeviceArrivalEventHandler();
        virtual void OnDeviceArrival(uint64_t serialNumber) = 0;
    };

    /** Device removals: OnDeviceRemoval is called with each removed device's serial number. */
    class DeviceRemovalEventHandler : public IDeviceRemovalEventHandler
    {
      public:
        DeviceRemovalEventHandler();
        virtual ~DeviceRemovalEventHandler();
        virtual void OnDeviceRemoval(uint64_t serialNumber) = 0;
    };

    /** Device arrivals and removals on interfaces. */
    class InterfaceEventHandler : public IInterfaceEventHandler
    {
      public:
        InterfaceEventHandler();
        virtual ~InterfaceEventHandler();
        virtual void OnDeviceArrival(uint64_t serialNumber) = 0;
        virtual void OnDeviceRemoval(uint64_t serialNumber) = 0;
    };

    /** Log messages at or above the system's logging priority level. */
    class LoggingEventHandler : public ILoggingEventHandler
    {
      public:
        LoggingEventHandler();
        virtual ~LoggingEventHandler();
        virtual void OnLogEvent(LoggingEventDataPtr eventPtr) = 0;
    };
} // namespace Corvantis

#endif // CORVANTIS_EVENTHANDLERS_H
