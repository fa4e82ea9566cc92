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

    LoggingEventData::LoggingEventData(const Fields& fields) : m_pFields(new Fields(fields)) {}

    LoggingEventData::~LoggingEventData()
    {
        delete m_pFields;
    }

    namespace
    {
        const char* Text(const LoggingEventData::Fields& f, int i)
        {
            return f.present[i] ? f.text[i].c_str() : nullptr;
        }
    }

    const char* LoggingEventData::GetCategoryName()
    {
        return Text(*m_pFields, Fields::Category);
    }

    const char* LoggingEventData::GetLogMessage()
    {
        return Text(*m_pFields, Fields::Message);
    }

    const char* LoggingEventData::GetTimestamp()
    {
        return Text(*m_pFields, Fields::Timestamp);
    }

    const char* LoggingEventData::GetNDC()
    {
        return Text(*m_pFields, Fields::NDC);
    }

    const char* LoggingEventData::GetThreadName()
    {
        return Text(*m_pFields, Fields::ThreadName);
    }

    const char* LoggingEventData::GetPriorityName()
    {
        return Text(*m_pFields, Fields::PriorityName);
    }

    // (const as the prototype has it; it means nothing on a returned value)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
    const int LoggingEventData::GetPriority()
    {
        return m_pFields->priority;
    }
#pragma GCC diagnostic pop
} // namespace Corvantis
