//=============================================================================
// Corvantis SDK - logging event handle
//=============================================================================
#ifndef CORVANTIS_LOGGINGEVENTDATAPTR_H
#define CORVANTIS_LOGGINGEVENTDATAPTR_H

#include <cstddef>

#include "BasePtr.h"
#include "LoggingEventData.h"

namespace Corvantis
{
    /** A reference-counted handle to one logging event. */
    class LoggingEventDataPtr : public BasePtr<LoggingEventData>
    {
      public:
        LoggingEventDataPtr() throw() : BasePtr<LoggingEventData>() {}

        //! Default Constructor
        LoggingEventDataPtr(const int /*nMustBeNull*/) throw() : BasePtr<LoggingEventData>() {}

        // The argument is ignored, not checked: 5L gives an empty handle just as 0L does.
        LoggingEventDataPtr(const long /*nMustBeNull*/) throw() : BasePtr<LoggingEventData>() {}

        // Needed next to the integer overloads because nullptr does not convert to int or long.
        LoggingEventDataPtr(const std::nullptr_t /*nullPtr*/) throw() : BasePtr<LoggingEventData>() {}

#ifndef SWIG
        // Copies the handle, not the record, whose own copy constructor is private. This class
        // adds no fields, so the base does all the work.
        LoggingEventDataPtr(const LoggingEventDataPtr& other) throw() : BasePtr<LoggingEventData>(other) {}

        LoggingEventDataPtr& operator=(const LoggingEventDataPtr& other)
        {
            // The base name is required: a plain operator=(other) would call this same method
            // again without end.
            BasePtr<LoggingEventData>::operator=(other);
            return *this;
        }
#endif

        /** Virtual Destructor */
        virtual ~LoggingEventDataPtr(void) {}
    };
} // namespace Corvantis

#endif // CORVANTIS_LOGGINGEVENTDATAPTR_H
