// A streaming channel: decodes one Ogg Vorbis stream (a file read from disk, or a sound's
// compressed bytes in memory) in blocks of 16384 bytes of 16-bit PCM and keeps two AL buffers
// cycling on a voice's AL source, doing the loop points itself and recording where each block
// sits in the stream, so the main thread can tell the playback position. The same channel
// serves as a track of a sync group (ogg_sync_group.h), which has no source of its own per track
// and mixes the tracks' blocks instead.
//
// Channel states: idle (0) → opening (1, a start taken) → opened (2) → playing (3) or playing
// looped (4) → draining (5: the stream ended, its last data is queued) → idle once the source has
// stopped. A stop, a failed open and an empty first block go straight back to idle.
//
// Threads: a channel belongs to one owner (a channel group or a sync group). The owner's
// streaming thread (or the main thread, for a channel group polled from the main thread) runs
// the decoder and everything marked "streaming side" below; the main thread posts commands and
// reads positions through the owner, under the owner's lock, which guards every field marked
// "shared". AL calls take the audio library's context lock inside the owner's lock, never the
// other way round.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "platform/clock/clock.h"
#include "platform/threads/threads.h"
#include "runtime/audio/core/ogg/ogg_memory_source.h"
#include "runtime/audio/mixer/al.h"
#include "runtime/core/memory/memory.h"

struct AudioSound;

constexpr int32_t kOggBlockBytes = 16384;  // one block of 16-bit PCM, all channels together
constexpr int64_t kOggPassNs = 16000000;   // the streaming threads service their streams this often

// Holds an owner's lock for a scope.
typedef std::lock_guard<std::recursive_mutex> OggLock;

// Commands a channel group's channel takes at its thread's next pass.
enum : uint8_t {
  kOggCommandStart = 0x01,     // play the pending stream
  kOggCommandLoop = 0x02,      // with start: loop
  kOggCommandPosition = 0x10,  // start at, or seek to, the pending position
  kOggCommandStop = 0x08,      // exactly this value: stop
};

// The text of a decoder return code ("Unknown return/error code." for any other).
const char* Ogg_ErrorString(int32_t code);

// The lock and the error text a channel shares with its owner.
class OggStreamOwner {
 public:
  // Formats into at most 255 characters and appends that to the error text while it has room;
  // sets the error flag (takes the lock; any thread).
  void AppendError(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Guards the "shared" fields of the owner's channels, the owner's own shared fields, and the
  // error text and flag. Recursive: a stop pass holds it while each channel stops and takes it
  // again.
  std::recursive_mutex lock;

 protected:
  // When the error flag is set, prints "Error (thread index N): " and the text, and clears both
  // (main thread).
  void PrintErrors(int32_t index);

  char errorText_[2048] = {};  // shared
  bool errorFlag_ = false;     // shared
};

// Where a stream is read from: a file path, else a block of Ogg Vorbis bytes.
struct OggStreamSource {
  std::string path;
  const uint8_t* data = nullptr;
  uint32_t size = 0;

  // The sound's file when it is streamed from one, else its compressed bytes.
  static OggStreamSource Of(const AudioSound* sound);
};

// Pairs {frame within a buffer, stream position at that frame}, ascending: one list per AL
// buffer on the source, oldest first.
struct OggBufferMark {
  int64_t frame;
  int64_t position;
};

class SOggChannel {
 public:
  SW_ENGINE_ALLOC
  SOggChannel() = default;
  ~SOggChannel();
  SOggChannel(const SOggChannel&) = delete;
  SOggChannel& operator=(const SOggChannel&) = delete;

  // Binds the AL source (0 for a sync-group track), makes the two AL buffers and the PCM block;
  // false without memory for the block (the channel is then not to be used).
  bool Init(ALuint source, int32_t voiceSlot);

  // ---- streaming side --------------------------------------------------------------------------
  // Opens the current stream source (the file, else the bytes); state 2 on success. Failures are
  // reported to the owner (none given: nothing is reported).
  bool Open(OggStreamOwner* owner);
  // Starts playback of an opened stream at the start position, with the pending loop points.
  void Start(OggStreamOwner& owner);
  // Decodes one block into AL buffer `which` (0 or 1) and queues its marks; the bytes decoded
  // (0 at the end of the stream and after an error).
  int32_t FillBuffer(OggStreamOwner& owner, int32_t which, bool looping);
  // Refills the buffers the source has finished with; ends the play once the source has run out
  // after the last block, restarts it when it ran dry before.
  void Refill(OggStreamOwner& owner, bool looping);
  // Stops the source, unqueues its buffers and closes the stream (nothing when idle).
  void Stop(OggStreamOwner* owner);
  // Moves an open stream to `ms` milliseconds: a position at or beyond its end moves to its end.
  void SeekToMs(int32_t ms);
  // Sync-group track: decodes one block of the track and mixes it into `mix` (the sync group's
  // current mix buffer), from the track gain to `gain`; the bytes read (ogg_sync_group.cpp).
  int32_t FillSyncBlock(OggStreamOwner& owner, bool looping, int16_t* mix, float gain);
  // Closes the stream without touching any source.
  void Close();
  // Plays the source with its listener mask; paused at once when a pause was asked for while it
  // was not playing (startPaused).
  void PlaySource(OggStreamOwner& owner);
  bool IsActive() const { return state >= 1 && state <= 4; }
  // The link now decoding has the layout and rate the stream opened with (a chained file whose
  // later link differs cannot go on in the same buffers).
  bool SameLayout() {
    const vorbis_info* info = ov_info(&file, -1);
    return info && info->channels == channels && int32_t(info->rate) == rate;
  }

  // ---- shared: the main thread's setters (lock held) ------------------------------------------
  // Loop points in seconds, kept inside the stream once its rate and length are known (nothing
  // happens before): a loop end of 0 is the whole stream, a loop start beyond the loop end is
  // pulled to loop end − 1.
  void SetLoopStart(double seconds);
  void SetLoopEnd(double seconds);
  // The streaming side takes what the main thread posted with the command: the stream source
  // for a start, the position and listener mask for a start or a seek, and any change of the
  // loop flag (lock held, at the start of each pass, before the command is cleared).
  void TakePending();
  // Streaming side: the loop flag (a playing state follows it).
  void SetLooping(bool on);
  int64_t GetLoopEnd() const { return loopEnd > 0 ? loopEnd : total; }
  bool IsInLoop(int64_t position) const { return loopStart <= position && position < loopEnd; }
  // playing := 0, unless a new command was posted since the pass began (a play posted while the
  // old one was ending keeps the voice).
  void EndPlay() {
    if (command == 0) playing = 0;
  }

  // Streaming side.
  OggVorbis_File file{};
  bool fileOpen = false;
  OggMemorySource memory{};
  int32_t channels = 0;  // of the open stream
  int32_t rate = 0;
  uint8_t* pcm = nullptr;  // two halves of kOggBlockBytes, one per AL buffer
  ALuint buffers[2] = {0, 0};
  ALuint source = 0;       // 0 for a sync-group track
  int32_t voiceSlot = -1;  // the voice (and source index) served; -1 for a track
  int32_t state = 0;
  bool looping = false;
  int32_t startMs = 0;
  int64_t decodePosition = 0;  // frames: the decoder's position after the last block
  int32_t blocks = 0;          // blocks queued since the start
  OggStreamSource stream;      // taken from the pending source at every pass
  int32_t positionMs = 0;      // the pending position as taken at the pass
  uint32_t playMask = 1;       // the listener mask as taken at the pass

  // Shared (owner's lock).
  uint8_t command = 0;
  uint8_t playing = 0;     // set by a posted play, cleared when the play ends
  bool startPaused = false;  // a pause asked for while the source was not playing (before its
                             // start, or stopped for a seek): it starts paused
  int8_t loopRequest = -1;   // a new loop flag for the streaming side to take, or -1
  const AudioSound* sound = nullptr;  // the sound played, to find the channels of a sound
  OggStreamSource pendingStream;
  float pendingPosition = 0;  // seconds
  double pendingLoopStart = 0;  // seconds: the voice's loop points, for the next start
  double pendingLoopEnd = 0;
  uint32_t listenerMask = 1;
  int32_t infoRate = 0;  // the open stream's rate, once known
  int64_t total = 0;     // frames in the stream
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  std::deque<std::vector<OggBufferMark>> marks;
  // Sync-group tracks.
  float trackGain = 1.0f;   // the gain the last block ended at
  float soundGain = 1.0f;   // the sound's gain, as the main thread last saw it
  int64_t trackPosition = 0;                  // frames decoded (wrapped when looping)
  int64_t trackLength = INT64_MAX;            // frames; the largest value until opened
};

// Opens the sound's stream to fill its length (total ÷ rate; 0 when the total is not known),
// sample rate and channel count; reports nothing.
void Ogg_ReadStreamInfo(AudioSound* sound);

// The pace of a streaming thread: a pass every kOggPassNs until it asks to leave, or until the
// stop request (set by the owner's Shutdown on the main thread, read by every pass) cuts the
// sleep short. `lock` guards nothing but the wake.
class OggPassClock {
 public:
  // On the streaming thread: runs pass() (true: go on) with the sleeps between.
  template <class Pass>
  void Run(Pass&& pass) {
    for (;;) {
      const int64_t began = plat::ClockMicroseconds();
      if (!pass()) return;
      std::unique_lock<std::mutex> hold(lock_);
      // What is left of the pass's period, on the process clock; none left, the next pass at once.
      const int64_t left = began + kOggPassNs / 1000 - plat::ClockMicroseconds();
      if (left > 0) wake_.wait_for(hold, std::chrono::microseconds(left), [this] { return Stopping(); });
    }
  }
  void RequestStop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_.store(true);
    }
    wake_.notify_all();
  }
  void Reset() { stop_.store(false); }
  bool Stopping() const { return stop_.load(); }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
};

// How the streaming threads are made: plat::Thread_Create unless a test sets another.
typedef bool (*OggThreadCreate)(void** handle, plat::ThreadProc proc, void* arg, int* error);
void Ogg_SetThreadCreate(OggThreadCreate create);
bool Ogg_CreateThread(void** handle, plat::ThreadProc proc, void* arg);
