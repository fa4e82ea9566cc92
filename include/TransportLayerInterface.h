//=============================================================================
// Corvantis SDK - transport-layer interface feature record
//
// One reference per transport-layer feature of an interface: each bound by
// the constructor to the node of that name in the given node map and never
// reseated.  The interface objects embed one record as TLInterface.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERINTERFACE_H
#define CORVANTIS_TRANSPORTLAYERINTERFACE_H

#include "CorvantisDefs.h"
#include "TransportLayerDefs.h"
#include "CorvGenApi/ICommand.h"
#include "CorvGenApi/IInteger.h"
#include "CorvGenApi/IString.h"
#include "CorvGenApi/IEnumeration.h"

namespace Corvantis
{
    namespace GenApi
    {
        // Gives typed access to an interface's nodes: its own addresses and link, action commands,
        // and the devices found on it. Several members work in groups: a selector picks an entry,
        // and the members that depend on it then refer to that entry. The selected index lives in
        // the node and not in this record, so users of one node map share it. A selector write and
        // the accesses that depend on it must not be interleaved with another user's.
        struct INodeMap;
    }

    struct TransportLayerBinding;
    class IInterface;

    /** Nodes of the transport-layer interface node map. */
    class TransportLayerInterface
    {
      public:
#ifndef SWIG
        CORV_MADE_IN_SDK_PAGES
#endif

        /** */
        TransportLayerInterface(GenApi::INodeMap *nodeMapTLDevice);

        /** */
        ~TransportLayerInterface();

        GenApi::IString &InterfaceID;
        GenApi::IString &InterfaceDisplayName;
        GenApi::IEnumerationT< Corvantis::InterfaceTypeEnum > &InterfaceType;
        GenApi::IInteger &GevInterfaceGatewaySelector;
        GenApi::IInteger &GevInterfaceGateway;
        GenApi::IInteger &GevInterfaceMACAddress;
        // Chooses the subnet entry that the address and mask below refer to, since one adapter can
        // have several.
        GenApi::IInteger &GevInterfaceSubnetSelector;
        GenApi::IInteger &GevInterfaceSubnetIPAddress;
        GenApi::IInteger &GevInterfaceSubnetMask;
        GenApi::IInteger &GevInterfaceTransmitLinkSpeed;
        GenApi::IInteger &GevInterfaceReceiveLinkSpeed;
        GenApi::IInteger &GevInterfaceMTU;
        GenApi::IEnumerationT< Corvantis::POEStatusEnum > &POEStatus;
        GenApi::IEnumerationT< Corvantis::FilterDriverStatusEnum > &FilterDriverStatus;
        // A device acts on the command when the device key and group key equal its own and the two
        // group masks share a bit: 0x1 against 0x3 gives 0x1 and matches, 0x4 against 0x3 gives 0
        // and does not. Set these values before executing ActionCommand.
        GenApi::IInteger &GevActionDeviceKey;
        GenApi::IInteger &GevActionGroupKey;
        GenApi::IInteger &GevActionGroupMask;
        GenApi::IInteger &GevActionTime;
        GenApi::ICommand &ActionCommand;
        GenApi::IString &DeviceUnlock;
        GenApi::ICommand &DeviceUpdateList;
        GenApi::IInteger &DeviceCount;
        // Zero-based: with DeviceCount at 3 the entries are 0 to 2. Executing DeviceUpdateList can
        // change the list, so select again afterwards and do not rely on an old index.
        GenApi::IInteger &DeviceSelector;
        GenApi::IString &DeviceID;
        GenApi::IString &DeviceVendorName;
        GenApi::IString &DeviceModelName;
        GenApi::IString &DeviceSerialNumber;
        GenApi::IEnumerationT< Corvantis::DeviceAccessStatusEnum > &DeviceAccessStatus;
        GenApi::IInteger &GevDeviceIPAddress;
        GenApi::IInteger &GevDeviceSubnetMask;
        GenApi::IInteger &GevDeviceGateway;
        GenApi::IInteger &GevDeviceMACAddress;
        GenApi::IInteger &IncompatibleDeviceCount;
        // Indexes the incompatible devices, a list apart from the one DeviceSelector walks.
        GenApi::IInteger &IncompatibleDeviceSelector;
        GenApi::IString &IncompatibleDeviceID;
        GenApi::IString &IncompatibleDeviceVendorName;
        GenApi::IString &IncompatibleDeviceModelName;
        GenApi::IInteger &IncompatibleGevDeviceIPAddress;
        GenApi::IInteger &IncompatibleGevDeviceSubnetMask;
        GenApi::IInteger &IncompatibleGevDeviceMACAddress;
        // Acts on the device picked by DeviceSelector and takes the three values below as its
        // input, so set all four first.
        GenApi::ICommand &GevDeviceForceIP;
        GenApi::IInteger &GevDeviceForceIPAddress;
        GenApi::IInteger &GevDeviceForceSubnetMask;
        GenApi::IInteger &GevDeviceForceGateway;
        GenApi::ICommand &GevDeviceAutoForceIP;
        GenApi::IString &HostAdapterName;
        GenApi::IString &HostAdapterVendor;
        GenApi::IString &HostAdapterDriverVersion;

      protected:
        TransportLayerInterface();

      private:
        friend class IInterface;
        friend struct TransportLayerBinding;
        TransportLayerInterface(const TransportLayerInterface&);
        TransportLayerInterface& operator=(const TransportLayerInterface&);
        TransportLayerInterface& operator=(GenApi::INodeMap&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERINTERFACE_H
