/*
 * Notes of the wrapper generator that declarations wrapped by Events.i cause by
 * design, silenced at those declarations.  (Included from PyCorv.i before any
 * declaration; the other subsystems silence theirs where they wrap them.)
 */

/* Python has no assignment operator: the generator leaves every operator= out, as
   it does these of the event handler interfaces. */
%warnfilter(362) Corvantis::EventHandler::operator=;
%warnfilter(362) Corvantis::IImageEventHandler::operator=;
%warnfilter(362) Corvantis::IDeviceEventHandler::operator=;
%warnfilter(362) Corvantis::IDeviceArrivalEventHandler::operator=;
%warnfilter(362) Corvantis::IDeviceRemovalEventHandler::operator=;
%warnfilter(362) Corvantis::IInterfaceEventHandler::operator=;
%warnfilter(362) Corvantis::ILoggingEventHandler::operator=;

/* The log message handle's constructors from 0 as an int and as a long take the
   same Python ints, so only one of them is ever called (both make an empty
   handle); both stay in the documentation. */
%warnfilter(509) Corvantis::LoggingEventDataPtr::LoggingEventDataPtr;
