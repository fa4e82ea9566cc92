//=============================================================================
// Corvantis SDK - transport-layer system feature record
//
// Embedded as TLSystem; its feature members are added with the transport-layer
// features.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERSYSTEM_H
#define CORVANTIS_TRANSPORTLAYERSYSTEM_H

namespace Corvantis
{
    /** Nodes of the transport-layer system node map. */
    class TransportLayerSystem
    {
      public:
        TransportLayerSystem() {}
        ~TransportLayerSystem() {}

      private:
        TransportLayerSystem(const TransportLayerSystem&);
        TransportLayerSystem& operator=(const TransportLayerSystem&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERSYSTEM_H
