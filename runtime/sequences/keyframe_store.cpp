/*
 * Builds keyframes and the stores that order them, and finds which keyframes a moving play head
 * meets. Creation goes through a switch on the key type, followed by a check that discards an
 * object whose construction was incomplete. Change stamps travel upwards on demand: a keyframe
 * takes the newest stamp of its keys or table curves, and a store takes the newest of its
 * keyframes. Playback enters at GetCrossedKeyframeRanges, which cuts one step into at most two
 * straight movements and passes each to GetKeyframeIndexRange. Both rely on the keyframes being in
 * ascending frame order.
 */
#include "runtime/sequences/keyframe_store.h"

#include <algorithm>
#include <climits>

#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/gc.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_views.h"

// ---- keyframes ---------------------------------------------------------------------------------

KeyframeBase::KeyframeBase(int32_t type) : keyType(type) {
  objectKind = OBJECT_KIND_KEYFRAME;
  // The other methods use the map without testing it, so a keyframe must pass Keyframe_Whole,
  // which looks for a null map, before it is used.
  channels = new KeyChannelMap(1);
  SequenceView_InstallKeyframe(this);
}

KeyframeBase::~KeyframeBase() { delete channels; }

void KeyframeBase::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  channels->ForEach([&](KeyChannelMap::Entry& e) {
    if (e.value) visitor.Object(e.value);
  });
}

bool KeyframeBase::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  // Keys are reported to the collector here because the map holds plain pointers that it cannot
  // see by itself. When the base call returns false, the keys are not pushed.
  channels->ForEach([](KeyChannelMap::Entry& e) {
    if (e.value) GC_PushMark(e.value, false);
  });
  return true;
}

void KeyframeBase::Refresh() {
  // All keys are compared with the stamp as it was on entry, and the result is stored once at the
  // end. With an old stamp of 5 and sources at 9 and 7, the keyframe ends at 9.
  const int32_t since = modifiedStamp;
  int32_t newest = modifiedStamp;
  if (keyType == KEY_REAL) {
    // A real keyframe changes when a table curve its keys follow changes; the keys themselves
    // and their own curves are not looked at.
    channels->ForEach([&](KeyChannelMap::Entry& e) {
      const auto* key = KeyAs<CRealTrackKey>(e.value);
      CAnimCurve* curve = key ? CAnimCurveManager::GetCurve(key->curveIndex) : nullptr;
      if (curve && curve->IsModifiedSince(since)) newest = std::max(newest, curve->modifiedStamp);
    });
  } else {
    channels->ForEach([&](KeyChannelMap::Entry& e) {
      if (e.value && e.value->IsModifiedSince(since)) newest = std::max(newest, e.value->modifiedStamp);
    });
  }
  modifiedStamp = newest;
}

CTrackKeyBase* KeyframeBase::GetFirstKey() const {
  // A hash of 0 marks an unused entry. The order is that of the hash table, so the first key need
  // not belong to the lowest channel number.
  for (int32_t i = 0; i < channels->capacity; ++i)
    if (channels->entries[i].hash != 0) return channels->entries[i].value;
  return nullptr;
}

CTrackKeyBase* KeyframeBase::KeyOf(int32_t channel) const {
  const KeyChannelMap::Entry* e = channels->Find(channel);
  return e ? e->value : nullptr;
}

bool KeyframeBase::SetChannels(KeyChannelMap* map) {
  // The replacement exists before the old map is deleted, so a failure leaves the keyframe
  // unchanged. From here on the keyframe owns the map and deletes it in its destructor; the caller
  // must not free it or pass the map already installed. The stamp is left to the caller.
  if (!map) map = new KeyChannelMap(1);
  if (!map) return false;
  delete channels;
  channels = map;
  channels->ForEach([this](KeyChannelMap::Entry& e) {
    if (e.value) GC_WriteBarrier(this, e.value);
  });
  return true;
}

namespace {
// The list of types has to match the one in NewStoreOfType, since a store creates keyframes of its
// own key type.
KeyframeBase* NewOfType(int32_t keyType) {
  switch (keyType) {
    case KEY_AUDIO: return new Keyframe<CAudioTrackKey>();
    case KEY_BOOL: return new Keyframe<CBoolTrackKey>();
    case KEY_COLOUR: return new Keyframe<CColorTrackKey>();
    case KEY_GRAPHIC: return new Keyframe<CGraphicTrackKey>();
    case KEY_INSTANCE: return new Keyframe<CInstanceTrackKey>();
    case KEY_MESSAGE_EVENT: return new Keyframe<CMessageEventKey>();
    case KEY_MOMENT_EVENT: return new Keyframe<CMomentEventKey>();
    case KEY_PARTICLE: return new Keyframe<CParticleTrackKey>();
    case KEY_REAL: return new Keyframe<CRealTrackKey>();
    case KEY_SEQUENCE: return new Keyframe<CSequenceTrackKey>();
    case KEY_SPRITE_FRAMES: return new Keyframe<CSpriteFramesTrackKey>();
    case KEY_STRING: return new Keyframe<CStringTrackKey>();
    case KEY_TEXT: return new Keyframe<CTextTrackKey>();
    default: return nullptr;
  }
}
}  // namespace

KeyframeBase* Keyframe_Whole(KeyframeBase* kf) {
  if (kf && !kf->channels) {
    SequenceObject_Discard(kf);
    return nullptr;
  }
  return kf;
}

KeyframeBase* Keyframe_Create(int32_t keyType) { return Keyframe_Whole(NewOfType(keyType)); }

// ---- stores ------------------------------------------------------------------------------------

IKeyframeStore::IKeyframeStore(int32_t type) : keyType(type) {
  objectKind = OBJECT_KIND_KEYFRAME_STORE;
  SequenceView_InstallStore(this);
}

IKeyframeStore::~IKeyframeStore() {
  // With the collector on, the keyframes are its to free, and deleting them here would free them
  // twice. Only the pointer array belongs to the store in both cases.
  if (!g_GCEnabled)
    for (int32_t i = 0; i < keyframeCount; ++i) delete keyframes[i];
  MM_FREE(keyframes);
  keyframeCount = 0;
}

void IKeyframeStore::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (int32_t i = 0; i < keyframeCount; ++i)
    if (keyframes[i]) visitor.Object(keyframes[i]);
}

bool IKeyframeStore::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (int32_t i = 0; i < keyframeCount; ++i)
    if (keyframes[i]) GC_PushMark(keyframes[i], false);
  return true;
}

void IKeyframeStore::Refresh() {
  // The starting stamp is kept apart because modifiedStamp rises inside the loop.
  const int32_t since = modifiedStamp;
  for (int32_t i = 0; i < keyframeCount; ++i)
    if (keyframes[i] && keyframes[i]->IsModifiedSince(since))
      modifiedStamp = std::max(modifiedStamp, keyframes[i]->modifiedStamp);
}

bool IKeyframeStore::AddKeyframe(float frame, float length, bool stretch, bool disabled, KeyChannelMap* channelMap) {
  // This exact comparison is what keeps frames unique. It runs before any allocation, so a
  // duplicate costs nothing.
  for (int32_t i = 0; i < keyframeCount; ++i)
    if (keyframes[i]->frame == frame) return false;
  if (keyframeCount + 1 > keyframeCapacity &&
      !MM_GrowArray(keyframes, keyframeCapacity, keyframeCapacity ? keyframeCapacity * 2 : 1))
    return false;
  // The keyframe is made whole before the store changes.
  KeyframeBase* kf = NewKeyframe();
  // SetChannels can fail only when it has to make a map itself, that is for a null channelMap. A
  // map supplied by the caller is therefore never lost on this path. The array may have grown by
  // now, but its count and contents are untouched.
  if (!kf || !kf->SetChannels(channelMap)) {
    SequenceObject_Discard(kf);
    return false;
  }
  // Finds the slot after the last earlier frame, then shifts the tail up from its end so that
  // nothing is overwritten. Adding 15 to 0, 10, 20 gives slot 2, and 20 moves to slot 3.
  int32_t at = 0;
  while (at < keyframeCount && keyframes[at]->frame <= frame) ++at;
  for (int32_t i = keyframeCount; i > at; --i) keyframes[i] = keyframes[i - 1];
  ++keyframeCount;
  kf->frame = frame;
  kf->length = length;
  kf->stretch = stretch;
  kf->disabled = disabled;
  keyframes[at] = kf;
  GC_WriteBarrier(this, kf);
  kf->MarkModified();
  MarkModified();
  return true;
}

bool IKeyframeStore::SetKeyframes(KeyframeBase* const* list, int32_t n) {
  if (n > keyframeCapacity) {
    // Doubling in 64 bits lets the size pass INT32_MAX and be refused instead of overflowing. Five
    // keyframes ask for 8 slots. The list's order is not checked, and an empty list only sets the
    // count to 0.
    int64_t grown = 1;
    while (grown < n) grown *= 2;
    if (grown > INT32_MAX || !MM_GrowArray(keyframes, keyframeCapacity, int32_t(grown))) return false;
  }
  keyframeCount = n;
  for (int32_t i = 0; i < n; ++i) {
    keyframes[i] = list[i];
    GC_WriteBarrier(this, list[i]);
  }
  return true;
}

namespace {

// The last index whose keyframe satisfies `holds`, by bisection over the ascending frames; 0
// when none does.
template <class Pred>
int32_t LastWhere(KeyframeBase* const* k, int32_t count, Pred holds) {
  // Entry 0 is never tested, so a result of 0 may also mean that nothing matched, and callers must
  // rule that out. For frames 0, 10, 20, 30 and "at most 20", the probes are 2 (holds) and 3
  // (fails), giving 2.
  int32_t lower = 0, upper = count, mid = count / 2;
  while (mid != lower) {
    if (holds(k[mid]->frame)) lower = mid;
    else upper = mid;
    mid = (lower + upper) / 2;
  }
  return lower;
}

}  // namespace

bool IKeyframeStore::GetKeyframeIndexRange(float from, float to, int32_t* first, int32_t* last, float direction,
                                           bool includeEnds, float length) const {
  const int32_t n = keyframeCount;
  if (n == 0) return false;
  const float lo = std::min(from, to), hi = std::max(from, to);
  const bool reversed = from > to;
  // The end a movement starts from counts and the end it reaches does not, so consecutive steps do
  // not both claim a keyframe on their border. Going forward from 12 to 20 leaves out a keyframe
  // starting at 20; the next step, starting at 20, finds it. The direction decides this, not the
  // order of from and to, so callers must pass a matching one.
  const bool lowInclusive = direction > 0 || (includeEnds && lo == 0);
  const bool highInclusive = direction <= 0 || (includeEnds && hi == length);
  const auto beyondHigh = [&](float f) { return f > hi || (f == hi && !highInclusive); };
  const auto beyondSpan = [&](const KeyframeBase* k) {
    const float end = k->frame + k->length;
    return lo > end || (lo == end && !lowInclusive);
  };
  // Once the first keyframe is known to start within reach, the search for b below always has a
  // match, and its 0 really means entry 0.
  if (beyondHigh(keyframes[0]->frame)) return false;
  if (!keyframes[n - 1]->stretch && beyondSpan(keyframes[n - 1])) return false;
  // Take spans 0-5, 10-15 and 20-25, moving forward to 20. From 12, a is 1 because 10-15 still
  // covers 12, and b is 1. From 16, that span is over, a becomes 2 and passes b, so nothing was
  // met.
  int32_t a = LastWhere(keyframes, n, [&](float f) { return f <= lo; });
  if (beyondSpan(keyframes[a])) ++a;
  const int32_t b = highInclusive ? LastWhere(keyframes, n, [&](float f) { return f <= hi; })
                                  : LastWhere(keyframes, n, [&](float f) { return f < hi; });
  if (b < a) return false;
  *first = reversed ? b : a;
  *last = reversed ? a : b;
  return true;
}

bool IKeyframeStore::GetCrossedKeyframeRanges(int32_t mode, float inverseStep, float length, float from, float to,
                                              float direction, int32_t firsts[2], int32_t lasts[2], bool includeEnds,
                                              bool wrapped) const {
  // A range without a hit is not written, so -1 remains as the sign that this part of the step met
  // nothing.
  firsts[0] = firsts[1] = lasts[0] = lasts[1] = -1;
  const auto range = [&](int segment, float a, float b, float d, bool ends, float len) {
    return GetKeyframeIndexRange(a, b, &firsts[segment], &lasts[segment], d, ends, len);
  };
  const bool forward = direction > 0;
  switch (mode) {
    case 0: return range(0, from, to, direction, includeEnds, length);
    case 1: {
      if (forward) {
        if (!wrapped && from <= to) return range(0, from, to, direction, includeEnds, length);
        // A forward step from 58 to 3 in a length of 60 becomes 58 to 60 and 0 to 3. When the step
        // starts exactly at the end and ends are included, the step that arrived there has already
        // counted it, so the first part is skipped. Both calls are finished before the "or";
        // joining them directly would leave the second range unfilled after a hit in the first.
        const bool a = !(includeEnds && from == length) && range(0, from, length, direction, includeEnds, length);
        const bool b = range(1, 0, to, direction, includeEnds, length);
        return a || b;
      }
      if (!wrapped && to <= from) return range(0, from, to, direction, includeEnds, length);
      const bool a = !(includeEnds && from == 0) && range(0, from, 0, direction, includeEnds, length);
      const bool b = range(1, length, to, direction, includeEnds, length);
      return a || b;
    }
    case 2: {
      // A bounce can finish ahead of its start and look like a plain move, but it covers too
      // little distance. With inverseStep 1 the threshold is 0.99: going from 0.25 to 0.75 moves
      // only 0.5, so it is read as 0.25 down to 0 and then up to 0.75. Without a positive
      // inverseStep the distance test never applies.
      const float threshold = inverseStep > 0 ? 0.99f * (1.0f / inverseStep) : 0.0f;
      if (forward) {
        if (!wrapped && from <= to && !(to - from < threshold)) return range(0, from, to, direction, false, -1);
        // The direction given is the one after the bounce, so the first part runs with its
        // negative. That part excludes the turning point and the second includes it, so a
        // zero-length keyframe at 0 is met once.
        const bool a = !(includeEnds && from <= 0) && range(0, from, 0, -direction, false, -1);
        const bool b = range(1, 0, to, direction, includeEnds, length);
        return a || b;
      }
      if (!wrapped && to <= from && !(from - to < threshold)) return range(0, from, to, direction, false, -1);
      const bool a = !(includeEnds && from >= length) && range(0, from, length, -direction, false, -1);
      const bool b = range(1, length, to, direction, includeEnds, length);
      return a || b;
    }
    default: return false;
  }
}

// The "keyframes" property comes from the view installed in the constructor, so its presence shows
// that the installation succeeded.
bool KeyframeStore_Whole(const IKeyframeStore* store) { return store && store->HasMember("keyframes"); }

namespace {
IKeyframeStore* NewStoreOfType(int32_t keyType) {
  switch (keyType) {
    case KEY_AUDIO: return new CKeyFrameStore<CAudioTrackKey>();
    case KEY_BOOL: return new CKeyFrameStore<CBoolTrackKey>();
    case KEY_COLOUR: return new CKeyFrameStore<CColorTrackKey>();
    case KEY_GRAPHIC: return new CKeyFrameStore<CGraphicTrackKey>();
    case KEY_INSTANCE: return new CKeyFrameStore<CInstanceTrackKey>();
    case KEY_MESSAGE_EVENT: return new CKeyFrameStore<CMessageEventKey>();
    case KEY_MOMENT_EVENT: return new CKeyFrameStore<CMomentEventKey>();
    case KEY_PARTICLE: return new CKeyFrameStore<CParticleTrackKey>();
    case KEY_REAL: return new CKeyFrameStore<CRealTrackKey>();
    case KEY_SEQUENCE: return new CKeyFrameStore<CSequenceTrackKey>();
    case KEY_SPRITE_FRAMES: return new CKeyFrameStore<CSpriteFramesTrackKey>();
    case KEY_STRING: return new CKeyFrameStore<CStringTrackKey>();
    case KEY_TEXT: return new CKeyFrameStore<CTextTrackKey>();
    default: return nullptr;
  }
}
}  // namespace

IKeyframeStore* KeyframeStore_Create(int32_t keyType) {
  IKeyframeStore* store = NewStoreOfType(keyType);
  if (store && !KeyframeStore_Whole(store)) {
    SequenceObject_Discard(store);
    return nullptr;
  }
  return store;
}
