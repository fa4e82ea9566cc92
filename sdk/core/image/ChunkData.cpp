//=============================================================================
// Chunk data: the values a camera appended to an image, and their parsing.
//=============================================================================
#include "image/ChunkDataAccess.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <zlib.h>

#include "CorvGenApi/GCString.h"
#include "CorvGenApi/IFloat.h"
#include "CorvGenApi/IInteger.h"
#include "CorvGenApi/INode.h"
#include "CorvGenApi/INodeMap.h"
#include "CorvGenApi/IRegister.h"
#include "Exception.h"
#include "genapi/Engine.h"

// A macro and not a function, so that __LINE__, __FILE__ and __FUNCTION__ name the place that
// throws. Message and code are swapped on the way: callers give the code first, while Exception
// takes it last.
#define CORV_CHUNK_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
    // The state behind one ChunkData. The values sit in an immutable set behind a shared pointer,
    // so a writer swaps the whole set and a reader that has already loaded it keeps a complete
    // one. An empty pointer marks chunk data whose image is gone, and ChunkDataAccess::Values
    // turns it into an exception.
    struct ChunkData::ChunkDataPrivate
    {
        // Go through Engine::LoadShared and Engine::StoreShared once the object is in use. Plain
        // access is for a state that nobody else can reach yet, as in NewPrivate and Lend.
        std::shared_ptr<const ChunkValues> values; // read and replaced atomically
        // Set by MakeShell and cleared nowhere. Writers test it, because an empty values pointer
        // alone would not stop them from filling a shell again.
        std::atomic<bool> retired{false};
        // Belongs to this object and is not carried along by copying or assigning: a copy of lent
        // chunk data starts with false and belongs to whoever made it.
        bool ownedByImage = false;
    };

    namespace
    {
        // Indexed by ChunkValueId, so the entries must stay in the order of that enumeration. The
        // flag decides whether a record's 8 bytes are a double or an integer. The name gets
        // "Chunk" put in front to find the camera node, as in "ChunkGain".
        const ChunkValueInfo kInfo[CHUNK_VALUE_COUNT] = {
            {"BlackLevel", true}, {"FrameID", false}, {"ExposureTime", true}, {"Timestamp", false},
            {"ExposureEndLineStatusAll", false}, {"Width", false}, {"Image", false}, {"Height", false},
            {"Gain", true}, {"SequencerSetActive", false}, {"CRC", false}, {"OffsetX", false}, {"OffsetY", false},
            {"SerialDataLength", false}, {"PartSelector", false}, {"PixelDynamicRangeMin", false},
            {"PixelDynamicRangeMax", false}, {"TimestampLatchValue", false}, {"LineStatusAll", false},
            {"CounterValue", false}, {"TimerValue", true}, {"ScanLineSelector", false}, {"EncoderValue", false},
            {"LinePitch", false}, {"TransferBlockID", false}, {"TransferQueueCurrentBlockCount", false},
            {"StreamChannelID", false}, {"Scan3dCoordinateScale", true}, {"Scan3dCoordinateOffset", true},
            {"Scan3dInvalidDataValue", true}, {"Scan3dAxisMin", true}, {"Scan3dAxisMax", true},
            {"Scan3dTransformValue", true}, {"Scan3dCoordinateReferenceValue", true}, {"InferenceFrameId", false},
            {"InferenceResult", false}, {"InferenceConfidence", true},
        };

        // Makes the state of a standalone object on the heap, with both flags false. ~ChunkData
        // deletes it, unlike the state of lent chunk data, which lies in the slot.
        ChunkData::ChunkDataPrivate* NewPrivate(std::shared_ptr<const ChunkValues> values)
        {
            try
            {
                ChunkData::ChunkDataPrivate* p = new ChunkData::ChunkDataPrivate;
                p->values = std::move(values);
                return p;
            }
            catch (const std::bad_alloc&)
            {
                CORV_CHUNK_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the chunk data.");
            }
        }

        // Each call loads the current set anew, and the temporary pointer keeps that set alive
        // while the element is read. Two getters called in a row can therefore answer from
        // different sets if SetValues runs between them.
        int64_t Int(const ChunkData& c, int id) { return ChunkDataAccess::Values(c)->ints[id]; }
        double Float(const ChunkData& c, int id) { return ChunkDataAccess::Values(c)->floats[id]; }

        // Writes byte by byte, so the result does not depend on the machine's byte order: 0x0102
        // with n = 4 gives 02 01 00 00. n may be at most 8, since a shift by 64 is undefined.
        void PutLE(uint8_t* p, uint64_t v, int n)
        {
            for (int i = 0; i < n; ++i)
                p[i] = (uint8_t)(v >> (8 * i));
        }
        // The inverse of PutLE. The cast comes before the shift because a uint8_t is promoted to
        // int, which is too narrow for the shifts of 32 and more that an 8-byte value needs.
        uint64_t GetLE(const uint8_t* p, int n)
        {
            uint64_t v = 0;
            for (int i = 0; i < n; ++i)
                v |= (uint64_t)p[i] << (8 * i);
            return v;
        }
    } // namespace

    // The id is not checked: it must lie in 0 to CHUNK_VALUE_COUNT - 1. A result of ChunkIdByName
    // has to be tested for -1 before it comes here.
    const ChunkValueInfo& ChunkInfo(int id)
    {
        return kInfo[id];
    }

    // A linear search that compares case and all, without the "Chunk" prefix: "Gain" gives 8,
    // while "ChunkGain" and "gain" give -1. The name must not be null, as strcmp reads it.
    int ChunkIdByName(const char* name)
    {
        for (int i = 0; i < CHUNK_VALUE_COUNT; ++i)
            if (std::strcmp(kInfo[i].name, name) == 0)
                return i;
        return -1;
    }

    // ---------------------------------------------------------------------
    // ChunkDataAccess
    // ---------------------------------------------------------------------

    std::shared_ptr<const ChunkValues> ChunkDataAccess::Values(const ChunkData& c)
    {
        // The returned pointer shares ownership, so the caller can go on reading its set even if
        // the chunk data is retired or given new values in the meantime.
        std::shared_ptr<const ChunkValues> v = GenApi::Engine::LoadShared(c.m_pChunkData->values);
        if (!v)
            CORV_CHUNK_THROW(CORVANTIS_ERR_INVALID_HANDLE,
                "The chunk data is no longer valid: the image that owned it was destroyed.");
        return v;
    }

    std::shared_ptr<const ChunkValues> ChunkDataAccess::Share(ChunkValues values)
    {
        try
        {
            return std::make_shared<const ChunkValues>(std::move(values));
        }
        catch (const std::bad_alloc&)
        {
            CORV_CHUNK_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the chunk data.");
        }
    }

    void ChunkDataAccess::SetValues(ChunkData& c, ChunkValues values)
    {
        SetValues(c, Share(std::move(values)));
    }

    // Replaces the complete set in one store. Values that should survive must be copied from the
    // current set first, as SetChunks does.
    void ChunkDataAccess::SetValues(ChunkData& c, std::shared_ptr<const ChunkValues> values)
    {
        if (c.m_pChunkData->retired.load())
            CORV_CHUNK_THROW(CORVANTIS_ERR_INVALID_HANDLE,
                "The chunk data is no longer valid: the image that owned it was destroyed.");
        GenApi::Engine::StoreShared(c.m_pChunkData->values, std::move(values));
    }

    namespace
    {
        // Lent chunk data and its state share one slot; the state is never freed on its
        // own, so a call racing the retirement reads a retired state, not freed memory.
        constexpr size_t kStateOffset = (sizeof(ChunkData) + 15) / 16 * 16;
        // One slot holds the object, then its state at the next multiple of 16. An object of 24
        // bytes, for example, would put the state at (24 + 15) / 16 * 16 = 32.
        constexpr size_t kLentSize = kStateOffset + sizeof(ChunkData::ChunkDataPrivate);
    }

    // Builds the object in a slot, then swaps the heap state its constructor made for one inside
    // the same slot. From then on ~ChunkData must not run on it: it would delete an address in the
    // middle of the slot. Retire is the way to end it.
    ChunkData* ChunkDataAccess::Lend(std::shared_ptr<const ChunkValues> values)
    {
        // A null pointer would mean "retired" to Values, so an image without chunk values lends a
        // set of zeros instead.
        if (!values)
            values = Share(ChunkValues());
        char* slot = nullptr;
        try
        {
            slot = static_cast<char*>(GenApi::Engine::AllocateSlot(kLentSize));
        }
        catch (const std::bad_alloc&)
        {
            CORV_CHUNK_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the chunk data.");
        }
        ChunkData* c;
        try
        {
            c = new (slot) ChunkData;
        }
        catch (...)
        {
            GenApi::Engine::ReleaseSlot(slot); // nothing was handed out there
            throw;
        }
        ChunkData::ChunkDataPrivate* state = new (slot + kStateOffset) ChunkData::ChunkDataPrivate;
        state->values = std::move(values);
        state->ownedByImage = true;
        // The constructor's own state came from the heap and is not needed any more. It is freed
        // before the pointer to it is overwritten, or it would leak.
        delete c->m_pChunkData;
        c->m_pChunkData = state;
        return c;
    }

    // The flag goes up before the values go, so a writer that tests it after this point is refused
    // and does not refill the shell. Sets that readers loaded earlier live on until they drop
    // them.
    void ChunkDataAccess::MakeShell(ChunkData& c)
    {
        c.m_pChunkData->ownedByImage = true;
        c.m_pChunkData->retired.store(true);
        GenApi::Engine::StoreShared(c.m_pChunkData->values, std::shared_ptr<const ChunkValues>());
    }

    void ChunkDataAccess::Retire(ChunkData* c)
    {
        // Null is normal here: an image whose chunk data was never asked for has nothing to
        // retire.
        if (!c)
            return;
        // The object is not destroyed: it stays an empty shell for references still held.
        MakeShell(*c);
        // The slot is given up last, after the object has become a shell, since MakeShell still
        // writes into it.
        GenApi::Engine::ReleaseSlot(c);
    }

    ChunkData* RetiredChunkData()
    {
        // Built on the first call. The language runs the initializer of a local static once, even
        // when several threads arrive together, so they all get the same shell.
        static ChunkData* shell = [] {
            ChunkData* c = new ChunkData; // never destroyed: stale references may be used at exit
            ChunkDataAccess::MakeShell(*c);
            return c;
        }();
        return shell;
    }

    // ---------------------------------------------------------------------
    // The chunk block
    // ---------------------------------------------------------------------

    namespace
    {
        // where each ChunkSelector entry's value goes (-1: no getter)
        const int kSimChunkValue[SIMCHUNK_COUNT] = {
            CHUNK_Image, CHUNK_CRC, CHUNK_FrameID, CHUNK_OffsetX, CHUNK_OffsetY, CHUNK_Width, CHUNK_Height,
            CHUNK_ExposureTime, CHUNK_Gain, CHUNK_BlackLevel, -1, CHUNK_Timestamp, CHUNK_SequencerSetActive,
            CHUNK_SerialDataLength, CHUNK_ExposureEndLineStatusAll,
        };
        const size_t kRecordSize = 16;
    }

    // Writes 16 bytes or nothing. An ExposureTime record (entry 7) at offset 32 stores id 8,
    // length 8 and the double's bits, and returns 48, provided size is at least 48. A caller can
    // chain calls by passing each result on as the next offset. An entry outside the enumeration
    // is skipped in the same way as one that does not fit.
    size_t PutChunkRecord(uint8_t* out, size_t size, size_t offset, int simChunk, int64_t intValue, double floatValue)
    {
        if (simChunk < 0 || simChunk >= SIMCHUNK_COUNT || offset + kRecordSize > size)
            return offset;
        // An entry without a getter (-1) is still written, with the integer value. Testing id >= 0
        // first keeps -1 from being used as an index into kInfo.
        const int id = kSimChunkValue[simChunk];
        uint64_t bits = (uint64_t)intValue;
        if (id >= 0 && kInfo[id].isFloat)
            std::memcpy(&bits, &floatValue, 8);
        PutLE(out + offset, (uint64_t)simChunk + 1, 4);
        PutLE(out + offset + 4, 8, 4);
        PutLE(out + offset + 8, bits, 8);
        return offset + kRecordSize;
    }

    // zlib's crc32 takes its length as a uInt, which can be narrower than size_t, so the bytes go
    // in pieces of at most 2^30 while the running value is handed on. 2.5 GiB take three calls: 1,
    // 1 and 0.5 GiB. The result equals that of a single pass, and no bytes at all give 0.
    uint32_t ChunkPixelCRC(const uint8_t* pixels, size_t size)
    {
        uLong crc = crc32(0L, Z_NULL, 0);
        while (size > 0)
        {
            const uInt n = size > (1u << 30) ? (1u << 30) : (uInt)size;
            crc = crc32(crc, pixels, n);
            pixels += n;
            size -= n;
        }
        return (uint32_t)crc;
    }

    // Reads the records that PutChunkRecord writes. Chunks that are absent keep the value 0, a
    // null block gives all zeros, and if an id occurs twice the later record wins. One bad record
    // discards the whole block, because the exception leaves before v is returned.
    ChunkValues ParseChunkBlock(const uint8_t* block, size_t size)
    {
        ChunkValues v;
        if (!block)
            return v;
        // Only whole records are read: in a block of 40 bytes those at 0 and 16 are parsed and the
        // last 8 bytes are ignored.
        for (size_t off = 0; off + kRecordSize <= size; off += kRecordSize)
        {
            const uint64_t chunk = GetLE(block + off, 4);
            if (chunk == 0)
                break;
            // Ids run from 1 to SIMCHUNK_COUNT, one above the table index. The check has to come
            // before the lookup in kSimChunkValue, which would otherwise be read past its end.
            if (chunk > SIMCHUNK_COUNT || GetLE(block + off + 4, 4) != 8)
                CORV_CHUNK_THROW(CORVANTIS_ERR_PARSING_CHUNK_DATA, "The image's chunk data is malformed.");
            const int id = kSimChunkValue[chunk - 1];
            const uint64_t bits = GetLE(block + off + 8, 8);
            // The flag tells a missing CRC chunk from one whose value happens to be 0. HasCRC and
            // CheckCRC rely on it.
            if (chunk - 1 == SIMCHUNK_CRC)
                v.crcPresent = true;
            // Id 11 maps to table entry 10, which has no getter. It is a valid record, so it is
            // passed over and not refused.
            if (id < 0)
                continue;
            // The double is copied as bits, not converted. Just one of the two arrays is filled
            // for an id, unlike in SetChunks, so a getter must read the array that kInfo names.
            if (kInfo[id].isFloat)
                std::memcpy(&v.floats[id], &bits, 8);
            else
                v.ints[id] = (int64_t)bits;
        }
        return v;
    }

    // ---------------------------------------------------------------------
    // ChunkData
    // ---------------------------------------------------------------------

    void* ChunkData::operator new(size_t size) { return GenApi::Engine::AllocatePages(size); }

    // Standalone objects are allocated and freed through the engine's page functions, while lent
    // ones live in slots. The two must not be mixed: a lent object is given up by ReleaseSlot, not
    // by delete.
    void ChunkData::operator delete(void* p, size_t size) { GenApi::Engine::ReleasePages(p, size); }

    // Starts with a set of zeros and not with an empty pointer, so a fresh object answers 0 from
    // its getters where an empty one would throw.
    ChunkData::ChunkData() : m_pChunkData(NewPrivate(ChunkDataAccess::Share(ChunkValues()))) {}

    // The copy shares the source's set, which costs no copying of values because sets do not
    // change. It has its own state, so it outlives the image that lent the source. Copying retired
    // chunk data throws.
    ChunkData::ChunkData(const ChunkData& src) : IChunkData(src), m_pChunkData(NewPrivate(ChunkDataAccess::Values(src)))
    {
    }

    ChunkData& ChunkData::operator=(const ChunkData& src)
    {
        if (this != &src)
        {
            // The source's set is loaded before anything is changed, so a retired source throws
            // and leaves this object as it was.
            std::shared_ptr<const ChunkValues> v = ChunkDataAccess::Values(src);
            if (m_pChunkData->retired.load())
                CORV_CHUNK_THROW(CORVANTIS_ERR_INVALID_HANDLE,
                    "The chunk data is no longer valid: the image that owned it was destroyed.");
            GenApi::Engine::StoreShared(m_pChunkData->values, v);
        }
        return *this;
    }

    ChunkData::~ChunkData()
    {
        delete m_pChunkData;
    }

    // Reads the flag without going through Values, so it also answers for a retired shell, and
    // with true.
    bool ChunkData::IsOwnedByImage() const
    {
        return m_pChunkData->ownedByImage;
    }

    // Starts from a copy of the current values and overwrites those whose node exists and is
    // readable. The rest keep what they had. The new set is published once, at the end, so other
    // threads see the old values or the new ones but no mixture, and an exception from a node
    // leaves the old set in place.
    void ChunkData::SetChunks(GenApi::INodeMap& pNodeMap)
    {
        ChunkValues v = *ChunkDataAccess::Values(*this);
        for (int id = 0; id < CHUNK_VALUE_COUNT; ++id)
        {
            const std::string name = std::string("Chunk") + kInfo[id].name;
            GenApi::INode* node = pNodeMap.GetNode(GenICam::gcstring(name.c_str()));
            if (!node)
                continue;
            const GenApi::EAccessMode mode = node->GetAccessMode();
            if (mode != GenApi::RO && mode != GenApi::RW)
                continue;
            // The node's real type decides here, not kInfo. Both arrays are filled, so a getter
            // finds the value whichever type the camera uses. A float is cut toward zero for the
            // integer side: 12.7 becomes 12.
            if (GenApi::IFloat* f = dynamic_cast<GenApi::IFloat*>(node))
            {
                v.floats[id] = f->GetValue();
                v.ints[id] = (int64_t)v.floats[id];
            }
            else if (GenApi::IInteger* i = dynamic_cast<GenApi::IInteger*>(node))
            {
                v.ints[id] = i->GetValue();
                v.floats[id] = (double)v.ints[id];
            }
        }
        GenApi::INode* node = pNodeMap.GetNode(GenICam::gcstring("ChunkInferenceBoundingBoxResult"));
        if (node && (node->GetAccessMode() == GenApi::RO || node->GetAccessMode() == GenApi::RW))
        {
            if (GenApi::IRegister* r = dynamic_cast<GenApi::IRegister*>(node))
            {
                const int64_t length = r->GetLength();
                // Lengths of 0 and below or above 1048576 bytes are ignored, which bounds the
                // allocation by a fixed limit and not by what the node reports. The earlier bytes
                // then stay.
                if (length > 0 && length <= (1 << 20))
                {
                    std::vector<uint8_t> bytes((size_t)length);
                    r->Get(bytes.data(), length);
                    v.inference = std::move(bytes);
                }
            }
        }
        ChunkDataAccess::SetValues(*this, std::move(v));
    }

    float64_t ChunkData::GetBlackLevel() const { return Float(*this, CHUNK_BlackLevel); }
    int64_t ChunkData::GetFrameID() const { return Int(*this, CHUNK_FrameID); }
    float64_t ChunkData::GetExposureTime() const { return Float(*this, CHUNK_ExposureTime); }
    int64_t ChunkData::GetTimestamp() const { return Int(*this, CHUNK_Timestamp); }
    int64_t ChunkData::GetExposureEndLineStatusAll() const { return Int(*this, CHUNK_ExposureEndLineStatusAll); }
    int64_t ChunkData::GetWidth() const { return Int(*this, CHUNK_Width); }
    int64_t ChunkData::GetImage() const { return Int(*this, CHUNK_Image); }
    int64_t ChunkData::GetHeight() const { return Int(*this, CHUNK_Height); }
    float64_t ChunkData::GetGain() const { return Float(*this, CHUNK_Gain); }
    int64_t ChunkData::GetSequencerSetActive() const { return Int(*this, CHUNK_SequencerSetActive); }
    int64_t ChunkData::GetCRC() const { return Int(*this, CHUNK_CRC); }
    int64_t ChunkData::GetOffsetX() const { return Int(*this, CHUNK_OffsetX); }
    int64_t ChunkData::GetOffsetY() const { return Int(*this, CHUNK_OffsetY); }
    int64_t ChunkData::GetSerialDataLength() const { return Int(*this, CHUNK_SerialDataLength); }
    int64_t ChunkData::GetPartSelector() const { return Int(*this, CHUNK_PartSelector); }
    int64_t ChunkData::GetPixelDynamicRangeMin() const { return Int(*this, CHUNK_PixelDynamicRangeMin); }
    int64_t ChunkData::GetPixelDynamicRangeMax() const { return Int(*this, CHUNK_PixelDynamicRangeMax); }
    int64_t ChunkData::GetTimestampLatchValue() const { return Int(*this, CHUNK_TimestampLatchValue); }
    int64_t ChunkData::GetLineStatusAll() const { return Int(*this, CHUNK_LineStatusAll); }
    int64_t ChunkData::GetCounterValue() const { return Int(*this, CHUNK_CounterValue); }
    float64_t ChunkData::GetTimerValue() const { return Float(*this, CHUNK_TimerValue); }
    int64_t ChunkData::GetScanLineSelector() const { return Int(*this, CHUNK_ScanLineSelector); }
    int64_t ChunkData::GetEncoderValue() const { return Int(*this, CHUNK_EncoderValue); }
    int64_t ChunkData::GetLinePitch() const { return Int(*this, CHUNK_LinePitch); }
    int64_t ChunkData::GetTransferBlockID() const { return Int(*this, CHUNK_TransferBlockID); }
    int64_t ChunkData::GetTransferQueueCurrentBlockCount() const
    {
        return Int(*this, CHUNK_TransferQueueCurrentBlockCount);
    }
    int64_t ChunkData::GetStreamChannelID() const { return Int(*this, CHUNK_StreamChannelID); }
    float64_t ChunkData::GetScan3dCoordinateScale() const { return Float(*this, CHUNK_Scan3dCoordinateScale); }
    float64_t ChunkData::GetScan3dCoordinateOffset() const { return Float(*this, CHUNK_Scan3dCoordinateOffset); }
    float64_t ChunkData::GetScan3dInvalidDataValue() const { return Float(*this, CHUNK_Scan3dInvalidDataValue); }
    float64_t ChunkData::GetScan3dAxisMin() const { return Float(*this, CHUNK_Scan3dAxisMin); }
    float64_t ChunkData::GetScan3dAxisMax() const { return Float(*this, CHUNK_Scan3dAxisMax); }
    float64_t ChunkData::GetScan3dTransformValue() const { return Float(*this, CHUNK_Scan3dTransformValue); }
    float64_t ChunkData::GetScan3dCoordinateReferenceValue() const
    {
        return Float(*this, CHUNK_Scan3dCoordinateReferenceValue);
    }
    int64_t ChunkData::GetInferenceFrameId() const { return Int(*this, CHUNK_InferenceFrameId); }
    int64_t ChunkData::GetInferenceResult() const { return Int(*this, CHUNK_InferenceResult); }
    float64_t ChunkData::GetInferenceConfidence() const { return Float(*this, CHUNK_InferenceConfidence); }

    InferenceBoundingBoxResult ChunkData::GetInferenceBoundingBoxResult() const
    {
        // v keeps the byte vector alive while the result is built from a pointer into it.
        std::shared_ptr<const ChunkValues> v = ChunkDataAccess::Values(*this);
        if (v->inference.empty())
            return InferenceBoundingBoxResult();
        return InferenceBoundingBoxResult(v->inference.data(), (int64_t)v->inference.size());
    }
} // namespace Corvantis
