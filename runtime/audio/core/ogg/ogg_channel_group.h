// A channel group: the streaming channels of every group-count-th voice (channel k serves voice
// slot index + k × stride) and the one thread that services them all, a pass every 16 ms. The
// main thread posts commands (start, stop, seek, loop settings); the thread takes them at its
// next pass, opens and decodes the streams and keeps their sources fed.
//
// When the thread cannot be made the group is serviced from the main thread instead: each
// audio tick (FlushErrors) runs a pass once at least 16 ms of the audio clock have gone by since
// the last one.
//
// Threads: every call here runs on the main thread; the thread runs Update. `lock` (the owner's
// recursive mutex) guards the channels' shared fields, the stop request and the error text; the
// thread takes the commands once per pass, decodes outside the lock and takes it again around
// each buffer hand-over, unqueue and mark update.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/audio/core/ogg/ogg_channel.h"

struct AudioSound;
struct AudioVoice;

class COggChannelGroup : public OggStreamOwner {
 public:
  SW_ENGINE_ALLOC
  COggChannelGroup() = default;
  ~COggChannelGroup();
  COggChannelGroup(const COggChannelGroup&) = delete;
  COggChannelGroup& operator=(const COggChannelGroup&) = delete;

  // Makes `channels` channels on the voices' sources and starts the thread (or, when it cannot
  // be made, says so and falls back to polling). False when the last channel's voice slot is not
  // below the source count.
  bool Init(int32_t index, int32_t stride, int32_t channels);
  // Stops the thread (it ends at its next pass) and closes every channel.
  void Shutdown();
  bool Created() const { return created_; }
  bool Polled() const { return thread_ == nullptr; }

  // Commands, each under the lock.
  void PlayChannel(int32_t channel, AudioSound* sound, const AudioVoice* voice);
  // Pause requested before the source started: it starts paused (false clears the request).
  void SetChannelPause(int32_t channel, bool paused);
  void StopChannel(int32_t channel);
  void SeekChannel(int32_t channel, double seconds);
  void SetChannelLoopStart(int32_t channel, double seconds);
  void SetChannelLoopEnd(int32_t channel, double seconds);
  void SetChannelLooping(int32_t channel, bool loop);

  // Per tick: prints the error text, and runs a pass when polled and 16 ms have gone by.
  void FlushErrors();
  // The pass of a polled group, when 16 ms have gone by since the last.
  void Poll();

  // Main-thread reads (under the lock).
  int32_t ChannelCount() const { return int32_t(channels_.size()); }
  int32_t VoiceSlot(int32_t channel) const { return channels_[size_t(channel)]->voiceSlot; }
  bool ChannelPlaying(int32_t channel);
  // A pause was asked for before the channel's source started (it will start paused).
  bool ChannelStartsPaused(int32_t channel);
  bool Plays(const AudioSound* sound);
  // The position (seconds) of the channel's source in its stream, from the marks of the buffer
  // being played; 0 without marks or rate.
  double ChannelPosition(int32_t channel);

  // One pass over the channels: takes the commands, starts, stops, seeks and refills. False when
  // the stop request was taken (every channel is stopped then).
  bool Update();

 private:
  static void ThreadMain(void* self);
  // Runs the pass for one channel with its command.
  void Service(SOggChannel& c, uint8_t command);
  void Seek(SOggChannel& c);

  std::vector<SOggChannel*> channels_;  // owned
  std::vector<uint8_t> commandCopies_;  // streaming side: the commands taken at this pass
  int32_t index_ = -1;
  bool created_ = false;
  int64_t lastPoll_ = 0;  // audio-clock ns of the last main-thread pass
  void* thread_ = nullptr;
  OggPassClock pace_;  // the thread's passes and its stop request
};
