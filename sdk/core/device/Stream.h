//=============================================================================
// The stream of a simulated camera: buffers, the acquisition thread and the
// test pattern.
//=============================================================================
#ifndef CORV_SIM_STREAM_H
#define CORV_SIM_STREAM_H

#include "device/SimDevices.h"

namespace Corvantis
{
namespace sim
{
    class StreamState : public std::enable_shared_from_this<StreamState>
    {
      public:
        explicit StreamState(Device* device) : m_device(device) {}
        ~StreamState() { Stop(); }

        struct Buffer
        {
            uint8_t* data = nullptr;
            size_t size = 0;
            std::shared_ptr<void> memory; // null for user memory
        };

        /** Starts the acquisition thread over these buffers (each at least payload bytes). */
        void Start(std::vector<Buffer> buffers);
        /** Stops the thread and discards the queued buffers. */
        void Stop();
        bool Running() const { return m_running.load(); }
        /** Waits for the next frame; throws the timeout error when none comes. */
        ImagePtr Next(uint64_t timeoutMs);
        /** One trigger (software or action). */
        void Trigger();

        std::atomic<unsigned> imagesInUse{0};
        std::atomic<uint64_t> framesProduced{0};
        std::atomic<uint64_t> framesDropped{0};

        /** Renders the test pattern of a frame into a buffer (also used by tests). */
        static void Render(uint8_t* dst, uint32_t width, uint32_t height, uint32_t offX, uint32_t offY,
            uint32_t binH, uint32_t binV, int pixelFormat, uint64_t frame, bool black);

      private:
        struct Ready
        {
            size_t index;
            uint64_t frameId;
            uint64_t timeStamp;
        };
        void Run(uint64_t generation);

        Device* m_device;
        std::mutex m_lock;
        std::condition_variable m_cv;
        std::thread m_thread;
        std::atomic<bool> m_running{false};
        uint64_t m_generation = 0;
        std::vector<Buffer> m_buffers;
        std::deque<size_t> m_free;
        std::deque<Ready> m_ready;
        unsigned m_triggers = 0;
        uint64_t m_frameId = 0;
        uint64_t m_imageId = 0;
        // acquisition parameters, fixed while the stream runs
        uint32_t m_width = 0, m_height = 0, m_offX = 0, m_offY = 0, m_binH = 1, m_binV = 1;
        int m_pixelFormat = 0;
        uint32_t m_payload = 0;
        bool m_triggered = false, m_black = false;
        uint64_t m_periodUs = 0;
    };
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_STREAM_H
