//=============================================================================
// Inference results: the bounding-box chunk, parsed.
//=============================================================================
#include "Inference.h"

#include <cstring>
#include <new>
#include <vector>

#include "Exception.h"

// Turns the bytes of a bounding-box chunk into a list of boxes that callers read by index. The
// parsing constructor does all the reading and checking on a separate ResultData, which the object
// takes over only when parsing has succeeded; the getters then just read it. Each object owns its
// ResultData on the heap, so copies are deep and the destructor frees it. A failed allocation
// reaches the caller as the SDK's exception instead of std::bad_alloc.
#define CORV_INF_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
    struct InferenceBoundingBoxResult::ResultData
    {
        int8_t version = 0;
        int8_t boxSize = 0;
        std::vector<InferenceBoundingBox> boxes;
    };

    namespace
    {
        // Byte 0 holds the version, byte 1 the box size, bytes 2 and 3 the box count; the boxes
        // follow from byte 4.
        const size_t kHeaderSize = 4;
        // The smallest box size accepted. A larger one is fine: boxes are stepped over by the size
        // in the header, and the extra bytes are skipped.
        const size_t kBoxSizeV1 = 20;

        // Low byte first, whatever the host's byte order or the alignment of p: the bytes FE FF
        // give -2.
        int16_t I16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

        InferenceBoundingBoxResult::ResultData* NewData()
        {
            try
            {
                return new InferenceBoundingBoxResult::ResultData;
            }
            catch (const std::bad_alloc&)
            {
                CORV_INF_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the inference result.");
            }
        }
    } // namespace

    InferenceBoundingBoxResult::InferenceBoundingBoxResult() : m_pResultData(NewData()) {}

    InferenceBoundingBoxResult::InferenceBoundingBoxResult(const uint8_t* data, const int64_t lengthInBytes)
        : m_pResultData(nullptr)
    {
        // Checked before the cast to size_t below, which would turn -1 into a huge length.
        if (lengthInBytes < 0)
            CORV_INF_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The length of the inference data is negative.");
        // A null pointer with length 0 is accepted and gives an empty result: version 0, box size
        // 0, no boxes.
        if (!data && lengthInBytes != 0)
            CORV_INF_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The inference data is null.");
        // Kept in a local until the end: the destructor does not run for a constructor that
        // throws, so the handlers below free it.
        ResultData* d = NewData();
        try
        {
            const size_t length = (size_t)lengthInBytes;
            if (length > 0)
            {
                if (length < kHeaderSize)
                    CORV_INF_THROW(CORVANTIS_ERR_PARSING_CHUNK_DATA, "The inference data is shorter than its header.");
                d->version = (int8_t)data[0];
                d->boxSize = (int8_t)data[1];
                const int16_t count = I16(data + 2);
                // The size byte is stored signed but compared as unsigned, so a size of 200,
                // stored as -56, still counts as 200. The lower limit also keeps the division
                // below from dividing by zero.
                if (count < 0 || (uint8_t)d->boxSize < kBoxSizeV1)
                    CORV_INF_THROW(CORVANTIS_ERR_PARSING_CHUNK_DATA, "The inference data's header is malformed.");
                const size_t boxSize = (uint8_t)d->boxSize;
                // Dividing avoids a product of untested numbers. With 50 bytes and boxes of 20, 46
                // / 20 gives 2: a count of 2 passes, 3 throws. Bytes after the counted boxes are
                // ignored.
                if ((length - kHeaderSize) / boxSize < (size_t)count)
                    CORV_INF_THROW(CORVANTIS_ERR_PARSING_CHUNK_DATA, "The inference data holds fewer boxes than it counts.");
                // The count is known to fit the data by now, so a wrong header cannot ask for more
                // boxes than the payload backs.
                d->boxes.resize((size_t)count);
                for (int16_t i = 0; i < count; ++i)
                {
                    const uint8_t* p = data + kHeaderSize + (size_t)i * boxSize;
                    InferenceBoundingBox& b = d->boxes[(size_t)i];
                    // Fields that the box's type does not fill read as zero.
                    std::memset(&b, 0, sizeof b);
                    b.boxType = static_cast<InferenceBoxType>(p[0]);
                    b.classId = I16(p + 2);
                    // Copied bytewise, because p need not be aligned for the field.
                    std::memcpy(&b.confidence, p + 4, 4);
                    // All five are read whatever the type; the last ends at byte 17, inside the
                    // smallest accepted box.
                    const int16_t s0 = I16(p + 8), s1 = I16(p + 10), s2 = I16(p + 12), s3 = I16(p + 14),
                                  s4 = I16(p + 16);
                    switch (b.boxType)
                    {
                    case INFERENCE_BOX_TYPE_CIRCLE:
                        b.circle.centerXCoord = s0;
                        b.circle.centerYCoord = s1;
                        b.circle.radius = s2;
                        break;
                    case INFERENCE_BOX_TYPE_ROTATED_RECTANGLE:
                        b.rotatedRect.topLeftXCoord = s0;
                        b.rotatedRect.topLeftYCoord = s1;
                        b.rotatedRect.bottomRightXCoord = s2;
                        b.rotatedRect.bottomRightYCoord = s3;
                        b.rotatedRect.rotationAngle = s4;
                        break;
                    // A type value without a case of its own is kept in boxType and its
                    // coordinates are read as a plain rectangle.
                    default:
                        b.rect.topLeftXCoord = s0;
                        b.rect.topLeftYCoord = s1;
                        b.rect.bottomRightXCoord = s2;
                        b.rect.bottomRightYCoord = s3;
                        break;
                    }
                }
            }
        }
        catch (const std::bad_alloc&)
        {
            delete d;
            CORV_INF_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the inference result.");
        }
        catch (...)
        {
            delete d;
            throw;
        }
        m_pResultData = d;
    }

    // The new object gets its own ResultData first and then copies into it. If that copy runs out
    // of memory, it must be freed here, as no destructor will run.
    InferenceBoundingBoxResult::InferenceBoundingBoxResult(const InferenceBoundingBoxResult& other)
        : m_pResultData(NewData())
    {
        try
        {
            *m_pResultData = *other.m_pResultData;
        }
        catch (const std::bad_alloc&)
        {
            delete m_pResultData;
            CORV_INF_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the inference result.");
        }
    }

    InferenceBoundingBoxResult& InferenceBoundingBoxResult::operator=(const InferenceBoundingBoxResult& other)
    {
        if (this != &other)
        {
            // The object keeps its own ResultData even when the copy fails, so it can still be
            // destroyed or assigned again.
            try
            {
                *m_pResultData = *other.m_pResultData;
            }
            catch (const std::bad_alloc&)
            {
                CORV_INF_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the inference result.");
            }
        }
        return *this;
    }

    InferenceBoundingBoxResult::~InferenceBoundingBoxResult()
    {
        delete m_pResultData;
    }

    int8_t InferenceBoundingBoxResult::GetVersion() const { return m_pResultData->version; }
    // The cast loses nothing: the parser takes the count from a non-negative int16_t, at most
    // 32767.
    int16_t InferenceBoundingBoxResult::GetBoxCount() const { return (int16_t)m_pResultData->boxes.size(); }
    int8_t InferenceBoundingBoxResult::GetBoxSize() const { return m_pResultData->boxSize; }

    // Returns a copy, which stays usable after the result is gone. The index is unsigned, so one
    // upper check is enough; an empty result throws even for index 0.
    InferenceBoundingBox InferenceBoundingBoxResult::GetBoxAt(const uint16_t index) const
    {
        if (index >= m_pResultData->boxes.size())
            CORV_INF_THROW(CORVANTIS_ERR_INVALID_INDEX, "The box index is at or beyond the box count.");
        return m_pResultData->boxes[index];
    }
} // namespace Corvantis
