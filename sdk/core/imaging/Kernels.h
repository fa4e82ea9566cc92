// Direct conversion kernels: the conversions run on every frame, each reading
// its source rows once and writing its destination rows once, in row bands on
// the imaging pool.  They give the same bytes as the generic path (Decode, the
// colour-model steps and Encode), which handles every other pair.
#ifndef CORV_IMAGING_KERNELS_H
#define CORV_IMAGING_KERNELS_H

#include "imaging/Imaging.h"

namespace Corvantis
{
namespace Imaging
{
    /**
     * Converts checked views of the same size with a direct kernel, when there is
     * one for this pair of formats; returns false (nothing written) otherwise.
     * A Bayer source that is demosaiced needs a valid algorithm (DEFAULT is
     * HQ_LINEAR here).
     */
    bool ConvertDirect(const ConstView& src, const MutableView& dst, int algorithm);

    /**
     * The demosaic kernels (KernelsDemosaic.cpp): a single-channel mosaic into
     * a colour (RGB, BGR, RGBa, BGRa) or Mono destination; false when the
     * layouts have no kernel.
     */
    bool DemosaicDirect(const ConstView& src, const MutableView& dst, int algorithm);

    /**
     * The vector demosaic kernels (KernelsDemosaic8.cpp) for 8-bit mosaics into
     * 8-bit colour or grey; false when the processor, the layouts, the size or
     * the algorithm have none.
     */
    bool Demosaic8Vector(const ConstView& src, const MutableView& dst, int algorithm);

    /**
     * The YUV/YCbCr kernels (KernelsYuv.cpp): every YUV source with a codec into
     * a colour or Mono destination, the generic path's values (both compute
     * YuvCoding.h); false for other pairs.
     */
    bool YuvDirect(const ConstView& src, const MutableView& dst);
} // namespace Imaging
} // namespace Corvantis

#endif // CORV_IMAGING_KERNELS_H
