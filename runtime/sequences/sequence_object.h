// The base of every collected object of the sequence runtime (sequences, instances, tracks,
// keyframe stores, keyframes, keys, animation curves, channels, points) and its change stamps.
//
// Change stamps: one global counter, starting at 1. Creating an object copies it into both of
// the object's stamps and then increments it; MarkModified stamps the object with the counter
// and increments it. A reader keeps the stamp it last saw and asks IsModifiedSince later; a
// container pulls its children's stamps up (Refresh) at most once per value of the counter, so
// repeated questions between two changes cost one comparison.
//
// Threads: main thread, except that the collector's thread may run an object's destructor
// (FreeOnGCThread): destructors release memory only and never touch the tables, the track
// registry or the counter while the collector is enabled; PreFree (main thread) does that.
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"

// Object kinds of the sequence runtime (TdObjectBase::objectKind).
enum : int32_t {
  OBJECT_KIND_SEQUENCE = 8,
  OBJECT_KIND_SEQUENCE_INSTANCE = 9,
  OBJECT_KIND_SEQUENCE_TRACK = 10,
  OBJECT_KIND_ANIMCURVE = 11,
  OBJECT_KIND_ANIMCURVE_CHANNEL = 12,
  OBJECT_KIND_CURVE_POINT = 13,
  OBJECT_KIND_KEYFRAME_STORE = 14,
  OBJECT_KIND_KEYFRAME = 15,
  OBJECT_KIND_TRACK_KEY = 16,
  OBJECT_KIND_EVAL_NODE = 18,
};

class CSequenceBaseClass : public TdObjectBase {
 public:
  CSequenceBaseClass();

  // Containers pull their children's stamps up into their own.
  virtual void Refresh() {}
  // Refreshes (at most once per counter value), then: was this, or anything below it, changed
  // after `stamp`?
  virtual bool IsModifiedSince(int32_t stamp);
  virtual void MarkModified();

  int32_t modifiedStamp;
  int32_t refreshStamp;
};

// Gives up an object just made that could not be completed (there was no memory for a part
// of it): nothing refers to it yet, so the collector takes it, or it is deleted here while the
// collector is off. Null is ignored.
void SequenceObject_Discard(CSequenceBaseClass* obj);

// The current value of the change counter.
int32_t Sequence_ChangeCounter();
// The newest stamp any object can hold now (the counter less one): what a reader that has just
// caught up with everything records, so that the very next change, which takes the counter's
// current value, still counts as newer.
inline int32_t Sequence_NewestStamp() { return Sequence_ChangeCounter() - 1; }

// The object in a value when it is one of the sequence runtime's objects of that kind.
template <class T>
T* SequenceObject_From(const RValue& v, int32_t kind) {
  if (v.Kind() != VALUE_OBJECT || !v.pObj || v.pObj->objectKind != kind) return nullptr;
  return static_cast<T*>(v.pObj);
}
