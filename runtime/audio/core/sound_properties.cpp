/*
 * Sorts each stop, pause, setting and query by the range of its id: a voice id goes to the one
 * voice it finds, a lower id to the sound record and, for control and settings, on to the voices
 * of that sound. A setting is stored in the record or voice first and then handed to what plays
 * it, the mixer source or, for streamed voices, COggAudio. Lengths, rates and channel counts are
 * measured when first asked for, but not while the sound's group is loading. Loop points pass
 * through a clamp on the sound and a second one on each voice, because a voice may have points of
 * its own.
 */
#include "runtime/audio/core/sound_properties.h"

#include <cmath>

#include "runtime/audio/core/al_errors.h"
#include "runtime/audio/core/audio_core_state.h"
#include "runtime/audio/core/group_table.h"
#include "runtime/audio/core/ogg/ogg_audio.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/audio/core/voices.h"
#include "runtime/core/console.h"

namespace {

// Calls f(voice) for every voice whose sound id is the id.
template <class F>
void ForVoicesOf(int32_t soundId, F&& f) {
  for (AudioVoice* v : AudioCore().voices)
    if (v->soundId == soundId) f(v);
}

// A voice's settings count only while it plays and has a source.
bool Settable(const AudioVoice* v) {
  // The loop flag and loop points of a voice are read and written in this file only through this
  // test, so a voice in its soft stop (countdown above 0) ignores the setters and its getters
  // answer false or 0.
  return v->active && v->stopCountdown <= 0 && Audio_GetVoiceSource(v) != 0;
}

// A streamed voice paused before its channel started its source is paused too: it starts so.
bool VoicePaused(const AudioVoice* v) {
  const AudioSound* sound = Audio_GetSound(v->soundId);
  if (sound && sound->IsStreamed()) return COggAudio_Get().VoicePaused(v);
  return Audio_VoiceSourceState(v) == AL_PAUSED;
}

// AL_INITIAL, which Audio_VoiceSourceState also gives for a voice without a source, counts as
// neither.
bool PlayingOrPaused(const AudioVoice* v) {
  const ALint s = Audio_VoiceSourceState(v);
  return s == AL_PLAYING || s == AL_PAUSED;
}

// Size, bits, channels and rate of an AL buffer; false on an AL error or a buffer that has no
// length (no channels, no bits or no rate).
bool BufferShape(int32_t buffer, ALint* size, ALint* bits, ALint* channels, ALint* rate) {
  // Clears an error left by an earlier call, so that the test after the four reads speaks of these
  // reads alone.
  alGetError();
  alGetBufferi(ALuint(buffer), AL_SIZE, size);
  alGetBufferi(ALuint(buffer), AL_BITS, bits);
  alGetBufferi(ALuint(buffer), AL_CHANNELS, channels);
  alGetBufferi(ALuint(buffer), AL_FREQUENCY, rate);
  if (alGetError() != AL_NO_ERROR) return false;
  // Audio_SoundLength divides by all three values; 8 bits is the least for which bits / 8 is not
  // 0.
  return *channels > 0 && *bits >= 8 && *rate > 0;
}

float SoundLength(const AudioVoice* v) {
  AudioSound* s = Audio_GetSound(v->soundId);
  return s ? Audio_SoundLength(s) : -1.0f;
}

// A sound's loop points, kept within 0 .. length; a loop end of 0 or less means the end.
void SoundSetLoopStart(AudioSound* s, double seconds) {
  // The sound's own end is the limit if one is set, else its length. With an end of 4, a request
  // for 6 gives 4; with an end of 0 and a length of 10 it gives 6.
  const double upper = s->loopEnd > 0.0 ? s->loopEnd : double(Audio_SoundLength(s));
  double v = seconds > 0.0 ? seconds : 0.0;
  s->loopStart = v < upper ? v : upper;
  if (s->loopStart < 0.0) s->loopStart = 0.0;  // an unknown length (-1) is no upper bound below 0
}

void SoundSetLoopEnd(AudioSound* s, double seconds) {
  // A request of 0 or less drops the lower bound, so that it can store 0, the mark for the sound's
  // end, instead of being lifted to the loop start. With a start of 2 and a length of 10, a
  // request for 1 gives 2, 12 gives 10 and 0 gives 0.
  const double lower = seconds > 0.0 ? s->loopStart : 0.0;
  double v = seconds > lower ? seconds : lower;
  const double len = double(Audio_SoundLength(s));
  s->loopEnd = v < len ? v : len;
  // An unknown length (-1) cuts every request to -1, so the end becomes 0 whatever was asked for.
  if (s->loopEnd < 0.0) s->loopEnd = 0.0;
}

// Clamps as SoundSetLoopStart does, but against the voice's own end, and gives the clamped value
// to the streaming channel or the source.
void VoiceSetLoopStart(AudioVoice* v, double seconds) {
  if (!Settable(v)) return;
  const double upper = v->loopEnd > 0.0 ? v->loopEnd : double(SoundLength(v));
  const double want = seconds > 0.0 ? seconds : 0.0;
  v->loopStart = want < upper ? want : upper;
  if (v->loopStart < 0.0) v->loopStart = 0.0;
  if (v->streamed)
    COggAudio_Get().SetVoiceLoopStart(v, v->loopStart);
  else
    alSourced(Audio_GetVoiceSource(v), AL_LOOP_START, v->loopStart);
}

// The voice's own start is the lower bound here, so an end requested before it is lifted to it and
// the loop never runs backwards; 0 or less still means the sound's end.
void VoiceSetLoopEnd(AudioVoice* v, double seconds) {
  if (!Settable(v)) return;
  const double lower = seconds > 0.0 ? v->loopStart : 0.0;
  const double want = seconds > lower ? seconds : lower;
  const double len = double(SoundLength(v));
  v->loopEnd = want < len ? want : len;
  if (v->loopEnd < 0.0) v->loopEnd = 0.0;
  if (v->streamed)
    COggAudio_Get().SetVoiceLoopEnd(v, v->loopEnd);
  else
    alSourced(Audio_GetVoiceSource(v), AL_LOOP_END, v->loopEnd);
}

}  // namespace

// ---- sound records -----------------------------------------------------------------------------

float Audio_SoundLength(AudioSound* sound) {
  // A length above 0 counts as measured and is not looked up again; 0 or less means not known yet.
  if (sound->length > 0.0f) return sound->length;
  // The loader is filling the sound's data: nothing to measure yet.
  if (Audio_IsGroupLoading(sound->group)) return -1.0f;
  if (sound->IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(sound);
  } else if (sound->alBuffer > 0) {
    ALint size = 0, bits = 0, ch = 0, rate = 0;
    if (!BufferShape(sound->alBuffer, &size, &bits, &ch, &rate)) return -1.0f;
    // Bytes over channels over bytes per sample gives frames, and frames over the rate gives
    // seconds: 176400 bytes of 16-bit stereo at 44100 are 88200, then 44100 frames, then 1 second.
    sound->length = float(size / ch / (bits / 8)) / float(rate);
  }
  return sound->length;
}

int32_t Audio_SoundSampleRate(AudioSound* sound) {
  if (sound->sampleRate > 0) return sound->sampleRate;
  if (Audio_IsGroupLoading(sound->group)) return 0;
  if (sound->IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(sound);
    return sound->sampleRate > 0 ? sound->sampleRate : 0;
  }
  ALint size = 0, bits = 0, ch = 0, rate = 0;
  // The buffer's rate is answered but not stored. Audio_SoundChannels takes a stored rate as the
  // sign that the stored channel count is real, so storing the rate alone would make a stereo
  // buffer answer the initial count of 1.
  if (sound->alBuffer > 0 && BufferShape(sound->alBuffer, &size, &bits, &ch, &rate)) return rate;
  return 0;
}

// The stored channel count counts once the stream has been measured (a new sound says 1).
int32_t Audio_SoundChannels(AudioSound* sound) {
  if (sound->sampleRate > 0 && sound->channels > 0) return sound->channels;
  if (Audio_IsGroupLoading(sound->group)) return 0;
  if (sound->IsStreamed()) {
    COggAudio_Get().LoadStreamInfo(sound);
    return sound->sampleRate > 0 ? sound->channels : 0;
  }
  ALint size = 0, bits = 0, ch = 0, rate = 0;
  if (sound->alBuffer > 0 && BufferShape(sound->alBuffer, &size, &bits, &ch, &rate)) return ch;
  return 0;
}

// ---- control -----------------------------------------------------------------------------------

void Audio_StopSound(int32_t id) {
  // An id that finds no voice hands null on, which Audio_StopVoice ignores; the pause and resume
  // below rely on the same test in their voice functions.
  if (Audio_IsVoiceId(id)) return Audio_StopVoice(Audio_FindVoice(id), false);
  ForVoicesOf(id, [](AudioVoice* v) {
    // A streamed voice stopped hard stays active, with this flag set, until it is released;
    // skipping it keeps a soft stop from starting a countdown on it.
    if (!v->stoppedByRequest) Audio_StopVoice(v, false);
  });
}

void Audio_StopAll(bool hard) {
  for (AudioVoice* v : AudioCore().voices) Audio_StopVoice(v, hard);
}

void Audio_PauseSound(int32_t id) {
  if (Audio_IsVoiceId(id)) return Audio_PauseVoice(Audio_FindVoice(id));
  ForVoicesOf(id, [](AudioVoice* v) { Audio_PauseVoice(v); });
}

void Audio_ResumeSound(int32_t id) {
  if (Audio_IsVoiceId(id)) return Audio_ResumeVoice(Audio_FindVoice(id));
  ForVoicesOf(id, [](AudioVoice* v) { Audio_ResumeVoice(v); });
}

void Audio_PauseAll() {
  for (AudioVoice* v : AudioCore().voices)
    if (v->active) Audio_PauseVoice(v);
}

void Audio_ResumeAll() {
  for (AudioVoice* v : AudioCore().voices)
    if (v->active) Audio_ResumeVoice(v);
}

// ---- settings ----------------------------------------------------------------------------------

void Audio_SetGain(int32_t id, float gain, int32_t milliseconds) {
  if (!(gain > 0.0f)) gain = 0.0f;  // NaN counts as 0
  const int64_t now = Audio_Now();
  if (Audio_IsVoiceId(id)) {
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return;
    v->gain.Set(gain, milliseconds, now);
    if (milliseconds == 0) Audio_PushVoiceGain(v);
    return;
  }
  AudioSound* s = Audio_GetSound(id);
  if (!s) return;
  s->gain.Set(gain, milliseconds, now);
  // The sound's gain is one factor of Audio_VoiceGain, so each voice of the sound has to work out
  // its product again.
  if (milliseconds == 0) ForVoicesOf(id, [](AudioVoice* v) { Audio_PushVoiceGain(v); });
}

void Audio_SetPitch(int32_t id, float pitch) {
  if (!(pitch >= 0.0039f)) pitch = 0.0039f;  // NaN too
  if (pitch > 256.0f) pitch = 256.0f;
  if (Audio_IsVoiceId(id)) {
    AudioVoice* v = Audio_FindVoice(id);
    if (!v) return;
    v->pitch = pitch;
    Audio_PushVoicePitch(v);
    return;
  }
  AudioSound* s = Audio_GetSound(id);
  if (!s) return;
  s->pitch = pitch;
  ForVoicesOf(id, [](AudioVoice* v) { Audio_PushVoicePitch(v); });
}

void Audio_SetListenerMask(int32_t id, uint32_t mask) {
  if (!Audio_IsVoiceId(id)) return;
  AudioVoice* v = Audio_FindVoice(id);
  if (!v) return;
  v->listenerMask = mask;
  alSourceListenerMask(Audio_GetVoiceSource(v), mask);
}

void Audio_SetTrackPosition(int32_t id, float seconds) {
  const float position = seconds > 0.0f ? seconds : 0.0f;
  if (Audio_IsQueueId(id)) {
    StdoutConsole().Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
    return;
  }
  if (id < 0) return;
  if (!Audio_IsVoiceId(id)) {
    AudioSound* s = Audio_GetSound(id);
    // The sound only remembers the position for later voices that bring no offset of their own;
    // voices already playing do not move. With a length of 3, a position of 2.5 is stored, while 3
    // is dropped and the old offset stays. An unknown length (-1) is above no position, so nothing
    // is stored then.
    if (s && Audio_GetLength(id) > position) s->startOffset = position;
    return;
  }
  AudioVoice* v = Audio_FindVoice(id);
  if (!v) return;
  if (v->streamed) return COggAudio_Get().SeekVoice(v, position);
  // Applies to voices that are not streamed: unless the source is playing or paused, the request
  // is dropped without a line.
  if (!PlayingOrPaused(v)) return;
  alSourcef(Audio_GetVoiceSource(v), AL_SEC_OFFSET, position);
  Audio_CheckALError("Set track position failed");
}

void Audio_SetLoop(int32_t id, bool loop) {
  if (!Audio_IsVoiceId(id)) return;
  AudioVoice* v = Audio_FindVoice(id);
  // A voice of a queue does not loop; Audio_SetupVoice stores 0 for it in the same way.
  if (!v || Audio_IsQueueId(v->soundId) || !Settable(v)) return;
  v->loop = loop ? 1 : 0;
  // For a streamed voice the flag goes to the channel, since ConfigureSource keeps AL_LOOPING at 0
  // on its source.
  if (v->streamed)
    COggAudio_Get().SetVoiceLoop(v, loop);
  else
    alSourcei(Audio_GetVoiceSource(v), AL_LOOPING, loop ? 1 : 0);
}

// The end in force limits the start, so to move both points up, set the end first. From 1 and 3, a
// start of 5 is cut to 3; an end of 8 followed by a start of 5 gives 5 and 8, if the sound is that
// long.
void Audio_SetLoopStart(int32_t id, double seconds) {
  if (Audio_IsVoiceId(id)) {
    AudioVoice* v = Audio_FindVoice(id);
    if (v && !Audio_IsQueueId(v->soundId)) VoiceSetLoopStart(v, seconds);
    return;
  }
  AudioSound* s = Audio_GetSound(id);
  if (!s || s->isQueue) return;
  SoundSetLoopStart(s, seconds);
  // The voices get the clamped start rather than the request, and clamp it once more against their
  // own ends.
  const double start = s->loopStart;
  ForVoicesOf(id, [start](AudioVoice* v) { VoiceSetLoopStart(v, start); });
}

// The start in force limits the end, so to move both points down, set the start first. From 5 and
// 8, an end of 3 is lifted to 5; a start of 1 followed by an end of 3 gives 1 and 3.
void Audio_SetLoopEnd(int32_t id, double seconds) {
  if (Audio_IsVoiceId(id)) {
    AudioVoice* v = Audio_FindVoice(id);
    if (v && !Audio_IsQueueId(v->soundId)) VoiceSetLoopEnd(v, seconds);
    return;
  }
  AudioSound* s = Audio_GetSound(id);
  if (!s || s->isQueue) return;
  SoundSetLoopEnd(s, seconds);
  // A voice whose own start lies later than this end gets its start instead: an end of 3 becomes 5
  // on a voice that starts its loop at 5.
  const double end = s->loopEnd;
  ForVoicesOf(id, [end](AudioVoice* v) { VoiceSetLoopEnd(v, end); });
}

// ---- queries -----------------------------------------------------------------------------------

bool Audio_Exists(int32_t id) {
  if (!Audio_IsVoiceId(id)) return Audio_GetSound(id) != nullptr;
  const AudioVoice* v = Audio_FindVoice(id);
  // A voice exists only while it plays or is paused; once its source has stopped the answer is
  // false, even if the record has not been reused yet.
  return v && Audio_IsVoicePlaying(v);
}

bool Audio_IsPlaying(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v && Audio_IsVoicePlaying(v);
  }
  // A paused voice counts as playing, but one in its soft stop does not, although its source may
  // still be running.
  for (const AudioVoice* v : AudioCore().voices)
    if (v->soundId == id && v->stopCountdown == 0 && Audio_IsVoicePlaying(v)) return true;
  return false;
}

bool Audio_IsPaused(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v && VoicePaused(v);
  }
  // One paused voice is enough, even while other voices of the sound play on.
  for (const AudioVoice* v : AudioCore().voices)
    if (v->soundId == id && v->active && VoicePaused(v)) return true;
  return false;
}

float Audio_GetGain(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v ? v->gain.Get() : 0.0f;
  }
  const AudioSound* s = Audio_GetSound(id);
  return s ? s->gain.Get() : 0.0f;
}

float Audio_GetPitch(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v ? v->pitch : 1.0f;
  }
  const AudioSound* s = Audio_GetSound(id);
  return s ? s->pitch : 1.0f;
}

uint32_t Audio_GetListenerMask(int32_t id) {
  if (!Audio_IsVoiceId(id)) return 1;
  const AudioVoice* v = Audio_FindVoice(id);
  return v ? v->listenerMask : 1;
}

int32_t Audio_GetGroup(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    if (!v) return -1;
    id = v->soundId;
  }
  const AudioSound* s = Audio_GetSound(id);
  return s ? s->group : -1;
}

int32_t Audio_GetType(int32_t id) {
  const AudioSound* s = Audio_GetSound(id);
  return s ? (s->streamed ? 1 : 0) : -1;
}

float Audio_GetLength(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    if (!v) return -1.0f;
    id = v->soundId;
  }
  AudioSound* s = Audio_GetSound(id);
  return s ? Audio_SoundLength(s) : -1.0f;
}

// What is answered depends on the id: a voice id gives that voice's live position, a queue id the
// position of the voice it plays on, and another sound id the stored start offset, whatever its
// voices are doing.
float Audio_GetTrackPosition(int32_t id) {
  const AudioVoice* v = nullptr;
  if (Audio_IsVoiceId(id)) {
    v = Audio_FindVoice(id);
  } else if (Audio_IsQueueId(id)) {
    v = Audio_FindVoiceForSound(id);
  } else if (id >= 0) {
    const AudioSound* s = Audio_GetSound(id);
    return s ? s->startOffset : 0.0f;
  }
  if (!v) return 0.0f;
  AudioSound* sound = Audio_GetSound(v->soundId);
  if (!sound) return 0.0f;
  if (!v->streamed) {
    float seconds = 0.0f;
    alGetSourcef(Audio_GetVoiceSource(v), AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  // A streamed voice's position comes from the marks of the buffer its channel's source plays.
  if (v->stoppedByRequest) return 0.0f;
  return float(COggAudio_Get().VoicePosition(v, Audio_SoundSampleRate(sound)));
}

bool Audio_GetLoop(int32_t id) {
  if (!Audio_IsVoiceId(id)) return false;
  const AudioVoice* v = Audio_FindVoice(id);
  return v && Settable(v) && v->loop;
}

double Audio_GetLoopStart(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v && Settable(v) ? v->loopStart : 0.0;
  }
  const AudioSound* s = Audio_GetSound(id);
  return s ? s->loopStart : 0.0;
}

double Audio_GetLoopEnd(int32_t id) {
  if (Audio_IsVoiceId(id)) {
    const AudioVoice* v = Audio_FindVoice(id);
    return v && Settable(v) ? v->loopEnd : 0.0;
  }
  const AudioSound* s = Audio_GetSound(id);
  return s ? s->loopEnd : 0.0;
}
