//=============================================================================
// Corvantis SDK - GenApi node map interfaces: INodeMap, INodeMapDyn,
// IDeviceInfo and IDestroy
//=============================================================================
#ifndef CORVGENAPI_INODEMAP_H
#define CORVGENAPI_INODEMAP_H

#include <cstddef>
#include <cstdint>

#include "INode.h"
#include "IPort.h"
#include "Synch.h"

namespace Corvantis
{
namespace GenApi
{
    /** The nodes of one device module, found by name. */
    struct INodeMap
    {
        /** Fills the list with all nodes. */
        virtual void GetNodes(NodeList_t&) const = 0;

        /** The node of that name, or null. */
        virtual INode* GetNode(const GenICam::gcstring& Name) const = 0;

        /** Marks every cached value as invalid. */
        virtual void InvalidateNodes() const = 0;

        /** Connects a port to the port node named PortName; false if there is no such port node or no port. */
        virtual bool Connect(IPort* pPort, const GenICam::gcstring& PortName) const = 0;

        /** Connects a port to the port node "Device". */
        virtual bool Connect(IPort* pPort) const = 0;

        /** Name of the device. */
        virtual GenICam::gcstring GetDeviceName() = 0;

        /** Tells the map that ElapsedTime milliseconds have passed; nodes whose polling time is up are invalidated. */
        virtual void Poll(int64_t ElapsedTime) = 0;

#ifndef SWIG
        /** The map's lock. */
        virtual CLock& GetLock() const = 0;
#endif

        /** Number of nodes. */
        virtual uint64_t GetNumNodes() const = 0;

      protected:
        ~INodeMap() {}
    };

    /** A node map that is built from GenICam XML descriptions. */
    struct INodeMapDyn : virtual public INodeMap
    {
        /** Removes every node. */
        virtual void ClearAllNodes() = 0;

        /** Loads an XML description file. */
        virtual void LoadXMLFromFile(const GenICam::gcstring& FileName) = 0;

        /** Loads an XML description file and injects a second one into it. */
        virtual void LoadXMLFromFileInject(const GenICam::gcstring& TargetFileName, const GenICam::gcstring& InjectFileName) = 0;

        /** Loads an XML description from text. */
        virtual void LoadXMLFromString(const GenICam::gcstring& XMLData) = 0;

        /** Loads an XML description from text and injects a second one into it. */
        virtual void LoadXMLFromStringInject(const GenICam::gcstring& TargetXMLData, const GenICam::gcstring& InjectXMLData) = 0;

        /** Loads and checks an XML description file and writes it to OutputFileName (no style sheets). */
        virtual void PreprocessXMLFromFile(const GenICam::gcstring& XMLFileName, const GenICam::gcstring& StyleSheetFileName, const GenICam::gcstring& OutputFileName, const uint32_t XMLValidation = 0) = 0;

        /** Injects one XML description file into another and writes the result to OutputFileName. */
        virtual void MergeXMLFiles(const GenICam::gcstring& TargetFileName, const GenICam::gcstring& InjectedFileName, const GenICam::gcstring& OutputFileName) = 0;

        /** Writes into ExtractedSubtree a description holding the named node and every node it needs. */
        virtual void ExtractIndependentSubtree(const GenICam::gcstring& XMLData, const GenICam::gcstring& InjectXMLData, const GenICam::gcstring& SubTreeRootNodeName, GenICam::gcstring& ExtractedSubtree) = 0;

        /** Fills the list with the supported schema versions ("1.0", "1.1"). */
        virtual void GetSupportedSchemaVersions(GenICam::gcstring_vector&) = 0;

        /** Loads the XML description of a ZIP file. */
        virtual void LoadXMLFromZIPFile(const GenICam::gcstring& ZipFileName) = 0;

        /** Loads the XML description of ZIP data in memory. */
        virtual void LoadXMLFromZIPData(const void* zipData, size_t zipSize) = 0;

        /** As PreprocessXMLFromFile, for a ZIP file. */
        virtual void PreprocessXMLFromZIPFile(const GenICam::gcstring& XMLFileName, const GenICam::gcstring& StyleSheetFileName, const GenICam::gcstring& OutputFileName, const uint32_t XMLValidation = 0) = 0;

      protected:
        ~INodeMapDyn() {}
    };

    /** Data about the loaded XML description. */
    struct IDeviceInfo
    {
        virtual GenICam::gcstring GetModelName() = 0;
        virtual GenICam::gcstring GetVendorName() = 0;
        virtual GenICam::gcstring GetToolTip() = 0;
        virtual GenICam::gcstring GetStandardNameSpace() = 0;
        /** The node engine's version and build number. */
        virtual void GetGenApiVersion(GenICam::Version_t& Version, uint16_t& Build) = 0;
        /** The schema version of the description. */
        virtual void GetSchemaVersion(GenICam::Version_t& Version) = 0;
        /** The device version given by the description. */
        virtual void GetDeviceVersion(GenICam::Version_t& Version) = 0;
        virtual GenICam::gcstring GetProductGuid() = 0;
        virtual GenICam::gcstring GetVersionGuid() = 0;

      protected:
        ~IDeviceInfo() {}
    };

    /** An object that destroys itself. */
    struct IDestroy
    {
        virtual void Destroy() = 0;

      protected:
        ~IDestroy() {}
    };
} // namespace GenApi
} // namespace Corvantis

#endif // CORVGENAPI_INODEMAP_H
