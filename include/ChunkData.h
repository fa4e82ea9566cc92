//=============================================================================
// Corvantis SDK - chunk data
//=============================================================================
#ifndef CORVANTIS_CHUNKDATA_H
#define CORVANTIS_CHUNKDATA_H

#include "Interface/IChunkData.h"

namespace Corvantis
{
    /**
     * The SDK's chunk data.  An image owns the chunk data parsed from its payload and
     * hands it out by reference; a chunk value the camera did not send reads 0.
     */
    class ChunkData : public IChunkData
    {
      public:
#ifndef SWIG
        CORV_MADE_IN_SDK_PAGES
#endif

        ChunkData();

        ChunkData(const ChunkData& src);

        ChunkData& operator=(const ChunkData& src);

        virtual ~ChunkData();

        // Takes the chunk values from the chunk features of a node map (ChunkExposureTime
        // and the like); values whose feature is missing or unreadable keep theirs.
        void SetChunks(GenApi::INodeMap& pNodeMap);

        /**
         * Description: Returns the black level used to capture the image
         * included in the payload. Visibility: Expert
         */
        float64_t GetBlackLevel() const;

        /**
         * Description: Returns the identifier of the frame
         * included in the payload. Visibility: Expert
         */
        int64_t GetFrameID() const;

        /**
         * Description: Returns the exposure time used to capture the image
         * included in the payload. Visibility: Expert
         */
        float64_t GetExposureTime() const;

        /**
         * Description: Returns the timestamp of the image at the frame-start event
         * included in the payload. Visibility: Expert
         */
        int64_t GetTimestamp() const;

        int64_t GetExposureEndLineStatusAll() const;

        /**
         * Description: Returns the width of the image
         * included in the payload. Visibility: Expert
         */
        int64_t GetWidth() const;

        int64_t GetImage() const;

        /**
         * Description: Returns the height of the image
         * included in the payload. Visibility: Expert
         */
        int64_t GetHeight() const;

        /**
         * Description: Returns the gain used to capture the image
         * included in the payload. Visibility: Expert
         */
        float64_t GetGain() const;

        /**
         * Description: Returns the index of the active set of the running sequencer
         * included in the payload. Visibility: Expert
         */
        int64_t GetSequencerSetActive() const;

        int64_t GetCRC() const;

        /**
         * Description: Returns the horizontal offset of the image
         * included in the payload. Visibility: Expert
         */
        int64_t GetOffsetX() const;

        /**
         * Description: Returns the vertical offset of the image
         * included in the payload. Visibility: Expert
         */
        int64_t GetOffsetY() const;

        int64_t GetSerialDataLength() const;

        /**
         * Description: Returns the part of a multipart transmission
         * included in the payload. Visibility: Expert
         */
        int64_t GetPartSelector() const;

        /**
         * Description: Returns the minimum of the image's dynamic range
         * included in the payload. Visibility: Expert
         */
        int64_t GetPixelDynamicRangeMin() const;

        /**
         * Description: Returns the maximum of the image's dynamic range
         * included in the payload. Visibility: Expert
         */
        int64_t GetPixelDynamicRangeMax() const;

        /**
         * Description: Returns the last timestamp latched by the timestamp-latch command
         * included in the payload. Visibility: Expert
         */
        int64_t GetTimestampLatchValue() const;

        /**
         * Description: Returns the status of all I/O lines at the frame-start event
         * included in the payload. Visibility: Expert
         */
        int64_t GetLineStatusAll() const;

        /**
         * Description: Returns the selected counter's value at the frame-start event
         * included in the payload. Visibility: Expert
         */
        int64_t GetCounterValue() const;

        /**
         * Description: Returns the selected timer's value at the frame-start event
         * included in the payload. Visibility: Expert
         */
        float64_t GetTimerValue() const;

        /**
         * Description: Returns the index for one chunk value per line
         * included in the payload. Visibility: Expert
         */
        int64_t GetScanLineSelector() const;

        /**
         * Description: Returns the selected encoder's counter value
         * included in the payload. Visibility: Expert
         */
        int64_t GetEncoderValue() const;

        /**
         * Description: Returns the line pitch of the image
         * included in the payload. Visibility: Expert
         */
        int64_t GetLinePitch() const;

        /**
         * Description: Returns the identifier of the transfer block that carried the payload
         * included in the payload. Visibility: Expert
         */
        int64_t GetTransferBlockID() const;

        /**
         * Description: Returns the number of blocks in the transfer queue
         * included in the payload. Visibility: Expert
         */
        int64_t GetTransferQueueCurrentBlockCount() const;

        /**
         * Description: Returns the stream channel that carried the block
         * included in the payload. Visibility: Expert
         */
        int64_t GetStreamChannelID() const;

        /**
         * Description: Returns the scale of the selected coordinate axis
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dCoordinateScale() const;

        /**
         * Description: Returns the offset of the selected coordinate axis
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dCoordinateOffset() const;

        /**
         * Description: Returns the value that marks invalid data
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dInvalidDataValue() const;

        /**
         * Description: Returns the minimum of the selected coordinate axis
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dAxisMin() const;

        /**
         * Description: Returns the maximum of the selected coordinate axis
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dAxisMax() const;

        /**
         * Description: Returns the transform value
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dTransformValue() const;

        /**
         * Description: Returns the position or pose coordinate relative to the reference point
         * included in the payload. Visibility: Expert
         */
        float64_t GetScan3dCoordinateReferenceValue() const;

        int64_t GetInferenceFrameId() const;

        int64_t GetInferenceResult() const;

        float64_t GetInferenceConfidence() const;

        InferenceBoundingBoxResult GetInferenceBoundingBoxResult() const;

#ifndef SWIG
        /** SDK-internal: true for the chunk data that an image owns; its users never delete it. */
        bool IsOwnedByImage() const;

        /** SDK-internal: the values and state. */
        struct ChunkDataPrivate;
#endif

      protected:
        friend struct ChunkDataAccess;
#ifdef SWIG
        struct ChunkDataPrivate;
#endif
        ChunkDataPrivate* m_pChunkData;
    };
} // namespace Corvantis

#endif // CORVANTIS_CHUNKDATA_H
