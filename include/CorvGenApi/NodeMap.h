//=============================================================================
// Corvantis SDK - the node map class NodeMap
//
// A NodeMap is built from a GenICam XML description (file, text, ZIP file or
// ZIP data), connected to a register port and then used like any node map.
// Nodes handed out by a NodeMap stay allocated after it is destroyed; using
// them then fails with Corvantis::Exception instead of touching freed memory.
//=============================================================================
#ifndef CORVGENAPI_NODEMAP_H
#define CORVGENAPI_NODEMAP_H

#include <cstddef>
#include <cstdint>

#include "INodeMap.h"

namespace Corvantis
{
namespace GenApi
{
    namespace Engine
    {
        class NodeMapImpl;
    }

    /** A node map built from a GenICam XML description. */
    class NodeMap : virtual public INodeMap, virtual public IDeviceInfo
    {
      public:
        /** Creates an empty node map for the named device. */
        NodeMap(GenICam::gcstring DeviceName);

        // Creates an empty node map for the device "Device".
        NodeMap();

        virtual ~NodeMap();

        /** Releases the loaded nodes; the map can then be loaded again. */
        void Destroy();

        /** Builds the map from an XML description file. */
        void LoadXMLFromFile(GenICam::gcstring FileName);

        /** Builds the map from the XML description inside a ZIP file. */
        void LoadXMLFromZIPFile(GenICam::gcstring ZipFileName);

        /** Builds the map from a target XML file with a second file injected into it. */
        void LoadXMLFromFileInject(GenICam::gcstring TargetFileName, GenICam::gcstring InjectFileName);

        /** Builds the map from the XML description inside ZIP data of zipSize bytes. */
        void LoadXMLFromZIPData(const void* zipData, size_t zipSize);

        /** Builds the map from an XML description given as text. */
        void LoadXMLFromString(const GenICam::gcstring& XMLData);

        /** Builds the map from a target XML text with a second text injected into it. */
        void LoadXMLFromStringInject(const GenICam::gcstring& TargetXMLDataconst, const GenICam::gcstring& InjectXMLData);

        /** Fills the list with the supported schema versions. */
        virtual void GetSupportedSchemaVersions(GenICam::gcstring_vector& SchemaVersions);

        /** Name of the device. */
        virtual GenICam::gcstring GetDeviceName();

        /** Fills the list with all nodes. */
        virtual void GetNodes(NodeList_t& Nodes) const;

        /** Tells the map that ElapsedTime milliseconds have passed. */
        virtual void Poll(int64_t ElapsedTime);

        // Nothing is cached between loads; returns true.
        static bool ClearXMLCache();

        /** The node of that name, or null. */
        virtual INode* GetNode(const GenICam::gcstring& key) const;

        /** Marks every cached value as invalid. */
        virtual void InvalidateNodes() const;

        /** Connects a port to the port node named PortName. */
        virtual bool Connect(IPort* pPort, const GenICam::gcstring& PortName) const;

        /** Connects a port to the port node "Device". */
        virtual bool Connect(IPort* pPort) const;

        /** Number of nodes. */
        virtual uint64_t GetNumNodes() const;

#ifndef SWIG
        /** The map's lock. */
        virtual CLock& GetLock() const;

        // Node maps live in memory whose addresses are never reused, so that a
        // reference that outlives its map is refused instead of reaching another object.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);
#endif

        /** Stored only; the map's operations never go through it. */
        INodeMap* _Ptr;

        // Opaque handle of the map's engine.
        /** */
        void* GetNodeMapHandle() const;

        virtual GenICam::gcstring GetModelName();
        virtual GenICam::gcstring GetVendorName();
        virtual GenICam::gcstring GetToolTip();
        virtual GenICam::gcstring GetStandardNameSpace();
        virtual void GetGenApiVersion(GenICam::Version_t& Version, uint16_t& Build);
        virtual void GetSchemaVersion(GenICam::Version_t& Version);
        virtual void GetDeviceVersion(GenICam::Version_t& Version);
        virtual GenICam::gcstring GetProductGuid();
        virtual GenICam::gcstring GetVersionGuid();

      private:
        NodeMap(const NodeMap&);
        NodeMap& operator=(const NodeMap&);
        Engine::NodeMapImpl* m_pImpl;
    };

    typedef NodeMap CNodeMapRef;
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_NODEMAP_H
