/*
 * Attaches in-memory ports to node maps, creates reloadable node maps and casts nodes to their
 * typed interfaces. ConnectMemoryPort records which port belongs to which map, and PortBytes uses
 * that record to dump the port's memory as hex, so it yields text only for maps connected here.
 * One mutex guards the shared containers, and none of them is ever emptied.
 */
#include "nodemodel_sim.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CorvGenApi/MemoryPort.h"
#include "genapi/Engine.h"

namespace CorvSimNodeModel
{
    using namespace Corvantis::GenApi;

    namespace
    {
        std::mutex g_lock;
        // Ports and maps are kept for the whole process: node maps and borrowed
        // proxies may still refer to them when a test ends.
        std::vector<std::unique_ptr<MemoryPort>>& Ports()
        {
            // Allocated with new and never deleted, so no destructor frees the ports at exit while
            // static objects may still use them.
            static auto* ports = new std::vector<std::unique_ptr<MemoryPort>>();
            return *ports;
        }
        // Keyed by the map's address. Connecting the same map again replaces its entry, while the
        // earlier port stays alive in Ports().
        std::map<INodeMap*, MemoryPort*>& PortOfMap()
        {
            static auto* m = new std::map<INodeMap*, MemoryPort*>();
            return *m;
        }
        std::vector<Engine::NodeMapImpl*>& Maps()
        {
            static auto* maps = new std::vector<Engine::NodeMapImpl*>();
            return *maps;
        }
    } // namespace

    bool ConnectMemoryPort(INodeMap* pNodeMap, size_t Size, const char* PortName)
    {
        if (!pNodeMap) return false;
        MemoryPort* port = new MemoryPort(Size);
        {
            // The lock is released before Connect runs. The entry is therefore present even when
            // Connect returns false.
            std::lock_guard<std::mutex> g(g_lock);
            Ports().emplace_back(port);
            PortOfMap()[pNodeMap] = port;
        }
        return pNodeMap->Connect(port, PortName ? PortName : "Device");
    }

    INodeMapDyn* NewNodeMapDyn(const char* DeviceName)
    {
        Engine::NodeMapImpl* map = new Engine::NodeMapImpl(DeviceName ? DeviceName : "Device");
        std::lock_guard<std::mutex> g(g_lock);
        Maps().push_back(map);
        return map;
    }

    // A null pNode gives null here and in the casts below, since dynamic_cast passes null through.
    ISelector* AsSelector(INode* pNode) { return dynamic_cast<ISelector*>(pNode); }
    IReference* AsReference(INode* pNode) { return dynamic_cast<IReference*>(pNode); }
    IValue* AsValue(INode* pNode) { return dynamic_cast<IValue*>(pNode); }
    IInteger* AsInteger(INode* pNode) { return dynamic_cast<IInteger*>(pNode); }
    IFloat* AsFloat(INode* pNode) { return dynamic_cast<IFloat*>(pNode); }
    IBoolean* AsBoolean(INode* pNode) { return dynamic_cast<IBoolean*>(pNode); }
    ICommand* AsCommand(INode* pNode) { return dynamic_cast<ICommand*>(pNode); }
    IString* AsString(INode* pNode) { return dynamic_cast<IString*>(pNode); }
    IEnumeration* AsEnumeration(INode* pNode) { return dynamic_cast<IEnumeration*>(pNode); }
    IEnumEntry* AsEnumEntry(INode* pNode) { return dynamic_cast<IEnumEntry*>(pNode); }
    IRegister* AsRegister(INode* pNode) { return dynamic_cast<IRegister*>(pNode); }
    ICategory* AsCategory(INode* pNode) { return dynamic_cast<ICategory*>(pNode); }

    const char* PortBytes(INodeMap* pNodeMap, int64_t Address, size_t Length)
    {
        // The returned pointer stays valid until the same thread calls PortBytes again.
        static thread_local std::string text;
        text.clear();
        MemoryPort* port = 0;
        {
            std::lock_guard<std::mutex> g(g_lock);
            auto it = PortOfMap().find(pNodeMap);
            if (it != PortOfMap().end()) port = it->second;
        }
        if (!port) return text.c_str();
        // Starts as zeros, so a byte that Read leaves untouched shows as "00".
        std::vector<uint8_t> bytes(Length);
        port->Read(bytes.data(), Address, (int64_t)Length);
        static const char digits[] = "0123456789abcdef";
        for (uint8_t b : bytes)
        {
            // High nibble first: 0x3f gives '3' (0x3f >> 4 = 3), then 'f' (0x3f & 15 = 15).
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        return text.c_str();
    }
} // namespace CorvSimNodeModel
