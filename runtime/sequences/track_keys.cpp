/*
 * Makes sequence keys by type number and keeps what they hold alive or freed. Construction sets
 * the object kind and installs the struct view, after which TrackKey_Create hands the key out.
 * Keys that name a curve or sequence by index look it up again on each collector walk, so a
 * replaced table entry is followed. Strings are owned by their key and go in its destructor, while
 * curves and sequences are only reported.
 */
#include "runtime/sequences/track_keys.h"

#include "runtime/core/objects/gc.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"

CTrackKeyBase::CTrackKeyBase(int32_t type) : keyType(type) {
  objectKind = OBJECT_KIND_TRACK_KEY;
  // A direct call is enough here, since a virtual call from a base constructor would not reach an
  // override in a derived class.
  SequenceView_InstallKey(this);
}

void CTrackKeyBase::RegisterProperties() { SequenceView_InstallKey(this); }

void CCurveTrackKey::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (CAnimCurve* table = CAnimCurveManager::GetCurve(curveIndex)) visitor.Object(table);
  if (curve) visitor.Object(curve);
}

// Pushes the table curve and the key's own curve whatever curveEmbedded says, so both outlive a
// change of that flag. When the base refuses the mark, nothing is pushed.
bool CCurveTrackKey::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (CAnimCurve* table = CAnimCurveManager::GetCurve(curveIndex)) GC_PushMark(table, false);
  if (curve) GC_PushMark(curve, false);
  return true;
}

CAnimCurve* CCurveTrackKey::Curve() const {
  // The flag and the pointer must both be set: with curveEmbedded 1 and a null curve the table
  // entry is used.
  if (curveEmbedded && curve) return curve;
  return CAnimCurveManager::GetCurve(curveIndex);
}

void CSequenceTrackKey::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (CSequence* s = CSequenceManager::GetSequence(sequence)) visitor.Object(s);
}

bool CSequenceTrackKey::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (CSequence* s = CSequenceManager::GetSequence(sequence)) GC_PushMark(s, false);
  return true;
}

CMessageEventKey::~CMessageEventKey() { SetEvents(nullptr, 0); }

namespace {
void FreeEvents(char** events, int32_t n) {
  for (int32_t i = 0; i < n; ++i) MM_FREE(events[i]);
  MM_FREE(events);
}
}  // namespace

bool CMessageEventKey::SetEvents(const char* const* names, int32_t n) {
  if (n < 0) n = 0;
  // The copies are complete before the old names go, so a failure leaves the key unchanged and
  // `names` may even be the key's own array. A count of 0 or less simply empties the key.
  char** made = n > 0 ? static_cast<char**>(MM_ALLOC(sizeof(char*) * size_t(n), true)) : nullptr;
  if (n > 0 && !made) return false;
  for (int32_t i = 0; i < n; ++i) {
    made[i] = String_Duplicate(names[i]);
    if (!made[i] && names[i]) {
      // Only the entries before i were filled: if the copy at i = 2 fails, entries 0 and 1 and the
      // array are freed.
      FreeEvents(made, i);
      return false;
    }
  }
  FreeEvents(events, eventCount);
  events = made;
  eventCount = n;
  return true;
}

CMomentEventKey::CMomentEventKey() : CTrackKeyBase(kType) { SetMemberReal("event", -1, 0); }
CMomentEventKey::~CMomentEventKey() { MM_FREE(eventName); }
CStringTrackKey::~CStringTrackKey() { MM_FREE(value); }
CTextTrackKey::~CTextTrackKey() { MM_FREE(text); }

namespace {
CTrackKeyBase* NewOfType(int32_t keyType) {
  switch (keyType) {
    case KEY_AUDIO: return new CAudioTrackKey();
    case KEY_BOOL: return new CBoolTrackKey();
    case KEY_COLOUR: return new CColorTrackKey();
    case KEY_GRAPHIC: return new CGraphicTrackKey();
    case KEY_INSTANCE: return new CInstanceTrackKey();
    case KEY_MESSAGE_EVENT: return new CMessageEventKey();
    case KEY_MOMENT_EVENT: return new CMomentEventKey();
    case KEY_PARTICLE: return new CParticleTrackKey();
    case KEY_REAL: return new CRealTrackKey();
    case KEY_SEQUENCE: return new CSequenceTrackKey();
    case KEY_SPRITE_FRAMES: return new CSpriteFramesTrackKey();
    case KEY_STRING: return new CStringTrackKey();
    case KEY_TEXT: return new CTextTrackKey();
    default: return nullptr;
  }
}
}  // namespace

CTrackKeyBase* TrackKey_Create(int32_t keyType) {
  CTrackKeyBase* key = NewOfType(keyType);
  // A moment key is made with its "event" member; without memory for it the key goes again.
  if (key && keyType == KEY_MOMENT_EVENT && !key->HasMember("event")) {
    SequenceObject_Discard(key);
    return nullptr;
  }
  return key;
}

bool TrackKey_TypeExists(int32_t keyType) {
  // Must list the same types as NewOfType; it answers without making a key.
  switch (keyType) {
    case KEY_AUDIO: case KEY_BOOL: case KEY_COLOUR: case KEY_GRAPHIC: case KEY_INSTANCE: case KEY_MESSAGE_EVENT:
    case KEY_MOMENT_EVENT: case KEY_PARTICLE: case KEY_REAL: case KEY_SEQUENCE: case KEY_SPRITE_FRAMES:
    case KEY_STRING: case KEY_TEXT:
      return true;
    default: return false;
  }
}
