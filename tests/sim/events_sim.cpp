/*
 * Feeds log messages, device events, node changes and event records into the SDK on behalf of
 * tests. Device events and node changes run on a new thread that is joined before the function
 * returns, so their effects on that thread are complete by then. Payloads come in as hex text and
 * pass through one local decoder.
 */
#include "events_sim.h"

#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

#include "device/SimDevices.h"
#include "events/Events.h"

namespace CorvSim
{
    namespace
    {
        std::vector<uint8_t> FromHex(const std::string& hex)
        {
            std::vector<uint8_t> out;
            // Reads two digits per byte: "0aff" gives 0x0A and 0xFF. A last single digit is
            // ignored, and writing the test as i + 1 < size keeps it right for an empty string.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                out.push_back((uint8_t)std::stoul(hex.substr(i, 2), nullptr, 16));
            return out;
        }
    }

    void LogMessage(int priority, const std::string& category, const std::string& message, const char* ndc)
    {
        Corvantis::events::Log(priority, category, message, ndc);
    }

    void FlushEvents()
    {
        Corvantis::events::FlushLog();
    }

    bool FireDeviceEvent(const std::string& serial, const std::string& name, uint64_t id, const std::string& payloadHex)
    {
        std::shared_ptr<Corvantis::Camera> cam = Corvantis::sim::SystemControl::FindCamera(serial);
        if (!cam)
            return false;
        std::shared_ptr<Corvantis::sim::StreamState> stream = Corvantis::CameraAccess::Data(*cam).device->stream;
        // Decoded before the thread starts, so text that std::stoul rejects throws to the caller;
        // an exception leaving a thread's function would end the process.
        const std::vector<uint8_t> payload = FromHex(payloadHex);
        // as a camera's event arrives: on a thread of the SDK
        std::thread t([&] { Corvantis::events::DeviceEvent(*stream, name, id, payload); });
        // The lambda holds references to locals of this function, so the join must come before the
        // return.
        t.join();
        return true;
    }

    std::string SetNodeOnSdkThread(Corvantis::GenApi::INode* node, const std::string& value)
    {
        std::string failure;
        std::thread t([&] {
            try
            {
                // The cast of a null node is null too, so a null node and a node without a value
                // both end in the same failure text.
                Corvantis::GenApi::IValue* v = dynamic_cast<Corvantis::GenApi::IValue*>(node);
                if (!v)
                    throw std::invalid_argument("not a value node");
                v->FromString(Corvantis::GenICam::gcstring(value.c_str()));
            }
            catch (const std::exception& e)
            {
                failure = e.what();
                // Called inside the handler, while the exception is still the current one.
                Corvantis::events::ReportCurrentFailure("CallbackFunction");
            }
        });
        t.join();
        return failure;
    }

    void SetEventRecord(Corvantis::EventHandler& handler, int type, const std::string& payloadHex)
    {
        const std::vector<uint8_t> payload = FromHex(payloadHex);
        Corvantis::events::SetPayload(handler, type, payload.data(), payload.size());
    }

    std::string CallbackFailures()
    {
        std::string out;
        for (const std::string& line : Corvantis::events::CallbackFailures(true))
            out += line + "\n";
        return out;
    }
}
