//=============================================================================
// The event handler classes and the logging event record.
//=============================================================================
#include <cstring>
#include <mutex>
#include <string>

#include "EventHandlers.h"
#include "LoggingEventData.h"
#include "events/Events.h"
#include "events/Records.h"
#include "device/SimDevices.h"
#include "genapi/Engine.h"

namespace Corvantis
{
    EventHandler::EventHandler() : m_pEventHandlerData(new EventHandlerData) {}

    EventHandler::EventHandler(const EventHandler&) : m_pEventHandlerData(new EventHandlerData) {}

    EventHandler& EventHandler::operator=(const EventHandler&)
    {
        return *this;
    }

    EventHandler::~EventHandler()
    {
        events::Detach(this);
        delete m_pEventHandlerData;
        m_pEventHandlerData = 0;
    }

    // Event types are carried as the integers they are: a caller may set any 32-bit
    // value, also one that no EventType entry has.
    static_assert(sizeof(EventType) == sizeof(int), "an event type is a 32-bit integer");

    void EventHandler::SetEventType(EventType eventType)
    {
        int type;
        std::memcpy(&type, &eventType, sizeof type);
        std::lock_guard<std::mutex> g(m_pEventHandlerData->lock);
        m_pEventHandlerData->type = type;
    }

    EventType EventHandler::GetEventType()
    {
        int type;
        {
            std::lock_guard<std::mutex> g(m_pEventHandlerData->lock);
            type = m_pEventHandlerData->type;
        }
        return static_cast<EventType>(type);
    }

    // (const as the prototype has it; it means nothing on a returned value)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
    const size_t EventHandler::GetEventPayloadDataSize()
    {
        std::lock_guard<std::mutex> g(m_pEventHandlerData->lock);
        return m_pEventHandlerData->payloadSize;
    }
#pragma GCC diagnostic pop

    const void* EventHandler::GetEventPayloadData()
    {
        // the buffer is part of the handler and never moves; at most its capacity is read
        return m_pEventHandlerData->payload;
    }

namespace events
{
    void SetPayload(EventHandler& handler, int type, const void* data, size_t size)
    {
        EventHandler::EventHandlerData& d = handler.Data();
        std::lock_guard<std::mutex> g(d.lock);
        d.type = type;
        if (size > EventHandler::EventHandlerData::kCapacity)
            size = EventHandler::EventHandlerData::kCapacity;
        if (size)
            std::memcpy(d.payload, data, size);
        d.payloadSize = size;
    }

    void SetDeviceEvent(EventHandler& handler, uint64_t id, const std::string& name)
    {
        EventHandler::EventHandlerData& d = handler.Data();
        std::lock_guard<std::mutex> g(d.lock);
        d.deviceEventId = id;
        d.deviceEventName = name;
    }
} // namespace events

    ImageEventHandler::ImageEventHandler() {}
    ImageEventHandler::~ImageEventHandler() {}

    DeviceEventHandler::DeviceEventHandler() {}
    DeviceEventHandler::~DeviceEventHandler() {}

    uint64_t DeviceEventHandler::GetDeviceEventId() const
    {
        EventHandler::EventHandlerData& d = Data();
        std::lock_guard<std::mutex> g(d.lock);
        return d.deviceEventId;
    }

    GenICam::gcstring DeviceEventHandler::GetDeviceEventName() const
    {
        std::string name;
        {
            EventHandler::EventHandlerData& d = Data();
            std::lock_guard<std::mutex> g(d.lock);
            name = d.deviceEventName;
        }
        return GenICam::gcstring(name.c_str());
    }

    DeviceArrivalEventHandler::DeviceArrivalEventHandler() {}
    DeviceArrivalEventHandler::~DeviceArrivalEventHandler() {}

    DeviceRemovalEventHandler::DeviceRemovalEventHandler() {}
    DeviceRemovalEventHandler::~DeviceRemovalEventHandler() {}

    InterfaceEventHandler::InterfaceEventHandler() {}
    InterfaceEventHandler::~InterfaceEventHandler() {}

    LoggingEventHandler::LoggingEventHandler() {}
    LoggingEventHandler::~LoggingEventHandler() {}

    // ---- logging event record ----------------------------------------------------

    // A record reads fields that live as long as it does: the SDK makes both in one slot
    // (events::MakeRecord), and the stand-in of ended records reads ended fields of its own.
    LoggingEventData::LoggingEventData(const Fields& fields) : m_pFields(const_cast<Fields*>(&fields)) {}

    // The fields are not the record's to free (see above).
    LoggingEventData::~LoggingEventData() {}

    namespace
    {
        const LoggingEventData::Fields& Live(const LoggingEventData::Fields* f)
        {
            // a getter that found the record live reads texts that stay until it moved on
            if (f->ended.load(std::memory_order_acquire))
                CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE,
                    "The logging event data is no longer valid: its last handle was released.");
            return *f;
        }

        const char* Text(const LoggingEventData::Fields* fields, int i)
        {
            const LoggingEventData::Fields& f = Live(fields);
            return f.present[i] ? f.text[i].c_str() : nullptr;
        }

        // the record, then its fields, in one slot
        constexpr size_t kFieldsOffset = (sizeof(LoggingEventData) + 15) / 16 * 16;
        constexpr size_t kRecordSize = kFieldsOffset + sizeof(LoggingEventData::Fields);
    }

namespace events
{
    std::shared_ptr<LoggingEventData> MakeRecord(const LoggingEventData::Fields& fields)
    {
        char* slot = static_cast<char*>(GenApi::Engine::AllocateSlot(kRecordSize));
        LoggingEventData::Fields* f;
        try
        {
            f = new (slot + kFieldsOffset) LoggingEventData::Fields(fields);
        }
        catch (...)
        {
            GenApi::Engine::ReleaseSlot(slot); // nothing was handed out there
            throw;
        }
        LoggingEventData* record = new (slot) LoggingEventData(*f);
        auto end = [f, slot](LoggingEventData*) {
            // The last handle went.  The record is not destroyed: it stays an inert shell
            // for references still held.  Its texts go once the getters on their way
            // (pinned) have moved on.
            f->ended.store(true, std::memory_order_release);
            GenApi::Engine::ReclaimLater(
                [f, slot] {
                    for (std::string& t : f->text)
                        std::string().swap(t);
                    GenApi::Engine::ReleaseSlot(slot);
                },
                false);
        };
        return std::shared_ptr<LoggingEventData>(record, end); // (on failure it ends the record)
    }

} // namespace events

    LoggingEventData* RetiredLoggingEventData()
    {
        static LoggingEventData* record = [] {
            // never destroyed: stale references may be used at exit
            auto* f = new LoggingEventData::Fields;
            f->ended.store(true);
            return new LoggingEventData(*f);
        }();
        return record;
    }

    const char* LoggingEventData::GetCategoryName()
    {
        return Text(m_pFields, Fields::Category);
    }

    const char* LoggingEventData::GetLogMessage()
    {
        return Text(m_pFields, Fields::Message);
    }

    const char* LoggingEventData::GetTimestamp()
    {
        return Text(m_pFields, Fields::Timestamp);
    }

    const char* LoggingEventData::GetNDC()
    {
        return Text(m_pFields, Fields::NDC);
    }

    const char* LoggingEventData::GetThreadName()
    {
        return Text(m_pFields, Fields::ThreadName);
    }

    const char* LoggingEventData::GetPriorityName()
    {
        return Text(m_pFields, Fields::PriorityName);
    }

    // (const as the prototype has it; it means nothing on a returned value)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
    const int LoggingEventData::GetPriority()
    {
        return Live(m_pFields).priority;
    }
#pragma GCC diagnostic pop
} // namespace Corvantis
