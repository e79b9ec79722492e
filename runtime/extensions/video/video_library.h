// FFmpeg's libraries, loaded when the first video is opened rather than with the program. They
// bring a hundred and more libraries of their own (every codec's), which the system would
// otherwise map and relocate at every start of every program built on the runtime, the runner's
// among them, for the few games that play a video: about 27 ms of each start here, where the
// whole start of a game's process without them takes less than that.
//
// The libraries are the ones of the headers the runtime was built with (their major versions
// name the files), found by the system's library search. They stay loaded for the process.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

// Every function of the libraries the video source calls, with its library.
#define SW_VIDEO_FUNCTIONS(F)                                                                           \
  F(avutil, av_strerror) F(avutil, av_malloc) F(avutil, av_free) F(avutil, av_freep)                   \
  F(avutil, av_log_set_level) F(avutil, av_dict_set) F(avutil, av_dict_free)                           \
  F(avutil, av_channel_layout_default) F(avutil, av_frame_alloc) F(avutil, av_frame_free)              \
  F(avutil, av_frame_unref) F(swresample, swr_alloc_set_opts2) F(swresample, swr_init)                 \
  F(swresample, swr_free) F(swresample, swr_get_out_samples) F(swresample, swr_convert)                \
  F(swscale, sws_getCachedContext) F(swscale, sws_scale) F(swscale, sws_freeContext)                   \
  F(avcodec, avcodec_find_decoder) F(avcodec, avcodec_alloc_context3)                                  \
  F(avcodec, avcodec_parameters_to_context) F(avcodec, avcodec_open2) F(avcodec, avcodec_free_context) \
  F(avcodec, avcodec_send_packet) F(avcodec, avcodec_receive_frame) F(avcodec, avcodec_flush_buffers)  \
  F(avcodec, av_packet_alloc) F(avcodec, av_packet_free) F(avcodec, av_packet_unref)                   \
  F(avformat, avio_alloc_context) F(avformat, avio_context_free) F(avformat, avformat_alloc_context)   \
  F(avformat, avformat_open_input) F(avformat, avformat_find_stream_info)                              \
  F(avformat, av_find_best_stream) F(avformat, av_read_frame) F(avformat, av_seek_frame)               \
  F(avformat, avformat_close_input)

struct VideoLibrary {
#define SW_VIDEO_FUNCTION_POINTER(library, name) decltype(&::name) name = nullptr;
  SW_VIDEO_FUNCTIONS(SW_VIDEO_FUNCTION_POINTER)
#undef SW_VIDEO_FUNCTION_POINTER
};

// The libraries' functions, loaded on the first call (from any thread: a second caller waits for
// the first's load); null when a library or one of its functions could not be had, with the
// system's reason in *error (when given), the same on every call.
const VideoLibrary* VideoLibrary_Load(std::string* error);
