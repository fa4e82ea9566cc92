/*
 * Test controls of event delivery: log messages and device events sent from SDK
 * threads, nodes changed on SDK threads, event records set on handlers, and the
 * journal of callbacks that failed on SDK threads.
 */
#ifndef CORV_EVENTS_SIM_H
#define CORV_EVENTS_SIM_H

#include <cstdint>
#include <string>

#include "EventHandler.h"
#include "CorvGenApi/INode.h"

namespace CorvSim
{
    /** Writes a log message through the SDK's logging (delivered on its event thread);
        ndc null gives an event without a nested diagnostic context. */
    void LogMessage(int priority, const std::string& category, const std::string& message, const char* ndc = 0);
    /** Waits until the log messages and arrival events sent so far are delivered. */
    void FlushEvents();
    /** The camera with this serial number sends a device event, from a thread of the SDK;
        payloadHex gives the payload bytes. False when no camera has that serial. */
    bool FireDeviceEvent(const std::string& serial, const std::string& name, uint64_t id, const std::string& payloadHex);
    /** Sets a value node from text on a thread of the SDK, as the SDK changes a node of its
        own accord: its node callbacks run on that thread, and what the change throws (a
        callback that failed) is caught there and journaled, as the SDK does with a failed
        callback.  The failure's text, or "" when the change succeeded. */
    std::string SetNodeOnSdkThread(Corvantis::GenApi::INode* node, const std::string& value);
    /** Sets the event type and payload (hex) recorded in a handler, as the SDK does before a call. */
    void SetEventRecord(Corvantis::EventHandler& handler, int type, const std::string& payloadHex);
    /** Handlers and callbacks that failed, one line each, oldest first; cleared by reading. */
    std::string CallbackFailures();
}

#endif
