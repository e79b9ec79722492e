// The front of the streaming side: every streamed sound (read from a file while playing) and
// every compressed one (Ogg Vorbis decoded while playing) is played through COggAudio, which
// routes a voice to its streaming channel: channel group = source index mod 4, channel = source
// index / 4 (ogg_channel_group.h; a group and its thread start the first time one of its voices
// needs them). It also answers a sound's length, rate and channels from its stream, and keeps
// the table of sync groups (ogg_sync_group.h), whose id is their slot.
//
// Main thread only; the channel groups and sync groups are reached through their own locks.
#pragma once
#include <cstdint>
#include <vector>

struct AudioSound;
struct AudioVoice;
class COggChannelGroup;
class COggSyncGroup;

class COggAudio {
 public:
  // `groups` channel groups share the sources rounded down to a multiple of `groups`.
  void Init(int32_t groups, int32_t sources);
  // Stops and frees every channel group and sync group.
  void Shutdown();
  // The source's channel group, started when it does not run (null when it cannot start), and
  // the channel within it.
  COggChannelGroup* GetChannelGroup(int32_t sourceIndex, int32_t* channel);
  // Plays a streamed or compressed sound for a voice (sync id -1), answering the channel index,
  // or adds it as a track of a sync group, answering the track index; -1 when it cannot play,
  // with "COggAudio::PlaySound- could not find audio file for sound <name>" for a streamed
  // sound without a file. A sync id naming no sync group answers 0.
  int32_t PlaySound(AudioSound* sound, AudioVoice* voice, int32_t syncId);
  // Fills the sound's length, sample rate and channels from its stream (memory or file).
  void LoadStreamInfo(AudioSound* sound);

  // The voice controls, each on the voice's channel. Pause pauses a playing source, else asks
  // the channel to start paused; resume plays a paused source, else drops that request.
  void PauseVoice(const AudioVoice* voice);
  void ResumeVoice(const AudioVoice* voice);
  // Paused: its source is, or it was paused before its source started and will start paused.
  bool VoicePaused(const AudioVoice* voice);
  void StopVoice(const AudioVoice* voice);
  void SeekVoice(const AudioVoice* voice, double seconds);
  void SetVoiceLoopStart(const AudioVoice* voice, double seconds);
  void SetVoiceLoopEnd(const AudioVoice* voice, double seconds);
  void SetVoiceLoop(const AudioVoice* voice, bool loop);
  // Seconds into the stream that the voice's source is playing; 0 without a running channel.
  double VoicePosition(const AudioVoice* voice, int32_t sampleRate);

  // The per-tick maintenance: every running group's errors (and main-thread pass), the active
  // streamed voices whose channel has stopped (added to `ended`, for the tick to release),
  // destroyed streams nothing plays any more (deleted), and failed sync groups (freed).
  void Update(const std::vector<AudioVoice*>& voices, std::vector<AudioVoice*>* ended);
  // The deferred step's housekeeping: the due pass of every channel group serviced from the
  // main thread (one whose thread could not be made).
  void PollGroups();

  // Sync groups.
  int32_t CreateSyncGroup(bool loop);
  void DestroySyncGroup(int32_t id);
  // The group in that slot, or null.
  COggSyncGroup* SyncGroup(int32_t id) const;
  int32_t SyncGroupSlots() const { return int32_t(syncGroups_.size()); }
  int32_t debugSyncGroup = -1;  // the group the overlay shows, -1 none

  int32_t ChannelGroupCount() const { return groupCount_; }
  int32_t ChannelCount() const { return channelCount_; }

 private:
  // True when a running channel group or a sync group plays the sound.
  bool AnyChannelPlays(const AudioSound* sound) const;

  std::vector<COggChannelGroup*> channelGroups_;  // null: not started
  std::vector<COggSyncGroup*> syncGroups_;         // null: an empty slot
  int32_t groupCount_ = 4;
  int32_t channelCount_ = 0;
};

COggAudio& COggAudio_Get();
