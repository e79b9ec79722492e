// Keyframes and keyframe stores. A keyframe (object kind 15) is a span of the timeline, from
// `frame` for `length` frames, holding one key per channel; a store (kind 14) keeps a track's or
// a sequence's keyframes ordered by frame. There is one store class and one keyframe class per
// key class (CKeyFrameStore<T>, Keyframe<T>); they share everything but the key type.
//
// Invariant kept by AddKeyframe: the keyframes are strictly ascending by frame (no two share a
// frame). A script that writes a store's `keyframes` installs its own order; the lookups assume
// ascending frames and do not check them. Frames, lengths and head positions are 32-bit floats
// compared exactly.
//
// Lookups (playback asks them every frame; binary searches, no allocation):
// - GetKeyframeIndexRange: the keyframes whose spans the head met while moving from `from` to
//   `to`, as an index range in the order met. A movement counts a keyframe at the position it
//   starts from but not one at the position it reaches, except that `includeEnds` asks for the
//   sequence's ends (a forward movement reaching `length`, a backward one reaching 0). Only the
//   last keyframe starting at or before the low end can open the range.
// - GetCrossedKeyframeRanges: the same for one step of a play head under a playback mode (0
//   one-shot, 1 loop, 2 ping-pong), as up to two ranges: before and after a wrap or bounce.
#pragma once
#include <cstdint>

#include "runtime/core/hash_map.h"
#include "runtime/sequences/track_keys.h"

// A keyframe's keys by channel (the keyframe owns the map, not the keys).
typedef CHashMap<int32_t, CTrackKeyBase*> KeyChannelMap;

class KeyframeBase : public CSequenceBaseClass {
 public:
  explicit KeyframeBase(int32_t keyType);
  ~KeyframeBase() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  // Follows the keys' stamps; a real keyframe follows the table curves its keys name instead.
  void Refresh() override;

  // The key of the first used entry of the channel map in table order; null when empty.
  CTrackKeyBase* GetFirstKey() const;
  CTrackKeyBase* KeyOf(int32_t channel) const;
  // Takes the map (a new empty one when null); write barriers to every key. False, keeping the
  // channels it had, without memory for a new map.
  bool SetChannels(KeyChannelMap* map);

  const int32_t keyType;
  float frame = 0;
  float length = 0;
  bool stretch = false;
  bool disabled = false;
  KeyChannelMap* channels = nullptr;
};

template <class T>
class Keyframe final : public KeyframeBase {
 public:
  Keyframe() : KeyframeBase(T::kType) {}
  // Null as well for a key of another type than T (a script may install any).
  T* Key(int32_t channel) const { return KeyAs<T>(KeyOf(channel)); }
  T* FirstKey() const { return KeyAs<T>(GetFirstKey()); }
};

// A new keyframe of a key type (its view installed); null for a type without keys, or without
// memory for it.
KeyframeBase* Keyframe_Create(int32_t keyType);
// The keyframe just made, or null (and it discarded) when there was no memory for its channels.
KeyframeBase* Keyframe_Whole(KeyframeBase* kf);

class IKeyframeStore : public CSequenceBaseClass {
 public:
  explicit IKeyframeStore(int32_t keyType);
  ~IKeyframeStore() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Refresh() override;

  virtual int32_t GetKeyframeCount() const { return keyframeCount; }
  bool GetCrossedKeyframeRanges(int32_t playbackMode, float inverseStep, float length, float from, float to,
                                float direction, int32_t firsts[2], int32_t lasts[2], bool includeEnds,
                                bool wrapped) const;

  // Adds a keyframe holding `channelMap` in frame order: false (nothing changed, the map stays
  // the caller's) when a keyframe already starts at `frame`, or without memory for it.
  bool AddKeyframe(float frame, float length, bool stretch, bool disabled, KeyChannelMap* channelMap);
  bool GetKeyframeIndexRange(float from, float to, int32_t* first, int32_t* last, float direction,
                             bool includeEnds, float length) const;
  // Installs a list as it is (a script write): count = n, capacity the next power of two at or
  // above n when smaller, write barriers to each. False, with the store as it was, without
  // memory for the list.
  bool SetKeyframes(KeyframeBase* const* list, int32_t n);
  KeyframeBase* At(int32_t i) const { return i >= 0 && i < keyframeCount ? keyframes[i] : nullptr; }

  const int32_t keyType;
  KeyframeBase** keyframes = nullptr;
  int32_t keyframeCount = 0;
  int32_t keyframeCapacity = 0;

 protected:
  virtual KeyframeBase* NewKeyframe() const = 0;
};

template <class T>
class CKeyFrameStore final : public IKeyframeStore {
 public:
  CKeyFrameStore() : IKeyframeStore(T::kType) {}
  Keyframe<T>* Get(int32_t i) const { return static_cast<Keyframe<T>*>(At(i)); }

 protected:
  KeyframeBase* NewKeyframe() const override { return Keyframe_Whole(new Keyframe<T>()); }
};

// A new empty store of a key type; null for a type without keys, or without memory for it.
IKeyframeStore* KeyframeStore_Create(int32_t keyType);
// Whether a store just made has every part its construction makes (its "keyframes" property).
bool KeyframeStore_Whole(const IKeyframeStore* store);
