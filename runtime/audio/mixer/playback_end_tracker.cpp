/*
 * Matches plays started on a source with signals that they ended, and queues the finished ones for
 * the audio core. Add files a record under its source, MarkStopped and SourcesEnded note the
 * source's id, and Collect pairs each note with that source's oldest record. The public methods
 * here take the mutex themselves.
 */
#include "runtime/audio/mixer/playback_end_tracker.h"

#include <algorithm>

// The caller holds mutex_; locking it here again would hang.
size_t PlaybackEndTracker::SignalledCount(ALuint source) const {
  return size_t(std::count(signalled_.begin(), signalled_.end(), source));
}

void PlaybackEndTracker::Add(ALuint source, uint32_t voiceId, uint32_t soundId) {
  std::lock_guard<std::mutex> hold(mutex_);
  pending_[source].push_back({voiceId, soundId, 0});
}

void PlaybackEndTracker::MarkStopped(ALuint source) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = pending_.find(source);
  if (it == pending_.end() || it->second.size() <= SignalledCount(source)) return;
  it->second.back().wasStopped = 1;
  signalled_.push_back(source);
}

void PlaybackEndTracker::SourcesEnded(const ALuint* sources, int32_t count) {
  std::lock_guard<std::mutex> hold(mutex_);
  for (int32_t i = 0; i < count; ++i) {
    auto it = pending_.find(sources[i]);
    // Counted anew for each entry, so an id listed twice with one record left is signalled once.
    if (it != pending_.end() && it->second.size() > SignalledCount(sources[i]))
      signalled_.push_back(sources[i]);
  }
}

void PlaybackEndTracker::Collect() {
  std::lock_guard<std::mutex> hold(mutex_);
  for (ALuint source : signalled_) {
    auto it = pending_.find(source);
    if (it == pending_.end() || it->second.empty()) continue;
    // Oldest first: voices 10 and 11 on one source with two signals arrive as 10, then 11.
    ready_.push_back(it->second.front());
    it->second.pop_front();
    if (it->second.empty()) pending_.erase(it);
  }
  signalled_.clear();
}

void PlaybackEndTracker::FlushAll() {
  std::lock_guard<std::mutex> hold(mutex_);
  for (auto& entry : pending_) {
    for (PlaybackEndRecord r : entry.second) {
      r.wasStopped = 1;
      ready_.push_back(r);
    }
  }
  pending_.clear();
  signalled_.clear();
}

void PlaybackEndTracker::Forget(ALuint source, uint32_t voiceId) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = pending_.find(source);
  if (it == pending_.end()) return;
  std::deque<PlaybackEndRecord>& plays = it->second;
  const auto play =
      std::find_if(plays.begin(), plays.end(), [&](const PlaybackEndRecord& r) { return r.voiceId == voiceId; });
  if (play == plays.end()) return;
  // Losing one record can leave at most one signal too many, and the newest is dropped: one record
  // with one signal gives 1 > 0. A reverse iterator's base() lies one past its element, hence the
  // - 1.
  plays.erase(play);
  // (A signal beyond the records left was the forgotten play's.)
  if (SignalledCount(source) > plays.size())
    signalled_.erase(std::find(signalled_.rbegin(), signalled_.rend(), source).base() - 1);
  if (plays.empty()) pending_.erase(it);
}

void PlaybackEndTracker::Reset() {
  std::lock_guard<std::mutex> hold(mutex_);
  pending_.clear();
  signalled_.clear();
  ready_.clear();
}

PlaybackEndTracker& PlaybackEndTracker_Get() {
  static PlaybackEndTracker tracker;
  return tracker;
}
