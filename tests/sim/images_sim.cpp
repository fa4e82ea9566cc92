// Test controls of the image subsystem: an IImage that reports what a test asks.
#include "images_sim.h"

#include <atomic>
#include <memory>
#include <vector>

#include "Image.h"
#include "imaging/Parallel.h"

namespace CorvSim
{
    using namespace Corvantis;

    namespace
    {
        // Raised and lowered by the constructor and destructor of ReportingImage. It is atomic
        // because the last handle to an image may be dropped on any thread.
        std::atomic<unsigned> g_alive{0};

        // Shared by the operations this image does not offer. As it is noreturn, methods with a
        // result, such as Convert and GetChunkData, need no return statement after it.
        [[noreturn]] void Refuse()
        {
            throw Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, "Not available on a reporting image.",
                                       CORVANTIS_ERR_NOT_IMPLEMENTED);
        }

        // An image whose properties are plain fields, filled in by MakeReportingImage and returned
        // as they are. Nothing relates them to each other: width, stride, image size and the real
        // buffer may contradict one another, which is what lets a test try sizes that do not fit.
        // Properties without a field return constants.
        class ReportingImage : public IImage
        {
          public:
            int pf = 0, it = 0;
            uint32_t w = 0, h = 0, c = 0, s = 0, size = 0;
            std::vector<uint8_t> bytes;

            ReportingImage() { ++g_alive; }
            ~ReportingImage() { --g_alive; }

            ColorProcessingAlgorithm GetColorProcessing() const { return NO_COLOR_PROCESSING; }
            ImagePtr Convert(PixelFormatEnums, ColorProcessingAlgorithm) const { Refuse(); }
            void Convert(ImagePtr, PixelFormatEnums, ColorProcessingAlgorithm) const { Refuse(); }
            void ResetImage(size_t, size_t, size_t, size_t, PixelFormatEnums) { Refuse(); }
            void ResetImage(size_t, size_t, size_t, size_t, PixelFormatEnums, void*) { Refuse(); }
            // Does nothing, as the object is owned by shared pointers and goes away with the last
            // of them.
            void Release() {}
            // The value is 9223372036854775808, one more than the largest signed 64-bit integer,
            // so a reader that takes it for signed gets a negative number. GetTimeStamp returns
            // the same value.
            uint64_t GetID() const { return 1ull << 63; }
            // An empty vector may return a non-null data pointer, so the empty buffer is turned
            // into null explicitly. The cast is needed because the interface hands out a writable
            // pointer from a const method.
            void* GetData() const { return bytes.empty() ? nullptr : const_cast<uint8_t*>(bytes.data()); }
            void* GetPrivateData() const { return nullptr; }
            float GetDataAbsoluteMax() const { return 255.0f; }
            float GetDataAbsoluteMin() const { return 0.0f; }
            // The number of bytes really held, unlike GetImageSize, which returns whatever size
            // was asked for. Code that trusts GetImageSize can read past the end if that is the
            // larger one.
            size_t GetBufferSize() const { return bytes.size(); }
            void DeepCopy(const ImagePtr) { Refuse(); }
            size_t GetWidth() const { return w; }
            size_t GetHeight() const { return h; }
            size_t GetStride() const { return s; }
            // Fixed at 8 whatever pixel format is reported.
            size_t GetBitsPerPixel() const { return 8; }
            size_t GetNumChannels() const { return c; }
            size_t GetXOffset() const { return 0; }
            size_t GetYOffset() const { return 0; }
            size_t GetXPadding() const { return 0; }
            size_t GetYPadding() const { return 0; }
            uint64_t GetFrameID() const { return 0; }
            size_t GetPayloadType() const { return 0; }
            PayloadTypeInfoIDs GetTLPayloadType() const { return PAYLOAD_TYPE_IMAGE; }
            uint64_t GetTLPixelFormat() const { return 0; }
            PixelFormatNamespaceID GetTLPixelFormatNamespace() const { return CORVANTIS_PIXELFORMAT_NAMESPACE_UNKNOWN; }
            GenICam::gcstring GetPixelFormatName() const { return GenICam::gcstring("Reported"); }
            // The number is cast without a check, so a test can also report a value that no
            // enumerator has.
            PixelFormatEnums GetPixelFormat() const { return static_cast<PixelFormatEnums>(pf); }
            PixelFormatIntType GetPixelFormatIntType() const { return static_cast<PixelFormatIntType>(it); }
            bool IsIncomplete() const { return false; }
            size_t GetValidPayloadSize() const { return 0; }
            uint64_t GetChunkLayoutId() const { return 0; }
            uint64_t GetTimeStamp() const { return 1ull << 63; }
            void Save(const char*, ImageFileFormat) { Refuse(); }
            void Save(const char*, PNGOption&) { Refuse(); }
            void Save(const char*, PPMOption&) { Refuse(); }
            void Save(const char*, PGMOption&) { Refuse(); }
            void Save(const char*, TIFFOption&) { Refuse(); }
            void Save(const char*, JPEGOption&) { Refuse(); }
            void Save(const char*, JPG2Option&) { Refuse(); }
            void Save(const char*, BMPOption&) { Refuse(); }
            const ChunkData& GetChunkData() const { Refuse(); }
            void CalculateStatistics(ImageStatistics&) { Refuse(); }
            bool HasCRC() const { return false; }
            bool CheckCRC() const { return false; }
            size_t GetImageSize() const { return size; }
            bool IsInUse() { return false; }
            ImageStatus GetImageStatus() const { return IMAGE_UNKNOWN_ERROR; }
            // Same pointer as GetData, so it is null for an empty buffer too.
            const void* GetImageData() const { return GetData(); }
        };
    } // namespace

    // Takes every combination of arguments without checking it. Only bufferSize decides how much
    // memory is allocated; the other sizes are just reported.
    Corvantis::ImagePtr MakeReportingImage(int pixelFormat, int intType, uint32_t width, uint32_t height,
                                           uint32_t channels, uint32_t stride, uint32_t imageSize, uint32_t bufferSize)
    {
        std::shared_ptr<ReportingImage> img = std::make_shared<ReportingImage>();
        img->pf = pixelFormat;
        img->it = intType;
        img->w = width;
        img->h = height;
        img->c = channels;
        img->s = stride;
        img->size = imageSize;
        img->bytes.resize(bufferSize);
        // Byte 0 is 3, byte 1 is 10, byte 36 is 255 and byte 37 wraps to 262 - 256 = 6. As 7 is
        // odd, the pattern takes on all 256 values before it repeats, so a shifted or misplaced
        // byte shows up. Wrapping of i * 7 in 32 bits does not alter the low byte.
        for (uint32_t i = 0; i < bufferSize; ++i)
            img->bytes[i] = (uint8_t)((i * 7 + 3) & 0xFF);
        Corvantis::ImagePtr p;
        // The cast pointer shares its reference count with img, so the image is destroyed once,
        // through its real type. The reference in img itself ends on return.
        p.Reset(std::static_pointer_cast<IImage>(img));
        return p;
    }

    // A snapshot: images made or dropped on other threads can change the count right after it is
    // read.
    unsigned ReportingImagesAlive() { return g_alive.load(); }

    void SetDirectKernels(bool on) { Corvantis::Imaging::Testing::SetDirectKernels(on); }
    void SetImagingBandRows(unsigned rows) { Corvantis::Imaging::Testing::SetBandRows(rows); }
    unsigned ImagingThreads() { return Corvantis::Imaging::ParallelThreads(); }
}
