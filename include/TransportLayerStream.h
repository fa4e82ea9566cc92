//=============================================================================
// Corvantis SDK - transport-layer stream feature record
//
// Embedded as TLStream; its feature members are added with the transport-layer
// features.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERSTREAM_H
#define CORVANTIS_TRANSPORTLAYERSTREAM_H

namespace Corvantis
{
    /** Nodes of the transport-layer stream node map. */
    class TransportLayerStream
    {
      public:
        TransportLayerStream() {}
        ~TransportLayerStream() {}

      private:
        TransportLayerStream(const TransportLayerStream&);
        TransportLayerStream& operator=(const TransportLayerStream&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERSTREAM_H
