// The playback-end tracker: remembers which voice plays on which source, learns from the mixer
// when a source ran out of data (or from the audio core when it stopped a play), and hands the
// ended plays to the audio core at its next tick.
//
// Invariant: a source id occurs in `signalled` at most as many times as its pending queue
// holds records.
//
// Threads: Add, MarkStopped, Collect, FlushAll, Forget and the ready list run on the main thread;
// SourcesEnded on the mixing thread. `mutex_` guards pending and signalled, and ready while
// records move into it; the ready list is otherwise read and cleared by the main thread alone.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/audio/mixer/al.h"

struct PlaybackEndRecord {
  uint32_t voiceId;
  uint32_t soundId;
  uint8_t wasStopped;
};

class PlaybackEndTracker {
 public:
  // A voice started on the source: one more play to watch.
  void Add(ALuint source, uint32_t voiceId, uint32_t soundId);
  // The core stopped the source's play: the newest unsignalled record is marked stopped and
  // signalled. Nothing when every record is already signalled.
  void MarkStopped(ALuint source);
  // The mixer found these sources out of data (in order).
  void SourcesEnded(const ALuint* sources, int32_t count);
  // Moves one record per signalled entry, in signal order, to the ready list.
  void Collect();
  // Every pending record, marked stopped, to the ready list (sources by ascending id).
  void FlushAll();
  // Forgets the voice's play on the source, as if it had never started (a play a failed
  // debugger run started and its take-back stopped): no ended record of it reaches the core.
  void Forget(ALuint source, uint32_t voiceId);

  // The ended plays waiting for the core (main thread only).
  const std::deque<PlaybackEndRecord>& Ready() const { return ready_; }
  void ClearReady() { ready_.clear(); }
  // Forgets everything (a fresh start).
  void Reset();

 private:
  size_t SignalledCount(ALuint source) const;

  std::mutex mutex_;
  std::map<ALuint, std::deque<PlaybackEndRecord>> pending_;
  std::deque<ALuint> signalled_;
  std::deque<PlaybackEndRecord> ready_;
};

PlaybackEndTracker& PlaybackEndTracker_Get();
