//=============================================================================
// Corvantis SDK - transport-layer stream feature record
//
// One reference per transport-layer feature of a device's data stream: each bound by
// the constructor to the node of that name in the given node map and never
// reseated.  The camera objects embed one record as TLStream.
//=============================================================================
#ifndef CORVANTIS_TRANSPORTLAYERSTREAM_H
#define CORVANTIS_TRANSPORTLAYERSTREAM_H

#include "CorvantisDefs.h"
#include "TransportLayerDefs.h"
#include "CorvGenApi/IBoolean.h"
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
    class ICameraBase;

    /** Nodes of the transport-layer stream node map. */
    class TransportLayerStream
    {
      public:
#ifndef SWIG
        CORV_MADE_IN_SDK_PAGES
#endif

        /** */
        TransportLayerStream(GenApi::INodeMap *nodeMapTLDevice);

        /** */
        ~TransportLayerStream();

        GenApi::IString &StreamID;
        GenApi::IEnumerationT< Corvantis::StreamTypeEnum > &StreamType;
        GenApi::IInteger &StreamBufferCountManual;
        GenApi::IInteger &StreamBufferCountResult;
        GenApi::IInteger &StreamBufferCountMax;
        GenApi::IEnumerationT< Corvantis::StreamBufferCountModeEnum > &StreamBufferCountMode;
        GenApi::IEnumerationT< Corvantis::StreamBufferHandlingModeEnum > &StreamBufferHandlingMode;
        GenApi::IInteger &StreamAnnounceBufferMinimum;
        GenApi::IInteger &StreamAnnouncedBufferCount;
        GenApi::IInteger &StreamStartedFrameCount;
        GenApi::IInteger &StreamDeliveredFrameCount;
        GenApi::IInteger &StreamLostFrameCount;
        GenApi::IInteger &StreamInputBufferCount;
        GenApi::IInteger &StreamOutputBufferCount;
        GenApi::IBoolean &StreamCRCCheckEnable;
        GenApi::IBoolean &GevPacketResendMode;
        GenApi::IInteger &GevMaximumNumberResendRequests;
        GenApi::IInteger &GevPacketResendTimeout;
        GenApi::IBoolean &StreamIsGrabbing;
        GenApi::IInteger &StreamChunkCountMaximum;
        GenApi::IInteger &StreamBufferAlignment;
        GenApi::IInteger &GevTotalPacketCount;
        GenApi::IInteger &GevFailedPacketCount;
        GenApi::IInteger &GevResendPacketCount;
        GenApi::IInteger &StreamFailedBufferCount;
        GenApi::IInteger &GevResendRequestCount;
        GenApi::IInteger &StreamBlockTransferSize;

      protected:
        TransportLayerStream();

      private:
        friend class ICameraBase;
        friend struct TransportLayerBinding;
        TransportLayerStream(const TransportLayerStream&);
        TransportLayerStream& operator=(const TransportLayerStream&);
        TransportLayerStream& operator=(GenApi::INodeMap&);
    };
} // namespace Corvantis

#endif // CORVANTIS_TRANSPORTLAYERSTREAM_H
