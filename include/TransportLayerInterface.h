//=============================================================================
// Corvantis SDK - transport-layer interface feature record
//
// Embedded as TLInterface; its feature members are added with the transport-layer
// features.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERINTERFACE_H
#define CORVANTIS_TRANSPORTLAYERINTERFACE_H

namespace Corvantis
{
    /** Nodes of the transport-layer interface node map. */
    class TransportLayerInterface
    {
      public:
        TransportLayerInterface() {}
        ~TransportLayerInterface() {}

      private:
        TransportLayerInterface(const TransportLayerInterface&);
        TransportLayerInterface& operator=(const TransportLayerInterface&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERINTERFACE_H
