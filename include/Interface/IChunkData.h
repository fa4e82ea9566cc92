//=============================================================================
// Corvantis SDK - chunk data interface
//=============================================================================
#ifndef CORVANTIS_ICHUNKDATA_H
#define CORVANTIS_ICHUNKDATA_H

#include <cstdint>

#include "Inference.h"

namespace Corvantis
{
    namespace GenApi
    {
        // A forward declaration is enough because SetChunks takes the map by reference. A source
        // file that calls the map needs its full definition.
        struct INodeMap;
    }

    /** The chunks that a camera appended to an image, parsed. */
    class IChunkData
    {
      public:
        // Virtual, so deleting an implementation through an IChunkData pointer runs the derived
        // destructor too.
        virtual ~IChunkData() {}

        // Takes a reference, so there is no way to pass "no map". The getters below take no map
        // themselves, so their values have to come from what the implementation holds.
        virtual void SetChunks(GenApi::INodeMap& pNodeMap) = 0;

        virtual float64_t GetBlackLevel() const = 0;

        // Signed, while IImage::GetFrameID returns uint64_t. Convert one of them before comparing
        // the two.
        virtual int64_t GetFrameID() const = 0;

        virtual float64_t GetExposureTime() const = 0;

        virtual int64_t GetTimestamp() const = 0;

        virtual int64_t GetExposureEndLineStatusAll() const = 0;

        // Signed, while IImage::GetWidth returns size_t. A negative value converted to size_t
        // turns into a huge width, so check the sign first.
        virtual int64_t GetWidth() const = 0;

        virtual int64_t GetImage() const = 0;

        virtual int64_t GetHeight() const = 0;

        virtual float64_t GetGain() const = 0;

        virtual int64_t GetSequencerSetActive() const = 0;

        virtual int64_t GetCRC() const = 0;

        virtual int64_t GetOffsetX() const = 0;

        virtual int64_t GetOffsetY() const = 0;

        virtual int64_t GetSerialDataLength() const = 0;

        virtual int64_t GetPartSelector() const = 0;

        virtual int64_t GetPixelDynamicRangeMin() const = 0;

        virtual int64_t GetPixelDynamicRangeMax() const = 0;

        virtual int64_t GetTimestampLatchValue() const = 0;

        virtual int64_t GetLineStatusAll() const = 0;

        virtual int64_t GetCounterValue() const = 0;

        virtual float64_t GetTimerValue() const = 0;

        virtual int64_t GetScanLineSelector() const = 0;

        virtual int64_t GetEncoderValue() const = 0;

        virtual int64_t GetLinePitch() const = 0;

        virtual int64_t GetTransferBlockID() const = 0;

        virtual int64_t GetTransferQueueCurrentBlockCount() const = 0;

        virtual int64_t GetStreamChannelID() const = 0;

        virtual float64_t GetScan3dCoordinateScale() const = 0;

        virtual float64_t GetScan3dCoordinateOffset() const = 0;

        virtual float64_t GetScan3dInvalidDataValue() const = 0;

        virtual float64_t GetScan3dAxisMin() const = 0;

        virtual float64_t GetScan3dAxisMax() const = 0;

        virtual float64_t GetScan3dTransformValue() const = 0;

        virtual float64_t GetScan3dCoordinateReferenceValue() const = 0;

        virtual int64_t GetInferenceFrameId() const = 0;

        virtual int64_t GetInferenceResult() const = 0;

        virtual float64_t GetInferenceConfidence() const = 0;

        // Returned by value, which is why Inference.h is included here instead of a forward
        // declaration.
        virtual InferenceBoundingBoxResult GetInferenceBoundingBoxResult() const = 0;

      protected:
        IChunkData() {}
        // Copies nothing, as the interface has no fields. A derived class has to copy its own
        // data.
        IChunkData(const IChunkData&) {}
        // Leaves the object as it was and returns it, so a derived assignment must copy its own
        // fields.
        IChunkData& operator=(const IChunkData&) { return *this; }
    };
} // namespace Corvantis

#endif // CORVANTIS_ICHUNKDATA_H
