/*
 * Plays sounds on a limited pool of voices, each tied by index to a mixer source. A play resolves
 * and checks its request, obtains a voice, fills it and configures its source, then starts the
 * source or the streaming channel, and only after that is the voice marked active. A soft stop
 * mutes the voice and starts a countdown; a hard stop releases it at once, or for a streamed voice
 * leaves the release to the stream maintenance. Released records stay in the pool for reuse. Gain
 * and pitch reach the source as products of the factors of voice, sound and emitter, with the
 * group's gain added to the first.
 */
#include "runtime/audio/core/voices.h"

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/al_reads.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/audio_emitter.h"
#include "runtime/audio/core/group_table.h"
#include "runtime/audio/core/listener.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/queue_buffers.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/mixer/mix_bus.h"
#include "runtime/core/console.h"

namespace {

// So low a priority makes a voice in its soft stop the likeliest one to be taken when
// Audio_AllocateVoice has to steal.
constexpr float kFadingPriority = -1000000000.0f;

bool IsQueueVoice(const AudioVoice* v) { return Audio_IsQueueId(v->soundId); }


float SoundGroupGain(const AudioSound* sound) {
  return sound ? Audio_GetGroupGain(sound->group) : 1.0f;
}

// The source's settings for the voice's kind of play.
void ConfigureSource(AudioVoice* voice, const AudioVoiceRequest& r) {
  const ALuint src = Audio_GetVoiceSource(voice);
  AudioSound* sound = r.sound;
  // The kind is read from the sound, because voice->streamed is not set until Audio_StartVoice and
  // may still describe the record's previous play.
  if (sound->IsStreamed()) {
    alSourcei(src, AL_LOOPING, 0);  // the streaming channel loops
  } else if (!sound->isQueue) {
    // Queues are kept out of this branch: their buffers are already queued on the source, and
    // attaching one here would replace them.
    alSourcei(src, AL_BUFFER, sound->alBuffer);
    alSourcef(src, AL_SEC_OFFSET, Audio_VoiceStartOffset(voice));
    alSourcei(src, AL_LOOPING, r.loop ? 1 : 0);
    alSourced(src, AL_LOOP_START, voice->loopStart);
    alSourced(src, AL_LOOP_END, voice->loopEnd);
  }
  alSourcef(src, AL_GAIN, Audio_VoiceGain(voice));
  alSourcef(src, AL_PITCH, Audio_VoicePitch(voice));
  // The emitter's bus goes first, then the main bus; without a bus manager the source is given
  // null.
  AudioMixBus* bus = voice->emitter ? voice->emitter->GetBus() : nullptr;
  if (!bus)
    if (AudioBusManager* m = AudioBusManager_Get()) bus = m->GetMainBus();
  alSourceBus(src, bus);
  alSetListenerMask(voice->listenerMask);
  switch (r.kind) {
    // A position of zero relative to the listener puts the source on the listener, so the sound
    // has neither distance nor direction.
    case 0:
      alSourcef(src, AL_MAX_DISTANCE, 100000.0f);
      alSourcei(src, AL_SOURCE_RELATIVE, 1);
      alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
      alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
      break;
    // Kind 1 takes its place and falloff from the request and stands still; kind 2 takes them, and
    // a velocity, from the emitter as it is at this moment.
    case 1:
    case 2: {
      const AudioEmitter* e = r.kind == 2 ? r.emitter : nullptr;
      alSourcef(src, AL_MAX_DISTANCE, e ? e->falloffMaximum : r.falloffMaximum);
      alSourcei(src, AL_SOURCE_RELATIVE, 0);
      if (e) {
        alSource3f(src, AL_POSITION, e->x, e->y, e->z);
        alSource3f(src, AL_VELOCITY, e->vx, e->vy, e->vz);
      } else {
        alSource3f(src, AL_POSITION, r.x, r.y, r.z);
        alSource3f(src, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
      }
      alSourcef(src, AL_REFERENCE_DISTANCE, e ? e->falloffReference : r.falloffReference);
      alSourcef(src, AL_ROLLOFF_FACTOR, e ? e->falloffFactor : r.falloffFactor);
      alSourcei(src, AL_DISTANCE_MODEL, Audio_GetALDistanceModel());
      break;
    }
    default: break;
  }
}

}  // namespace

// ---- derived values -------------------------------------------------------------------------

float Audio_VoiceGain(const AudioVoice* voice) {
  // A voice at 0.5 of a sound at 0.8, on an emitter at 1 and in a group at 0.5, gives 0.2. A sound
  // that no longer resolves counts as 1, both for itself and for its group.
  const AudioSound* sound = Audio_GetSound(voice->soundId);
  float g = voice->gain.Get();
  g *= sound ? sound->gain.Get() : 1.0f;
  g *= voice->emitter ? voice->emitter->gain : 1.0f;
  return g * SoundGroupGain(sound);
}

float Audio_VoicePitch(const AudioVoice* voice) {
  const AudioSound* sound = Audio_GetSound(voice->soundId);
  float p = sound ? sound->pitch : 1.0f;
  p *= voice->pitch;
  return p * (voice->emitter ? voice->emitter->pitch : 1.0f);
}

float Audio_VoiceStartOffset(const AudioVoice* voice) {
  // -1 stands for no offset of the voice's own and falls back to the one Audio_SetTrackPosition
  // stored on the sound.
  if (voice->startOffset != -1.0f) return voice->startOffset;
  const AudioSound* sound = Audio_GetSound(voice->soundId);
  return sound ? sound->startOffset : 0.0f;
}

void Audio_PushVoiceGain(AudioVoice* voice) {
  // During a soft stop the source keeps the gain Audio_StopVoice wrote last.
  if (!voice->active || voice->stopCountdown != 0) return;
  if (ALuint src = Audio_GetVoiceSource(voice)) alSourcef(src, AL_GAIN, Audio_VoiceGain(voice));
}

void Audio_PushVoicePitch(AudioVoice* voice) {
  if (!voice->active || voice->stopCountdown != 0) return;
  if (ALuint src = Audio_GetVoiceSource(voice)) alSourcef(src, AL_PITCH, Audio_VoicePitch(voice));
}

ALint Audio_VoiceSourceState(const AudioVoice* voice) {
  const ALuint src = Audio_GetVoiceSource(voice);
  // A voice without a source reads as AL_INITIAL, so callers that look for playing or paused need
  // no test of their own.
  return src ? Audio_SourceInt(src, AL_SOURCE_STATE) : AL_INITIAL;
}

bool Audio_IsVoicePlaying(const AudioVoice* voice) {
  if (!voice->active) return false;
  const AudioSound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return false;
  // The source cannot be asked here: a streamed voice is active before its channel has started the
  // source.
  if (sound->IsStreamed()) return true;
  const ALint state = Audio_VoiceSourceState(voice);
  return state == AL_PLAYING || state == AL_PAUSED;
}

// ---- playing ---------------------------------------------------------------------------------

AudioVoiceRequest AudioVoiceRequest::From(const AudioPlayRequest& p) {
  // Resolves the ids without judging them. A sound or emitter that is not found stays null for
  // Play to report, which is why the numbers are kept beside the pointers.
  AudioVoiceRequest r;
  r.kind = p.kind;
  r.soundId = p.sound;
  r.sound = Audio_GetSound(p.sound);
  r.emitterIndex = p.emitter;
  if (p.kind == 2) r.emitter = Audio_GetEmitter(p.emitter);
  r.priority = float(p.priority);
  r.loop = p.loop;
  r.gain = float(p.gain);
  r.startOffset = float(p.offset);
  r.pitch = float(p.pitch);
  r.listenerMask = p.listenerMask;
  r.x = p.x;
  r.y = p.y;
  r.z = p.z;
  r.falloffReference = p.falloffReference;
  r.falloffMaximum = p.falloffMaximum;
  r.falloffFactor = p.falloffFactor;
  return r;
}

int32_t Audio_PlaySound(const AudioPlayRequest& request) {
  return AudioVoiceRequest::From(request).Play();
}

int32_t AudioVoiceRequest::Play() {
  // These checks come before the allocation, which may stop another voice, so a refused request
  // costs no playing sound its voice.
  if (!sound) {
    StdoutConsole().Output("Error: No sound found for asset index %d\n", soundId);
    return -1;
  }
  if (!Audio_IsGroupLoaded(sound->group)) {
    const char* name = Audio_GetName(soundId);
    StdoutConsole().Output("Error: Audio group for %s (%d) is not loaded\n", name ? name : "<undefined>",
                         sound->group);
    return -1;
  }
  if (kind == 2 && !emitter) {
    StdoutConsole().Output("Error: No emitter found for index %d\n", emitterIndex);
    return -1;
  }
  AudioVoice* voice = Audio_AllocateVoice(soundId, priority);
  if (!voice) return -1;
  Audio_CheckALError("Before playing sound");
  Audio_SetupVoice(voice, *this);
  if (!Audio_StartVoice(sound, voice)) return -1;
  Audio_CheckALError("After playing sound");
  // Queues are left out because they report by finished buffer and not by the end of a play;
  // Audio_StopVoice leaves them out of the tracker too.
  if (!Audio_IsQueueId(soundId))
    PlaybackEndTracker_Get().Add(Audio_GetVoiceSource(voice), voice->voiceId, uint32_t(soundId));
  return int32_t(voice->voiceId);
}

AudioVoice* Audio_AllocateVoice(int32_t soundId, float priority) {
  AudioCoreState& core = AudioCore();
  AudioSound* sound = Audio_GetSound(soundId);
  if (!sound) return nullptr;
  const bool newStreamed = sound->IsStreamed();

  // A queue plays on one voice at a time.
  if (sound->isQueue) {
    // The voice may hold buffers queued before the first play, so an idle one is handed back as it
    // is; releasing it would drop them.
    if (AudioVoice* v = Audio_FindVoiceForSound(soundId)) {
      const AudioSound* its = Audio_GetSound(v->soundId);
      if (!v->active || !its) return v;
      const ALint state = Audio_VoiceSourceState(v);
      if (!its->IsStreamed() && state != AL_PLAYING && state != AL_PAUSED) return v;
      StdoutConsole().Output("Warning: Can only play one instance of each audio queue.\n");
      return nullptr;
    }
  }

  // A free voice, or one whose source has stopped.
  for (AudioVoice* v : core.voices) {
    const ALuint src = Audio_GetVoiceSource(v);
    // Buffers still on its source mean that a queue's voice is in use, even if it is inactive or
    // stopped.
    if (IsQueueVoice(v) && Audio_SourceInt(src, AL_BUFFERS_QUEUED) > 0) continue;
    if (!v->active && v->stopCountdown == 0) return v;
    // The source's state does not settle whether the channel is done, so an active streamed voice
    // is not reclaimed here.
    if (v->streamed) continue;
    const ALint state = Audio_SourceInt(src, AL_SOURCE_STATE);
    if (state == AL_STOPPED || state == AL_INITIAL) {
      Audio_ReleaseVoice(v);
      return v;
    }
  }

  // A new voice while there are fewer voices than sources.
  const int32_t n = int32_t(core.voices.size());
  if (n < core.maxVoices) {
    auto* v = new AudioVoice();
    if (!v) return nullptr;  // no memory for another voice: the sound is not played
    // n is the count before the append, so as long as voices are only added each gets a source
    // index of its own.
    v->sourceIndex = n;
    v->priority = 1.0f;
    v->pitch = 1.0f;
    v->startOffset = -1.0f;
    v->listenerMask = g_AudioDefaultListenerMask;
    v->gain.Init(1.0f);
    core.voices.push_back(v);
    return v;
  }

  // Stealing: the first inactive voice, else the lowest priority below the new one (ties keep
  // the earlier voice); streamed voices give way only to streamed sounds.
  AudioVoice* taken = nullptr;
  // Starting from the new sound's priority with a strict test means that an equal voice is not
  // taken. A new 5 against 5, 3 and 3 takes the first 3; against 5 and 7, all active, it takes
  // none, and the play answers -1.
  float lowest = priority;
  for (AudioVoice* v : core.voices) {
    if (!v->active) {
      taken = v;
      break;
    }
    if (v->streamed && !newStreamed) continue;
    if (v->priority < lowest) {
      lowest = v->priority;
      taken = v;
    }
  }
  if (taken) Audio_StopVoice(taken, true);
  return taken;
}

void Audio_SetupVoice(AudioVoice* voice, const AudioVoiceRequest& r) {
  AudioSound* sound = r.sound;
  voice->stopCountdown = 0;
  // A reused record gets a new id with each play, so an id kept from an earlier play does not
  // match the new one.
  voice->voiceId = AudioCore().nextVoiceId++;
  voice->soundId = r.soundId;
  voice->priority = r.priority;
  voice->loop = sound->isQueue ? 0 : uint8_t(r.loop);
  voice->gain.Set(r.gain, 0, Audio_Now());
  voice->startOffset = r.startOffset;
  voice->pitch = r.pitch;
  voice->listenerMask = r.listenerMask;
  voice->emitter = r.emitter;
  // These are copies: changing the voice's points later leaves the sound's as they are.
  voice->loopStart = sound->loopStart;
  voice->loopEnd = sound->loopEnd;
  if (r.kind == 2 && r.emitter) r.emitter->AddVoice(voice);
  // Comes last because it reads the gain, pitch, offset, loop points, mask and emitter stored on
  // the voice above.
  ConfigureSource(voice, r);
}

bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice) {
  const ALuint src = Audio_GetVoiceSource(voice);
  bool started = false;
  if (sound->isQueue) {
    alSetListenerMask(voice->listenerMask);
    alSourcePlay(src);
    started = true;
  } else if (sound->IsStreamed()) {
    started = COggAudio_Get().PlaySound(sound, voice, -1) != -1;
  } else if (sound->alBuffer > 0) {
    alBufferName(ALuint(sound->alBuffer), sound->name.c_str());
    alSourcePlay(src);
    started = true;
  }
  if (!started) {
    // Undoes the AddVoice of Audio_SetupVoice, so the emitter does not keep a voice that never
    // started.
    if (voice->emitter) voice->emitter->RemoveVoice(voice);
    return false;
  }
  voice->stoppedByRequest = 0;
  voice->streamed = sound->IsStreamed() ? 1 : 0;
  voice->active = 1;
  return true;
}

void Audio_StopVoice(AudioVoice* voice, bool hard) {
  // An inactive voice of a queue goes on, since buffers may wait on it before the first play and a
  // hard stop has to clear them through the release.
  if (!voice || (!voice->active && !IsQueueVoice(voice))) return;
  const ALuint src = Audio_GetVoiceSource(voice);
  if (hard) {
    // A voice already in its soft stop was marked when that began, so it is not marked a second
    // time.
    if (!IsQueueVoice(voice) && voice->stopCountdown <= 0) PlaybackEndTracker_Get().MarkStopped(src);
    voice->stoppedByRequest = 1;
    AudioSound* sound = Audio_GetSound(voice->soundId);
    if (!sound) return;
    if (sound->IsStreamed()) {
      // The channel stops; the stream maintenance releases the voice once it has.
      COggAudio_Get().StopVoice(voice);
      return;
    }
    alSourceStop(src);
    if (const ALenum e = alGetError()) StdoutConsole().Output("Error stopping sound %d error code %d\n", voice->soundId, e);
    Audio_ReleaseVoice(voice);
    return;
  }
  // A repeated soft stop changes nothing, so it cannot start the countdown again.
  if (voice->stopCountdown > 0) return;
  voice->stopCountdown = 1;
  // With the voice's own factor at 0 the whole product is 0, so the write below mutes the source
  // whatever the sound, emitter and group say. The source itself runs on.
  voice->gain.Set(0.0f, 0, Audio_Now());
  voice->priority = kFadingPriority;
  alSourcef(src, AL_GAIN, Audio_VoiceGain(voice));
  if (!IsQueueVoice(voice)) PlaybackEndTracker_Get().MarkStopped(src);
}

// The source has to be stopped or never started by now, because AL refuses to change AL_BUFFER
// while it plays or is paused. The soundId stays on the record, so a released queue voice still
// passes IsQueueVoice.
void Audio_ReleaseVoice(AudioVoice* voice) {
  voice->active = 0;
  voice->stopCountdown = 0;
  voice->stoppedByRequest = 0;
  if (voice->emitter) voice->emitter->RemoveVoice(voice);
  // A queue's finished buffers go with their events, flagged as flushed.
  if (IsQueueVoice(voice)) Audio_DrainQueueBuffers(voice, voice->soundId, true);
  // Detaching empties the source, so it has to follow the drain, which needs the finished buffers
  // still there to report them.
  alSourcei(Audio_GetVoiceSource(voice), AL_BUFFER, 0);
}

void Audio_PauseVoice(AudioVoice* voice) {
  if (!voice || !voice->active) return;
  AudioSound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return;
  if (sound->IsStreamed()) return COggAudio_Get().PauseVoice(voice);
  const ALuint src = Audio_GetVoiceSource(voice);
  if (Audio_SourceInt(src, AL_SOURCE_STATE) != AL_PLAYING) return;
  alSourcePause(src);
  if (const ALenum e = alGetError()) StdoutConsole().Output("Error pausing sound %d error code %d\n", voice->soundId, e);
}

void Audio_ResumeVoice(AudioVoice* voice) {
  if (!voice || !voice->active) return;
  AudioSound* sound = Audio_GetSound(voice->soundId);
  if (!sound) return;
  if (sound->IsStreamed()) return COggAudio_Get().ResumeVoice(voice);
  const ALuint src = Audio_GetVoiceSource(voice);
  // alSourcePlay continues only a paused source; one that is playing would start again from the
  // beginning, and a stopped one would be revived.
  if (Audio_SourceInt(src, AL_SOURCE_STATE) != AL_PAUSED) return;
  alSetListenerMask(voice->listenerMask);
  alSourcePlay(src);
  if (const ALenum e = alGetError()) StdoutConsole().Output("Error resuming sound %d error code %d\n", voice->soundId, e);
}

// ---- ended plays and errors ------------------------------------------------------------------

int32_t Audio_GetEndedPlayCount() { return int32_t(PlaybackEndTracker_Get().Ready().size()); }

void Audio_TakeEndedPlays(std::vector<PlaybackEndRecord>* out) {
  PlaybackEndTracker& t = PlaybackEndTracker_Get();
  // Copies the records before clearing them, so each ended play is handed out once.
  out->assign(t.Ready().begin(), t.Ready().end());
  t.ClearReady();
}

void Audio_FreeVoices() {
  // Queues point back at their voices; clearing that first leaves none of them with a pointer to a
  // deleted voice.
  for (AudioSound* q : AudioCore().queues)
    if (q) q->queueVoice = nullptr;
  for (AudioVoice* v : AudioCore().voices) {
    if (v->emitter) v->emitter->RemoveVoice(v);
    delete v;
  }
  AudioCore().voices.clear();
}
