//=============================================================================
// Corvantis SDK - event handler base class
//
// Every event handler derives (virtually) from EventHandler.  Systems,
// interfaces and cameras keep registered handlers by address; a handler that
// is destroyed while still registered removes itself from every registration
// first (waiting for a call of it in progress on another thread), so the SDK
// never calls a destroyed handler.
//
// Before each call of a handler the SDK records the kind of the event and its
// payload bytes in the handler, where the handler may read them during the call.
//=============================================================================
#ifndef CORVANTIS_EVENTHANDLER_H
#define CORVANTIS_EVENTHANDLER_H

#include <cstddef>

#include "CorvantisDefs.h"

namespace Corvantis
{
    /** The base class of every event handler. */
    class EventHandler
    {
      public:
        // Virtual destructor: removes the handler from every registration.
        virtual ~EventHandler();

        // Sets the kind of event the handler receives.
        void SetEventType(EventType eventType);

        // The kind of the event last delivered (or set).
        EventType GetEventType();

        // (The declaration keeps the const of the SDK's prototype, which means
        // nothing on a returned value: the compiler's note of that is silenced
        // for this line only.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
        // The size in bytes of the last event's payload.
        const size_t GetEventPayloadDataSize();
#pragma GCC diagnostic pop

#ifndef SWIG
        // The payload bytes of the last event (valid until the next event).
        const void* GetEventPayloadData();
#endif

#ifndef SWIG
        struct EventHandlerData;
        /** SDK-internal: the handler's event record. */
        EventHandlerData& Data() const { return *m_pEventHandlerData; }
#endif

      protected:
        /** Default constructor. */
        EventHandler();
        EventHandler(const EventHandler&);
        EventHandler& operator=(const EventHandler&);

      private:
#ifndef SWIG
        EventHandlerData* m_pEventHandlerData;
#endif
    };

    class LoggingEventHandler;
} // namespace Corvantis

#endif // CORVANTIS_EVENTHANDLER_H
