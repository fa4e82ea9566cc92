//=============================================================================
// Corvantis SDK - transport-layer device feature record
//
// One reference per transport-layer feature of a device: each bound by
// the constructor to the node of that name in the given node map and never
// reseated.  The camera objects embed one record as TLDevice.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERDEVICE_H
#define CORVANTIS_TRANSPORTLAYERDEVICE_H

#include "CorvantisDefs.h"
#include "TransportLayerDefs.h"
#include "CorvGenApi/IBoolean.h"
#include "CorvGenApi/ICommand.h"
#include "CorvGenApi/IInteger.h"
#include "CorvGenApi/IString.h"
#include "CorvGenApi/IEnumeration.h"

namespace Corvantis
{
    namespace GenApi
    {
        // Groups a device's transport-layer nodes so that a caller reaches each through a typed
        // member instead of a look-up by name. A member is a handle: reads and writes through it
        // go to the node, and the record stores no values itself. The nodes must therefore outlive
        // every use of the record. Creation without a node map, copying and assignment are closed
        // to ordinary callers, while TransportLayerBinding is let in as a friend to bind records.
        struct INodeMap;
    }

    struct TransportLayerBinding;
    class ICameraBase;

    /** Nodes of the transport-layer device node map. */
    class TransportLayerDevice
    {
      public:
#ifndef SWIG
        CORV_MADE_IN_SDK_PAGES
#endif

        /** */
        TransportLayerDevice(GenApi::INodeMap *nodeMapTLDevice);

        /** */
        ~TransportLayerDevice();

        // Reference members have no null state and are initialized in declaration order. That
        // order also fixes the object's layout, so inserting a member moves the later ones and
        // calls for a rebuild of all code that embeds the record.
        GenApi::IString &DeviceID;
        GenApi::IString &DeviceSerialNumber;
        GenApi::IString &DeviceVendorName;
        GenApi::IString &DeviceModelName;
        GenApi::IEnumerationT< Corvantis::DeviceTypeEnum > &DeviceType;
        GenApi::IString &DeviceDisplayName;
        GenApi::IEnumerationT< Corvantis::DeviceAccessStatusEnum > &DeviceAccessStatus;
        GenApi::IString &DeviceVersion;
        GenApi::IString &DeviceUserID;
        GenApi::IString &DeviceDriverVersion;
        GenApi::IBoolean &DeviceIsUpdater;
        GenApi::IEnumerationT< Corvantis::GevCCPEnum > &GevCCP;
        GenApi::IEnumerationT< Corvantis::GUIXMLLocationEnum > &GUIXMLLocation;
        GenApi::IString &GUIXMLPath;
        GenApi::IEnumerationT< Corvantis::GenICamXMLLocationEnum > &GenICamXMLLocation;
        GenApi::IString &GenICamXMLPath;
        GenApi::IInteger &GevDeviceIPAddress;
        GenApi::IInteger &GevDeviceSubnetMask;
        // A MAC address takes 48 bits, so a value read here does not fit a 32-bit variable.
        GenApi::IInteger &GevDeviceMACAddress;
        GenApi::IInteger &GevDeviceGateway;
        GenApi::IInteger &DeviceLinkSpeed;
        GenApi::IInteger &GevVersionMajor;
        GenApi::IInteger &GevVersionMinor;
        GenApi::IBoolean &GevDeviceModeIsBigEndian;
        GenApi::IInteger &GevDeviceReadAndWriteTimeout;
        GenApi::IInteger &GevDeviceMaximumRetryCount;
        GenApi::IInteger &GevDevicePort;
        GenApi::ICommand &GevDeviceDiscoverMaximumPacketSize;
        GenApi::IInteger &GevDeviceMaximumPacketSize;
        GenApi::IBoolean &GevDeviceIsWrongSubnet;
        GenApi::ICommand &GevDeviceAutoForceIP;
        GenApi::ICommand &GevDeviceForceIP;
        // This address, the mask and the gateway are the inputs of the GevDeviceForceIP command,
        // so write them before executing it.
        GenApi::IInteger &GevDeviceForceIPAddress;
        GenApi::IInteger &GevDeviceForceSubnetMask;
        GenApi::IInteger &GevDeviceForceGateway;
        GenApi::IBoolean &DeviceMulticastMonitorMode;
        GenApi::IEnumerationT< Corvantis::DeviceEndianessMechanismEnum > &DeviceEndianessMechanism;
        GenApi::IString &DeviceInstanceId;
        GenApi::IString &DeviceLocation;
        GenApi::IEnumerationT< Corvantis::DeviceCurrentSpeedEnum > &DeviceCurrentSpeed;
        GenApi::IBoolean &DeviceU3VProtocol;

      protected:
        // Protected because this form is given no node map: only friends and derived classes can
        // start from it.
        TransportLayerDevice();

      private:
        friend class ICameraBase;
        friend struct TransportLayerBinding;
        // Private, because a copy would refer to the same nodes as its source and not hold a
        // second set of values.
        TransportLayerDevice(const TransportLayerDevice&);
        TransportLayerDevice& operator=(const TransportLayerDevice&);
        TransportLayerDevice& operator=(GenApi::INodeMap&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERDEVICE_H
