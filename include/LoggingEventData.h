//=============================================================================
// Corvantis SDK - one logging event
//=============================================================================
#ifndef CORVANTIS_LOGGINGEVENTDATA_H
#define CORVANTIS_LOGGINGEVENTDATA_H

namespace Corvantis
{
    /** The record of one logging event, reached through a LoggingEventDataPtr. */
    class LoggingEventData
    {
      public:
        /** Default Destructor */
        ~LoggingEventData();

        // Gets the logging event category name.
        const char* GetCategoryName();

        // Gets the logging event message.
        const char* GetLogMessage();

        // Gets the logging event time stamp.
        const char* GetTimestamp();

        // Gets the logging event's Nested Diagnostic Context (NDC).
        const char * GetNDC();

        // Gets the logging event thread name.
        const char* GetThreadName();

        // Gets the logging event priority name.
        const char* GetPriorityName();

        // (The declaration keeps the const of the SDK's prototype, which means
        // nothing on a returned value: the compiler's note of that is silenced
        // for this line only.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
        // Gets the logging event priority.
        const int GetPriority();
#pragma GCC diagnostic pop

#ifndef SWIG
        struct Fields;
        /** SDK-internal: a record holding these fields (null texts stay null). */
        explicit LoggingEventData(const Fields& fields);

      private:
        Fields* m_pFields;
        LoggingEventData(const LoggingEventData&);
        LoggingEventData& operator=(const LoggingEventData&);
#endif
    };
} // namespace Corvantis

#endif // CORVANTIS_LOGGINGEVENTDATA_H
