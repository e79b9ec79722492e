/*
 * Main-thread calls post commands and settings into a channel's shared fields under the group's
 * lock, and Update carries them out in its next pass, on the group's thread or, without one, from
 * Poll. A pass copies and clears the commands under the lock, then services the channels one after
 * another outside it, so decoding does not hold up the main thread. Init must succeed before a
 * channel is used, and Shutdown ends the passes before it frees the channels they work on.
 */
#include "runtime/audio/core/ogg/ogg_channel_group.h"


#include "runtime/audio/core/al_reads.h"
#include "runtime/audio/core/audio_sound.h"
#include "runtime/audio/core/audio_voice.h"
#include "runtime/audio/mixer/al_mixer.h"
#include "runtime/core/console.h"

COggChannelGroup::~COggChannelGroup() { Shutdown(); }

// Channel k takes source index + k * stride, so the last one must exist: index 1, stride 4 and 8
// channels need source 29, hence at least 30 sources.
bool COggChannelGroup::Init(int32_t index, int32_t stride, int32_t channels) {
  if (channels <= 0 || index + stride * (channels - 1) >= g_AudioSourceCount) return false;
  index_ = index;
  for (int32_t k = 0; k < channels; ++k) {
    const int32_t slot = index + k * stride;
    auto* c = new SOggChannel();
    if (!c || !c->Init(g_AudioSourceNames[slot], slot)) {
      // Without memory for a channel (or its decoding blocks) the group is not made.
      delete c;
      for (SOggChannel* made : channels_) delete made;
      channels_.clear();
      return false;
    }
    channels_.push_back(c);
  }
  commandCopies_.assign(size_t(channels), 0);
  errorFlag_ = false;
  pace_.Reset();
  if (!Ogg_CreateThread(&thread_, &COggChannelGroup::ThreadMain, this)) {
    thread_ = nullptr;
    StdoutConsole().Output("Error: Ogg thread was not created, swapping to main thread polling\n");
  }
  created_ = true;
  return true;
}

// The last pass stops the channels, so it has to finish before they are deleted: by waiting for
// the thread, or by running it here. A second call finds created_ false and does nothing.
void COggChannelGroup::Shutdown() {
  if (!created_) return;
  pace_.RequestStop();
  if (thread_) {
    plat::Thread_Wait(thread_);
    thread_ = nullptr;
  } else {
    Update();  // the pass that stops every channel
  }
  for (SOggChannel* c : channels_) delete c;
  channels_.clear();
  commandCopies_.clear();
  created_ = false;
}

void COggChannelGroup::ThreadMain(void* self) {
  auto* g = static_cast<COggChannelGroup*>(self);
  g->pace_.Run([g] { return g->Update(); });
}

// ---- commands ---------------------------------------------------------------------------------

void COggChannelGroup::PlayChannel(int32_t channel, AudioSound* sound, const AudioVoice* voice) {
  SOggChannel& c = *channels_[size_t(channel)];
  OggLock hold(lock);
  // The voice's own start offset, else the sound's.
  const float offset = voice->startOffset != -1.0f ? voice->startOffset : sound->startOffset;
  // Assigned rather than added, so a stop or seek still waiting is dropped. A looped play from 2.5
  // seconds posts 0x01 | 0x10 | 0x02 = 0x13.
  c.command = kOggCommandStart;
  if (offset > 0.0f) c.command |= kOggCommandPosition;
  if (voice->loop) c.command |= kOggCommandLoop;
  c.pendingPosition = offset;
  c.listenerMask = voice->listenerMask;
  c.pendingStream = OggStreamSource::Of(sound);
  c.pendingLoopStart = voice->loopStart;
  c.pendingLoopEnd = voice->loopEnd;
  c.sound = sound;
  c.playing = 1;
  // A pause request left over from the channel's previous play must not hold this one.
  c.startPaused = false;
  alBufferName(c.buffers[0], sound->name.c_str());
  alBufferName(c.buffers[1], sound->name.c_str());
}

void COggChannelGroup::SetChannelPause(int32_t channel, bool paused) {
  OggLock hold(lock);
  channels_[size_t(channel)]->startPaused = paused;
}

bool COggChannelGroup::ChannelStartsPaused(int32_t channel) {
  OggLock hold(lock);
  return channels_[size_t(channel)]->startPaused;
}

void COggChannelGroup::StopChannel(int32_t channel) {
  OggLock hold(lock);
  // Replaces a start not yet taken, so that play never begins. The playing flag stays set until
  // the pass has handled the stop.
  channels_[size_t(channel)]->command = kOggCommandStop;
}

void COggChannelGroup::SeekChannel(int32_t channel, double seconds) {
  OggLock hold(lock);
  SOggChannel& c = *channels_[size_t(channel)];
  // A seek taken with a stop does nothing: the stop still wins.
  if (c.command != kOggCommandStop) c.command |= kOggCommandPosition;
  c.pendingPosition = float(seconds);
}

// Each setting also goes to a start still waiting, so a change made just after the play counts.
void COggChannelGroup::SetChannelLoopStart(int32_t channel, double seconds) {
  OggLock hold(lock);
  SOggChannel& c = *channels_[size_t(channel)];
  c.pendingLoopStart = seconds;
  c.SetLoopStart(seconds);
}

void COggChannelGroup::SetChannelLoopEnd(int32_t channel, double seconds) {
  OggLock hold(lock);
  SOggChannel& c = *channels_[size_t(channel)];
  c.pendingLoopEnd = seconds;
  c.SetLoopEnd(seconds);
}

void COggChannelGroup::SetChannelLooping(int32_t channel, bool loop) {
  OggLock hold(lock);
  SOggChannel& c = *channels_[size_t(channel)];
  // Service sets the loop flag of a new play from the command, so a loopRequest would be
  // overwritten there. A play already taken gets its change through loopRequest.
  if (c.command & kOggCommandStart)
    c.command = loop ? uint8_t(c.command | kOggCommandLoop) : uint8_t(c.command & ~kOggCommandLoop);
  else
    c.loopRequest = loop ? 1 : 0;
}

void COggChannelGroup::FlushErrors() {
  PrintErrors(index_);
  Poll();
}

void COggChannelGroup::Poll() {
  if (!created_ || !Polled()) return;
  const int64_t now = TdAL_Now();
  // A pass runs once a full period has gone by: a difference of 15999999 still waits, 16000000
  // runs.
  if (now - lastPoll_ <= kOggPassNs - 1) return;
  lastPoll_ = now;
  Update();
}

// ---- reads ------------------------------------------------------------------------------------

bool COggChannelGroup::ChannelPlaying(int32_t channel) {
  OggLock hold(lock);
  return channels_[size_t(channel)]->playing != 0;
}

bool COggChannelGroup::Plays(const AudioSound* sound) {
  OggLock hold(lock);
  // The sound pointer stays set after a play ends, so the playing flag must be tested too. A play
  // posted but not yet started counts.
  for (const SOggChannel* c : channels_)
    if (c->playing && c->sound == sound) return true;
  return false;
}

double COggChannelGroup::ChannelPosition(int32_t channel) {
  const SOggChannel& c = *channels_[size_t(channel)];
  OggLock hold(lock);
  if (c.marks.empty() || c.infoRate <= 0) return 0.0;
  const ALint offset = Audio_SourceInt(c.source, AL_SAMPLE_OFFSET);
  const size_t processed = size_t(Audio_SourceInt(c.source, AL_BUFFERS_PROCESSED));
  // Marks are oldest first, so the processed count skips the finished buffers' lists; when all are
  // finished, the newest list serves.
  const std::vector<OggBufferMark>& list = processed < c.marks.size() ? c.marks[processed] : c.marks.back();
  OggBufferMark at{0, 0};
  // The last mark at or before the offset wins, which follows loop jumps inside a block. With
  // marks {0, 50000} and {1000, 200}, offset 1500 gives frame 200 + 500 = 700.
  for (const OggBufferMark& m : list)
    if (m.frame <= offset) at = m;
  return double(at.position + offset - at.frame) / double(c.infoRate);
}

// ---- the pass ---------------------------------------------------------------------------------

bool COggChannelGroup::Update() {
  bool stop = false;
  {
    OggLock hold(lock);
    stop = pace_.Stopping();
    for (size_t k = 0; k < channels_.size(); ++k) {
      SOggChannel& c = *channels_[k];
      // Copy and clear share one lock hold, so a command posted during servicing stays for the
      // next pass, and EndPlay sees it and keeps the voice playing.
      commandCopies_[k] = c.command;
      c.TakePending();
      c.command = 0;
    }
  }
  if (stop) {
    OggLock hold(lock);
    for (SOggChannel* c : channels_) {
      if (c->state != 0) c->Stop(this);
      // Cleared directly, not through EndPlay, because no later pass will take a command posted
      // meanwhile.
      c->playing = 0;
    }
    return false;
  }
  for (size_t k = 0; k < channels_.size(); ++k) Service(*channels_[k], commandCopies_[k]);
  return true;
}

void COggChannelGroup::Service(SOggChannel& c, uint8_t command) {
  if (c.state == 1) return;
  if (c.state == 2) return c.Start(*this);
  if (command == 0) {
    if (c.state == 0) return;
  } else {
    // A start also stops whatever the channel was playing, but only a plain stop ends the play: on
    // a start, playing belongs to the new sound.
    if ((command & kOggCommandStart) || command == kOggCommandStop) {
      c.Stop(this);
      if (command == kOggCommandStop) {
        OggLock hold(lock);
        c.EndPlay();
      }
    }
    if (command & kOggCommandStart) {
      c.startMs = (command & kOggCommandPosition) ? c.positionMs : 0;
      c.state = 1;
      c.looping = (command & kOggCommandLoop) != 0;
      if (c.Open(this)) {
        c.Start(*this);
      } else {
        c.state = 0;
        OggLock hold(lock);
        c.EndPlay();
      }
    } else if ((command & kOggCommandPosition) && c.state != 0) {
      Seek(c);
    }
  }
  // The state is read again because a stop, a failed open or a seek to the end may have left the
  // channel idle.
  if (c.state != 0) c.Refill(*this, c.state == 4);
}

void COggChannelGroup::Seek(SOggChannel& c) {
  {
    OggLock hold(lock);
    // A paused stream stays paused at the new place: stopped for the seek, it starts again as one
    // paused before its start does (the resume plays it), and so does one paused meanwhile.
    if (Audio_SourceInt(c.source, AL_SOURCE_STATE) == AL_PAUSED) c.startPaused = true;
    // Stopping first marks the queued buffers as processed, which AL requires before they can be
    // unqueued. The marks go with them, keeping one list per buffer.
    alSourceStop(c.source);
    ALint queued = Audio_SourceInt(c.source, AL_BUFFERS_QUEUED);
    for (ALuint b = 0; queued-- > 0;) alSourceUnqueueBuffers(c.source, 1, &b);
    c.marks.clear();
  }
  c.blocks = 0;
  c.SeekToMs(c.positionMs);
  c.decodePosition = ov_pcm_tell(&c.file);
  const bool loop = c.state == 4;
  // Both halves are refilled from the new place. With 5000 stereo frames left and no loop, the
  // blocks hold 4096 and 904; with 3000 left, only the first is queued.
  if (c.FillBuffer(*this, 0, loop) > 0) {
    const bool second = c.FillBuffer(*this, 1, loop) > 0;
    alSourceQueueBuffers(c.source, second ? 2 : 1, c.buffers);
    alSourcef(c.source, AL_SAMPLE_OFFSET, 0.0f);
    c.PlaySource(*this);
    return;
  }
  // Nothing was decoded, as after a seek to or beyond the stream's end, so the play ends here.
  c.Stop(this);
  OggLock hold(lock);
  c.EndPlay();
}
