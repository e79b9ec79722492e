/*
 * Builds sequence tracks, links them into lists and finds the keyframes each one plays. A new
 * track enters a registry under a fresh id, and a link tag names its target by that id, so reading
 * keyframes can follow a chain of links to another track's store. Lists are intrusive: each track
 * holds its neighbours and its list owner, and must leave one list before joining another. With
 * the collector off a track deletes its store, curves and sub-tracks; with it on they are marked
 * instead, and new references between objects go through write barriers.
 */
#include "runtime/sequences/tracks.h"

#include <strings.h>

#include <cstring>

#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/gc.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"

namespace {

typedef CHashMap<int32_t, CSequenceBaseTrack*> Registry;
Registry* g_registry = nullptr;
// TrackRegistry_Reset does not set this back, so a track made after a reset does not reuse the id
// of one made before it.
int32_t g_nextTrackId = 0;

// Every track is in the registry from its construction, whatever bound the allocation meter
// holds: the entry is for a track that exists, and the links find tracks through it.
Registry* TheRegistry() {
  MemoryMeterGrant grant;
  if (!g_registry) g_registry = new Registry(8);
  return g_registry;
}

void RegistryRemove(CSequenceBaseTrack* track) {
  if (!g_registry) return;
  const Registry::Entry* e = g_registry->Find(track->trackId);
  // The entry goes only if it still points at this track, so another track registered under the
  // same id would keep its place.
  if (e && e->value == track) g_registry->Remove(track->trackId);
}

}  // namespace

CSequenceBaseTrack* TrackRegistry_Find(int32_t trackId) {
  if (!g_registry) return nullptr;
  const Registry::Entry* e = g_registry->Find(trackId);
  return e ? e->value : nullptr;
}

int32_t TrackRegistry_Count() { return g_registry ? g_registry->count : 0; }

// Links already resolved keep their cached pointer; unresolved ones find nothing until their
// target is registered in a new map. The next track constructed makes that map.
void TrackRegistry_Reset() {
  delete g_registry;
  g_registry = nullptr;
}

// ---- construction and the collector ------------------------------------------------------------

CSequenceBaseTrack::CSequenceBaseTrack() : trackId(g_nextTrackId++) {
  objectKind = OBJECT_KIND_SEQUENCE_TRACK;
  if (Registry* registry = TheRegistry()) {
    MemoryMeterGrant grant;
    registry->Insert(trackId, this);
  }
}

CSequenceBaseTrack::~CSequenceBaseTrack() {
  // With the collector on, the store, curves and sub-tracks are objects of its own and may not be
  // touched here; the registry entry is then dropped through PreFree. The tags, the name and the
  // curve array are plain memory and are freed either way.
  if (!g_GCEnabled) {
    delete keyframeStore;
    keyframeStore = nullptr;
    for (int32_t i = 0; i < ownedCurveCount; ++i) {
      if (!ownedCurves[i]) continue;
      CAnimCurveManager::Forget(ownedCurves[i]);
      delete ownedCurves[i];
    }
    for (CSequenceBaseTrack* t = tracks; t;) {
      // Read before the delete, because the sub-track's memory holds the link to the next one.
      CSequenceBaseTrack* following = t->next;
      delete t;
      t = following;
    }
    RegistryRemove(this);
  }
  MM_FREE(ownedCurves);
  if (tags) {
    tags->ForEach([](TrackTagMap::Entry& e) { delete e.value; });
    delete tags;
  }
  MM_FREE(name);
}

void CSequenceBaseTrack::ForgetCurvesAndRegistry() {
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i] && CAnimCurveManager::Forget(ownedCurves[i]) && g_GCEnabled)
      GCObjectContainer_Remove(ownedCurves[i]);
  RegistryRemove(this);
}

// The track and its curves leave the lookup tables before the base teardown, so a link or curve
// lookup by id can no longer reach them.
void CSequenceBaseTrack::PreFree() {
  ForgetCurvesAndRegistry();
  TdObjectBase::PreFree();
}

void CSequenceBaseTrack::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i]) visitor.Object(ownedCurves[i]);
  if (parent) visitor.Object(parent);
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) visitor.Object(t);
  if (keyframeStore) visitor.Object(keyframeStore);
  if (IKeyframeStore* store = GetEffectiveKeyframeStore()) visitor.Object(store);
  // Asking for the linked track may resolve the link and cache it, so this walk can write to the
  // tag.
  if (CSequenceBaseTrack* linked = GetLinkedTrack()) visitor.Object(linked);
}

bool CSequenceBaseTrack::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i]) GC_PushMark(ownedCurves[i], false);
  if (parent) GC_PushMark(parent, false);
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) GC_PushMark(t, false);
  // The list that holds the track lives while the track does (its neighbours and owner are
  // reached when the track leaves or changes lists).
  if (next) GC_PushMark(next, false);
  if (prev) GC_PushMark(prev, false);
  if (listOwner) GC_PushMark(listOwner, false);
  // The own store too: a linked track keeps it (it is what the track falls back to).
  if (keyframeStore) GC_PushMark(keyframeStore, false);
  if (IKeyframeStore* store = GetEffectiveKeyframeStore()) GC_PushMark(store, false);
  // A link still unresolved is looked up by id here, which keeps its target alive even if nothing
  // has played the track yet.
  if (CSequenceBaseTrack* linked = GetLinkedTrack()) GC_PushMark(linked, false);
  return true;
}

void CSequenceBaseTrack::RegisterProperties() { SequenceView_InstallTrack(this); }

CSequenceBaseTrack* Track_Create(int32_t type) {
  CSequenceBaseTrack* t = nullptr;
  switch (type) {
    case TRACK_GRAPHIC: t = new CSequenceGraphicTrack(); break;
    case TRACK_AUDIO: t = new CSequenceAudioTrack(); break;
    case TRACK_REAL: t = new CSequenceRealTrack(); break;
    case TRACK_COLOUR: t = new CSequenceColorTrack(); break;
    case TRACK_BOOL: t = new CSequenceBoolTrack(); break;
    case TRACK_STRING: t = new CSequenceStringTrack(); break;
    case TRACK_SEQUENCE: t = new CSequenceSequenceTrack(); break;
    case TRACK_CLIP_MASK: t = new CSequenceClipMaskTrack(); break;
    case TRACK_CLIP_MASK_MASK: t = new CSequenceClipMask_MaskTrack(); break;
    case TRACK_CLIP_MASK_SUBJECT: t = new CSequenceClipMask_SubjectTrack(); break;
    case TRACK_GROUP: t = new CSequenceGroupTrack(); break;
    case TRACK_SPRITE_FRAMES: t = new CSequenceSpriteFramesTrack(); break;
    case TRACK_INSTANCE: t = new CSequenceInstanceTrack(); break;
    case TRACK_TEXT: t = new CSequenceTextTrack(); break;
    case TRACK_PARTICLE: t = new CSequenceParticleTrack(); break;
    default: return nullptr;
  }
  if (!t) return nullptr;
  // A track class with keyType 0 holds no keyframes and gets no store. If the store cannot be
  // made, the whole track is discarded, so a caller does not receive a track that lacks the store
  // it needs.
  if (t->keyType) {
    t->keyframeStore = KeyframeStore_Create(t->keyType);
    if (!t->keyframeStore) {
      SequenceObject_Discard(t);
      return nullptr;
    }
    GC_WriteBarrier(t, t->keyframeStore);
  }
  // Called after construction, when the virtual call reaches the class's own override.
  t->RegisterProperties();
  return t;
}

int32_t Track_TypeFromModelName(const char* name) {
  // The first two characters are skipped unchecked, so any two followed by "RealTrack" give
  // TRACK_REAL. A shorter name is refused because name + 2 would pass its end. The comparison is
  // case-sensitive and 0 means unknown.
  if (!name || strlen(name) < 2) return 0;
  static const struct {
    const char* name;
    int32_t type;
  } kModels[] = {
      {"GraphicTrack", TRACK_GRAPHIC},          {"AudioTrack", TRACK_AUDIO},
      {"RealTrack", TRACK_REAL},                {"ColourTrack", TRACK_COLOUR},
      {"BoolTrack", TRACK_BOOL},                {"StringTrack", TRACK_STRING},
      {"SequenceTrack", TRACK_SEQUENCE},        {"ClipMaskTrack", TRACK_CLIP_MASK},
      {"ClipMask_Mask", TRACK_CLIP_MASK_MASK},  {"ClipMask_Subject", TRACK_CLIP_MASK_SUBJECT},
      {"GroupTrack", TRACK_GROUP},              {"SpriteFramesTrack", TRACK_SPRITE_FRAMES},
      {"InstanceTrack", TRACK_INSTANCE},        {"TextTrack", TRACK_TEXT},
      {"ParticleTrack", TRACK_PARTICLE},
  };
  for (const auto& m : kModels)
    if (strcmp(name + 2, m.name) == 0) return m.type;
  return 0;
}

// ---- links and tags ----------------------------------------------------------------------------

CSequenceBaseTrack* CSequenceBaseTrack::GetLinkedTrack() {
  if (!tags) return nullptr;
  TrackTagMap::Entry* e = tags->Find(TAG_LINK);
  if (!e) return nullptr;
  auto* link = static_cast<TagLink*>(e->value);
  // A hit is cached, but a miss is not: a link to a track that is registered later resolves on a
  // later call.
  if (!link->linkedTrack) link->linkedTrack = TrackRegistry_Find(link->linkedTrackId);
  return link->linkedTrack;
}

CSequenceBaseTrack* CSequenceBaseTrack::GetFinalTrack() {
  // A chain longer than the registry has tracks came back round: no track is final then.
  CSequenceBaseTrack* t = this;
  // With three registered tracks linked A to B to C, the limit is 4 steps: two follow links and
  // the third finds that C has none and returns it. If A and B link to each other, the steps run
  // out and the starting track is returned.
  for (int32_t steps = TrackRegistry_Count() + 1; steps > 0; --steps) {
    CSequenceBaseTrack* linked = t->GetLinkedTrack();
    if (!linked) return t;
    t = linked;
  }
  return this;
}

IKeyframeStore* CSequenceBaseTrack::GetEffectiveKeyframeStore() {
  if (GetLinkedTrack()) {
    CSequenceBaseTrack* final = GetFinalTrack();
    // The final track is this one when the chain loops, and the track then falls back to its own
    // store.
    if (final != this) return final->GetKeyframeStore();
  }
  return GetKeyframeStore();
}

int32_t CSequenceBaseTrack::GetKeyframeCount() {
  IKeyframeStore* store = GetEffectiveKeyframeStore();
  return store ? store->GetKeyframeCount() : 0;
}

// Takes ownership of the tag whatever the result: it is stored, or deleted on failure. A type has
// one tag at most, so an older one is deleted and replaced; the tag passed in must therefore not
// be the one already stored.
bool CSequenceBaseTrack::AddTag(TrackTag* tag) {
  if (!tag) return false;
  if (!tags) tags = new TrackTagMap(8);
  if (!tags) {
    delete tag;
    return false;
  }
  if (TrackTagMap::Entry* e = tags->Find(tag->type)) {
    delete e->value;
    e->value = tag;
    return true;
  }
  if (tags->Insert(tag->type, tag)) return true;
  delete tag;
  return false;
}

// Removing the link tag puts the track back on its own keyframes, since the store is chosen afresh
// at each call.
void CSequenceBaseTrack::RemoveTag(int32_t tagType) {
  if (!tags) return;
  if (TrackTagMap::Entry* e = tags->Find(tagType)) {
    delete e->value;
    tags->Remove(tagType);
  }
}

bool CSequenceBaseTrack::EvaluateLinked(int32_t row, float time, float length, TrackValue* out) {
  return GetFinalTrack()->Evaluate(row, time, length, out);
}

// ---- sub-tracks, curves, names -----------------------------------------------------------------

void CSequenceBaseTrack::Unlink() {
  // A track in no list has nothing to undo, which lets callers unlink without checking.
  if (!listOwner) return;
  CSequenceBaseTrack** head;
  CSequenceBaseTrack** last;
  // The owner is either a sequence or a track, and each keeps its own head and tail. Only a track
  // owner is also the parent, so `parent` is cleared only in that case.
  if (listOwner->objectKind == OBJECT_KIND_SEQUENCE) {
    auto* s = static_cast<CSequence*>(listOwner);
    head = &s->tracks;
    last = &s->lastTrack;
  } else {
    auto* t = static_cast<CSequenceBaseTrack*>(listOwner);
    head = &t->tracks;
    last = &t->lastTrack;
    parent = nullptr;
  }
  // Taking B out of A, B, C sets A's next to C and C's prev to A. At either end the list's head or
  // tail moves instead, and only if it really names this track.
  if (prev) {
    prev->next = next;
    if (next) GC_WriteBarrier(prev, next);
  } else if (*head == this) {
    *head = next;
  }
  if (next) {
    next->prev = prev;
    if (prev) GC_WriteBarrier(next, prev);
  } else if (*last == this) {
    *last = prev;
  }
  prev = next = nullptr;
  listOwner = nullptr;
}

void Track_LinkAtHead(CSequenceBaseClass* owner, CSequenceBaseTrack** head, CSequenceBaseTrack** last,
                      CSequenceBaseTrack* track) {
  // Has to come before *head is read: relinking A at the head of A, B first makes B the head, so
  // A's next becomes B. Reading the head earlier would link A to itself.
  track->Unlink();
  track->prev = nullptr;
  track->next = *head;
  if (*head) {
    (*head)->prev = track;
    GC_WriteBarrier(*head, track);
    GC_WriteBarrier(track, *head);
  } else {
    *last = track;
  }
  *head = track;
  // Unlink finds the head and tail to repair through this field. `parent` is left to the caller,
  // as a sequence's top-level tracks have none from here.
  track->listOwner = owner;
  GC_WriteBarrier(owner, track);
  GC_WriteBarrier(track, owner);
}

// Detaches the tracks without deleting them, and leaves `parent` alone; ClearSubTracks resets that
// first.
void Track_ClearList(CSequenceBaseTrack** head, CSequenceBaseTrack** last) {
  for (CSequenceBaseTrack* t = *head; t;) {
    CSequenceBaseTrack* following = t->next;
    t->prev = t->next = nullptr;
    t->listOwner = nullptr;
    t = following;
  }
  *head = *last = nullptr;
}

void CSequenceBaseTrack::PushSubTrack(CSequenceBaseTrack* track) {
  Track_LinkAtHead(this, &tracks, &lastTrack, track);
  // Set after linking, because the Unlink inside it clears `parent` when the track came from
  // another track's list.
  track->parent = this;
  GC_WriteBarrier(track, this);
}

// Replaces the first sub-track of the given type in its own place in the list. With none of that
// type the new track goes to the head, and a null track just removes the old one. `type` selects
// what is replaced; the new track's own type is not compared with it.
void CSequenceClipMaskTrack::SetChild(CSequenceBaseTrack* track, int32_t type) {
  CSequenceBaseTrack* old = tracks;
  while (old && old->type != type) old = old->next;
  if (old == track) return;
  if (!old) {
    if (track) PushSubTrack(track);
    return;
  }
  if (!track) {
    old->Unlink();
    return;
  }
  track->Unlink();  // may move old's neighbours when track sat next to it
  // Old's neighbours are read only now. In a list of old, track, the Unlink leaves old alone with
  // null neighbours, so track becomes both head and tail instead of pointing at itself.
  track->prev = old->prev;
  track->next = old->next;
  if (old->prev) old->prev->next = track;
  else tracks = track;
  if (old->next) old->next->prev = track;
  else lastTrack = track;
  for (CSequenceBaseTrack* n : {track->prev, track->next})
    if (n) {
      GC_WriteBarrier(n, track);
      GC_WriteBarrier(track, n);
    }
  track->listOwner = this;
  track->parent = this;
  GC_WriteBarrier(this, track);
  GC_WriteBarrier(track, this);
  // Cleared by hand: old->Unlink() would join the neighbours to each other and cut the new track
  // out again.
  old->prev = old->next = nullptr;
  old->listOwner = nullptr;
  old->parent = nullptr;
}

void CSequenceBaseTrack::ClearSubTracks() {
  // Runs while the next pointers still hold, since Track_ClearList wipes them.
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) t->parent = nullptr;
  Track_ClearList(&tracks, &lastTrack);
}

int32_t CSequenceBaseTrack::SubTrackCount() const {
  int32_t n = 0;
  for (const CSequenceBaseTrack* t = tracks; t; t = t->next) ++n;
  return n;
}

bool CSequenceBaseTrack::AddOwnedCurve(CAnimCurve* curve) {
  if (!curve) return false;
  // Capacity goes 1, 2, 4, 8, so a fifth curve makes room for eight. On failure the curve is not
  // taken and stays with the caller. The array is not searched for duplicates, so a curve should
  // be added once: with the collector off, each entry is deleted.
  if (ownedCurveCount == ownedCurveCapacity &&
      !MM_GrowArray(ownedCurves, ownedCurveCapacity, ownedCurveCapacity ? ownedCurveCapacity * 2 : 1))
    return false;
  ownedCurves[ownedCurveCount++] = curve;
  GC_WriteBarrier(this, curve);
  return true;
}

CAnimCurve* CSequenceBaseTrack::FindOwnCurve(int32_t index) const {
  for (int32_t i = 0; i < ownedCurveCount; ++i)
    if (ownedCurves[i] && ownedCurves[i]->index == index) return ownedCurves[i];
  return nullptr;
}

void CSequenceBaseTrack::SetSubTypeFromName() {
  static const struct {
    const char* name;
    int32_t id;
  } kIds[] = {
      {"position", 14},
      {"scale", 15},
      {"gain", 5},
      {"pitch", 6},
      {"falloff", 7},
      {"rotation", 8},
      {"image_angle", 8},
      {"blend_add", 9},
      {"blend_multiply", 10},
      {"image_blend", 10},
      {"mask", 12},
      {"subject", 13},
      {"origin", 16},
      {"image_speed", 17},
      {"image_index", 18},
      {"frameSize", 20},
      {"frame_size", 20},
      {"characterSpacing", 21},
      {"character_spacing", 21},
      {"lineSpacing", 22},
      {"line_spacing", 22},
      {"paragraphSpacing", 23},
      {"paragraph_spacing", 23},
      {"texteffect_thickness", 24},
      {"texteffect_coreColour", 25},
      {"texteffect_glowStart", 26},
      {"texteffect_glowEnd", 27},
      {"texteffect_glowColour", 28},
      {"texteffect_outlineDist", 29},
      {"texteffect_outlineColour", 30},
      {"textEffect_shadowSoftness", 31},
      {"textEffect_shadowOffset", 32},
      {"textEffect_shadowColour", 33},
  };
  // The old value goes first, so a null or unknown name leaves 0. Matching ignores case, and some
  // names share an id: "rotation" and "image_angle" both give 8. The value does not follow later
  // changes of the name by itself.
  subType = 0;
  if (!name) return;
  for (const auto& k : kIds)
    if (strcasecmp(name, k.name) == 0) {
      subType = k.id;
      return;
    }
}

// ---- sprite frames -----------------------------------------------------------------------------

float CSequenceSpriteFramesTrack::EvaluateFrame(float time) {
  // Reads the store GetKeyframeStore gives, without following links here.
  IKeyframeStore* store = GetKeyframeStore();
  const int32_t n = store ? store->keyframeCount : 0;
  if (n == 0) return -1;
  KeyframeBase* const* k = store->keyframes;
  const auto covers = [&](int32_t i) {
    const KeyframeBase* kf = k[i];
    if (time < kf->frame) return false;
    // A stretched keyframe lasts until the next one starts, or without end if it is the last.
    // Others cover their start but not their end: frame 10 with length 5 covers 10 up to, but not
    // including, 15.
    if (kf->stretch) return i + 1 >= n || time < k[i + 1]->frame;
    return time < kf->frame + kf->length;
  };
  // Binary search, which needs keyframes in ascending frame order. With starts 0, 10, 20, lengths
  // 10 and time 25, mid is 1, lo moves to 1, mid becomes 2 and covers the time. One keyframe skips
  // the loop.
  int32_t lo = 0, hi = n, mid = n / 2;
  while (mid != lo) {
    if (covers(mid)) break;
    if (k[mid]->frame <= time) lo = mid;
    else hi = mid;
    mid = (lo + hi) / 2;
  }
  // The search also stops on the nearest candidate when time falls in a gap or before the first
  // keyframe, so coverage is checked again.
  if (!covers(mid)) return -1;
  const KeyframeBase* current = k[mid];
  const KeyframeBase* following = mid + 1 < n ? k[mid + 1] : nullptr;
  const auto* a = KeyAs<CSpriteFramesTrackKey>(current->GetFirstKey());
  const auto* b = following ? KeyAs<CSpriteFramesTrackKey>(following->GetFirstKey()) : nullptr;
  // Blends over the distance between the two starts, not over the length: from image 2 at frame 10
  // to image 6 at frame 20, time 15 gives 0.5 * 4 + 2 = 4.
  if (a && b)
    return (time - current->frame) / (following->frame - current->frame) * float(b->imageIndex - a->imageIndex) +
           float(a->imageIndex);
  // With no usable next key the index rises by one over the keyframe's length: image 3 at frame 20
  // with length 10 gives 3.5 at time 25.
  if (a) {
    float end = current->frame + current->length;
    // Only a stretched keyframe can get here with length 0; counting it as one frame avoids a
    // division by zero.
    if (end == current->frame) end += 1;
    return float(a->imageIndex) + (time - current->frame) / (end - current->frame);
  }
  // The covering keyframe has no sprite-frames key, so the next one's image is held without
  // blending.
  return b ? float(b->imageIndex) : -1;
}
