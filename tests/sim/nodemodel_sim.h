// Test controls of the node model's maps: a memory port to connect a node map to,
// and node maps of the engine that are reloadable (INodeMapDyn).
#pragma once

#include <cstddef>
#include <cstdint>

#include "CorvGenApi/GenApi.h"

namespace CorvSimNodeModel
{
    /**
     * Connects a new, zero-filled memory port of Size bytes (addresses 0 to
     * Size - 1) to the port node PortName of the node map. The port lives until
     * the process ends, so it outlives the map. Returns what Connect returns.
     */
    bool ConnectMemoryPort(Corvantis::GenApi::INodeMap* pNodeMap, size_t Size, const char* PortName = "Device");

    /**
     * A new, empty node map of the engine: an INodeMapDyn that can be loaded,
     * cleared and reloaded. It lives until the process ends.
     */
    Corvantis::GenApi::INodeMapDyn* NewNodeMapDyn(const char* DeviceName = "Device");

    /** The node's typed interface (dynamic cast), or null when the node has none. */
    Corvantis::GenApi::ISelector* AsSelector(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IReference* AsReference(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IValue* AsValue(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IInteger* AsInteger(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IFloat* AsFloat(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IBoolean* AsBoolean(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::ICommand* AsCommand(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IString* AsString(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IEnumeration* AsEnumeration(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IEnumEntry* AsEnumEntry(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::IRegister* AsRegister(Corvantis::GenApi::INode* pNode);
    Corvantis::GenApi::ICategory* AsCategory(Corvantis::GenApi::INode* pNode);

    /** The bytes at Address of the memory port last connected to the map, as hex ("" if none). */
    const char* PortBytes(Corvantis::GenApi::INodeMap* pNodeMap, int64_t Address, size_t Length);
} // namespace CorvSimNodeModel
