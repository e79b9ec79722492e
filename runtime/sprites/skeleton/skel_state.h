// The skeletal-animation kit's animation state: animations playing on numbered tracks, each
// track's entry moving through time, mixing from the entry it replaced, and the events its keys
// raise.
//
// Time. Update(delta) moves every entry (and the entries it mixes from) on by delta seconds, its
// time scale applied, and raises the events whose keys lie in the time passed over (a looping
// entry's keys once per pass through the loop). An entry's time changed directly (SetTrackTime)
// raises nothing.
//
// Mixing. Setting an animation on a track whose entry has an animation keeps the old entry as the
// new one's mixing-from when the mix duration between the two animations is above 0; the new
// entry's weight grows from 0 to 1 over that time (mixTime / mixDuration) and the old one is then
// dropped. Apply poses the skeleton: on track 0 every property an entry of the chain keys starts
// from its setup value and each entry adds its weight times (its value - setup), so a property
// only the old animation keys goes back to setup as the new one takes over; later tracks lay their
// entries over what the tracks before them left, each entry's value mixed in by its weight.
// Attachments follow the newest entry that keys them. Before a timeline's first key its property
// is left alone. On track 0, what an entry that has gone (its mix over, replaced without a mix,
// or cleared) keyed goes back to setup at the next Apply.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/skeleton/skel_data.h"

namespace skel {

class Skeleton;
class AnimationState;

// Mix durations between pairs of animations, with a default for pairs not set.
class AnimationStateData {
 public:
  SW_ENGINE_ALLOC
  explicit AnimationStateData(const SkeletonData* data) : data(data) {}
  const SkeletonData* data;
  float defaultMix = 0;
  // False when either name is not an animation of the data.
  bool SetMix(const std::string& from, const std::string& to, float duration);
  void SetMix(const Animation* from, const Animation* to, float duration);
  float GetMix(const Animation* from, const Animation* to) const;
  // Every pair set, in the order they were first set.
  const std::vector<std::pair<std::pair<const Animation*, const Animation*>, float>>& Mixes() const { return mixes_; }

 private:
  std::vector<std::pair<std::pair<const Animation*, const Animation*>, float>> mixes_;
};

class TrackEntry {
 public:
  SW_ENGINE_ALLOC
  const Animation* animation = nullptr;
  int32_t trackIndex = 0;
  bool loop = false;
  float trackTime = 0;
  float timeScale = 1;
  float mixTime = 0, mixDuration = 0;
  TrackEntry* mixingFrom = nullptr;  // owned
  ~TrackEntry() { delete mixingFrom; }
  TrackEntry() = default;
  TrackEntry(const TrackEntry&) = delete;
  TrackEntry& operator=(const TrackEntry&) = delete;

  // The time set directly: events between the old and the new time are not raised.
  void SetTrackTime(float time) {
    trackTime = time;
    eventTime = time;
  }
  // The time within the animation: wrapped into the duration when looping, held at its end when
  // not.
  float AnimationTime() const;
  // The share this entry has of its track's pose: its mix so far (1 without mixing-from).
  float Mix() const;

 private:
  friend class AnimationState;
  float eventTime = 0;  // events are raised up to here
};

// What the listener hears: animation events (kEvent) with the track of the entry whose key
// raised them, while Update runs. The listener must not change the state (it may note the event
// and act once Update has returned).
enum EventType : int32_t { kStart = 0, kInterrupt = 1, kEnd = 2, kComplete = 3, kDispose = 4, kEvent = 5 };
typedef void (*AnimationStateListener)(AnimationState* state, int32_t type, int32_t track, const Event* event);

class AnimationState {
 public:
  SW_ENGINE_ALLOC
  explicit AnimationState(AnimationStateData* data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  AnimationStateData* data;
  AnimationStateListener listener = nullptr;
  void* rendererObject = nullptr;  // the host's

  // The entry now on the track (tracks grow as needed; a negative track gives null).
  TrackEntry* SetAnimation(int32_t track, const Animation* animation, bool loop);
  TrackEntry* SetEmptyAnimation(int32_t track, float mixDuration);
  TrackEntry* GetCurrent(int32_t track) const;
  void ClearTrack(int32_t track);
  void ClearTracks();
  int32_t TrackCount() const { return int32_t(tracks_.size()); }
  void Update(float delta);
  void Apply(Skeleton* skeleton) const;

  // The animation with no keys and no length that SetEmptyAnimation plays.
  static const Animation* Empty();

 private:
  std::vector<TrackEntry*> tracks_;  // owned; null for an empty track
  // Animations of track-0 entries freed since the last Apply, whose properties it resets.
  mutable std::vector<const Animation*> retired_;
  void RaiseEvents(TrackEntry* entry, float from, float to);
  // Frees an entry with the chain it mixes from, noting what track 0 loses.
  void Dispose(TrackEntry* entry, int32_t track);
};

}  // namespace skel
