// Feeds: sources that play 16-bit PCM handed to them block by block by another part of the
// runtime (a video's soundtrack), mixed into the main bus like every sound. The blocks are
// copied; a block the source has played is reclaimed at the next call on its feed.
//
// Main thread only, like the rest of the audio interface.
#pragma once
#include <cstdint>

// A feed of interleaved 16-bit samples at `rate` (8000-48000) with 1 or 2 channels; -1 while
// audio is off or the values are out of range.
int32_t AudioIF_OpenFeed(int32_t rate, int32_t channels);
// Queues `frames` frames (frames x channels samples); false for an unknown feed or no frames. A
// feed that is not paused starts (or goes on) playing.
bool AudioIF_Feed(int32_t feed, const int16_t* samples, int32_t frames);
// The frames queued and not yet played.
int64_t AudioIF_FeedPendingFrames(int32_t feed);
void AudioIF_SetFeedGain(int32_t feed, float gain);
// The gain last set (1 at first), or 1 for an unknown feed.
float AudioIF_FeedGain(int32_t feed);
void AudioIF_PauseFeed(int32_t feed, bool paused);
// Stops the feed, drops what it still holds and frees it.
void AudioIF_CloseFeed(int32_t feed);
