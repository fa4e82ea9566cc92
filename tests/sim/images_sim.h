/*
 * Test controls of the image subsystem: images that report chosen properties, so
 * that the array export can be driven through every pixel format, integer type,
 * channel count, stride and size, including sizes that do not fit together.
 */
#ifndef CORV_IMAGES_SIM_H
#define CORV_IMAGES_SIM_H

#include <cstdint>

#include "ImagePtr.h"

namespace CorvSim
{
    /**
     * A handle to an image that reports the given properties.  Its data are
     * bufferSize bytes, byte i holding (i * 7 + 3) & 0xFF; GetImageSize reports
     * imageSize.  Operations other than the property reads throw.
     */
    Corvantis::ImagePtr MakeReportingImage(int pixelFormat, int intType, uint32_t width, uint32_t height,
                                           uint32_t channels, uint32_t stride, uint32_t imageSize, uint32_t bufferSize);

    /** How many reporting images are alive (their buffers included). */
    unsigned ReportingImagesAlive();

    /**
     * Imaging paths of the calling thread: false sends conversions, files and
     * statistics down the generic path, the reference of the direct kernels.
     */
    void SetDirectKernels(bool on);

    /**
     * Row bands of the calling thread's imaging work: 0 the normal policy,
     * 4294967295 one band on the calling thread, else bands of that many rows on
     * the SDK's worker threads whatever the image size.
     */
    void SetImagingBandRows(unsigned rows);

    /** Threads the SDK spreads large imaging work over. */
    unsigned ImagingThreads();
}

#endif
