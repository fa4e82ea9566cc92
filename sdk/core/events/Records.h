//=============================================================================
// SDK-internal layout of a handler's event record and of a logging event.
//=============================================================================
#ifndef CORV_EVENTS_RECORDS_H
#define CORV_EVENTS_RECORDS_H

#include <atomic>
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

    /**
     * The texts of one logging event, and whether the record reading them has ended.  A
     * record the SDK hands out (events::MakeRecord) and its fields share one slot of the
     * engine's memory.  The record lives as long as a handle to it does.  When its last
     * handle goes, ended is set and every getter refuses; the texts are given back once the
     * calls on their way through a getter have moved on, and the slot stays an inert shell;
     * its page goes back when every slot on it did, and from then on the wrapper's
     * released-object check refuses the address.
     */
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
        std::atomic<bool> ended{false};

        Fields() = default;
        /** The texts and priority (a copy never starts ended). */
        Fields(const Fields& other) : priority(other.priority)
        {
            for (int i = 0; i < Count; ++i)
            {
                text[i] = other.text[i];
                present[i] = other.present[i];
            }
        }
        Fields& operator=(const Fields&) = delete;

        void Set(int i, const char* s)
        {
            present[i] = s != nullptr;
            text[i] = s ? s : "";
        }
    };
    /** The stand-in of an ended record whose page went back (the wrapper's released-object
        check converts a stale reference to it): every getter refuses. */
    LoggingEventData* RetiredLoggingEventData();
} // namespace Corvantis

#endif // CORV_EVENTS_RECORDS_H
