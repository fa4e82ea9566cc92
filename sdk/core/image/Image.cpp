//=============================================================================
// The SDK's image: properties, creation, reset, conversion, copies, files and
// statistics.  Pixel work is done by the imaging core.
//=============================================================================
#include "image/ImageData.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "device/SimDevices.h"

namespace Corvantis
{
    namespace ImageLocks
    {
        namespace
        {
            // Tied to the shift in For: h >> 58 leaves 6 bits, that is 0 to 63. Changing this
            // number means changing the shift as well.
            const size_t kStripes = 64; // of each kind

            // Aligned to 64 bytes so that neighbouring locks do not fall on one cache line of that
            // size, where threads working on different images would slow each other down.
            struct alignas(64) Stripe
            {
                std::mutex lock;
            };

            // One array holds the stripes of both kinds, the first 64 for kind 0 and the next 64
            // for kind 1. It is made on the first call.
            Stripe* Table()
            {
                static Stripe* t = new Stripe[2 * kStripes]; // never destroyed: images may outlive statics
                return t;
            }
        } // namespace

        // Picks a mutex from the owner's address. The low 4 bits are dropped because they hardly
        // differ between aligned objects, then the multiplication spreads the rest into the top 6
        // bits. A hash of 5 with kind 1 gives entry 1 * 64 + 5 = 69. Different owners can get the
        // same mutex, so a thread holding one must not lock another of the same kind: it could
        // block on itself.
        std::mutex& For(const void* owner, Kind kind)
        {
            const uint64_t h = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner)) >> 4) * 0x9E3779B97F4A7C15ull;
            return Table()[kind * kStripes + (h >> 58)].lock;
        }

        // Takes all the locks, in ascending order, so that no other thread is inside a protected
        // section when the process is copied. A thread that already holds one of them must not
        // call this.
        void ForkPrepare()
        {
            Stripe* t = Table();
            for (size_t i = 0; i < 2 * kStripes; ++i)
                t[i].lock.lock();
        }

        // Gives back in the parent what ForkPrepare took. It must run on the same thread, since a
        // mutex is unlocked by its owner.
        void ForkParent()
        {
            Stripe* t = Table();
            for (size_t i = 2 * kStripes; i-- > 0;)
                t[i].lock.unlock();
        }

        // The child inherits mutexes in the locked state. They are built anew in place, not
        // unlocked, which leaves all of them free whatever state was copied. The array itself
        // stays, so references from For remain valid.
        void ForkChild()
        {
            Stripe* t = Table();
            for (size_t i = 0; i < 2 * kStripes; ++i)
                new (&t[i].lock) std::mutex;
        }
    } // namespace ImageLocks

    namespace
    {
        // Shared by the whole process and read by Resolve whenever a caller asks for DEFAULT. It
        // is atomic because it can be set while other threads convert or save.
        std::atomic<int> g_defaultColorProcessing{HQ_LINEAR};

        // Gives null for a format the imaging core does not know. Images store the format as a
        // plain integer, so callers test the result before they use it.
        const Imaging::PixelFormatInfo* Info(int pixelFormat) { return Imaging::FindPixelFormat(pixelFormat); }

        // Refuses a value that does not fit in 32 bits, where a plain cast would wrap: 4294967297
        // would turn into a width of 1. `what` goes into the message.
        uint32_t Narrow(size_t v, const char* what)
        {
            if (v > 0xFFFFFFFFull)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, (std::string("The image ") + what + " is too large.").c_str());
            return (uint32_t)v;
        }

        /** Geometry of an image without padding; refuses unknown formats and absurd sizes. */
        Imaging::Geometry PlainGeometry(size_t width, size_t height, int pixelFormat)
        {
            if (!Info(pixelFormat))
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The pixel format is not known.");
            // The limit is checked by a division, so the test itself cannot overflow. With a width
            // of 2000000 the height may be at most 2^40 / 2000000 = 549755. A width of 0 skips the
            // test, which also avoids dividing by it.
            uint32_t w = Narrow(width, "width"), h = Narrow(height, "height");
            // at most 2^40 pixels: the byte counts below cannot overflow
            if (w && h > (1ull << 40) / w)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image is too large.");
            return Imaging::MakeGeometry(static_cast<PixelFormatEnums>(pixelFormat), w, h);
        }

        /**
         * A block of memory for an image that is written in full before anyone reads it:
         * large ones come from the imaging core's pool of recently freed blocks and go
         * back to it when the image (or whoever shares the block) lets go of it.
         */
        // Below this size an image's pixels and their shared count are one heap block.
#if defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer every image buffer is a block of its exact size, so
        // that a read past its end is reported.
        constexpr size_t kSmallPixels = 0;
#else
        constexpr size_t kSmallPixels = 64 * 1024;
#endif
        // Bytes before the pixels that hold the shared count; the pixels start 64-byte
        // aligned, as the pool's blocks do.
        constexpr size_t kCountRoom = 64;

        /**
         * The allocator of a small block's shared count: it places the count at the
         * start of the block (`room`) and frees the whole block (`raw`, as the C
         * allocator gave it) with it.
         */
        template <class T> struct InBlock
        {
            using value_type = T;
            // The address that malloc returned, and the one that has to go to free. `room` is the
            // first 64-byte boundary in the block and usually differs from it.
            void* raw;
            void* room;
            InBlock(void* r, void* at) noexcept : raw(r), room(at) {}
            // shared_ptr does not allocate a char: it converts the allocator to one for its own
            // count type. Both addresses have to survive that conversion, or deallocate would free
            // the wrong thing.
            template <class U> InBlock(const InBlock<U>& o) noexcept : raw(o.raw), room(o.room) {}
            T* allocate(size_t n)
            {
                // The count's size depends on the standard library. Should it need more than 64
                // bytes it would run into the pixels, so the allocation fails and AllocateSmall
                // reports it.
                if (n * sizeof(T) > kCountRoom)
                    throw std::bad_alloc();
                return static_cast<T*>(room);
            }
            // Runs when the last shared and the last weak pointer are gone, and frees pixels and
            // count together. A weak pointer left behind therefore keeps the whole block
            // allocated.
            void deallocate(T*, size_t) noexcept { std::free(raw); }
            template <class U> bool operator==(const InBlock<U>& o) const noexcept { return raw == o.raw; }
            template <class U> bool operator!=(const InBlock<U>& o) const noexcept { return raw != o.raw; }
        };

        /** Pixels of a small image: one block of the C allocator for them and their count. */
        std::shared_ptr<void> AllocateSmall(size_t size)
        {
            // The extra 63 bytes pay for moving up to a 64-byte boundary. If raw is 0x1010, start
            // becomes 0x1040, the count lies there and the pixels begin at 0x1080. 48 of the 63
            // spare bytes are used up in front.
            void* raw = std::malloc(size + kCountRoom + 63);
            if (!raw)
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
            const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t(63);
            void* room = reinterpret_cast<void*>(start);
            void* pixels = reinterpret_cast<void*>(start + kCountRoom);
            try
            {
                // the count goes where `room` points; freeing it frees the block
                return std::shared_ptr<void>(pixels, [](void*) {}, InBlock<char>(raw, room));
            }
            catch (const std::bad_alloc&)
            {
                // The throwing allocate means that deallocate will not be called, and the deleter
                // above does nothing, so the block is freed here.
                std::free(raw);
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
            }
        }

        // The contents are undefined: a block can still hold the pixels of an earlier image. Use
        // it where every byte is written before anyone reads, otherwise use Allocate. A size equal
        // to kSmallPixels already goes to the pool.
        std::shared_ptr<void> AllocateUnset(size_t size)
        {
            if (size < kSmallPixels)
                return AllocateSmall(size);
            void* p = Imaging::TakeBlock(size);
            if (!p)
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
            try
            {
                return std::shared_ptr<void>(p, [size](void* q) { Imaging::GiveBlock(q, size); });
            }
            catch (const std::bad_alloc&)
            {
                Imaging::GiveBlock(p, size);
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
            }
        }

        /** A block of memory owned by the image: a copy of src's size bytes, or zeros. */
        std::shared_ptr<void> Allocate(size_t size, const void* src = nullptr)
        {
            // One of the two branches below must fill the block, because AllocateUnset does not
            // clear it. A null src is the way to ask for a black image.
            std::shared_ptr<void> mem = AllocateUnset(size);
            if (src && size)
                std::memcpy(mem.get(), src, size);
            else
                std::memset(mem.get(), 0, size ? size : 1);
            return mem;
        }

        /**
         * Under the image's holdLock: its pixels become mem, size bytes of its own (a
         * stream's buffer it held is not given back: only replaced); returns the
         * memory it held, for the caller to let go of after the lock.
         */
        std::shared_ptr<void> OwnPixels(Image::ImageData& d, std::shared_ptr<void> mem, size_t size)
        {
            // Clearing both flags makes an image readable again after a release, since its pixels
            // are now its own. onRelease and inUse are left alone, so a stream's buffer that is
            // still due goes back when the image is released.
            std::shared_ptr<void> old = std::move(d.memory);
            d.streamPixels = false;
            d.pixelsGone = false;
            d.memory = std::move(mem);
            d.data = static_cast<uint8_t*>(d.memory.get());
            d.bufferSize = size;
            return old;
        }

        /** Gives the image the buffer mem for geometry g. */
        void Install(Image::ImageData& d, const Imaging::Geometry& g, size_t offsetX, size_t offsetY,
                     std::shared_ptr<void> mem)
        {
            // Locals are destroyed in reverse order: declared before the lock guard, old is let go
            // of after the mutex is free. Swapping the two lines would run the memory's deleter
            // under the lock.
            std::shared_ptr<void> old; // freed after the lock is given up
            std::lock_guard<std::mutex> hold(d.holdLock);
            // Buffer and geometry change under one lock, so a PixelHold made meanwhile sees the
            // old pair or the new one, not new pixels with an old width. The ids, time stamp and
            // color processing are not touched: callers set those themselves.
            old = OwnPixels(d, std::move(mem), g.ImageSize());
            d.width = g.width;
            d.height = g.height;
            d.xOffset = offsetX;
            d.yOffset = offsetY;
            d.xPadding = 0;
            d.yPadding = 0;
            d.pixelFormat = g.format;
            d.validPayloadSize = 0;
            d.incomplete = false;
            d.status = IMAGE_NO_ERROR;
        }

        /** Gives the image its own buffer for geometry g, with bytes copied from src (or zeros). */
        void Reset(Image::ImageData& d, const Imaging::Geometry& g, size_t offsetX, size_t offsetY, const void* src)
        {
            // The copy is complete before Install takes the lock and drops the old buffer. A
            // failed allocation thus leaves the image unchanged, and src may point into the
            // image's own pixels.
            Install(d, g, offsetX, offsetY, Allocate(g.ImageSize(), src));
        }

        /** The algorithm a conversion uses, as an integer: callers may pass values outside the enumeration. */
        int Resolve(ColorProcessingAlgorithm a)
        {
            // The comparison is made on the integer, and a value outside the enumeration passes
            // through unchanged for the imaging core to judge.
            const int value = static_cast<int>(a);
            return value == DEFAULT ? g_defaultColorProcessing.load() : value;
        }

        // Transport-layer codes (PFNC) of the formats the simulated cameras send.
        struct TlCode
        {
            int format;
            uint32_t code;
        };
        // Searched from the front by GetTLPixelFormat. RGB8 and RGB8Packed share one code, so the
        // table maps a format to its code but cannot be turned round without ambiguity.
        const TlCode kTlCodes[] = {
            {PixelFormat_Mono8, 0x01080001},     {PixelFormat_Mono10, 0x01100003},   {PixelFormat_Mono12, 0x01100005},
            {PixelFormat_Mono16, 0x01100007},    {PixelFormat_BayerGR8, 0x01080008}, {PixelFormat_BayerRG8, 0x01080009},
            {PixelFormat_BayerGB8, 0x0108000A},  {PixelFormat_BayerBG8, 0x0108000B}, {PixelFormat_BayerGR16, 0x0110002E},
            {PixelFormat_BayerRG16, 0x0110002F}, {PixelFormat_BayerGB16, 0x01100030}, {PixelFormat_BayerBG16, 0x01100031},
            {PixelFormat_RGB8, 0x02180014},      {PixelFormat_BGR8, 0x02180015},     {PixelFormat_RGB8Packed, 0x02180014},
        };
    } // namespace

    namespace
    {
        /** The image's chunk values; null when it has none. */
        std::shared_ptr<const ChunkValues> ChunkValuesOf(const Image::ImageData& d)
        {
            // Once GetChunkData has lent an object, the values live in it and chunkValues is
            // empty, so the place to read depends on chunkData. The lock keeps that handover from
            // happening between the test and the read. The result is shared and can be used after
            // the lock is gone.
            std::lock_guard<std::mutex> g(const_cast<std::mutex&>(d.chunkLock));
            return d.chunkData ? ChunkDataAccess::Values(*d.chunkData) : d.chunkValues;
        }
    } // namespace

    // ---------------------------------------------------------------------
    // Internal access
    // ---------------------------------------------------------------------

    Image::ImageData::~ImageData()
    {
        // Ends the references that GetChunkData gave out: using one after this raises an error.
        ChunkDataAccess::Retire(chunkData);
    }

    Image::Image() : m_pImageData(new ImageData) {}

    Image::~Image()
    {
        delete m_pImageData;
    }

    // The image is held by a shared pointer without a handle. Its destructor runs when the last
    // owner lets go, and the out-of-memory error is turned into the SDK's own exception so that
    // std::bad_alloc does not reach callers.
    std::shared_ptr<Image> ImageAccess::Create()
    {
        try
        {
            return std::shared_ptr<Image>(new Image);
        }
        catch (const std::bad_alloc&)
        {
            CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
        }
    }

    ImagePtr ImageAccess::MakeHandle(const std::shared_ptr<Image>& img)
    {
        // The handle's target keeps the image alive; when the last handle goes,
        // an image still in use goes back to its stream.
        std::shared_ptr<Image> keep = img;
        // The target has a count of its own, apart from that of img. Copies of the handle share
        // it, but a second MakeHandle for the same image makes another one, and whichever count
        // ends first gives the buffer back.
        std::shared_ptr<IImage> target(static_cast<IImage*>(img.get()), [keep](IImage*) mutable {
            try
            {
                // refuseTwice is false because the user may well have called Release before
                // dropping the handle. Exceptions are swallowed since this runs in a shared
                // pointer's deleter, where one that escaped would end the process.
                ImageAccess::GiveBack(*keep, false);
            }
            catch (...)
            {
            }
            // Lets go of the image at once. Without it the captured pointer would live as long as
            // the count itself, which a weak pointer can keep beyond the last handle.
            keep.reset();
        });
        ImagePtr p;
        p.Reset(target);
        return p;
    }

    void ImageAccess::SetChunkValues(Image& img, ChunkValues values)
    {
        SetChunkValues(img, ChunkDataAccess::Share(std::move(values)));
    }

    // If chunk data has been lent, the new values go into that same object, so references users
    // already hold show them. Otherwise they wait in chunkValues until GetChunkData lends them.
    // The lock covers both the choice and the store.
    void ImageAccess::SetChunkValues(Image& img, std::shared_ptr<const ChunkValues> values)
    {
        Image::ImageData& d = Data(img);
        std::lock_guard<std::mutex> g(d.chunkLock);
        if (d.chunkData)
            ChunkDataAccess::SetValues(*d.chunkData, std::move(values));
        else
            d.chunkValues = std::move(values);
    }

    // ---------------------------------------------------------------------
    // The stream's buffer: held by reads, handed back by Release
    // ---------------------------------------------------------------------

    namespace
    {
        [[noreturn]] void ThrowReleased()
        {
            CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER,
                       "The image has been released: its buffer went back to the stream.");
        }

        /** Under holdLock: the stream's buffer leaves the image; returns what gives it back. */
        std::function<void()> Detach(Image::ImageData& d, std::shared_ptr<void>& memory)
        {
            // A moved-from std::function has an unspecified state, so it is set to null
            // explicitly. HandBackBuffer tests onRelease to see whether there is still something
            // to give back.
            std::function<void()> handBack = std::move(d.onRelease);
            d.onRelease = nullptr;
            d.handBackDue = false;
            // Two cases meet here. After a release pixelsGone is set and the pixels leave too.
            // When the last reader finishes after HandBackBuffer it is not set, and the image
            // keeps its private copy while just the callback goes out.
            if (d.streamPixels && d.pixelsGone) // (a buffer handed back early leaves its copy)
            {
                memory = std::move(d.memory);
                d.memory.reset();
                d.data = nullptr;
                d.streamPixels = false;
            }
            return handBack;
        }
    } // namespace

    // Ends the image's use of the stream's buffer and returns whether this call did so. With no
    // reader active the buffer goes back at once. With readers, new ones are refused from here on
    // and the last PixelHold destructor does the rest. The callback runs after the lock is given
    // up, so it may take other locks or come back to this image.
    bool ImageAccess::GiveBack(Image& img, bool refuseTwice)
    {
        Image::ImageData& d = Data(img);
        std::function<void()> handBack;
        std::shared_ptr<void> memory;
        {
            std::lock_guard<std::mutex> g(d.holdLock);
            if (!d.inUse.load())
            {
                // An image that was never in use has handedBack false, so releasing it does
                // nothing. Only an image that really gave up its use before is refused, and then
                // only when the caller asks for that.
                if (refuseTwice && d.handedBack)
                    CORV_THROW(CORVANTIS_ERR_INVALID_BUFFER, "The image has been released already.");
                return false;
            }
            d.inUse = false;
            d.handedBack = true;
            // If the image was reset or converted into meanwhile, its pixels are its own and stay
            // readable after the release.
            if (d.streamPixels)
                d.pixelsGone = true; // no read starts from now on
            if (d.readers)
            {
                d.handBackDue = true; // the last read gives it back
                return true;
            }
            handBack = Detach(d, memory);
        }
        // Empty when HandBackBuffer has already given the buffer back: this release then merely
        // drops the copy.
        if (handBack)
            handBack();
        return true;
    }

    // Returns the buffer to the stream early while the image stays in use with a private copy of
    // the pixels. The result is false, with the image unchanged, if there is no stream's buffer to
    // give or no memory for the copy. inUse is left true, so a later Release still ends the image
    // in the usual way.
    bool ImageAccess::HandBackBuffer(Image& img)
    {
        Image::ImageData& d = Data(img);
        std::function<void()> handBack;
        std::shared_ptr<void> buffer; // the stream's buffer memory, let go of after the lock
        {
            std::lock_guard<std::mutex> g(d.holdLock);
            if (!d.inUse.load() || !d.streamPixels || d.pixelsGone || !d.onRelease)
                return false;
            std::shared_ptr<void> copy;
            try
            {
                // A lack of memory is not an error here: the image just goes on using the stream's
                // buffer.
                copy = AllocateUnset(d.bufferSize);
            }
            catch (const Exception&)
            {
                return false;
            }
            // Copied under the lock, so neither a release nor a reset can replace d.data in the
            // middle. The copy is made before any member changes, which is what lets the failure
            // above return without undoing anything.
            if (d.bufferSize)
                std::memcpy(copy.get(), d.data, d.bufferSize);
            // the pixels stay the acquisition's (streamPixels): Release takes the copy as it
            // would have taken the buffer
            buffer = std::move(d.memory);
            d.memory = std::move(copy);
            d.data = static_cast<uint8_t*>(d.memory.get());
            if (d.readers)
            {
                // reads on their way hold the buffer's pixels: the last one hands it back
                d.handBackDue = true;
            }
            else
            {
                // No reader is active, so the callback can be taken now and run below, outside the
                // lock.
                handBack = std::move(d.onRelease);
                d.onRelease = nullptr;
            }
        }
        if (handBack)
            handBack();
        return true;
    }

    // Tests without registering a reader, so the pixels can be released right after it returns.
    // Code that goes on to touch them needs a PixelHold.
    void ImageAccess::CheckPixels(const Image& img)
    {
        const Image::ImageData& d = Data(img);
        std::lock_guard<std::mutex> g(const_cast<std::mutex&>(d.holdLock));
        if (d.pixelsGone)
            ThrowReleased();
    }

    // Registers a reader and takes a snapshot of buffer and geometry under one lock. While it
    // exists the stream's buffer is not handed back, and m_memory keeps the pixels alive even if
    // the image is given others. The image itself must outlive the hold, since the destructor
    // locks and updates its data.
    ImageAccess::PixelHold::PixelHold(const Image& img) : m_d(const_cast<Image::ImageData&>(ImageAccess::Data(img)))
    {
        std::lock_guard<std::mutex> g(m_d.holdLock);
        // Tested before the count goes up: when a constructor throws, the destructor does not run,
        // and a reader counted already would stay counted for good.
        if (m_d.pixelsGone)
            ThrowReleased();
        ++m_d.readers;
        m_memory = m_d.memory;
        m_data = m_d.data;
        m_size = m_d.bufferSize;
        m_width = m_d.width;
        m_height = m_d.height;
        m_xPadding = m_d.xPadding;
        m_yPadding = m_d.yPadding;
        m_pixelFormat = m_d.pixelFormat;
    }

    // The last reader finishes what a release or HandBackBuffer had to postpone. Count and flag
    // are tested under the lock, so exactly one of several ending holds takes the callback, and it
    // is then run outside the lock.
    ImageAccess::PixelHold::~PixelHold()
    {
        std::function<void()> handBack;
        std::shared_ptr<void> memory;
        {
            std::lock_guard<std::mutex> g(m_d.holdLock);
            if (--m_d.readers == 0 && m_d.handBackDue)
                handBack = Detach(m_d, memory);
        }
        if (handBack)
            handBack();
    }

    // Built from the snapshot, not from the image, so a reset in between cannot mix two
    // geometries. The view points into the held pixels and must not outlive the hold.
    Imaging::ConstView ImageAccess::PixelHold::View() const
    {
        if (!Info(m_pixelFormat))
            CORV_THROW(CORVANTIS_ERR_IM_NOT_SUPPORTED, "The image's pixel format is not known.");
        Imaging::Geometry g = Imaging::MakeGeometry(static_cast<PixelFormatEnums>(m_pixelFormat), (uint32_t)m_width,
                                                    (uint32_t)m_height, m_xPadding, m_yPadding);
        return Imaging::MakeConstView(g, m_data, m_size);
    }

    std::shared_ptr<const void> HoldImagePixels(const IImage* image, const void** data, size_t* size)
    {
        *data = nullptr;
        *size = 0;
        // The cast gives null both for a null image and for an implementation of IImage that is
        // not the SDK's, and the caller then gets null with data null and size 0. A released image
        // throws instead.
        const Image* img = dynamic_cast<const Image*>(image);
        if (!img)
            return nullptr;
        // The caller keeps the hold behind a pointer to void. Letting go of that pointer runs
        // ~PixelHold, which may hand the buffer back to the stream.
        auto hold = std::make_shared<ImageAccess::PixelHold>(*img);
        *data = hold->Data();
        *size = hold->Size();
        return hold;
    }

    // Tells an empty handle from one that holds a foreign image, with a different error code for
    // each. `what` names the argument in the message. The reference is valid as long as the handle
    // keeps the image.
    Image& ImageAccess::From(const ImagePtr& handle, const char* what)
    {
        if (!handle.IsValid())
            CORV_THROW(CORVANTIS_ERR_INVALID_HANDLE, (std::string("The ") + what + " handle holds no image.").c_str());
        Image* img = dynamic_cast<Image*>(handle.get());
        if (!img)
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, (std::string("The ") + what + " is not an SDK image.").c_str());
        return *img;
    }

    // Uses the same geometry as ResetImage, so it tells how many bytes pData must provide there.
    // Padding is not included.
    size_t Image::RequiredDataSize(size_t width, size_t height, PixelFormatEnums pixelFormat)
    {
        return PlainGeometry(width, height, pixelFormat).ImageSize();
    }

    // ---------------------------------------------------------------------
    // Creation, reset, conversion, copies
    // ---------------------------------------------------------------------

    ImagePtr Image::Create()
    {
        std::shared_ptr<Image> img = ImageAccess::Create();
        return ImageAccess::MakeHandle(img);
    }

    ImagePtr Image::Create(const ImagePtr image)
    {
        std::shared_ptr<Image> img = ImageAccess::Create();
        img->DeepCopy(image);
        return ImageAccess::MakeHandle(img);
    }

    // The pixels are copied from pData, which can be freed afterwards. It must hold
    // RequiredDataSize bytes, and a null pointer gives an image of zeros.
    ImagePtr Image::Create(size_t width, size_t height, size_t offsetX, size_t offsetY, PixelFormatEnums pixelFormat,
                           void* pData)
    {
        std::shared_ptr<Image> img = ImageAccess::Create();
        img->ResetImage(width, height, offsetX, offsetY, pixelFormat, pData);
        return ImageAccess::MakeHandle(img);
    }

    // Replaces the buffer and the geometry and clears the error state, but id, frame id, time
    // stamp and chunk values stay from before.
    void Image::ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY, PixelFormatEnums pixelFormat)
    {
        Reset(*m_pImageData, PlainGeometry(width, height, pixelFormat), offsetX, offsetY, nullptr);
        m_pImageData->colorProcessing = NO_COLOR_PROCESSING;
    }

    void Image::ResetImage(size_t width, size_t height, size_t offsetX, size_t offsetY, PixelFormatEnums pixelFormat,
                           void* pData)
    {
        Reset(*m_pImageData, PlainGeometry(width, height, pixelFormat), offsetX, offsetY, pData);
        m_pImageData->colorProcessing = NO_COLOR_PROCESSING;
    }

    namespace
    {
        /** The conversion of `self` into `dst` (which may be self): Image::Convert with a destination. */
        void ConvertInto(const Image& self, Image& dst, PixelFormatEnums format, ColorProcessingAlgorithm colorAlgorithm)
        {
            const int algorithm = Resolve(colorAlgorithm);
            // Lives to the end of the function. The source's buffer therefore stays readable
            // during the conversion, and also when the destination is the source itself and
            // Install replaces its memory.
            const ImageAccess::PixelHold held(self);
            const Imaging::ConstView src = held.View();
            if (!Info(format))
                CORV_THROW(CORVANTIS_ERR_IM_CONVERT, "The destination pixel format is not known.");
            const Image::ImageData& s = ImageAccess::Data(self);
            Image::ImageData& d = ImageAccess::Data(dst);
            // The result is written straight into the destination's buffer: its own one
            // when nothing else holds it and it has the size, else a new one.  A refused
            // conversion (format pair, algorithm, sizes) leaves the destination as it was.
            const Imaging::Geometry g = Imaging::MakeGeometry(format, src.width, src.height);
            const size_t size = g.ImageSize();
            std::shared_ptr<void> mem;
            {
                std::lock_guard<std::mutex> hold(d.holdLock);
                // A use count of 1 means no reader or other owner sees the buffer being
                // overwritten. Converting an image into itself is excluded, as input and output
                // would overlap. Taking mem raises the count to 2, so a second conversion into the
                // same image does not pick this buffer as well.
                if (&dst != &self && d.memory && d.memory.use_count() == 1 && d.data == d.memory.get() &&
                    d.bufferSize == size && d.xPadding == 0 && d.yPadding == 0 && !d.readers)
                    mem = d.memory;
            }
            if (!mem)
                mem = AllocateUnset(size);
            // Runs before any member of the destination changes, and without its lock, so a long
            // conversion does not block other calls on it.
            Imaging::Convert(src, Imaging::MakeMutableView(g, mem.get(), size), algorithm);
            // copy the members first: the destination may be this image
            const size_t ox = s.xOffset, oy = s.yOffset;
            const uint64_t id = s.id, frameId = s.frameId, ts = s.timeStamp, chunk = s.chunkLayoutId;
            // Info is not null here, because View has already refused an unknown source format. It
            // is read before Install, which overwrites the format when source and destination are
            // the same image.
            const bool bayer = Info(s.pixelFormat)->family == Imaging::Family::Bayer;
            Install(d, g, ox, oy, std::move(mem));
            d.id = id;
            d.frameId = frameId;
            d.timeStamp = ts;
            d.chunkLayoutId = chunk;
            // a value outside the enumeration (a mosaic kept as a mosaic) is never stored in it
            const bool known = algorithm >= DEFAULT && algorithm <= WEIGHTED_DIRECTIONAL_FILTER;
            // The algorithm is recorded only if the source was a Bayer mosaic, since no other
            // conversion interpolates colors. Mono8 to BGR8 records NO_COLOR_PROCESSING, while
            // BayerRG8 to BGR8 with DEFAULT records the algorithm that Resolve chose.
            d.colorProcessing = bayer && known ? static_cast<ColorProcessingAlgorithm>(algorithm) : NO_COLOR_PROCESSING;
        }

        /**
         * An image made by a conversion: it never holds a stream's buffer, so its
         * handle needs no step that gives one back, and the image and its count
         * share one allocation.
         */
        struct ConvertedImage final : Image
        {
        };

        std::shared_ptr<Image> CreateConverted()
        {
            try
            {
                // Unlike ImageAccess::Create, one allocation serves both the object and its count,
                // and the pointer goes into a handle without MakeHandle's extra deleter.
                return std::make_shared<ConvertedImage>();
            }
            catch (const std::bad_alloc&)
            {
                CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
            }
        }
    } // namespace

    // The result has its own pixels, so it stays usable after this image is released. Chunk values
    // are not passed on, but ids, offsets and time stamp are.
    ImagePtr Image::Convert(PixelFormatEnums format, ColorProcessingAlgorithm colorAlgorithm) const
    {
        std::shared_ptr<Image> img = CreateConverted();
        ConvertInto(*this, *img, format, colorAlgorithm);
        ImagePtr p;
        try
        {
            p.Reset(std::move(img));
        }
        catch (const std::bad_alloc&)
        {
            CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the image.");
        }
        return p;
    }

    // Works on the image behind the handle, so other handles to it see the result too. It can be
    // used in a loop without allocating, as a buffer of the right size is used again.
    void Image::Convert(ImagePtr destinationImage, PixelFormatEnums format, ColorProcessingAlgorithm colorAlgorithm) const
    {
        ConvertInto(*this, ImageAccess::From(destinationImage, "destination image"), format, colorAlgorithm);
    }

    void Image::DeepCopy(const ImagePtr pSrcImage)
    {
        const Image& src = ImageAccess::From(pSrcImage, "source image");
        // Copying an image onto itself would only replace its buffer by an equal one, so nothing
        // is done.
        if (&src == this)
            return;
        const ImageData& s = *src.m_pImageData;
        ImageData& d = *m_pImageData;
        // Throws if the source has been released. Otherwise its buffer stays with it until the
        // copy is done, even if another thread releases it meanwhile.
        const ImageAccess::PixelHold held(src);
        // A source without pixels gives a copy of size 0 and not an error.
        const size_t size = held.Data() ? held.Size() : 0;
        std::shared_ptr<void> mem = Allocate(size, held.Data());
        std::shared_ptr<void> old; // freed after the lock is given up
        {
            // The source's lock is not held any more at this point, so the two images are not
            // locked at the same time. inUse and onRelease are left out of the copy: the new
            // pixels belong to this image and not to a stream.
            std::lock_guard<std::mutex> hold(d.holdLock);
            old = OwnPixels(d, std::move(mem), size);
            d.width = s.width;
            d.height = s.height;
            d.xOffset = s.xOffset;
            d.yOffset = s.yOffset;
            d.xPadding = s.xPadding;
            d.yPadding = s.yPadding;
            d.pixelFormat = s.pixelFormat;
            d.id = s.id;
            d.frameId = s.frameId;
            d.timeStamp = s.timeStamp;
            d.chunkLayoutId = s.chunkLayoutId;
            d.validPayloadSize = s.validPayloadSize;
            d.payloadType = s.payloadType;
            d.status = s.status;
            d.colorProcessing = s.colorProcessing;
            d.incomplete = s.incomplete;
        }
        // the chunk values go with the copy (they never change: both images share them)
        std::shared_ptr<const ChunkValues> chunks = ChunkValuesOf(s);
        if (chunks)
            ImageAccess::SetChunkValues(*this, std::move(chunks));
    }

    // ---------------------------------------------------------------------
    // Properties
    // ---------------------------------------------------------------------

    void Image::Release()
    {
        // A second call on an image that came from a stream throws, while on an image that was
        // never in use the call has no effect.
        ImageAccess::GiveBack(*this, true);
    }

    ColorProcessingAlgorithm Image::GetColorProcessing() const { return m_pImageData->colorProcessing; }
    uint64_t Image::GetID() const { return m_pImageData->id; }
    // The lock is needed because the pointer is exchanged when a buffer goes back or the image is
    // reset. Nothing holds the pixels for the caller: the address is good until the next such
    // step, and a released image gives null.
    void* Image::GetData() const
    {
        std::lock_guard<std::mutex> g(m_pImageData->holdLock);
        return m_pImageData->data;
    }

    const void* Image::GetImageData() const { return GetData(); }
    void* Image::GetPrivateData() const { return m_pImageData->privateData; }
    size_t Image::GetBufferSize() const { return m_pImageData->bufferSize; }
    size_t Image::GetWidth() const { return m_pImageData->width; }
    size_t Image::GetHeight() const { return m_pImageData->height; }

    // The largest value a component can have, from its number of bits: 12 unsigned bits give 4095,
    // 16 signed bits give 32767. Float formats count as 0 to 1, and an unknown format gives 0.
    float Image::GetDataAbsoluteMax() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        if (!f)
            return 0.0f;
        if (f->packing == Imaging::Packing::Float)
            return 1.0f;
        if (f->packing == Imaging::Packing::Signed)
            return (float)((1u << (f->bitsPerComponent - 1)) - 1);
        // 1ull keeps the shift defined for 32-bit components, where shifting a 32-bit one would
        // not be. The float result is then rounded, from 4294967295 to 4294967296.
        return (float)((1ull << f->bitsPerComponent) - 1);
    }

    // Below zero for signed formats alone: 16 bits give -32768, one step further from zero than
    // the maximum.
    float Image::GetDataAbsoluteMin() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        if (f && f->packing == Imaging::Packing::Signed)
            return -(float)(1u << (f->bitsPerComponent - 1));
        return 0.0f;
    }

    // Bytes from one row to the next: the smallest row for this format and width, plus xPadding,
    // which is counted in bytes and not in pixels. 0 for an unknown format.
    size_t Image::GetStride() const
    {
        if (!Info(m_pImageData->pixelFormat))
            return 0;
        return Imaging::MinRowBytes(static_cast<PixelFormatEnums>(m_pImageData->pixelFormat),
                                    (uint32_t)m_pImageData->width) +
               m_pImageData->xPadding;
    }

    size_t Image::GetBitsPerPixel() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return f ? f->bitsPerPixel : 0;
    }

    size_t Image::GetNumChannels() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return f ? f->numChannels : 0;
    }

    size_t Image::GetXOffset() const { return m_pImageData->xOffset; }
    size_t Image::GetYOffset() const { return m_pImageData->yOffset; }
    size_t Image::GetXPadding() const { return m_pImageData->xPadding; }
    size_t Image::GetYPadding() const { return m_pImageData->yPadding; }
    uint64_t Image::GetFrameID() const { return m_pImageData->frameId; }
    size_t Image::GetPayloadType() const { return m_pImageData->payloadType; }

    PayloadTypeInfoIDs Image::GetTLPayloadType() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return f && f->compressed ? PAYLOAD_TYPE_JPEG : PAYLOAD_TYPE_IMAGE;
    }

    // Formats missing from the table give 0, which GetTLPixelFormatNamespace reads as "no code".
    uint64_t Image::GetTLPixelFormat() const
    {
        for (const TlCode& c : kTlCodes)
            if (c.format == m_pImageData->pixelFormat)
                return c.code;
        return 0;
    }

    PixelFormatNamespaceID Image::GetTLPixelFormatNamespace() const
    {
        return GetTLPixelFormat() ? CORVANTIS_PIXELFORMAT_NAMESPACE_PFNC_32BIT : CORVANTIS_PIXELFORMAT_NAMESPACE_UNKNOWN;
    }

    GenICam::gcstring Image::GetPixelFormatName() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return GenICam::gcstring(f ? f->name : "Unknown");
    }

    // The stored integer is cast without a check, so the result can be a value that the
    // enumeration does not name.
    PixelFormatEnums Image::GetPixelFormat() const { return static_cast<PixelFormatEnums>(m_pImageData->pixelFormat); }

    PixelFormatIntType Image::GetPixelFormatIntType() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return f ? f->intType : IntType_UNKNOWN;
    }

    bool Image::IsIncomplete() const { return m_pImageData->incomplete; }
    size_t Image::GetValidPayloadSize() const { return m_pImageData->validPayloadSize; }
    uint64_t Image::GetChunkLayoutId() const { return m_pImageData->chunkLayoutId; }
    uint64_t Image::GetTimeStamp() const { return m_pImageData->timeStamp; }

    // The object is made on the first call, and later calls return the same one, so the reference
    // stays valid while the image exists. An image without chunk values lends zeros.
    const ChunkData& Image::GetChunkData() const
    {
        // Takes and gives back holdLock before chunkLock is taken, so the two are not held
        // together. An image whose stream pixels are gone throws here.
        ImageAccess::CheckPixels(*this); // valid until Release
        ImageData& d = *m_pImageData;
        std::lock_guard<std::mutex> g(d.chunkLock);
        if (!d.chunkData)
        {
            // The values move into the lent object. From now on it is the place where they are
            // read and replaced, by ChunkValuesOf and SetChunkValues.
            d.chunkData = ChunkDataAccess::Lend(std::move(d.chunkValues));
            d.chunkValues.reset();
        }
        return *d.chunkData;
    }

    namespace
    {
        // Returns whether a CRC chunk came with the image. crc is filled in even if the answer is
        // false, so look at the result first.
        bool ChunkCRC(const Image::ImageData& d, int64_t& crc)
        {
            std::shared_ptr<const ChunkValues> v = ChunkValuesOf(d);
            if (!v)
                return false;
            crc = v->ints[CHUNK_CRC];
            return v->crcPresent;
        }
    }

    // A CRC chunk holds the CRC-32 of the image's pixel bytes.
    bool Image::HasCRC() const
    {
        int64_t crc = 0;
        return ChunkCRC(*m_pImageData, crc);
    }

    bool Image::CheckCRC() const
    {
        int64_t crc = 0;
        // Held until the comparison is done, since the checksum reads all the pixels. For a
        // released image this throws, and the result is not false.
        const ImageAccess::PixelHold held(*this);
        if (!ChunkCRC(*m_pImageData, crc) || !held.Data())
            return false;
        // The buffer can be longer than the image, and bytes behind the pixels do not belong to
        // the checksum. The smaller size also keeps the read inside a buffer that is too short.
        const size_t n = std::min(held.Size(), GetImageSize());
        // The unsigned 32-bit checksum is widened without a sign, so a value such as 0xFFFFFFFF
        // compares as 4294967295 and not as -1.
        return (int64_t)ChunkPixelCRC(held.Data(), n) == crc;
    }

    // Rows times stride, with yPadding added once as bytes: a stride of 644, 480 rows and a
    // yPadding of 16 give 309136. For an unknown format no row size can be worked out, so the
    // whole buffer counts.
    size_t Image::GetImageSize() const
    {
        if (!Info(m_pImageData->pixelFormat))
            return m_pImageData->bufferSize;
        return GetStride() * m_pImageData->height + m_pImageData->yPadding;
    }

    // Read without holdLock, which the atomic allows. The answer can be out of date as soon as it
    // is returned.
    bool Image::IsInUse() { return m_pImageData->inUse.load(); }
    ImageStatus Image::GetImageStatus() const { return m_pImageData->status; }

    bool Image::IsCompressed() const
    {
        const Imaging::PixelFormatInfo* f = Info(m_pImageData->pixelFormat);
        return f && f->compressed;
    }

    ColorProcessingAlgorithm Image::GetDefaultColorProcessing()
    {
        return static_cast<ColorProcessingAlgorithm>(g_defaultColorProcessing.load());
    }

    void Image::SetDefaultColorProcessing(ColorProcessingAlgorithm colorAlgorithm)
    {
        // Reaches every later conversion that asks for DEFAULT and every save, in all threads. A
        // conversion that has already resolved its algorithm is not affected.
        g_defaultColorProcessing.store(colorAlgorithm);
    }

    // Forwards to Image, so both classes share one setting and not one each.
    ColorProcessingAlgorithm IImage::GetDefaultColorProcessing() { return Image::GetDefaultColorProcessing(); }

    void IImage::SetDefaultColorProcessing(ColorProcessingAlgorithm colorAlgorithm)
    {
        Image::SetDefaultColorProcessing(colorAlgorithm);
    }

    const char* Image::GetImageStatusDescription(ImageStatus status)
    {
        switch (status)
        {
        case IMAGE_UNKNOWN_ERROR: return "Unknown error.";
        case IMAGE_NO_ERROR: return "Image has no errors.";
        case IMAGE_CRC_CHECK_FAILED: return "Image failed CRC check.";
        case IMAGE_DATA_OVERFLOW: return "Received more data than the size of the image.";
        case IMAGE_MISSING_PACKETS: return "Image has missing packets.";
        case IMAGE_LEADER_BUFFER_SIZE_INCONSISTENT: return "Image leader is incomplete.";
        case IMAGE_TRAILER_BUFFER_SIZE_INCONSISTENT: return "Image trailer is incomplete.";
        case IMAGE_PACKETID_INCONSISTENT: return "Image has an inconsistent packet ID.";
        case IMAGE_MISSING_LEADER: return "Image leader is missing.";
        case IMAGE_MISSING_TRAILER: return "Image trailer is missing.";
        case IMAGE_DATA_INCOMPLETE: return "Image data is incomplete.";
        case IMAGE_INFO_INCONSISTENT: return "Image information is inconsistent.";
        case IMAGE_CHUNK_DATA_INVALID: return "Image chunk data is invalid.";
        case IMAGE_NO_SYSTEM_RESOURCES: return "Image cannot be processed due to lack of system resources.";
        }
        // Reached by a value that has no case above, so callers have to be ready for null. The
        // other results are string literals and must not be freed.
        return nullptr;
    }

    // ---------------------------------------------------------------------
    // Files
    // ---------------------------------------------------------------------

    namespace
    {
        // Returns its argument so that it can be used inside a call. The null test comes first
        // because the second test reads the first character.
        const char* CheckedPath(const char* pFilename)
        {
            if (!pFilename || !*pFilename)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "No file name was given.");
            return pFilename;
        }
    }

    void Image::Save(const char* pFilename, ImageFileFormat format)
    {
        // The temporary PixelHold lives until the end of the whole statement, so the view made
        // from it stays valid while the file is written. A release from another thread waits for
        // that with the buffer. The last argument is the process-wide default algorithm, because
        // Save has no parameter for one.
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), format,
                               Resolve(DEFAULT));
    }

    // The public options are copied field by field into the imaging core's own type, and that type
    // selects the file format. A field added to the public one has no effect until it is copied
    // here too.
    void Image::Save(const char* pFilename, PNGOption& pOption)
    {
        Imaging::PngOptions o;
        o.interlaced = pOption.interlaced;
        o.compressionLevel = pOption.compressionLevel;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, PPMOption& pOption)
    {
        Imaging::PpmOptions o;
        o.binaryFile = pOption.binaryFile;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, PGMOption& pOption)
    {
        Imaging::PgmOptions o;
        o.binaryFile = pOption.binaryFile;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, TIFFOption& pOption)
    {
        Imaging::TiffOptions o;
        o.compression = pOption.compression;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, JPEGOption& pOption)
    {
        Imaging::JpegOptions o;
        o.progressive = pOption.progressive;
        o.quality = pOption.quality;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, JPG2Option& pOption)
    {
        Imaging::Jpeg2Options o;
        o.quality = pOption.quality;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    void Image::Save(const char* pFilename, BMPOption& pOption)
    {
        Imaging::BmpOptions o;
        o.indexedColor_8bit = pOption.indexedColor_8bit;
        Imaging::SaveImageFile(ImageAccess::PixelHold(*this).View(), CheckedPath(pFilename), o, Resolve(DEFAULT));
    }

    // ---------------------------------------------------------------------
    // Statistics
    // ---------------------------------------------------------------------

    void Image::CalculateStatistics(ImageStatistics& pStatistics)
    {
        // The enabled flags go in and the results come out in the caller's object. Channels have
        // to be chosen with SetChannelStatus before this call, as GetStatistics does not calculate
        // anything.
        ImageStatistics::StatisticsData& s = *pStatistics.m_pData;
        const ImageAccess::PixelHold held(*this);
        Imaging::CalculateStatistics(held.View(), s.enabled, s.results);
    }

    ImageStatistics::ImageStatistics() : m_pData(nullptr)
    {
        try
        {
            // Caught here so that the caller sees the SDK's exception. The destructor does not run
            // after it, as the object was never completed.
            m_pData = new StatisticsData;
        }
        catch (const std::bad_alloc&)
        {
            CORV_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the statistics.");
        }
    }

    ImageStatistics::~ImageStatistics()
    {
        delete m_pData;
    }

    namespace
    {
        // Guards the arrays that are indexed by channel. The cast to int lets it catch negative
        // values and others that a caller forced into the enumeration.
        void CheckChannel(StatisticsChannel channel)
        {
            if ((int)channel < 0 || (int)channel >= NUM_STATISTICS_CHANNELS)
                CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The statistics channel is not known.");
        }
    }

    void ImageStatistics::SetChannelStatus(StatisticsChannel channel, bool enable)
    {
        CheckChannel(channel);
        // Only sets the flag. A channel enabled after the last CalculateStatistics reports
        // whatever its results hold until the next one.
        m_pData->enabled[channel] = enable;
    }

    bool ImageStatistics::GetChannelStatus(StatisticsChannel channel) const
    {
        CheckChannel(channel);
        return m_pData->enabled[channel];
    }

    // Hands out the results of the last calculation. Each output pointer may be null if its value
    // is not wanted. An unknown or disabled channel throws before anything is written.
    void ImageStatistics::GetStatistics(StatisticsChannel channel, unsigned int* pRangeMin, unsigned int* pRangeMax,
                                        unsigned int* pPixelValueMin, unsigned int* pPixelValueMax,
                                        unsigned int* pNumPixelValues, float* pPixelValueMean, int** ppHistogram) const
    {
        CheckChannel(channel);
        if (!m_pData->enabled[channel])
            CORV_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The statistics channel is not enabled.");
        const Imaging::ChannelStatisticsResult& r = m_pData->results[channel];
        if (pRangeMin) *pRangeMin = r.rangeMin;
        if (pRangeMax) *pRangeMax = r.rangeMax;
        if (pPixelValueMin) *pPixelValueMin = r.pixelValueMin;
        if (pPixelValueMax) *pPixelValueMax = r.pixelValueMax;
        // The number of histogram entries, and so the length of the array that ppHistogram gets.
        // Callers need it to know where to stop.
        if (pNumPixelValues) *pNumPixelValues = (unsigned int)r.histogram.size();
        if (pPixelValueMean) *pPixelValueMean = r.pixelValueMean;
        // The caller gets a pointer into this object, not a copy. It must not be freed, it ends
        // with the object, and a new calculation can change or move what it points to. An empty
        // histogram gives null.
        if (ppHistogram)
            *ppHistogram = r.histogram.empty() ? nullptr : const_cast<int*>(r.histogram.data());
    }
} // namespace Corvantis
