/*
 * Plays raw PCM through one AL source per feed, whose id is its index in g_feeds. AudioIF_Feed
 * copies the samples into a block, wraps them in an AL buffer and queues it, while Reclaim frees
 * the blocks already played, so the block list and the source's queue stay in the same order.
 * Nothing runs between calls: blocks are freed when a feed is fed, asked for its pending frames or
 * closed.
 */
#include "runtime/audio/interface/audio_feed.h"

#include <deque>
#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/audio/mixer/al.h"

namespace {

struct Block {
  ALuint buffer = 0;
  std::vector<int16_t> samples;  // the AL buffer plays them in place
};

struct Feed {
  ALuint source = 0;
  int32_t rate = 0;
  int32_t channels = 0;
  float gain = 1;
  bool paused = false;
  std::deque<Block> blocks;  // oldest first, as queued
};

std::vector<Feed*> g_feeds;

Feed* FeedOf(int32_t id) { return id >= 0 && size_t(id) < g_feeds.size() ? g_feeds[size_t(id)] : nullptr; }

// Frees the blocks the source has finished with.
void Reclaim(Feed* f) {
  ALint processed = 0;
  alGetSourcei(f->source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0 && !f->blocks.empty()) {
    ALuint done = 0;
    alSourceUnqueueBuffers(f->source, 1, &done);
    // The buffer goes before its samples, since it plays them in place and pop_front frees them.
    alDeleteBuffers(1, &f->blocks.front().buffer);
    f->blocks.pop_front();
  }
}

}  // namespace

int32_t AudioIF_OpenFeed(int32_t rate, int32_t channels) {
  if (AudioIF_IsOff() || !alcGetCurrentContext() || rate < 8000 || rate > 48000 || channels < 1 || channels > 2)
    return -1;
  auto* f = new Feed;
  alGenSources(1, &f->source);
  f->rate = rate;
  f->channels = channels;
  alSourcei(f->source, AL_SOURCE_RELATIVE, 1);
  alSourcef(f->source, AL_GAIN, 1);
  for (size_t i = 0; i < g_feeds.size(); ++i) {
    if (!g_feeds[i]) {
      g_feeds[i] = f;
      return int32_t(i);
    }
  }
  g_feeds.push_back(f);
  return int32_t(g_feeds.size()) - 1;
}

bool AudioIF_Feed(int32_t id, const int16_t* samples, int32_t frames) {
  Feed* f = FeedOf(id);
  if (!f || !samples || frames <= 0) return false;
  // Finished blocks still in the queue would be heard again when a stopped source is restarted
  // below.
  Reclaim(f);
  Block b;
  b.samples.assign(samples, samples + size_t(frames) * size_t(f->channels));
  alGenBuffers(1, &b.buffer);
  alBufferData(b.buffer, f->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, b.samples.data(),
               ALsizei(b.samples.size() * sizeof(int16_t)), f->rate);
  alSourceQueueBuffers(f->source, 1, &b.buffer);
  // Moving the vector keeps its storage where it is, so the address given to alBufferData stays
  // valid.
  f->blocks.push_back(std::move(b));
  ALint state = 0;
  alGetSourcei(f->source, AL_SOURCE_STATE, &state);
  if (!f->paused && state != AL_PLAYING) alSourcePlay(f->source);
  return true;
}

int64_t AudioIF_FeedPendingFrames(int32_t id) {
  Feed* f = FeedOf(id);
  if (!f) return 0;
  Reclaim(f);
  int64_t samples = 0;
  for (const Block& b : f->blocks) samples += int64_t(b.samples.size());
  // Two stereo blocks of 2048 samples give 4096 / 2 = 2048 frames; a block counts in full until
  // the source has finished it.
  return samples / f->channels;
}

void AudioIF_SetFeedGain(int32_t id, float gain) {
  if (Feed* f = FeedOf(id)) {
    f->gain = gain;
    alSourcef(f->source, AL_GAIN, gain);
  }
}

float AudioIF_FeedGain(int32_t id) {
  const Feed* f = FeedOf(id);
  return f ? f->gain : 1.0f;
}

void AudioIF_PauseFeed(int32_t id, bool paused) {
  Feed* f = FeedOf(id);
  // Resuming a feed that already plays ends here, as another alSourcePlay would start its queue
  // over.
  if (!f || f->paused == paused) return;
  f->paused = paused;
  if (paused) alSourcePause(f->source);
  else if (!f->blocks.empty()) alSourcePlay(f->source);
}

void AudioIF_CloseFeed(int32_t id) {
  Feed* f = FeedOf(id);
  if (!f) return;
  // A stopped source has processed every block: each is unqueued, then deleted.
  alSourceStop(f->source);
  Reclaim(f);
  alDeleteSources(1, &f->source);
  delete f;
  // The slot is emptied, not erased, so the other feeds keep their ids; AudioIF_OpenFeed hands it
  // out again.
  g_feeds[size_t(id)] = nullptr;
}
