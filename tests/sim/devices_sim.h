/*
 * Test controls of the simulated transport layer: which cameras exist, handler
 * registrations, native event handlers, user buffers and firmware-update
 * callbacks that record what they receive.
 */
#ifndef CORV_DEVICES_SIM_H
#define CORV_DEVICES_SIM_H

#include <cstdint>
#include <string>

#include "EventHandler.h"

namespace Corvantis
{
    class CameraPtr;
}

namespace CorvSim
{
    /** The cameras the next system starts with, in the CORV_SIM_CAMERAS format. */
    void SetStartupCameras(const std::string& config);
    /** Back to the environment variable or the default. */
    void ResetStartupCameras();
    /** Attaches a camera to the running system (transport GEV, U3V, CXP or CL). */
    void AddCamera(const std::string& model, const std::string& serial, const std::string& transport);
    /** Detaches a camera from the running system; false when none has that serial. */
    bool RemoveCamera(const std::string& serial);
    /** Releases the running system even while cameras or images are held (their
        handles turn invalid); a test starts from a clean system with it. */
    void ForceReleaseSystem();
    /** Registered handlers: "system", "interface-events", "logging", "interfaces", "cameras". */
    unsigned HandlerCount(const std::string& where);
    /** Frames a camera of the running system has produced and dropped. */
    uint64_t FramesDropped(const std::string& serial);
    /** How far a camera's clock lags the host's steady clock, in ns: a time stamp of the
        camera plus this is the host's steady-clock time of the same instant. */
    int64_t ClockOffsetNs(const std::string& serial);
    /** Camera threads started from now on first sleep this long, as on a host that lets
        them run late; 0 turns it off. */
    void SetCameraThreadDelay(unsigned ms);
    /** After AcquisitionStop: true once the camera's thread is done with every frame
        exposed before the stop (it may still start one after the stop returns). */
    bool CameraStoppedAndIdle(Corvantis::CameraPtr& camera);

    /**
     * Sensor noise of a camera of the running system: shot noise (variance per DN
     * of signal), read noise (DN rms) and the generator's seed; on=false turns it off.
     */
    void SetSensorNoise(const std::string& serial, bool on, double shot, double read, uint64_t seed);

    /**
     * Renders `frames` frames of the sensor model (colour or not) through the
     * imaging chain at the default settings, without a camera or its stream;
     * returns the mean time per frame in nanoseconds (the first frame, which
     * builds the scene, is not counted).
     */
    double SensorRenderNs(bool color, int pixelFormat, unsigned width, unsigned height, unsigned frames);

    /** A native event handler (it receives nothing until the events land). */
    class TestEventHandler : public Corvantis::EventHandler
    {
      public:
        TestEventHandler() {}
        virtual ~TestEventHandler() {}
    };

    /**
     * User buffers owned by the test-control module: count buffers of size bytes,
     * handed to the camera as one block (asBlock) or as a list.
     */
    void SetUserBuffers(Corvantis::CameraPtr& camera, unsigned count, unsigned size, bool asBlock);
    /** Frees the user buffers of the last SetUserBuffers (after acquisition ended). */
    void FreeUserBuffers();
    /** First bytes of user buffer i, as hex. */
    std::string UserBufferHead(unsigned i, unsigned n);

    /** Installs recording callbacks in the update library, natively. */
    void InstallUpdateRecorders();
    /** What the recording callbacks received, one line each; cleared by reading. */
    std::string UpdateJournal();
    /** The address of the recording progress callback as an integer. */
    uint64_t ProgressRecorderAddress();
}

#endif
