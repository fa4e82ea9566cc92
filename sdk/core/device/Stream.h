//=============================================================================
// The stream of a simulated camera: buffers, the acquisition threads and the
// test pattern.
//
// Two threads per running stream.  The camera's own (Run) keeps its clock: it
// times every exposure, renders the frame into a free buffer (whose pages Start
// faulted in before the clock started) and queues it; it
// never calls application code.  A frame that finds no free buffer, or that the
// camera could not make before falling more than a period (and at least 100 ms)
// behind its clock (the host was too busy to let it render), is lost: its ID is
// skipped and it counts as lost, and the time stamps of the frames delivered
// stay on the camera's grid.  The delivery
// thread (Deliver) calls the application: the camera's device events and the
// image handlers, in the order the camera sent them.
//=============================================================================
#ifndef CORV_SIM_STREAM_H
#define CORV_SIM_STREAM_H

#include <cmath>
#include <pthread.h>

#include "device/SimDevices.h"

namespace Corvantis
{
namespace sim
{
    /**
     * An infinite wait for an image, and a wait for the event thread (unregistering a
     * logging handler), ask this every 100 ms, on the waiting thread, whether to give up
     * (the module asks the interpreter for a pending signal); a true answer ends the wait
     * with CORVANTIS_ERR_ABORT.  Null: never.
     */
    void SetWaitInterruptHook(bool (*interrupted)());

    /** For tests: each camera thread started from now on first sleeps this long, as on a
        host that lets it run late (0: none). */
    void SetStreamThreadDelayForTesting(unsigned ms);

    class StreamState : public std::enable_shared_from_this<StreamState>
    {
      public:
        StreamState() {}
        ~StreamState() { Stop(); }

        struct Buffer
        {
            uint8_t* data = nullptr;
            size_t size = 0;
            std::shared_ptr<void> memory; // null for user memory
        };

        using Settings = StreamSettings;

        /** Starts the acquisition thread over these buffers (each at least payload bytes);
            the source times and renders each frame (null: a fixed timing, the test pattern). */
        void Start(std::vector<Buffer> buffers, const Settings& settings, FrameSource* source = nullptr);
        /** Stops the thread and discards the queued buffers. */
        void Stop() { Finish(Halt()); }
        /**
         * Stop in two steps, so that a caller holding a lock which an event handler on
         * the stream thread may want lets go of it before waiting for that thread:
         * Halt ends the acquisition and hands the thread over; Finish waits for it (or
         * lets it go, when called on it from a handler) and then discards the buffers,
         * unless acquisition has started again meanwhile.
         */
        struct Halted
        {
            std::thread thread;   // the camera's clock
            std::thread delivery; // the handlers
            uint64_t generation = 0;
        };
        Halted Halt();
        /**
         * The wait for the delivery thread ends: once the handler call it is in has made
         * no progress for a second (the handler may wait for what the caller holds), or
         * when the wait-interrupt hook says so (interruptible only), the thread is let go
         * as for a stop from a handler: it makes no further call, and its call in flight
         * ends on its own.  A line says so.  The result: false when the wait was
         * interrupted (the acquisition has ended all the same).
         */
        bool Finish(Halted halted, bool interruptible = false);
        bool Running() const { return m_running.load(); }
        /** The camera's AcquisitionStart / AcquisitionStop commands while the stream runs. */
        void DeviceStart();
        void DeviceStop();
        /** True while the camera produces frames (started and not stopped or done). */
        bool DeviceActive() const;
        /** Stopped, and the camera's thread is done with every frame exposed before the
            stop: no frame starts until the stream is active again. */
        bool StoppedAndIdle() const;
        /** Whether the delivery thread of this generation may still call handlers (it runs,
            and no stop let it go). */
        bool Delivering(uint64_t generation) const;
        /** The delivery thread ended a handler call (a wait for it sees it get on). */
        void CallEnded();
        /** Waits for the next frame (of those whose ID is at most last); throws the
            timeout error when none comes. */
        ImagePtr Next(uint64_t timeoutMs, uint64_t last = UINT64_MAX);
        /** The next frame waiting, of those whose ID is at most last, for the image handlers
            of this generation's delivery thread; throws when none waits or it was let go. */
        ImagePtr NextFor(uint64_t generation, uint64_t last);
        /** A frame trigger for this many frames (software or action) that reached the camera
            at `at`: one trigger, one delay from that time, then the frames one frame period
            apart. */
        void Trigger(unsigned frames, std::chrono::steady_clock::time_point at);
        /** The acquisition-start trigger, reached the camera at `at`: an armed acquisition
            begins, its clock from that time. */
        void AcquisitionTrigger(std::chrono::steady_clock::time_point at);

        /** What the acquisition is doing now. */
        struct Status
        {
            bool running = false, active = false;
            bool waitingForAcquisitionTrigger = false, waitingForFrameTrigger = false;
        };
        Status GetStatus() const;

        /** The stream's buffers: announced, waiting for a frame (input), holding one (output). */
        struct Counters
        {
            uint64_t announced = 0, input = 0, output = 0;
        };
        Counters GetCounters() const;

        /** Fork (the event layer's fork handlers): the stream's lock is held across the
            fork; the child's copy has no stream thread, so it forgets it (acquisition
            still counts as started there, and ends without waiting for a thread). */
        void ForkPrepare();
        void ForkParent();
        void ForkChild();

        // StreamBufferHandlingMode entries
        enum BufferHandling
        {
            kOldestFirst = 0,          // every frame, in order; no buffer: the new frame is lost
            kOldestFirstOverwrite = 1, // in order; no buffer: the oldest waiting frame is overwritten
            kNewestOnly = 2,           // only the newest frame waits
            kNewestFirst = 3           // newest first; no buffer: the oldest waiting frame is overwritten
        };

        std::atomic<unsigned> imagesInUse{0};
        std::atomic<uint64_t> framesStarted{0};   // exposures the camera made
        std::atomic<uint64_t> framesProduced{0};  // frames that reached a buffer
        std::atomic<uint64_t> framesDelivered{0}; // images handed out
        std::atomic<uint64_t> framesDropped{0};   // frames lost: no buffer, overwritten or given up
        std::atomic<uint64_t> framesFailed{0};    // frames whose buffer could not be filled

      private:
        struct Ready
        {
            size_t index = 0;
            uint64_t frameId = 0;
            uint64_t timeStamp = 0;
            FrameInfo info;
        };
        void Run(uint64_t generation);
        /** The delivery thread's calls into the application (f), timed for Finish. */
        template <class F> void Calling(F&& f);
        /** Finish's wait for the delivery thread of a generation: false when it let it go. */
        bool AwaitDelivery(uint64_t generation, pthread_t delivery, bool interruptible, bool& interrupted);
        /** Counts the frame that Run was making when the stream stopped. */
        void LoseStopped(size_t index);
        void Deliver(uint64_t generation);

        using Clock = std::chrono::steady_clock;
        /** A trigger waiting for the camera: when it came and the frames it asks for. */
        struct Request
        {
            Clock::time_point at;
            unsigned frames = 0;
        };
        /** What the delivery thread passes on: an exposure's end, or a frame (lost or queued). */
        struct Notice
        {
            uint64_t generation = 0;
            bool exposure = false;
            uint64_t frame = 0, timeStamp = 0, exposureUs = 0;
            // an exposure of a lost frame: its start, made a device time on delivery
            Clock::time_point start;
            bool stamped = true;

            static Notice Of(uint64_t generation, bool exposure, uint64_t frame, uint64_t timeStamp, uint64_t exposureUs)
            {
                Notice n;
                n.generation = generation;
                n.exposure = exposure;
                n.frame = frame;
                n.timeStamp = timeStamp;
                n.exposureUs = exposureUs;
                return n;
            }
        };
        /** Hands a notice to the delivery thread (m_lock held). */
        void Notify(const Notice& n);
        /** Frames whose time passed before the camera got to them: lost, their IDs skipped, their
            exposures (one period apart from firstStart) sent as events (m_lock held). */
        void Skip(uint64_t frames, Clock::time_point firstStart, double periodNs, uint64_t exposureUs);

        /** Points one frame period apart from an origin: point k lies k periods after it,
            rounded once, so that no rounding adds up however many frames go by. */
        struct Grid
        {
            Clock::time_point origin;
            double periodNs = 1;
            uint64_t index = 0; // the point the camera is at

            Clock::time_point At(uint64_t k) const
            {
                return origin + std::chrono::nanoseconds(std::llround((double)k * periodNs));
            }
            Clock::time_point Now() const { return At(index); }
            /** How many points from the current one on lie at or before t. */
            uint64_t UpTo(Clock::time_point t) const
            {
                if (t < Now())
                    return 0;
                uint64_t n = (uint64_t)((double)std::chrono::duration_cast<std::chrono::nanoseconds>(t - Now()).count() /
                                        periodNs) + 1;
                while (n > 0 && At(index + n - 1) > t)
                    --n;
                while (At(index + n) <= t)
                    ++n;
                return n;
            }
            void Start(Clock::time_point from, double period)
            {
                origin = from;
                periodNs = period;
                index = 0;
            }
            /** The period changed: the points go on from the current one at the new period. */
            void Follow(double period)
            {
                if (period != periodNs)
                    Start(Now(), period);
            }
        };

        mutable std::mutex m_lock;
        std::condition_variable m_cv;
        std::thread m_thread;
        std::thread m_delivery;
        std::condition_variable m_noticed; // a notice for the delivery thread, or stopped
        std::deque<Notice> m_notices;
        uint64_t m_detached = 0; // the generation whose delivery thread was let go (stopped from a handler, or not waited for): it leaves the camera alone
        uint64_t m_deliveryEnded = 0; // the last generation whose delivery thread returned
        // when the delivery thread's current call into the application started, or last got
        // on (steady clock, ns; 0 while it makes none)
        std::atomic<int64_t> m_callSince{0};
        std::atomic<bool> m_running{false};
        uint64_t m_generation = 0;
        std::vector<Buffer> m_buffers;
        std::deque<size_t> m_free;
        std::deque<Ready> m_ready;
        std::deque<Request> m_requests; // triggers not yet begun
        uint64_t m_queuedFrames = 0;     // the frames they ask for
        unsigned m_burstLeft = 0;        // frames of the trigger under way
        Grid m_burst;                    // their exposure starts; the next one is m_burst.Now()
        Clock::time_point m_readyAt;     // a trigger's first exposure starts no earlier
        uint64_t m_frameId = 0;
        uint64_t m_imageId = 0;
        Settings m_settings; // fixed while the stream runs
        FrameSource* m_source = nullptr;
        bool m_acquisitionTriggered = false;  // the acquisition-start trigger came
        bool m_clockFromTrigger = false;      // the free-running clock starts at its time:
        Clock::time_point m_acquisitionAt;
        bool m_clockFromActive = false;       // else at the time the stream became active:
        Clock::time_point m_activeAt;
        bool m_waitingForAcquisition = false; // armed, waiting for it
        bool m_waitingForFrame = false;       // waiting for a frame trigger
        int m_mode = kOldestFirst;            // the buffer handling mode of the frame under way
        bool m_active = false;
        int64_t m_framesLeft = -1;
        bool m_restart = false;
        bool m_parked = false; // the thread waits for the stream to be active again
        // free running: the end of the last frame counted (made or lost) and the period
        bool m_clockRunning = false;
        Clock::time_point m_lastEnd;
        // AcquisitionStop came while free running, at m_stopAt: the frames whose period
        // ended before it are still the camera's (Run) to make or lose
        bool m_stopping = false;
        Clock::time_point m_stopAt;
        Clock::duration m_period{1};
        double m_periodNs = 1;
        uint64_t m_exposureUs = 0;
    };
} // namespace sim
} // namespace Corvantis

#endif // CORV_SIM_STREAM_H
