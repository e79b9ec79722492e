/*
 * Turns the managed instances of the running room into a byte stream and brings the room back to
 * such a stream. A separate id block, in the same order as the records, lets a load pair each
 * record with the live instance it came from; survivors are overwritten in place, extra instances
 * are destroyed and lost ones created anew. Writing and reading share one unlabelled field order,
 * so a change to either side needs the same change in the other. The rest serves diagnosis: a
 * printed summary of a state, and warnings about references that a snapshot cannot keep.
 */
#include "runtime/rollback/snapshot.h"

#include <unordered_map>
#include <unordered_set>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/language/random.h"
#include "runtime/net/rollback_services.h"
#include "runtime/rollback/rollback_encoding.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_life.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// These bits tell where the live instance is filed at this moment, which a snapshot cannot know
// for the room it is loaded into.
constexpr uint32_t kUnsavedFlags = INSTANCE_FLAG_IN_COLLISION_TREE | INSTANCE_FLAG_ON_LAYER;

void WriteRecord(RollbackBytes& b, RollbackWriter& w, CInstance* in) {
  // A stale box is computed first, so the saved box fits the saved position and a load can take it
  // over without computing it.
  if (in->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) in->ComputeBBox(true);
  b.U32(in->instanceFlags & ~kUnsavedFlags);
  b.I32(in->objectIndex);
  b.I32(in->spriteIndex);
  for (float v : {in->sequenceHead, in->previousSequenceHead, in->sequenceSpeedFactor, in->image_index,
                  in->image_speed, in->image_xscale, in->image_yscale, in->image_angle, in->image_alpha})
    b.F32(v);
  b.U32(uint32_t(in->image_blend));
  b.I32(in->maskIndex);
  b.F32(in->depth);
  for (float v : {in->x, in->y, in->xstart, in->ystart, in->xprevious, in->yprevious, in->direction, in->speed,
                  in->friction, in->gravity_direction, in->gravity, in->hspeed, in->vspeed, in->bboxLeft,
                  in->bboxRight, in->bboxTop, in->bboxBottom})
    b.F32(v);
  b.I32((in->instanceFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
  for (int32_t a : in->alarm) b.I32(a);
  // The marker tells the reader whether path and timeline fields follow; without a path block the
  // record is shorter.
  b.I32(in->pathBlock ? 1 : 0);
  if (const CInstancePathBlock* p = in->pathBlock) {
    b.I32(p->pathIndex);
    for (float v : {p->pathPosition, p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation})
      b.F32(v);
    b.I32(p->pathEndAction);
    b.F32(p->pathStartX);
    b.F32(p->pathStartY);
    b.I32(p->timelineIndex);
    for (float v : {p->timelinePrevPosition, p->timelinePosition, p->timelineSpeed}) b.F32(v);
  }
  b.I16(in->hoverState);
  b.F32(in->lastFrameCount);
  w.WriteMembers(b, in, in);
}

// What a record does to the instance's object: nothing (a live instance), the record's object
// becomes its object, or (an instance decoded for inspection) only the index is stored.
enum class RecordObject { Keep, Apply, IndexOnly };

bool ReadRecord(RollbackByteReader& r, RollbackReader& reader, CInstance* in, RecordObject mode) {
  const uint32_t flags = r.U32();
  const int32_t objectIndex = r.I32();
  // The layer bit is taken from the live instance, since the record never carries it; all other
  // bits come from the record.
  in->instanceFlags = flags | (in->instanceFlags & INSTANCE_FLAG_ON_LAYER);
  if (mode == RecordObject::IndexOnly) in->objectIndex = objectIndex;
  if (mode == RecordObject::Apply) {
    in->SetObjectIndex(objectIndex, !(flags & INSTANCE_FLAG_DEACTIVATED));
    // Written a second time so that the saved flags win over anything SetObjectIndex did to them.
    in->instanceFlags = flags | (in->instanceFlags & INSTANCE_FLAG_ON_LAYER);
  }
  in->spriteIndex = r.I32();
  for (float* f : {&in->sequenceHead, &in->previousSequenceHead, &in->sequenceSpeedFactor, &in->image_index,
                   &in->image_speed, &in->image_xscale, &in->image_yscale, &in->image_angle, &in->image_alpha})
    *f = r.F32();
  in->image_blend = int32_t(r.U32());
  in->maskIndex = r.I32();
  in->depth = r.F32();
  for (float* f : {&in->x, &in->y, &in->xstart, &in->ystart, &in->xprevious, &in->yprevious, &in->direction,
                   &in->speed, &in->friction, &in->gravity_direction, &in->gravity, &in->hspeed, &in->vspeed,
                   &in->bboxLeft, &in->bboxRight, &in->bboxTop, &in->bboxBottom})
    *f = r.F32();
  // The position fields were assigned directly, so the change has to be announced by hand.
  in->NotePlaceChanged();
  if (r.I32()) in->instanceFlags |= INSTANCE_FLAG_PERSISTENT;
  else in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_PERSISTENT);
  for (int32_t& a : in->alarm) a = r.I32();
  if (r.I32()) {
    CInstancePathBlock* p = in->GetOrCreatePathBlock();
    p->pathIndex = r.I32();
    in->SetPathPosition(r.F32());
    in->SetPathPositionPrevious(r.F32());
    p->pathSpeed = r.F32();
    p->pathScale = r.F32();
    p->pathOrientation = r.F32();
    p->pathEndAction = r.I32();
    p->pathStartX = r.F32();
    p->pathStartY = r.F32();
    p->timelineIndex = r.I32();
    p->timelinePrevPosition = r.F32();
    p->timelinePosition = r.F32();
    p->timelineSpeed = r.F32();
  }
  in->hoverState = r.I16();
  in->lastFrameCount = r.F32();
  // A record that ended too early stops here, before its members are decoded from missing bytes.
  if (!r.ok()) return false;
  // The box was read as saved; the tree refiles the instance at its next refresh.
  in->MarkCollisionDirty();
  reader.ReadMembers(r, in, in);
  return r.ok();
}

std::vector<int32_t> IdsOf(const uint8_t* ids, int32_t size) {
  std::vector<int32_t> out;
  if (!ids || size < 4) return out;
  RollbackByteReader r(ids, size_t(size));
  const int32_t count = r.I32();
  // The count is checked against the bytes left before anything is allocated: a 12-byte block has
  // room for two ids, so a count of 3 gives an empty list.
  if (count < 0 || size_t(count) > r.Left() / 4) return out;
  out.resize(size_t(count));
  for (int32_t& id : out) id = r.I32();
  return out;
}

}  // namespace

// The result follows the room's active list, and that order becomes the order of ids and records
// in a snapshot. Instances already destroyed, waiting to be destroyed or deactivated are left out.
std::vector<CInstance*> Rollback_ManagedInstances() {
  std::vector<CInstance*> out;
  for (CInstance* in = Room_FirstActive(); in; in = in->nextActive)
    if ((in->instanceFlags & INSTANCE_FLAG_MANAGED) &&
        !(in->instanceFlags & (INSTANCE_FLAG_DESTROYED | INSTANCE_FLAG_DESTROY_PENDING | INSTANCE_FLAG_DEACTIVATED)))
      out.push_back(in);
  return out;
}

// The stream repeats the instance count although the id block has it too, so a state can also be
// loaded without ids. Both ids and instanceCount may be null.
void Rollback_SaveState(RollbackBytes& b, std::vector<uint8_t>* ids, int32_t* instanceCount) {
  const std::vector<CInstance*> list = Rollback_ManagedInstances();
  std::vector<int32_t> idList;
  idList.reserve(list.size());
  for (CInstance* in : list) idList.push_back(in->id);
  if (ids) {
    RollbackBytes block;
    block.I32(int32_t(idList.size()));
    for (int32_t id : idList) block.I32(id);
    *ids = std::move(block.data);
  }
  if (instanceCount) *instanceCount = int32_t(list.size());
  RollbackWriter writer(idList);
  b.I32(int32_t(list.size()));
  for (CInstance* in : list) WriteRecord(b, writer, in);
}

bool Rollback_LoadState(RollbackByteReader& r, const uint8_t* ids, int32_t idsSize) {
  const std::vector<int32_t> saved = IdsOf(ids, idsSize);
  const std::unordered_set<int32_t> savedSet(saved.begin(), saved.end());
  std::unordered_map<int32_t, CInstance*> live;
  // The current frame must already be set to the frame being loaded, because the destroy frames
  // below are compared with it.
  const int32_t frame = Rollback_State().currentFrame;
  std::vector<CInstance*> gone;
  for (CInstance* in = Room_FirstActive(); in; in = in->nextActive) {
    if (!(in->instanceFlags & INSTANCE_FLAG_MANAGED) || (in->instanceFlags & INSTANCE_FLAG_DESTROYED)) continue;
    const bool pending = (in->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) != 0;
    // At frame 10, a saved instance marked for destruction in frame 12 is revived, while one
    // marked in frame 9 was already going at that point and keeps its mark.
    if (savedSet.count(in->id) && !(pending && in->destroyFrame <= frame)) {
      if (pending) {
        // Destroyed after the saved frame: it lives again.
        in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DESTROY_PENDING | INSTANCE_FLAG_DESTROY_RUNS_EVENT);
        --Rollback_State().pendingDestroyCount;
      }
      live[in->id] = in;
    } else if (!(pending && in->destroyFrame <= frame)) {
      // Not in the snapshot, so it came into being later. It is only noted here, because
      // destroying it now could break the list this loop is following.
      gone.push_back(in);
    }
  }
  for (CInstance* in : gone) {
    // The mark and its share of pendingDestroyCount are taken back together, so the count still
    // matches the marked instances once this one is destroyed.
    if (in->instanceFlags & INSTANCE_FLAG_DESTROY_PENDING) {
      in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_DESTROY_PENDING);
      --Rollback_State().pendingDestroyCount;
    }
    Instance_DestroyTarget(in, in, TARGET_SELF, false, true);
  }

  RollbackReader reader(saved);
  const int32_t count = r.I32();
  if (!r.ok() || count < 0) return false;
  CRoom* room = g_RunRoom;
  auto fresh = [&](CInstance** out) {
    // Created with no object (-1); reading the record in Apply mode gives it one.
    CInstance* in = Room_CreateInstance(room, 0, 0, -1);
    *out = in;
    return in != nullptr;
  };
  // With an id block, records are matched to ids by position. Saved ids without a live instance
  // get a new one.
  if (ids || count == 0) {
    for (int32_t id : saved) {
      auto it = live.find(id);
      CInstance* in = nullptr;
      if (it != live.end()) {
        in = it->second;
        // Records carry no length, so after a failed one the start of the next is unknown and the
        // loop has to end.
        if (!ReadRecord(r, reader, in, RecordObject::Keep)) break;
        if (in->layerId != -1 && room) {
          const int32_t mapped = Layer_GetInstanceLayerId(room, in->id);
          if (mapped != -1 && mapped != in->layerId) {
            CLayer* before = Layer_FindById(room, in->layerId);
            // If layerId says 5 but the room has the instance on layer 3, layerId is first set to
            // 3 and the instance is then added to layer 5. When layer 5 no longer exists, it stays
            // with 3.
            in->layerId = mapped;
            if (before) Layer_AddInstance(room, before, in);
          }
        }
      } else {
        if (!fresh(&in)) break;
        if (!ReadRecord(r, reader, in, RecordObject::Apply)) break;
      }
    }
  } else {
    // Without ids nothing could be matched, so the walk above has already put the unmarked managed
    // instances on the gone list and each record gets a new instance.
    for (int32_t i = 0; i < count; ++i) {
      CInstance* in = nullptr;
      if (!fresh(&in) || !ReadRecord(r, reader, in, RecordObject::Apply)) break;
    }
  }
  // A member can refer to an instance whose record comes later in the stream, so such references
  // are settled after the records are read.
  reader.ResolvePendingInstances();
  return true;
}

bool Rollback_ReadInstances(RollbackByteReader& r, std::vector<CInstance*>* out) {
  RollbackReader reader;
  const int32_t count = r.I32();
  // A record is longer than four bytes, so a count above a quarter of the remaining bytes cannot
  // be true and is refused before anything is created.
  if (!r.ok() || count < 0 || size_t(count) > r.Left() / 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto* in = new CInstance(0, 0, 0, -1);
    if (!in) return false;
    out->push_back(in);
    // On failure, out keeps the instances read so far, the last perhaps only partly filled; the
    // state summary lists them all the same.
    if (!ReadRecord(r, reader, in, RecordObject::IndexOnly)) return false;
  }
  return true;
}

// Reads in the order frame, room, instances, input bytes, random state. inputBytes has to match
// what was saved, or the random state is read from the wrong place.
void Rollback_PrintStateSummary(const uint8_t* state, int32_t size, int32_t inputBytes) {
  TConsole& c = DebugConsole();
  RollbackByteReader r(state, size_t(size > 0 ? size : 0));
  const uint64_t frame = r.U64();
  const int32_t room = r.I32();
  c.Output("** state summary **\n");
  c.Output("current frame: %d, current room: %d\n", int32_t(frame), room);
  c.Output("size: %d bytes\n\n", size);
  std::vector<CInstance*> list;
  Rollback_ReadInstances(r, &list);
  c.Output("number of instances: %d\n", int32_t(list.size()));
  for (CInstance* in : list) c.Output("- %s, x: %4f, y: %4f\n", Object_GetName(in->objectIndex), in->x, in->y);
  c.Output("\n");
  c.Output("\ninput data:\n");
  for (int32_t i = 0; i < inputBytes && r.ok(); ++i) c.Output("%02x ", r.U8());
  c.Output("\n");
  RandomState rs{};
  r.Get(&rs, sizeof rs);
  c.Output("random state:\n");
  c.Output("seed: %d\n", int32_t(rs.seed));
  c.Output("index: %d\n", int32_t(rs.index));
  c.Output("state: ");
  // Four digits is the least width, not a limit: 0x1a prints as 001a and 0x12345678 in full.
  for (uint32_t w : rs.words) c.Output("%04x ", w);
  c.Output("\n");
}

namespace {

// Follows values through arrays and structs to find instance references outside ids. The visited
// set ends cycles and is shared by all starting instances, so a struct that two of them hold is
// walked once.
struct ReferenceWalk {
  std::unordered_set<int32_t> ids;
  std::unordered_set<const void*> visited;

  void Value(const RValue& v, const char* name) {
    switch (v.Kind()) {
      case VALUE_REF:
        if (RValue_RefType(v) == REFTYPE_INSTANCE && !ids.count(RValue_RefIndex(v)))
          DebugConsole().Output(
              "Warning! Object referenced in variable '%s' does not exist in the current room. Likely caused by "
              "creating the object in a different room. This reference will be replaced with 'undefined' in "
              "Rollback state.\n",
              name);
        break;
      case VALUE_ARRAY:
        // Elements are reported under the name of the variable that holds the array.
        if (v.pArray && visited.insert(v.pArray->owner).second)
          for (int32_t i = 0; i < v.pArray->length; ++i) Value(v.pArray->items[i], name);
        break;
      case VALUE_OBJECT:
        // Other instances are not entered from here; the caller decides which instances are
        // walked.
        if (v.pObj && v.pObj->objectKind != OBJECT_KIND_INSTANCE && visited.insert(v.pObj).second) Members(v.pObj);
        break;
      default:
        break;
    }
  }
  void Members(const TdObjectBase* o) {
    const MemberMap* map = o->Members();
    if (!map) return;
    for (int32_t i = 0; i < map->capacity; ++i) {
      const MemberMapEntry& e = map->entries[i];
      // The table is walked by capacity, so unused entries, those with hash 0, have to be passed
      // over.
      if (e.hash != 0 && e.slot) Value(*e.slot, Variable_GetName(e.key));
    }
  }
};

}  // namespace

void Rollback_CheckManagedReferences() {
  const std::vector<CInstance*> list = Rollback_ManagedInstances();
  ReferenceWalk walk;
  // The set is filled completely before the first walk, or a reference to an instance later in the
  // list would be reported as missing.
  for (CInstance* in : list) walk.ids.insert(in->id);
  for (CInstance* in : list) {
    // Only persistent instances are checked, as they can carry references over from an earlier
    // room.
    if (!(in->instanceFlags & INSTANCE_FLAG_PERSISTENT)) continue;
    walk.visited.insert(in);
    walk.Members(in);
  }
}
