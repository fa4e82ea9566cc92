//=============================================================================
// Corvantis SDK - event handler interfaces
//
// One interface per kind of event.  Each derives virtually from EventHandler,
// so a handler object holds exactly one EventHandler part however many
// interfaces it implements.
//=============================================================================
#ifndef CORVANTIS_IEVENTHANDLERS_H
#define CORVANTIS_IEVENTHANDLERS_H

#include <cstdint>

#include "EventHandler.h"
#include "ImagePtr.h"
#include "LoggingEventDataPtr.h"
#include "CorvGenApi/GCString.h"

namespace Corvantis
{
    /** Receives every image of a camera's stream. */
    class IImageEventHandler : public virtual EventHandler
    {
      public:
        virtual ~IImageEventHandler() {}
        virtual void OnImageEvent(ImagePtr image) = 0;

      protected:
        IImageEventHandler() {}
        IImageEventHandler(const IImageEventHandler&);
        IImageEventHandler& operator=(const IImageEventHandler&);
    };

    /** Receives the events a camera sends (for example EventExposureEnd). */
    class IDeviceEventHandler : public virtual EventHandler
    {
      public:
        virtual ~IDeviceEventHandler() {}
        virtual void OnDeviceEvent(GenICam::gcstring eventName) = 0;
        virtual uint64_t GetDeviceEventId() const = 0;
        virtual GenICam::gcstring GetDeviceEventName() const = 0;

      protected:
        IDeviceEventHandler() {}
        IDeviceEventHandler(const IDeviceEventHandler&);
        IDeviceEventHandler& operator=(const IDeviceEventHandler&);
    };

    /** Receives the serial numbers of arriving devices. */
    class IDeviceArrivalEventHandler : public virtual EventHandler
    {
      public:
        virtual ~IDeviceArrivalEventHandler() {}
        virtual void OnDeviceArrival(uint64_t serialNumber) = 0;

      protected:
        IDeviceArrivalEventHandler() {}
        IDeviceArrivalEventHandler(const IDeviceArrivalEventHandler&);
        IDeviceArrivalEventHandler& operator=(const IDeviceArrivalEventHandler&);
    };

    /** Receives the serial numbers of removed devices. */
    class IDeviceRemovalEventHandler : public virtual EventHandler
    {
      public:
        virtual ~IDeviceRemovalEventHandler() {}
        virtual void OnDeviceRemoval(uint64_t serialNumber) = 0;

      protected:
        IDeviceRemovalEventHandler() {}
        IDeviceRemovalEventHandler(const IDeviceRemovalEventHandler&);
        IDeviceRemovalEventHandler& operator=(const IDeviceRemovalEventHandler&);
    };

    /** Receives device arrivals and removals on interfaces. */
    class IInterfaceEventHandler : public virtual IDeviceArrivalEventHandler, public virtual IDeviceRemovalEventHandler
    {
      public:
        virtual ~IInterfaceEventHandler() {}
        virtual void OnDeviceArrival(uint64_t serialNumber) = 0;
        virtual void OnDeviceRemoval(uint64_t serialNumber) = 0;

      protected:
        IInterfaceEventHandler() {}
        IInterfaceEventHandler(const IInterfaceEventHandler&);
        IInterfaceEventHandler& operator=(const IInterfaceEventHandler&);
    };

    /** Receives the SDK's log messages. */
    class ILoggingEventHandler : public virtual EventHandler
    {
      public:
        virtual ~ILoggingEventHandler() {}
        virtual void OnLogEvent(LoggingEventDataPtr eventPtr) = 0;

      protected:
        ILoggingEventHandler() {}
        ILoggingEventHandler(const ILoggingEventHandler&);
        ILoggingEventHandler& operator=(const ILoggingEventHandler&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IEVENTHANDLERS_H
