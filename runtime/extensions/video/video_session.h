// The media pipeline behind the video player, over FFmpeg: a source (the container opened from a
// file or URL, its streams and decoders) and a session that plays it on a thread of its own.
// The session paces decoded video frames by their presentation times, converts each to packed
// YUY2 and hands it to the sample sink; it decodes the soundtrack to 16-bit PCM for the main
// thread to take; and it tells its listener of every change as a session event, the way a media
// session does: started, paused, stopped, closed, capabilities changed, end of presentation,
// error.
//
// The source opens local files and the protocols http, https, tcp, tls and crypto: a container
// that names other resources cannot reach further. A local file (the source's own, or one a
// container opens through the source's opens, as a streaming playlist does) is opened here, as
// only a regular file is, and read through the library's custom I/O: the library's own open would
// wait on a FIFO or a device without end. A container that opens the files it names by itself
// (a concat playlist) cannot have them opened here, and its local files are not opened at all. A network source that does not answer within ten
// seconds fails to open.
//
// Threads: Open, the commands (Start, Pause, Stop, Close), TakeAudio and Shutdown belong to the
// main thread. The listener is called on the session's thread; the commands are queued under
// the session's lock and may also be given from the listener (a looping restart).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

// Session event types, as a media session numbers them.
enum : int32_t {
  kVideoEventError = 1,
  kVideoEventStarted = 103,
  kVideoEventPaused = 104,
  kVideoEventStopped = 105,
  kVideoEventClosed = 106,
  kVideoEventCapabilitiesChanged = 110,
  kVideoEventEndOfPresentation = 211,
  kVideoEventSinkInvalidated = 312,
};
constexpr int32_t kVideoCanSeek = 2;  // the seek capability bit

class VideoSessionListener {
 public:
  virtual ~VideoSessionListener() = default;
  // status < 0 is a failure; `value` carries the capabilities of a capabilities event.
  virtual void OnSessionEvent(int32_t type, int32_t status, int64_t value) = 0;
  // A decoded frame in packed YUY2, `stride` bytes a row, `width` x `height` pixels.
  virtual void OnProcessSample(const uint8_t* bytes, int64_t length, int32_t width, int32_t height,
                               int32_t stride) = 0;
};

// The opened container, its selected streams and their decoders.
class VideoSource {
 public:
  ~VideoSource();
  // Null with the reason in *error when the URL cannot be opened or holds no stream to play.
  static VideoSource* Open(const char* url, std::string* error);

  int64_t Duration() const { return duration_; }  // 100-nanosecond units, 0 when unknown
  bool HasVideo() const { return video_ != nullptr; }
  bool HasAudio() const { return audio_ != nullptr; }
  int32_t Width() const;
  int32_t Height() const;
  bool IsH264() const;
  bool CanSeek() const;
  int32_t AudioRate() const { return outRate_; }
  int32_t AudioChannels() const { return outChannels_; }

 private:
  friend class VideoSession;
  VideoSource() = default;
  // Reads packets until a video frame is decoded into frame_ (true), decoding the soundtrack's
  // packets on the way into *audio; false at the end of the container.
  bool DecodeNextFrame(std::vector<int16_t>* audio);
  // Reads one packet and decodes it (a soundtrack's into *audio); at the end of the container
  // flushes the decoders once. False when nothing is left to read.
  bool ReadPacket(std::vector<int16_t>* audio);
  void DecodeAudio(AVPacket* packet, std::vector<int16_t>* audio);
  // Back to `seconds` from the start (decoders flushed); false when the container cannot seek.
  bool SeekTo(double seconds);
  double FrameTime() const;  // the decoded frame's presentation time, seconds
  // The decoded frame in YUY2 into out (`stride` bytes a row); false when it cannot be converted.
  bool ConvertFrame(std::vector<uint8_t>* out, int32_t stride);

  AVFormatContext* format_ = nullptr;
  AVIOContext* file_ = nullptr;  // a local file's reads, opened here (the library closes it not)
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  int32_t videoStream_ = -1;
  int32_t audioStream_ = -1;
  AVFrame* frame_ = nullptr;
  AVFrame* audioFrame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  int32_t outRate_ = 0;
  int32_t outChannels_ = 0;
  int64_t duration_ = 0;
  bool drained_ = false;  // the end was reached and the decoders flushed
  double audioTime_ = 0;  // the presentation time of the last soundtrack packet read, seconds
  double lastFrameTime_ = 0;
  double frameDuration_ = 0.04;
  int64_t openDeadline_ = 0;  // the open's interrupt deadline, microseconds
  bool openMetered_ = false;  // the open runs under the allocation meter (a debugger's watch)
  static int Interrupt(void* self);
};

// The clock the sessions present by, in microseconds: Timing_Time unless a test sets another
// (nullptr gives Timing_Time back; set while no session runs). A session reads it again after
// every wait, so a clock held still holds the picture, the position and the end where they are.
typedef int64_t (*VideoClock)();
void VideoSession_SetClock(VideoClock clock);

class VideoSession {
 public:
  // Takes the source; nothing plays until Start.
  VideoSession(VideoSource* source, VideoSessionListener* listener);
  ~VideoSession();  // Shutdown

  // Plays from `position` (100-nanosecond units), or from where it is when position < 0.
  void Start(int64_t position);
  void Pause();
  void Stop();
  // The session ends: its closed event is the last it sends.
  void Close();
  // Ends the thread (closing first when it was not closed) and waits for it.
  void Shutdown();
  // The presentation clock, 100-nanosecond units.
  int64_t ClockTime() const;
  // Moves the PCM decoded since the last call into *out (interleaved, AudioChannels() a frame).
  void TakeAudio(std::vector<int16_t>* out);
  bool Started() const { return thread_ != nullptr; }

 private:
  enum class Command { Start, Pause, Stop, Close };
  struct Queued {
    Command command;
    int64_t position;
  };
  enum class Play { Stopped, Playing, Paused, Closed };
  void Post(Command c, int64_t position);
  static void Main(void* self);
  void Run();
  // Handles one command (the lock held); false after Close.
  bool Handle(const Queued& q, std::unique_lock<std::mutex>& lock);
  void Event(int32_t type, int32_t status, int64_t value, std::unique_lock<std::mutex>& lock);
  double Now() const;  // seconds on the session's clock (the lock held)

  VideoSource* source_;
  VideoSessionListener* listener_;
  void* thread_ = nullptr;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Queued> commands_;
  Play play_ = Play::Stopped;
  bool capabilitiesSent_ = false;
  bool framePending_ = false;  // a decoded frame waits for its time
  bool ended_ = false;         // the last frame went out
  double clockBase_ = 0;       // wall seconds at presentation time 0 while playing
  double clockHeld_ = 0;       // the presentation time while not playing
  std::vector<uint8_t> sample_;
  std::vector<int16_t> audio_;
  int32_t stride_ = 0;
};
