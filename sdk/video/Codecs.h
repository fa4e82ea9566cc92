//=============================================================================
// The codec libraries, loaded when the first video file is opened.
//
// Most programs never write a video, and bringing in libavformat with the
// libraries behind it costs every program tens of milliseconds at start-up.
// So the recorder is built against the libraries' headers only, and opens the
// libraries of the same major versions the first time it needs them.  Every
// function the recorder calls is taken from them here, by name.
//=============================================================================
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace Corvantis
{
namespace Video
{
// library (0 avutil, 1 swscale, 2 avcodec, 3 avformat), function
#define CORV_CODEC_FUNCTIONS(X)                                                                                         \
    X(0, av_strerror)                                                                                                   \
    X(0, av_log_set_level)                                                                                              \
    X(0, av_frame_alloc)                                                                                                \
    X(0, av_frame_free)                                                                                                 \
    X(0, av_frame_get_buffer)                                                                                           \
    X(0, av_frame_make_writable)                                                                                        \
    X(0, av_dict_set)                                                                                                   \
    X(0, av_dict_free)                                                                                                  \
    X(0, av_d2q)                                                                                                        \
    X(0, av_opt_set)                                                                                                    \
    X(1, sws_getCachedContext)                                                                                          \
    X(1, sws_scale)                                                                                                     \
    X(1, sws_freeContext)                                                                                               \
    X(2, avcodec_find_encoder)                                                                                          \
    X(2, avcodec_find_encoder_by_name)                                                                                  \
    X(2, avcodec_alloc_context3)                                                                                        \
    X(2, avcodec_free_context)                                                                                          \
    X(2, avcodec_open2)                                                                                                 \
    X(2, avcodec_parameters_from_context)                                                                               \
    X(2, avcodec_send_frame)                                                                                            \
    X(2, avcodec_receive_packet)                                                                                        \
    X(2, av_packet_alloc)                                                                                               \
    X(2, av_packet_free)                                                                                                \
    X(2, av_packet_rescale_ts)                                                                                          \
    X(3, avformat_alloc_output_context2)                                                                                \
    X(3, avformat_free_context)                                                                                         \
    X(3, avformat_new_stream)                                                                                           \
    X(3, avformat_write_header)                                                                                         \
    X(3, av_interleaved_write_frame)                                                                                    \
    X(3, av_write_trailer)                                                                                              \
    X(3, avio_open2)                                                                                                    \
    X(3, avio_closep)                                                                                                   \
    X(3, avio_seek)

    /** The codec libraries' functions that the recorder calls. */
    struct Codecs
    {
#define CORV_CODEC_MEMBER(lib, name) decltype(&::name) name;
        CORV_CODEC_FUNCTIONS(CORV_CODEC_MEMBER)
#undef CORV_CODEC_MEMBER
    };

    /** The codec libraries, opened on the first call (by any thread, once); throws the SDK's
        CORVANTIS_ERR_NOT_AVAILABLE exception naming what is missing when they cannot be
        opened (a later call tries again). */
    const Codecs& LoadCodecs();

    /** The functions when the libraries were opened, else null (nothing of theirs to free). */
    const Codecs* LoadedCodecs();
} // namespace Video
} // namespace Corvantis
