//=============================================================================
// Corvantis SDK - transport-layer system feature record
//
// One reference per transport-layer feature of the system: each bound by
// the constructor to the node of that name in the given node map and never
// reseated.  The system objects embed one record as TLSystem.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERSYSTEM_H
#define CORVANTIS_TRANSPORTLAYERSYSTEM_H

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
        struct INodeMap;
    }

    struct TransportLayerBinding;
    class ISystem;

    /** Nodes of the transport-layer system node map. */
    class TransportLayerSystem
    {
      public:
#ifndef SWIG
        CORV_MADE_IN_SDK_PAGES
#endif

        /** */
        TransportLayerSystem(GenApi::INodeMap *nodeMapTLDevice);

        /** */
        ~TransportLayerSystem();

        GenApi::IBoolean &EnumerateGEVInterfaces;
        GenApi::IString &TLID;
        GenApi::IString &TLVendorName;
        GenApi::IString &TLModelName;
        GenApi::IString &TLVersion;
        GenApi::IString &TLFileName;
        GenApi::IString &TLDisplayName;
        GenApi::IString &TLPath;
        GenApi::IEnumerationT< Corvantis::TLTypeEnum > &TLType;
        GenApi::IInteger &GenTLVersionMajor;
        GenApi::IInteger &GenTLVersionMinor;
        GenApi::IInteger &GenTLSFNCVersionMajor;
        GenApi::IInteger &GenTLSFNCVersionMinor;
        GenApi::IInteger &GenTLSFNCVersionSubMinor;
        GenApi::IInteger &GevVersionMajor;
        GenApi::IInteger &GevVersionMinor;
        GenApi::ICommand &InterfaceUpdateList;
        GenApi::IInteger &InterfaceSelector;
        GenApi::IString &InterfaceID;
        GenApi::IString &InterfaceDisplayName;
        GenApi::IInteger &GevInterfaceMACAddress;
        GenApi::IInteger &GevInterfaceDefaultIPAddress;
        GenApi::IInteger &GevInterfaceDefaultSubnetMask;
        GenApi::IInteger &GevInterfaceDefaultGateway;

      protected:
        TransportLayerSystem();

      private:
        friend class ISystem;
        friend struct TransportLayerBinding;
        TransportLayerSystem(const TransportLayerSystem&);
        TransportLayerSystem& operator=(const TransportLayerSystem&);
        TransportLayerSystem& operator=(GenApi::INodeMap&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERSYSTEM_H
