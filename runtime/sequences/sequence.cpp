/*
 * Keeps the sequences and their playing instances in two slot tables and implements how they are
 * built, torn down and shown to the garbage collector. A sequence is made whole by CSequence_New,
 * adopted into its table by the manager, and from then on found by its slot index. An instance
 * stores that index rather than a pointer, so each use goes back through the table. PreFree takes
 * an object out of its table before the base class handles the rest. The remaining functions walk
 * track lists for object indices, copy and compare object paths, and empty or abandon the tables
 * together with the animation curves.
 */
#include "runtime/sequences/sequence.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/playback/eval_node.h"
#include "runtime/sequences/sequence_views.h"

namespace {

// Slots can be empty, so a loop up to capacity has to test each entry for null.
SequenceSlotTable<CSequence> g_sequences;
SequenceSlotTable<CSequenceInstance> g_instances;

// The constructor sets each of these to -1 and Whole checks that each exists, so a name added here
// is covered by both.
const char* const kEventMembers[] = {"event_create",    "event_destroy",      "event_clean_up",
                                     "event_step",      "event_step_begin",   "event_step_end",
                                     "event_async_system", "event_broadcast_message"};

// Nested sequences are walked at most this deep (the playback's limit).
constexpr int32_t kMaxCollectNesting = 32;

// Appends each object index once, in the order first met; -1 stands for no object and is skipped.
// The caller seeds visited with the starting sequence, so a key that refers back to it is not
// followed. With the start at depth 0 and a limit of 32, sequences at depths 0 to 31 are walked.
// One refused for its depth is not added to visited, so a shallower key can still reach it.
void CollectFrom(const CSequenceBaseTrack* tracks, std::vector<int32_t>& objects,
                 std::vector<const CSequence*>& visited, int32_t depth) {
  for (const CSequenceBaseTrack* t = tracks; t; t = t->next) {
    const IKeyframeStore* store = t->keyframeStore;
    if (store && (t->type == TRACK_INSTANCE || t->type == TRACK_SEQUENCE)) {
      for (int32_t i = 0; i < store->keyframeCount; ++i) {
        store->keyframes[i]->channels->ForEach([&](KeyChannelMap::Entry& e) {
          if (t->type == TRACK_INSTANCE) {
            const auto* key = KeyAs<CInstanceTrackKey>(e.value);
            const int32_t object = key ? key->objectIndex : -1;
            if (object != -1 && std::find(objects.begin(), objects.end(), object) == objects.end())
              objects.push_back(object);
            return;
          }
          const auto* key = KeyAs<CSequenceTrackKey>(e.value);
          const CSequence* nested = key ? CSequenceManager::GetSequence(key->sequence) : nullptr;
          // A sequence is walked once: sequences that name each other still end.
          if (!nested || depth + 1 >= kMaxCollectNesting ||
              std::find(visited.begin(), visited.end(), nested) != visited.end())
            return;
          visited.push_back(nested);
          CollectFrom(nested->tracks, objects, visited, depth + 1);
        });
      }
    }
    // Child tracks belong to the same sequence, so the depth stays as it is; it grows only on
    // entering another sequence.
    CollectFrom(t->tracks, objects, visited, depth);
  }
}

}  // namespace

// ---- sequences ---------------------------------------------------------------------------------

CSequence::CSequence() {
  objectKind = OBJECT_KIND_SEQUENCE;
  messageEventKeyframes = new CKeyFrameStore<CMessageEventKey>();
  GC_WriteBarrier(this, messageEventKeyframes);
  momentKeyframes = new CKeyFrameStore<CMomentEventKey>();
  GC_WriteBarrier(this, momentKeyframes);
  for (const char* member : kEventMembers) SetMemberReal(member, -1, 0);
  SequenceView_InstallSequence(this);
}

namespace {
// Whether a new sequence has every part its constructor makes, each of which needs memory.
bool Whole(const CSequence* s) {
  if (!KeyframeStore_Whole(s->messageEventKeyframes) || !KeyframeStore_Whole(s->momentKeyframes)) return false;
  for (const char* member : kEventMembers)
    if (!s->HasMember(member)) return false;
  return true;
}
}  // namespace

CSequence::~CSequence() {
  // With the collector on, the stores and tracks are left to it, since Mark pushes them as objects
  // in their own right; deleting them here as well would free them twice.
  if (!g_GCEnabled) {
    delete messageEventKeyframes;
    delete momentKeyframes;
    for (CSequenceBaseTrack* t = tracks; t;) {
      // The link is read before the delete, because the track holding it is gone afterwards.
      CSequenceBaseTrack* following = t->next;
      delete t;
      t = following;
    }
  }
  MM_FREE(name);
}

void CSequence::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (messageEventKeyframes) visitor.Object(messageEventKeyframes);
  if (momentKeyframes) visitor.Object(momentKeyframes);
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) visitor.Object(t);
}

// When the base returns false nothing further is pushed. Top-level tracks are pushed one by one
// along the list. An object field added to the class needs a line both here and in VisitHeld.
bool CSequence::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (messageEventKeyframes) GC_PushMark(messageEventKeyframes, false);
  if (momentKeyframes) GC_PushMark(momentKeyframes, false);
  for (CSequenceBaseTrack* t = tracks; t; t = t->next) GC_PushMark(t, false);
  return true;
}

void CSequence::PreFree() {
  g_sequences.Forget(this);
  TdObjectBase::PreFree();
}

void CSequence::PushTrack(CSequenceBaseTrack* track) { Track_LinkAtHead(this, &tracks, &lastTrack, track); }

// Counts top-level tracks only, by walking the list on each call; tracks nested under another
// track are not included.
int32_t CSequence::TrackCount() const {
  int32_t n = 0;
  for (const CSequenceBaseTrack* t = tracks; t; t = t->next) ++n;
  return n;
}

std::vector<int32_t> CSequence::CollectObjects() const {
  std::vector<int32_t> objects;
  std::vector<const CSequence*> visited{this};
  CollectFrom(tracks, objects, visited, 0);
  return objects;
}

// ---- instances ---------------------------------------------------------------------------------

CSequenceInstance::CSequenceInstance() {
  objectKind = OBJECT_KIND_SEQUENCE_INSTANCE;
  SequenceView_InstallInstance(this);
}

CSequenceInstance::~CSequenceInstance() {
  // Both maps are keyed by heap objects that the instance owns, so the keys are deleted here. The
  // voices and instances named by the values are not released by this destructor.
  audioVoices.ForEach([](AudioVoiceMap::Entry& e) { delete e.key; });
  trackInstances.ForEach([](TrackInstanceMap::Entry& e) { delete e.key; });
}

void CSequenceInstance::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  // A sequence that is no longer in the table looks up as null and is skipped.
  if (CSequence* s = g_sequences.Get(sequenceIndex)) visitor.Object(s);
  if (rootNode) visitor.Object(rootNode);
  // The instances its instance tracks drive (made for it, or given by an override) and the
  // particle systems its particle tracks draw.
  trackInstances.ForEach([&](TrackInstanceMap::Entry& e) {
    if (e.value.instanceId >= 0) visitor.Ref(REFTYPE_INSTANCE, e.value.instanceId);
  });
  particleSystems.ForEach([&](CHashMap<int32_t, int32_t>::Entry& e) {
    if (e.value >= 0) visitor.Ref(REFTYPE_PARTICLE_SYSTEM_INSTANCE, e.value);
  });
}

bool CSequenceInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (CSequence* s = g_sequences.Get(sequenceIndex)) GC_PushMark(s, false);
  if (rootNode) GC_PushMark(rootNode, false);
  return true;
}

// ---- paths -------------------------------------------------------------------------------------

SequencePath::~SequencePath() {
  // A path that merely borrows its array must leave it alone; Copy sets owned because it allocates
  // its own.
  if (owned) MM_FREE(objects);
}

// The array is duplicated but the objects in it are shared with the source. Returns null when
// memory runs out, so callers must check.
SequencePath* SequencePath::Copy(const SequencePath& from) {
  auto* p = new SequencePath();
  if (!p) return nullptr;
  p->count = from.count;
  p->owned = true;
  if (from.count > 0) {
    p->objects = static_cast<TdObjectBase**>(
        MemoryManager_Alloc(uint64_t(from.count) * sizeof(TdObjectBase*), __FILE__, __LINE__, false));
    if (!p->objects) {
      delete p;
      return nullptr;
    }
    memcpy(p->objects, from.objects, size_t(from.count) * sizeof(TdObjectBase*));
  }
  return p;
}

// The shifts depend on the position, so the order of the objects matters. For low 32 bits of
// 0x100, position 0 gives 0x100 << 24, which overflows to 0, or'ed with 0x100 >> 7, making 2;
// position 1 gives 0x80000001. A path holding that object twice hashes to 0x80000003, and an empty
// path to 0.
uint32_t SequencePath_Hash(const SequencePath* path) {
  uint32_t h = 0;
  for (int32_t k = 0; k < path->count; ++k) {
    const uint32_t v = uint32_t(reinterpret_cast<uintptr_t>(path->objects[k]));
    // The masks keep both shift counts within 0 to 31 on long paths: at k = 25 the left count
    // would be -1 and becomes 31, and the right count 32 becomes 0.
    h ^= (v << ((24 - k) & 31)) | (v >> ((k + 7) & 31));
  }
  return h;
}

// Compares by object identity and order, so equal paths also have equal hashes.
bool SequencePath_Equals(const SequencePath* a, const SequencePath* b) {
  if (a->count != b->count) return false;
  for (int32_t i = 0; i < a->count; ++i)
    if (a->objects[i] != b->objects[i]) return false;
  return true;
}

void CSequenceInstance::PreFree() {
  g_instances.Forget(this);
  TdObjectBase::PreFree();
}

// ---- the manager -------------------------------------------------------------------------------

SequenceSlotTable<CSequence>& CSequenceManager::Sequences() { return g_sequences; }

CSequence* CSequenceManager::CreateSequence() {
  CSequence* s = g_sequences.Adopt(CSequence_New());
  // A failed bounded run (a debugger's watch) takes back what it made.
  if (s)
    Metered_NoteCreated([](int64_t index) { DestroySequence(g_sequences.Get(int32_t(index))); }, s->index,
                        MeteredName{REFTYPE_SEQUENCE, s->index, false, s});
  return s;
}

// Returns a sequence that is in no table yet, or null if any part could not be made; a partly
// built one is discarded here and never reaches the caller.
CSequence* CSequence_New() {
  auto* s = new CSequence();
  if (s && !Whole(s)) {
    SequenceObject_Discard(s);
    return nullptr;
  }
  return s;
}

CSequenceInstance* CSequenceManager::CreateInstance() { return g_instances.Adopt(new CSequenceInstance()); }

void CSequenceManager::DestroySequence(CSequence* sequence) { g_sequences.Release(sequence); }
void CSequenceManager::DestroyInstance(CSequenceInstance* instance) { g_instances.Release(instance); }
CSequence* CSequenceManager::GetSequence(int32_t index) { return g_sequences.Get(index); }
CSequenceInstance* CSequenceManager::GetInstance(int32_t index) { return g_instances.Get(index); }
bool CSequenceManager::ContainsSequence(const CSequence* sequence) { return g_sequences.Contains(sequence); }
int32_t CSequenceManager::SequenceCapacity() { return g_sequences.capacity; }
int32_t CSequenceManager::InstanceCapacity() { return g_instances.capacity; }

// A linear, case-sensitive search that passes over unnamed sequences. If two share a name, the one
// with the lower index is found.
CSequence* CSequenceManager::FindSequenceByName(const char* name) {
  if (!name) return nullptr;
  for (int32_t i = 0; i < g_sequences.capacity; ++i) {
    CSequence* s = g_sequences.slots[i];
    if (s && s->name && strcmp(s->name, name) == 0) return s;
  }
  return nullptr;
}

void CSequenceManager::Clear() {
  g_sequences.Clear();
  g_instances.Clear();
}

bool Sequence_Exists(int32_t index) { return g_sequences.Get(index) != nullptr; }

// Null means either no such sequence or one without a name. The text belongs to the sequence and
// is freed with it, so it must not be kept beyond that.
const char* Sequence_GetName(int32_t index) {
  const CSequence* s = g_sequences.Get(index);
  return s ? s->name : nullptr;
}

int32_t Sequence_FindIndexByName(const char* name) {
  const CSequence* s = CSequenceManager::FindSequenceByName(name);
  return s ? s->index : -1;
}

// Appends in ascending order without clearing what out already holds.
void Sequence_ListIndices(std::vector<int32_t>& out) {
  for (int32_t i = 0; i < g_sequences.capacity; ++i)
    if (g_sequences.slots[i]) out.push_back(i);
}

void Sequence_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  // Adds 1 for each occupied slot, because capacity also counts the empty ones.
  for (int32_t i = 0; i < g_sequences.capacity; ++i) live += g_sequences.slots[i] != nullptr;
  tables.Table("sequences", live);
}

void Sequences_Shutdown() {
  CSequenceManager::Clear();
  CAnimCurveManager::Table().Clear();
}

// Calls Abandon on the same three tables that Sequences_Shutdown clears, and also resets the track
// registry and the view prototypes. A new table in this area needs handling in both functions.
void Sequences_ForgetAll() {
  g_sequences.Abandon();
  g_instances.Abandon();
  CAnimCurveManager::Table().Abandon();
  TrackRegistry_Reset();
  SequenceViews_ForgetPrototypes();
}
