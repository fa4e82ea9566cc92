//=============================================================================
// Binding of the transport-layer feature records that the system, interface
// and camera objects embed (TLFeatures.cpp).
//=============================================================================
#ifndef CORV_DEVICE_TLFEATURES_H
#define CORV_DEVICE_TLFEATURES_H

#include "TransportLayerDevice.h"
#include "TransportLayerInterface.h"
#include "TransportLayerStream.h"
#include "TransportLayerSystem.h"

namespace Corvantis
{
    /**
     * The stand-in of a released typed view of a transport-layer enumeration whose values
     * are enumType ("TLTypeEnum"), as IEnumerationT<enumType>; null when there is no such
     * enumeration.  Every call on it raises the SDK's error.
     */
    void* RetiredTLEnumeration(const char* enumType);

    /**
     * The stand-in of a released typed enumeration node, of a camera feature ("<Feature>Enums")
     * or a transport-layer record (CameraFeatures.cpp), as RetiredTLEnumeration says.
     */
    void* RetiredEnumerationT(const char* enumType);

    /** Binds an embedded record to the nodes of its owner's node map. */
    struct TransportLayerBinding
    {
        static void Bind(TransportLayerSystem& record, GenApi::INodeMap& nodeMap);
        static void Bind(TransportLayerInterface& record, GenApi::INodeMap& nodeMap);
        static void Bind(TransportLayerStream& record, GenApi::INodeMap& nodeMap);
        static void Bind(TransportLayerDevice& record, GenApi::INodeMap& nodeMap);
    };
} // namespace Corvantis

#endif // CORV_DEVICE_TLFEATURES_H
