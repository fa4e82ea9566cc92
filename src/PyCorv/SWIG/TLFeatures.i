/*
 * TLFeatures: the transport-layer feature records TransportLayerSystem,
 * TransportLayerInterface, TransportLayerStream and TransportLayerDevice.
 *
 * A record is built over a node map (new_<Record>) or embedded in the system,
 * interface and camera objects (Devices.i hands those out borrowed).  Every
 * member is a reference to a node: its getter returns the node as a borrowed
 * proxy, its setter checks the record and the node and changes nothing.
 */
%{
#include "TransportLayerSystem.h"
#include "TransportLayerInterface.h"
#include "TransportLayerStream.h"
#include "TransportLayerDevice.h"
%}

/* The constructor prototypes of the system and interface records are documented
   as the SDK reference prints them. */
%feature("docstring") Corvantis::TransportLayerSystem::TransportLayerSystem(GenApi::INodeMap *) "Corvanti\ns::TransportLayerSystem::TransportLayerSystem(GenApi::INodeMap\n*nodeMapTLDevice) \n";
%feature("docstring") Corvantis::TransportLayerInterface::TransportLayerInterface(GenApi::INodeMap *) "Corvanti\ns::TransportLayerInterface::TransportLayerInterface(GenApi::INodeMap\n*nodeMapTLDevice) \n";

/* The setters of reference members assign nothing: a record's members stay bound
   to the nodes its constructor chose. */
%typemap(memberin) Corvantis::GenApi::IInteger &, Corvantis::GenApi::IString &,
                   Corvantis::GenApi::IBoolean &, Corvantis::GenApi::ICommand &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::TLTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::InterfaceTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::POEStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::FilterDriverStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceAccessStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamBufferCountModeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamBufferHandlingModeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GevCCPEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GUIXMLLocationEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GenICamXMLLocationEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceEndianessMechanismEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceCurrentSpeedEnum > & ""

CORV_TYPED_ENUMERATION(TLTypeEnum)
%include "TransportLayerSystem.h"
CORV_TYPED_ENUMERATION(InterfaceTypeEnum)
CORV_TYPED_ENUMERATION(POEStatusEnum)
CORV_TYPED_ENUMERATION(FilterDriverStatusEnum)
CORV_TYPED_ENUMERATION(DeviceAccessStatusEnum)
%include "TransportLayerInterface.h"
CORV_TYPED_ENUMERATION(StreamTypeEnum)
CORV_TYPED_ENUMERATION(StreamBufferCountModeEnum)
CORV_TYPED_ENUMERATION(StreamBufferHandlingModeEnum)
%include "TransportLayerStream.h"
CORV_TYPED_ENUMERATION(DeviceTypeEnum)
CORV_TYPED_ENUMERATION(GevCCPEnum)
CORV_TYPED_ENUMERATION(GUIXMLLocationEnum)
CORV_TYPED_ENUMERATION(GenICamXMLLocationEnum)
CORV_TYPED_ENUMERATION(DeviceEndianessMechanismEnum)
CORV_TYPED_ENUMERATION(DeviceCurrentSpeedEnum)
%include "TransportLayerDevice.h"

%typemap(memberin) Corvantis::GenApi::IInteger &, Corvantis::GenApi::IString &,
                   Corvantis::GenApi::IBoolean &, Corvantis::GenApi::ICommand &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::TLTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::InterfaceTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::POEStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::FilterDriverStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceAccessStatusEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamBufferCountModeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::StreamBufferHandlingModeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceTypeEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GevCCPEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GUIXMLLocationEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::GenICamXMLLocationEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceEndianessMechanismEnum > &,
                   Corvantis::GenApi::IEnumerationT< Corvantis::DeviceCurrentSpeedEnum > &;
