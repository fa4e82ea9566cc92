// Fuzz target: GenICam XML descriptions (and descriptions injected into them)
// loaded into a node map on a memory port, then every node read and written back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "CorvGenApi/GenApi.h"
#include "Exception.h"
#include "CorvGenApi/MemoryPort.h"

using namespace Corvantis;
using namespace Corvantis::GenApi;

namespace
{
    // Only read-only and read-write nodes pass; a write-only node counts as unreadable here.
    bool Readable(INode* n)
    {
        EAccessMode m = n->GetAccessMode();
        return m == RO || m == RW;
    }

    // Results are dropped on purpose, since running the code is what matters. An SDK exception
    // from any call skips the rest of this node and is caught in the loop that called it.
    void Exercise(INode* node)
    {
        NodeList_t list;
        // Steps through the link types as plain integers, so it relies on the enumerators between
        // these two having consecutive values.
        for (int t = ctParentNodes; t <= ctTerminalNodes; ++t) node->GetChildren(list, static_cast<ELinkType>(t));
        node->GetParents(list);
        GenICam::gcstring_vector props;
        node->GetPropertyNames(props);
        node->GetToolTip();
        node->GetDisplayName();
        // The calls above are made for unreadable nodes too; what follows needs a value that can
        // be read.
        if (!Readable(node)) return;
        // These are separate tests rather than an else chain because one node can implement
        // several interfaces, and each matching block should run.
        if (IInteger* i = dynamic_cast<IInteger*>(node))
        {
            i->GetMin();
            i->GetMax();
            if (i->GetIncMode() == fixedIncrement) i->GetInc();
        }
        if (IFloat* f = dynamic_cast<IFloat*>(node))
        {
            f->GetMin();
            f->GetMax();
        }
        if (IEnumeration* e = dynamic_cast<IEnumeration*>(node))
        {
            NodeList_t entries;
            e->GetEntries(entries);
        }
        if (IRegister* r = dynamic_cast<IRegister*>(node))
        {
            r->GetAddress();
            r->GetLength();
        }
        if (ICategory* c = dynamic_cast<ICategory*>(node))
        {
            FeatureList_t features;
            c->GetFeatures(features);
        }
        if (IValue* v = dynamic_cast<IValue*>(node))
        {
            GenICam::gcstring text = v->ToString();
            // The access mode is asked for again because Readable also admits read-only nodes,
            // which must not be written.
            if (node->GetAccessMode() == RW) v->FromString(text);
        }
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // Up to the first NUL byte: the description; after it, a description to inject.
    size_t nul = text.find('\0');
    try
    {
        NodeMap map;
        // Since c_str() text ends at a NUL, the injected part stops at the next one: for A, NUL,
        // B, NUL, C, the map loads A with B injected and C is ignored.
        if (nul == std::string::npos)
            map.LoadXMLFromString(text.c_str());
        else
            map.LoadXMLFromStringInject(text.substr(0, nul).c_str(), text.substr(nul + 1).c_str());
        MemoryPort port(4096);
        NodeList_t nodes;
        map.GetNodes(nodes);
        // Every port node is connected to the same memory, so registers behind different ports can
        // overlap.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes.at(i)->GetPrincipalInterfaceType() == intfIPort) map.Connect(&port, nodes.at(i)->GetName());
        // The cap bounds the work for one input; nodes past the first 400 are not exercised.
        for (size_t i = 0; i < std::min<size_t>(nodes.size(), 400); ++i)
        {
            // Catching per node lets the remaining nodes run after one refuses an operation.
            // Exceptions of other types pass through both handlers and reach the fuzz driver,
            // which saves the input and exits.
            try
            {
                Exercise(nodes.at(i));
            }
            catch (const ::Corvantis::Exception&)
            {
            }
        }
    }
    catch (const ::Corvantis::Exception&)
    {
    }
    return 0;
}
