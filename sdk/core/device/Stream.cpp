//=============================================================================
// The stream of a simulated camera.
//=============================================================================
#include "device/Stream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include <sys/mman.h>

#include "CorvantisDefs.h"
#include "device/StreamChunks.h"
#include "events/Events.h"
#include "genapi/Engine.h"
#include "image/ChunkDataAccess.h"
#include "image/ImageData.h"
#include "imaging/Imaging.h"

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

        /** Gives every page of the memory its frame now (its bytes stay undefined). */
        void FaultIn(uint8_t* data, size_t size)
        {
            const uintptr_t page = 4096, first = ((uintptr_t)data + page - 1) & ~(page - 1),
                            end = ((uintptr_t)data + size) & ~(page - 1);
#if defined(MADV_POPULATE_WRITE)
            // one call for the whole pages (kernels before 5.14 refuse it: page by page then)
            if (end > first && madvise((void*)first, end - first, MADV_POPULATE_WRITE) == 0)
            {
                if (first > (uintptr_t)data)
                    *(volatile uint8_t*)data = 0;
                if (end > first && end < (uintptr_t)data + size)
                    *(volatile uint8_t*)end = 0;
                return;
            }
#endif
            volatile uint8_t* p = data;
            for (size_t at = 0; at < size; at += page)
                p[at] = 0;
            if (size)
                p[size - 1] = 0;
        }
    }

    void StreamState::Start(std::vector<Buffer> buffers, const Settings& settings, FrameSource* source)
    {
        Stop();
        // The camera's frame memory is ready before its clock starts: the pages of the
        // buffers the SDK allocated are faulted in here, not by the first frame rendered
        // into each, which would make the first frames of every acquisition late (by
        // several periods in all on a large image, more than a busy host leaves).  The
        // application's own memory is left alone.
        for (const Buffer& b : buffers)
            if (b.memory)
                FaultIn(b.data, b.size);
        std::lock_guard<std::mutex> g(m_lock);
        m_settings = settings;
        m_source = source;
        m_acquisitionTriggered = false;
        m_buffers = std::move(buffers);
        m_free.clear();
        m_ready.clear();
        for (size_t i = 0; i < m_buffers.size(); ++i)
            m_free.push_back(i);
        m_requests.clear();
        m_queuedFrames = 0;
        m_burstLeft = 0;
        m_readyAt = Clock::time_point();
        m_clockFromTrigger = false;
        m_frameId = 0;
        m_mode = kOldestFirst;
        framesStarted = framesDelivered = framesProduced = framesDropped = framesFailed = 0;
        m_active = true;
        m_framesLeft = settings.frameCount;
        // The camera's clock starts now, however late its thread gets to run: the frames
        // whose time came meanwhile are made late or counted lost, never moved.
        m_restart = true;
        m_activeAt = Clock::now();
        m_clockFromActive = true;
        m_clockRunning = false;
        m_stopping = false;
        m_parked = false;
        ++m_generation;
        m_running = true;
        // the threads hold the stream: a handler may end the camera from inside a call
        m_thread = std::thread([self = shared_from_this(), generation = m_generation] { self->Run(generation); });
        m_delivery = std::thread([self = shared_from_this(), generation = m_generation] { self->Deliver(generation); });
    }

    StreamState::Halted StreamState::Halt()
    {
        Halted h;
        {
            std::lock_guard<std::mutex> g(m_lock);
            h.generation = m_generation;
            if (!m_running && !m_thread.joinable() && !m_delivery.joinable())
                return h;
            m_running = false;
            m_active = false;
            // the frames waiting reached the host's queue: they count as delivered
            framesDelivered += m_ready.size();
            m_ready.clear();
            m_free.clear();
            m_requests.clear();
            m_queuedFrames = 0;
            m_burstLeft = 0;
            h.thread = std::move(m_thread);
            h.delivery = std::move(m_delivery);
        }
        m_cv.notify_all();
        m_noticed.notify_all();
        return h;
    }

    bool StreamState::Finish(Halted halted, bool interruptible)
    {
        // stopped from an event handler on the delivery thread itself: that thread
        // ends once the call returns to it, and touches the camera no more (the
        // camera may end meanwhile)
        const bool fromHandler = halted.delivery.joinable() && halted.delivery.get_id() == std::this_thread::get_id();
        if (fromHandler)
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_detached = halted.generation;
        }
        bool interrupted = false;
        for (std::thread* t : {&halted.thread, &halted.delivery})
        {
            if (!t->joinable())
                continue;
            if (t->get_id() == std::this_thread::get_id())
                t->detach();
            else if (t == &halted.delivery && !AwaitDelivery(halted.generation, t->native_handle(), interruptible, interrupted))
                t->detach(); // let go: it makes no further call
            else
                t->join();
        }
        std::lock_guard<std::mutex> g(m_lock);
        if (m_generation == halted.generation && !m_running)
            m_buffers.clear();
        return !interrupted;
    }

    bool StreamState::AwaitDelivery(uint64_t generation, pthread_t delivery, bool interruptible, bool& interrupted)
    {
        using namespace std::chrono;
        // the delivery thread gets on while a call ends, or while it works on a call (a
        // handler that converts or saves a large frame on a busy host)
        events::CallProgress working;
        clockid_t clock;
        const bool clocked = pthread_getcpuclockid(delivery, &clock) == 0;
        std::unique_lock<std::mutex> g(m_lock);
        while (!m_cv.wait_for(g, milliseconds(100), [&] { return m_deliveryEnded >= generation; }))
        {
            const int64_t since = m_callSince.load();
            const int64_t seen = duration_cast<nanoseconds>(working.Seen(clocked ? working.Sample(clock) : -1).time_since_epoch()).count();
            const bool stalled =
                since && duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() - std::max(since, seen) >=
                             duration_cast<nanoseconds>(events::kEventStall).count();
            if (!stalled && interruptible)
            {
                g.unlock();
                interrupted = WaitInterrupted();
                g.lock();
                if (m_deliveryEnded >= generation)
                    return true;
            }
            if (stalled || interrupted)
            {
                m_detached = generation;
                g.unlock();
                if (stalled)
                    GenApi::Engine::Say("the end of acquisition did not wait any longer for the image or device event "
                                "handler's call, which made no progress for a second: the call goes on, and no "
                                "call comes after it");
                return false;
            }
        }
        return true;
    }

    bool StreamState::Delivering(uint64_t generation) const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_running && m_generation == generation && m_detached != generation;
    }

    void StreamState::CallEnded()
    {
        using namespace std::chrono;
        int64_t since = m_callSince.load();
        // (0: no call under way; the delivery thread sets it around its calls)
        if (since)
            m_callSince.compare_exchange_strong(since, duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    }

    void StreamState::DeviceStart()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running)
                return;
            if (!m_active)
            {
                m_stopping = false; // the frames the camera had not got to before the stop are not made
                m_restart = true;
                m_acquisitionTriggered = false; // an acquisition-start trigger arms again
                m_clockFromTrigger = false;
                m_activeAt = Clock::now(); // free running counts its periods from here (see Start)
                m_clockFromActive = true;
            }
            m_active = true;
            m_framesLeft = m_settings.frameCount;
        }
        m_cv.notify_all();
    }

    void StreamState::DeviceStop()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            // The frames whose period ended before the stop were exposed: the camera's
            // thread makes them, or counts them lost, by the rules it keeps while running
            // (it may not have woken for the last of them yet, nor taken up the clock,
            // which runs from the acquisition's start or its trigger all the same: it
            // then starts the clock there, see Run).  A stop of a stopped camera leaves
            // those of the first stop to it.
            if (m_active)
            {
                m_stopping = m_clockRunning || (m_restart && (m_clockFromTrigger || m_clockFromActive));
                m_stopAt = Clock::now();
            }
            m_clockRunning = false;
            m_active = false;
            m_requests.clear();
            m_queuedFrames = 0;
            m_burstLeft = 0;
            m_acquisitionTriggered = false;
            if (!m_stopping)
            {
                m_clockFromTrigger = false;
                m_clockFromActive = false;
            }
        }
        m_cv.notify_all();
    }

    bool StreamState::StoppedAndIdle() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_parked && !m_active && !m_stopping;
    }

    bool StreamState::DeviceActive() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_running && m_active;
    }

    void StreamState::Trigger(unsigned frames, Clock::time_point at)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running || !m_active)
                return;
            // at most 2^20 frames wait; a trigger beyond that is given up
            const uint64_t room = (1u << 20) - std::min<uint64_t>(m_queuedFrames, 1u << 20);
            frames = (unsigned)std::min<uint64_t>(frames, room);
            if (frames == 0)
                return;
            m_requests.push_back(Request{at, frames});
            m_queuedFrames += frames;
        }
        m_cv.notify_all();
    }

    void StreamState::AcquisitionTrigger(Clock::time_point at)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running || !m_active)
                return;
            if (!m_acquisitionTriggered)
            {
                // the acquisition begins at the trigger's time: free running counts its
                // periods from there, and no frame trigger is acted on before it
                m_acquisitionAt = at;
                m_clockFromTrigger = true;
                m_readyAt = std::max(m_readyAt, at);
            }
            m_acquisitionTriggered = true;
        }
        m_cv.notify_all();
    }

    StreamState::Status StreamState::GetStatus() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        Status s;
        s.running = m_running;
        s.active = m_running && m_active;
        s.waitingForAcquisitionTrigger = m_waitingForAcquisition;
        s.waitingForFrameTrigger = m_waitingForFrame;
        return s;
    }

    void StreamState::Notify(const Notice& n)
    {
        // frame notices one after the other are one: the handlers take every frame waiting
        // up to the last of them; exposure notices beyond a backlog no handler takes are
        // given up
        if (!n.exposure && !m_notices.empty() && !m_notices.back().exposure && m_notices.back().generation == n.generation)
        {
            m_notices.back().frame = n.frame;
            m_notices.back().timeStamp = n.timeStamp;
            return;
        }
        if (n.exposure && m_notices.size() >= 4096)
            return;
        m_notices.push_back(n);
        m_noticed.notify_all();
    }

    void StreamState::Skip(uint64_t frames, Clock::time_point firstStart, double periodNs, uint64_t exposureUs)
    {
        // the camera made the exposures: their events go out as those of the frames made
        if (m_source)
            for (uint64_t i = 0; i < std::min<uint64_t>(frames, 4096); ++i)
            {
                Notice n = Notice::Of(m_generation, true, m_frameId + i, 0, exposureUs);
                n.start = firstStart + std::chrono::nanoseconds(std::llround((double)i * periodNs));
                n.stamped = false;
                Notify(n);
            }
        m_frameId += frames;
        framesStarted += frames;
        framesDropped += frames;
    }

    void StreamState::LoseStopped(size_t index)
    {
        // the frame under way when acquisition ended never reaches the host: it is lost
        // (one that had no buffer already counts)
        if (index != SIZE_MAX)
            ++framesDropped;
    }

    namespace
    {
        std::atomic<unsigned> g_threadDelayMs{0};
    }

    void SetStreamThreadDelayForTesting(unsigned ms) { g_threadDelayMs.store(ms); }

    void StreamState::Run(uint64_t generation)
    {
        // a host that lets the camera's thread run only this long after the stream started
        if (const unsigned delay = g_threadDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        FrameSource* source;
        {
            std::lock_guard<std::mutex> g(m_lock);
            source = m_source;
        }
        // free running: frame n's period ends at point n + 1 of the clock
        Grid clock;
        // stopped, or restarted on new threads (from a handler)
        auto stopped = [&] { return !m_running.load() || generation != m_generation; };
        // a trigger, or a change of the camera's settings, is looked at this often while waiting
        const auto recheck = std::chrono::milliseconds(50);
        for (;;)
        {
            // this frame's timing, as the camera's registers say now
            FrameTiming tm;
            if (source)
                tm = source->Timing();
            else
            {
                tm.periodUs = m_settings.periodUs;
                tm.exposureUs = m_settings.exposureUs;
                tm.frameTriggered = m_settings.triggered;
            }
            const double periodNs = tm.periodNs > 0 ? tm.periodNs : 1000.0 * (double)std::max<uint64_t>(1, tm.periodUs);
            const Clock::duration period = std::chrono::nanoseconds(std::max<long long>(1, std::llround(periodNs)));
            const Clock::duration exposure = std::chrono::microseconds(tm.exposureUs);
            // How far the camera may fall behind its clock (its own memory holds the frames
            // meanwhile) before a frame is lost: a frame late by less still comes, late,
            // with its time stamp on the grid.
            const Clock::duration budget = std::max<Clock::duration>(period, std::chrono::milliseconds(100));
            size_t index;
            uint64_t frame;
            uint64_t skipped = 0;
            Clock::time_point lostStart; // the exposure start of the first of them
            Buffer buf;
            Clock::time_point exposureStart;
            {
                std::unique_lock<std::mutex> g(m_lock);
                if (!(stopped() || m_active || m_stopping))
                {
                    // stopped, with every frame exposed before the stop made or lost
                    m_parked = true;
                    m_cv.wait(g, [&] { return stopped() || m_active || m_stopping; });
                    m_parked = false;
                }
                if (stopped())
                    return;
                if (!m_active && m_stopping && m_restart && !m_clockFromTrigger &&
                    !(m_clockFromActive && !tm.acquisitionTriggered))
                    m_stopping = false; // stopped while waiting for the acquisition-start trigger: nothing exposed
                if (!m_active && (tm.frameTriggered || (m_restart && !m_stopping)))
                {
                    m_stopping = false; // no longer free running on the clock that stopped
                    continue;
                }
                m_mode = tm.bufferHandling;
                if (!m_stopping && tm.acquisitionTriggered && !m_acquisitionTriggered)
                {
                    m_waitingForAcquisition = true;
                    m_cv.wait_for(g, recheck, [&] { return stopped() || !m_active || m_acquisitionTriggered; });
                    m_waitingForAcquisition = false;
                    m_restart = true; // free running starts with the acquisition
                    m_clockFromActive = false;
                    m_clockRunning = false;
                    continue;
                }
                if (tm.frameTriggered)
                {
                    m_clockFromTrigger = false; // frames wait for frame triggers instead
                    m_clockFromActive = false;  // and free running, when it comes back, starts then
                    if (m_burstLeft == 0)
                    {
                        if (m_requests.empty())
                        {
                            m_waitingForFrame = true;
                            m_cv.wait_for(g, recheck, [&] { return stopped() || !m_active || !m_requests.empty(); });
                            m_waitingForFrame = false;
                            continue;
                        }
                        // The trigger delay lies between a trigger and its first exposure, once
                        // per trigger, counted from when the trigger reached the camera (not from
                        // when this thread got to it); a trigger that came while the camera was
                        // busy waits for it.
                        const Request r = m_requests.front();
                        m_requests.pop_front();
                        m_queuedFrames -= r.frames;
                        m_burstLeft = r.frames;
                        m_burst.Start(std::max(r.at + std::chrono::microseconds(tm.triggerDelayUs), m_readyAt), periodNs);
                    }
                    else
                        m_burst.Follow(periodNs);
                    // the frames of a trigger come one frame period apart; those whose time
                    // passed before the camera got to them are lost (never the trigger's last)
                    const auto now = Clock::now();
                    if (m_burstLeft > 1 && now >= m_burst.Now() + exposure + budget)
                    {
                        lostStart = m_burst.Now();
                        skipped = std::min<uint64_t>((uint64_t)((now - lostStart - exposure - budget) / period) + 1,
                                                     m_burstLeft - 1);
                        if (m_framesLeft > 0)
                            skipped = std::min<uint64_t>(skipped, (uint64_t)m_framesLeft - 1);
                        m_burstLeft -= (unsigned)skipped;
                        m_burst.index += skipped;
                    }
                    exposureStart = m_burst.Now();
                    if (m_cv.wait_until(g, exposureStart + exposure, stopped))
                        return;
                    --m_burstLeft;
                    ++m_burst.index;
                    m_readyAt = m_burst.Now(); // the next exposure a period after this one
                    m_restart = true;
                    m_clockRunning = false;
                }
                else
                {
                    m_burstLeft = 0; // trigger mode went off during a burst
                    // frame n's exposure ends at the end of its period
                    if (m_restart)
                    {
                        // the clock starts when the acquisition-start trigger came, or when the
                        // acquisition started, or (free running back from triggers) now
                        clock.Start(m_clockFromTrigger ? m_acquisitionAt : m_clockFromActive ? m_activeAt : Clock::now(),
                                    periodNs);
                        m_clockFromTrigger = false;
                        m_clockFromActive = false;
                        m_restart = false;
                    }
                    else
                        clock.Follow(periodNs);
                    // what AcquisitionStop counts from: the end of the last frame counted
                    m_lastEnd = clock.Now();
                    m_period = period;
                    m_periodNs = periodNs;
                    m_exposureUs = tm.exposureUs;
                    m_clockRunning = true;
                    Clock::time_point next = clock.At(clock.index + 1);
                    if (m_cv.wait_until(g, next, [&] { return stopped() || !m_active; }))
                    {
                        if (stopped())
                            return;
                        if (!m_stopping || next > m_stopAt)
                        {
                            // not made: stopped by AcquisitionStop before its period ended
                            m_stopping = false;
                            m_clockRunning = false;
                            continue;
                        }
                    }
                    ++clock.index;
                    // The camera keeps its clock: when the host kept it from getting here in
                    // time, the frames too far behind are lost and the next one is made.
                    // After AcquisitionStop the frames whose period ended before it are made
                    // (or lost) by the same rule, one after the other, as the camera's
                    // memory still holds them; the frames after them are not the camera's.
                    const auto now = Clock::now();
                    if (now >= next + budget)
                    {
                        lostStart = next - std::min(exposure, period);
                        skipped = (uint64_t)((now - next - budget) / period) + 1;
                        if (m_framesLeft > 0)
                            skipped = std::min<uint64_t>(skipped, (uint64_t)m_framesLeft - 1);
                        if (m_stopping)
                        {
                            const uint64_t exposed = clock.UpTo(m_stopAt); // this frame and those after it
                            if (skipped >= exposed)
                            {
                                // every one of them too late: lost, and the camera is done
                                Skip(exposed, lostStart, periodNs, tm.exposureUs);
                                m_stopping = false;
                                m_clockRunning = false;
                                continue;
                            }
                        }
                        clock.index += skipped;
                        next = clock.Now();
                    }
                    if (m_stopping && clock.At(clock.index + 1) > m_stopAt)
                    {
                        // the last frame exposed before the stop
                        m_stopping = false;
                        m_clockRunning = false;
                    }
                    m_lastEnd = next;
                    m_readyAt = next;
                    exposureStart = next - std::min(exposure, period);
                }
                if (skipped)
                {
                    Skip(skipped, lostStart, periodNs, tm.exposureUs);
                    if (m_framesLeft > 0)
                        m_framesLeft -= (int64_t)skipped;
                }
                if (m_framesLeft > 0 && --m_framesLeft == 0)
                {
                    m_active = false; // single or multi-frame acquisition done
                    m_stopping = false;
                }
                frame = m_frameId++;
                ++framesStarted;
                if (m_free.empty() && !m_ready.empty() && m_mode != kOldestFirst)
                {
                    // no free buffer: the oldest frame waiting is overwritten
                    index = m_ready.front().index;
                    m_ready.pop_front();
                    ++framesDropped;
                }
                else if (m_free.empty())
                {
                    ++framesDropped;
                    index = SIZE_MAX;
                }
                else
                {
                    index = m_free.front();
                    m_free.pop_front();
                }
                if (index != SIZE_MAX)
                    buf = m_buffers[index];
            }
            if (skipped)
                LogIf(LOG_LEVEL_WARN, [&] {
                    return std::to_string(skipped) + " frame(s) before frame " + std::to_string(frame) +
                           " lost: the host did not let the camera make them in time";
                });
            const uint64_t timeStamp = source ? source->DeviceTime(exposureStart) : NowNs();
            if (source)
            {
                // the camera's exposure-end event goes out on the delivery thread
                std::lock_guard<std::mutex> g(m_lock);
                if (stopped())
                    return LoseStopped(index);
                Notify(Notice::Of(generation, true, frame, timeStamp, tm.exposureUs));
            }
            if (index == SIZE_MAX)
            {
                // no buffer for the frame: it is lost; image handlers may take the frames that wait
                LogIf(LOG_LEVEL_WARN, [&] {
                    return "Frame " + std::to_string(frame) + " lost: no free buffer (the application holds or has "
                           "not taken the images)";
                });
                std::lock_guard<std::mutex> g(m_lock);
                if (stopped())
                    return;
                Notify(Notice::Of(generation, false, frame, timeStamp, 0));
                continue;
            }
            bool rendered = true;
            FrameInfo info;
            info.offX = m_settings.offX;
            info.offY = m_settings.offY;
            try
            {
                if (source)
                    info = source->RenderFrame(frame, timeStamp, m_settings, buf.data, (size_t)m_settings.payload);
                else
                {
                    Imaging::RenderTestPattern(frame, static_cast<PixelFormatEnums>(m_settings.pixelFormat),
                        m_settings.width, m_settings.height, m_settings.offX, m_settings.offY, buf.data, buf.size);
                    WriteChunkBlock(m_settings.chunks, frame, timeStamp, buf.data,
                        (size_t)m_settings.payload - ChunkBlockSize(m_settings.chunks), buf.size);
                }
            }
            catch (...)
            {
                rendered = false; // checked when acquisition began; never expected
            }
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (stopped())
                    return LoseStopped(index);
                if (!rendered)
                {
                    ++framesFailed;
                    m_free.push_back(index);
                    continue;
                }
                ++framesProduced;
                if (m_mode == kNewestOnly)
                {
                    // only the newest frame waits: the older ones are given up
                    for (const Ready& old : m_ready)
                        m_free.push_back(old.index);
                    framesDropped += m_ready.size();
                    m_ready.clear();
                }
                m_ready.push_back(Ready{index, frame, timeStamp, info});
                Notify(Notice::Of(generation, false, frame, timeStamp, 0)); // image events of the camera
            }
            m_cv.notify_all();
        }
    }

    template <class F> void StreamState::Calling(F&& f)
    {
        // a wait for this thread (Finish) sees how long its calls into the application take
        using namespace std::chrono;
        m_callSince = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
        struct Done
        {
            std::atomic<int64_t>& since;
            ~Done() { since = 0; }
        } done{m_callSince};
        f();
    }

    void StreamState::Deliver(uint64_t generation)
    {
        // Finish waits for this: said however the thread ends (also when it is unwound,
        // as the interpreter ends threads that call into it while it shuts down)
        struct Ended
        {
            StreamState& s;
            uint64_t generation;
            ~Ended()
            {
                std::lock_guard<std::mutex> g(s.m_lock);
                s.m_deliveryEnded = std::max(s.m_deliveryEnded, generation);
                s.m_cv.notify_all();
            }
        } ended{*this, generation};
        auto stopped = [&] { return !m_running.load() || generation != m_generation; };
        auto mine = [&] {
            for (const Notice& n : m_notices)
                if (n.generation == generation)
                    return true;
            return false;
        };
        for (;;)
        {
            std::vector<Notice> batch;
            bool stop;
            {
                std::unique_lock<std::mutex> g(m_lock);
                m_noticed.wait(g, [&] { return stopped() || mine(); });
                for (auto it = m_notices.begin(); it != m_notices.end();)
                    if (it->generation == generation)
                    {
                        batch.push_back(*it);
                        it = m_notices.erase(it);
                    }
                    else
                        ++it;
                stop = stopped();
            }
            // In the order the camera sent them: its events (also those of frames made
            // before a stop, so that no event of an exposure made goes missing) and the
            // image handlers, which take the frames waiting up to the frame noticed (the
            // frames after it wait for their own exposure's event to go first).
            bool frames = false;
            uint64_t lastFrame = 0, lastTime = 0;
            for (const Notice& n : batch)
            {
                if (!n.exposure)
                {
                    frames = true;
                    lastFrame = n.frame;
                    lastTime = n.timeStamp;
                    continue;
                }
                if (frames && !stopped())
                    Calling([&] { events::FrameReady(*this, generation, lastFrame, lastTime); });
                frames = false;
                FrameSource* source;
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    source = m_detached == generation ? nullptr : m_source;
                }
                if (source)
                    Calling([&] {
                        source->ExposureEnded(n.frame, n.stamped ? n.timeStamp : source->DeviceTime(n.start), n.exposureUs);
                    });
            }
            if (frames && !stopped())
                Calling([&] { events::FrameReady(*this, generation, lastFrame, lastTime); });
            if (stop)
                return;
        }
    }

    void StreamState::ForkPrepare()
    {
        m_lock.lock();
    }

    void StreamState::ForkParent()
    {
        m_lock.unlock();
    }

    void StreamState::ForkChild()
    {
        // Only the forking thread exists here: the lock and the condition may be
        // marked as held or waited on by threads of the parent, so both start anew,
        // and the thread handle names a thread that no join would ever see end.
        new (&m_lock) std::mutex;
        new (&m_cv) std::condition_variable;
        new (&m_noticed) std::condition_variable;
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            new (&m_thread) std::thread;
        if (m_delivery.joinable() && m_delivery.get_id() != std::this_thread::get_id())
            new (&m_delivery) std::thread;
    }

    StreamState::Counters StreamState::GetCounters() const
    {
        std::lock_guard<std::mutex> g(m_lock);
        Counters c;
        c.announced = m_buffers.size();
        c.input = m_free.size();
        c.output = m_ready.size();
        return c;
    }

    namespace
    {
        std::atomic<bool (*)()> g_waitInterrupted{nullptr};
    }

    void SetWaitInterruptHook(bool (*interrupted)())
    {
        g_waitInterrupted = interrupted;
    }

    bool WaitInterrupted()
    {
        bool (*interrupted)() = g_waitInterrupted.load();
        return interrupted && interrupted();
    }

    ImagePtr StreamState::NextFor(uint64_t generation, uint64_t last)
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (!m_running || m_generation != generation || m_detached == generation)
                CORV_THROW(CORVANTIS_ERR_ABORT, "Acquisition was stopped.");
        }
        return Next(0, last);
    }

    ImagePtr StreamState::Next(uint64_t timeoutMs, uint64_t last)
    {
        std::unique_lock<std::mutex> g(m_lock);
        if (!m_running)
            CORV_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "Acquisition has not been started.");
        // the waiting frames are in the camera's order: those up to last lead
        auto ready = [&] { return !m_running || (!m_ready.empty() && m_ready.front().frameId <= last); };
        const uint64_t generation = m_generation;
        if (timeoutMs >= 1000ull * 1000 * 1000 * 1000) // beyond 30 years: no time-out
        {
            // waited in slices, so that whoever waits can be interrupted (a signal to the
            // interpreter) without a frame coming
            while (!m_cv.wait_for(g, std::chrono::milliseconds(100), ready))
            {
                if (!g_waitInterrupted.load())
                    continue;
                g.unlock();
                const bool stop = WaitInterrupted();
                g.lock();
                if (stop)
                    CORV_THROW(CORVANTIS_ERR_ABORT, "The wait for the next image was interrupted.");
            }
        }
        else if (!m_cv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready))
        {
            if (timeoutMs > 0)
                LogIf(LOG_LEVEL_WARN, [&] { return "GetNextImage timed out after " + std::to_string(timeoutMs) + " ms"; });
            CORV_THROW(CORVANTIS_ERR_TIMEOUT, "Failed waiting for the next image: time-out.");
        }
        if (!m_running || generation != m_generation)
            CORV_THROW(CORVANTIS_ERR_ABORT, "Acquisition was stopped while waiting for an image.");
        // the buffer handling mode says which frame goes first
        Ready r;
        if (m_mode == kNewestFirst || m_mode == kNewestOnly)
        {
            auto newest = m_ready.end();
            while ((newest - 1)->frameId > last)
                --newest;
            r = *--newest;
            m_ready.erase(newest);
        }
        else
        {
            r = m_ready.front();
            m_ready.pop_front();
        }
        ++framesDelivered;
        Buffer buf = m_buffers[r.index];

        std::shared_ptr<Image> img = ImageAccess::Create();
        Image::ImageData& d = ImageAccess::Data(*img);
        d.memory = buf.memory;
        d.data = buf.data;
        d.streamPixels = true; // until Release hands the buffer back
        d.bufferSize = buf.size;
        d.width = m_settings.width;
        d.height = m_settings.height;
        d.xOffset = r.info.offX;
        d.yOffset = r.info.offY;
        d.pixelFormat = m_settings.pixelFormat;
        d.id = ++m_imageId;
        d.frameId = r.frameId;
        d.timeStamp = r.timeStamp;
        d.validPayloadSize = m_settings.payload;
        d.inUse = true;
        ChunkValues chunks;
        if (m_settings.chunks.active)
        {
            const size_t block = ChunkBlockSize(m_settings.chunks);
            const size_t pixels = (size_t)m_settings.payload - block;
            try
            {
                if (pixels > buf.size || buf.size - pixels < block)
                    CORV_THROW(CORVANTIS_ERR_PARSING_CHUNK_DATA, "The buffer holds no chunk data.");
                chunks = ParseChunkBlock(buf.data + pixels, block);
                ImageAccess::SetChunkValues(*img, chunks);
            }
            catch (const Exception&)
            {
                d.status = IMAGE_CHUNK_DATA_INVALID;
            }
        }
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
        FrameSource* source = m_source;
        g.unlock();
        if (source)
            source->Delivered(chunks); // the camera's chunk nodes follow the image handed out
        return ImageAccess::MakeHandle(img);
    }
} // namespace sim
} // namespace Corvantis
