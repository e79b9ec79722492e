// Sequence tracks (object kind 10): the graphic, audio, real, colour, bool, string, sequence,
// clip-mask, mask, subject, group, sprite-frames, instance, text and particle tracks. A track
// has a name, a keyframe store of its key class (none for clip-mask, mask, subject and group
// tracks), sub-tracks, animation curves that came with it in the data file, and tags: invisible,
// disabled, and a link that names another track (by track id) whose keyframes it uses.
//
// Every track gets a unique id from a process-wide counter at construction and is entered in
// the track registry under it; PreFree (and, with the collector disabled, the destructor) takes
// it out. Links resolve through the registry on first use, so a track may link to one read later.
//
// Lists: a sequence's top-level tracks and a track's sub-tracks are linked through each track's
// `next` and `prev`, the first in `tracks`, the last in `lastTrack`. Neither a list nor a link
// chain may come back to where it started: the data-file reader refuses link cycles and the
// struct views refuse track lists that would contain a track twice or contain themselves.
#pragma once
#include <cstdint>

#include "runtime/core/hash_map.h"
#include "runtime/sequences/keyframe_store.h"

class CAnimCurve;

enum : int32_t {
  TRACK_GRAPHIC = 1,
  TRACK_AUDIO = 2,
  TRACK_REAL = 3,
  TRACK_COLOUR = 4,
  TRACK_BOOL = 5,
  TRACK_STRING = 6,
  TRACK_SEQUENCE = 7,
  TRACK_CLIP_MASK = 8,
  TRACK_CLIP_MASK_MASK = 9,
  TRACK_CLIP_MASK_SUBJECT = 10,
  TRACK_GROUP = 11,
  TRACK_SPRITE_FRAMES = 13,
  TRACK_INSTANCE = 14,
  TRACK_TEXT = 17,
  TRACK_PARTICLE = 18,
};

enum : int32_t { TAG_LINK = 0, TAG_INVISIBLE = 1, TAG_DISABLE = 2 };

struct TrackTag {
  SW_ENGINE_ALLOC
  explicit TrackTag(int32_t t) : type(t) {}
  virtual ~TrackTag() = default;
  int32_t type;
};

class CSequenceBaseTrack;

struct TagLink final : TrackTag {
  explicit TagLink(int32_t id) : TrackTag(TAG_LINK), linkedTrackId(id) {}
  ~TagLink() override { linkedTrack = nullptr; }
  int32_t linkedTrackId;
  CSequenceBaseTrack* linkedTrack = nullptr;  // cached resolution, null until resolved
};

typedef CHashMap<int32_t, TrackTag*> TrackTagMap;

// One value a track gives at a time: a real track's float or a colour track's 0xAABBGGRR.
union TrackValue {
  float real;
  uint32_t colour;
};

class CSequenceBaseTrack : public CSequenceBaseClass {
 public:
  CSequenceBaseTrack();
  ~CSequenceBaseTrack() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void PreFree() override;

  virtual void RegisterProperties();
  virtual IKeyframeStore** GetKeyframeStoreField() { return keyType ? &keyframeStore : nullptr; }
  virtual IKeyframeStore* GetKeyframeStore() { return keyType ? keyframeStore : nullptr; }
  virtual bool Evaluate(int32_t, float, float, TrackValue*) { return false; }
  virtual void BuildCache(int32_t, float) {}
  virtual bool IsKeyframeStoreModifiedSince(int32_t) { return false; }
  virtual int32_t GetKeyframeStoreStamp() { return -1; }

  // ---- links and tags ----
  // The tag link's target, resolved through the registry and cached; null when unlinked or the
  // id names no track (retried on the next call).
  CSequenceBaseTrack* GetLinkedTrack();
  // The last track reached by following links (the track itself when unlinked, or when the
  // links come back round).
  CSequenceBaseTrack* GetFinalTrack();
  // The store keyframes are read from and written to: a linked track's final track's own.
  IKeyframeStore* GetEffectiveKeyframeStore();
  int32_t GetKeyframeCount();
  bool IsTrackEnabled() const { return !HasTag(TAG_DISABLE); }
  bool IsTrackVisible() const { return !HasTag(TAG_INVISIBLE); }
  bool HasTag(int32_t type) const { return tags && tags->Contains(type); }
  // Adds a tag (the map made when missing), which the track then owns; a tag of the same type is
  // replaced. False, with the tags as they were and the tag deleted, when it is null (no memory
  // for it) or there is no memory for its entry.
  bool AddTag(TrackTag* tag);
  void RemoveTag(int32_t type);
  bool EvaluateLinked(int32_t row, float time, float length, TrackValue* out);

  // ---- sub-tracks, curves, names ----
  // Puts `track` at the head of the sub-track list, with this track as its parent (taking it out
  // of the list it was in).
  void PushSubTrack(CSequenceBaseTrack* track);
  // Empties the sub-track list (its tracks then belong to no list).
  void ClearSubTracks();
  // Takes the track out of the list that holds it (a sequence's or a track's); a track of a
  // track's list loses its parent.
  void Unlink();
  int32_t SubTrackCount() const;
  // False for null, and, with the list as it was, without memory for its growth.
  bool AddOwnedCurve(CAnimCurve* curve);
  // The owned curve whose index field equals `index`, or null.
  CAnimCurve* FindOwnCurve(int32_t index) const;
  // Derives the parameter id (subType) from the name, case-insensitively; 0 for none.
  void SetSubTypeFromName();

  int32_t trackId;
  int32_t type = 0;
  int32_t keyType = 0;  // the key class's type number, 0 for tracks without keys
  char* name = nullptr;
  int32_t subType = 0;
  int32_t traits = 0;
  bool creationOnly = false;
  int32_t ownedCurveCount = 0;
  int32_t ownedCurveCapacity = 0;
  CAnimCurve** ownedCurves = nullptr;
  CSequenceBaseTrack* parent = nullptr;
  CSequenceBaseTrack* tracks = nullptr;
  CSequenceBaseTrack* lastTrack = nullptr;
  TrackTagMap* tags = nullptr;
  CSequenceBaseTrack* next = nullptr;
  CSequenceBaseTrack* prev = nullptr;
  // The sequence or track whose list holds this track (a track is in one list at most, so no
  // list can run into another); null when none.
  CSequenceBaseClass* listOwner = nullptr;
  IKeyframeStore* keyframeStore = nullptr;

 private:
  void ForgetCurvesAndRegistry();
};

// One cached point of a parameter row.
struct CachePoint {
  float time, value;
};

// Real and colour tracks: the value of one animated parameter, read through a cache of sorted
// (time, value) points per row (x, y ...; alpha, red, green, blue for colours) built from the
// keyframes, with curve keys sampled from their curves. A row is rebuilt when the keyframe store
// changed since the cache was built (change stamps); evaluation is then one binary search.
class CSequenceParameterTrack : public CSequenceBaseTrack {
 public:
  ~CSequenceParameterTrack() override;
  bool IsKeyframeStoreModifiedSince(int32_t stamp) override;
  int32_t GetKeyframeStoreStamp() override;

  bool EvaluateRow(int32_t row, float time, float sequenceLength, float* out);
  // The area under a row between two times, on the points EvaluateRow last built.
  bool IntegrateRow(int32_t row, float from, float to, float* out) const;
  // A new point at the end of the row (zero); null, with the row as it was, without memory for
  // its growth: a cache missing its last points holds the value of the last one it has.
  CachePoint* AppendPoint(int32_t row);
  int32_t RowPointCount(int32_t row) const { return row >= 0 && row < cacheRowCount ? cachePointCounts[row] : -1; }
  const CachePoint* RowPoints(int32_t row) const { return row >= 0 && row < cacheRowCount ? cacheRows[row] : nullptr; }

  int32_t interpolation = 0;  // 0 step, 1 linear
  int32_t cacheRowCount = 0;
  int32_t* cachePointCounts = nullptr;
  int32_t* cacheCapacities = nullptr;
  CachePoint** cacheRows = nullptr;

 protected:
  bool HasKeys();
  // Starts row r afresh (allocating rows up to it, new ones at -1); false, with the rows as they
  // were, without memory for them.
  bool BeginRow(int32_t row);
  // The cache build shared by the two classes; colour keys hold a value one frame less and
  // scale curve values to 0..1.
  void BuildRow(int32_t row, float sequenceLength, bool colour);
};

class CSequenceRealTrack final : public CSequenceParameterTrack {
 public:
  CSequenceRealTrack();
  bool Evaluate(int32_t row, float time, float sequenceLength, TrackValue* out) override;
  void BuildCache(int32_t row, float sequenceLength) override { BuildRow(row, sequenceLength, false); }
};

class CSequenceColorTrack final : public CSequenceParameterTrack {
 public:
  CSequenceColorTrack();
  bool Evaluate(int32_t row, float time, float sequenceLength, TrackValue* out) override;
  void BuildCache(int32_t row, float sequenceLength) override { BuildRow(row, sequenceLength, true); }
};

// The tracks whose only difference is their type number and key class.
template <int32_t Type, int32_t Key>
class CSequenceSimpleTrack : public CSequenceBaseTrack {
 public:
  CSequenceSimpleTrack() {
    type = Type;
    keyType = Key;
  }
};

class CSequenceGraphicTrack final : public CSequenceSimpleTrack<TRACK_GRAPHIC, KEY_GRAPHIC> {};
class CSequenceAudioTrack final : public CSequenceSimpleTrack<TRACK_AUDIO, KEY_AUDIO> {};
class CSequenceBoolTrack final : public CSequenceSimpleTrack<TRACK_BOOL, KEY_BOOL> {};
class CSequenceStringTrack final : public CSequenceSimpleTrack<TRACK_STRING, KEY_STRING> {};
class CSequenceSequenceTrack final : public CSequenceSimpleTrack<TRACK_SEQUENCE, KEY_SEQUENCE> {};
class CSequenceClipMaskTrack final : public CSequenceSimpleTrack<TRACK_CLIP_MASK, 0> {
 public:
  // Puts `track` (a mask, type 9, or a subject, type 10) in place of the first sub-track of that
  // type, between the same neighbours; the old one leaves the list with its links cleared. A null
  // `track` only takes the old one out; with no old one `track` goes to the head of the list.
  void SetChild(CSequenceBaseTrack* track, int32_t type);
};
class CSequenceClipMask_MaskTrack final : public CSequenceSimpleTrack<TRACK_CLIP_MASK_MASK, 0> {};
class CSequenceClipMask_SubjectTrack final : public CSequenceSimpleTrack<TRACK_CLIP_MASK_SUBJECT, 0> {};
class CSequenceGroupTrack final : public CSequenceSimpleTrack<TRACK_GROUP, 0> {};
class CSequenceInstanceTrack final : public CSequenceSimpleTrack<TRACK_INSTANCE, KEY_INSTANCE> {};
class CSequenceTextTrack final : public CSequenceSimpleTrack<TRACK_TEXT, KEY_TEXT> {};
class CSequenceParticleTrack final : public CSequenceSimpleTrack<TRACK_PARTICLE, KEY_PARTICLE> {};

class CSequenceSpriteFramesTrack final : public CSequenceSimpleTrack<TRACK_SPRITE_FRAMES, KEY_SPRITE_FRAMES> {
 public:
  // The image index at a time: interpolated between the covering keyframe's first key and the
  // next keyframe's; -1 when no keyframe covers the time.
  float EvaluateFrame(float time);
};

// A new track of a type number with its empty keyframe store and its struct view; null for a
// number that names no track class (12, 15, 16 ...), or without memory for the track or its store.
CSequenceBaseTrack* Track_Create(int32_t type);
// The track type of a record's model name (after its two-character prefix); 0 when none.
int32_t Track_TypeFromModelName(const char* name);

// List operations shared by sequences' and tracks' lists: link a track at the head of the list
// (taken out of its old list first), and empty a list.
void Track_LinkAtHead(CSequenceBaseClass* owner, CSequenceBaseTrack** head, CSequenceBaseTrack** last,
                      CSequenceBaseTrack* track);
void Track_ClearList(CSequenceBaseTrack** head, CSequenceBaseTrack** last);

// The track registry.
CSequenceBaseTrack* TrackRegistry_Find(int32_t trackId);
int32_t TrackRegistry_Count();
// Forgets every entry and restarts the id counter (the tracks' world was torn down: tests).
void TrackRegistry_Reset();
