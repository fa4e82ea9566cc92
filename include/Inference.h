//=============================================================================
// Corvantis SDK - inference results carried in an image's chunk data
//=============================================================================
#ifndef CORVANTIS_INFERENCE_H
#define CORVANTIS_INFERENCE_H

#include <cstdint>

#include "CorvantisDefs.h"

#ifndef CORVANTIS_FLOAT_TYPES_DEFINED
#define CORVANTIS_FLOAT_TYPES_DEFINED
typedef float float32_t;
typedef double float64_t;
#endif

namespace Corvantis
{
    /** An axis-aligned rectangle, given by two corners. */
    struct InferenceBoxRect
    {
        int16_t topLeftXCoord;
        int16_t topLeftYCoord;
        int16_t bottomRightXCoord;
        int16_t bottomRightYCoord;
    };

    /** A circle, given by its centre and radius. */
    struct InferenceBoxCircle
    {
        int16_t centerXCoord;
        int16_t centerYCoord;
        int16_t radius;
    };

    /** A rectangle rotated about its centre. */
    struct InferenceBoxRotatedRect
    {
        int16_t topLeftXCoord;
        int16_t topLeftYCoord;
        int16_t bottomRightXCoord;
        int16_t bottomRightYCoord;
        short rotationAngle;
    };

    /** One detection of an inference run; boxType tells which shape describes it. */
    struct InferenceBoundingBox
    {
        InferenceBoxType boxType;
        int16_t classId;
        float32_t confidence;
        InferenceBoxRect rect;
        InferenceBoxCircle circle;
        InferenceBoxRotatedRect rotatedRect;
    };

    /**
     * The bounding boxes of an inference run, parsed from the bounding-box chunk.
     *
     * Layout of the chunk (little endian): version (int8), box size in bytes (int8),
     * box count (int16), then the boxes.  A box of the current version (1, 20 bytes):
     * box type (uint8), reserved (uint8), class id (int16), confidence (float32), then
     * five int16 shape values: rectangle x0, y0, x1, y1, unused; circle cx, cy, radius,
     * unused, unused; rotated rectangle x0, y0, x1, y1, angle; two reserved bytes.
     */
    class InferenceBoundingBoxResult
    {
      public:
        /** An empty result. */
        InferenceBoundingBoxResult();

        /** Parses lengthInBytes bytes of a bounding-box chunk. */
        InferenceBoundingBoxResult(const uint8_t* data, const int64_t lengthInBytes);

        InferenceBoundingBoxResult(const InferenceBoundingBoxResult& other);

        InferenceBoundingBoxResult& operator=(const InferenceBoundingBoxResult& other);

        ~InferenceBoundingBoxResult();

        /** Version of the chunk layout. */
        int8_t GetVersion() const;

        /** Number of bounding boxes. */
        int16_t GetBoxCount() const;

        /** Size of one bounding box in the chunk, in bytes. */
        int8_t GetBoxSize() const;

        /** The bounding box at index; throws for an index at or beyond the count. */
        InferenceBoundingBox GetBoxAt(const uint16_t index) const;

#ifndef SWIG
        /** SDK-internal: the parsed boxes. */
        struct ResultData;
#endif

      private:
#ifdef SWIG
        struct ResultData;
#endif
        ResultData* m_pResultData;
    };
} // namespace Corvantis

#endif // CORVANTIS_INFERENCE_H
