//=============================================================================
// Corvantis SDK - video recorder (libCorvVideo)
//=============================================================================
#ifndef CORVANTIS_CORVVIDEO_H
#define CORVANTIS_CORVVIDEO_H

#include "ImagePtr.h"

namespace Corvantis
{
    namespace Video
    {
        /** Options for an uncompressed AVI file. */
        struct AVIOption
        {
            /** Frame rate of the stream. */
            float frameRate;
            /** Reserved for future use. */
            unsigned int reserved[256];

            /**
             * Sets the default options.
             */
            AVIOption()
            {
                frameRate = 15.0;
                for (int i = 0; i < 256; ++i)
                    reserved[i] = 0;
            }
        };

        /** Options for a Motion JPEG AVI file. */
        struct MJPGOption
        {
            /** Frame rate of the stream. */
            float frameRate;
            /** Image quality (1-100). */
            unsigned int quality;
            /** Reserved for future use. */
            unsigned int reserved[256];

            /**
             * Sets the default options.
             */
            MJPGOption()
            {
                frameRate = 15.0;
                quality = 75;
                for (int i = 0; i < 256; ++i)
                    reserved[i] = 0;
            }
        };

        /** Options for an H.264 MP4 file. */
        struct H264Option
        {
            /** Frame rate of the stream. */
            float frameRate;
            /** Width of the source image; 0 takes the first image's. */
            unsigned int width;
            /** Height of the source image; 0 takes the first image's. */
            unsigned int height;
            /** Bit rate to encode at. */
            unsigned int bitrate;
            /** Reserved for future use. */
            unsigned int reserved[256];

            /**
             * Sets the default options.
             */
            H264Option()
            {
                frameRate = 15.0;
                width = 0;
                height = 0;
                bitrate = 1000000;
                for (int i = 0; i < 256; ++i)
                    reserved[i] = 0;
            }
        };

        /** Writes images into AVI (uncompressed or Motion JPEG) and H.264 MP4 files. */
        class CorvVideo
        {
          public:
            /**
             * Default constructor.
             */
            CorvVideo();

            /**
             * Virtual destructor.
             */
            virtual ~CorvVideo();

            /**
             * Open an AVI file in preparation for writing Images to disk. The
             * size of AVI files is limited to 2GB. The filenames are automatically
             * generated using the filename specified.
             */
            virtual void Open(const char* pFileName, AVIOption& pOption);

            /**
             * Open an MJPEG AVI file in preparation for writing Images to disk. The
             * size of AVI files is limited to 2GB. The filenames are automatically
             * generated using the filename specified.
             */
            virtual void Open(const char* pFileName, MJPGOption& pOption);

            /**
             * Open an H264 MP4 file in preparation for writing Images to disk. The
             * size of MP4 files is limited to 2GB. The filenames are automatically
             * generated using the filename specified.
             */
            virtual void Open(const char* pFileName, H264Option& pOption);

            /**
             * Append an image to the AVI/MP4 file.
             */
            virtual void Append(ImagePtr pImage);

            /**
             * Close the AVI/MP4 file.
             */
            virtual void Close();

            /**
             * Set the maximum file size (in megabytes) of an AVI/MP4 file. A new file
             * is created when the maximum is reached; 0 restores the 2GB limit.
             */
            virtual void SetMaximumFileSize(unsigned int size);

          private:
            CorvVideo(const CorvVideo&);
            CorvVideo& operator=(const CorvVideo&);

            struct VideoData;
            VideoData* m_pVideoData;
        };
    } // namespace Video
} // namespace Corvantis

#endif // CORVANTIS_CORVVIDEO_H
