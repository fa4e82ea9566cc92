//=============================================================================
// Corvantis SDK - image statistics
//=============================================================================
#ifndef CORVANTIS_IMAGE_STATISTICS_H
#define CORVANTIS_IMAGE_STATISTICS_H

#include "CorvantisDefs.h"

namespace Corvantis
{
    /** Statistics of the channels of an image, filled by IImage::CalculateStatistics. */
    class ImageStatistics
    {
      public:
        ImageStatistics();
        virtual ~ImageStatistics();

        /** Enables or disables the computation of one channel. */
        virtual void SetChannelStatus(StatisticsChannel channel, bool enable);

        /** True when the channel is enabled. */
        virtual bool GetChannelStatus(StatisticsChannel channel) const;

        /**
         * The statistics of one channel.  The histogram holds *pNumPixelValues counts and belongs
         * to this object; it lives as long as the object and its next calculation.
         */
        virtual void GetStatistics(StatisticsChannel channel, unsigned int* pRangeMin, unsigned int* pRangeMax,
                                   unsigned int* pPixelValueMin, unsigned int* pPixelValueMax,
                                   unsigned int* pNumPixelValues, float* pPixelValueMean, int** ppHistogram) const;

#ifndef SWIG
        struct StatisticsData;
        StatisticsData* m_pData;
#endif

      private:
        ImageStatistics(const ImageStatistics&);
        ImageStatistics& operator=(const ImageStatistics&);
    };
} // namespace Corvantis

#endif // CORVANTIS_IMAGE_STATISTICS_H
