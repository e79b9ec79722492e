// The front of the streaming side: every streamed sound (read from a file while playing) and
// every compressed one (Ogg Vorbis decoded while playing) is played through COggAudio, which
// routes a voice to its streaming channel: channel group = source index mod 4, channel =
// source index / 4. It also answers a sound's length, rate and channels from its stream, and
// keeps the table of sync groups.
//
// The channel groups and sync groups themselves (their records, decoding threads and commands)
// are the streaming side's. Until it is built no channel group can start, so every lookup of a
// voice's channel finds none: a streamed voice does not start (PlaySound answers -1), and the
// controls and the per-tick maintenance have no channel to act on. The stream information is
// read here, directly with libvorbisfile.
//
// Main thread only.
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
  // The voice controls, each on the channel of the voice's source.
  void PauseVoice(int32_t sourceIndex);
  void ResumeVoice(int32_t sourceIndex);
  void StopVoice(int32_t sourceIndex);
  void SeekVoice(int32_t sourceIndex, double seconds);
  void SetVoiceLoopStart(int32_t sourceIndex, double seconds);
  void SetVoiceLoopEnd(int32_t sourceIndex, double seconds);
  void SetVoiceLoop(int32_t sourceIndex, bool loop);
  // Releases voices whose channel stopped, deletes destroyed streams no channel plays, and
  // deletes finished sync groups.
  void Update(std::vector<AudioVoice*>& voices);

  int32_t ChannelGroupCount() const { return groupCount_; }
  int32_t ChannelCount() const { return channelCount_; }
  int32_t SyncGroupSlots() const { return int32_t(syncGroups_.size()); }

 private:
  // True when a running channel group plays the sound.
  bool AnyChannelPlays(const AudioSound* sound) const;

  std::vector<COggChannelGroup*> channelGroups_;  // null: not started
  std::vector<COggSyncGroup*> syncGroups_;         // null: an empty slot
  int32_t groupCount_ = 4;
  int32_t channelCount_ = 0;
  int32_t debugSyncGroup_ = -1;
};

COggAudio& COggAudio_Get();
