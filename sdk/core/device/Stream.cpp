//=============================================================================
// The stream of a simulated camera.
//=============================================================================
#include "device/Stream.h"

#include <chrono>
#include <cstring>

#include "image/ImageData.h"

namespace Corvantis
{
namespace sim
{
    namespace
    {
        uint64_t NowNs()
        {
            return (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch()).count();
        }
    }

    void StreamState::Render(uint8_t* dst, uint32_t width, uint32_t height, uint32_t offX, uint32_t offY,
        uint32_t binH, uint32_t binV, int pixelFormat, uint64_t frame, bool black)
    {
        const unsigned bpp = Device::BitsPerPixel(pixelFormat);
        const size_t stride = ((size_t)width * bpp + 7) / 8;
        if (black)
        {
            memset(dst, 0, stride * height);
            return;
        }
        const uint32_t shift = (uint32_t)(frame * 3);
        for (uint32_t y = 0; y < height; ++y)
        {
            uint8_t* row = dst + stride * y;
            const uint32_t sy = (y + offY) * binV;
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint32_t sx = (x + offX) * binH;
                const uint32_t v = sx + sy + shift;
                switch (pixelFormat)
                {
                case PixelFormat_RGB8Packed:
                case PixelFormat_RGB8:
                    row[3 * x] = (uint8_t)(sx + shift);
                    row[3 * x + 1] = (uint8_t)(sy + shift);
                    row[3 * x + 2] = (uint8_t)((sx + sy) / 2);
                    break;
                case PixelFormat_BGR8:
                    row[3 * x + 2] = (uint8_t)(sx + shift);
                    row[3 * x + 1] = (uint8_t)(sy + shift);
                    row[3 * x] = (uint8_t)((sx + sy) / 2);
                    break;
                default:
                    if (bpp == 16)
                    {
                        uint16_t mask = pixelFormat == PixelFormat_Mono10 ? 0x3FF
                                       : pixelFormat == PixelFormat_Mono12 ? 0xFFF : 0xFFFF;
                        uint16_t w = (uint16_t)((v * 16u) & mask);
                        memcpy(row + 2 * x, &w, 2);
                    }
                    else
                    {
                        row[x] = (uint8_t)v;
                    }
                }
            }
        }
    }

    void StreamState::Start(std::vector<Buffer> buffers)
    {
        Stop();
        Device& d = *m_device;
        std::lock_guard<std::mutex> g(m_lock);
        m_width = d.Get(reg::Width);
        m_height = d.Get(reg::Height);
        m_offX = d.Get(reg::OffsetX);
        m_offY = d.Get(reg::OffsetY);
        m_binH = d.Get(reg::BinningHorizontal);
        m_binV = d.Get(reg::BinningVertical);
        m_pixelFormat = (int)d.Get(reg::PixelFormat);
        m_payload = d.ComputePayloadSize();
        m_triggered = d.Get(reg::TriggerMode) == TriggerMode_On;
        m_black = d.Get(reg::TestPattern) == 1;
        uint32_t rate = d.Get(reg::AcquisitionFrameRate);
        uint64_t period = rate ? 1000000000ull / rate : 1000000ull;
        uint64_t exposure = d.Get(reg::ExposureTime);
        m_periodUs = period > exposure ? period : exposure;
        m_buffers = std::move(buffers);
        m_free.clear();
        m_ready.clear();
        for (size_t i = 0; i < m_buffers.size(); ++i)
            m_free.push_back(i);
        m_triggers = 0;
        m_frameId = 0;
        ++m_generation;
        m_running = true;
        m_thread = std::thread(&StreamState::Run, this, m_generation);
    }

    void StreamState::Stop()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running && !m_thread.joinable())
                return;
            m_running = false;
            m_ready.clear();
            m_free.clear();
        }
        m_cv.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
        std::lock_guard<std::mutex> g(m_lock);
        m_buffers.clear();
    }

    void StreamState::Trigger()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running || !m_triggered)
                return;
            ++m_triggers;
        }
        m_cv.notify_all();
    }

    void StreamState::Run(uint64_t generation)
    {
        auto next = std::chrono::steady_clock::now();
        for (;;)
        {
            size_t index;
            uint64_t frame;
            Buffer buf;
            {
                std::unique_lock<std::mutex> g(m_lock);
                if (m_triggered)
                {
                    m_cv.wait(g, [&] { return !m_running || m_triggers > 0; });
                    if (!m_running)
                        return;
                    --m_triggers;
                    // the exposure still takes its time
                    if (m_cv.wait_for(g, std::chrono::microseconds(m_device->Get(reg::ExposureTime)),
                            [&] { return !m_running.load(); }))
                        return;
                }
                else
                {
                    next += std::chrono::microseconds(m_periodUs);
                    if (m_cv.wait_until(g, next, [&] { return !m_running.load(); }))
                        return;
                    auto now = std::chrono::steady_clock::now();
                    if (next < now - std::chrono::milliseconds(100))
                        next = now; // do not race to catch up after a stall
                }
                frame = m_frameId++;
                if (m_free.empty())
                {
                    ++framesDropped;
                    continue;
                }
                index = m_free.front();
                m_free.pop_front();
                buf = m_buffers[index];
            }
            Render(buf.data, m_width, m_height, m_offX, m_offY, m_binH ? m_binH : 1, m_binV ? m_binV : 1,
                m_pixelFormat, frame, m_black);
            ++framesProduced;
            m_device->Set(reg::FrameCounter, (uint32_t)framesProduced.load());
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (!m_running || generation != m_generation)
                    return;
                m_ready.push_back(Ready{index, frame, NowNs()});
            }
            m_cv.notify_all();
        }
    }

    ImagePtr StreamState::Next(uint64_t timeoutMs)
    {
        std::unique_lock<std::mutex> g(m_lock);
        if (!m_running)
            CORV_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "Acquisition has not been started.");
        auto ready = [&] { return !m_running || !m_ready.empty(); };
        const uint64_t generation = m_generation;
        if (timeoutMs >= 1000ull * 1000 * 1000 * 1000) // beyond 30 years: no time-out
            m_cv.wait(g, ready);
        else if (!m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready))
            CORV_THROW(CORVANTIS_ERR_TIMEOUT, "Failed waiting for the next image: time-out.");
        if (!m_running || generation != m_generation)
            CORV_THROW(CORVANTIS_ERR_ABORT, "Acquisition was stopped while waiting for an image.");
        Ready r = m_ready.front();
        m_ready.pop_front();
        Buffer buf = m_buffers[r.index];

        std::shared_ptr<Image> img = ImageAccess::Create();
        Image::ImageData& d = ImageAccess::Data(*img);
        d.memory = buf.memory;
        d.data = buf.data;
        d.bufferSize = buf.size;
        d.width = m_width;
        d.height = m_height;
        d.xOffset = m_offX;
        d.yOffset = m_offY;
        d.pixelFormat = m_pixelFormat;
        d.id = ++m_imageId;
        d.frameId = r.frameId;
        d.timeStamp = r.timeStamp;
        d.validPayloadSize = m_payload;
        d.inUse = true;
        std::weak_ptr<StreamState> weak = shared_from_this();
        const size_t index = r.index;
        d.onRelease = [weak, index, generation] {
            if (auto s = weak.lock())
            {
                --s->imagesInUse;
                std::lock_guard<std::mutex> lg(s->m_lock);
                if (s->m_running && s->m_generation == generation)
                    s->m_free.push_back(index);
            }
        };
        ++imagesInUse;
        g.unlock();
        return ImageAccess::MakeHandle(img);
    }
} // namespace sim
} // namespace Corvantis
