// A sync group: several streamed or compressed sounds (its tracks) played in lockstep. Its own
// thread decodes one 16384-byte block of every playing track per pass (every 16 ms), mixes the
// blocks with each sound's gain into one 16-bit block and queues that on the group's own AL
// source, two buffers cycling. Play, stop, pause and resume are requests the thread carries out
// at its next pass.
//
// Play state: stopped (0) → playing (1, request 2) → paused (2, request 3) and back (request 4)
// → stopped (request 1, or every track ended and the queue drained). A track that cannot be
// opened fails the whole group: the thread leaves its loop and the next tick's FlushErrors says
// so, after which the front frees the group.
//
// Threads: the main thread adds tracks, posts requests and reads the play state, the queued end,
// the rate and the format; the thread decodes and mixes outside the lock and takes it around
// every change of a track's playing flag, the track positions and the queued end, and around
// each block it queues on the source with its count (which the position reads). `lock` guards
// the fields marked "shared" here and in the tracks (ogg_channel.h).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "runtime/audio/core/ogg/ogg_channel.h"

struct AudioSound;

// What the debug overlay shows of one track.
struct OggSyncTrackInfo {
  int32_t index;
  const AudioSound* sound;  // null: no sound
  int32_t channels;
  int32_t sampleRate;
  int64_t length;    // frames, 0 unless the group's source is playing, paused or stopped
  int64_t position;  // frames decoded
  bool silent;       // the sound's gain is exactly 0
};
struct OggSyncGroupInfo {
  int32_t sourceState;  // 0 initial, 1 playing, 2 paused, 3 stopped
  int64_t queuedEnd;
  int32_t queuedBuffers;
  int32_t restarts;
  float playFraction;
  std::vector<OggSyncTrackInfo> tracks;
};

class COggSyncGroup : public OggStreamOwner {
 public:
  SW_ENGINE_ALLOC
  static constexpr int32_t kMixSamples = kOggBlockBytes / 2;

  explicit COggSyncGroup(bool looping) : looping_(looping) {}
  ~COggSyncGroup();
  COggSyncGroup(const COggSyncGroup&) = delete;
  COggSyncGroup& operator=(const COggSyncGroup&) = delete;

  // Makes the tracks, the mix buffers, the group's source and buffers, and starts the thread.
  // When the thread cannot be made it says so and frees everything: the group plays nothing.
  // False (the group freed) without memory for its tracks and mix; without its thread the group
  // is made but plays nothing.
  bool Init(int32_t index, int32_t maxTracks);
  bool Initialised() const { return initialised_; }
  // Stops the thread (it ends at its next pass), prints a pending error text and frees.
  void Shutdown();

  // A new track playing the sound (whose rate and channels are given); its index, or -1 with a
  // warning when the group is full. The first track sets the group's rate and format.
  int32_t AddTrack(AudioSound* sound, int32_t rate, int32_t channels);
  void Play();  // only with at least one track
  void Stop();
  void Pause();
  void Resume();

  // Per tick: the tracks' sounds' gains for the thread to fade to.
  void PublishGains();
  // Prints the error text (per tick); true when the group has failed.
  bool FlushErrors();

  // Main-thread reads.
  int32_t GetPlayState();
  int64_t GetLongestTrack();
  int32_t SampleRate();
  // Channels of the group's format: 1, 2, or 0 before a track set it.
  int32_t FormatChannels();
  // Seconds into the group: the blocks queued since the start less those still waiting, and the
  // source's offset in the block it plays; wrapped at the longest track when looping, else held
  // there. -1 before the group knows its rate and format.
  double TrackPosition();
  int32_t TrackCount();
  int32_t MaxTracks() const { return maxTracks_; }
  bool UsesSound(const AudioSound* sound) const;
  // The tracks' sounds (null past the last track; main thread).
  const std::vector<AudioSound*>& TrackSounds() const { return trackSounds_; }
  void DebugInfo(OggSyncGroupInfo* out);

  // Adds `bytes` of 16-bit samples into `mix`, each scaled by a gain going linearly from g0 to
  // g1 across the block, truncated and kept within ±32767.
  static void MixTrack(const int16_t* samples, int32_t bytes, float g0, float g1, int16_t* mix);

 private:
  static void ThreadMain(void* self);
  // Posts a state request for the thread (a play only with at least one track).
  void Request(int32_t request);
  // One pass; false when the thread should leave.
  bool Pass();
  bool OpenTracks();
  void FillTracks();
  void CloseTracks();
  void UpdateQueuedEnd();
  void CloseTrack(SOggChannel& t);
  void Free();
  int16_t* Mix(int32_t which) { return mix_ + size_t(which) * kMixSamples; }
  void QueueMix(int32_t which);

  const bool looping_;
  int32_t index_ = -1;
  bool initialised_ = false;
  std::vector<SOggChannel*> tracks_;        // owned, maxTracks_ of them
  std::vector<AudioSound*> trackSounds_;    // main thread only
  int32_t maxTracks_ = 0;
  ALuint source_ = 0;
  ALuint buffers_[2] = {0, 0};
  int16_t* mix_ = nullptr;  // two blocks; block i plays from AL buffer i
  int32_t currentMix_ = 0;  // streaming side
  bool restartMark_ = false;  // streaming side: the playing period's first restart was seen
  // Shared.
  int32_t trackCount_ = 0;
  bool failed_ = false;
  int64_t queuedEnd_ = 0;      // frames: the furthest track's position, within the longest
  int64_t blocksQueued_ = 0;   // blocks queued since the start
  int32_t restarts_ = 0;
  int32_t rate_ = 0;
  ALenum format_ = 0;
  int32_t playState_ = 0;
  int32_t stateRequest_ = 0;  // 0 none, 1 stop, 2 play, 3 pause, 4 resume
  void* thread_ = nullptr;
  OggPassClock pace_;  // the thread's passes and its stop request
};
