//=============================================================================
// Corvantis SDK - transport-layer device feature record
//
// Embedded as TLDevice; its feature members are added with the transport-layer
// features.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERDEVICE_H
#define CORVANTIS_TRANSPORTLAYERDEVICE_H

namespace Corvantis
{
    /** Nodes of the transport-layer device node map. */
    class TransportLayerDevice
    {
      public:
        TransportLayerDevice() {}
        ~TransportLayerDevice() {}

      private:
        TransportLayerDevice(const TransportLayerDevice&);
        TransportLayerDevice& operator=(const TransportLayerDevice&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERDEVICE_H
