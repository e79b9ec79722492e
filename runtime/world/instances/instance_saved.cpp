// The instance record of a saved game: fixed fields as typed buffer values (s32, u32, f32; the
// buffer aligns each), the path and timeline block when the instance has one, the layer, then
// every variable by id with its value in the binary value form.
#include <initializer_list>

#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/saved_values.h"
#include "runtime/files/value_binary.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/instances/instance.h"

namespace {

void PutS32(IBuffer* b, int32_t v) { b->Write(eBuffer_S32, &v); }
void PutU32(IBuffer* b, uint32_t v) { b->Write(eBuffer_U32, &v); }
void PutF32(IBuffer* b, float v) { b->Write(eBuffer_F32, &v); }
void PutBool(IBuffer* b, bool v) { PutS32(b, v ? 1 : 0); }

// Reads stop at the first short read; `ok` stays false from then on.
using saved_io::Reader;

// Flags that describe the engine's own lists and tree (where the instance is linked now, not
// where it was when saved); a loaded instance keeps its current values.
constexpr uint32_t kKeptFlags = INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE |
                                INSTANCE_FLAG_OBJECT_CHANGE_PENDING | 0x80000u | 0x80000000u;
// Flags the object's settings overwrite while the object index is applied; the record's values
// are put back afterwards.
constexpr uint32_t kSettingsFlags =
    INSTANCE_FLAG_VISIBLE | INSTANCE_FLAG_SOLID | INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_MANAGED;

}  // namespace

void CInstance::WriteSaved(IBuffer* b) {
  if (instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) ComputeBBox(true);
  PutS32(b, id);
  PutU32(b, instanceFlags);
  PutS32(b, objectIndex);
  PutS32(b, spriteIndex);
  for (float v : {image_index, image_speed, image_xscale, image_yscale, image_angle, image_alpha}) PutF32(b, v);
  PutU32(b, uint32_t(image_blend));
  PutS32(b, maskIndex);
  for (float v : {depth, x, y, xstart, ystart, xprevious, yprevious, direction, speed, friction, gravity_direction,
                  gravity, hspeed, vspeed, bboxLeft, bboxRight, bboxTop, bboxBottom})
    PutF32(b, v);
  PutBool(b, (instanceFlags & INSTANCE_FLAG_PERSISTENT) != 0);
  for (int32_t a : alarm) PutS32(b, a);
  PutBool(b, pathBlock != nullptr);
  if (const CInstancePathBlock* p = pathBlock) {
    PutS32(b, p->pathIndex);
    for (float v : {p->pathPosition, p->pathPositionPrevious, p->pathSpeed, p->pathScale, p->pathOrientation})
      PutF32(b, v);
    PutS32(b, p->pathEndAction);
    PutF32(b, p->pathStartX);
    PutF32(b, p->pathStartY);
    PutS32(b, p->timelineIndex);
    for (float v : {p->timelinePrevPosition, p->timelinePosition, p->timelineSpeed}) PutF32(b, v);
  }
  PutS32(b, layerId);
  const MemberMap* map = Members();
  PutS32(b, map ? map->count : 0);
  if (!map) return;
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    if (e.hash == 0) continue;
    PutS32(b, e.key);
    RValue_WriteToBuffer(e.slot, b);
  }
}

bool CInstance::ReadSaved(IBuffer* b, bool link) {
  Reader r{b};
  id = r.S32();
  const uint32_t saved = r.U32();
  const int32_t objIndex = r.S32();
  if (!r.ok) return false;
  instanceFlags = (saved & ~kKeptFlags) | (instanceFlags & kKeptFlags);
  SetObjectIndex(objIndex, link && !(saved & INSTANCE_FLAG_DEACTIVATED));
  instanceFlags = (instanceFlags & ~kSettingsFlags) | (saved & kSettingsFlags);
  SetSolid((saved & INSTANCE_FLAG_SOLID) != 0);
  lastFrameCount = -1;
  spriteIndex = r.S32();
  for (float* f : {&image_index, &image_speed, &image_xscale, &image_yscale, &image_angle, &image_alpha}) *f = r.F32();
  image_blend = int32_t(r.U32());
  maskIndex = r.S32();
  for (float* f : {&depth, &x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed, &friction,
                   &gravity_direction, &gravity, &hspeed, &vspeed, &bboxLeft, &bboxRight, &bboxTop, &bboxBottom})
    *f = r.F32();
  NotePlaceChanged();
  if (r.S32()) instanceFlags |= INSTANCE_FLAG_PERSISTENT;
  else instanceFlags &= ~uint32_t(INSTANCE_FLAG_PERSISTENT);
  for (int32_t& a : alarm) a = r.S32();
  if (r.S32()) {
    SetPathIndex(r.S32());
    SetPathPosition(r.F32());
    SetPathPositionPrevious(r.F32());
    SetPathSpeed(r.F32());
    SetPathScale(r.F32());
    SetPathOrientation(r.F32());
    SetPathEndAction(r.S32());
    SetPathStartX(r.F32());
    SetPathStartY(r.F32());
    SetTimelineIndex(r.S32());
    SetTimelinePrevPosition(r.F32());
    SetTimelinePosition(r.F32());
    SetTimelineSpeed(r.F32());
  }
  layerId = r.S32();
  const int32_t count = r.S32();
  // The box was read as saved; the tree files the instance under it at its next refresh.
  instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
  MarkCollisionDirty();
  // Every variable takes at least its id and kind.
  if (!r.ok || count < 0 || uint64_t(count) > b->BytesLeft() / 8) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t varId = r.S32();
    if (!r.ok) return false;
    RValue value;
    value.ConstructUndefined();
    if (!RValue_ReadFromBuffer(&value, b)) return false;
    RValue* slot = FindOrAddOwnMember(varId);
    if (!slot) {  // no memory for the variable: the instance is not read whole
      RValue::FreeIfOwning(value);
      return false;
    }
    GC_PushRoot(this);
    RValue::Assign(*slot, value);
    GC_PopRoots(1);
    RValue::FreeIfOwning(value);
  }
  return true;
}
