//=============================================================================
// Corvantis SDK - event handler base class
//
// Every event handler derives (virtually) from EventHandler.  Systems,
// interfaces and cameras keep registered handlers by address; a handler that
// is destroyed while still registered removes itself from every registration
// first, so the SDK never calls a destroyed handler.
//=============================================================================
#ifndef CORVANTIS_EVENTHANDLER_H
#define CORVANTIS_EVENTHANDLER_H

namespace Corvantis
{
    /** The base class of every event handler. */
    class EventHandler
    {
      public:
        /** Default constructor. */
        EventHandler();

        /** Virtual destructor: removes the handler from every registration. */
        virtual ~EventHandler();

      protected:
        EventHandler(const EventHandler&);
        EventHandler& operator=(const EventHandler&);
    };

    class LoggingEventHandler;
} // namespace Corvantis

#endif // CORVANTIS_EVENTHANDLER_H
