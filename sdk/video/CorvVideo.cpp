//=============================================================================
// The video recorder: uncompressed AVI, Motion JPEG AVI and H.264 MP4 files
// written through libavformat / libavcodec (loaded on the first Open: Codecs.h).
//
// File names: the name given to Open is a path on the local file system and
// nothing else (it is opened through the file protocol only).  Without the
// container's extension (".avi", ".mp4") the extension is appended.  When a file
// reaches the maximum size, the next frame starts a new file named
// <stem>-0001<ext>, <stem>-0002<ext> and so on.
//=============================================================================
#include "CorvVideo.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Codecs.h"
#include "Exception.h"
#include "Interface/IImage.h"
#include "genapi/Parse.h"
#include "image/ImageData.h"

#define CORV_VIDEO_THROW(code, msg) throw ::Corvantis::Exception(__LINE__, __FILE__, __FUNCTION__, (msg), (code))

namespace Corvantis
{
namespace Video
{
    namespace
    {
        /** The codec libraries' functions; only called once a file was opened, which loaded them. */
        inline const Codecs& Av()
        {
            return LoadCodecs();
        }

        const uint64_t kDefaultMaxBytes = 2ull * 1024 * 1024 * 1024; // 2 GB

        enum Kind
        {
            KIND_NONE,
            KIND_AVI,
            KIND_MJPG,
            KIND_H264
        };

        std::string AvError(const char* what, int err)
        {
            char text[AV_ERROR_MAX_STRING_SIZE] = {0};
            Av().av_strerror(err, text, sizeof text);
            return std::string(what) + ": " + text;
        }

        bool EndsWith(const std::string& s, const char* ext)
        {
            const std::string e(ext);
            if (s.size() < e.size())
                return false;
            for (size_t i = 0; i < e.size(); ++i)
                if (Ascii::Lower(s[s.size() - e.size() + i]) != e[i])
                    return false;
            return true;
        }

        void CheckFrameRate(float frameRate)
        {
            if (!std::isfinite(frameRate) || frameRate <= 0.0f || frameRate > 10000.0f)
                CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The frame rate must be above 0 and at most 10000.");
        }
    } // namespace

    struct CorvVideo::VideoData
    {
        std::mutex lock;
        Kind kind = KIND_NONE;
        std::string stem, ext;
        float frameRate = 15.0f;
        unsigned int quality = 75;
        unsigned int width = 0, height = 0, bitrate = 0;
        uint64_t maxBytes = kDefaultMaxBytes;
        unsigned fileIndex = 0;
        // the size of the images of this recording, set by its first image (0: none yet);
        // it holds for every file the recording is split into
        int imageWidth = 0, imageHeight = 0;

        // the file being written
        std::string path;
        AVFormatContext* fmt = nullptr;
        AVCodecContext* enc = nullptr;
        AVStream* stream = nullptr;
        SwsContext* sws = nullptr;
        AVFrame* frame = nullptr;
        AVPacket* packet = nullptr;
        int64_t nextPts = 0;
        // the frame's pixels with room behind them: the scaler's vector loads read a
        // little past the end of the last row
        std::vector<uint8_t> staging;
        bool headerWritten = false;
        bool fileStarted = false; // false: the next Append starts a new file

        ~VideoData() { Discard(); }

        std::string NextPath()
        {
            if (fileIndex == 0)
                return stem + ext;
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "-%04u", fileIndex);
            return stem + suffix + ext;
        }

        /** Frees everything of the current file without writing more. */
        void Discard()
        {
            if (!LoadedCodecs())
                return; // no file was ever opened: nothing to free
            if (sws)
                Av().sws_freeContext(sws);
            sws = nullptr;
            Av().av_frame_free(&frame);
            Av().av_packet_free(&packet);
            Av().avcodec_free_context(&enc);
            if (fmt)
            {
                if (fmt->pb)
                    Av().avio_closep(&fmt->pb);
                Av().avformat_free_context(fmt);
            }
            fmt = nullptr;
            stream = nullptr;
            headerWritten = false;
            nextPts = 0;
        }

        /** Creates the container and opens the file (no stream yet). */
        void StartFile()
        {
            Discard();
            path = NextPath();
            const char* container = kind == KIND_H264 ? "mp4" : "avi";
            int err = Av().avformat_alloc_output_context2(&fmt, nullptr, container, nullptr);
            if (err < 0 || !fmt)
                CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, AvError("Unable to create the video container", err).c_str());
            // the name is a local path: the file protocol only, never a URL
            AVDictionary* options = nullptr;
            Av().av_dict_set(&options, "protocol_whitelist", "file", 0);
            err = Av().avio_open2(&fmt->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
            Av().av_dict_free(&options);
            if (err < 0)
            {
                Discard();
                CORV_VIDEO_THROW(CORVANTIS_ERR_IO, AvError(("Unable to open the video file " + path).c_str(), err).c_str());
            }
            fileStarted = true;
        }

        /** Sets up the stream and encoder for frames of the given size, and writes the header. */
        void StartStream(int srcWidth, int srcHeight)
        {
            int w = srcWidth, h = srcHeight;
            if (kind == KIND_H264 && width && height)
            {
                w = (int)width;
                h = (int)height;
            }
            AVPixelFormat pixFmt = AV_PIX_FMT_BGR24;
            const AVCodec* codec = nullptr;
            if (kind == KIND_AVI)
                codec = Av().avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
            else if (kind == KIND_MJPG)
            {
                codec = Av().avcodec_find_encoder(AV_CODEC_ID_MJPEG);
                pixFmt = AV_PIX_FMT_YUVJ420P;
            }
            else
            {
                codec = Av().avcodec_find_encoder_by_name("libx264");
                pixFmt = AV_PIX_FMT_YUV420P;
            }
            if (!codec)
                CORV_VIDEO_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "The video encoder is not available.");
            if (kind == KIND_H264)
            {
                // the H.264 encoder's 4:2:0 chroma needs even sizes
                w &= ~1;
                h &= ~1;
            }
            if (w < 2 || h < 2 || w > 16384 || h > 16384)
                CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The video frame size is not supported.");

            stream = Av().avformat_new_stream(fmt, nullptr);
            enc = Av().avcodec_alloc_context3(codec);
            frame = Av().av_frame_alloc();
            packet = Av().av_packet_alloc();
            if (!stream || !enc || !frame || !packet)
                CORV_VIDEO_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the video encoder.");
            const AVRational rate = Av().av_d2q(frameRate, 100000);
            enc->width = w;
            enc->height = h;
            enc->pix_fmt = pixFmt;
            enc->time_base = av_inv_q(rate);
            enc->framerate = rate;
            if (kind == KIND_MJPG)
            {
                // quality 100 is the finest quantiser (1), 0 the coarsest (31)
                const unsigned q = quality > 100 ? 100 : quality;
                const int qscale = 1 + (int)((100 - q) * 30 / 100);
                enc->flags |= AV_CODEC_FLAG_QSCALE;
                enc->global_quality = FF_QP2LAMBDA * qscale;
                enc->qmin = enc->qmax = qscale;
            }
            if (kind == KIND_H264)
            {
                if (bitrate)
                    enc->bit_rate = bitrate;
                enc->gop_size = 12;
                Av().av_opt_set(enc->priv_data, "preset", "veryfast", 0);
            }
            if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
                enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            int err = Av().avcodec_open2(enc, codec, nullptr);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, AvError("Unable to open the video encoder", err).c_str());
            err = Av().avcodec_parameters_from_context(stream->codecpar, enc);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, AvError("Unable to set up the video stream", err).c_str());
            stream->time_base = enc->time_base;
            stream->avg_frame_rate = rate;
            frame->format = pixFmt;
            frame->width = w;
            frame->height = h;
            err = Av().av_frame_get_buffer(frame, 0);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, AvError("Unable to allocate a video frame", err).c_str());
            err = Av().avformat_write_header(fmt, nullptr);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_IO, AvError("Unable to write the video header", err).c_str());
            headerWritten = true;
        }

        /** Sends a frame (or null to flush) and writes the packets the encoder gives back. */
        void Encode(AVFrame* f)
        {
            int err = Av().avcodec_send_frame(enc, f);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, AvError("Unable to encode the frame", err).c_str());
            for (;;)
            {
                err = Av().avcodec_receive_packet(enc, packet);
                if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
                    return;
                if (err < 0)
                    CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, AvError("Unable to encode the frame", err).c_str());
                Av().av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
                packet->stream_index = stream->index;
                err = Av().av_interleaved_write_frame(fmt, packet);
                if (err < 0)
                    CORV_VIDEO_THROW(CORVANTIS_ERR_IO, AvError("Unable to write the video file", err).c_str());
            }
        }

        /** Takes the file name and opens the first file. */
        void OpenFile(const char* pFileName, Kind k, const char* extension)
        {
            if (!pFileName || !*pFileName)
                CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "No file name was given.");
            const std::string name(pFileName);
            const size_t n = std::string(extension).size();
            if (EndsWith(name, extension))
            {
                // the name's own extension, as written
                stem = name.substr(0, name.size() - n);
                ext = name.substr(name.size() - n);
            }
            else
            {
                stem = name;
                ext = extension;
            }
            kind = k;
            fileIndex = 0;
            imageWidth = imageHeight = 0;
            try
            {
                StartFile();
            }
            catch (...)
            {
                kind = KIND_NONE;
                throw;
            }
        }

        /** Ends the current file: flushes the encoder and writes the trailer. */
        void FinishFile()
        {
            if (!fmt)
                return;
            try
            {
                if (headerWritten)
                {
                    Encode(nullptr);
                    const int err = Av().av_write_trailer(fmt);
                    if (err < 0)
                        CORV_VIDEO_THROW(CORVANTIS_ERR_IO, AvError("Unable to finish the video file", err).c_str());
                }
            }
            catch (...)
            {
                Discard();
                throw;
            }
            const bool empty = !headerWritten;
            Discard();
            if (empty)
                std::remove(path.c_str()); // nothing was written to it
            fileStarted = false;
        }
    };

    CorvVideo::CorvVideo() : m_pVideoData(nullptr)
    {
        try
        {
            m_pVideoData = new VideoData;
        }
        catch (const std::bad_alloc&)
        {
            CORV_VIDEO_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, "Unable to allocate memory for the video recorder.");
        }
    }

    CorvVideo::~CorvVideo()
    {
        try
        {
            Close();
        }
        catch (...)
        {
        }
        delete m_pVideoData;
    }


    void CorvVideo::Open(const char* pFileName, AVIOption& pOption)
    {
        std::lock_guard<std::mutex> g(m_pVideoData->lock);
        if (m_pVideoData->kind != KIND_NONE)
            CORV_VIDEO_THROW(CORVANTIS_ERR_RESOURCE_IN_USE, "A video file is already open: close it first.");
        CheckFrameRate(pOption.frameRate);
        LoadCodecs();
        m_pVideoData->frameRate = pOption.frameRate;
        m_pVideoData->OpenFile(pFileName, KIND_AVI, ".avi");
    }

    void CorvVideo::Open(const char* pFileName, MJPGOption& pOption)
    {
        std::lock_guard<std::mutex> g(m_pVideoData->lock);
        if (m_pVideoData->kind != KIND_NONE)
            CORV_VIDEO_THROW(CORVANTIS_ERR_RESOURCE_IN_USE, "A video file is already open: close it first.");
        CheckFrameRate(pOption.frameRate);
        LoadCodecs();
        if (pOption.quality > 100)
            CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The quality must be between 0 and 100.");
        m_pVideoData->frameRate = pOption.frameRate;
        m_pVideoData->quality = pOption.quality;
        m_pVideoData->OpenFile(pFileName, KIND_MJPG, ".avi");
    }

    void CorvVideo::Open(const char* pFileName, H264Option& pOption)
    {
        std::lock_guard<std::mutex> g(m_pVideoData->lock);
        if (m_pVideoData->kind != KIND_NONE)
            CORV_VIDEO_THROW(CORVANTIS_ERR_RESOURCE_IN_USE, "A video file is already open: close it first.");
        CheckFrameRate(pOption.frameRate);
        LoadCodecs();
        if (!Av().avcodec_find_encoder_by_name("libx264"))
            CORV_VIDEO_THROW(CORVANTIS_ERR_NOT_AVAILABLE, "H.264 encoding is not available on this system.");
        if ((pOption.width == 0) != (pOption.height == 0))
            CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "Give both width and height, or neither.");
        m_pVideoData->frameRate = pOption.frameRate;
        m_pVideoData->width = pOption.width;
        m_pVideoData->height = pOption.height;
        m_pVideoData->bitrate = pOption.bitrate;
        m_pVideoData->OpenFile(pFileName, KIND_H264, ".mp4");
    }

    void CorvVideo::Append(ImagePtr pImage)
    {
        VideoData& d = *m_pVideoData;
        std::lock_guard<std::mutex> g(d.lock);
        if (d.kind == KIND_NONE)
            CORV_VIDEO_THROW(CORVANTIS_ERR_NOT_INITIALIZED, "No video file is open.");
        // every frame goes through BGR8, which the scaler turns into the encoder's format;
        // a BGR8 image is read as it is
        ImagePtr bgr = pImage->GetPixelFormat() == PixelFormat_BGR8 ? pImage : pImage->Convert(PixelFormat_BGR8, DEFAULT);
        const int w = (int)bgr->GetWidth(), h = (int)bgr->GetHeight();
        const int stride = (int)bgr->GetStride();
        // The pixels are held until they are copied: a Release on another thread meanwhile
        // hands the acquired buffer back to its stream only once the copy is done.
        const void* data = nullptr;
        size_t size = 0;
        std::shared_ptr<const void> hold = HoldImagePixels(bgr.get(), &data, &size);
        if (!hold)
        {
            data = bgr->GetData();
            size = bgr->GetBufferSize();
        }
        const uint8_t* src = static_cast<const uint8_t*>(data);
        if (!src || w < 1 || h < 1 || (size_t)stride * (size_t)h > size)
            CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER, "The image holds no pixel data.");
        // Every frame of a video has one size: an image of another size is refused before
        // anything is written, and the recording goes on with the frames it has.
        if (d.imageWidth && (w != d.imageWidth || h != d.imageHeight))
            CORV_VIDEO_THROW(CORVANTIS_ERR_INVALID_PARAMETER,
                             ("The image size " + std::to_string(w) + "x" + std::to_string(h) +
                              " differs from the size of the video's first image, " + std::to_string(d.imageWidth) + "x" +
                              std::to_string(d.imageHeight) + ".")
                                 .c_str());
        try
        {
            if (!d.fileStarted)
                d.StartFile();
            if (!d.headerWritten)
                d.StartStream(w, h);
            d.imageWidth = w;
            d.imageHeight = h;
            d.sws = Av().sws_getCachedContext(d.sws, w, h, AV_PIX_FMT_BGR24, d.enc->width, d.enc->height, d.enc->pix_fmt,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!d.sws)
                CORV_VIDEO_THROW(CORVANTIS_ERR_ERROR, "Unable to convert the image for the video.");
            int err = Av().av_frame_make_writable(d.frame);
            if (err < 0)
                CORV_VIDEO_THROW(CORVANTIS_ERR_OUT_OF_MEMORY, AvError("Unable to prepare the video frame", err).c_str());
            const size_t bytes = (size_t)stride * (size_t)h;
            d.staging.resize(bytes + AV_INPUT_BUFFER_PADDING_SIZE);
            std::memcpy(d.staging.data(), src, bytes);
            hold.reset();
            const uint8_t* planes[1] = {d.staging.data()};
            const int strides[1] = {stride};
            Av().sws_scale(d.sws, planes, strides, 0, h, d.frame->data, d.frame->linesize);
            d.frame->pts = d.nextPts++;
            if (d.kind == KIND_MJPG)
                d.frame->quality = d.enc->global_quality;
            d.Encode(d.frame);
            if (d.fmt && d.fmt->pb && (uint64_t)Av().avio_seek(d.fmt->pb, 0, SEEK_CUR) >= d.maxBytes)
            {
                d.FinishFile();
                ++d.fileIndex; // the next frame opens the next file
            }
        }
        catch (...)
        {
            // the file cannot go on; what was written stays, the recorder is closed
            try
            {
                d.FinishFile();
            }
            catch (...)
            {
            }
            d.kind = KIND_NONE;
            throw;
        }
    }

    void CorvVideo::Close()
    {
        VideoData& d = *m_pVideoData;
        std::lock_guard<std::mutex> g(d.lock);
        if (d.kind == KIND_NONE)
            return;
        d.kind = KIND_NONE;
        d.FinishFile();
    }

    void CorvVideo::SetMaximumFileSize(unsigned int size)
    {
        VideoData& d = *m_pVideoData;
        std::lock_guard<std::mutex> g(d.lock);
        d.maxBytes = size ? (uint64_t)size * 1024 * 1024 : kDefaultMaxBytes;
        if (d.maxBytes > kDefaultMaxBytes)
            d.maxBytes = kDefaultMaxBytes;
    }
} // namespace Video
} // namespace Corvantis
