//=============================================================================
// SDK-internal layout of a handler's event record and of a logging event.
//=============================================================================
#ifndef CORV_EVENTS_RECORDS_H
#define CORV_EVENTS_RECORDS_H

#include <cstdint>
#include <mutex>
#include <string>

#include "EventHandler.h"
#include "LoggingEventData.h"

namespace Corvantis
{
    struct EventHandler::EventHandlerData
    {
        /** Payloads longer than this are cut (device events carry a few words). */
        static const size_t kCapacity = 1024;

        std::mutex lock;
        int type = CORVANTIS_EVENT_UNKNOWN; // any 32-bit value a caller set
        // fixed storage: a reader that took the size earlier never reads past it
        uint8_t payload[kCapacity] = {};
        size_t payloadSize = 0;
        uint64_t deviceEventId = 0;
        std::string deviceEventName;
    };

    struct LoggingEventData::Fields
    {
        enum
        {
            Category,
            Message,
            Timestamp,
            NDC,
            ThreadName,
            PriorityName,
            Count
        };
        std::string text[Count];
        bool present[Count] = {};
        int priority = 0;

        void Set(int i, const char* s)
        {
            present[i] = s != nullptr;
            text[i] = s ? s : "";
        }
    };
} // namespace Corvantis

#endif // CORV_EVENTS_RECORDS_H
