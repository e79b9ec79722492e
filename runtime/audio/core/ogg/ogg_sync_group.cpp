/*
 * Plays several Ogg tracks in step through one AL source by mixing them in software. The main
 * thread adds tracks, posts a play-state request and copies gains under the lock; the group's
 * thread collects these in Pass. A start opens each track and mixes its first block, and each
 * later pass decodes one more block per playing track into a shared mix and queues it. Two mix
 * blocks alternate, one per AL buffer, so one can sound while the other is refilled. Shutdown has
 * to wait for the thread before anything is freed, because the thread uses the source, tracks and
 * mix without holding the lock throughout.
 */
#include "runtime/audio/core/ogg/ogg_sync_group.h"

#include <algorithm>
#include <cstring>

#include "runtime/audio/core/al_reads.h"
#include "runtime/audio/core/audio_sound.h"
#include "runtime/audio/mixer/audio_memory.h"
#include "runtime/core/console.h"

namespace {

// The listeners a group is heard by: the default one (the main thread's listener mask is not the
// thread's to read).
constexpr ALuint kListeners = 1;

// After alSourceStop the whole queue counts as processed, so this then empties it. On a running
// source it takes off just the buffers already played.
void UnqueueProcessed(ALuint source) {
  for (ALint n = Audio_SourceInt(source, AL_BUFFERS_PROCESSED); n > 0; --n) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source, 1, &b);
  }
}

}  // namespace

// ---- a track's block --------------------------------------------------------------------------

// Defined with the sync group, whose mix it feeds.
int32_t SOggChannel::FillSyncBlock(OggStreamOwner& owner, bool loop, int16_t* mix, float gain) {
  // Answers the bytes decoded, at most one block. Zero, at the end of the stream or after a read
  // error, tells the caller to close the track. A shorter block leaves the rest of the mix as it
  // was, so the track falls silent there.
  auto* half = reinterpret_cast<char*>(pcm);
  int32_t filled = 0;
  bool atEndBefore = false;  // the last read met the end: a second end in a row stops the block
  while (filled < kOggBlockBytes) {
    int bitstream = 0;
    const long n = ov_read(&file, half + filled, kOggBlockBytes - filled, 0, 2, 1, &bitstream);
    if (n < 0) {
      owner.AppendError("ov_read returned %d -> %s\n", int(n), Ogg_ErrorString(int32_t(n)));
      return 0;
    }
    // ov_read may return far less than was asked for, so reads are gathered until the block is
    // full. The layout is checked after each one because a chained stream can change its channels
    // or rate midway.
    if (n > 0) {
      if (!SameLayout()) {
        owner.AppendError("ov_read returned %d -> %s\n", -137, Ogg_ErrorString(-137));
        return 0;
      }
      filled += int32_t(n);
      atEndBefore = false;
      continue;
    }
    // Ending twice without a byte in between means the loop yields nothing, and going on would
    // spin forever. A length of zero or INT64_MAX gives no usable wrap point, so such a track is
    // not looped.
    if (!loop || trackLength <= 0 || trackLength == INT64_MAX || atEndBefore) break;
    atEndBefore = true;
    // At the end the decoder stands at the length, so a track of 1000 frames seeks to 1000 % 1000
    // = 0 and the block continues from the start without a gap.
    const int seek = ov_pcm_seek(&file, ov_pcm_tell(&file) % trackLength);
    if (seek != 0) {
      owner.AppendError("ov_pcm_seek returned %d -> %s\n", seek, Ogg_ErrorString(seek));
      // What was decoded before the failed seek is still mixed below.
      break;
    }
  }
  if (filled == 0) return 0;
  COggSyncGroup::MixTrack(reinterpret_cast<const int16_t*>(half), filled, trackGain, gain, mix);
  // The next block's ramp begins at the gain this one was heading for, so a volume change makes no
  // step between blocks.
  trackGain = gain;
  OggLock hold(owner.lock);
  // Bytes become frames at two bytes per sample: 4096 stereo bytes move the position by 1024.
  trackPosition += filled / (channels * 2);
  if (loop && trackLength > 0) trackPosition %= trackLength;
  return filled;
}

// Adds the samples to the mix while the gain moves in a straight line from g0 towards g1. With g0
// = 0, g1 = 1 and four samples the gains are 0, 0.25, 0.5 and 0.75; g1 itself is left to the next
// block.
void COggSyncGroup::MixTrack(const int16_t* samples, int32_t bytes, float g0, float g1, int16_t* mix) {
  const int32_t n = bytes / 2;
  for (int32_t i = 0; i < n; ++i) {
    const float g = float(double(g0) + (double(g1) - double(g0)) * double(i) / double(n));
    // The sum is clamped after each track, so track order matters once it overflows: 30000 + 10000
    // becomes 32767, and adding -10000 then gives 22767, not 30000.
    const float v = g * float(samples[i]) + float(mix[i]);
    mix[i] = v >= 32767.0f ? int16_t(32767) : v <= -32767.0f ? int16_t(-32767) : int16_t(v);
  }
}

// ---- life ---------------------------------------------------------------------------------------

COggSyncGroup::~COggSyncGroup() { Shutdown(); }

bool COggSyncGroup::Init(int32_t index, int32_t maxTracks) {
  index_ = index;
  maxTracks_ = maxTracks > 0 ? maxTracks : 0;
  for (int32_t i = 0; i < maxTracks_; ++i) {
    auto* t = new SOggChannel();
    if (!t) break;
    if (!t->Init(0, -1)) {  // a track short of its decoding blocks: the group is not made
      delete t;
      break;
    }
    tracks_.push_back(t);
  }
  trackSounds_.assign(size_t(maxTracks_), nullptr);
  // One allocation holds both mix blocks. It is made only when every track was created, so a
  // single failed track makes Init answer false.
  mix_ = int32_t(tracks_.size()) == maxTracks_ ? static_cast<int16_t*>(AudioAlloc(2 * kOggBlockBytes)) : nullptr;
  if (!mix_) {
    Free();
    return false;
  }
  alGenSources(1, &source_);
  // The source stays silent until Pass has queued the first two blocks and raises the gain.
  alSourcef(source_, AL_GAIN, 0.0f);
  alSourcei(source_, AL_DISTANCE_MODEL, 0);
  alSourcei(source_, AL_NO_PANNING, 1);
  alGenBuffers(2, buffers_);
  currentMix_ = 0;
  pace_.Reset();
  if (!Ogg_CreateThread(&thread_, &COggSyncGroup::ThreadMain, this)) {
    thread_ = nullptr;
    StdoutConsole().Output("Error: Ogg sync thread was not created\n");
    Free();
    return true;  // a group that plays nothing
  }
  initialised_ = true;
  return true;
}

void COggSyncGroup::Free() {
  // The source goes first: AL refuses to delete a buffer that is still queued on one.
  if (source_) alDeleteSources(1, &source_);
  if (buffers_[0] || buffers_[1]) alDeleteBuffers(2, buffers_);
  source_ = 0;
  buffers_[0] = buffers_[1] = 0;
  for (SOggChannel* t : tracks_) delete t;
  tracks_.clear();
  // Gives back the hold AddTrack took. A sound added as two tracks was counted twice and is
  // released twice.
  for (AudioSound* s : trackSounds_)
    if (s) --s->dataUsers;
  trackSounds_.clear();
  AudioFree(mix_);
  mix_ = nullptr;
  initialised_ = false;
}

void COggSyncGroup::Shutdown() {
  // A group whose Init failed, or that got no thread, has already been freed.
  if (!initialised_) return;
  pace_.RequestStop();
  // The thread's last pass stops the source and closes the tracks, so Free finds nothing in use.
  plat::Thread_Wait(thread_);
  thread_ = nullptr;
  {
    OggLock hold(lock);
    if (errorFlag_) StdoutConsole().Output("%s", errorText_);
    errorFlag_ = false;
  }
  Free();
}

void COggSyncGroup::ThreadMain(void* self) {
  auto* g = static_cast<COggSyncGroup*>(self);
  g->pace_.Run([g] { return g->Pass(); });
}

// ---- main thread --------------------------------------------------------------------------------

int32_t COggSyncGroup::AddTrack(AudioSound* sound, int32_t rate, int32_t channels) {
  OggLock hold(lock);
  if (!initialised_) return -1;  // its thread never ran: the group plays nothing
  if (trackCount_ >= maxTracks_) {
    StdoutConsole().Output("Warning: Audio sync groups cannot contain more than %d tracks.\n", maxTracks_);
    return -1;
  }
  const int32_t k = trackCount_++;
  // The first track's values stand in until OpenTracks replaces them with those of the opened
  // stream.
  if (rate_ == 0) rate_ = rate;
  if (format_ == 0) format_ = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  SOggChannel& t = *tracks_[size_t(k)];
  t.playing = 1;
  t.command = kOggCommandStart;
  t.pendingPosition = 0;
  // The stream is left as pending because the thread owns the decoding side; TakePending picks it
  // up at the next pass.
  t.pendingStream = OggStreamSource::Of(sound);
  t.sound = sound;
  t.soundGain = sound->gain.Get();
  trackSounds_[size_t(k)] = sound;
  ++sound->dataUsers;  // its bytes stay while the group may read them
  return k;
}

void COggSyncGroup::Request(int32_t request) {
  OggLock hold(lock);
  // There is one slot, so a newer request replaces one not yet taken: Pause then Resume within one
  // pass leaves just 4, which does nothing unless the source is paused. Play without tracks is
  // dropped.
  if (request != 2 || trackCount_ > 0) stateRequest_ = request;
}
void COggSyncGroup::Play() { Request(2); }
void COggSyncGroup::Stop() { Request(1); }
void COggSyncGroup::Pause() { Request(3); }
void COggSyncGroup::Resume() { Request(4); }

void COggSyncGroup::PublishGains() {
  OggLock hold(lock);
  // The thread reads these copies rather than the sounds' own gains; a change is ramped in over
  // the next block mixed.
  for (int32_t k = 0; k < trackCount_; ++k) tracks_[size_t(k)]->soundGain = trackSounds_[size_t(k)]->gain.Get();
}

bool COggSyncGroup::FlushErrors() {
  PrintErrors(index_);
  OggLock hold(lock);
  return failed_;
}

// 0 is stopped, 1 playing and 2 paused. The thread sets it, so it trails a request until the pass
// that serves it.
int32_t COggSyncGroup::GetPlayState() {
  OggLock hold(lock);
  return playState_;
}

// Track lengths are in frames and are known once OpenTracks has run. TrackPosition calls this with
// the lock held, which works because the lock is recursive.
int64_t COggSyncGroup::GetLongestTrack() {
  OggLock hold(lock);
  int64_t longest = 0;
  for (int32_t k = 0; k < trackCount_; ++k) longest = std::max(longest, tracks_[size_t(k)]->trackLength);
  return longest;
}

int32_t COggSyncGroup::SampleRate() {
  OggLock hold(lock);
  return rate_;
}

int32_t COggSyncGroup::FormatChannels() {
  OggLock hold(lock);
  return format_ == AL_FORMAT_MONO16 ? 1 : format_ == AL_FORMAT_STEREO16 ? 2 : 0;
}

int32_t COggSyncGroup::TrackCount() {
  OggLock hold(lock);
  return trackCount_;
}

bool COggSyncGroup::UsesSound(const AudioSound* sound) const {
  // Needs no lock, since the thread never touches trackSounds_.
  for (const AudioSound* s : trackSounds_)
    if (s == sound) return true;
  return false;
}

double COggSyncGroup::TrackPosition() {
  // The count of blocks queued and the source's queue read together: the thread queues a block
  // and counts it under the lock (QueueMix), where a read between the two placed the position a
  // whole block back.
  OggLock hold(lock);
  const int32_t rate = rate_, channels = TdAL_FormatChannels(format_);
  if (rate <= 0 || channels <= 0 || !source_) return -1.0;
  // Every block holds the same number of frames (the last one padded with silence), so the
  // block being played starts that many frames before the end of what was queued.
  const ALint offset = Audio_SourceInt(source_, AL_SAMPLE_OFFSET);
  const ALint waiting = Audio_SourceInt(source_, AL_BUFFERS_QUEUED) - Audio_SourceInt(source_, AL_BUFFERS_PROCESSED);
  // With 5 blocks of 1000 frames queued so far, 2 of them not yet finished and an offset of 300,
  // the position is 3 × 1000 + 300 = 3300.
  int64_t position = (blocksQueued_ - (waiting > 0 ? waiting : 0)) * (kMixSamples / channels) + offset;
  const int64_t longest = GetLongestTrack();
  // Silence padding can carry the count past the end: 3300 against a longest track of 3200 gives
  // 100 when looping and 3200 otherwise.
  if (longest > 0 && position >= longest) position = looping_ ? position % longest : longest;
  return double(position) / double(rate);
}

void COggSyncGroup::DebugInfo(OggSyncGroupInfo* out) {
  out->tracks.clear();
  const ALint state = source_ ? Audio_SourceInt(source_, AL_SOURCE_STATE) : AL_INITIAL;
  out->sourceState = state == AL_PLAYING ? 1 : state == AL_PAUSED ? 2 : state == AL_STOPPED ? 3 : 0;
  out->queuedBuffers = source_ ? Audio_SourceInt(source_, AL_BUFFERS_QUEUED) : 0;
  OggLock hold(lock);
  out->queuedEnd = queuedEnd_;
  out->restarts = restarts_;
  const int32_t channels = trackCount_ > 0 && trackSounds_[0] ? trackSounds_[0]->channels : 0;
  out->playFraction = out->queuedBuffers > 0 && source_
                          ? float(channels * Audio_SourceInt(source_, AL_SAMPLE_OFFSET) * 2) / float(kOggBlockBytes)
                          : 0.0f;
  for (int32_t k = 0; k < trackCount_; ++k) {
    const SOggChannel& t = *tracks_[size_t(k)];
    const AudioSound* s = trackSounds_[size_t(k)];
    OggSyncTrackInfo info{k, s, 1, 44100, 0, t.trackPosition, false};
    if (s) {
      info.channels = s->channels;
      info.sampleRate = s->sampleRate;
      info.silent = s->gain.Get() == 0.0f;
    }
    // The length stays 0 while the source has not started or the track's length is unknown.
    if (out->sourceState != 0 && t.trackLength != INT64_MAX) info.length = t.trackLength;
    out->tracks.push_back(info);
  }
}

// ---- the thread -----------------------------------------------------------------------------------

void COggSyncGroup::CloseTrack(SOggChannel& t) {
  t.Close();
  t.state = 0;
  t.blocks = 0;
  OggLock hold(lock);
  t.playing = 0;
}

void COggSyncGroup::CloseTracks() {
  for (SOggChannel* t : tracks_)
    if (t->fileOpen) CloseTrack(*t);
}

void COggSyncGroup::UpdateQueuedEnd() {
  OggLock hold(lock);
  int64_t longest = 0, furthest = 0;
  for (int32_t k = 0; k < trackCount_; ++k) {
    longest = std::max(longest, tracks_[size_t(k)]->trackLength);
    furthest = std::max(furthest, tracks_[size_t(k)]->trackPosition);
  }
  // Tracks of 500 and 900 frames that have reached 400 and 700 give 700.
  queuedEnd_ = std::min(longest, furthest);
}

bool COggSyncGroup::OpenTracks() {
  int32_t count = 0;
  {
    OggLock hold(lock);
    count = trackCount_;
  }
  for (int32_t k = 0; k < count; ++k) {
    SOggChannel& t = *tracks_[size_t(k)];
    {
      OggLock hold(lock);
      // Starting the ramp at the current gain keeps the first block from fading in from an old
      // value.
      t.trackGain = t.soundGain;
    }
    if (!t.Open(nullptr)) {
      AppendError("failed to open stream file!\n");
      return false;
    }
    t.state = 3 + (looping_ ? 1 : 0);
    t.blocks = 0;
    const ogg_int64_t frames = ov_pcm_total(&t.file, -1);
    float gain = 1.0f;
    {
      OggLock hold(lock);
      // CloseTrack cleared this if the track ran before, and FillTracks would skip it.
      t.playing = 1;
      // A failed length query becomes 0, which also keeps FillSyncBlock from looping the track.
      t.trackLength = frames > 0 ? frames : 0;
      gain = t.soundGain;
    }
    // A track that yields nothing is closed alone; the others still start.
    if (t.FillSyncBlock(*this, looping_, Mix(currentMix_), gain) <= 0) CloseTrack(t);
  }
  if (count == 0) return true;
  {
    OggLock hold(lock);
    const SOggChannel& first = *tracks_[0];
    // MixTrack adds raw samples without converting them, so the tracks need to share this layout
    // and rate.
    format_ = first.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    rate_ = first.rate;
  }
  UpdateQueuedEnd();
  return true;
}

// Adds to the block chosen by currentMix_, which the caller must have cleared.
void COggSyncGroup::FillTracks() {
  int32_t count = 0;
  {
    OggLock hold(lock);
    count = trackCount_;
  }
  for (int32_t k = 0; k < count; ++k) {
    SOggChannel& t = *tracks_[size_t(k)];
    float gain = 1.0f;
    {
      OggLock hold(lock);
      if (!t.playing) continue;
      gain = t.soundGain;
    }
    // A track added while the group plays waits for the next start.
    if (!t.fileOpen) continue;
    ++t.blocks;
    // When a loop ends exactly with a block, the position has wrapped to 0 while the decoder still
    // stands at the end; the seek brings them together.
    if (ov_pcm_tell(&t.file) != t.trackPosition && t.trackPosition <= t.trackLength)
      ov_pcm_seek(&t.file, t.trackPosition);
    if (t.FillSyncBlock(*this, looping_, Mix(currentMix_), gain) <= 0) {
      t.state = 5;
      CloseTrack(t);
    }
  }
  UpdateQueuedEnd();
}

void COggSyncGroup::QueueMix(int32_t which) {
  int32_t rate = 0;
  ALenum format = 0;
  {
    OggLock hold(lock);
    rate = rate_;
    format = format_;
  }
  // The full block is passed even when the tracks filled less, as TrackPosition counts on equal
  // blocks. The buffer must be off the queue here, or AL rejects the new data.
  alBufferData(buffers_[which], format, Mix(which), kOggBlockBytes, rate);
  OggLock hold(lock);  // queued and counted at once (TrackPosition)
  alSourceQueueBuffers(source_, 1, &buffers_[which]);
  ++blocksQueued_;
}

bool COggSyncGroup::Pass() {
  bool stop = false, failed = false;
  int32_t request = 0;
  {
    OggLock hold(lock);
    stop = pace_.Stopping();
    failed = failed_;
    request = stateRequest_;
    // A request is served once; one that does not fit the source's state below is dropped.
    stateRequest_ = 0;
    for (int32_t k = 0; k < trackCount_; ++k) {
      SOggChannel& t = *tracks_[size_t(k)];
      t.TakePending();
      t.command = 0;
    }
  }
  // Read before the request is served, so the check at the end of the pass still sees the earlier
  // state.
  const ALint state = Audio_SourceInt(source_, AL_SOURCE_STATE);
  if (stop || failed) {
    alSourceStop(source_);
    UnqueueProcessed(source_);
    CloseTracks();
    return false;
  }
  if (request == 2 && (state == AL_INITIAL || state == AL_STOPPED)) {
    memset(mix_, 0, 2 * kOggBlockBytes);
    {
      OggLock hold(lock);
      for (SOggChannel* t : tracks_) t->trackPosition = 0;
      queuedEnd_ = 0;
      blocksQueued_ = 0;
    }
    currentMix_ = 0;
    if (!OpenTracks()) {
      CloseTracks();
      OggLock hold(lock);
      failed_ = true;
      return true;  // the next pass leaves at once
    }
    // OpenTracks has filled block 0. Filling block 1 before playing leaves the next passes a whole
    // block's time to decode.
    currentMix_ = 1;
    FillTracks();
    QueueMix(0);
    QueueMix(1);
    alSourcef(source_, AL_GAIN, 1.0f);
    alSourcePlayMasked(source_, kListeners);
    currentMix_ = 0;
    OggLock hold(lock);
    playState_ = 1;
  } else if (request == 1) {
    alSourceStop(source_);
    UnqueueProcessed(source_);
    CloseTracks();
    OggLock hold(lock);
    for (SOggChannel* t : tracks_) t->trackPosition = 0;
    queuedEnd_ = 0;
    blocksQueued_ = 0;
    playState_ = 0;
  } else if (request == 3 && state == AL_PLAYING) {
    // The queue and the open streams are kept, so Resume goes on from the same sample.
    alSourcePause(source_);
    OggLock hold(lock);
    playState_ = 2;
  } else if (request == 4 && state == AL_PAUSED) {
    alSourcePlayMasked(source_, kListeners);
    OggLock hold(lock);
    playState_ = 1;
  }
  if (GetPlayState() != 1) {
    restartMark_ = false;
    return true;
  }
  bool active = false;
  for (const SOggChannel* t : tracks_) active = active || t->IsActive();
  // Every track has ended, but blocks already queued may still be sounding; the group counts as
  // stopped only once the queue is empty.
  if (!active) {
    UnqueueProcessed(source_);
    if (Audio_SourceInt(source_, AL_BUFFERS_QUEUED) == 0) {
      OggLock hold(lock);
      playState_ = 0;
    }
    return true;
  }
  for (ALint n = Audio_SourceInt(source_, AL_BUFFERS_PROCESSED); n > 0; --n) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source_, 1, &b);
    // Each AL buffer plays from its own mix block, so a block is never written while queued.
    currentMix_ = b == buffers_[1] ? 1 : 0;
    // The old samples must go first, because the tracks are added onto whatever the block holds.
    memset(Mix(currentMix_), 0, kOggBlockBytes);
    FillTracks();
    QueueMix(currentMix_);
  }
  if (state != AL_PLAYING) {
    // The source ran dry (or has just started): play it again.
    alSourcePlayMasked(source_, kListeners);
    // The mark is cleared while the group is not playing, so the first play after a start or
    // resume is not counted, just later ones where the source ran out of blocks.
    if (restartMark_) {
      OggLock hold(lock);
      ++restarts_;
    }
    restartMark_ = true;
  }
  return true;
}
