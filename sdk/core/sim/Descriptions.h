//=============================================================================
// Corvantis SDK stand-in - GenICam descriptions of the simulated devices
//
// The XML texts that the simulated transport layer hands to its node maps:
// the camera's feature description and the four transport-layer module
// descriptions (system, interface, device, stream).  The texts are built
// into the library from the files in xml/; RegisterMap.h gives the register
// layout behind their "Device" port.
//=============================================================================
#ifndef CORVANTIS_SIM_DESCRIPTIONS_H
#define CORVANTIS_SIM_DESCRIPTIONS_H

#include <string>

namespace Corvantis
{
namespace Sim
{
    /** The simulated camera's feature description (xml/Camera.xml). */
    const std::string& CameraDescription();

    /** The transport layer's system module description (xml/TLSystem.xml). */
    const std::string& SystemDescription();

    /** An interface module's description (xml/TLInterface.xml). */
    const std::string& InterfaceDescription();

    /** A device module's description (xml/TLDevice.xml). */
    const std::string& DeviceDescription();

    /** A stream module's description (xml/TLStream.xml). */
    const std::string& StreamDescription();
} // namespace Sim
} // namespace Corvantis

#endif // CORVANTIS_SIM_DESCRIPTIONS_H
