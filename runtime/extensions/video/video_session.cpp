/*
 * Opens a container with FFmpeg and plays it against a clock on a worker thread. VideoSource::Open
 * wires up input, decoders and resampler; after that the worker pulls packets through ReadPacket,
 * which feeds both decoders, so soundtrack PCM comes out as a side effect of asking for the next
 * picture. VideoSession::Run takes queued commands first and otherwise moves playback one step,
 * sleeping on wake_ until something is due. lock_ guards the commands, the play state and the PCM
 * awaiting the main thread, and is released around decoding, conversion and listener calls. The
 * decoding state has no lock of its own, so once the worker runs, reading and seeking must stay on
 * it.
 */
#include "runtime/extensions/video/video_session.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/threads/threads.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/timing.h"
#include "runtime/extensions/video/video_library.h"

namespace {

// The libraries' functions, loaded by the first Open (which fails when they cannot be had): every
// other call is made on a source that Open made.
const VideoLibrary& Av() { return *VideoLibrary_Load(nullptr); }

// The library's own protocols: the web's. Local files are opened here (OpenLocal), never by the
// library's file protocol, whose open of a FIFO or a device would wait without end.
constexpr const char* kProtocols = "http,https,tcp,tls,crypto";
// One budget for avformat_open_input and avformat_find_stream_info together: Open sets the
// deadline once, before both.
constexpr int64_t kOpenTimeoutMicros = 10'000'000;
// Soundtrack packets are decoded at most this far ahead of the clock.
constexpr double kAudioLead = 0.3;

// Atomic because the worker and callers of ClockTime both load it; null selects Timing_Time.
std::atomic<VideoClock> g_clock{nullptr};

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, text, sizeof text);
  return text;
}

// Null covers both a codec without a decoder and a decoder that will not open. Open then treats
// the stream as absent, so a file with an unsupported soundtrack still plays its picture.
AVCodecContext* OpenDecoder(AVStream* stream) {
  const AVCodec* codec = Av().avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = Av().avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  if (Av().avcodec_parameters_to_context(c, stream->codecpar) < 0 || Av().avcodec_open2(c, codec, nullptr) < 0) {
    Av().avcodec_free_context(&c);
    return nullptr;
  }
  c->pkt_timebase = stream->time_base;
  return c;
}

// Packed YUY2 takes two bytes a pixel, and H.264 rows are first widened to a multiple of 16
// pixels. A width of 1366 gives 1376 * 2 = 2752 bytes for H.264 and 2732 for other codecs.
int32_t StrideFor(int32_t width, bool h264) { return (h264 ? (width + 15) / 16 * 16 : width) * 2; }

}  // namespace

// ---- the source ------------------------------------------------------------------------------

int VideoSource::Interrupt(void* self) {
  const auto* s = static_cast<const VideoSource*>(self);
  // FFmpeg polls this while it blocks, and a nonzero result aborts the operation. A zero deadline
  // turns it off, so reads made after Open are not cut short by it.
  if (!s->openDeadline_) return 0;
  // The open runs on the caller's thread: under a bound, the bounded code's spent time ends it.
  return Timing_Time() > s->openDeadline_ || (s->openMetered_ && MeteredWork_Stopped()) ? 1 : 0;
}

namespace {

// The local path a source names (a path, or a "file:" URL), or null for a network source.
const char* LocalPath(const char* url) {
  // The prefix is tested first because a "file:" URL may also hold "://". "file:a.mp4" gives
  // "a.mp4".
  if (strncmp(url, "file:", 5) == 0) return url + 5;
  return strstr(url, "://") ? nullptr : url;
}

// Reads of a local file through the library's custom I/O; the opaque is the FILE*.
int ReadLocal(void* opaque, uint8_t* buf, int size) {
  // The clamp keeps a negative size from turning into a huge size_t. A read of nothing must be
  // reported as AVERROR_EOF, since FFmpeg does not accept 0 from a read callback.
  const size_t n = fread(buf, 1, size_t(size > 0 ? size : 0), static_cast<FILE*>(opaque));
  return n > 0 ? int(n) : AVERROR_EOF;
}

int64_t SeekLocal(void* opaque, int64_t offset, int whence) {
  FILE* f = static_cast<FILE*>(opaque);
  // With AVSEEK_SIZE the library asks for the file's length, not for a move, so the old position
  // is put back before the length is returned.
  if (whence & AVSEEK_SIZE) {
    const long at = ftell(f);
    if (at < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    const long end = ftell(f);
    return fseek(f, at, SEEK_SET) == 0 ? int64_t(end) : -1;
  }
  // AVSEEK_FORCE is a flag that may be combined with the origin; left in, it would fail the
  // comparison below.
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  static_assert(sizeof(long) >= sizeof(int64_t), "file offsets of 64 bits");
  if (fseek(f, long(offset), whence) != 0) return -1;
  return int64_t(ftell(f));
}

// The custom I/O over the regular file at the path, opened without waiting; null when the path
// names no regular file (*error says which) or there is no memory.
AVIOContext* OpenLocal(const char* path, int* error) {
  // On success the FILE belongs to the returned context, as its opaque pointer, and CloseLocal
  // closes it. On failure nothing stays open.
  FILE* f = plat::Fs_OpenReadFile(path);
  if (!f) {
    *error = plat::Fs_Kind(path) == plat::FsKind::None ? AVERROR(ENOENT) : AVERROR(EINVAL);
    return nullptr;
  }
  constexpr int kBuffer = 1 << 15;
  auto* buffer = static_cast<unsigned char*>(Av().av_malloc(kBuffer));
  AVIOContext* io = buffer ? Av().avio_alloc_context(buffer, kBuffer, 0, f, &ReadLocal, nullptr, &SeekLocal) : nullptr;
  if (!io) {
    // av_free accepts null, so this serves both a failed buffer and a failed context.
    Av().av_free(buffer);
    fclose(f);
    *error = AVERROR(ENOMEM);
  }
  return io;
}

// The file and the buffer are reached through the context, so both go before it. The buffer is
// taken from the context because FFmpeg may have replaced the one OpenLocal allocated. The
// caller's pointer ends up null, which makes a second call harmless.
void CloseLocal(AVIOContext** io) {
  if (!*io) return;
  fclose(static_cast<FILE*>((*io)->opaque));
  Av().av_freep(&(*io)->buffer);
  Av().avio_context_free(io);
}

// The library's own opens and closes, which a container's network resources still go through.
using IoOpen = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);
using IoClose = void (*)(AVFormatContext*, AVIOContext*);
IoOpen g_libraryOpen = nullptr;
IoClose g_libraryClose = nullptr;

// A resource a container names: a local file opened as the source's own is, else the library's.
int OpenNamed(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** options) {
  const char* path = LocalPath(url ? url : "");
  if (!path) return g_libraryOpen(s, pb, url, flags, options);
  // Local resources are opened for reading alone.
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  int error = 0;
  *pb = OpenLocal(path, &error);
  return *pb ? 0 : error;
}

void CloseNamed(AVFormatContext* s, AVIOContext* pb) {
  // The read callback tells who opened the context. Only those from OpenLocal keep a FILE in
  // opaque, so the two kinds must not be closed by each other's function.
  if (pb && pb->read_packet == &ReadLocal) CloseLocal(&pb);
  else if (pb) g_libraryClose(s, pb);
}

}  // namespace

// After s exists, deleting it is the whole cleanup on failure, because the destructor accepts
// members that are still null.
VideoSource* VideoSource::Open(const char* url, std::string* error) {
  std::string why;
  if (!VideoLibrary_Load(&why)) {
    *error = "the video libraries could not be loaded: " + why;
    return nullptr;
  }
  // This level is global to the library, not kept per source.
  Av().av_log_set_level(AV_LOG_QUIET);
  if (!url) url = "";
  const char* local = LocalPath(url);
  // A network source's name lookup (the library's own, which waits on the name service) cannot
  // be bounded: under a bound (a debugger's watch) one is refused.
  if (!local && MeteredWork_RefuseUnboundedWait()) {
    *error = "a network source under a bound";
    return nullptr;
  }
  AVIOContext* file = nullptr;
  if (local) {
    int rc = 0;
    file = OpenLocal(local, &rc);
    if (!file) {
      *error = rc == AVERROR(EINVAL) ? std::string("not a file") : AvError(rc);
      return nullptr;
    }
  }
  auto* s = new VideoSource;
  s->format_ = Av().avformat_alloc_context();
  s->file_ = file;
  // A pb set before the open makes FFmpeg treat the I/O as the caller's and leave it open on
  // close, which is why the destructor closes file_ itself. For a network source it is null and
  // the library opens its own.
  s->format_->pb = file;
  // The defaults must be saved before the two lines below replace them, or OpenNamed would have
  // nothing to pass network resources to.
  if (!g_libraryOpen) {
    g_libraryOpen = s->format_->io_open;
    g_libraryClose = s->format_->io_close;
  }
  s->format_->io_open = &OpenNamed;
  s->format_->io_close = &CloseNamed;
  s->format_->interrupt_callback.callback = &VideoSource::Interrupt;
  s->format_->interrupt_callback.opaque = s;
  s->openDeadline_ = Timing_Time() + kOpenTimeoutMicros;
  s->openMetered_ = MemoryManager_MeterOn();
  AVDictionary* options = nullptr;
  Av().av_dict_set(&options, "protocol_whitelist", kProtocols, 0);
  int rc = Av().avformat_open_input(&s->format_, url, nullptr, &options);
  // The open leaves the options it did not use in the dictionary, so it is freed on success and
  // failure alike.
  Av().av_dict_free(&options);
  if (rc < 0) {
    *error = AvError(rc);
    s->format_ = nullptr;  // freed by the failed open
    delete s;
    return nullptr;
  }
  rc = Av().avformat_find_stream_info(s->format_, nullptr);
  // Left set, the deadline would make Interrupt abort playback reads once the ten seconds had
  // passed.
  s->openDeadline_ = 0;
  if (rc < 0) {
    *error = AvError(rc);
    delete s;
    return nullptr;
  }
  s->videoStream_ = Av().av_find_best_stream(s->format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  s->audioStream_ = Av().av_find_best_stream(s->format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (s->videoStream_ >= 0) s->video_ = OpenDecoder(s->format_->streams[s->videoStream_]);
  if (s->audioStream_ >= 0) s->audio_ = OpenDecoder(s->format_->streams[s->audioStream_]);
  // Packet stream indexes start at 0, so -1 matches none and ReadPacket never hands a packet to a
  // missing decoder.
  if (!s->video_) s->videoStream_ = -1;
  if (!s->audio_) s->audioStream_ = -1;
  if (!s->video_ && !s->audio_) {
    *error = "no stream can be decoded";
    delete s;
    return nullptr;
  }
  if (s->format_->duration > 0) s->duration_ = s->format_->duration * 10;  // microseconds to 100 ns
  if (s->video_) {
    const AVRational rate = s->format_->streams[s->videoStream_]->avg_frame_rate;
    // The frame time is the inverse of the rate: 30000/1001 frames a second gives about 0.0334 s.
    // Without a usable rate the default of 0.04 s stays.
    if (rate.num > 0 && rate.den > 0) s->frameDuration_ = double(rate.den) / rate.num;
  }
  if (s->audio_) {
    const int32_t channels = s->audio_->ch_layout.nb_channels >= 2 ? 2 : 1;
    const int32_t rate = s->audio_->sample_rate;
    // Rates from 8000 to 48000 pass unchanged and others become 48000: 44100 stays, 96000 is
    // resampled. More than two channels are mixed down to stereo.
    s->outRate_ = rate >= 8000 && rate <= 48000 ? rate : 48000;
    s->outChannels_ = channels;
    AVChannelLayout out;
    Av().av_channel_layout_default(&out, channels);
    if (Av().swr_alloc_set_opts2(&s->resampler_, &out, AV_SAMPLE_FMT_S16, s->outRate_, &s->audio_->ch_layout,
                            s->audio_->sample_fmt, rate, 0, nullptr) < 0 ||
        Av().swr_init(s->resampler_) < 0) {
      // A soundtrack that cannot be resampled is dropped like one without a decoder.
      Av().swr_free(&s->resampler_);
      Av().avcodec_free_context(&s->audio_);
      s->audioStream_ = -1;
    }
  }
  s->frame_ = Av().av_frame_alloc();
  s->audioFrame_ = Av().av_frame_alloc();
  s->packet_ = Av().av_packet_alloc();
  return s;
}

VideoSource::~VideoSource() {
  Av().sws_freeContext(scaler_);
  Av().swr_free(&resampler_);
  Av().av_packet_free(&packet_);
  Av().av_frame_free(&frame_);
  Av().av_frame_free(&audioFrame_);
  Av().avcodec_free_context(&video_);
  Av().avcodec_free_context(&audio_);
  // The container is closed before file_, since it still refers to that I/O. format_ is null here
  // after a failed open, which has already freed it.
  if (format_) Av().avformat_close_input(&format_);
  CloseLocal(&file_);
}

int32_t VideoSource::Width() const { return video_ ? video_->width : 0; }
int32_t VideoSource::Height() const { return video_ ? video_->height : 0; }
bool VideoSource::IsH264() const { return video_ && video_->codec_id == AV_CODEC_ID_H264; }
bool VideoSource::CanSeek() const {
  // This asks the byte stream, not the container format. Local files qualify because OpenLocal
  // supplies a seek callback.
  return format_ && format_->pb && (format_->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
}

// Appends to *audio. A null packet makes the decoder give up the frames it still holds, and one
// packet may yield several frames.
void VideoSource::DecodeAudio(AVPacket* packet, std::vector<int16_t>* audio) {
  if (!audio_ || Av().avcodec_send_packet(audio_, packet) < 0) return;
  while (Av().avcodec_receive_frame(audio_, audioFrame_) >= 0) {
    const int room = Av().swr_get_out_samples(resampler_, audioFrame_->nb_samples);
    // room is an upper bound that includes samples the resampler holds back, so the vector grows
    // to the worst case and is then cut to what was made. In stereo, a room of 1100 with 1024 made
    // adds 2200 values and keeps 2048.
    if (room > 0) {
      const size_t at = audio->size();
      audio->resize(at + size_t(room) * size_t(outChannels_));
      uint8_t* out = reinterpret_cast<uint8_t*>(audio->data() + at);
      const int made = Av().swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(audioFrame_->extended_data),
                                   audioFrame_->nb_samples);
      audio->resize(at + size_t(made > 0 ? made : 0) * size_t(outChannels_));
    }
    Av().av_frame_unref(audioFrame_);
  }
}

// The call that meets the end still returns true, so that DecodeNextFrame goes back to the decoder
// for its held frames; later calls return false until SeekTo clears drained_.
bool VideoSource::ReadPacket(std::vector<int16_t>* audio) {
  if (drained_) return false;
  if (Av().av_read_frame(format_, packet_) < 0) {
    // The end of the container: the decoders give up the frames they hold.
    drained_ = true;
    if (video_) Av().avcodec_send_packet(video_, nullptr);
    if (audio_) DecodeAudio(nullptr, audio);
    return true;
  }
  if (packet_->stream_index == videoStream_) {
    // DecodeNextFrame reads a packet only after the decoder answered EAGAIN, so it has room for
    // this one.
    Av().avcodec_send_packet(video_, packet_);
  } else if (packet_->stream_index == audioStream_) {
    const AVStream* st = format_->streams[audioStream_];
    // Times count from the stream's own start: pts 96000 with start 48000 and a time base of
    // 1/48000 gives 1.0 s. A packet without a pts leaves the previous time standing.
    if (packet_->pts != AV_NOPTS_VALUE)
      audioTime_ = double(packet_->pts - (st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time)) * av_q2d(st->time_base);
    DecodeAudio(packet_, audio);
  }
  Av().av_packet_unref(packet_);
  return true;
}

bool VideoSource::DecodeNextFrame(std::vector<int16_t>* audio) {
  if (!video_) return false;
  for (;;) {
    const int got = Av().avcodec_receive_frame(video_, frame_);
    if (got >= 0) return true;
    // EAGAIN means the decoder wants another packet. After the flush it answers with the
    // end-of-file code once its held frames are out, and that ends the loop.
    if (got != AVERROR(EAGAIN) || !ReadPacket(audio)) return false;
  }
}

double VideoSource::FrameTime() const {
  const int64_t ts = frame_->best_effort_timestamp;
  // lastFrameTime_ changes only when a frame is presented, so repeated calls for one waiting frame
  // agree.
  if (ts == AV_NOPTS_VALUE) return lastFrameTime_ + frameDuration_;
  const AVRational base = format_->streams[videoStream_]->time_base;
  const int64_t start = format_->streams[videoStream_]->start_time;
  return double(ts - (start == AV_NOPTS_VALUE ? 0 : start)) * av_q2d(base);
}

bool VideoSource::ConvertFrame(std::vector<uint8_t>* out, int32_t stride) {
  const int32_t w = frame_->width, h = frame_->height;
  if (w <= 0 || h <= 0) return false;
  // The cached context is reused while size and format stay the same and rebuilt when they change
  // mid-stream.
  scaler_ = Av().sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame_->format), w, h, AV_PIX_FMT_YUYV422,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  // stride must be at least w * 2. Zeroing fills the padding: an H.264 row 1366 pixels wide has
  // 2752 - 2732 = 20 such bytes.
  out->assign(size_t(stride) * size_t(h), 0);
  uint8_t* planes[4] = {out->data(), nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  return Av().sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, planes, strides) == h;
}

bool VideoSource::SeekTo(double seconds) {
  const int64_t at = int64_t(seconds * AV_TIME_BASE);
  // The backward flag lands on a seek point at or before the target, so the first frames decoded
  // may be earlier than asked; Run presents those without waiting.
  if (Av().av_seek_frame(format_, -1, at, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Flushing drops frames from the old position and lets a decoder that was drained at the end
  // accept packets again.
  if (video_) Av().avcodec_flush_buffers(video_);
  if (audio_) Av().avcodec_flush_buffers(audio_);
  drained_ = false;
  audioTime_ = seconds;
  return true;
}

// ---- the session ---------------------------------------------------------------------------------

VideoSession::VideoSession(VideoSource* source, VideoSessionListener* listener) : source_(source), listener_(listener) {}

VideoSession::~VideoSession() {
  // The worker uses source_, so it must have ended before the source is deleted.
  Shutdown();
  delete source_;
}

void VideoSession::Post(Command c, int64_t position) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    commands_.push_back({c, position});
  }
  wake_.notify_all();
  // The first command starts the thread. It is already queued by then, so Run finds it without
  // needing the notification.
  if (!thread_) {
    int error = 0;
    if (!plat::Thread_Create(&thread_, &VideoSession::Main, this, &error)) thread_ = nullptr;
  }
}

void VideoSession::Start(int64_t position) { Post(Command::Start, position); }
void VideoSession::Pause() { Post(Command::Pause, 0); }
void VideoSession::Stop() { Post(Command::Stop, 0); }
void VideoSession::Close() { Post(Command::Close, 0); }

void VideoSession::Shutdown() {
  if (!thread_) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Once play_ is Closed the worker is on its way out and needs no second Close. The wait below
    // means this must not be called from the listener, where the thread would wait for itself.
    if (play_ != Play::Closed) commands_.push_back({Command::Close, 0});
  }
  wake_.notify_all();
  plat::Thread_Wait(thread_);
  thread_ = nullptr;
}

void VideoSession_SetClock(VideoClock clock) { g_clock.store(clock); }

double VideoSession::Now() const {
  const VideoClock clock = g_clock.load();
  return double(clock ? clock() : Timing_Time()) / 1e6;
}

int64_t VideoSession::ClockTime() const {
  std::lock_guard<std::mutex> hold(lock_);
  // With clockBase_ at 100.0 and the clock at 102.5, the result is 25,000,000 units.
  const double t = play_ == Play::Playing ? Now() - clockBase_ : clockHeld_;
  return int64_t(std::max(0.0, t) * 1e7);
}

void VideoSession::TakeAudio(std::vector<int16_t>* out) {
  std::lock_guard<std::mutex> hold(lock_);
  out->insert(out->end(), audio_.begin(), audio_.end());
  audio_.clear();
}

void VideoSession::Main(void* self) { static_cast<VideoSession*>(self)->Run(); }

void VideoSession::Event(int32_t type, int32_t status, int64_t value, std::unique_lock<std::mutex>& lock) {
  // The mutex is not recursive, so it must be free for a listener that posts a command. State may
  // change meanwhile, and callers must not rely on what they read before the event.
  lock.unlock();
  listener_->OnSessionEvent(type, status, value);
  lock.lock();
}

bool VideoSession::Handle(const Queued& q, std::unique_lock<std::mutex>& lock) {
  switch (q.command) {
    case Command::Start: {
      double at = play_ == Play::Playing ? Now() - clockBase_ : clockHeld_;
      // A negative position resumes from the current time, except after the end, where it restarts
      // at 0. A position of 30,000,000 gives at = 3.0, and with the clock at 100.0 clockBase_
      // becomes 97.0.
      if (q.position >= 0 || ended_) {
        at = q.position >= 0 ? double(q.position) / 1e7 : 0;
        if (!source_->SeekTo(at) && at > 0) at = 0;
        // The waiting frame and the PCM not yet taken belong to the old position.
        framePending_ = false;
        ended_ = false;
        audio_.clear();
      }
      clockBase_ = Now() - at;
      play_ = Play::Playing;
      if (!capabilitiesSent_) {
        capabilitiesSent_ = true;
        Event(kVideoEventCapabilitiesChanged, 0, source_->CanSeek() ? kVideoCanSeek : 0, lock);
      }
      Event(kVideoEventStarted, 0, 0, lock);
      return true;
    }
    case Command::Pause:
      // The time is captured only when leaving Playing, since clockBase_ means nothing otherwise;
      // the event is sent either way.
      if (play_ == Play::Playing) {
        clockHeld_ = Now() - clockBase_;
        play_ = Play::Paused;
      }
      Event(kVideoEventPaused, 0, 0, lock);
      return true;
    case Command::Stop:
      // The position is kept, so a later Start with a negative position continues from here.
      if (play_ == Play::Playing) clockHeld_ = Now() - clockBase_;
      play_ = Play::Stopped;
      Event(kVideoEventStopped, 0, 0, lock);
      return true;
    case Command::Close:
      play_ = Play::Closed;
      Event(kVideoEventClosed, 0, 0, lock);
      // False ends Run, and commands still queued behind the Close are never handled.
      return false;
  }
  return true;
}

void VideoSession::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  std::vector<int16_t> decoded;
  for (;;) {
    if (!commands_.empty()) {
      // Copied out and popped before Handle, which releases the lock and may see the queue grow.
      const Queued q = commands_.front();
      commands_.pop_front();
      if (!Handle(q, lock)) return;
      continue;
    }
    if (play_ != Play::Playing || ended_) {
      // Commands are queued under the same lock, so none can slip in between the check above and
      // this wait. A spurious wake just goes round the loop.
      wake_.wait(lock);
      continue;
    }
    const double clock = Now() - clockBase_;
    if (!source_->HasVideo()) {
      // A soundtrack alone: its packets are decoded a little ahead of the clock.
      if (source_->audioTime_ > clock + kAudioLead) {
        // With the clock at 1.0 and the last packet at 1.5, this sleeps 0.2 s.
        wake_.wait_for(lock, std::chrono::duration<double>(source_->audioTime_ - clock - kAudioLead));
        continue;
      }
      decoded.clear();
      // Reading may block on a file or the network; the main thread can still post, read the clock
      // and take PCM.
      lock.unlock();
      const bool more = source_->ReadPacket(&decoded);
      lock.lock();
      audio_.insert(audio_.end(), decoded.begin(), decoded.end());
      if (!more) {
        // The end comes when the last packet has had its time: the clock is read again after the
        // wait, which may end sooner (a command, a wake without one, a clock that moves slower).
        if (clock < source_->audioTime_) {
          wake_.wait_for(lock, std::chrono::duration<double>(source_->audioTime_ - clock));
          // The next turn calls ReadPacket again, which returns false at once because the source
          // is drained.
          continue;
        }
        ended_ = true;
        Event(kVideoEventEndOfPresentation, 0, 0, lock);
      }
      continue;
    }
    if (!framePending_) {
      decoded.clear();
      lock.unlock();
      const bool more = source_->DecodeNextFrame(&decoded);
      lock.lock();
      audio_.insert(audio_.end(), decoded.begin(), decoded.end());
      if (!more) {
        // The end comes when the last frame has had its time, read again after the wait as above.
        const double end = source_->lastFrameTime_ + source_->frameDuration_;
        // A last frame at 9.96 s lasting 0.04 s puts the end at 10.0 s.
        if (clock < end) {
          wake_.wait_for(lock, std::chrono::duration<double>(end - clock));
          continue;
        }
        ended_ = true;
        Event(kVideoEventEndOfPresentation, 0, 0, lock);
        continue;
      }
      framePending_ = true;
      continue;
    }
    const double due = source_->FrameTime();
    if (due > clock) {
      // The sleep is capped at 0.3 s and the clock read again: a frame due in 0.5 s takes two
      // waits, 0.3 and then 0.2.
      wake_.wait_for(lock, std::chrono::duration<double>(std::min(due - clock, kAudioLead)));
      continue;
    }
    // A late frame is presented at once; none is skipped to catch up.
    framePending_ = false;
    source_->lastFrameTime_ = due;
    const int32_t w = source_->frame_->width, h = source_->frame_->height;
    const int32_t stride = StrideFor(w, source_->IsH264());
    lock.unlock();
    const bool converted = source_->ConvertFrame(&sample_, stride);
    // sample_ is overwritten by the next conversion, so a listener that needs the pixels longer
    // must copy them. A frame that fails to convert is passed over and playback goes on.
    if (converted) listener_->OnProcessSample(sample_.data(), int64_t(sample_.size()), w, h, stride);
    Av().av_frame_unref(source_->frame_);
    lock.lock();
  }
}
