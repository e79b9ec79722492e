/*
 * Plays Ogg sounds on voices through channel groups, and on tracks through sync groups. A voice's
 * source index n belongs to channel n / groupCount_ of group n % groupCount_, and GetChannelGroup
 * makes that group on first use. The voice controls resolve the voice this way and act on its
 * channel or source, pause and resume under the group's lock. Update reports ended voices, deletes
 * streams waiting for destruction and drops failed sync groups. Init has to come first, as it sets
 * the counts and the group table.
 */
#include "runtime/audio/core/ogg/ogg_audio.h"

#include "runtime/audio/core/al_reads.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/core/ogg/ogg_channel_group.h"
#include "runtime/audio/core/ogg/ogg_sync_group.h"
#include "runtime/core/console.h"

namespace {

COggAudio g_oggAudio;

// Runs the group's operation on the voice's channel, starting its group when it does not run.
template <class... A>
void OnChannel(COggAudio& ogg, const AudioVoice* voice, void (COggChannelGroup::*op)(int32_t, A...), A... args) {
  int32_t channel = 0;
  // A voice whose source index has no channel yields no group, and the operation is dropped
  // without a message.
  if (COggChannelGroup* g = ogg.GetChannelGroup(voice->sourceIndex, &channel)) (g->*op)(channel, args...);
}

}  // namespace

COggAudio& COggAudio_Get() { return g_oggAudio; }

void COggAudio::Init(int32_t groups, int32_t sources) {
  // At least one group, because the count is used as a divisor throughout.
  groupCount_ = groups > 0 ? groups : 1;
  // Rounded down so that each group gets the same number of channels: 30 sources in 4 groups give
  // 28 channels, 7 per group, and sources 28 and 29 have none.
  channelCount_ = sources > 0 ? sources - sources % groupCount_ : 0;
  channelGroups_.assign(size_t(groupCount_), nullptr);
}

void COggAudio::Shutdown() {
  for (COggChannelGroup*& g : channelGroups_) {
    delete g;  // its thread ends first
    g = nullptr;
  }
  for (COggSyncGroup* g : syncGroups_) delete g;
  syncGroups_.clear();
  debugSyncGroup = -1;
}

COggChannelGroup* COggAudio::GetChannelGroup(int32_t sourceIndex, int32_t* channel) {
  // Written before the range check, so callers have to test the returned group, not the channel.
  // With 4 groups, source 9 is channel 2 of group 1.
  if (channel) *channel = sourceIndex / groupCount_;
  if (sourceIndex < 0 || sourceIndex >= channelCount_) return nullptr;
  COggChannelGroup*& g = channelGroups_[size_t(sourceIndex % groupCount_)];
  if (!g) {
    auto* made = new COggChannelGroup();
    // The table gets the group only once Init has succeeded; after a failure the slot stays null
    // and the next call tries again.
    if (!made || !made->Init(sourceIndex % groupCount_, groupCount_, channelCount_ / groupCount_)) {
      delete made;
      return nullptr;
    }
    g = made;
  }
  return g;
}

// Answers -1 on failure and otherwise the channel within its group. With a syncId other than -1 it
// answers what AddTrack gives, or 0 when there is no such sync group, and the voice is not used.
int32_t COggAudio::PlaySound(AudioSound* sound, AudioVoice* voice, int32_t syncId) {
  if (!sound) return -1;
  if (sound->streamed && sound->filePath.empty()) {
    StdoutConsole().Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                           sound->name.c_str());
    return -1;
  }
  if (syncId != -1) {
    COggSyncGroup* group = SyncGroup(syncId);
    if (!group) return 0;
    // AddTrack is handed the rate and channel count, so a sound whose rate is not known yet has
    // its stream info read first.
    if (sound->sampleRate <= 0) LoadStreamInfo(sound);
    return group->AddTrack(sound, sound->sampleRate, sound->channels);
  }
  if (!voice) return -1;
  int32_t channel = 0;
  COggChannelGroup* group = GetChannelGroup(voice->sourceIndex, &channel);
  if (!group) return -1;
  group->PlayChannel(channel, sound, voice);
  return channel;
}

void COggAudio::LoadStreamInfo(AudioSound* sound) {
  if (!sound) return;
  if (sound->streamed && sound->filePath.empty()) {
    StdoutConsole().Output("Warning: No path found for asset '%s'\n", sound->name.c_str());
    return;
  }
  Ogg_ReadStreamInfo(sound);
}

// ---- voice controls -----------------------------------------------------------------------------

// The source's state is read, and acted on, under the group's lock: the streaming side starts a
// source only under it (SOggChannel::PlaySource), so a start cannot come between the read and
// the pause or resume it decides, and miss it.
void COggAudio::PauseVoice(const AudioVoice* voice) {
  int32_t channel = 0;
  COggChannelGroup* g = GetChannelGroup(voice->sourceIndex, &channel);
  if (!g) return;
  const ALuint source = Audio_GetVoiceSource(voice);
  OggLock hold(g->lock);
  const ALint state = Audio_SourceInt(source, AL_SOURCE_STATE);
  // A source that has not started or has run dry cannot be paused through the library, so the
  // channel is marked to start paused instead. One already paused needs nothing.
  if (state == AL_PLAYING)
    alSourcePause(source);
  else if (state != AL_PAUSED)
    g->SetChannelPause(channel, true);
}

bool COggAudio::VoicePaused(const AudioVoice* voice) {
  int32_t channel = 0;
  COggChannelGroup* g = GetChannelGroup(voice->sourceIndex, &channel);
  if (!g) return false;
  OggLock hold(g->lock);
  const ALint state = Audio_SourceInt(Audio_GetVoiceSource(voice), AL_SOURCE_STATE);
  // The second case is a source that is not running but was marked by PauseVoice, so a voice
  // paused before its start counts as paused too.
  return state == AL_PAUSED || (state != AL_PLAYING && g->ChannelStartsPaused(channel));
}

void COggAudio::ResumeVoice(const AudioVoice* voice) {
  int32_t channel = 0;
  COggChannelGroup* g = GetChannelGroup(voice->sourceIndex, &channel);
  if (!g) return;
  const ALuint source = Audio_GetVoiceSource(voice);
  OggLock hold(g->lock);
  const ALint state = Audio_SourceInt(source, AL_SOURCE_STATE);
  if (state == AL_PAUSED) {
    g->SetChannelPause(channel, false);  // a later restart after running dry plays on
    alSetListenerMask(voice->listenerMask);
    alSourcePlay(source);
  } else if (state != AL_PLAYING) {
    // Only the mark is cleared; starting the source is left to the streaming side, which has the
    // buffers to queue.
    g->SetChannelPause(channel, false);
  }
}

void COggAudio::StopVoice(const AudioVoice* v) { OnChannel(*this, v, &COggChannelGroup::StopChannel); }
void COggAudio::SeekVoice(const AudioVoice* v, double s) { OnChannel(*this, v, &COggChannelGroup::SeekChannel, s); }
void COggAudio::SetVoiceLoopStart(const AudioVoice* v, double s) {
  OnChannel(*this, v, &COggChannelGroup::SetChannelLoopStart, s);
}
void COggAudio::SetVoiceLoopEnd(const AudioVoice* v, double s) {
  OnChannel(*this, v, &COggChannelGroup::SetChannelLoopEnd, s);
}
void COggAudio::SetVoiceLoop(const AudioVoice* v, bool loop) {
  OnChannel(*this, v, &COggChannelGroup::SetChannelLooping, loop);
}

double COggAudio::VoicePosition(const AudioVoice* voice, int32_t sampleRate) {
  const int32_t index = voice->sourceIndex;
  // sampleRate serves only as a check here; the position comes from the channel.
  if (index < 0 || index >= channelCount_ || sampleRate <= 0) return 0.0;
  // Only a running group has the channel: a position query starts none.
  COggChannelGroup* g = channelGroups_[size_t(index % groupCount_)];
  return g ? g->ChannelPosition(index / groupCount_) : 0.0;
}

// ---- maintenance --------------------------------------------------------------------------------

bool COggAudio::AnyChannelPlays(const AudioSound* sound) const {
  for (COggChannelGroup* g : channelGroups_)
    if (g && g->Plays(sound)) return true;
  for (const COggSyncGroup* g : syncGroups_)
    if (g && g->UsesSound(sound)) return true;
  return false;
}

void COggAudio::Update(const std::vector<AudioVoice*>& voices, std::vector<AudioVoice*>* ended) {
  for (COggChannelGroup* g : channelGroups_) {
    if (!g) continue;
    g->FlushErrors();
    for (int32_t k = 0; k < g->ChannelCount(); ++k) {
      const int32_t slot = g->VoiceSlot(k);
      // Leaving the loop, not just skipping, relies on voice slots rising with k: once one is past
      // the table, so are the rest.
      if (slot >= int32_t(voices.size())) break;
      AudioVoice* v = voices[size_t(slot)];
      // The voice is only appended to the list, not changed, so it is reported again at the next
      // Update unless the caller clears its active or streamed flag.
      if (v->active && v->streamed && !g->ChannelPlaying(k)) ended->push_back(v);
    }
  }
  // Streams being destroyed go once no channel plays them (last slot first).
  std::vector<AudioSound*>& streams = AudioCore().streams;
  // Slots are set to null, not erased, so other streams keep their index. The test before the
  // decrement lets an unsigned i count down without wrapping: size 3 visits 2, 1, 0.
  for (size_t i = streams.size(); i-- > 0;) {
    AudioSound* s = streams[i];
    if (s && s->destroyPending && !AnyChannelPlays(s)) {
      delete s;
      streams[i] = nullptr;
    }
  }
  for (COggSyncGroup*& g : syncGroups_) {
    if (!g) continue;
    g->PublishGains();
    // When FlushErrors answers true the group is removed; its id stops resolving and
    // CreateSyncGroup may hand it out again.
    if (g->FlushErrors()) {
      delete g;
      g = nullptr;
    }
  }
}

void COggAudio::PollGroups() {
  for (COggChannelGroup* g : channelGroups_)
    if (g) g->Poll();
}

// ---- sync groups --------------------------------------------------------------------------------

int32_t COggAudio::CreateSyncGroup(bool loop) {
  // The id is the lowest empty slot: with 0 and 2 in use, the new group gets 1.
  size_t slot = 0;
  while (slot < syncGroups_.size() && syncGroups_[slot]) ++slot;
  // The slot is added before the group exists; if Init fails it stays null and a later call fills
  // it.
  if (slot == syncGroups_.size()) syncGroups_.push_back(nullptr);
  auto* g = new COggSyncGroup(loop);
  if (!g || !g->Init(int32_t(slot), channelCount_ / groupCount_)) {
    delete g;
    return -1;
  }
  syncGroups_[slot] = g;
  return int32_t(slot);
}

void COggAudio::DestroySyncGroup(int32_t id) {
  // Unknown and already destroyed ids are ignored; the emptied slot stays, so other ids do not
  // shift.
  if (!SyncGroup(id)) return;
  delete syncGroups_[size_t(id)];
  syncGroups_[size_t(id)] = nullptr;
}

COggSyncGroup* COggAudio::SyncGroup(int32_t id) const {
  // An id in range can still give null, when its group is gone.
  if (id < 0 || id >= int32_t(syncGroups_.size())) return nullptr;
  return syncGroups_[size_t(id)];
}
